/*
 * Scaling chroma takes a colour of some type to a working type (Lab at first), derives a factor
 * from its chroma and hue, and multiplies the chroma channels by it. Factors above 1 can be
 * followed by limiting passes that pull large a and b values back towards 130. The tests take
 * these stages one at a time: the limiting, the factor of each mode, the hue tables, the channels
 * of each working type and the refused arguments. Type, factor, source chroma and mode are state
 * of the object and are set before the transform.
 */
#include "ZtColor/ZtScaleChroma.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztscalechroma_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// Lab in, Lab out, a constant factor: the limiting passes at work.
struct LimitCase {
  // GoogleTest builds the test name from this, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  ZtVector lab;
  double factor;
  bool limit;
  ZtVector expected;
};

class ZtScaleChromaLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ZtScaleChromaLimits, ScalesThenLimits) {
  const LimitCase& c = GetParam();
  ZtScaleChroma scale;
  scale.SetChromaScaling(c.factor);
  // Mode 0 uses the factor as given, whatever the chroma, which leaves the limiting as the only
  // other influence.
  scale.SetMode(0, c.limit);
  const ZtVector out = scale.Transform(c.lab);
  EXPECT_EQ(out.GetType(), Lab);
  EXPECT_TRUE(VectorNear(out, c.expected, 1e-9));
}

// Each pass multiplies a and b by 130 over the larger magnitude, but by no less than 0.95. For -60
// and 100 times 1.5 that is -90 and 150; 150 goes to 142.5, 135.375 and then 130, and a shrinks
// along to -78, so the hue is kept. Ten passes bring a scaled value down to 130 only from about
// 217 or less; 1200 ends near 718.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZtScaleChromaLimits,
    ::testing::Values(
        // 120 needs no limiting.
        LimitCase{"Within", Vec({50, 100, 0}, Lab), 1.2, true, Vec({50, 120, 0})},
        // 144, then times 0.95 (not 130/144) = 136.8, then times 130/136.8 = 130.
        LimitCase{"TwoPasses", Vec({50, 120, 0}, Lab), 1.2, true, Vec({50, 130, 0})},
        LimitCase{"LimitingOff", Vec({50, 120, 0}, Lab), 1.2, false, Vec({50, 144, 0})},
        // Ten passes of 0.95 at most.
        LimitCase{"TenPassesAtMost", Vec({50, 1000, 0}, Lab), 1.2, true,
                  Vec({50, 1200 * std::pow(0.95, 10), 0})},
        // The larger of |a| and |b| is limited, not the chroma.
        LimitCase{"LargerOfAAndB", Vec({50, -60, 100}, Lab), 1.5, true, Vec({50, -78, 130})},
        LimitCase{"ChromaAbove130", Vec({50, 80, 80}, Lab), 1.5, true, Vec({50, 120, 120})},
        // A factor below 1 never limits, even a chroma far beyond 130.
        LimitCase{"BelowOne", Vec({50, 400, 0}, Lab), 0.5, true, Vec({50, 200, 0})},
        LimitCase{"BelowOneLimitingOff", Vec({50, 400, 0}, Lab), 0.5, false, Vec({50, 200, 0})}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The factor of each mode, by its formula.
struct FactorCase {
  const char* name;
  int mode;
  double chroma;
  // Zero or a negative value turns the chroma dependence off, and the full factor applies.
  double srcChroma;
  double expected;
};

class ZtScaleChromaFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(ZtScaleChromaFactors, FollowsTheMode) {
  const FactorCase& c = GetParam();
  ZtScaleChroma scale;
  scale.SetChromaScaling(1.5);
  scale.SetSrcChroma(c.srcChroma);
  scale.SetMode(c.mode, true);
  // The factor and the source chroma are constants here, so the hue of 123 has no influence.
  EXPECT_NEAR(scale.CalcFactor(c.chroma, 123), c.expected, 1e-12);
}

// With r = chroma / source chroma, held at 1 at most, the values follow 1 + (1 - exp(-2r)) *
// (factor - 1) in mode 1 and the same with r squared in mode 2. At r = 0.5 and factor 1.5 that is
// about 1.316 and 1.197. Neutral colours stay as they are in mode 1, and from r = 1 on the
// increase no longer grows.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZtScaleChromaFactors,
    ::testing::Values(FactorCase{"Mode0", 0, 10, 100, 1.5},
                      FactorCase{"Mode1Half", 1, 50, 100, 1 + (1 - std::exp(-1.0)) * 0.5},
                      FactorCase{"Mode2Half", 2, 50, 100, 1 + (1 - std::exp(-0.5)) * 0.5},
                      FactorCase{"Mode1Beyond", 1, 150, 100, 1 + (1 - std::exp(-2.0)) * 0.5},
                      FactorCase{"Mode2Beyond", 2, 300, 100, 1 + (1 - std::exp(-2.0)) * 0.5},
                      FactorCase{"Mode1Neutral", 1, 0, 100, 1},
                      FactorCase{"Mode1NoSourceChroma", 1, 50, 0, 1.5},
                      FactorCase{"Mode2NegativeSourceChroma", 2, 50, -5, 1.5}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

TEST(ZtScaleChroma, StartsWithLabModeZeroAndFactorOne) {
  ZtScaleChroma scale;
  EXPECT_EQ(scale.GetDstType(0), Lab);
  EXPECT_EQ(scale.CalcFactor(50, 200), 1);
  // Any type in, the working type out.
  const ZtVector rgb = Vec({200, 100, 50}, RGB);
  EXPECT_TRUE(VectorNear(scale.Transform(rgb), ZtColorConversion(Lab, rgb), 1e-9));
  // Modes 1 and 2 without a source chroma table take 100.
  scale.SetChromaScaling(2);
  scale.SetMode(1, true);
  // The exponent is 2 * 50 / 100 = 1, and the factor of 2 adds its full 1 in front.
  EXPECT_NEAR(scale.CalcFactor(50, 0), 1 + (1 - std::exp(-1.0)), 1e-12);
}

TEST(ZtScaleChroma, ReadsItsTablesOverTheHueCircle) {
  ZtScaleChroma scale;
  scale.SetChromaScaling(Vec({1, 2}));  // 1 at hue 0, 2 at hue 360
  scale.SetMode(0, false);
  EXPECT_NEAR(scale.CalcFactor(10, 90), 1.25, 1e-12);
  // Hue 90 (b > 0) and hue 270 (b < 0, atan2 negative, taken as 270).
  EXPECT_TRUE(VectorNear(scale.Transform(Vec({50, 0, 40}, Lab)), Vec({50, 0, 50}), 1e-9));
  // Between the two entries the table is linear: hue 270 gives 1 + 270 / 360 = 1.75, and -40
  // becomes -70. A hue left at -90 would not give this.
  EXPECT_TRUE(VectorNear(scale.Transform(Vec({50, 0, -40}, Lab)), Vec({50, 0, -70}), 1e-9));
  // The source chroma table likewise.
  scale.SetChromaScaling(3);
  // Hue 180 is halfway, so the source chroma is 100, and a chroma of 50 gives the exponent 2 *
  // 0.25 = 0.5.
  scale.SetSrcChroma(Vec({0, 200}));
  scale.SetMode(2, false);
  EXPECT_NEAR(scale.CalcFactor(50, 180), 1 + (1 - std::exp(-0.5)) * 2, 1e-12);
}

// The working types and their chroma channels.
struct TypeCase {
  const char* name;
  unsigned long type;
  int hueChannel;
  // The channels that must be multiplied; the others have to come out as converted.
  std::vector<int> chromaChannels;
};

class ZtScaleChromaTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ZtScaleChromaTypes, ScalesTheChromaChannelsOfTheWorkingType) {
  const TypeCase& c = GetParam();
  ZtScaleChroma scale;
  scale.SetType(c.type);
  scale.SetChromaScaling(0.5);  // below 1: no limiting
  const ZtVector rgb = Vec({200, 90, 60}, RGB);
  // The expected value goes through the same conversion, so the test judges the scaling alone.
  ZtVector expected = ZtColorConversion(c.type, rgb);
  for (int i : c.chromaChannels) expected[i] *= 0.5;
  const ZtVector out = scale.Transform(rgb);
  EXPECT_EQ(out.GetType(), c.type);
  EXPECT_EQ(scale.GetDstType(0), c.type);
  EXPECT_TRUE(VectorNear(out, expected, 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Types, ZtScaleChromaTypes,
                         ::testing::Values(TypeCase{"HLS", HLS, 0, {2}}, TypeCase{"HSV", HSV, 0, {1}},
                                           TypeCase{"LCh", LCh, 2, {1}}, TypeCase{"LChu", LChu, 2, {1}},
                                           TypeCase{"Lab", Lab, -1, {1, 2}}, TypeCase{"Lcs", Lcs, -1, {1, 2}},
                                           TypeCase{"Luv", Luv, -1, {1, 2}}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ZtScaleChroma, TakesTheHueOfTheWorkingType) {
  // HSV: hue in channel 0; LCh: hue in channel 2. A factor table that is 1
  // at hue 0 and 3 at hue 360 shows which hue was read.
  const ZtVector rgb = Vec({60, 200, 90}, RGB);
  for (unsigned long type : {HSV, LCh}) {
    ZtScaleChroma scale;
    scale.SetType(type);
    scale.SetChromaScaling(Vec({1, 3}));
    // Limiting is off because the factor can be as large as 3.
    scale.SetMode(0, false);
    const ZtVector y = ZtColorConversion(type, rgb);
    const double hue = type == HSV ? y[0] : y[2];
    // Chroma is channel 1 in both types, so only the place of the hue differs.
    const double chroma = y[1];
    EXPECT_NEAR(scale.Transform(rgb)[1], chroma * (1 + 2 * hue / 360), 1e-9)
        << ZtColorType::GetName(type).c_str();
  }
}

class ZtScaleChromaErrors : public zttest::QuietTest {};

TEST_F(ZtScaleChromaErrors, RefusesOtherTypesAndModes) {
  ZtScaleChroma scale;
  // LCh is not the starting type, so the checks below can tell a type that was kept from one reset
  // to Lab.
  scale.SetType(LCh);
  for (unsigned long type : {RGB, XYZ, CMYK, Jab, 0ul}) {
    EXPECT_ZT_ERROR(scale.SetType(type), ZtErr::WrongDataType) << type;
    EXPECT_EQ(scale.GetDstType(0), LCh);
  }
  for (int mode : {3, -1}) {
    // SetMode itself takes the value without an error; the mode is refused when a factor is
    // needed, directly or through Transform.
    scale.SetMode(mode, true);
    EXPECT_ZT_ERROR(scale.CalcFactor(10, 10), ZtErr::ArgErr) << mode;
    EXPECT_ZT_ERROR(scale.Transform(Vec({50, 10, 10}, Lab)), ZtErr::ArgErr) << mode;
  }
}

}  // namespace ztscalechroma_test
