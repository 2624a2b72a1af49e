/*
 * Compares the latest 95 % gray with the latest white, and trusts the ratio only while two
 * successive whites differ by less than 2.
 */
#include "ZtModels/ZtMCContrastQuality.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

ZtMCContrastQuality::ZtMCContrastQuality()
    : mWhite(ZeroXYZ()), mPreviousWhite(ZeroXYZ()), mGray95(ZeroXYZ()) {}

void ZtMCContrastQuality::Init() {
  mWhite = ZeroXYZ();
  mPreviousWhite = ZeroXYZ();
  mGray95 = ZeroXYZ();
}

void ZtMCContrastQuality::WhiteMeasurement(const ZtVector& white) {
  mPreviousWhite = mWhite;
  mWhite = ZtColorConversion(ZtSpace::XYZ, white);
  // After a reset the previous white is zero; copying the first reading makes the distance 0, so
  // one white is enough.
  if (mPreviousWhite[1] < 1.0) mPreviousWhite = mWhite;
}

void ZtMCContrastQuality::Gray95Measurement(const ZtVector& gray) {
  mGray95 = ZtColorConversion(ZtSpace::XYZ, gray);
}

double ZtMCContrastQuality::GetQuality() const {
  const bool usable = mGray95[1] > 1.0 && mWhite[1] > mGray95[1] && mWhite.Distance(mPreviousWhite) < 2.0;
  if (!usable) return 1.0;
  // A length ratio of 0.97 gives 0.4.
  return std::clamp((mGray95.Length() / mWhite.Length() - 0.96) * 40.0, 0.0, 1.0);
}
