/*
 * Checks a calculator of dot gain and density against a synthetic press whose true gain is known
 * by formula. RampChart turns a list of tones per channel into two matrices, device colours and
 * XYZ measurements, and takes the measurements from Printed. The tests hand both to SetData and
 * compare the queried gains with 100 g t (1 - t), or with what SetDotGains was given. The cases
 * also cover charts that must be refused, RGB input, channels set by hand, and Clear.
 */
#include "ZtCharts/ZtTVICalculator.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace zttvicalculator_test {

const double kTones[] = {0, 25, 50, 75, 100};
// The dot gain the synthetic press prints: t + g t (1 - t) as a fraction.
constexpr double kGain = 0.4;

// XYZ of the bare paper. Printed returns exactly this at tone 0, because the effective tone is
// then 0.
const double kPaper[3] = {86, 90, 75};
// One row per channel in the column order of the CMYK device matrix, since RampChart uses the same
// index for the ink and for its solid.
const double kSolids[4][3] = {{15, 22, 50}, {30, 16, 20}, {70, 75, 8}, {3, 3, 2.5}};

// Linear mixing in XYZ between paper and solid at the effective tone.
std::vector<double> Printed(int channel, double tone) {
  const double t = tone / 100;
  // At tone 50 this is 0.5 + 0.4 * 0.25 = 0.6, a gain of 10 points, so the cyan X becomes 86 + 0.6
  // * (15 - 86) = 43.4.
  const double effective = t + kGain * t * (1 - t);
  std::vector<double> xyz(3);
  for (int i = 0; i < 3; ++i) xyz[i] = kPaper[i] + effective * (kSolids[channel][i] - kPaper[i]);
  return xyz;
}

// The paper once, then each channel's ramp without its paper patch; the
// tone lists say which patches each ramp has.
struct Chart {
  // Column k of one matrix belongs to column k of the other, so a patch must be added to both
  // together.
  ZtMatrix device;
  ZtMatrix measured;
};

// Reads tones[0] to tones[3], so the caller must pass four lists; an empty one or {0} just adds no
// patch. Full ramps give 1 + 4 * 4 = 17 columns.
Chart RampChart(const std::vector<std::vector<double>>& tones) {
  zttest::ColumnList device{{0, 0, 0, 0}}, measured{{kPaper[0], kPaper[1], kPaper[2]}};
  for (int c = 0; c < 4; ++c) {
    for (double tone : tones[c]) {
      // The paper is already column 0 and serves all four ramps.
      if (tone == 0) continue;
      std::vector<double> inks(4, 0);
      inks[c] = tone;
      device.push_back(inks);
      measured.push_back(Printed(c, tone));
    }
  }
  return {zttest::ColumnMatrix(ZtSpace::CMYK, device), zttest::ColumnMatrix(ZtSpace::XYZ, measured)};
}

std::vector<std::vector<double>> FullRamps() {
  const std::vector<double> ramp(std::begin(kTones), std::end(kTones));
  return {ramp, ramp, ramp, ramp};
}

TEST(ZtTVICalculatorTest, RampsOfACMYKChartGiveTheirDotGainsAndDensities) {
  const Chart chart = RampChart(FullRamps());
  ZtTVICalculator tvi;
  tvi.SetData(chart.device, chart.measured);
  ASSERT_TRUE(tvi.Valid());
  ASSERT_EQ(tvi.GetChannels(), 4);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // The tolerance is 0: the points must be the chart's own tones, with the shared paper patch
    // counted as tone 0 of each ramp.
    EXPECT_TRUE(zttest::VectorNear(tvi.GetPoints(c), zttest::Vec({0, 25, 50, 75, 100}), 0));
    // 100 g t (1 - t): 10 % at half tone, 7.5 % at a quarter.
    EXPECT_NEAR(tvi.GetDotGain(c, 50), 10, 1.0);
    EXPECT_NEAR(tvi.GetDotGain(c, 25), 7.5, 1.0);
    // The smooth curve passes near paper and solid.
    EXPECT_NEAR(tvi.GetDotGain(c, 0), 0, 0.5);
    EXPECT_NEAR(tvi.GetDotGain(c, 100), 0, 0.5);
    EXPECT_LT(tvi.GetDensity(c, 0), tvi.GetDensity(c, 50));
    EXPECT_LT(tvi.GetDensity(c, 50), tvi.GetDensity(c, 100));
  }
}

// One incomplete ramp must void the whole result, even though the other three channels are
// complete.
TEST(ZtTVICalculatorTest, ARampWithoutPaperOrSolidLeavesTheCalculatorEmpty) {
  const struct {
    const char* what;
    int channel;
    std::vector<double> tones;
  } cases[] = {
      {"black ramp without solid", 3, {0, 25, 50, 75}},
      {"cyan ramp of the paper alone", 0, {0}},
      {"magenta ramp up to 99.98", 1, {0, 50, 99.98}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<double>> tones = FullRamps();
    tones[c.channel] = c.tones;
    const Chart chart = RampChart(tones);
    ZtTVICalculator tvi;
    // Fills channel 0 first, so the checks below prove that a refused chart also drops earlier
    // contents instead of leaving them in place.
    tvi.SetDotGains(0, zttest::Vec({0, 100}), zttest::Vec({0, 0}));
    tvi.SetData(chart.device, chart.measured);
    EXPECT_FALSE(tvi.Valid());
    EXPECT_EQ(tvi.GetChannels(), 0);
    EXPECT_ZT_ERROR(tvi.GetDotGain(0, 50), ZtErr::IndexError);
  }
  // Within 0.01 of the limits counts as paper and solid.
  std::vector<std::vector<double>> tones = FullRamps();
  // 99.995 is 0.005 short of 100 and passes as solid, while 99.98 in the cases above is 0.02 short
  // and does not.
  tones[1] = {0, 50, 99.995};
  const Chart near = RampChart(tones);
  ZtTVICalculator tvi;
  tvi.SetData(near.device, near.measured);
  EXPECT_TRUE(tvi.Valid());
}

TEST(ZtTVICalculatorTest, AnRGBChartIsEvaluatedAsItsFullUCRSeparation) {
  // Cyan, magenta and yellow ramps are the complements of red, green and
  // blue; the black ramp is the gray ramp.
  zttest::ColumnList rgb{{255, 255, 255}}, measured{{kPaper[0], kPaper[1], kPaper[2]}};
  for (int c = 0; c < 4; ++c) {
    for (double tone : {25.0, 50.0, 75.0, 100.0}) {
      // Tone 25 becomes 255 * 0.75 = 191.25; fractional levels are kept, so the tones can be
      // recovered almost exactly.
      const double level = 255 * (1 - tone / 100);
      std::vector<double> colour(3, 255);
      if (c < 3) {
        colour[c] = level;
      } else {
        colour = {level, level, level};
      }
      rgb.push_back(colour);
      measured.push_back(Printed(c, tone));
    }
  }
  ZtTVICalculator fromRGB;
  fromRGB.SetData(zttest::ColumnMatrix(ZtSpace::RGB, rgb), zttest::ColumnMatrix(ZtSpace::XYZ, measured));
  const Chart chart = RampChart(FullRamps());
  ZtTVICalculator fromCMYK;
  fromCMYK.SetData(chart.device, chart.measured);
  ASSERT_EQ(fromRGB.GetChannels(), 4);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // Unlike the CMYK chart, the tones are computed back from RGB levels here, so rounding needs a
    // small tolerance.
    EXPECT_TRUE(zttest::VectorNear(fromRGB.GetPoints(c), zttest::Vec({0, 25, 50, 75, 100}), 1e-9));
    // 10 and 90 lie between measured patches, so the fitted curves are compared too, not just
    // their points.
    for (double tone : {10.0, 50.0, 90.0})
      EXPECT_NEAR(fromRGB.GetDotGain(c, tone), fromCMYK.GetDotGain(c, tone), 1e-6);
  }
}

TEST(ZtTVICalculatorTest, SetDotGainsGrowsTheChannelsWithoutDensities) {
  ZtTVICalculator tvi;
  // Setting channel 2 of an empty calculator creates channels 0 and 1 as well, both without
  // points.
  tvi.SetDotGains(2, zttest::Vec({0, 50, 100}), zttest::Vec({0, 12, 0}));
  EXPECT_EQ(tvi.GetChannels(), 3);
  EXPECT_EQ(tvi.GetPoints(0).GetDim(), 0);
  EXPECT_EQ(tvi.GetPoints(1).GetDim(), 0);
  EXPECT_TRUE(zttest::VectorNear(tvi.GetPoints(2), zttest::Vec({0, 50, 100}), 0));
  EXPECT_NEAR(tvi.GetDotGain(2, 50), 12, 1.0);
  // Gains set by hand bring no densities, so this fails although GetDotGain for the same channel
  // works.
  EXPECT_ZT_ERROR(tvi.GetDensity(2, 50), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tvi.GetPoints(3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tvi.GetDotGain(3, 50), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tvi.SetDotGains(-1, zttest::Vec({0, 100}), zttest::Vec({0, 0})), ZtErr::IndexError);

  // After SetData the densities stay when one channel is replaced.
  const Chart chart = RampChart(FullRamps());
  tvi.SetData(chart.device, chart.measured);
  const double density = tvi.GetDensity(1, 50);
  tvi.SetDotGains(1, zttest::Vec({0, 50, 100}), zttest::Vec({0, 20, 0}));
  EXPECT_EQ(tvi.GetDensity(1, 50), density);
  // The chart alone gave about 10 here, so a value near 20 shows that the new gains replaced the
  // measured ones.
  EXPECT_NEAR(tvi.GetDotGain(1, 50), 20, 1.5);
  tvi.Clear();
  EXPECT_FALSE(tvi.Valid());
}

}  // namespace zttvicalculator_test
