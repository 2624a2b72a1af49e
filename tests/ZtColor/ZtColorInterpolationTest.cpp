#include "ZtColor/ZtColorInterpolation.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorinterpolation_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;

struct ContraryCase {
  const char* name;
  ZtVector rgb;  // the colour, given in RGB and passed as Lab
  int primary;
};

class GetContraryPrimaryCases : public ::testing::TestWithParam<ContraryCase> {};

TEST_P(GetContraryPrimaryCases, NamesThePrimaryOppositeTheColour) {
  const ContraryCase& c = GetParam();
  ZtDefaultColorTrafo model(RGB, Lab);
  EXPECT_EQ(GetContraryPrimary(&model, ZtColorConversion(Lab, c.rgb)), c.primary);
}

// Teal (30, 140, 150) has red as its lowest channel, so cyan, the secondary without red, is
// expected to be nearest: primary 0.
INSTANTIATE_TEST_SUITE_P(Colours, GetContraryPrimaryCases,
                         ::testing::Values(ContraryCase{"Cyan", Vec({0, 255, 255}, RGB), 0},
                                           ContraryCase{"Magenta", Vec({255, 0, 255}, RGB), 1},
                                           ContraryCase{"Yellow", Vec({255, 255, 0}, RGB), 2},
                                           ContraryCase{"Teal", Vec({30, 140, 150}, RGB), 0},
                                           ContraryCase{"Orange", Vec({250, 160, 20}, RGB), 2}),
                         [](const ::testing::TestParamInfo<ContraryCase>& info) {
                           return std::string(info.param.name);
                         });

// A model that answers Lab colours chosen per secondary: p1+p2 is (0, 255,
// 255), p0+p2 (255, 0, 255), p0+p1 (255, 255, 0).
TypedTrafo BySecondary(double forCyan, double forMagenta, double forYellow) {
  return TypedTrafo(RGB, 3, Lab, 3, [=](const ZtVector& v) {
    // A secondary has exactly one primary at 0, and that zero identifies it. Only L varies, so the
    // distance to a colour with a = b = 0 is the plain difference in L.
    const double l = v[0] == 0 ? forCyan : v[1] == 0 ? forMagenta : forYellow;
    return Vec({l, 0, 0}, Lab);
  });
}

TEST(GetContraryPrimary, TiesKeepTheEarlierIndex) {
  const ZtVector colour = Vec({50, 0, 0}, Lab);
  TypedTrafo allEqual = BySecondary(60, 60, 60);
  EXPECT_EQ(GetContraryPrimary(&allEqual, colour), 0);
  TypedTrafo lastTwo = BySecondary(80, 55, 45);  // 5 from magenta and from yellow
  EXPECT_EQ(GetContraryPrimary(&lastTwo, colour), 1);
  // Magenta is now 6 away and yellow 5, so the later index wins by being strictly nearer.
  TypedTrafo yellowNearest = BySecondary(80, 56, 45);
  EXPECT_EQ(GetContraryPrimary(&yellowNearest, colour), 2);
  // One model call per secondary.
  EXPECT_EQ(yellowNearest.calls, 3);
}

TEST(GetContraryPrimary, AnswersZeroWhenNothingIsNearerThanAMillion) {
  // Yellow is nearest, but still farther than 1000000.
  TypedTrafo far = BySecondary(3e6, 3e6, 1.5e6);
  EXPECT_EQ(GetContraryPrimary(&far, Vec({50, 0, 0}, Lab)), 0);
}

class GetContraryPrimaryErrors : public zttest::QuietTest {};

TEST_F(GetContraryPrimaryErrors, NeedsAModel) {
  EXPECT_ZT_ERROR(GetContraryPrimary(nullptr, Vec({50, 0, 0}, Lab)), ZtErr::ArgErr);
}

}  // namespace ztcolorinterpolation_test
