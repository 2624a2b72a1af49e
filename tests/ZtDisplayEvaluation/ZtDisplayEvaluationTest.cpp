// The display-evaluation application library through its six entry
// functions: loaded by path from a tree of its own (the Virtual Device in
// "PlugIns" beside it) while the host runs in another working folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtAppTreeTest.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtTestKit.h"

namespace ztdisplayevaluation_test {

namespace fs = std::filesystem;

class DisplayEvaluationTest : public zttest::AppTreeTest {
 protected:
  void SetUp() override {
    LayAppTree("ZtDisplayEvaluation.so", ZT_DISPLAY_EVALUATION_APP,
               "Display0 = Left\nDisplay1 = Right\nRect0 = Left/Rect\nRect1 = Right/Rect\n"
               "Left = \n{\n  Rect = \"0 0 1920 1080\"\n}\nRight = \n{\n  Rect = \"1920 0 1280 1024\"\n}\n");
  }

  // The display indices of the evaluation windows that opened, in order.
  static std::vector<std::string> OpenedWindows(const zttest::GuiStandIn& gui) {
    std::vector<std::string> displays;
    for (const auto& m : gui.ReceivedOf(ZtOpenDisplayEvalWindow))
      if (m.target == 0) displays.push_back(m.text);
    return displays;
  }
};

TEST_F(DisplayEvaluationTest, OnlyTheSixFunctionsAreExported) {
  if (!zttest::HaveTool("nm")) ZT_SKIP_WITHOUT_TOOL() << "nm (binutils) is not installed";
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(library, &started);
  ASSERT_TRUE(started);
  EXPECT_EQ(names, (std::vector<std::string>{"AppDeInit", "AppInit", "CallApp", "CallUI", "SetAppCommFunc",
                                             "SetUICommFunc"}));
}

// One evaluation window per display, display 0 first, and the splash; a
// second start makes no second object.
TEST_F(DisplayEvaluationTest, StartOpensOneWindowPerDisplayAndTheSplash) {
  zttest::GuiStandIn gui(library);
  ASSERT_TRUE(gui.Loaded());
  ASSERT_EQ(gui.AppInit("ignored"), 0);
  EXPECT_TRUE(gui.ReceivedOf(ZtErrorBox).empty());
  EXPECT_EQ(OpenedWindows(gui), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(gui.ReceivedOf(ZtSplash).size(), 1u);

  // The device list holds the library's own plug-in, not the planted one.
  std::vector<std::string> devices;
  for (const auto& m : gui.ReceivedOf(ZtMDDeviceEntry)) devices.push_back(m.text);
  EXPECT_NE(std::find(devices.begin(), devices.end(), "Virtual Device"), devices.end())
      << ::testing::PrintToString(devices);
  EXPECT_EQ(std::find(devices.begin(), devices.end(), "Test Calibrating Meter"), devices.end());

  gui.Clear();
  EXPECT_EQ(gui.AppInit("ignored"), 0);
  EXPECT_TRUE(OpenedWindows(gui).empty());
  EXPECT_TRUE(gui.ReceivedOf(ZtSplash).empty());
}

// 8023 opens another window for display 0 each time; 6010 the
// colour-difference measuring window.
TEST_F(DisplayEvaluationTest, MessagesOpenEvaluationAndColourDifferenceWindows) {
  zttest::GuiStandIn gui(library);
  ASSERT_EQ(gui.AppInit(""), 0);
  gui.Clear();
  gui.CallApp(ZtOpenDisplayEvalWindow);
  gui.CallApp(ZtOpenDisplayEvalWindow);
  EXPECT_EQ(OpenedWindows(gui), (std::vector<std::string>{"0", "0"}));
  gui.Clear();
  gui.CallApp(ZtColorDeltaMeasuring);
  const auto opened = gui.ReceivedOf(ZtColorDeltaMeasuring);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target, 0);
  EXPECT_NE(opened[0].data, 0);
  EXPECT_TRUE(gui.ReceivedOf(ZtErrorBox).empty());
  EXPECT_EQ(gui.AppDeInit(), 0);
  EXPECT_EQ(gui.CallApp(ZtHeartbeat), 1);  // no application object any more
}

// A plug-in that does not load is named in an error box after the others
// loaded; its code is AppInit's answer and the start ends there.
TEST_F(DisplayEvaluationTest, BrokenPlugInIsReportedAndEndsTheStart) {
  home.WriteFile("App/Frameworks/PlugIns/ZtBroken.so", "not a library");
  zttest::GuiStandIn gui(library);
  EXPECT_EQ(gui.AppInit(""), 26);
  const auto boxes = gui.ReceivedOf(ZtErrorBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Couldn't load librarie(s): "), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("ZtBroken"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(OpenedWindows(gui).empty());
}

// The GUI's message function taken away, AppDeInit and the last dlclose
// leave neither the library nor its plug-in in the process, twice over, with
// the evaluation windows, a further one (8023) and the colour-difference
// window (6010) open at the end: each load starts afresh and each unload
// runs the library's whole shut-down (an ASan build checks it for leaks).
TEST_F(DisplayEvaluationTest, UnloadsCompletelyAfterItsWindows) {
  const std::string plugin = home.Path("App/Frameworks/PlugIns/ZtVirtualDevice.so");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      zttest::GuiStandIn gui(library);
      ASSERT_EQ(gui.AppInit(""), 0);
      gui.CallApp(ZtOpenDisplayEvalWindow);
      gui.CallApp(ZtColorDeltaMeasuring);
      EXPECT_TRUE(zttest::IsLoaded(library));
      EXPECT_TRUE(zttest::IsLoaded(plugin));
      gui.Detach();
      EXPECT_EQ(gui.AppDeInit(), 0);
    }
    EXPECT_FALSE(zttest::IsLoaded(library));
    EXPECT_FALSE(zttest::IsLoaded(plugin));
  }
}

// The evaluation's log is never cut, and its runs carry this library's
// build number.
TEST_F(DisplayEvaluationTest, LogIsKeptWholeAndNamesTheEvaluationBuild) {
  std::string logPath;
  {
    zttest::GuiStandIn gui(library);
    ASSERT_EQ(gui.AppInit(""), 0);
  }
  for (const auto& entry : fs::recursive_directory_iterator(home.Path("")))
    if (entry.path().filename() == "TAVEC2Log.txt") logPath = entry.path().string();
  ASSERT_FALSE(logPath.empty());
  // A log well past the calibration library's 1,000,000-byte limit.
  const std::string big = std::string(1500000, 'x') + zttest::ReadFile(logPath);
  zttest::WriteFile(logPath, big);
  {
    zttest::GuiStandIn gui(library);
    ASSERT_EQ(gui.AppInit(""), 0);
  }
  const std::string after = zttest::ReadFile(logPath);
  EXPECT_EQ(after.compare(0, big.size(), big), 0);
  EXPECT_NE(after.find("TAVEC2, build 11688, ", big.size()), std::string::npos);
}

}  // namespace ztdisplayevaluation_test
