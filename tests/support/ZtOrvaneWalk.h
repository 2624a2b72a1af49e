#ifndef TESTS_SUPPORT_ZTORVANEWALK_H
#define TESTS_SUPPORT_ZTORVANEWALK_H

// The application road walked through the GUI program: Orvane, the
// calibration library and the Virtual Device in an application layout under
// a root folder (root/App/bin/Orvane and the login loader beside it,
// root/App/Frameworks with the library and PlugIns, root/App/Resources with the program's resources), a
// private home (root/home) holding the sRGB display at 120 cd/m² of RoadDisplays::Simulate with
// "MonitorSimulation" on and the display's stored speed, and a recording xdg-open (root/bin first on PATH,
// its calls in root/opened.txt). The walk itself is scripts/orvane-walk.py (python3 with pyatspi and
// xdotool), run on the current X display, which needs a window manager, a D-Bus session bus and the
// accessibility bus.
//
// Shared by the walk test, the walk benchmark and the main job's run.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtTestKit.h"

namespace zttest {

// What the walk noted, key by key, in its order (walk.txt).
class WalkFacts {
 public:
  WalkFacts() = default;
  explicit WalkFacts(const std::string& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(" = ");
      if (at != std::string::npos) mFacts[line.substr(0, at)].push_back(line.substr(at + 3));
    }
  }
  // The last value of a key, or empty.
  std::string Get(const std::string& key) const {
    const auto it = mFacts.find(key);
    return it == mFacts.end() || it->second.empty() ? std::string() : it->second.back();
  }
  std::vector<std::string> All(const std::string& key) const {
    const auto it = mFacts.find(key);
    return it == mFacts.end() ? std::vector<std::string>() : it->second;
  }
  double Number(const std::string& key) const {
    const std::string value = Get(key);
    return value.empty() ? -1 : std::atof(value.c_str());
  }

 private:
  std::map<std::string, std::vector<std::string>> mFacts;
};

// How the headless road's driver (tests/apps/PravikMonitorAppRoad at driver)
// says a run ended, run into folder (emptied first) at speed 2 on the display and with the
// targets of its options: the status line it prints after the line that
// names the run, its alerts aside; empty when it printed none or did not
// end within the time limit.
inline std::string RoadDriversResult(const std::string& driver, const std::string& folder,
                                     const std::vector<std::string>& options) {
  std::filesystem::remove_all(folder);
  std::vector<std::string> argv{driver, folder, "2"};
  argv.insert(argv.end(), options.begin(), options.end());
  const ToolResult run = RunTool(argv, std::string(), 600);
  if (run.timedOut) return std::string();
  std::istringstream lines(run.out);
  bool named = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Calibrating ", 0) == 0) named = true;
    if (named && line.rfind("  ", 0) == 0 && line.rfind("  alert: ", 0) != 0) return line.substr(2);
  }
  return std::string();
}

class OrvaneWalk {
 public:
  static constexpr RoadDisplay kDisplay = RoadDisplay::kSRGBProfile;
  static constexpr int kSpeed = 2;
  static constexpr const char* kPreferences = "Orvane3.prefs";

  // Lays out the application under root: the program, the library and the
  // Virtual Device (as MonitorAppRoad lays them out) and every resource of
  // the built layout's Resources folder beside the library.
  OrvaneWalk(const std::string& root, const std::string& program, const std::string& library,
             const std::string& plugin)
      : mRoot(root), mRoad(root, library, plugin) {
    namespace fs = std::filesystem;
    fs::create_directories(root + "/App/bin");
    fs::copy_file(program, Program(), fs::copy_options::overwrite_existing);
    // The login loader beside the program, as installed: the library names
    // it in the user's autostart entry.
    const fs::path loader = fs::path(program).parent_path() / "OrvaneProfileLoader";
    if (fs::exists(loader)) fs::copy_file(loader, Loader(), fs::copy_options::overwrite_existing);
    const fs::path resources = fs::path(library).parent_path().parent_path() / "Resources";
    fs::copy(resources, root + "/App/Resources",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root + "/home/data");
    fs::create_directories(root + "/home/config");
    fs::create_directories(root + "/tmp");
    fs::create_directories(root + "/bin");
    WriteText(root + "/bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + root + "/opened.txt\"\n");
    fs::permissions(root + "/bin/xdg-open",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }

  std::string Program() const { return mRoot + "/App/bin/Orvane"; }
  std::string Loader() const { return mRoot + "/App/bin/OrvaneProfileLoader"; }
  std::string Home() const { return mRoot + "/home"; }
  std::string DataHome() const { return mRoot + "/home/data"; }
  std::string ConfigHome() const { return mRoot + "/home/config"; }
  const MonitorAppRoad& Road() const { return mRoad; }

  // Points this process (and so the programs it starts) at the private home:
  // HOME, the XDG folders, TMPDIR, the all-users profile folder (inside the
  // home, not made) and PATH with the recording xdg-open first.
  void Enter(ScopedEnv& env) const {
    env.Set("HOME", Home());
    env.Set("XDG_CONFIG_HOME", ConfigHome());
    env.Set("XDG_DATA_HOME", DataHome());
    env.Set("TMPDIR", mRoot + "/tmp");
    env.Set("ZT_LOCAL_PROFILES_DIR", mRoot + "/home/local-profiles");
    env.Unset("ZT_RESOURCES_DIR");
    const char* path = std::getenv("PATH");
    env.Set("PATH", mRoot + "/bin:" + (path ? path : "/usr/bin:/bin"));
  }

  // The simulated display (extra keys of its section, e.g. a broken model),
  // "MonitorSimulation" on for the program and this process, and the
  // display's stored speed in the program's preferences; rect: the
  // display's place and size ("x y width height"); display: another of the
  // road's displays than the walk's own. Call after Enter.
  void Simulate(const std::string& extra = std::string(), const std::string& rect = "0 0 1920 1080",
                RoadDisplay display = kDisplay) const {
    RoadDisplays::Simulate(DataHome(), display, extra, 120, rect);
    WriteText(ConfigHome() + "/ZtGlobalData.txt", "MonitorSimulation = true\n");
    ZtGlobalData::SetBool("MonitorSimulation", true);
    ZtMonitorMgr::Instance()->Init();
    const unsigned long id = ZtMonitorMgr::Instance()->GetMonitorID(0);
    WriteText(ConfigHome() + "/" + kPreferences,
              "MCMonitor" + std::to_string(id) + " = \n{\n  Speed = " + std::to_string(kSpeed) + "\n}\n");
    std::filesystem::remove(mRoot + "/opened.txt");
  }

  // Runs the walk script into out (its facts in out/walk.txt); options are
  // the script's own (--profile-name, --stop-after ...).
  ToolResult Walk(const std::string& script, const std::string& out, const std::vector<std::string>& options,
                  int timeoutSeconds) const {
    std::vector<std::string> argv{"/usr/bin/python3", script, Program(), "--out", out};
    argv.insert(argv.end(), options.begin(), options.end());
    return RunTool(argv, std::string(), timeoutSeconds);
  }

  // The files the program asked xdg-open to open, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> lines;
    std::ifstream in(mRoot + "/opened.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The road's figures on the card the walk left, and of the saved profile.
  RoadOracle::Figures Measure(const std::string& profile) const {
    return RoadOracle::Measure(kDisplay, mRoad.Patches(), profile);
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  std::string mRoot;
  MonitorAppRoad mRoad;
};

}  // namespace zttest

#endif
