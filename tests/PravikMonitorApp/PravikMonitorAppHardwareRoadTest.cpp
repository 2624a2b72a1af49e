// The hardware road end to end, headless, through the library's six entry
// functions (support/ZtHardwareRoad.h): the product's guide (10017) on
// display 0, a DDC/CI display behind the controller's simulator (sRGB.icc at
// 120 cd/m² under an LCA 24C0 EDID with digital input), the device search
// falling back to the Virtual Device, the full DDC hardware mode selected,
// the application road's targets, the calibration on heartbeats into the
// display's own tables, the profile saved, then shut-down. The
// calibration's settle waits run on the library's own clock (its copy of
// the core cannot be reached from here): a run takes about 14 s, bounded by
// 5000 heartbeats.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtFigures.h"
#include "support/ZtHardwareRoad.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapphardwareroad_test {

namespace fs = std::filesystem;
using Road = zttest::HardwareRoad;

std::string RawTag(cmsHPROFILE profile, uint32_t signature) {
  const cmsTagSignature sig = static_cast<cmsTagSignature>(signature);
  const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
  if (size <= 8) return std::string();
  std::string raw(size, '\0');
  cmsReadRawTag(profile, sig, raw.data(), size);
  return raw;
}

std::vector<double> DisplayTable(const char* key) {
  std::istringstream values(Road::DisplayKey(key));
  std::vector<double> table;
  for (double v = 0; values >> v;) table.push_back(v);
  return table;
}

class PravikMonitorAppHardwareRoadTest : public zttest::RoadTest {
 protected:
  Road MakeRoad() const {
    return Road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN, ZT_DDC_DEVICE_PLUGIN,
                ZT_JUST_DEVICE_PLUGIN);
  }
  void Simulate(const std::string& edid) {
    Road::Simulate(home.Path("home/data"), home.Path("home/config"), edid);
  }
};

TEST_F(PravikMonitorAppHardwareRoadTest, OrvaneGuideCalibratesTheDDCDisplayInItsOwnTables) {
  const Road road = MakeRoad();
  Simulate(Road::EDID("LCA", 0x24C0));
  const Road::Run run = road.Calibrate(2, "Hardware road");
  for (const std::string& alert : run.alerts) ADD_FAILURE() << alert;
  // The DDC hardware mode was selected and the GUI told of its board; the
  // device search found no instrument and offered the Virtual Device; in a
  // hardware mode measuring starts on the calibration page.
  EXPECT_EQ(run.boardTypes, (std::vector<long>{0, 6}));
  EXPECT_TRUE(run.virtualDevice);
  EXPECT_TRUE(run.calibrationPage);
  ASSERT_TRUE(run.finished) << run.beats << " heartbeats";
  EXPECT_EQ(run.success, 1);
  EXPECT_GT(run.readings, 0);

  // The display's own tables hold the gray balance; the video card is
  // linear.
  ZtMonitorMgr::Instance()->Init();
  for (const char* key : {"RLUT", "GLUT", "BLUT"}) {
    const std::vector<double> table = DisplayTable(key);
    ASSERT_EQ(table.size(), 256u) << key;
    EXPECT_NEAR(table[0], 0.0, 0.02) << key;
  }
  const std::vector<double> red = DisplayTable("RLUT"), green = DisplayTable("GLUT"), blue = DisplayTable("BLUT");
  // The sRGB white is near 6500 K daylight: the tables differ little from
  // one another, and each bends sRGB's tone curve into gamma 2.2 (gray 128
  // needs 0.5059 on sRGB's curve for 0.2195 of the white).
  double largest = 0;
  for (int i = 0; i < 256; ++i) largest = std::max(largest, std::fabs(red[i] - blue[i]));
  EXPECT_LT(largest, 0.1);
  for (const std::vector<double>* table : {&red, &green, &blue}) EXPECT_NEAR((*table)[128], 0.5059, 0.003);
  ZtGamma* gamma = ZtGamma::New();
  gamma->SetMonitorIndex(0);
  gamma->Get();
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; i += 17) EXPECT_NEAR(gamma->GetValue(c, i), i * 257.0, 1.0) << c << " " << i;
  }
  gamma->Delete();

  // lcms2 reads the profile, its linear 'vcgt', the hardware keys in 'Info'
  // and the display's model in 'mmod'.
  ASSERT_TRUE(fs::exists(run.profilePath)) << run.profilePath;
  cmsHPROFILE p = cmsOpenProfileFromFile(run.profilePath.c_str(), "r");
  ASSERT_NE(p, nullptr);
  const auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(p, cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  for (int c = 0; c < 3; ++c) {
    for (float x : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(cmsEvalToneCurveFloat(vcgt[c], x), x, 2e-3);
  }
  const std::string info = RawTag(p, 0x496E666F);  // 'Info'
  for (const char* key :
       {"HWStatus = 1", "HWBrigthness", "HWLinearization", "HWBacklightRGB", "LightBoxBrightness"}) {
    EXPECT_NE(info.find(key), std::string::npos) << key;
  }
  EXPECT_GE(RawTag(p, 0x6D6D6F64).size(), 40u);  // 'mmod'
  cmsCloseProfile(p);

  // The figures through the Virtual Device.
  const Road::Figures f = road.Measure();
  std::printf(
      "hardware road on sRGB.icc at 240 cd/m2 behind the DDC simulator (%d readings, %d heartbeats), "
      "targets %s\n",
      run.readings, run.beats, zttest::RoadPrinting::TargetText().c_str());
  for (size_t i = 0; i < f.grayY.size(); ++i) {
    std::printf("    gray %5.1f  Y %8.4f, target %8.4f cd/m2, dE2000 %.3f, to the scaled curve %.3f\n",
                zttest::RoadOracle::GrayLevels()[i], f.grayY[i], f.targetY[i], f.grayDE[i], f.scaledDE[i]);
  }
  std::printf("  display brightness %s, contrast %s, white Y %.3f cd/m2\n",
              Road::DisplayKey("Brightness").c_str(), Road::DisplayKey("Contrast").c_str(), f.whiteY);
  std::printf("  peer on this display (quoted): 130 readings, grays dE2000 largest 0.75, mean 0.25\n");
  // The hardware step list reads more than the peer's software road: 135.
  zttest::FigureBeyondReach("readings", run.readings, 130, 150);
  // Every gray but gray 16 is reached: the run does not iterate it (its
  // target is below 1 in XYZ), so it keeps the prediction, 0.44 cd/m² for a
  // target of 0.23.
  zttest::FigureBeyondReach("17 grays to the target curve at the white reached, dE2000 largest", f.scaledMax,
                            0.75, 1.3);
  zttest::Figure("17 grays to the target curve at the white reached, dE2000 mean", f.scaledMean, 0.25);
  zttest::Figure("white chromaticity, dE2000 at the white's luminance", f.whiteChroma, 0.3);
  zttest::FigureBeyondReach("17 grays, dE2000 largest, to the target curve", f.grayMax, 0.75, 1.3);
  zttest::Figure("17 grays, dE2000 mean, to the target curve", f.grayMean, 0.25);
  zttest::Figure("white dE2000 to the target white", f.whiteDE, 0.3);
  zttest::Figure("white luminance off 100 cd/m2, %", f.luminanceOff, 1.0);
}

// A display with the simulation's own NEC EDID offers no DDC mode: the
// product's guide runs the iterative calibration on it.
TEST_F(PravikMonitorAppHardwareRoadTest, ANECDisplayOffersNoDDCMode) {
  const Road road = MakeRoad();
  Simulate("");
  const Road::Run run = road.Calibrate(2, "");
  EXPECT_EQ(run.boardTypes, std::vector<long>{0});
  EXPECT_TRUE(run.virtualDevice);
  // Measuring starts on the brightness page, as in a software mode.
  EXPECT_FALSE(run.calibrationPage);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.success, 1);
}

}  // namespace pravikmonitorapphardwareroad_test
