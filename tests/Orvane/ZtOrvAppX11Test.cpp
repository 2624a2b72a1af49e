// The program Orvane as its own process, in a temporary application layout
// whose ../Frameworks/PravikMonitorApp.so is the scripted stand-in library
// (process mode: its log, script and inbox files), on the test program's
// Xvfb with openbox and the two simulated displays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtGuiTestEnv.h"

namespace ztorvapp_test {

namespace fs = std::filesystem;

// One run of Orvane: the layout App/bin, App/Frameworks, App/Resources
// (the program's pictures and, when given, a string table), the stand-in's
// files in script/, its output in out.txt.
class OrvaneRun {
 public:
  OrvaneRun(const std::string& script, bool withLibrary = true) {
    fs::create_directories(mRoot.Path("App/bin"));
    fs::create_directories(mRoot.Path("App/Frameworks"));
    fs::create_directories(mRoot.Path("App/Resources"));
    fs::create_directories(mRoot.Path("script"));
    fs::copy_file(ZT_ORVANE_PROGRAM, mRoot.Path("App/bin/Orvane"));
    if (withLibrary) {
      fs::copy_file(std::string(ZT_SCRIPTED_LIBRARY_DIR) + "/ZtScriptedAppLibrary.so",
                    mRoot.Path("App/Frameworks/PravikMonitorApp.so"));
    }
    for (const char* picture : {"OrvAbout.jpg", "OrvVonrik.png", "ab256x256.jpg"}) {
      fs::copy_file(std::string(ZT_ORVANE_DATA_DIR) + "/" + picture,
                    mRoot.Path(std::string("App/Resources/") + picture));
    }
    mRoot.WriteFile("script/script", script);
    // The child reads the settings of the test's home: the simulated displays.
    static const bool saved = ZtGlobalData::Save();
    (void)saved;
  }
  ~OrvaneRun() {
    if (mPid > 0) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }
  OrvaneRun(const OrvaneRun&) = delete;
  OrvaneRun& operator=(const OrvaneRun&) = delete;

  std::string Path(const std::string& relative) const { return mRoot.Path(relative); }
  void WriteResource(const std::string& name, const std::string& text) {
    mRoot.WriteFile("App/Resources/" + name, text);
  }

  bool Start(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> argv{mRoot.Path("App/bin/Orvane")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> environment{"ZT_SCRIPT_DIR=" + mRoot.Path("script")};
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("ZT_SCRIPT_DIR=", 0) != 0) environment.emplace_back(*e);
    }
    std::vector<char*> env;
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = mRoot.Path("out.txt");
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawn(&mPid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) mPid = -1;
    return spawned == 0;
  }

  // The exit status, or -1 when the program has not ended within the time.
  int WaitExit(int timeoutSeconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (mPid > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // Requests the stand-in sends at its next heartbeat; waits until it took them.
  bool Send(const std::string& lines) {
    mRoot.WriteFile("script/inbox.tmp", lines);
    fs::rename(mRoot.Path("script/inbox.tmp"), mRoot.Path("script/inbox"));
    return Until([&] { return !fs::exists(mRoot.Path("script/inbox")); });
  }

  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(mRoot.Path("script/log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool LogHas(const std::string& line) const {
    const auto log = Log();
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  std::string Output() const {
    std::ifstream in(mRoot.Path("out.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The program's top-level X windows that are on the screen.
  std::vector<std::string> VisibleWindows() const {
    const zttest::ToolResult found =
        // --all: by default xdotool takes a window that meets any one
        // condition, which every named window does.
        zttest::RunTool(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(mPid), "--name", ".*"},
            std::string(), 10);
    std::vector<std::string> ids;
    std::istringstream in(found.out);
    for (std::string id; in >> id;) {
      // Only managed top-level windows (the frame and dialogs).
      if (zttest::RunTool({"xprop", "-id", id, "WM_STATE"}, std::string(), 10).out.find("Normal") !=
          std::string::npos)
        ids.push_back(id);
    }
    return ids;
  }

  static bool Until(const std::function<bool()>& done, int timeoutMs = zttest::kGuiDeadlineMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  zttest::TempFolder mRoot;
  pid_t mPid = -1;
};

// Where a window lies on the root window and how large it is (xwininfo).
struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
Geometry WindowGeometry(const std::string& id) {
  const std::string info = zttest::RunTool({"xwininfo", "-id", id}, std::string(), 10).out;
  const auto value = [&](const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
  };
  return Geometry{value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                  value("Height:")};
}

std::string Property(const std::string& id, const std::string& name) {
  return zttest::RunTool({"xprop", "-id", id, name}, std::string(), 10).out;
}

// The calls of the log from the first that begins with first.
std::vector<std::string> From(const std::vector<std::string>& log, const std::string& first) {
  auto at =
      std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
  return std::vector<std::string>(at, log.end());
}

// A call as the stand-in logs it (second data 0) and a request line of its
// script and inbox files.
std::string Called(long command, long data, long target, const std::string& text = "") {
  return "CallApp " + std::to_string(command) + " " + std::to_string(data) + " " + std::to_string(target) +
         " 0 " + text;
}
std::string Request(long command, long data, long target, const std::string& text = "") {
  return std::to_string(command) + " " + std::to_string(data) + " " + std::to_string(target) + " " + text +
         "\n";
}

// The start answered as the library does: the guide window (id 42) on
// display 1 inside 10017, the splash (id 77) inside 1011.
const std::string kStartScript = std::to_string(MCGuideOrvane) + " send " +
                                 Request(MCCreateGuideWindow, 42, 0, "1") + std::to_string(ZtSplash) +
                                 " send " + Request(ZtSplash, 77, 0);

TEST(ZtOrvAppTest, StartsShowsTheGuideWithoutTheSplashOverItAndShutsDownInOrder) {
  ZT_REQUIRE_GUI();
  ZT_REQUIRE_GUI_TOOL("wmctrl");
  OrvaneRun run(kStartScript);
  run.WriteResource("OrvaneStrings-UTF8.txt",
                    "AppName = \n{\n  eng = \"Orvane\"\n}\nAppVersion = \n{\n  eng = \"3.0\"\n}\n");
  ASSERT_TRUE(run.Start({"relative-profile.icc"}));
  ASSERT_TRUE(OrvaneRun::Until([&] { return run.LogHas(Called(ZtSplash, 0, 0)); })) << run.Output();
  // The start, in order: message function, AppInit, 10017 (whose call made
  // the guide window: its 1102, the modes and the calculator), 1011.
  const auto log = run.Log();
  ASSERT_GE(log.size(), 8u);
  EXPECT_EQ(log[0], "SetUICommFunc");
  EXPECT_EQ(log[1], "AppInit Orvane3");
  EXPECT_EQ(log[2], Called(MCGuideOrvane, 0, 0));
  // The guide window's calls: the Gamut View page opens the library's gamut
  // view, asks for the profile list and gives each slot's colour (red,
  // green, blue without preferences); the Spot Color page asks for the
  // colour-difference window.
  std::vector<std::string> expected{Called(ZtWindowMoved, 0, 42), Called(ZtGamutViewer, 0, 0),
                                    Called(ZtICCProfileMgrList, 0, 42)};
  const char* const colours[] = {"255 0 0", "0 255 0", "0 0 255"};
  const char* const stored[] = {"255,0,0", "0,255,0", "0,0,255"};
  for (int slot = 0; slot < 3; ++slot) {
    const std::string key = "GamutView/Line" + std::to_string(slot + 1) + "Color";
    expected.push_back(Called(ZtPreferenceValue, 0, 0, key));
    expected.push_back(Called(ZtPreferenceValue, 1, 0, key + " = " + stored[slot]));
    expected.push_back(Called(ZtGamutViewProfileLineColor, slot, 42, colours[slot]));
  }
  for (const std::string& call :
       {Called(ZtColorDeltaMeasuring, 0, 0), Called(MCUpdateCalibrationModes, 7, 0),
        Called(MCSettingsSetCalibrationMode, -3, 0), Called(ZtColorCalculator, 42, 0)})
    expected.push_back(call);
  ASSERT_GE(log.size(), 3 + expected.size());
  const std::vector<std::string> guide(log.begin() + 3, log.begin() + 3 + static_cast<long>(expected.size()));
  EXPECT_EQ(guide, expected);
  // A document on the command line arrives after the start, as an absolute path.
  const std::string document =
      Called(ZtOpenDocument, 0, 0, fs::current_path().string() + "/relative-profile.icc");
  EXPECT_TRUE(OrvaneRun::Until([&] { return run.LogHas(document); })) << document;
  const auto later = run.Log();
  EXPECT_LT(std::find(later.begin(), later.end(), Called(ZtSplash, 0, 0)),
            std::find(later.begin(), later.end(), document));

  // The guide window (titled with the name and version) is up as soon as
  // the start is done, alone: the splash asked for after it does not come
  // up over it (where it took the first click), and the library is asked to
  // end its splash.
  std::string guideId;
  ASSERT_TRUE(OrvaneRun::Until([&] {
    const auto windows = run.VisibleWindows();
    if (windows.size() != 1 ||
        Property(windows[0], "_NET_WM_NAME").find("\"Orvane 3.0\"") == std::string::npos)
      return false;
    guideId = windows[0];
    return WindowGeometry(guideId).width > 400;
  }));
  EXPECT_TRUE(OrvaneRun::Until([&] { return run.LogHas(Called(ZtClose, 0, 77)); }));
  // The library's answer.
  ASSERT_TRUE(run.Send(Request(ZtClose, 0, 77)));
  EXPECT_EQ(run.VisibleWindows(), std::vector<std::string>{guideId});
  const Geometry shown = WindowGeometry(guideId);
  // On the right display, centred by the calibration page's measuring area
  // (left of the window's middle, so the window lies right of the centre).
  EXPECT_GE(shown.x + shown.width / 2, 1920 + 640 - 15);
  EXPECT_LE(shown.x + shown.width, 1920 + 1280);

  // Two About requests: one About window.
  ASSERT_TRUE(run.Send(Request(ZtAboutWindow, 0, 0) + Request(ZtAboutWindow, 0, 0)));
  ASSERT_TRUE(OrvaneRun::Until([&] { return run.VisibleWindows().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto windows = run.VisibleWindows();
  ASSERT_EQ(windows.size(), 2u);
  const std::string aboutId = windows[0] == guideId ? windows[1] : windows[0];
  const std::string listed = zttest::RunTool({"wmctrl", "-l"}, std::string(), 10).out;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 2) << listed;

  // Closing the About window, then the guide: the ordered shut-down.
  zttest::RunTool({"wmctrl", "-i", "-c", aboutId}, std::string(), 10);
  ASSERT_TRUE(OrvaneRun::Until([&] { return run.VisibleWindows().size() == 1; }));
  zttest::RunTool({"wmctrl", "-i", "-c", guideId}, std::string(), 10);
  EXPECT_EQ(run.WaitExit(), 0) << run.Output();
  const auto end = run.Log();
  ASSERT_GE(end.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(end.end() - 3, end.end()),
            (std::vector<std::string>{"SetUICommFunc", "AppDeInit", "unload"}));
}

TEST(ZtOrvAppTest, WithoutTheLibraryTheBoxAndAnEndWithoutReadingTheStringTables) {
  ZT_REQUIRE_GUI();
  OrvaneRun run(kStartScript, false);
  run.WriteResource("ZtStrings-UTF8.txt", "AppName = \n{\n  eng = \"Orvane\"\n}\n");
  // An access time older than the change time: a read would renew it.
  const std::string table = run.Path("App/Resources/ZtStrings-UTF8.txt");
  const timespec times[2] = {{946684800, 0}, {0, UTIME_NOW}};
  ASSERT_EQ(utimensat(AT_FDCWD, table.c_str(), times, 0), 0);
  zttest::DialogAnswer answer("^Error$", {"Return"});
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(answer.Wait());
  const int status = run.WaitExit();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_NE(run.Output().find("Application library not found - terminating program."), std::string::npos)
      << run.Output();
  struct stat after {};
  ASSERT_EQ(stat(table.c_str(), &after), 0);
  EXPECT_EQ(after.st_atim.tv_sec, 946684800);
}

TEST(ZtOrvAppTest, AFailedStartShowsItsNumberAndShutsDownInOrder) {
  ZT_REQUIRE_GUI();
  OrvaneRun run(std::to_string(MCGuideOrvane) + " return 5\n");
  zttest::DialogAnswer answer("^Error$", {"Return"});
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(answer.Wait());
  const int status = run.WaitExit();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_NE(run.Output().find("Application start failed [error: 5] - terminating program."),
            std::string::npos)
      << run.Output();
  EXPECT_EQ(From(run.Log(), Called(MCGuideOrvane, 0, 0)),
            (std::vector<std::string>{Called(MCGuideOrvane, 0, 0), "SetUICommFunc", "AppDeInit", "unload"}));
}

TEST(ZtOrvAppTest, UnreadableStringTablesAreReportedAndTheStartGoesOn) {
  ZT_REQUIRE_GUI();
  OrvaneRun run("");
  // A folder where the table should be cannot be read as one.
  fs::create_directories(run.Path("App/Resources/ZtStrings-UTF8.txt"));
  zttest::DialogAnswer answer("^Error$", {"Return"});
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(answer.Wait());
  ASSERT_TRUE(OrvaneRun::Until([&] { return run.LogHas(Called(ZtSplash, 0, 0)); })) << run.Output();
  EXPECT_NE(run.Output().find("Language support not loaded"), std::string::npos) << run.Output();
  EXPECT_TRUE(run.LogHas("AppInit Orvane3"));
  // The library's quit ends the program normally.
  ASSERT_TRUE(run.Send(Request(ZtQuit, 0, 0)));
  EXPECT_EQ(run.WaitExit(), 0) << run.Output();
  EXPECT_EQ(run.Log().back(), "unload");
}

// The program with its shipped string table: the guide window takes the
// library's calculator value without sending it back, and an instrument
// prompt keeps its box, then switches the positioning laser on again.
TEST(ZtOrvAppTest, TheGuideWindowAnswersTheLibrarysMessagesInTheProgram) {
  ZT_REQUIRE_GUI();
  OrvaneRun run(kStartScript);
  fs::copy_file(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt",
                run.Path("App/Resources/OrvaneStrings-UTF8.txt"));
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(OrvaneRun::Until([&] { return run.LogHas(Called(ZtSplash, 0, 0)); })) << run.Output();
  const long rgb = ('R' << 24) | ('G' << 16) | ('B' << 8) | ' ';
  ASSERT_TRUE(run.Send(Request(ZtColorCalculatorStr, rgb, 42, "255 128 0")));
  {
    zttest::DialogAnswer answer("^Information$", {"Return"});
    ASSERT_TRUE(run.Send(Request(ZtInfoBox, 87, 42, "Please set the TORVIK into calibration position.")));
    EXPECT_TRUE(answer.Wait());
  }
  const std::string laser = Called(ZtMDDeviceCommand, 0, 0, "SetLaser\\n1");
  const std::string sensor = Called(ZtMDDeviceCommand, 0, 0, "SetSensorActive\\n1");
  ASSERT_TRUE(OrvaneRun::Until([&] { return run.LogHas(sensor); })) << run.Output();
  const auto log = run.Log();
  EXPECT_EQ(std::find(log.begin(), log.end(), laser) + 1, std::find(log.begin(), log.end(), sensor));
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("CallApp " + std::to_string(ZtColorCalculatorStr) + " ", 0) == 0;
  }));
  ASSERT_TRUE(run.Send(Request(ZtQuit, 0, 0)));
  EXPECT_EQ(run.WaitExit(), 0) << run.Output();
}

TEST(ZtOrvAppTest, ExportsTheFiveForwardersOnly) {
  bool started = false;
  std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_ORVANE_PROGRAM, &started);
  if (!started) ZT_SKIP_WITHOUT_TOOL() << "nm is missing";
  // The toolkit's own symbols that its shared library binds into the program
  // (vtables and type information of its inline classes) are not ours.
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.find("wx") != std::string::npos; }),
              names.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AppDeInit", "AppInit", "CallApp", "CallUI", "SetUICommFunc"}));
}

}  // namespace ztorvapp_test
