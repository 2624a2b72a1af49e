/*
 * Tests a CIECAM02 model that is built once from a white and viewing conditions and then converts
 * XYZ to JCh and back. D50Model supplies the conditions shared by most tests. The first tests
 * check derived constants, black, negative responses and round trips; others cover the static
 * wrappers and short vectors. The last test compares both directions with lcms2 under the same
 * conditions.
 */
#include "ZtColor/ZtCIECAM02.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztciecam02_test {

using namespace ZtSpace;

// An adapting luminance of 4, a background of 20 and the average surround, whose factors are 1.0,
// 0.69 and 1.0. The lcms2 comparison below sets up the same conditions, so a change here must be
// made there too.
ZtCIECAM02 D50Model() {
  return ZtCIECAM02(D50XYZ(), 4, 20, 1.0, 0.69, 1.0);
}

TEST(ZtCIECAM02Test, D50Defaults) {
  const ZtCIECAM02 model = D50Model();
  // D is 1 - exp(-(4 + 42) / 92) / 3.6 = 1 - 0.6065 / 3.6 = 0.8315.
  EXPECT_NEAR(model.GetD(), 0.8315, 5e-5);
  // With k = 1 / (5 * 4 + 1) the fourth power of k is tiny, so FL is close to 0.1 times the cube
  // root of 20, or 0.2715.
  EXPECT_NEAR(model.GetFL(), 0.2715, 5e-5);
  EXPECT_NEAR(model.GetAw(), 25.465, 5e-4);
  const ZtVector white = model.XYZ2JCh(D50XYZ());
  EXPECT_EQ(white.GetType(), JCh);
  EXPECT_NEAR(white[0], 100, 1e-9);
  // D is below 1, so the white keeps a little chroma.
  EXPECT_NEAR(white[1], 2.3, 0.1);
}

TEST(ZtCIECAM02Test, BlackHasNoLightnessOrChroma) {
  // Each cone response to black is 0.1, and 2 * 0.1 + 0.1 + 0.1 / 20 - 0.305 cancels to 0, so the
  // lightness is 0 up to rounding.
  const ZtVector black = D50Model().XYZ2JCh(ZtColor(XYZ, 0, 0, 0));
  EXPECT_NEAR(black[0], 0, 1e-12);
  EXPECT_NEAR(black[1], 0, 1e-9);
}

TEST(ZtCIECAM02Test, LinearResponsesAtAndBelowZero) {
  const ZtCIECAM02 model = D50Model();
  const double response = model.nonlinear_adaptation(-10);
  // Below zero the response is a straight line: 400 * FL * (-10) / 100 / 27.13 + 0.1, here about
  // -0.30.
  EXPECT_DOUBLE_EQ(response, 0.1 - 40 * model.GetFL() / 27.13);
  EXPECT_NEAR(model.inverse_nonlinear_adaptation(response), -10, 1e-12);
  EXPECT_DOUBLE_EQ(model.nonlinear_adaptation(0), 0.1);
  // A positive value goes through the curved branch, so both branches of the inverse are covered.
  EXPECT_NEAR(model.inverse_nonlinear_adaptation(model.nonlinear_adaptation(37)), 37, 1e-9);
}

TEST(ZtCIECAM02Test, RoundTripsWithinTheFiveDecimalCoefficients) {
  const ZtCIECAM02 model = D50Model();
  struct Case {
    double x, y, z;
  };
  // Ordinary colours, a very dark one (J between -1 and 1), and negative
  // values, which take the straight-line responses.
  const Case cases[] = {{41.24, 21.26, 1.93}, {20, 30, 40}, {0.02, 0.02, 0.02}, {5, 20, 60}, {-1, 0.5, 0.3}};
  for (const Case& c : cases) {
    const ZtVector xyz = ZtColor(XYZ, c.x, c.y, c.z);
    const ZtVector jch = model.XYZ2JCh(xyz);
    const ZtVector back = model.JCh2XYZ(jch);
    EXPECT_EQ(back.GetType(), XYZ);
    // The allowance grows with the value: about 0.021 at 41.24, but about 0.0005 at 0.02, so dark
    // colours are still held tightly.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(back[i], xyz[i], 5e-4 * (1 + std::fabs(xyz[i]))) << c.x << " " << i;
  }
  // A lightness inside [-1, 1] uses the chroma factor 0.1 both ways.
  const ZtVector dark = model.XYZ2JCh(ZtColor(XYZ, 0.02, 0.02, 0.02));
  EXPECT_LT(std::fabs(dark[0]), 1);
}

TEST(ZtCIECAM02Test, BothHueBranchesAgree) {
  const ZtCIECAM02 model = D50Model();
  // Starting from JCh lets the test pick the hue. The list contains the axes, where the sine or
  // the cosine is zero and dividing by it would fail.
  for (double h : {0.0, 45.0, 90.0, 180.0, 270.0}) {
    const ZtVector xyz = model.JCh2XYZ(ZtColor(JCh, 50, 30, h));
    const ZtVector jch = model.XYZ2JCh(xyz);
    EXPECT_NEAR(jch[0], 50, 1e-3) << h;
    EXPECT_NEAR(jch[1], 30, 1e-3) << h;
    // A hue of 0 may come back as 359.9999; the remainder turns that into -0.0001 instead of
    // nearly 360.
    EXPECT_NEAR(std::remainder(jch[2] - h, 360.0), 0, 1e-3) << h;
  }
  // At 45 degrees the two branches are equally valid: a hair to either side
  // gives the same colour.
  const ZtVector below = model.JCh2XYZ(ZtColor(JCh, 50, 30, 45 - 1e-9));
  const ZtVector above = model.JCh2XYZ(ZtColor(JCh, 50, 30, 45 + 1e-9));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(below[i], above[i], 1e-6);
}

TEST(ZtCIECAM02Test, StaticConversionsTakeParameterDefaults) {
  const ZtVector xyz = ZtColor(XYZ, 30, 20, 10);
  const ZtVector full =
      ZtCIEBaseConversion::XYZToCIECAM02(xyz, D50XYZ(), ZtVector(5, 0, 4.0, 20.0, 1.0, 0.69, 1.0));
  // An empty parameter vector must give exactly the result of the full list.
  EXPECT_EQ(ZtCIEBaseConversion::XYZToCIECAM02(xyz, D50XYZ(), ZtVector()), full);
  // Parameters are filled from the front, and those left off the end take their defaults.
  EXPECT_EQ(ZtCIEBaseConversion::XYZToCIECAM02(xyz, D50XYZ(), ZtVector(2, 0, 4.0, 20.0)), full);
  // A different first value must change the result, which proves that given parameters are used
  // and not replaced by defaults.
  EXPECT_NE(ZtCIEBaseConversion::XYZToCIECAM02(xyz, D50XYZ(), ZtVector(1, 0, 64.0)), full);
  const ZtVector back = ZtCIEBaseConversion::CIECAM02ToXYZ(full, D50XYZ(), ZtVector());
  EXPECT_EQ(back.GetType(), XYZ);
  EXPECT_NEAR(back[0], 30, 1e-3);
}

class ZtCIECAM02ErrorTest : public zttest::QuietTest {};

TEST_F(ZtCIECAM02ErrorTest, ShortVectorsAreIndexErrors) {
  // The white is checked in the constructor, before any conversion is asked for.
  EXPECT_ZT_ERROR(ZtCIECAM02(ZtColor(XYZ, 96, 100), 4, 20, 1, 0.69, 1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(D50Model().XYZ2JCh(ZtColor(XYZ, 1, 2)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(D50Model().JCh2XYZ(ZtColor(JCh, 1, 2)), ZtErr::IndexError);
}

// --- Against lcms2 ---------------------------------------------------------------

TEST(ZtCIECAM02Test, AgreesWithLcms) {
  cmsViewingConditions conditions;
  conditions.whitePoint = {96.42, 100, 82.49};
  conditions.Yb = 20;
  conditions.La = 4;
  conditions.surround = AVG_SURROUND;
  // Lets lcms2 compute the degree of adaptation from the conditions, as our model does, instead of
  // fixing it.
  conditions.D_value = D_CALCULATE;
  cmsHANDLE lcms = cmsCIECAM02Init(nullptr, &conditions);
  ASSERT_NE(lcms, nullptr);
  const ZtCIECAM02 model = D50Model();
  std::mt19937 random(12);
  std::uniform_real_distribution<double> unit(0.05, 1);
  for (int i = 0; i < 1000; ++i) {
    // Colours with positive cone responses (inside the spectrum locus).
    const double r = unit(random), g = unit(random), b = unit(random);
    // These are the linear sRGB coefficients times 100. Full r, g and b sum to Y = 21.26 + 71.52 +
    // 7.22 = 100, and the lower limit of 0.05 keeps the colours away from black.
    const cmsCIEXYZ xyz = {41.24 * r + 35.76 * g + 18.05 * b, 21.26 * r + 71.52 * g + 7.22 * b,
                           1.93 * r + 11.92 * g + 95.05 * b};
    cmsJCh lcmsJCh;
    cmsCIECAM02Forward(lcms, &xyz, &lcmsJCh);
    const ZtVector ours = model.XYZ2JCh(ZtColor(XYZ, xyz.X, xyz.Y, xyz.Z));
    EXPECT_NEAR(ours[0], lcmsJCh.J, 1e-6);
    EXPECT_NEAR(ours[1], lcmsJCh.C, 1e-4);  // lcms2 rounds its CAT02-to-HPE product differently
    EXPECT_NEAR(ours[2], lcmsJCh.h, 1e-4);
    // Back: our five-decimal inverse against lcms2's exact one.
    cmsCIEXYZ lcmsBack;
    cmsCIECAM02Reverse(lcms, &lcmsJCh, &lcmsBack);
    // Each library inverts its own JCh, so the small forward differences are part of what the
    // tolerance must cover.
    const ZtVector back = model.JCh2XYZ(ours);
    EXPECT_NEAR(back[0], lcmsBack.X, 1e-3 * (1 + lcmsBack.X));
    EXPECT_NEAR(back[1], lcmsBack.Y, 1e-3 * (1 + lcmsBack.Y));
    EXPECT_NEAR(back[2], lcmsBack.Z, 1e-3 * (1 + lcmsBack.Z));
  }
  // The handle belongs to this test and has to be released; the EXPECT checks above do not return
  // early, so this line is reached even when they fail.
  cmsCIECAM02Done(lcms);
}

}  // namespace ztciecam02_test
