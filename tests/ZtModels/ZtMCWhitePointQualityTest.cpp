/*
 * Checks a per-channel score of how far a measured white lies from a target white, 0 meaning on
 * target and the range ending at -1 and 1. The fixture feeds the primaries and half gray of a
 * made-up display into the model, then each test sets a target, measures a white and reads the
 * score. Passing true to GetQuality also takes the near-white gray into account. Primaries that
 * cannot carry a display model lead to a plain RGB model instead.
 */
#include "ZtModels/ZtMCWhitePointQuality.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztmcwhitepointquality_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// A display of sRGB-like primaries at about 100 cd/m² and its half gray.
struct Display {
  ZtVector red = XYZ(41.2, 21.3, 1.9);
  ZtVector green = XYZ(35.8, 71.5, 11.9);
  ZtVector blue = XYZ(18.0, 7.2, 95.0);
  ZtVector gray = XYZ(20.3, 21.4, 23.3);
  // Light adds up, so the white is the sum of the primaries: XYZ 95.0, 100.0, 108.8.
  ZtVector White() const { return red + green + blue; }
};

class ZtMCWhitePointQualityTest : public zttest::QuietTest {
 protected:
  ZtMCWhitePointQualityTest() {
    mQuality.SetReferenceData(mDisplay.red, mDisplay.green, mDisplay.blue, mDisplay.gray);
  }
  Display mDisplay;
  ZtMCWhitePointQuality mQuality;
};

TEST_F(ZtMCWhitePointQualityTest, AWhiteOnTargetIsZeroAtAnyLuminance) {
  mQuality.TargetXYZ(mDisplay.White());
  // Halving the white keeps its chromaticity, so a score of 0 shows that luminance is left out of
  // the comparison.
  mQuality.WhiteMeasurement(mDisplay.White() * 0.5);
  const ZtVector q = mQuality.GetQuality(false);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], 0.0, 1e-9);
}

TEST_F(ZtMCWhitePointQualityTest, AChannelTooStrongGivesItsOwnSignAndSaturates) {
  mQuality.TargetXYZ(mDisplay.White());
  // Red too strong by a fifth of its full drive: much more than 50 steps.
  mQuality.WhiteMeasurement(mDisplay.White() + mDisplay.red * 0.2);
  const ZtVector q = mQuality.GetQuality(false);
  EXPECT_GT(q[0], 0.0);
  EXPECT_LT(q[1], q[0]);
  EXPECT_LT(q[2], q[0]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(q[i], -1.0);
    EXPECT_LE(q[i], 1.0);
  }
  // Far beyond the range, the red score must stop at exactly 1.
  mQuality.WhiteMeasurement(mDisplay.White() + mDisplay.red * 5.0);
  EXPECT_EQ(mQuality.GetQuality(false)[0], 1.0);
}

TEST_F(ZtMCWhitePointQualityTest, ADarkTargetIsIgnored) {
  mQuality.TargetXYZ(mDisplay.White());
  // Equal X, Y and Z differ in chromaticity from the display's white, so taking this target would
  // move the scores away from 0.
  mQuality.TargetXYZ(XYZ(0.5, 0.5, 0.5));
  mQuality.WhiteMeasurement(mDisplay.White());
  const ZtVector q = mQuality.GetQuality(false);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], 0.0, 1e-9);
}

TEST_F(ZtMCWhitePointQualityTest, AClippingGrayMovesAllThreeUpToHalfScale) {
  mQuality.TargetXYZ(mDisplay.White());
  const ZtVector white = mDisplay.White();
  mQuality.WhiteMeasurement(white);
  struct Case {
    double ratio;  // of the gray's Y to the white's
    double shift;
  };
  // The expected shifts fit a ramp from 0 at 0.97 to 0.5 at 0.995: a ratio of 0.98 gives 0.5 *
  // 0.01 / 0.025 = 0.2.
  for (const Case c : {Case{0.95, 0.0}, Case{0.98, 0.2}, Case{0.995, 0.5}, Case{1.2, 0.5}}) {
    ZtVector gray = white * 0.9;
    // X and Z stay at 0.9 of the white, so the shift can come from Y alone.
    gray[1] = white[1] * c.ratio;
    mQuality.Gray95Measurement(gray);
    const ZtVector q = mQuality.GetQuality(true);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], c.shift, 1e-9) << c.ratio;
  }
  // The last gray, at ratio 1.2, is still stored, yet false leaves it out.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(mQuality.GetQuality(false)[i], 0.0, 1e-9);
}

TEST_F(ZtMCWhitePointQualityTest, PrimariesTooCloseFallBackToPureRGB) {
  // Red 9.9 away from green: the pure RGB model answers, so a white that the
  // display model judges neutral is not neutral for it.
  ZtMCWhitePointQuality fallback;
  const ZtVector green = mDisplay.red + XYZ(9.9, 0.0, 0.0);
  fallback.SetReferenceData(mDisplay.red, green, mDisplay.blue, mDisplay.gray);
  ZtMCWhitePointQuality pure;
  // Primaries that are all zero have no distance between them either, which makes this object the
  // reference for the fallback.
  pure.SetReferenceData(XYZ(0, 0, 0), XYZ(0, 0, 0), XYZ(0, 0, 0), XYZ(0, 0, 0));
  const ZtVector target = ZtColorConversion(ZtSpace::XYZ, WhiteRGB());
  const ZtVector white = XYZ(60, 50, 40);
  for (ZtMCWhitePointQuality* q : {&fallback, &pure}) {
    q->TargetXYZ(target);
    q->WhiteMeasurement(white);
  }
  const ZtVector a = fallback.GetQuality(false);
  const ZtVector b = pure.GetQuality(false);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);
  EXPECT_GT(a[0], a[2]);  // a reddish white
}

TEST_F(ZtMCWhitePointQualityTest, InitForgetsTheMeasurementsButKeepsTheModel) {
  mQuality.TargetXYZ(mDisplay.White());
  mQuality.WhiteMeasurement(mDisplay.White() + mDisplay.red * 0.2);
  // Had the old target survived, the D50 white measured next would be off, since its Z is about
  // 82.5 and the display's is 108.8.
  mQuality.Init();
  mQuality.WhiteMeasurement(D50XYZ());
  const ZtVector q = mQuality.GetQuality(false);  // target D50 again
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], 0.0, 1e-9);
}

}  // namespace ztmcwhitepointquality_test
