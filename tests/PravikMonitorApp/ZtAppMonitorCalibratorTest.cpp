// The calibration application object in-process: the start for each host,
// the second start, support data and shut-down. The end-to-end road through
// the library's six functions is in PravikMonitorAppTest.cpp.

#include "PravikMonitorApp/ZtAppMonitorCalibrator.h"
#include "ZtAppClasses/ZtMessageCodes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilePlatform.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtTestKit.h"

namespace ztappmonitorcalibrator_test {

struct Sent {
  long cmd;
  long target;
  long data;
  std::string text;
};

std::vector<Sent> gSent;

long RecordingUI(long cmd, long, const char* text, long data, long target) {
  gSent.push_back({cmd, target, data, text ? text : ""});
  return 0;
}

std::vector<Sent> SentOf(long cmd) {
  std::vector<Sent> found;
  for (const Sent& s : gSent) {
    if (s.cmd == cmd) found.push_back(s);
  }
  return found;
}

std::vector<std::string> BlackList() {
  std::vector<std::string> patterns;
  ZtList<ZtString>& list = ZtModuleMgr::Instance()->BlackList();
  for (int i = 0; i < list.GetCount(); ++i) patterns.push_back(list[i].c_str());
  return patterns;
}

std::string Hex(const std::string& bytes) {
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

// A private home with one simulated display, resources in a temporary
// folder, no X display.
class ZtAppMonitorCalibratorTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    env.Unset("DISPLAY");
    env.Set("ZT_RESOURCES_DIR", home.Path("Resources"));
    home.WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                   "Display0 = Left\nRect0 = Left/Rect\nLeft = \n{\n  Rect = \"0 0 1920 1080\"\n}\n");
    gSent.clear();
    ZtAppEntry::SetUICommFunc(RecordingUI);
  }
  void TearDown() override {
    ZtAppEntry::AppDeInit();
    ZtAppEntry::SetUICommFunc(nullptr);
    ZtModuleMgr::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
  }

  zttest::ScopedEnv env;
  zttest::TempHome home;
};

struct HostCase {
  const char* host;
  const char* name;                   // the application's name afterwards
  std::vector<std::string> patterns;  // the module manager's black list
  int tavecVersion;                   // -1: not set
};

TEST_F(ZtAppMonitorCalibratorTest, EachHostStartsWithItsNameBlackListAndSettings) {
  const std::vector<HostCase> cases = {
      {"Orvane3", "Orvane3", {}, 2},
      {"display", "display", {"*NECDevice-DisplayPortFix.so*"}, -1},
      {"display-DisplayPortFix", "display", {"*NECDevice.so*"}, -1},
      {"Viewer", "Viewer", {}, -1},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.host);
    gSent.clear();
    ASSERT_EQ(ZtMonitorAppInit(c.host), 0);
    ZtApplication* app = ZtApplication::Instance();
    ASSERT_NE(dynamic_cast<ZtAppMonitorCalibrator*>(app), nullptr);
    EXPECT_EQ(std::string(app->GetName().c_str()), c.name);
    EXPECT_EQ(BlackList(), c.patterns);
    EXPECT_EQ(ZtGlobalData::GetInt("TAVECVersion", -1), c.tavecVersion);
    // The start announces itself to the GUI.
    const std::vector<Sent> started = SentOf(ZtAppVersion);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].data, 17041920);
    EXPECT_EQ(started[0].text, "MonitorCalibratorApp");
    EXPECT_TRUE(SentOf(ZtErrorBox).empty());
    ZtAppEntry::AppDeInit();
    EXPECT_EQ(ZtApplication::Instance(), nullptr);
  }
}

// A document handed to the program (named on its command line) is not
// opened, and the user is told so: a readable file, damaged or not, is not
// opened; a missing one cannot be.
TEST_F(ZtAppMonitorCalibratorTest, ADocumentIsNotOpenedAndTheUserIsToldSo) {
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  const std::string profile = home.WriteFile("docs/display.icc", "a profile or not");
  const std::string measured = home.WriteFile("docs/readings.ti3", "CTI3\n");
  const std::string missing = home.Path("docs/missing.icc");
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {profile, "was not opened"}, {measured, "was not opened"}, {missing, "cannot be opened"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    gSent.clear();
    EXPECT_EQ(ZtAppEntry::CallApp(ZtOpenDocument, 0, c.path.c_str(), 0, 0), 0);
    const std::vector<Sent> told = SentOf(ZtInfoBox);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].target, 0);
    EXPECT_NE(told[0].text.find("\"" + c.path + "\""), std::string::npos) << told[0].text;
    EXPECT_NE(told[0].text.find(c.says), std::string::npos) << told[0].text;
    EXPECT_TRUE(SentOf(ZtAlertBox).empty());
  }
}

// A save killed at its rename left its temporary file beside the
// preferences and a profile: the start removes both, and keeps the
// temporary file of a save another process is making.
TEST_F(ZtAppMonitorCalibratorTest, TheStartRemovesTemporaryFilesOfSavesThatWereKilled) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string ended = "." + std::to_string(child) + ".1.tmp";
  const std::string running = "." + std::to_string(::getppid()) + ".1.tmp";
  const std::string preferences = zttest::Bytes(ZtMacGetPath(kZtFolderPreferences));
  const std::string profiles = zttest::Bytes(ZtMacGetPath(kZtFolderUserProfiles));
  const std::vector<std::string> left = {preferences + "/Orvane3.prefs" + ended,
                                         profiles + "/mine.icc" + ended};
  const std::string busy = profiles + "/other.icc" + running;
  for (const std::string& path : left) zttest::WriteFile(path, "cut short");
  zttest::WriteFile(busy, "being written");
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  for (const std::string& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(busy));
}

TEST_F(ZtAppMonitorCalibratorTest, StartSwitchesOnTheExtraBlackAcceptance) {
  ZtSetExtraBlackAcceptance(false);
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  EXPECT_TRUE(ZtGetExtraBlackAcceptance());
  ZtAppEntry::AppDeInit();
  ZtSetExtraBlackAcceptance(false);
}

TEST_F(ZtAppMonitorCalibratorTest, ASecondStartMakesNoSecondObject) {
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  ZtApplication* first = ZtApplication::Instance();
  gSent.clear();
  EXPECT_EQ(ZtMonitorAppInit("display"), 0);
  EXPECT_EQ(ZtApplication::Instance(), first);
  EXPECT_EQ(std::string(first->GetName().c_str()), "Orvane3");
  EXPECT_TRUE(SentOf(ZtAppVersion).empty());
}

TEST_F(ZtAppMonitorCalibratorTest, SupportDataHoldsTheLogsOfItsHost) {
  for (const char* host : {"display", "Orvane3"}) {
    SCOPED_TRACE(host);
    ASSERT_EQ(ZtMonitorAppInit(host), 0);
    // The GUI's log beside the library's own, in the support folder.
    zttest::WriteFile(ZtFileSpec("displayQtLog.txt", kZtFolderSharedData).GetNativeFullName().c_str(),
                      "qt said\n");
    ZtDataBase support;
    ZtApplication::Instance()->SaveSupportData(support);
    const bool displayHost = std::string(host) == "display";
    EXPECT_EQ(support.Exists("HexFile:displayQtLog.txt"), displayHost);
    if (displayHost) {
      EXPECT_EQ(std::string(support.GetString("HexFile:displayQtLog.txt", "").c_str()), Hex("qt said\n"));
    }
    // The test log, decoded by python3: its blocks in order, the captured
    // debug text last.
    const std::string hex = support.GetString("HexFile:ZtGenerateTestLog.txt", "").c_str();
    const zttest::ToolResult decoded = zttest::RunTool(
        {"python3", "-c", "import sys; sys.stdout.buffer.write(bytes.fromhex(sys.stdin.read()))"}, hex, 30);
    if (!decoded.started) ZT_SKIP_WITHOUT_TOOL() << "python3 is not installed";
    ASSERT_EQ(decoded.exitCode, 0);
    const std::string& log = decoded.out;
    EXPECT_EQ(log.rfind("<TestLogInfo>\n\tBuild = 11804\n\tVersion = 2\n</TestLogInfo>\n\n<SystemInfo>\n", 0),
              0u)
        << log;
    EXPECT_NE(log.find("\tNumber of Monitors = 1\n\t<Monitor 0>\n\t\tName = "), std::string::npos) << log;
    const size_t nec = log.find("</SystemInfo>\n\n<NECInfo>\n");
    const size_t ddc = log.find("</NECInfo>\n\n<DDCInfo>\n");
    const size_t debug = log.find("</DDCInfo>\n\n<DebugInfo>\n");
    // No controller plug-in is loaded here.
    EXPECT_NE(log.find("<NECInfo>\n\tNECDevice not created!\n</NECInfo>\n\n"), std::string::npos);
    EXPECT_NE(log.find("<DDCInfo>\n\tDDCDevice not created!\n</DDCInfo>\n\n"), std::string::npos);
    EXPECT_LT(nec, ddc);
    EXPECT_LT(ddc, debug);
    EXPECT_NE(debug, std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 14), "</DebugInfo>\n\n");
    // The corrections' log is written at start.
    EXPECT_TRUE(support.Exists("HexFile:ZtDeviceCorrectionsLog.txt"));
    EXPECT_FALSE(support.Exists("HexFile:ZtDDCDeviceLog.txt"));
    ZtAppEntry::AppDeInit();
  }
}

TEST_F(ZtAppMonitorCalibratorTest, ShutDownClosesTheLibrarysWindows) {
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  EXPECT_EQ(ZtAppEntry::CallApp(ZtSplash, 0, "", 0, 0), 0);
  const std::vector<Sent> shown = SentOf(ZtSplash);
  ASSERT_EQ(shown.size(), 1u);
  const long splash = shown[0].data;
  EXPECT_NE(std::string(ZtCommObject::GetDiagnostic().c_str()).find("ZtAppSplashDlg"), std::string::npos);
  ZtAppEntry::AppDeInit();
  const std::vector<Sent> closed = SentOf(ZtClose);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].target, splash);
  EXPECT_EQ(std::string(ZtCommObject::GetDiagnostic().c_str()).find("ZtAppSplashDlg"), std::string::npos);
}

// A plain guide type opens one guide window on display 0 and announces the
// instrument choice; an unknown command goes to the framework.
TEST_F(ZtAppMonitorCalibratorTest, GuideTypesOpenTheirGuide) {
  // The calibration page reads the shipped patch set.
  const std::filesystem::path stage =
      std::filesystem::path(ZT_PRAVIK_MONITOR_APP).parent_path().parent_path();
  std::filesystem::create_directories(home.Path("Resources"));
  std::filesystem::copy_file(stage / "Resources/MonitorRGB.txt", home.Path("Resources/MonitorRGB.txt"));
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  gSent.clear();
  EXPECT_EQ(ZtAppEntry::CallApp(MCGuideFendral, 0, "", 0, 0), 0);
  const std::vector<Sent> windows = SentOf(MCCreateGuideWindow);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].text, "0");
  EXPECT_FALSE(SentOf(ZtMDSetUp).empty());
  // The product's guide: a switch guide, on display 0.
  gSent.clear();
  EXPECT_EQ(ZtAppEntry::CallApp(MCGuideOrvane, 0, "", 0, 0), 0);
  ASSERT_EQ(SentOf(MCCreateGuideWindow).size(), 1u);
  EXPECT_EQ(SentOf(MCCreateGuideWindow)[0].text, "0");
  EXPECT_TRUE(SentOf(ZtAlertBox).empty());
  gSent.clear();
  EXPECT_EQ(ZtAppEntry::CallApp(9999, 0, "", 0, 0), 0);
  EXPECT_TRUE(gSent.empty());
}

// The guides opened on the displays by guide type and request data, over
// two displays.
TEST_F(ZtAppMonitorCalibratorTest, GuidesOnTheDisplaysFollowTheRequest) {
  home.WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                 "Display0 = Left\nRect0 = Left/Rect\nDisplay1 = Right\nRect1 = Right/Rect\n"
                 "Left = \n{\n  Rect = \"0 0 1920 1080\"\n}\n"
                 "Right = \n{\n  Rect = \"1920 0 1280 1024\"\n}\n");
  // The display list is read again from the new description.
  ZtMonitorMgr::Instance()->Init();
  const std::filesystem::path stage =
      std::filesystem::path(ZT_PRAVIK_MONITOR_APP).parent_path().parent_path();
  std::filesystem::create_directories(home.Path("Resources"));
  std::filesystem::copy_file(stage / "Resources/MonitorRGB.txt", home.Path("Resources/MonitorRGB.txt"));
  ASSERT_EQ(ZtMonitorAppInit("Orvane3"), 0);
  auto windows = [] {
    std::vector<std::string> displays;
    for (const Sent& s : SentOf(MCCreateGuideWindow)) displays.push_back(s.text);
    return displays;
  };
  struct Case {
    long cmd;
    long data;
    long result;
    std::vector<std::string> displays;
  };
  const std::vector<Case> cases = {
      {MCGuideHvPro, 2, 0, {"1"}},
      {MCGuideHvBasic, 0, 0, {"0", "1"}},
      {MCGuideHvInfo, 1, 0, {"0"}},
      // A display beyond the list is refused before any window.
      {MCGuideHvPro, 9, ZtErr::IndexError, {}},
      {MCGuideHvInfo, 3, ZtErr::IndexError, {}},
      {MCGuideOrvane, 0, 0, {"0"}},
      {MCGuideAuto, 0, 0, {"0"}},
      {MCGuideDicomDisplay, 0, 0, {"0"}},
      {MCGuideMirtell, 0, 0, {"0"}},
      {MCGuideTrqCalibrator, 0, 0, {"0"}},
      {MCGuideTessmo, 0, 0, {"0"}},
      {MCGuideXJReminder, 0, 0, {"0"}},
      {MCGuideFendralNEC, 0, 0, {"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cmd) + " " + std::to_string(c.data));
    gSent.clear();
    EXPECT_EQ(ZtAppEntry::CallApp(c.cmd, 0, "", c.data, 0), c.result);
    EXPECT_EQ(windows(), c.displays);
    EXPECT_EQ(SentOf(ZtAlertBox).size(), c.result == 0 ? 0u : 1u);
  }
  // The information guide announces itself with its display before its
  // window.
  gSent.clear();
  ZtAppEntry::CallApp(MCGuideHvInfo, 0, "", 2, 0);
  ASSERT_EQ(SentOf(MCGuideHvInfo).size(), 1u);
  EXPECT_EQ(SentOf(MCGuideHvInfo)[0].text, "1");
  auto position = [](long cmd) {
    for (size_t i = 0; i < gSent.size(); ++i) {
      if (gSent[i].cmd == cmd) return i;
    }
    return gSent.size();
  };
  EXPECT_LT(position(MCGuideHvInfo), position(MCCreateGuideWindow));
  // The automatic guide once per display when the setting says so.
  ZtGlobalData::SetBool("SingleMonitorCalibrationWindow", false);
  gSent.clear();
  ZtAppEntry::CallApp(MCGuideAuto, 0, "", 0, 0);
  EXPECT_EQ(windows(), (std::vector<std::string>{"0", "1"}));
  ZtGlobalData::SetBool("SingleMonitorCalibrationWindow", true);
}

}  // namespace ztappmonitorcalibrator_test
