/*
 * Compares the reference vector with the black point in Lab and swaps the device colour for full
 * black when they are close.
 */
#include "ZtColor/ZtClipBlackTrafo.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

ZtClipBlackTrafo::~ZtClipBlackTrafo() = default;

ZtVector ZtClipBlackTrafo::Transform(const ZtVector& device) {
  const ZtVector requested = GetRefVector();
  if (requested.GetDim() == 0 || mBlack.GetDim() == 0) return device;
  const ZtVector d = ZtColorConversion(ZtSpace::Lab, requested) - ZtColorConversion(ZtSpace::Lab, mBlack);
  const double chroma = std::sqrt(d[1] * d[1] + d[2] * d[2]);
  // Darker requests may differ more in chroma: -3 + 3.9 = 0.9 still gives black.
  if (d[0] <= 0 && d[0] + chroma < 1) return GetBlack(device.GetType(), 1);
  return device;
}
