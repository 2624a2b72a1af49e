#include "ZtEval/ZtDeviceTestWhite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"

namespace ztdevicetestwhite_test {

using zttest::RGB;
using zttest::XYZ;

// One white or black test run on a model display into a report log.
struct WhiteRun {
  WhiteRun(ZtDeviceTest* test, const std::function<ZtVector(const ZtVector&)>& measure, int mode = 1,
           CertModes cert = kPelmCert, const char* referenceWhite = nullptr) {
    mgr.InitTolerances(cert);
    if (referenceWhite) mgr.SetOption("ReferenceWhite", referenceWhite);
    mgr.SetMonitorIndex(9);  // no such display: no profile white
    // The black test alone would not collect the white the manager needs.
    if (ZtCastTo<ZtDeviceTestBlack>(test)) mgr.AddTest(new ZtDeviceTestWhite, true);
    mgr.AddTest(test, true);
    zttest::MeasureWith(mgr, measure);
    mgr.Run(log, mode);
  }
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

TEST(ZtDeviceTestWhiteTest, AssumedTargets) {
  const struct {
    double measured, target;
  } cases[] = {{5750, 5800}, {5650, 5500}, {6260, 6500}, {6240, 6000},
               {5700, 5500}, {5900, 6000}, {5701, 5800}};
  for (const auto& c : cases)
    EXPECT_EQ(ZtDeviceTestWhite::AssumedTargetKelvin(c.measured), c.target) << c.measured;
}

TEST(ZtDeviceTestWhiteTest, DistanceToTheAssumedTargetAgainstLcms2) {
  // A 5750 K display: the assumed target is 5800 K, whose Lab relative to
  // the measured white lcms2 computes from the daylight white of 5800 K.
  zttest::ModelDisplay display(5750, 110);
  WhiteRun run(new ZtDeviceTestWhite, [&](const ZtVector& rgb) { return display.Measure(rgb); });
  const ZtVector white = display.White();
  const cmsCIEXYZ daylight = zttest::DaylightWhite(5800);
  // Our target is the colour temperature converted by our own CIE tables;
  // lcms2's daylight white of the same temperature is within a few hundredths.
  const double expected =
      zttest::DeltaE76(XYZ(daylight.X * white[1], white[1], daylight.Z * white[1]), white, white);
  EXPECT_NEAR(run.mgr.GetValue("WhiteDeltaE", -1.0), expected, 0.1);
  EXPECT_GT(expected, 0.5);
  const std::string all = run.log.All();
  // The target in whole Kelvin, with the chromaticity the distance is
  // measured against on a row of its own: lcms2's daylight white of 5800 K.
  // Each figure stands in a cell of its own, its unit in the next.
  const int target = run.log.IndexOf("cell:Assumed Target White Point:");
  ASSERT_GE(target, 0) << all;
  EXPECT_EQ(run.log.calls[target + 1], "cell: 5800");
  EXPECT_EQ(run.log.calls[target + 2], "cell:Kelvin");
  const int chromaticity = run.log.IndexOf("cell:Assumed Target White Point (x y):");
  ASSERT_GE(chromaticity, 0) << all;
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(run.log.calls[chromaticity + 1].c_str(), "cell:%lf %lf", &x, &y), 2);
  const double sum = daylight.X + daylight.Y + daylight.Z;
  EXPECT_NEAR(x, daylight.X / sum, 0.0005);
  EXPECT_NEAR(y, daylight.Y / sum, 0.0005);
  const int luminance = run.log.IndexOf("cell:Luminance:");
  ASSERT_GE(luminance, 0) << all;
  EXPECT_EQ(run.log.calls[luminance + 1], "cell: 110.0");
  EXPECT_EQ(run.log.calls[luminance + 2], "cell:cd/m\xc2\xb2");
  // The colour temperature as lcms2 finds it, to the kelvin.
  const int at = run.log.IndexOf("cell:Correlated Color Temperature:");
  ASSERT_GE(at, 0);
  EXPECT_NEAR(std::atof(run.log.calls[at + 1].substr(5).c_str()), zttest::LcmsKelvin(white), 1.0);
  EXPECT_TRUE(run.log.Has(
      "text:The white point should be as close as possible to the black body curve and the calibration "
      "target. The maximum allowed distance to the target white point is 2.0 dE76."));
  EXPECT_NE(all.find("section:White Point"), std::string::npos);
  EXPECT_EQ(run.log.Count("option:TableBorder"), 0);
}

TEST(ZtDeviceTestWhiteTest, OnTargetIsGreenAboveTheLimitRed) {
  const struct {
    double kelvin;
    const char* reference;
    const char* verdict;
  } cases[] = {{6500, "6500", "0 192 0"}, {5000, "6500", "192 0 0"}};
  for (const auto& c : cases) {
    zttest::ModelDisplay display(c.kelvin, 100);
    WhiteRun run(
        new ZtDeviceTestWhite, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 0, kPelmCert,
        c.reference);
    const double deltaE = run.mgr.GetValue("WhiteDeltaE", -1.0);
    const auto cells = run.log.Starting("cell:");
    ASSERT_GE(cells.size(), 2u);
    // The distance, then its colour difference as its unit.
    EXPECT_NE(cells[cells.size() - 2].find("|" + std::string(c.verdict) + "|255 255 255"), std::string::npos)
        << cells[cells.size() - 2];
    EXPECT_EQ(cells.back(), "cell:dE76");
    EXPECT_TRUE(run.log.Has("option:TableBorder=0"));
    if (c.kelvin == 6500) {
      EXPECT_LT(deltaE, 0.5);
    } else {
      EXPECT_GT(deltaE, 2.0);
    }
  }
}

TEST(ZtDeviceTestWhiteTest, CertificationModeOneAddsDeltaE76AndOlderVersionsTheirSentence) {
  zttest::ModelDisplay display(6000, 100);
  {
    // Judged by dE2000, as the evaluation window judges.
    WhiteRun run(
        new ZtDeviceTestWhite, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 1, kFograCert,
        "6500");
    run.mgr.SetOption("ColorDifferenceMethod", std::to_string(kZtDeltaE2000).c_str());
    zttest::ReportLog log;
    run.mgr.Run(log, 1);
    // The second distance is a row of its own, each named by its colour
    // difference, which is also its unit: no two rows share a name.
    const auto cells = log.Starting("cell:");
    ASSERT_GE(cells.size(), 6u);
    EXPECT_EQ(cells.back(), "cell:dE76");
    EXPECT_EQ(cells[cells.size() - 3], "cell:Distance to assumed Target White Point (dE76):");
    EXPECT_EQ(cells[cells.size() - 4], "cell:dE2000");
    EXPECT_EQ(cells[cells.size() - 6], "cell:Distance to assumed Target White Point (dE2000):");
  }
  {
    // Judged by dE76 itself: one row, not the same row twice.
    WhiteRun run(
        new ZtDeviceTestWhite, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 1, kFograCert,
        "6500");
    const auto cells = run.log.Starting("cell:");
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[cells.size() - 3], "cell:Distance to assumed Target White Point (dE76):");
    EXPECT_EQ(run.log.Count("cell:Distance to assumed Target White Point"), 1);
  }
  zttest::ScopedTAVEC tavec(2);
  WhiteRun run(
      new ZtDeviceTestWhite, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 1, kFograCert,
      "6500");
  EXPECT_TRUE(run.log.Has(
      "text:The white point should be as close as possible to the black body curve and the calibration "
      "target. The maximum allowed distance to the target white point is 2.0 dE."));
  // Seven rows of three cells: no second distance below version 3.
  EXPECT_EQ(run.log.Starting("cell:").size(), 21u);
}

TEST(ZtDeviceTestWhiteTest, WhiteWithoutLuminanceStoresNothing) {
  WhiteRun run(new ZtDeviceTestWhite, [](const ZtVector&) { return XYZ(0, 0, 0); });
  EXPECT_EQ(run.mgr.GetValue("WhiteDeltaE", -7.0), -7.0);
  EXPECT_TRUE(run.log.Has("text:The white of the display could not be measured."));
  EXPECT_EQ(run.log.Count("table:"), 0);
  EXPECT_FALSE(run.log.PrintsInvalidNumber());
}

TEST(ZtDeviceTestBlackTest, ReportsLuminanceAndChroma) {
  zttest::ModelDisplay display(6500, 100, 0.5);
  WhiteRun run(
      new ZtDeviceTestBlack, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 0);
  const std::vector<std::string> cells = run.log.Starting("cell:");
  ASSERT_GE(cells.size(), 6u);
  // The black's table, after the white's.
  EXPECT_EQ(std::vector<std::string>(cells.end() - 6, cells.end()),
            (std::vector<std::string>{"cell:Luminance:", "cell:  0.5", "cell:cd/m\xc2\xb2",
                                      "cell:Chroma Deviation:", "cell:  0.0", "cell:Delta C*"}));
  // A black of the white's chromaticity has no chroma relative to the white;
  // the method that leaves it unassessed is the evaluation's own.
  EXPECT_TRUE(
      run.log.Has("text:The black point is not defined in ISO 12646. Therefore the PelmCert evaluation "
                  "only measures it but does not assess it."));
  EXPECT_TRUE(run.log.Has("page:141"));
  {
    zttest::ScopedTAVEC tavec(2);
    WhiteRun older(
        new ZtDeviceTestBlack, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 0);
    EXPECT_TRUE(older.log.Has("page:-1"));
    WhiteRun full(
        new ZtDeviceTestBlack, [&](const ZtVector& rgb) { return display.Measure(rgb); }, 1);
    EXPECT_EQ(full.log.Count("page:"), 1);  // the white test's
  }
}

}  // namespace ztdevicetestwhite_test
