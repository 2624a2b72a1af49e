/*
 * Runs one inverse search per call, with the device colour as both start and reference and the
 * fixed reference vector as target; both are set first because the search reads them when it
 * begins.
 */
#include "ZtGamut/ZtOptimizeWithInvColorTrafo.h"

#include "ZtGamut/ZtParametricInvColorTrafo.h"

ZtOptimizeWithInvColorTrafo::ZtOptimizeWithInvColorTrafo(ZtParametricInvColorTrafo* inverse, bool adopt)
    : ZtRefTrafo(inverse, adopt) {}

ZtOptimizeWithInvColorTrafo::~ZtOptimizeWithInvColorTrafo() = default;

ZtVector ZtOptimizeWithInvColorTrafo::Transform(const ZtVector& device) {
  auto* inverse = ZtCastTo<ZtParametricInvColorTrafo>(GetRefTrafo());
  if (!inverse) return device;
  // The search varies its parameters around the given colour's separation.
  inverse->SetStartColor(device, 0);
  inverse->SetRefColor(device);
  return inverse->Transform(GetRefVector());
}
