/*
 * Builds a two-ink transform from a small chart and follows the path from ink amounts to colour.
 * Init picks the patches in which each ink is absent or full, keeping the paper as the mixer's
 * white base and the others as mixer colours; Transform then mixes these for the given amounts.
 * Init has to come first, and a failed Init leaves the earlier state in place.
 */
#include "ZtModels/ZtInkModelTrafo.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinkmodeltrafo_test {

const unsigned long k2CLR = ZtSpace::MultiColor(2);

// Paper, both inks, the first and the second alone.
const std::vector<double> kPaper{80, 84, 70};
const std::vector<double> kBoth{8, 6, 9};
const std::vector<double> kFirst{20, 30, 60};
const std::vector<double> kSecond{40, 20, 25};

struct Chart {
  ZtMatrix device;
  ZtMatrix measured;
};

// The single inks come before the overprint here, so Init has to find the order itself; the 50/50
// patch is no full overprint and has to be passed over.
Chart TwoInkChart() {
  return {zttest::ColumnMatrix(k2CLR, {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 50}}),
          zttest::ColumnMatrix(ZtSpace::XYZ, {kPaper, kFirst, kSecond, kBoth, {30, 30, 30}})};
}

ZtVector XYZOf(const std::vector<double>& v) {
  return ZtVector(3, ZtSpace::XYZ, v[0], v[1], v[2]);
}

// Maximum overlap lays the inks on top of each other as far as they go. For 0.6, 0.2, 0.4 the
// three share 0.2, the first and third share another 0.4 - 0.2, and the first is alone on 0.6 -
// 0.4; the 0.4 left over is paper and has no entry.
TEST(ZtInkModelTrafoTest, CoveragesUnderMaximumOverlap) {
  const struct {
    std::vector<double> amounts;
    std::vector<double> coverages;
  } cases[] = {
      // Both inks, the first alone, the second alone.
      {{0.5, 0.3}, {0.3, 0.2, 0}},
      {{0.3, 0.5}, {0.3, 0, 0.2}},
      {{0, 0}, {0, 0, 0}},
      {{1, 1}, {1, 0, 0}},
      // Three inks: 111, 110, 101, 100, 011, 010, 001.
      {{0.6, 0.2, 0.4}, {0.2, 0, 0.2, 0.2, 0, 0, 0}},
      {{0, 0, 0.7}, {0, 0, 0, 0, 0, 0, 0.7}},
  };
  for (const auto& c : cases) {
    ZtVector amounts(static_cast<int>(c.amounts.size()), 0, c.amounts.data());
    ZtVector expected(static_cast<int>(c.coverages.size()), 0, c.coverages.data());
    EXPECT_TRUE(zttest::VectorNear(ZtInkModelTrafo::Coverages(amounts), expected, 1e-12))
        << ::testing::PrintToString(c.amounts);
  }
}

TEST(ZtInkModelTrafoTest, InitTakesTheOverprintsInDescendingPatternOrder) {
  const Chart chart = TwoInkChart();
  ZtInkModelTrafo model;
  model.Init(chart.device, chart.measured);
  EXPECT_EQ(model.GetSrcType(), k2CLR);
  ASSERT_EQ(model.GetMixer().GetColorCount(), 3);
  // The readings are stored as they are, hence the zero tolerance.
  EXPECT_TRUE(zttest::VectorNear(model.GetMixer().GetColor(0), XYZOf(kBoth), 0));
  EXPECT_TRUE(zttest::VectorNear(model.GetMixer().GetColor(1), XYZOf(kFirst), 0));
  EXPECT_TRUE(zttest::VectorNear(model.GetMixer().GetColor(2), XYZOf(kSecond), 0));
  EXPECT_TRUE(zttest::VectorNear(model.GetMixer().GetWhiteBase(), XYZOf(kPaper), 0));
}

TEST(ZtInkModelTrafoTest, TransformReachesPaperAndOverprintsAndMixesBetween) {
  const Chart chart = TwoInkChart();
  ZtInkModelTrafo model;
  model.Init(chart.device, chart.measured);
  const struct {
    std::vector<double> amounts;
    std::vector<double> xyz;
  } corners[] = {{{0, 0}, kPaper}, {{100, 0}, kFirst}, {{0, 100}, kSecond}, {{100, 100}, kBoth}};
  for (const auto& c : corners) {
    const ZtVector out = model.Transform(ZtVector(2, k2CLR, c.amounts[0], c.amounts[1]));
    EXPECT_TRUE(zttest::VectorNear(ZtColorConversion(ZtSpace::XYZ, out), XYZOf(c.xyz), 1e-6))
        << ::testing::PrintToString(c.amounts);
  }
  // Untyped amounts take the source type; half of each ink lies between
  // paper and the overprint.
  const ZtVector half = ZtColorConversion(ZtSpace::XYZ, model.Transform(zttest::Vec({50, 50})));
  // Equal amounts overlap completely: half the area is the overprint and half is paper, so Y falls
  // between 6 and 84.
  EXPECT_LT(half[1], kPaper[1]);
  EXPECT_GT(half[1], kBoth[1]);
}

TEST(ZtInkModelTrafoTest, BadChartsAndTransformBeforeInit) {
  ZtInkModelTrafo model;
  EXPECT_ZT_ERROR(model.Transform(ZtVector(2, k2CLR, 10, 10)), ZtErr::ArgErr);

  const Chart chart = TwoInkChart();
  model.Init(chart.device, chart.measured);
  // An RGB chart, and a chart without the overprint of both inks (the
  // nearest patch is 50 away): the mixer keeps what it had.
  const Chart rgb{zttest::ColumnMatrix(ZtSpace::RGB, {{0, 0, 0}, {255, 255, 255}}),
                  zttest::ColumnMatrix(ZtSpace::XYZ, {{1, 1, 1}, {90, 95, 80}})};
  EXPECT_ZT_ERROR(model.Init(rgb.device, rgb.measured), ZtErr::ArgErr);
  ZtMatrix device = chart.device;
  ZtMatrix measured = chart.measured;
  // Column 3 goes from both matrices to keep the pairs aligned. The 50/50 patch moves into its
  // place and is the one overwritten with 99.5 below.
  device.RmvColVector(3);
  measured.RmvColVector(3);
  EXPECT_ZT_ERROR(model.Init(device, measured), ZtErr::ArgErr);
  // Within 1 counts as the overprint.
  device.SetColVector(3, ZtVector(2, k2CLR, 99.5, 99.5));
  // A second model, so that the first still holds the state that the failed Init calls must not
  // change.
  ZtInkModelTrafo near;
  near.Init(device, measured);
  EXPECT_EQ(near.GetMixer().GetColorCount(), 3);

  EXPECT_EQ(model.GetSrcType(), k2CLR);
  ASSERT_EQ(model.GetMixer().GetColorCount(), 3);
  EXPECT_TRUE(zttest::VectorNear(model.GetMixer().GetColor(0), XYZOf(kBoth), 0));
}

}  // namespace ztinkmodeltrafo_test
