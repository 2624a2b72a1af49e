#include "ZtEval/ZtDeviceTestGray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"

namespace ztdevicetestgray_test {

using zttest::RGB;
using zttest::XYZ;

// L* of a relative luminance (white 1).
double LOf(double y) {
  return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}
double YOf(double l) {
  return l > 8 ? std::pow((l + 16) / 116, 3) : l * 27 / 24389.0;
}

// A neutral display of D50 chromaticity and gamma 2.2 at 100 cd/m2; its
// profile predicts each gray's L* minus the deviation given for its step.
struct GrayRig {
  GrayRig(std::map<int, double> deviations, int mode = 1, CertModes cert = kPelmCert,
          std::function<ZtVector(const ZtVector&)> measure = nullptr)
      : profile([deviations](const ZtVector& rgb) {
          const double y = std::pow(rgb[0] / 255, 2.2);
          const int step = static_cast<int>(std::lround(rgb[0] / 255 * 20));
          const auto found = deviations.find(step);
          const double l = LOf(y) - (found == deviations.end() ? 0 : found->second);
          return XYZ(96.42 * YOf(l), 100 * YOf(l), 82.49 * YOf(l));
        }) {
    if (!measure)
      measure = [](const ZtVector& rgb) {
        const double y = 100 * std::pow(rgb[0] / 255, 2.2);
        return XYZ(0.9642 * y, y, 0.8249 * y);
      };
    mgr.InitTolerances(cert);
    mgr.AddTest(new ZtDeviceTestGray, true);
    mgr.SetDev2CIETrafo(&profile);
    zttest::MeasureWith(mgr, measure);
    mgr.Run(log, mode);
  }
  zttest::FunctionTrafo profile;
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

// LMax is the counted step's deviation of largest size, with its own sign,
// whatever the sign of the steps after it: the report's "Max" shows a
// value of the table.
TEST(ZtDeviceTestGrayTest, RampAndLMaxIsTheLargestDeviationWithItsSign) {
  const struct {
    std::map<int, double> deviations;
    double lMax;
    const char* maxCell;
  } cases[] = {
      {{{8, 1.5}, {12, 0.2}, {20, -0.3}}, 1.5, "cell:+1.5|0 192 0|255 255 255"},
      {{{8, -1.5}, {12, 0.2}, {20, 0.3}}, -1.5, "cell:-1.5|0 192 0|255 255 255"},
      {{{5, 0.4}, {19, -0.1}}, 0.4, "cell:+0.4|0 192 0|255 255 255"},
      {{{3, 9.0}, {20, -0.3}}, -0.3, "cell:-0.3|0 192 0|255 255 255"},  // step 3 is not counted
  };
  for (const auto& c : cases) {
    GrayRig rig(c.deviations);
    EXPECT_NEAR(rig.mgr.GetValue("GrayBalanceLMax", 99.0), c.lMax, 1e-6);
    EXPECT_NEAR(rig.mgr.GetValue("GrayChromaAvg", 99.0), 0, 1e-6);
    const int max = rig.log.IndexOf("cell:Max");
    ASSERT_GE(max, 0);
    EXPECT_EQ(rig.log.calls[max + 6], c.maxCell);
  }
  GrayRig rig({{8, 1.5}});
  // The ramp: the truncated levels, in order after the white (step 20).
  const ZtMatrix ref = rig.mgr.GetRefColors();
  ASSERT_EQ(ref.Width(), 21);
  const int levels[] = {0,   12,  25,  38,  51,  63,  76,  89,  102, 114,
                        127, 140, 153, 165, 178, 191, 204, 216, 229, 242};
  for (int j = 0; j < 20; ++j) EXPECT_EQ(ref(0, j + 1), levels[j]) << j;
  // Full table: 7 columns, gammas of 2.2, the deviation of step 8 green.
  EXPECT_TRUE(rig.log.Has("table:7"));
  EXPECT_TRUE(rig.log.Has("cell:+1.5|0 192 0|255 255 255"));
  const int average = rig.log.IndexOf("cell:Average");
  ASSERT_GE(average, 0);
  EXPECT_NEAR(std::atof(rig.log.calls[average + 5].substr(5).c_str()), 2.2, 0.05);
  EXPECT_TRUE(rig.log.Has("cell:100|-|255 255 255"));
}

TEST(ZtDeviceTestGrayTest, OffNeutralDarkStepShowsButIsNotCounted) {
  // Step 3 (gray 38) bluish: a black delta-L cell, no effect on the
  // averages nor on the range, though it is above 1 % of white; under the
  // older rules, which count it, it raises the range.
  const auto bluishStep3 = [](const ZtVector& rgb) {
    const double y = 100 * std::pow(rgb[0] / 255, 2.2);
    if (rgb[0] == 38) return XYZ(0.9 * y, y, 1.2 * y);
    return XYZ(0.9642 * y, y, 0.8249 * y);
  };
  GrayRig rig({{3, 5.0}}, 1, kPelmCert, bluishStep3);
  EXPECT_NEAR(rig.mgr.GetValue("GrayChromaAvg", 99.0), 0, 1e-6);
  EXPECT_NEAR(rig.mgr.GetValue("GrayBalanceLMax", 99.0), 0, 1e-6);
  EXPECT_NEAR(rig.mgr.GetValue("GrayChromaRange", 99.0), 0, 1e-6);
  EXPECT_TRUE(rig.log.Has("cell:+5.0|0 0 0|255 255 255"));
  {
    zttest::ScopedTAVEC tavec(2);
    GrayRig older({{3, 5.0}}, 1, kPelmCert, bluishStep3);
    EXPECT_GT(older.mgr.GetValue("GrayChromaRange", 0.0), 2.0);
  }
  // The explanation says which steps count: step 3 is above 1 % of the
  // white and still not assessed.
  EXPECT_NE(
      rig.log.All().find("text:Average and maximum calculation will respect only measurements from 20 % "
                         "gray on with at least 1 % of the white's luminance. The L-deviation"),
      std::string::npos)
      << rig.log.All();
}

TEST(ZtDeviceTestGrayTest, ChromaAtTheLimitPassesAndAboveFails) {
  // Every gray with the same a* offset of 0.8.
  GrayRig rig({}, 0, kPelmCert, [](const ZtVector& rgb) {
    if (rgb[0] == 0) return XYZ(0, 0, 0);
    if (rgb[0] == 255) return XYZ(96.42, 100, 82.49);
    const double y = std::pow(rgb[0] / 255, 2.2);
    // Lab (L, 0.8, 0) relative to the D50 white, back to XYZ.
    const double fx = (LOf(y) + 16) / 116 + 0.8 / 500;
    const double x = fx > 6.0 / 29 ? fx * fx * fx : (fx - 16.0 / 116) * 3 * 36 / 841.0;
    return XYZ(96.42 * x, 100 * y, 82.49 * y);
  });
  // The white has no chroma: the average over steps 4 to 20 holds it. The
  // store keeps six decimals, so a limit one millionth above it is the limit
  // reached.
  const double average = rig.mgr.GetValue("GrayChromaAvg", 99.0);
  EXPECT_NEAR(average, 0.8 * 16 / 17, 1e-6);
  const struct {
    double limit;
    const char* verdict;
  } cases[] = {{average + 1e-6, "|0 192 0|"}, {average - 0.01, "|192 0 0|"}};
  for (const auto& c : cases) {
    rig.mgr.SetLimit("GrayChromaAvgLimit", c.limit);
    zttest::ReportLog log;
    rig.mgr.Run(log, 0);
    const int at = log.IndexOf("cell:Average Chroma Deviation (Delta C*)");
    ASSERT_GE(at, 0);
    EXPECT_NE(log.calls[at + 1].find(c.verdict), std::string::npos) << log.calls[at + 1];
  }
}

TEST(ZtDeviceTestGrayTest, GrayAtTheLimitUnderBothModes) {
  // "GrayBalanceLMaxLimit" is -1 in the general table, yet L deviations are
  // judged against 2.3; the summary lists the L rows.
  GrayRig general({{10, 2.29}}, 0);
  EXPECT_TRUE(general.log.Has("cell:Maximum L-Deviation"));
  const int at = general.log.IndexOf("cell:Maximum L-Deviation");
  EXPECT_EQ(general.log.calls[at + 1], "cell:+2.3|0 192 0|255 255 255");
  GrayRig strict({{10, 2.4}}, 0, kFograCert);
  EXPECT_EQ(strict.log.calls[strict.log.IndexOf("cell:Maximum L-Deviation") + 1],
            "cell:+2.4|192 0 0|255 255 255");
  EXPECT_TRUE(strict.log.Has(
      "text:The maximum allowed deviations to comply with this test are an average of 1.0 Delta C*, a range "
      "of 2.0 Delta C* and a maximum L-deviation of 2.3."));
}

TEST(ZtDeviceTestGrayTest, ModeTwoWritesOnlyTextsAndStoresAll) {
  GrayRig rig({{8, 1.0}}, 2);
  EXPECT_EQ(rig.log.Count("table:"), 0);
  EXPECT_EQ(rig.log.Count("cell:"), 0);
  EXPECT_NEAR(rig.mgr.GetValue("GrayBalanceLMax", 99.0), 1.0, 1e-6);
  EXPECT_TRUE(rig.log.Has("section:Gray Balance"));
}

TEST(ZtDeviceTestGrayTest, OlderVersionsCountDarkStepsAndDropTheLColumn) {
  zttest::ScopedTAVEC tavec(2);
  GrayRig rig({{3, 9.0}}, 1);
  EXPECT_NEAR(rig.mgr.GetValue("GrayBalanceLMax", 99.0), 9.0, 1e-6);
  EXPECT_NE(rig.log.All().find("text:Average and maximum calculation will respect measurements with 1 % "
                               "minimum luminance only."),
            std::string::npos);
  EXPECT_TRUE(rig.log.Has("table:6"));
  EXPECT_EQ(rig.log.Count("cell:delta-L"), 0);
  // 6 header cells, 21 rows of 6, 6 spacers, then three rows of 6.
  EXPECT_EQ(rig.log.Count("cell"), 6 + 21 * 6 + 6 + 3 * 6);
}

// On a display of gamma 2.2 over a black of 0, every step's gamma is 2.2:
// it is the gamma of the level the display was sent (242 of 255 for 95 %).
TEST(ZtDeviceTestGrayTest, EachStepsGammaIsThatOfTheLevelShown) {
  GrayRig rig({});
  std::vector<std::string> gammas;
  const std::vector<std::string> cells = rig.log.Starting("cell:");
  // 7 header cells, then 7 cells per step: the gamma is the sixth.
  for (int j = 1; j < 20; ++j) gammas.push_back(cells[static_cast<size_t>(7 + 7 * j + 5)]);
  EXPECT_EQ(gammas, std::vector<std::string>(19, "cell: 2.20"));
  const int average = rig.log.IndexOf("cell:Average");
  ASSERT_GE(average, 0);
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(average + 5)], "cell: 2.20");
}

TEST(ZtDeviceTestGrayTest, StepsNotAboveBlackLeaveTheirGammaEmpty) {
  // The darkest grays measure as the black: their gamma is undefined.
  GrayRig rig({}, 1, kPelmCert, [](const ZtVector& rgb) {
    const double y = rgb[0] < 40 ? 0.1 : 100 * std::pow(rgb[0] / 255, 2.2) + 0.1;
    return XYZ(0.9642 * y, y, 0.8249 * y);
  });
  EXPECT_FALSE(rig.log.PrintsInvalidNumber()) << rig.log.All();
  // Steps 1 to 3 have no gamma; the average of the others is still near 2.2.
  const int average = rig.log.IndexOf("cell:Average");
  ASSERT_GE(average, 0);
  const double avgGamma = std::atof(rig.log.calls[average + 5].substr(5).c_str());
  EXPECT_NEAR(avgGamma, 2.2, 0.1);
}

TEST(ZtDeviceTestGrayTest, GammaIsUndefinedAtOrBelowBlack) {
  EXPECT_NEAR(ZtEvalGamma(0.5, std::pow(0.5, 2.2) + 1, 1, 2), 2.2, 1e-12);
  EXPECT_TRUE(std::isnan(ZtEvalGamma(0.5, 1, 1, 2)));
  EXPECT_TRUE(std::isnan(ZtEvalGamma(0.5, 0.5, 1, 2)));
  EXPECT_TRUE(std::isnan(ZtEvalGamma(0.5, 2, 1, 1)));
}

TEST(ZtDeviceTestGrayTest, NeedsTheProfileTransform) {
  ZtDeviceTestMgr mgr;
  mgr.AddTest(new ZtDeviceTestGray, true);
  EXPECT_ZT_ERROR(mgr.CalcRefColors(), ZtErr::ArgErr);
  zttest::ReportLog log;
  ZtDeviceTestGray gray;
  EXPECT_ZT_ERROR(gray.Run(mgr, log, 1), ZtErr::ArgErr);
  EXPECT_TRUE(log.calls.empty());
}

}  // namespace ztdevicetestgray_test
