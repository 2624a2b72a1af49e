#include "ZtModels/ZtIterateRGB.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztiteratergb_test {

using zttest::Vec;
using zttest::VectorNear;

ZtVector Xyz(double x, double y, double z) {
  return Vec({x, y, z}, ZtSpace::XYZ);
}

ZtVector ModelRGB(const ZtIterateRGB& search, const ZtVector& xyz) {
  return search.GetTrafo().Convert(ZtSpace::RGB, xyz);
}

// The model's RGB step from a measurement to the target, times factor.
ZtVector ModelStep(const ZtIterateRGB& search, const ZtVector& measured, double factor) {
  ZtVector step = ModelRGB(search, search.GetTargetColor());
  step -= ModelRGB(search, measured);
  step *= factor;
  return step;
}

ZtVector Sum(ZtVector a, const ZtVector& b) {
  a += b;
  return a;
}

using zttest::DeltaE2000;

ZtVector XyOf(const ZtVector& xyz) {
  return Vec({xyz[0] / xyz.Sum(), xyz[1] / xyz.Sum()});
}

// The eleven characteristic patches a calibration starts with.
ZtMatrix Patches() {
  const double columns[11][3] = {{255, 255, 255}, {204, 204, 204}, {128, 128, 128}, {51, 51, 51},
                                 {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                                 {0, 255, 255},   {255, 0, 255},   {255, 255, 0}};
  ZtMatrix rgb(3, 11, ZtSpace::RGB);
  for (int i = 0; i < 11; ++i) rgb.SetColVector(i, Vec({columns[i][0], columns[i][1], columns[i][2]}));
  return rgb;
}

class ZtIterateRGBTest : public zttest::QuietTest {};

const ZtVector kTarget = Xyz(40, 40, 40);

// After a first step from last, the factor the second measurement leaves.
struct FactorCase {
  const char* name;
  ZtVector last;      // d_prev = |target - last| = 4
  ZtVector measured;  // d_now, d_step as named
  double factor;
};

TEST_F(ZtIterateRGBTest, FirstGuessIsTheModelsRGBAndAMatchingMeasurementGivesNoStep) {
  ZtIterateRGB search;
  search.SetTargetColor(kTarget);
  const ZtVector guess = ModelRGB(search, kTarget);
  EXPECT_TRUE(VectorNear(search.GetRGB(), guess, 1e-9));

  EXPECT_TRUE(VectorNear(search.GetNextRGB(kTarget, kZtDeltaRGB), guess, 1e-9));
  EXPECT_NEAR(search.GetDeltaRGB(), 0.0, 1e-9);
}

TEST_F(ZtIterateRGBTest, TargetIsTakenInXYZ) {
  ZtIterateRGB search;
  const ZtVector lab = ZtCIEConversion(ZtSpace::Lab, kTarget);
  search.SetTargetColor(lab);
  EXPECT_EQ(search.GetTargetColor().GetType(), ZtSpace::XYZ);
  EXPECT_TRUE(VectorNear(search.GetTargetColor(), kTarget, 1e-6));
}

TEST_F(ZtIterateRGBTest, FactorFollowsHowTheDifferenceDevelops) {
  const FactorCase cases[] = {
      // Less than half removed, a short move: grow.
      {"slow, short move", Xyz(44, 40, 40), Xyz(43, 40, 40), 1 / 0.7},
      // Less than half removed, a move longer than the old difference: shrink.
      {"slow, long move", Xyz(44, 40, 40), Xyz(40, 43, 40), 0.7},
      // At least half removed: unchanged.
      {"fast", Xyz(44, 40, 40), Xyz(42, 40, 40), 1.0},
  };
  for (const FactorCase& c : cases) {
    ZtIterateRGB search;
    search.SetTargetColor(kTarget);
    search.GetNextRGB(c.last, kZtDeltaRaw);
    const ZtVector before = search.GetRGB();
    const ZtVector next = search.GetNextRGB(c.measured, kZtDeltaRaw);
    EXPECT_TRUE(VectorNear(next, Sum(before, ModelStep(search, c.measured, c.factor)), 1e-6)) << c.name;
  }
}

TEST_F(ZtIterateRGBTest, WorseMeasurementRevertsAndStepsAgainFromThePreviousOne) {
  struct Case {
    ZtVector worse;
    double factor;
  };
  // d_prev = 4; the first is 5 away with a move of 9 (halve), the second 4.5
  // away with a move of 0.5 (double).
  const Case cases[] = {{Xyz(35, 40, 40), 0.5}, {Xyz(44.5, 40, 40), 2.0}};
  const ZtVector last = Xyz(44, 40, 40);
  for (const Case& c : cases) {
    ZtIterateRGB search;
    search.SetTargetColor(kTarget);
    const ZtVector start = search.GetRGB();
    search.GetNextRGB(last, kZtDeltaRaw);
    const ZtVector next = search.GetNextRGB(c.worse, kZtDeltaRaw);
    EXPECT_TRUE(VectorNear(next, Sum(start, ModelStep(search, last, c.factor)), 1e-6)) << c.factor;
  }
}

TEST_F(ZtIterateRGBTest, StartRGBKeepsTheLearnedFactorWhileANewTargetResetsIt) {
  ZtIterateRGB search;
  search.SetTargetColor(kTarget);
  search.GetNextRGB(Xyz(44, 40, 40), kZtDeltaRaw);
  search.GetNextRGB(Xyz(43, 40, 40), kZtDeltaRaw);  // factor 1 / 0.7

  const ZtVector from = Vec({100, 100, 100}, ZtSpace::RGB);
  search.SetStartRGB(from);
  const ZtVector measured = Xyz(30, 30, 30);
  const ZtVector next = search.GetNextRGB(measured, kZtDeltaRaw);
  EXPECT_TRUE(VectorNear(next, Sum(from, ModelStep(search, measured, 1 / 0.7)), 1e-6));

  search.SetTargetColor(kTarget);
  search.SetStartRGB(from);
  EXPECT_TRUE(VectorNear(search.GetNextRGB(measured, kZtDeltaRaw),
                         Sum(from, ModelStep(search, measured, 1.0)), 1e-6));
}

// Steps towards a white brighter than the display read back unchanged once
// scaled to full drive, and each such reading grows the factor: the
// brightest search that follows starts from the model's own step (at most
// doubled by a reading that stood still), not from the grown factor, which
// threw a magenta white to black on the wide display.
TEST_F(ZtIterateRGBTest, MaxRGBDoesNotCarryAFactorGrownTowardsAnUnreachableWhite) {
  ZtIterateRGB search;
  search.SetTargetColor(Xyz(400, 380, 300));
  const ZtVector stuck = Xyz(100, 100, 100);
  for (int pass = 0; pass < 4; ++pass) search.GetNextRGB(stuck, kZtDeltaRaw);
  ASSERT_GT(search.GetFactor(), 2.0);
  search.GetMaxRGB(stuck, kZtDeltaRaw);
  EXPECT_LE(search.GetFactor(), 2.0);
  // The target shrank to what the reading holds of it: (100, 95, 75).
  const double modelStep = ModelStep(search, stuck, 1.0).Length();
  ASSERT_GT(modelStep, 1.0);
  EXPECT_LE(search.GetDeltaRGB(), 2.0 * modelStep + 1e-9);
}

TEST_F(ZtIterateRGBTest, ResultAboveFullDriveKeepsItsHue) {
  ZtIterateRGB search;
  search.SetTargetColor(kTarget);
  search.SetStartRGB(Vec({300, 150, 30}, ZtSpace::RGB));
  EXPECT_TRUE(VectorNear(search.GetNextRGB(kTarget, kZtDeltaRGB), Vec({255, 127.5, 25.5}), 1e-9));
}

TEST_F(ZtIterateRGBTest, MinRGBWithAZeroComponentChangesNothing) {
  ZtIterateRGB search;
  search.SetTargetColor(kTarget);
  search.GetNextRGB(Xyz(44, 40, 40), kZtDeltaRaw);
  const ZtVector current = search.GetRGB();
  EXPECT_TRUE(VectorNear(search.GetMinRGB(Xyz(10, 0, 10), kZtDeltaAuto), current, 0.0));
  EXPECT_EQ(search.GetDeltaRGB(), 0.0);
}

TEST_F(ZtIterateRGBTest, MinRGBTouchesZero) {
  ZtIterateRGB search;
  search.SetTargetColor(Xyz(30, 20, 10));
  const ZtVector rgb = search.GetMinRGB(Xyz(20, 20, 20), kZtDeltaAuto);
  EXPECT_NEAR(rgb.Min(), 0.0, 1e-9);
}

TEST_F(ZtIterateRGBTest, MaxRGBNeedsAPositiveTarget) {
  ZtIterateRGB fresh;  // target zero XYZ
  EXPECT_ZT_ERROR(fresh.GetMaxRGB(Xyz(50, 50, 50), kZtDeltaAuto), ZtErr::ArgErr);

  ZtIterateRGB search;
  search.SetTargetColor(Xyz(50, 0, 50));
  EXPECT_ZT_ERROR(search.GetMaxRGB(Xyz(50, 50, 50), kZtDeltaAuto), ZtErr::ArgErr);
}

// Searches on a display that lcms2 plays (sRGB, D65 white of 120 cd/m2):
// the model comes from the eleven characteristic patches, the measurements
// from lcms2, and lcms2's DeltaE 2000 judges the result.
class ZtIterateRGBOnDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mDisplay.Ready()) ZT_SKIP_WITHOUT_TOOL() << "colord's sRGB profile is missing";
    const ZtMatrix patches = Patches();
    mSearch.SetColors(patches, mDisplay.MeasureAll(patches));
  }

  zttest::LcmsSRGBDisplay mDisplay;
  ZtIterateRGB mSearch;
};

TEST_F(ZtIterateRGBOnDisplayTest, NextRGBConvergesOnTheTarget) {
  const ZtVector white = mDisplay.Measure(Vec({255, 255, 255}));
  const ZtVector wanted[] = {Vec({200, 120, 60}), Vec({128, 128, 128}), Vec({30, 40, 20}),
                             Vec({240, 250, 245})};
  for (const ZtVector& rgb : wanted) {
    const ZtVector target = mDisplay.Measure(rgb);
    mSearch.SetTargetColor(target);
    int passes = 0;
    ZtVector measured;
    do {
      measured = mDisplay.Measure(mSearch.GetRGB());
      mSearch.GetNextRGB(measured, kZtDeltaRGB);
    } while (++passes < 10 && mSearch.GetDeltaRGB() >= 0.5);
    EXPECT_LT(passes, 10) << rgb[0] << " " << rgb[1] << " " << rgb[2];
    EXPECT_LT(DeltaE2000(mDisplay.Measure(mSearch.GetRGB()), target, white), 0.5) << rgb[0];
    EXPECT_TRUE(VectorNear(mSearch.GetRGB(), rgb, 1.5));
  }
}

TEST_F(ZtIterateRGBOnDisplayTest, MaxRGBFindsTheBrightestColourOfTheTargetChromaticity) {
  // D50 chromaticity at a luminance the display cannot reach.
  ZtVector target = D50XYZ();
  target *= 2.0;
  mSearch.SetTargetColor(target);
  mSearch.SetStartRGB(Vec({255, 255, 255}, ZtSpace::RGB));
  for (int pass = 0; pass < 11; ++pass) {
    mSearch.GetMaxRGB(mDisplay.Measure(mSearch.GetRGB()), kZtDeltaAuto);
    if (mSearch.GetDeltaRGB() < 0.5) break;
  }
  const ZtVector rgb = mSearch.GetRGB();
  EXPECT_NEAR(rgb.Max(), 255.0, 1e-9);
  EXPECT_LT(rgb[2], 250.0);  // D50 is warmer than the display's D65 white
  EXPECT_TRUE(VectorNear(XyOf(mDisplay.Measure(rgb)), XyOf(D50XYZ()), 0.002));
}

}  // namespace ztiteratergb_test
