/*
 * Checks a transform that adds extra inks to a base device, or mixes the inks over a white when
 * there is no base. Setting a base makes the transform print a series of colours through it to
 * build a tone curve, which a recording device makes visible. The white base and the inks are then
 * added, and colours are passed with the base channels first and the extra inks after them. Tints
 * of a single ink come from a measured ramp if one was set, otherwise from a power law.
 */
#include "ZtModels/ZtMergeInk2ColorTrafo.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmergeink2colortrafo_test {

// A base device from ink amounts to XYZ that records what it is asked.
class RecordingDevice : public zttest::TypedTrafo {
 public:
  // The lambda keeps a pointer to this object, so the device must stay at its address. The list of
  // inputs is constructed after the base class, so the base constructor must not call the
  // function.
  RecordingDevice(unsigned long type, int channels)
      : zttest::TypedTrafo(type, channels, ZtSpace::XYZ, 3, [this](const ZtVector& v) { return Print(v); }) {}

  std::vector<ZtVector> inputs;

 private:
  ZtVector Print(const ZtVector& v) {
    inputs.push_back(v);
    // Each ink darkens the paper; black (when there is one) the most.
    double y = 90;
    // Full black leaves a tenth of the light, each other ink half: 100 of black gives Y = 9, while
    // 100 each of three inks gives 90 / 8 = 11.25.
    for (int i = 0; i < v.GetDim(); ++i) y *= 1 - (i == 3 ? 0.9 : 0.5) * v[i] / 100;
    return ZtVector(3, ZtSpace::XYZ, 0.96 * y, y, 0.82 * y);
  }
};

TEST(ZtMergeInk2ColorTrafoTest, ToneCurveSamplesTheBlackAxisOrTheWhiteToBlackAxis) {
  const struct {
    unsigned long type;
    int channels;
    std::vector<double> black;
  } cases[] = {
      {ZtSpace::CMYK, 4, {0, 0, 0, 100}},
      {ZtSpace::CMY, 3, {100, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    auto* device = new RecordingDevice(c.type, c.channels);
    ZtMergeInk2ColorTrafo merged;
    merged.SetTrafo(device, true);
    ASSERT_EQ(device->inputs.size(), 23u);  // white, black, 21 steps
    ZtVector black(c.channels, c.type, c.black.data());
    EXPECT_TRUE(zttest::VectorNear(device->inputs[0], ZtVector(c.channels, c.type), 0));
    EXPECT_TRUE(zttest::VectorNear(device->inputs[1], black, 0));
    for (int i = 0; i <= 20; ++i) {
      // The steps are 5 % apart and include both ends, so white and black are printed a second
      // time here.
      EXPECT_TRUE(zttest::VectorNear(device->inputs[2 + i], black * (i / 20.0), 1e-12)) << i;
    }
    // The curve runs from 0 to 1 and rises.
    const ZtCurveLinearization& curve = merged.GetLinearization();
    EXPECT_NEAR(curve.Linearize(0), 0, 1e-3);
    EXPECT_NEAR(curve.Linearize(1), 1, 1e-3);
    EXPECT_LT(curve.Linearize(0.3), curve.Linearize(0.6));
  }
}

TEST(ZtMergeInk2ColorTrafoTest, ABaseWithoutContrastGivesALinearToneCurve) {
  // White and black print alike: no distance to divide by.
  ZtMergeInk2ColorTrafo merged;
  merged.SetTrafo(
      new zttest::TypedTrafo(ZtSpace::CMYK, 4, ZtSpace::XYZ, 3,
                             [](const ZtVector&) { return ZtVector(3, ZtSpace::XYZ, 40, 42, 35); }),
      true);
  for (double t : {0.0, 0.3, 0.75, 1.0}) EXPECT_NEAR(merged.GetLinearization().Linearize(t), t, 1e-3) << t;
  // Removing the base also drops its channels and its tone curve; no extra ink was added, so no
  // source channel remains.
  merged.SetTrafo(nullptr, false);
  EXPECT_EQ(merged.GetSrcDim(), 0);
  EXPECT_EQ(merged.GetLinearization().GetKind(), 0);
}

TEST(ZtMergeInk2ColorTrafoTest, ExtraInksOverTheBaseColour) {
  auto* device = new RecordingDevice(ZtSpace::CMY, 3);
  ZtMergeInk2ColorTrafo merged;
  merged.SetTrafo(device, true);
  // This is the device's own paper, 90 times 0.96, 1 and 0.82, so base and inks refer to the same
  // white.
  merged.SetWhiteBase(ZtVector(3, ZtSpace::XYZ, 86.4, 90, 73.8));
  merged.AddColor(ZtVector(3, ZtSpace::XYZ, 40, 30, 5));
  merged.AddColor(ZtVector(3, ZtSpace::XYZ, 20, 35, 20));
  // Three base channels plus two added inks.
  EXPECT_EQ(merged.GetSrcDim(), 5);
  EXPECT_EQ(merged.GetDstDim(7), 3);
  EXPECT_EQ(merged.GetDstType(0), ZtSpace::XYZ);

  const unsigned long type = ZtSpace::MultiColor(5);
  // The device gives Y = 90 * 0.9 * 0.8 = 64.8 here.
  const ZtVector base = device->Transform(ZtVector(3, ZtSpace::CMY, 20, 40, 0));
  // Zero extra amounts give the base colour unchanged.
  EXPECT_TRUE(zttest::VectorNear(merged.Transform(ZtVector(5, type, 20, 40, 0, 0, 0)), base, 0));
  // A full first ink filters the base colour by ink over paper.
  const ZtVector out = merged.Transform(ZtVector(5, type, 20, 40, 0, 100, 0));
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  const double reflection = merged.GetReflection();
  // The product term is 64.8 * 30 / 90 = 21.6. The bracket, 90 + 21.6 - 64.8 - 30 = 16.8, is the
  // part of the light taken away by both layers, and the reflection factor returns a share of it.
  // It vanishes when either layer equals the paper.
  const double expectedY = base[1] * 30 / 90 + reflection * (90 + base[1] * 30 / 90 - base[1] - 30);
  EXPECT_NEAR(out[1], expectedY, 1e-9);
}

TEST(ZtMergeInk2ColorTrafoTest, TintsFromTheMeasuredRampOrThePowerLaw) {
  ZtMergeInk2ColorTrafo merged;
  // Reflectances of 0.81 and 0.04 have the exact square roots 0.9 and 0.2, which keeps the half
  // tint easy to work out.
  const ZtVector paper = EqualSpectrum(ZtSpace::Remission, 0.81);
  const ZtVector solid = EqualSpectrum(ZtSpace::Remission, 0.04);
  merged.SetWhiteBase(paper);
  merged.AddColor(solid);
  merged.AddColor(ZtVector(3, ZtSpace::XYZ, 30, 20, 10));
  // Amount 1 is the ink as given, 0 the paper.
  const ZtVector full = merged.CalcColorAmount(1, 1);
  EXPECT_EQ(full.GetType(), ZtSpace::XYZ);
  EXPECT_TRUE(zttest::VectorNear(full, ZtVector(3, ZtSpace::XYZ, 30, 20, 10), 0));
  EXPECT_TRUE(zttest::VectorNear(merged.CalcColorAmount(0, 0), paper, 0));
  // No ramp and no base: the square-root law, (0.5 * 0.2 + 0.5 * 0.9)^2.
  const ZtVector half = merged.CalcColorAmount(0, 0.5);
  EXPECT_EQ(half.GetType(), ZtSpace::Remission);
  EXPECT_NEAR(half[0], 0.3025, 1e-9);

  // A measured ramp of the second ink: its tints follow the measurements.
  const unsigned long type = ZtSpace::MultiColor(2);
  // Column i of the amounts belongs to column i of the colours. The first ink stays at 0
  // throughout, so the ramp describes the second ink alone.
  merged.SetColors(zttest::ColumnMatrix(type, {{0, 0}, {0, 25}, {0, 50}, {0, 75}, {0, 100}}),
                   zttest::ColumnMatrix(
                       ZtSpace::XYZ, {{80, 84, 70}, {70, 60, 50}, {55, 44, 35}, {42, 31, 22}, {30, 20, 10}}));
  EXPECT_TRUE(zttest::VectorNear(merged.CalcColorAmount(1, 0.5), ZtVector(3, ZtSpace::XYZ, 55, 44, 35), 0.5));
  // The curve-type path leaves the ramp alone.
  merged.SetCurveType(ZtMixInkTrafo::kXYZCurve);
  // With the new curve type the half tint must leave the measured 55, 44, 35 by more than the
  // tolerance.
  EXPECT_FALSE(
      zttest::VectorNear(merged.CalcColorAmount(1, 0.5), ZtVector(3, ZtSpace::XYZ, 55, 44, 35), 0.5));
}

TEST(ZtMergeInk2ColorTrafoTest, WithoutABaseTheInksMixOverTheWhiteBase) {
  ZtMergeInk2ColorTrafo merged;
  const ZtVector paper(3, ZtSpace::XYZ, 80, 84, 70);
  merged.SetWhiteBase(paper);
  merged.AddColor(ZtVector(3, ZtSpace::XYZ, 30, 20, 10));
  EXPECT_EQ(merged.GetSrcDim(), 1);
  // Without a base the requested dimension comes back as it is; with a base, the test above asks
  // for 7 and gets 3.
  EXPECT_EQ(merged.GetDstDim(4), 4);
  EXPECT_TRUE(zttest::VectorNear(merged.Transform(ZtVector(1, ZtSpace::GRAY, 0.0)), paper, 0));
  // The mixed colour is converted first, so the check does not depend on the type in which it is
  // returned.
  const ZtVector full = ZtColorConversion(ZtSpace::XYZ, merged.Transform(ZtVector(1, ZtSpace::GRAY, 100.0)));
  EXPECT_TRUE(zttest::VectorNear(full, ZtVector(3, ZtSpace::XYZ, 30, 20, 10), 1e-6));
}

}  // namespace ztmergeink2colortrafo_test
