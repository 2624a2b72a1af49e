/*
 * Scales X, Y and Z by one common factor, which Setup derives from the two whites, so a colour
 * changes its luminance but keeps its chromaticity.
 */
#include "ZtModels/ZtWhiteYTrafo.h"

#include "ZtColor/ZtColorType.h"

#include "ZtColor/ZtColors.h"

void ZtWhiteYTrafo::Init(const ZtVector& srcWhite, const ZtVector& dstWhite) {
  ZtXYZTrafoBase::Init(ZeroXYZ(), srcWhite, ZeroXYZ(), dstWhite);
}

void ZtWhiteYTrafo::Setup() {
  ZtXYZTrafoBase::Setup();
  const double srcY = GetSrcWhite()[1];
  // A source Y of 100 and a destination Y of 80 give 0.8.
  mFactor = srcY > 0 ? GetDstWhite()[1] / srcY : 1.0;
}

ZtVector ZtWhiteYTrafo::Transform(const ZtVector& colour) {
  ZtVector c = ZtToXYZ(colour);
  if (IsDirty()) Setup();
  c *= mFactor;
  return c;
}
