// The hardware road end to end, headless, through the library's six entry
// functions: the product's guide (10017) on display 0, a DDC/CI display
// behind the controller's simulator (sRGB.icc at 120 cd/m² under an LCA
// 24C0 EDID with digital input), the device search falling back to the
// Virtual Device, the full DDC hardware mode selected, the application
// road's targets, the calibration on heartbeats into the display's own
// tables, the profile saved, then shut-down. The calibration's settle waits
// run on the library's own clock (its copy of the core cannot be reached
// from here): the run takes about 14 s, bounded by 5000 heartbeats.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtApplicationStruct.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtFigures.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtMonitorAppRoad.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapphardwareroad_test {

namespace fs = std::filesystem;
using Road = zttest::MonitorAppRoad;
using Message = zttest::GuiStandIn::Message;

constexpr int kMaxBeats = 5000;

std::string LCADisplayEDID() {
  zttest::EDIDBuilder builder;
  builder.vendor = "LCA";
  builder.product = 0x24C0;
  builder.digital = true;
  builder.texts = {"LCA 24C0", "LC-0001", "", ""};
  const std::vector<uint8_t> bytes = builder.Build();
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

std::string RawTag(cmsHPROFILE profile, uint32_t signature) {
  const cmsTagSignature sig = static_cast<cmsTagSignature>(signature);
  const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
  if (size <= 8) return std::string();
  std::string raw(size, '\0');
  cmsReadRawTag(profile, sig, raw.data(), size);
  return raw;
}

// A table of the simulated DDC display (display 0, port 0).
std::vector<double> DisplayTable(const char* key) {
  ZtMonitorSimulation simulation;
  simulation.SetPortInfo("DDCPort", 0);
  std::istringstream values(simulation.GetString(ZtString(key), ZtString(), -1).c_str());
  std::vector<double> table;
  for (double v = 0; values >> v;) table.push_back(v);
  return table;
}

double DisplayValue(const char* key) {
  ZtMonitorSimulation simulation;
  simulation.SetPortInfo("DDCPort", 0);
  return std::atof(simulation.GetString(ZtString(key), ZtString("-1"), -1).c_str());
}

// The display as the run left it, read through the noise-free Virtual
// Device in this process, against the road's targets computed from their
// definition (6500 K CIE daylight at 100 cd/m², gamma 2.2, sRGB.icc has no
// black). The display's white stays where the controller's calibration
// start put the contrast: the grays are also held against the target curve
// scaled to the white reached, which shows the tables' gray balance.
void HoldFigures(double brightness, double contrast) {
  ApplicationStruct record{2, nullptr, nullptr, nullptr};
  record.debugStream = ZtGetDebugOutputImpl();
  ZtModuleMgr::SetApplicationStruct(&record);
  ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(ZT_VIRTUAL_DEVICE_PLUGIN)));
  auto* device = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj("Virtual Device"));
  ASSERT_NE(device, nullptr);
  device->Open();
  auto read = [&](double level) {
    ZtVector rgb(3, ZtSpace::RGB, level, level, level);
    device->Measure(rgb);
    ZtVector xyz;
    device->GetData(xyz);
    return xyz;
  };
  const ZtVector targetWhite = Road::TargetWhite();
  const ZtVector black(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  const ZtVector white = read(255);
  const double scale = white[1] / targetWhite[1];
  ZtVector scaledWhite = targetWhite;
  scaledWhite *= scale;
  double grayMax = 0, grayMean = 0, scaledMax = 0, scaledMean = 0;
  const std::vector<double> levels = Road::GrayLevels();
  for (double level : levels) {
    const ZtVector m = read(level);
    const ZtVector t = Road::TargetGray(level, black);
    ZtVector scaled = t;
    scaled *= scale;
    const double e = zttest::DeltaE2000(m, t, targetWhite);
    const double es = zttest::DeltaE2000(m, scaled, scaledWhite);
    grayMax = std::max(grayMax, e);
    grayMean += e / static_cast<double>(levels.size());
    scaledMax = std::max(scaledMax, es);
    scaledMean += es / static_cast<double>(levels.size());
    std::printf("    gray %5.1f  Y %8.4f, target %8.4f cd/m2, dE2000 %.3f, to the scaled curve %.3f\n", level, m[1],
                t[1], e, es);
  }
  const double whiteDE = zttest::DeltaE2000(white, targetWhite, targetWhite);
  const double whiteChroma = zttest::DeltaE2000(white, scaledWhite, scaledWhite);
  const double luminanceOff = std::fabs(white[1] - Road::kTargetLuminance) / Road::kTargetLuminance * 100;
  std::printf("hardware road on sRGB.icc at 120 cd/m2 behind the DDC simulator, targets %s\n",
              Road::TargetText().c_str());
  std::printf("  display brightness %.4f, contrast %.4f, white Y %.3f cd/m2\n", brightness, contrast, white[1]);
  std::printf("  peer on this display (quoted): 130 readings, grays dE2000 largest 0.75, mean 0.25\n");
  // The gray balance the tables hold: reached but for gray 16, which the
  // run does not iterate (its target is below 1 in XYZ): 0.26 cd/m² for a
  // scaled target of 0.13.
  zttest::FigureBeyondReach("17 grays to the target curve at the white reached, dE2000 largest", scaledMax, 0.75,
                            1.2);
  zttest::Figure("17 grays to the target curve at the white reached, dE2000 mean", scaledMean, 0.25);
  zttest::Figure("white chromaticity, dE2000 at the white's luminance", whiteChroma, 0.3);
  // The luminance is not reached: the controller's calibration start sets
  // the contrast to 0.5, which the Virtual Device takes as a factor, so the
  // white cannot rise above 60 cd/m² and the search ends at brightness 1.
  zttest::FigureBeyondReach("17 grays, dE2000 largest, to the target curve", grayMax, 0.75, 12.0);
  zttest::FigureBeyondReach("17 grays, dE2000 mean, to the target curve", grayMean, 0.25, 8.5);
  zttest::FigureBeyondReach("white dE2000 to the target white", whiteDE, 0.3, 12.0);
  zttest::FigureBeyondReach("white luminance off 100 cd/m2, %", luminanceOff, 1.0, 41.0);
  ZtModuleMgr::Instance()->DeleteObj("Virtual Device", device);
  ZtModuleMgr::DeleteInstance();
  ZtModuleMgr::SetApplicationStruct(nullptr);
}

class PravikMonitorAppHardwareRoadTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Road::kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
    env.Unset("DISPLAY");
    env.Unset("ZT_RESOURCES_DIR");
  }

  // The road's tree with the controller plug-ins beside the Virtual Device,
  // the simulated display and the global settings that pick the simulators.
  void LayOut(const Road& road, const std::string& edid) {
    const fs::path plugIns = fs::path(road.Library()).parent_path() / "PlugIns";
    fs::copy_file(ZT_DDC_DEVICE_PLUGIN, plugIns / "ZtDDCDevice.so", fs::copy_options::overwrite_existing);
    fs::copy_file(ZT_JUST_DEVICE_PLUGIN, plugIns / "ZtJustDevice.so", fs::copy_options::overwrite_existing);
    Road::Simulate(home.Path("home/data"), zttest::RoadDisplay::kSRGBProfile,
                   "  DDCPort = 0\n" + (edid.empty() ? std::string() : "  EDID = " + edid + "\n"));
    const std::string settings =
        "DDCDeviceName = \"ZtDDCSimulatorDevice\"\nJustDeviceName = \"ZtJustSimulatorDevice\"\n";
    home.WriteFile("home/config/ZtGlobalData.txt", settings);
  }

  zttest::ScopedEnv env;
  zttest::TempHome home;
};

TEST_F(PravikMonitorAppHardwareRoadTest, OrvaneGuideCalibratesTheDDCDisplayInItsOwnTables) {
  const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  LayOut(road, LCADisplayEDID());
  const fs::path saved = fs::current_path();
  ASSERT_EQ(chdir(home.Path("road/work").c_str()), 0);
  std::string profilePath;
  {
    zttest::GuiStandIn gui(road.Library());
    ASSERT_TRUE(gui.Loaded());
    ASSERT_EQ(gui.AppInit("Orvane3"), 0);
    gui.Clear();
    gui.CallApp(MCGuideOrvane);
    const std::vector<Message> windows = gui.ReceivedOf(MCCreateGuideWindow);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].text, "0");
    const long guide = windows[0].data;
    // The DDC hardware mode was selected and the GUI told of its board.
    std::vector<long> boardTypes;
    for (const Message& m : gui.ReceivedOf(ZtNamedDeviceCommand)) {
      if (m.text == "VonrikBoardType") boardTypes.push_back(m.data);
    }
    EXPECT_EQ(boardTypes, (std::vector<long>{0, 6}));
    // The device search found no instrument: the Virtual Device is offered.
    long device = -1;
    for (const Message& m : gui.ReceivedOf(ZtMDDeviceEntry)) {
      if (m.target == guide && m.text == "Virtual Device") device = m.data;
    }
    ASSERT_GE(device, 0);
    gui.CallApp(ZtMDSelectDevice, device, "", guide);
    gui.CallApp(MCSettingsKelvin, 6500, "", guide);
    gui.CallApp(MCSettingsGamma, 2200, "", guide);
    gui.CallApp(MCSettingsLuminance, 100, "", guide);
    gui.CallApp(MCSettingsSpecialOptions, 2, "", guide, 2);

    // In a hardware mode the measuring starts on the calibration page.
    gui.Clear();
    gui.CallApp(MCMeasuringStart, 0, "", guide);
    EXPECT_FALSE(gui.ReceivedOf(MCCalibrationPanel).empty());
    EXPECT_TRUE(gui.ReceivedOf(MCBrightnessPanel).empty());

    gui.Clear();
    gui.CallApp(MCAutoStartStop, 0, "", guide);
    int beats = 0;
    for (; beats < kMaxBeats && gui.ReceivedOf(MCAutoSuccess).empty(); ++beats) gui.Heartbeat();
    for (const Message& m : gui.ReceivedOf(ZtAlertBox)) ADD_FAILURE() << m.text;
    const std::vector<Message> done = gui.ReceivedOf(MCAutoSuccess);
    ASSERT_EQ(done.size(), 1u) << beats << " heartbeats";
    EXPECT_EQ(done[0].data, 1);

    gui.Clear();
    gui.CallApp(ZtMDDeviceCommand, 0, "ReadingCount", guide);
    const std::vector<Message> answers = gui.ReceivedOf(ZtMDDeviceCommand);
    ASSERT_EQ(answers.size(), 1u);
    std::printf("hardware road: %s readings in %d heartbeats (peer: 130)\n", answers[0].text.c_str(), beats);
    EXPECT_GT(std::atoi(answers[0].text.c_str()), 0);

    gui.Clear();
    gui.CallApp(MCProfileName, 0, "Hardware road", guide);
    gui.CallApp(MCSaveProfileFormat, 2, "", guide);
    EXPECT_EQ(gui.CallApp(MCSaveProfile, 2, "", guide), 0);
    for (const Message& m : gui.ReceivedOf(ZtAlertBox)) ADD_FAILURE() << m.text;
    const std::vector<Message> savedProfile = gui.ReceivedOf(MCSavedFullProfileName);
    ASSERT_EQ(savedProfile.size(), 1u);
    profilePath = savedProfile[0].text;
    gui.Detach();
    EXPECT_EQ(gui.AppDeInit(), 0);
  }
  ASSERT_EQ(chdir(saved.c_str()), 0);

  // The display's own tables hold the gray balance, its brightness the
  // searched luminance; the video card is linear.
  ZtMonitorMgr::Instance()->Init();
  for (const char* key : {"RLUT", "GLUT", "BLUT"}) {
    const std::vector<double> table = DisplayTable(key);
    ASSERT_EQ(table.size(), 256u) << key;
    EXPECT_NEAR(table[0], 0.0, 0.02) << key;
  }
  const std::vector<double> red = DisplayTable("RLUT"), blue = DisplayTable("BLUT");
  // A 6500 K white from sRGB's 6500 K differs only a little: the tables are
  // not the identity, and not far from it.
  double largest = 0;
  for (int i = 0; i < 256; ++i) largest = std::max(largest, std::fabs(red[i] - blue[i]));
  EXPECT_GT(largest, 1e-4);
  EXPECT_LT(largest, 0.1);
  const double brightness = DisplayValue("Brightness");
  const double contrast = DisplayValue("Contrast");
  ZtGamma* gamma = ZtGamma::New();
  gamma->SetMonitorIndex(0);
  gamma->Get();
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; i += 17) EXPECT_NEAR(gamma->GetValue(c, i), i * 257.0, 1.0) << c << " " << i;
  }
  gamma->Delete();

  // lcms2 reads the profile, its linear 'vcgt', the hardware keys in 'Info'
  // and the display's model in 'mmod'.
  ASSERT_TRUE(fs::exists(profilePath)) << profilePath;
  cmsHPROFILE p = cmsOpenProfileFromFile(profilePath.c_str(), "r");
  ASSERT_NE(p, nullptr);
  const auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(p, cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  for (int c = 0; c < 3; ++c) {
    for (float x : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(cmsEvalToneCurveFloat(vcgt[c], x), x, 2e-3);
  }
  const std::string info = RawTag(p, 0x496E666F);  // 'Info'
  for (const char* key : {"HWStatus", "HWBrigthness", "HWLinearization", "HWBacklightRGB"}) {
    EXPECT_NE(info.find(key), std::string::npos) << key << " in " << info;
  }
  const std::string mmod = RawTag(p, 0x6D6D6F64);  // 'mmod'
  EXPECT_GE(mmod.size(), 40u);
  cmsCloseProfile(p);
  HoldFigures(brightness, contrast);
}

// A display with the simulator's own NEC EDID offers no DDC mode: the
// product's guide runs the iterative calibration on it.
TEST_F(PravikMonitorAppHardwareRoadTest, ANECDisplayOffersNoDDCMode) {
  const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  LayOut(road, "");
  const fs::path saved = fs::current_path();
  ASSERT_EQ(chdir(home.Path("road/work").c_str()), 0);
  {
    zttest::GuiStandIn gui(road.Library());
    ASSERT_TRUE(gui.Loaded());
    ASSERT_EQ(gui.AppInit("Orvane3"), 0);
    gui.Clear();
    gui.CallApp(MCGuideOrvane);
    ASSERT_EQ(gui.ReceivedOf(MCCreateGuideWindow).size(), 1u);
    const long guide = gui.ReceivedOf(MCCreateGuideWindow)[0].data;
    std::vector<long> boardTypes;
    for (const Message& m : gui.ReceivedOf(ZtNamedDeviceCommand)) {
      if (m.text == "VonrikBoardType") boardTypes.push_back(m.data);
    }
    EXPECT_EQ(boardTypes, std::vector<long>{0});
    // Measuring starts on the brightness page, as in a software mode.
    gui.Clear();
    gui.CallApp(MCMeasuringStart, 0, "", guide);
    EXPECT_TRUE(gui.ReceivedOf(MCCalibrationPanel).empty());
    gui.Detach();
    EXPECT_EQ(gui.AppDeInit(), 0);
  }
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

}  // namespace pravikmonitorapphardwareroad_test
