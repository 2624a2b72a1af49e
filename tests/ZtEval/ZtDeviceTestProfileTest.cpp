#include "ZtEval/ZtDeviceTestProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtEval/ZtDeviceTestWhite.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztdevicetestprofile_test {

using zttest::RGB;
using zttest::XYZ;

// The profile test (and the measurement list) on a model display, with the
// shipped resources.
struct ProfileRig {
  ProfileRig(double kelvin, int mode, CertModes cert = kPelmCert,
             std::function<ZtVector(const ZtVector&)> distort = nullptr)
      : display(kelvin, 100) {
    env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
    profile = display.NewProfile();
    mgr.InitTolerances(cert);
    mgr.SetOption("ColorDifferenceMethod", "8");
    mgr.SetDev2CIETrafo(profile);
    mgr.SetCIE2DevTrafo(&inverse);
    mgr.AddTest(new ZtDeviceTestProfile, true);
    // distort answers some colours itself (relative, white Y = 1).
    zttest::MeasureWith(mgr, [&](const ZtVector& rgb) {
      const ZtVector own = distort ? distort(rgb) : ZtVector();
      return own.GetDim() == 3 ? own * 100.0 : display.Measure(rgb);
    });
    mgr.Run(log, mode);
  }
  ~ProfileRig() { profile->Delete(); }
  zttest::ScopedEnv env;
  zttest::ModelDisplay display;
  ZtTrafo* profile = nullptr;
  // Shows every measured colour as mid gray.
  zttest::FunctionTrafo inverse{[](const ZtVector&) { return RGB(128, 128, 128); }};
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

const char* const kSentence = "text:The assumed chromatic adaptation is: ";

TEST(ZtDeviceTestProfileTest, AdaptationSentenceOnlyFrom200KelvinAway) {
  // Daylight whites whose colour temperatures (lcms2) are about 5040, 5140
  // and 5150 K: lcms2's daylight white of a temperature measures about 1 K
  // cooler, so the last two are asked a kelvin warmer.
  const struct {
    double kelvin;
    bool sentence;
    double measuredLow, measuredHigh;
  } cases[] = {{5040, false, 5000, 5049},
               {5141, false, 5139.5, 5145},
               {5152, true, 5150, 5152},
               {6500, true, 6450, 6550}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kelvin);
    ProfileRig rig(c.kelvin, 0);
    const double measured = zttest::LcmsKelvin(rig.display.White());
    ASSERT_GE(measured, c.measuredLow);
    ASSERT_LE(measured, c.measuredHigh);
    EXPECT_EQ(rig.log.Has(kSentence), c.sentence);
    EXPECT_EQ(rig.log.Has("text:Bradford"), c.sentence);
    // The display adapts by Bradford: once the search runs (5140 K and up)
    // the profile describes it to rounding; at 5040 K no adaptation is used.
    const double avg = rig.mgr.GetValue("ProfiledEAvg", -1.0);
    if (c.kelvin == 5040) {
      EXPECT_GT(avg, 0.01);
    } else {
      EXPECT_LT(avg, 1e-3);
    }
  }
}

TEST(ZtDeviceTestProfileTest, SummaryAndFullTables) {
  ProfileRig summary(6500, 0);
  EXPECT_TRUE(summary.log.Has("table:2"));
  EXPECT_TRUE(summary.log.Has("cell:  0.0 dE2000|0 192 0|255 255 255"));
  EXPECT_TRUE(summary.log.Has("page:113"));
  EXPECT_TRUE(summary.log.Has(
      "text:This test displays and measures RGB values and compares them with the transformation of the "
      "profile. The maximum allowed deviations to comply with this test are an average of 3.0 dE2000 "
      "and a maximum of 6.0 dE2000."));

  ProfileRig full(6500, 1);
  EXPECT_TRUE(full.log.Has("page:-1"));
  EXPECT_TRUE(full.log.Has("table:4"));
  // The chart's 46 colours (its 47 patches hold 160 160 160 twice) of 4
  // cells, a header, a spacer row and two summary rows.
  EXPECT_EQ(full.log.Count("cell:"), 4 * 46 + 4 + 4 + 8);
  EXPECT_EQ(full.log.Count("cell:160 160 160 |-|160 160 160"), 1);
  EXPECT_TRUE(full.log.Has("cell:115  82  68 |-|115 82 68"));
  // A difference of 0 is a white cell.
  EXPECT_TRUE(full.log.Has("cell:  0.0|0 192 0|255 255 255"));
}

TEST(ZtDeviceTestProfileTest, FarOffPatchGetsABlackCell) {
  // Red measured as the white: tens of units off, clipped to a black cell.
  ProfileRig rig(6500, 1, kFograCert, [](const ZtVector& rgb) {
    if (rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 0) return XYZ(0.95, 1, 1.09);
    return ZtVector();
  });
  const auto red = rig.log.IndexOf("cell:255   0   0 |-|255 0 0");
  ASSERT_GE(red, 0);
  EXPECT_TRUE(rig.log.Has("table:5"));
  EXPECT_NE(rig.log.calls[red + 3].find("|-|0 0 0"), std::string::npos) << rig.log.calls[red + 3];
  EXPECT_NE(rig.log.calls[red + 4].find("|192 0 0|0 0 0"), std::string::npos) << rig.log.calls[red + 4];
  EXPECT_GT(rig.mgr.GetValue("ProfiledEMax", 0.0), 25.5);
}

TEST(ZtDeviceTestProfileTest, CertificationModeOneUnderTAVEC2FillsDeltaE76) {
  zttest::ScopedTAVEC tavec(2);
  const auto distort = [](const ZtVector& rgb) {
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 255) return XYZ(0.2, 0.1, 0.9);
    return ZtVector();
  };
  ProfileRig full(6500, 1, kFograCert, distort);
  EXPECT_TRUE(full.log.Has("table:5"));
  EXPECT_TRUE(full.log.Has("cell:dE76|255 255 255|128 128 128"));
  EXPECT_EQ(full.log.Count("cell:"), 5 * 46 + 5 + 5 + 10);
  EXPECT_TRUE(full.log.Has(
      "text:This test displays and measures RGB values and compares them with the transformation of the "
      "profile. The maximum allowed deviations to comply with this test are an average of 3.0 dE and a "
      "maximum of 6.0 dE."));
  ProfileRig summary(6500, 0, kFograCert, distort);
  const int average = summary.log.IndexOf("cell:Average");
  ASSERT_GE(average, 0);
  EXPECT_NE(summary.log.calls[average + 1], "cell:  0.0 dE76");
  EXPECT_NE(summary.log.calls[average + 1].find("dE76"), std::string::npos);
}

TEST(ZtDeviceTestProfileTest, ErrorsAndTheChartsPlace) {
  zttest::ScopedEnv env;
  env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
  ZtDeviceTestMgr mgr;
  mgr.AddTest(new ZtDeviceTestProfile, true);
  EXPECT_ZT_ERROR(mgr.CalcRefColors(), ZtErr::ArgErr);

  // A chart planted in the working folder is not read: the shipped one is.
  zttest::TempFolder work;
  zttest::WriteFile(work.Path("MonitorRGB-Test.txt"),
                    "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\n"
                    "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 1 2 3\nEND_DATA\n");
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(work.Path(""));
  zttest::FunctionTrafo profile([](const ZtVector& rgb) { return XYZ(rgb[0], rgb[1], rgb[2]); });
  mgr.SetDev2CIETrafo(&profile);
  mgr.CalcRefColors();
  std::filesystem::current_path(before);
  // 47 patches, of which the ramp's 160 gray is also a ColorChecker neutral.
  EXPECT_EQ(mgr.GetRefColors().Width(), 46);

  // A chart that does not read: the reader's error.
  zttest::TempFolder resources;
  zttest::WriteFile(resources.Path("MonitorRGB-Test.txt"), "this is no chart\n");
  env.Set("ZT_RESOURCES_DIR", resources.Path(""));
  EXPECT_ZT_ERROR(mgr.CalcRefColors(), ZtErr::FormatErr);
}

TEST(ZtDeviceTestListMeasurementsTest, TwoHalvesSideBySide) {
  ZtDeviceTestMgr mgr;
  struct Asking : ZtDeviceTest {
    void Run(ZtDeviceTestMgr& m, ZtDocWriter&, int) override {
      for (int i = 0; i < 6; ++i) m.GetMeasurement(RGB(10 * i, 0, 0));
      m.GetMeasurement(RGB(255, 255, 255));
    }
  };
  mgr.AddTest(new Asking, true);
  mgr.AddTest(new ZtDeviceTestListMeasurements, true);
  zttest::MeasureWith(mgr, [](const ZtVector& rgb) { return XYZ(rgb[0] + 1, 2, 3); });
  zttest::ReportLog log;
  mgr.Run(log, 1);
  const auto cells = log.Starting("cell:");
  ASSERT_EQ(cells.size(), 5u + 2 * 7 + 3);
  // Rows (0, 4), (1, 5), (2, 6), (3): item, spacer, item.
  const char* const rgb[] = {"  0", " 10", " 20", " 30", " 40", " 50", "255"};
  const int order[] = {0, 4, 1, 5, 2, 6, 3};
  size_t at = 5;
  for (int i = 0; i < 7; ++i) {
    if (i % 2 == 1) {
      EXPECT_EQ(cells[at], "cell:");
      ++at;
    }
    EXPECT_EQ(cells[at].substr(0, 8), std::string("cell:") + rgb[order[i]]) << i;
    at += 2;
  }
  EXPECT_EQ(cells[6], "cell:  1.00   2.00   3.00 ");
  zttest::ReportLog summary;
  mgr.Run(summary, 0);
  EXPECT_TRUE(summary.calls.empty());
  // Before anything is collected only the header row is written.
  ZtDeviceTestMgr empty;
  zttest::ReportLog header;
  ZtDeviceTestListMeasurements list;
  list.Run(empty, header, 1);
  EXPECT_EQ(header.Count("cell:"), 5);
}

}  // namespace ztdevicetestprofile_test
