/*
 * Checks how ZtCMYQuality rates the hue and chroma of a colour against a reference made from its
 * red, green and blue primaries. Colours are built in LCh, where a shift in degrees or chroma
 * units is easy to state, and handed over as XYZ, where the primaries can be added to form the
 * secondaries. A Test call does the rating and the two getters then return it, so they are read
 * after each call.
 */
#include "ZtModels/ZtCMYQuality.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtVector.h"

namespace ztcmyquality_test {

// The XYZ of the colour of lightness, chroma and hue.
ZtVector FromLCh(double l, double c, double h) {
  return ZtColorConversion(ZtSpace::XYZ, ZtVector(3, ZtSpace::LCh, l, c, h));
}

ZtVector LCh(const ZtVector& xyz) {
  return ZtColorConversion(ZtSpace::LCh, xyz);
}

TEST(ZtCMYQualityTest, SecondariesAgainstTheSumOfTheirPrimaries) {
  ZtCMYQuality q;
  const ZtVector red = FromLCh(50, 70, 40);
  const ZtVector green = FromLCh(80, 80, 135);
  const ZtVector blue = FromLCh(30, 90, 300);
  q.SetRed(red);
  q.SetGreen(green);
  q.SetBlue(blue);
  struct Case {
    void (ZtCMYQuality::*test)(const ZtVector&);
    ZtVector reference;
  };
  const Case cases[] = {{&ZtCMYQuality::TestYellow, red + green}, {&ZtCMYQuality::TestMagenta, red + blue},
                        {&ZtCMYQuality::TestCyan, green + blue},  {&ZtCMYQuality::TestRed, red},
                        {&ZtCMYQuality::TestGreen, green},        {&ZtCMYQuality::TestBlue, blue}};
  for (const Case& c : cases) {
    const ZtVector lch = LCh(c.reference);
    (q.*c.test)(c.reference);
    EXPECT_NEAR(q.GetHueQuality(), 0.0, 1e-6);
    EXPECT_NEAR(q.GetChromaQuality(), 0.0, 1e-6);
    // 4 degrees more hue and 3 units less chroma, at another lightness.
    (q.*c.test)(FromLCh(lch[0] * 0.9, lch[1] - 3, std::fmod(lch[2] + 4, 360)));
    // Both ratings are a tenth of the difference: 4 degrees give 0.4 and -3 chroma units give
    // -0.3.
    EXPECT_NEAR(q.GetHueQuality(), 0.4, 1e-6);
    EXPECT_NEAR(q.GetChromaQuality(), -0.3, 1e-6);
  }
}

TEST(ZtCMYQualityTest, HueDifferencesWrapAroundAndSaturate) {
  ZtCMYQuality q;
  q.SetRed(FromLCh(50, 60, 355));
  q.TestRed(FromLCh(50, 60, 5));  // 5 - 355 = -350: +10 degrees
  EXPECT_NEAR(q.GetHueQuality(), 1.0, 1e-6);
  q.TestRed(FromLCh(50, 60, 350));
  EXPECT_NEAR(q.GetHueQuality(), -0.5, 1e-6);
  // The hue is off by -155 degrees and the chroma by +30 units; both ratings stop at 1 in size, so
  // exact comparison works.
  q.TestRed(FromLCh(50, 90, 200));
  EXPECT_EQ(q.GetHueQuality(), -1.0);
  EXPECT_EQ(q.GetChromaQuality(), 1.0);
}

TEST(ZtCMYQualityTest, StartsWithThePureRGBPrimaries) {
  ZtCMYQuality q;
  q.TestYellow(ZtColorConversion(ZtSpace::XYZ, RedRGB()) + ZtColorConversion(ZtSpace::XYZ, GreenRGB()));
  EXPECT_NEAR(q.GetHueQuality(), 0.0, 1e-9);
  EXPECT_NEAR(q.GetChromaQuality(), 0.0, 1e-9);
}

}  // namespace ztcmyquality_test
