// The calibration application library end to end through its six entry
// functions: loaded by path from a tree of its own (the Virtual Device in
// "PlugIns" beside it) while the host runs in another working folder.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtAppTreeTest.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapp_test {

namespace fs = std::filesystem;

std::vector<std::string> Texts(const std::vector<zttest::GuiStandIn::Message>& messages) {
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

class PravikMonitorAppTest : public zttest::AppTreeTest {
 protected:
  void SetUp() override {
    LayAppTree("PravikMonitorApp.so", ZT_PRAVIK_MONITOR_APP,
               "Display0 = Left\nRect0 = Left/Rect\nLeft = \n{\n  Rect = \"0 0 1920 1080\"\n}\n");
  }
};

TEST_F(PravikMonitorAppTest, OnlyTheSixFunctionsAreExported) {
  if (!zttest::HaveTool("nm")) ZT_SKIP_WITHOUT_TOOL() << "nm (binutils) is not installed";
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(library, &started);
  ASSERT_TRUE(started);
  EXPECT_EQ(names, (std::vector<std::string>{"AppDeInit", "AppInit", "CallApp", "CallUI", "SetAppCommFunc",
                                             "SetUICommFunc"}));
}

TEST_F(PravikMonitorAppTest, StartsWithItsOwnPlugInsAndIgnoresPlantedOnes) {
  zttest::GuiStandIn gui(library);
  ASSERT_TRUE(gui.Loaded());
  ASSERT_EQ(gui.AppInit("Orvane3"), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtAppVersion).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtAppVersion)[0].text, "MonitorCalibratorApp");
  EXPECT_TRUE(gui.ReceivedOf(ZtErrorBox).empty());
  EXPECT_EQ(gui.AppInit("Orvane3"), 0);  // a second start changes nothing
  EXPECT_EQ(gui.ReceivedOf(ZtAppVersion).size(), 1u);

  // The device choice lists what the library's own plug-ins registered.
  gui.Clear();
  gui.CallApp(MCGuideAuto);
  const std::vector<std::string> devices = Texts(gui.ReceivedOf(ZtMDDeviceEntry));
  EXPECT_TRUE(Contains(devices, "Virtual Device")) << ::testing::PrintToString(devices);
  EXPECT_FALSE(Contains(devices, "Test Calibrating Meter")) << ::testing::PrintToString(devices);

  // The splash opens and closes itself on the library's shut-down.
  gui.Clear();
  gui.CallApp(ZtSplash);
  ASSERT_EQ(gui.ReceivedOf(ZtSplash).size(), 1u);
  const long splash = gui.ReceivedOf(ZtSplash)[0].data;
  EXPECT_EQ(gui.AppDeInit(), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtClose).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtClose)[0].target, splash);
  EXPECT_EQ(gui.CallApp(ZtHeartbeat), 1);  // no application object any more
}

// 6000 opens the colour calculator under the GUI's id (the message's data):
// its open message, the white choices and a 6001 per space come back, and no
// box reports a missing window.
TEST_F(PravikMonitorAppTest, ColorCalculatorOpensUnderTheGuisId) {
  zttest::GuiStandIn gui(library);
  ASSERT_TRUE(gui.Loaded());
  ASSERT_EQ(gui.AppInit("Orvane3"), 0);
  gui.Clear();
  constexpr long kGuiId = 4242;
  gui.CallApp(ZtColorCalculator, kGuiId);
  EXPECT_TRUE(gui.ReceivedOf(ZtErrorBox).empty());
  EXPECT_TRUE(gui.ReceivedOf(ZtAlertBox).empty());
  ASSERT_EQ(gui.ReceivedOf(ZtColorCalculator).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtColorCalculator)[0].data, kGuiId);
  const auto spaces = gui.ReceivedOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 11u);
  for (const auto& m : spaces) EXPECT_EQ(m.target, kGuiId);
  EXPECT_EQ(gui.ReceivedOf(ZtColorCalculatorWhiteBase).size(), 5u);

  // The GUI types a Lab colour: the other ten spaces answer.
  gui.Clear();
  gui.CallApp(ZtColorCalculatorStr, static_cast<long>(0x4C616220), "50 0 0", kGuiId);
  EXPECT_EQ(gui.ReceivedOf(ZtColorCalculatorStr).size(), 10u);
  gui.CallApp(ZtClose, 0, std::string(), kGuiId);
  EXPECT_EQ(gui.AppDeInit(), 0);
}

// 11140 opens the gamut viewer under an id of its own; the GUI then loads a
// profile and samples a JPEG image through it, asks for the profile list
// and closes the window.
// 6010 opens the colour-difference measuring window under its own id; the
// GUI's values then reach it there and the differences come back.
TEST_F(PravikMonitorAppTest, ColorDifferenceWindowOpensUnderItsOwnId) {
  zttest::GuiStandIn gui(library);
  ASSERT_TRUE(gui.Loaded());
  ASSERT_EQ(gui.AppInit("Orvane3"), 0);
  gui.Clear();
  gui.CallApp(ZtColorDeltaMeasuring);
  EXPECT_TRUE(gui.ReceivedOf(ZtErrorBox).empty());
  const auto opened = gui.ReceivedOf(ZtColorDeltaMeasuring);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target, 0);
  const long window = opened[0].data;
  ASSERT_NE(window, 0);
  gui.Clear();
  gui.CallApp(ZtColorDeltaRefColor, static_cast<long>(0x4C616220), "50 0 0", window);
  gui.CallApp(ZtColorDeltaSampleColor, static_cast<long>(0x4C616220), "50 3 4", window);
  const auto results = gui.ReceivedOf(ZtColorDeltaDifference);
  ASSERT_EQ(results.size(), 10u);
  EXPECT_EQ(results.back().target, window);
  EXPECT_EQ(results[7].text, " 5.00dE (76)");
  gui.CallApp(ZtClose, 0, std::string(), window);
  EXPECT_EQ(gui.AppDeInit(), 0);
}

TEST_F(PravikMonitorAppTest, GamutViewerOpensLoadsAProfileAndSamplesAJpegImage) {
  if (!zttest::HaveTool("convert")) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick is not installed";
  const char* sRGB = "/usr/share/color/icc/colord/sRGB.icc";
  if (!fs::exists(sRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  const std::string image = home.Path("work/photo.jpg");
  ASSERT_EQ(zttest::RunTool({"convert", "-size", "80x40", "xc:rgb(30,160,90)", image}, "", 60).exitCode, 0);

  zttest::GuiStandIn gui(library);
  ASSERT_TRUE(gui.Loaded());
  ASSERT_EQ(gui.AppInit("Orvane3"), 0);
  gui.Clear();
  gui.CallApp(ZtGamutViewer);
  EXPECT_TRUE(gui.ReceivedOf(ZtAlertBox).empty());
  const auto opened = gui.ReceivedOf(ZtGamutViewer);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target, 0);
  const long viewer = opened[0].data;
  ASSERT_NE(viewer, 0);
  ASSERT_EQ(gui.ReceivedOf(ZtGamutViewLightness).size(), 1u);

  gui.Clear();
  gui.CallApp(ZtGamutViewProfileSet, -1, sRGB, viewer);
  EXPECT_TRUE(gui.ReceivedOf(ZtAlertBox).empty());
  const auto set = gui.ReceivedOf(ZtGamutViewProfileSet);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].text, sRGB);
  EXPECT_EQ(gui.ReceivedOf(ZtGamutView3DScript).size(), 1u);

  gui.Clear();
  gui.CallApp(ZtGamutViewSampleImage, 1, image, viewer, 0);
  EXPECT_TRUE(gui.ReceivedOf(ZtAlertBox).empty());
  const auto sampled = gui.ReceivedOf(ZtGamutViewSampleImage);
  ASSERT_EQ(sampled.size(), 1u);
  EXPECT_EQ(sampled[0].data, 1);
  EXPECT_EQ(sampled[0].text, "photo.jpg (sRGB.icc)");

  gui.Clear();
  gui.CallApp(ZtICCProfileMgrList, 0, std::string(), viewer);
  const auto list = gui.ReceivedOf(ZtICCProfileMgrList);
  ASSERT_GE(list.size(), 3u) << "the start and two separators";
  EXPECT_EQ(list[0].text, "");
  EXPECT_EQ(gui.ReceivedOf(ZtICCProfileMgrListEnd).size(), 1u);

  gui.Clear();
  gui.CallApp(ZtClose, 0, std::string(), viewer);
  ASSERT_EQ(gui.ReceivedOf(ZtClose).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtClose)[0].target, viewer);
  gui.Clear();
  gui.CallApp(ZtGamutViewLightness, 30, std::string(), viewer);
  EXPECT_TRUE(gui.Received().empty()) << "the viewer is gone";
  EXPECT_EQ(gui.AppDeInit(), 0);
}

// After its last dlclose neither the library nor the plug-in it loaded stays
// in the process (no unique symbol pins them), three times over, so each
// load starts afresh and each unload runs the library's unload path.
TEST_F(PravikMonitorAppTest, UnloadsCompletelyOnEveryLastClose) {
  const std::string plugin = home.Path("App/Frameworks/PlugIns/ZtVirtualDevice.so");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      zttest::GuiStandIn gui(library);
      ASSERT_TRUE(gui.Loaded());
      ASSERT_EQ(gui.AppInit("Orvane3"), 0);
      gui.CallApp(10050);  // the device choice: the plug-in is loaded
      EXPECT_TRUE(zttest::IsLoaded(library));
      EXPECT_TRUE(zttest::IsLoaded(plugin));
      EXPECT_EQ(gui.AppDeInit(), 0);
    }
    EXPECT_FALSE(zttest::IsLoaded(library));
    EXPECT_FALSE(zttest::IsLoaded(plugin));
  }
}

TEST_F(PravikMonitorAppTest, BadInputEndsInAlertsNotInAStop) {
  // A plug-in that is no library, in the library's own folder.
  home.WriteFile("App/Frameworks/PlugIns/Broken.so", "not a library");
  zttest::GuiStandIn gui(library);
  ASSERT_EQ(gui.AppInit("Orvane3"), 0);

  // A colour text that does not parse, addressed to any object.
  gui.Clear();
  EXPECT_EQ(gui.CallApp(ZtConvertToMonitorColor, 0x4C616220 /* 'Lab ' */, "fifty", 77, 0), 10);
  ASSERT_EQ(gui.ReceivedOf(ZtAlertBox).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtAlertBox)[0].data, 10010);
  EXPECT_TRUE(gui.ReceivedOf(ZtConvertToMonitorColor).empty());

  // A well-formed one is answered for the same target.
  gui.Clear();
  EXPECT_EQ(gui.CallApp(ZtConvertToMonitorColor, 0x4C616220, "50 0 0", 77, 0), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtConvertToMonitorColor).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtConvertToMonitorColor)[0].target, 77);
}

}  // namespace pravikmonitorapp_test
