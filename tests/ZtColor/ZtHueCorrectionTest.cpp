/*
 * Compares the hue that ZtHueCorrection gives with an independent calculation of the same vision
 * model, ModelHue. A colour is converted to LCh, its lightness is limited to 10..90 for the hue
 * calculation only, and the model's angle replaces the hue while lightness and chroma pass
 * through. Further cases check the lightness limit on its own and the sign convention of the
 * angle.
 */
#include "ZtColor/ZtHueCorrection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace zthuecorrection_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// The vision model written out: cone responses, opponent signals, their
// compression and the hue angle, for an XYZ colour.
double ModelHue(const ZtVector& xyz) {
  const double m1[3][3] = {{0.2435, 0.8524, -0.0516}, {-0.3954, 1.1642, 0.0837}, {0, 0, 0.6225}};
  const double m2[3][3] = {{0.5967, 0.3654, 0}, {0.9553, -1.2836, 0}, {-0.0248, 0, 0.0483}};
  const auto apply = [&](const double(&x)[3]) {
    double cones[3], w[3];
    for (int i = 0; i < 3; ++i) cones[i] = m1[i][0] * x[0] + m1[i][1] * x[1] + m1[i][2] * x[2];
    for (int i = 0; i < 3; ++i) w[i] = m2[i][0] * cones[0] + m2[i][1] * cones[1] + m2[i][2] * cones[2];
    // Dividing by the first signal cancels the overall scale of the XYZ values, so 0..1 and 0..100
    // give the same result. The leading 1.0 only keeps the indices in line with w.
    return std::array<double, 3>{1.0, w[1] / w[0], w[2] / w[0]};
  };
  const ZtVector& d50 = D50XYZ();
  const auto white = apply({d50[0], d50[1], d50[2]});
  const auto w = apply({xyz[0], xyz[1], xyz[2]});
  // Measured from the D50 white, so that white itself gives p = q = 0 and the angle turns around
  // the neutral point.
  const double p = w[1] - white[1];
  const double q = w[2] - white[2];
  // Each sign has its own exponent and constant. The negative branch raises -p and restores the
  // sign afterwards, since std::pow of a negative base with a fractional exponent is NaN. The
  // result stays between -1 and 1.
  const double pc = p > 0   ? std::pow(p, 0.925) / (std::pow(p, 0.925) + 1.275)
                    : p < 0 ? -std::pow(-p, 1.125) / (std::pow(-p, 1.125) + 0.825)
                            : 0;
  const double qc = q > 0   ? std::pow(q, 0.75) / (std::pow(q, 0.75) + 2.975)
                    : q < 0 ? -std::pow(-q, 1.225) / (std::pow(-q, 1.225) + 0.675)
                            : 0;
  // atan2 takes the quadrant from both signs and gives -180..180 degrees, the range the tests
  // expect of the correction too.
  return std::atan2(-20 * qc, pc) * 180 / std::numbers::pi;
}

class ZtHueCorrectionCases : public ::testing::TestWithParam<ZtVector> {};

TEST_P(ZtHueCorrectionCases, TakesTheModelsHueAndKeepsLightnessAndChroma) {
  const ZtVector lab = GetParam();
  ZtHueCorrection correction;
  const ZtVector out = correction.Transform(lab);
  const ZtVector lch = ZtColorConversion(LCh, lab);
  EXPECT_EQ(out.GetType(), LCh);
  // The output keeps the unlimited lightness: 95 stays 95 although its hue is calculated at 90.
  EXPECT_NEAR(out[0], lch[0], 1e-12);
  EXPECT_NEAR(out[1], lch[1], 1e-12);
  // Outside 10 < L < 90 the hue is the one at the nearer limit.
  ZtVector atLimit = lch;
  // Only the lightness is moved, 95 to 90 or 5 to 10; chroma and hue stay, so the model sees
  // another XYZ colour than the input.
  atLimit[0] = std::clamp(lch[0], 10.0, 90.0);
  EXPECT_NEAR(out[2], ModelHue(ZtColorConversion(XYZ, atLimit)), 1e-9);
  EXPECT_GE(out[2], -180);
  EXPECT_LE(out[2], 180);
}

// The colours spread over different hue directions; the ones with L = 95 and L = 5 reach the upper
// and the lower limit.
INSTANTIATE_TEST_SUITE_P(Colours, ZtHueCorrectionCases,
                         ::testing::Values(Vec({50, 20, 30}, Lab), Vec({30, -40, 10}, Lab),
                                           Vec({70, 10, -50}, Lab), Vec({60, -20, -30}, Lab),
                                           Vec({95, 10, 20}, Lab), Vec({5, 30, -5}, Lab),
                                           // Near the neutral axis (on it the hue means nothing).
                                           Vec({50, 2, -1}, Lab)));

TEST(ZtHueCorrection, TakesTheHueOfAVeryLightColourAtLightness90) {
  ZtHueCorrection correction;
  const ZtVector light = correction.Transform(Vec({95, 40, 0}, LCh));
  const ZtVector at90 = correction.Transform(Vec({90, 40, 0}, LCh));
  EXPECT_NEAR(light[2], at90[2], 1e-12);
  // Guards the comparison above: if lightness had no influence on the hue at all, 95 and 90 would
  // agree without any limit.
  EXPECT_NEAR(light[0], 95, 1e-12);
  // The lightness matters inside the range.
  EXPECT_GT(std::fabs(correction.Transform(Vec({50, 40, 0}, LCh))[2] - at90[2]), 1e-3);
}

TEST(ZtHueCorrection, LeavesNegativeHuesNegative) {
  ZtHueCorrection correction;
  // A blue: its model hue lies below 0 and is not wrapped into 0..360.
  const ZtVector out = correction.Transform(Vec({40, 20, -60}, Lab));
  EXPECT_LT(out[2], 0);
  // Source type 0 goes with accepting more than one input type; these tests pass both Lab and LCh.
  // The destination is LCh even when RGB is asked about.
  EXPECT_EQ(correction.GetSrcType(), 0ul);
  EXPECT_EQ(correction.GetDstType(RGB), LCh);
}

}  // namespace zthuecorrection_test
