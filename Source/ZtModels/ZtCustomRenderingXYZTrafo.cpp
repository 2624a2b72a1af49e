/*
 * Scales XYZ colours from the source white to a target white worked out from the global settings.
 * Transform runs Setup while the object is dirty, and Setup loads the target into the inner
 * adaptation that does the mapping.
 */
#include "ZtModels/ZtCustomRenderingXYZTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtGlobalData.h"

ZtCustomRenderingXYZTrafo::ZtCustomRenderingXYZTrafo(long options, int code)
    : ZtXYZTrafoBase(options),
      mCode(code),
      mAdaptation(D50XYZ(), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries) {}

ZtCustomRenderingXYZTrafo::~ZtCustomRenderingXYZTrafo() = default;

void ZtCustomRenderingXYZTrafo::Setup() {
  ZtString prefix;
  // Code 21 reads the group "CustomIntent0".
  prefix.printf("CustomIntent%d", mCode - 21);
  // Stored before it is checked, so GetMode shows a refused value after the throw.
  mMode = ZtGlobalData::GetInt(prefix + "/mode", 0);
  const ZtVector& srcWhite = GetSrcWhite();
  ZtVector target;
  if (mMode == 0) {
    // For a component of 0.8 in the source white and 1.0 in the destination white, factor 0.5
    // gives 0.9; 0 keeps the source white.
    const double f = ZtGlobalData::GetDouble(prefix + "/factor", 0.5);
    target = GetDstWhite();
    target -= srcWhite;
    target *= f;
    target += srcWhite;
  } else if (mMode == 1) {
    target = srcWhite;
    target *= ZtGlobalData::GetDouble(prefix + "/factor", 1.0);
  } else {
    ZT_THROW_MSG(ZtErr::ArgErr, "custom rendering mode is neither 0 nor 1");
  }
  target.SetType(ZtSpace::XYZ);
  mAdaptation.Init(srcWhite, target, ZtWhiteXYZTrafo::kWrongVonKries);
}

ZtVector ZtCustomRenderingXYZTrafo::Transform(const ZtVector& colour) {
  const ZtVector c = colour;
  if (IsDirty()) Setup();
  if (mMode > 1) ZT_THROW_MSG(ZtErr::ArgErr, "custom rendering mode is neither 0 nor 1");
  return mAdaptation.Transform(c);
}
