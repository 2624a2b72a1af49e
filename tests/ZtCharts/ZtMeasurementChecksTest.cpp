#include "ZtCharts/ZtMeasurementChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtCharts/ZtHyperSquareTrafoPointInterpolation.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmeasurementchecks_test {

// The tick clock moves 150 ms on every reading.
uint64_t gNow = 0;
uint64_t SteppingClock() {
  return gNow += 150;
}

class Progress : public ZtProgress {
 public:
  void DoProgress(double fraction) override { reports.push_back(fraction); }
  std::vector<double> reports;
};

// A chart measured through the default conversion, which mixes inks
// multiplicatively: subtractive throughout.
struct Chart {
  ZtMatrix device;
  ZtMatrix measured;
};

Chart GridChart(unsigned long type, int levels, unsigned long measuredType) {
  const ZtMatrix device = ZtGetColorGrid(type, levels);
  return {device, ZtColorConversionMatrix(measuredType, device)};
}

double MaxDifference(const ZtMatrix& a, const ZtMatrix& b) {
  double d = 0;
  for (int c = 0; c < a.Width(); ++c)
    for (int r = 0; r < a.Height(); ++r) d = std::max(d, std::abs(a(r, c) - b(r, c)));
  return d;
}

// A CMYK chart of black alone, overprints of full black and a last patch.
Chart OverprintChart(const std::vector<double>& overprintY, double lastY) {
  zttest::ColumnList device{{0, 0, 0, 0}, {0, 0, 0, 100}}, xyz{{86, 90, 75}, {3, 3, 2.5}};
  // Ink sums above 200.
  const double inks[][4] = {{100, 100, 0, 100},   {0, 100, 100, 100}, {100, 0, 100, 100},
                            {100, 100, 100, 100}, {50, 60, 0, 100},   {60, 0, 70, 100}};
  for (size_t i = 0; i < overprintY.size(); ++i) {
    device.push_back({inks[i % 6][0], inks[i % 6][1], inks[i % 6][2], inks[i % 6][3]});
    xyz.push_back({overprintY[i], overprintY[i], overprintY[i]});
  }
  device.push_back({100, 0, 100, 100});
  xyz.push_back({lastY, lastY, lastY});
  return {zttest::ColumnMatrix(ZtSpace::CMYK, device), zttest::ColumnMatrix(ZtSpace::XYZ, xyz)};
}

TEST(ZtMeasurementChecksTest, InkSubstractiveCheck) {
  // Black alone sums 8.5 in XYZ; an overprint of sum 6 is darker, 30 lighter.
  const struct {
    const char* what;
    Chart chart;
    bool passes;
  } cases[] = {
      {"all darker", OverprintChart({2, 2, 2}, 2), true},
      {"five darker, one lighter", OverprintChart({2, 2, 2, 2, 2, 10}, 2), true},
      {"four darker, one lighter", OverprintChart({2, 2, 2, 2, 10}, 2), false},
      {"equal sums count as neither", OverprintChart({8.5 / 3, 8.5 / 3}, 2), true},
      {"the last patch is not examined", OverprintChart({2}, 10), true},
      {"mostly lighter", OverprintChart({10, 10, 2}, 2), false},
      {"single inks over black sum only 200",
       {zttest::ColumnMatrix(ZtSpace::CMYK,
                             {{0, 0, 0, 100}, {100, 0, 0, 100}, {0, 100, 0, 100}, {0, 0, 0, 0}}),
        zttest::ColumnMatrix(ZtSpace::XYZ, {{3, 3, 3}, {30, 30, 30}, {30, 30, 30}, {86, 90, 75}})},
       true},
      {"no overprint above 200",
       {zttest::ColumnMatrix(ZtSpace::CMYK, {{0, 0, 0, 100}, {50, 0, 0, 100}, {0, 0, 0, 0}}),
        zttest::ColumnMatrix(ZtSpace::XYZ, {{3, 3, 3}, {30, 30, 30}, {86, 90, 75}})},
       true},
      {"no black-only solid",
       {zttest::ColumnMatrix(ZtSpace::CMYK, {{0, 0, 0, 99.8}, {100, 100, 0, 100}, {0, 0, 0, 0}}),
        zttest::ColumnMatrix(ZtSpace::XYZ, {{3, 3, 3}, {30, 30, 30}, {86, 90, 75}})},
       true},
      {"an RGB chart",
       {zttest::ColumnMatrix(ZtSpace::RGB, {{0, 0, 0}, {255, 255, 255}}),
        zttest::ColumnMatrix(ZtSpace::XYZ, {{50, 50, 50}, {1, 1, 1}})},
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZtCheckInkSubstractive(c.chart.device, c.chart.measured, 0), c.passes) << c.what;
  }
}

TEST(ZtMeasurementChecksTest, MakeInkSubstractiveDarkensLighterOverprints) {
  Chart chart = GridChart(ZtSpace::CMY, 3, ZtSpace::XYZ);
  // Subtractive data stay as they are, in their own type.
  gNow = 0;
  zttest::ScopedTickSource clock(SteppingClock);
  Progress progress;
  const ZtMatrix same = ZtMakeInkSubstractive(chart.device, chart.measured, 0, &progress);
  EXPECT_EQ(same.GetType(), ZtSpace::XYZ);
  EXPECT_LT(MaxDifference(same, chart.measured), 1e-9);
  ASSERT_GE(progress.reports.size(), 2u);
  EXPECT_EQ(progress.reports.front(), 0);
  for (size_t i = 1; i < progress.reports.size(); ++i)
    EXPECT_GE(progress.reports[i], progress.reports[i - 1]);
  // 26 patches examined on a clock that moves 150 ms a reading: a report
  // every second patch at most.
  EXPECT_LE(progress.reports.size(), 1u + 26 / 2);

  // Blue with half yellow measured lighter than cyan alone. (The smooth
  // model passes through the corners, so only a patch between them can be
  // judged against it.)
  int full = -1, cyan = -1;
  for (int c = 0; c < chart.device.Width(); ++c) {
    const ZtVector v = chart.device.GetColVector(c);
    if (v[0] == 100 && v[1] == 100 && v[2] == 50) full = c;
    if (v[0] == 100 && v[1] == 0 && v[2] == 0) cyan = c;
  }
  ASSERT_GE(full, 0);
  ASSERT_GE(cyan, 0);
  ZtVector faulty = chart.measured.GetColVector(cyan) * 1.2;
  faulty.SetType(ZtSpace::XYZ);
  chart.measured.SetColVector(full, faulty);
  for (int mode : {1, 2}) {
    // An explicit mode judges each patch by its own value: nothing changes.
    EXPECT_LT(
        MaxDifference(ZtMakeInkSubstractive(chart.device, chart.measured, mode, nullptr), chart.measured),
        1e-9);
  }
  const ZtMatrix fixed = ZtMakeInkSubstractive(chart.device, chart.measured, 0, nullptr);
  EXPECT_LE(fixed.GetColVector(full).Sum(), chart.measured.GetColVector(cyan).Sum() + 1e-9);
  // Spectral measurements come back as Lab.
  const Chart lab = GridChart(ZtSpace::CMY, 2, ZtSpace::Lab);
  EXPECT_EQ(ZtMakeInkSubstractive(lab.device, lab.measured, 1, nullptr).GetType(), ZtSpace::Lab);
  ZtMatrix shorter = chart.measured;
  shorter.RmvColVector(0);
  EXPECT_ZT_ERROR(ZtMakeInkSubstractive(chart.device, shorter, 0, nullptr), ZtErr::PtrInvalid);
}

TEST(ZtMeasurementChecksTest, LabRangeLimitsTheCornersToPaperAndZero) {
  const Chart chart = GridChart(ZtSpace::CMY, 3, ZtSpace::XYZ);
  // In range: the measurements come back as they are, in their type.
  const ZtMatrix same = ZtAdjustLabRange(chart.device, chart.measured, 0, nullptr);
  EXPECT_EQ(same.GetType(), ZtSpace::XYZ);
  EXPECT_EQ(MaxDifference(same, chart.measured), 0);

  // The yellow corner measured above the paper, the black corner below 0.
  ZtMatrix lab = ZtColorConversionMatrix(ZtSpace::Lab, chart.measured);
  const double paper = lab(0, 0);
  int yellow = -1, black = -1;
  for (int c = 0; c < chart.device.Width(); ++c) {
    const ZtVector v = chart.device.GetColVector(c);
    if (v[0] == 0 && v[1] == 0 && v[2] == 100) yellow = c;
    if (v.Min() == 100) black = c;
  }
  lab(0, yellow) = paper + 8;
  lab(0, black) = -4;
  const ZtMatrix fixed = ZtAdjustLabRange(chart.device, lab, 0, nullptr);
  EXPECT_EQ(fixed.GetType(), ZtSpace::Lab);
  EXPECT_NEAR(fixed(0, yellow), paper + 0.5, 1e-6);
  EXPECT_NEAR(fixed(0, black), 0, 1e-6);
  // The paper corner keeps its value.
  EXPECT_NEAR(fixed(0, 0), paper, 1e-6);
  for (int c = 0; c < fixed.Width(); ++c) {
    EXPECT_GE(fixed(0, c), -1e-6) << c;
    EXPECT_LE(fixed(0, c), paper + 0.5 + 1e-6) << c;
  }
  ZtMatrix shorter = lab;
  shorter.RmvColVector(0);
  EXPECT_ZT_ERROR(ZtAdjustLabRange(chart.device, shorter, 0, nullptr), ZtErr::PtrInvalid);
}

TEST(ZtMeasurementChecksTest, CornerInterpolationReachesTheCornerValues) {
  const ZtMatrix corners = ZtGetColorGrid(ZtSpace::CMY, 2);
  ZtMatrix values(1, corners.Width(), 0);
  for (int c = 0; c < corners.Width(); ++c) values(0, c) = 10.0 * c;
  ZtHyperSquareTrafoPointInterpolation interpolation;
  interpolation.Init(corners, values);
  for (int c = 0; c < corners.Width(); ++c) {
    EXPECT_NEAR(interpolation.Transform(corners.GetColVector(c))[0], 10.0 * c, 1e-9) << c;
  }
  const ZtVector weights = interpolation.CalcWeights(ZtVector(3, ZtSpace::CMY, 50, 50, 50));
  EXPECT_EQ(weights.GetDim(), 8);
  EXPECT_NEAR(weights.Sum(), 1, 1e-12);
}

TEST(ZtMeasurementChecksTest, AdjustMeasurementsRebuildsTheBlack) {
  const Chart chart = GridChart(ZtSpace::CMYK, 3, ZtSpace::XYZ);
  // Mode 0 (and any mode outside 1 to 5): the model's predictions, which
  // pass through the measured points, adapted to D50 and back.
  for (int mode : {0, 9}) {
    const ZtMatrix predicted = ZtAdjustMeasurements(chart.device, chart.measured, mode, nullptr);
    EXPECT_EQ(predicted.GetType(), ZtSpace::XYZ);
    EXPECT_LT(MaxDifference(predicted, chart.measured), 0.05) << mode;
  }
  // Patches without black keep their measurement in every mode; with black
  // mode 5 puts the sum between no black and full black.
  for (int mode = 1; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    const ZtMatrix adjusted = ZtAdjustMeasurements(chart.device, chart.measured, mode, nullptr);
    for (int c = 0; c < chart.device.Width(); ++c) {
      const ZtVector d = chart.device.GetColVector(c);
      if (d[3] == 0) {
        EXPECT_TRUE(zttest::VectorNear(adjusted.GetColVector(c), chart.measured.GetColVector(c), 0.05)) << c;
      } else if (mode == 5) {
        ZtVector noBlack = d, fullBlack = d;
        noBlack[3] = 0;
        fullBlack[3] = 100;
        const double sum = adjusted.GetColVector(c).Sum();
        EXPECT_LE(sum, ZtColorConversion(ZtSpace::XYZ, noBlack).Sum() + 0.1) << c;
        EXPECT_GE(sum, ZtColorConversion(ZtSpace::XYZ, fullBlack).Sum() - 0.1) << c;
      }
    }
  }
  const Chart cmy = GridChart(ZtSpace::CMY, 2, ZtSpace::XYZ);
  EXPECT_ZT_ERROR(ZtAdjustMeasurements(cmy.device, cmy.measured, 1, nullptr), ZtErr::WrongDataType);
  ZtMatrix shorter = chart.measured;
  shorter.RmvColVector(3);
  EXPECT_ZT_ERROR(ZtAdjustMeasurements(chart.device, shorter, 1, nullptr), ZtErr::PtrInvalid);
}

}  // namespace ztmeasurementchecks_test
