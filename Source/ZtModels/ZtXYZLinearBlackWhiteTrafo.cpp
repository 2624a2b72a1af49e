/*
 * Maps each XYZ channel along the straight line through its black and white points; the two
 * derived classes only preset those points, as mirror images of each other.
 */
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"

#include "ZtColor/ZtColorType.h"

#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtValueConversion.h"

ZtVector ZtXYZLinearBlackWhiteTrafo::Transform(const ZtVector& colour) {
  ZtVector c = ZtToXYZ(colour);
  if (IsDirty()) Setup();
  const ZtVector& sb = GetSrcBlack();
  const ZtVector& sw = GetSrcWhite();
  const ZtVector& db = GetDstBlack();
  const ZtVector& dw = GetDstWhite();
  // With black going from 0 to 10 and white from 100 to 90, a value of 25 becomes 30.
  for (int i = 0; i < 3; ++i) c[i] = InterpolateLinear(sb[i], db[i], sw[i], dw[i], c[i]);
  return c;
}

ZtICC4ToZeroPerceptualBlackPointTrafo::ZtICC4ToZeroPerceptualBlackPointTrafo() {
  Init(ICC4PerceptualBlackPointXYZ(), D50XYZ(), ZeroXYZ(), D50XYZ());
}

ZtZeroToICC4PerceptualBlackPointTrafo::ZtZeroToICC4PerceptualBlackPointTrafo() {
  Init(ZeroXYZ(), D50XYZ(), ICC4PerceptualBlackPointXYZ(), D50XYZ());
}
