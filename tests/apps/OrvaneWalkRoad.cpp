// The main job's GUI run (scripts/run.sh): Orvane, the calibration library
// and the Virtual Device laid out under a folder with a private home there,
// on the sRGB display at 120 cd/m² of the monitor simulation, "MonitorSimulation"
// on, the display's stored speed 2 (support/ZtOrvaneWalk.h). For start the
// simulated display is as large as the X screen; the walk's is 1920 x 1080.
//   OrvaneWalkRoad start <folder>            starts Orvane for the user
//   OrvaneWalkRoad walk <folder> <script> [profile name]
//                                            runs the walk script, which saves the
//                                            profile under the name given
//                                            ("Simulated display" by default), then
//                                            prints where the screenshots, the
//                                            profile and the report went, what
//                                            stays in force after a login, and the
//                                            figures
// Both run on the current X display; the walk needs a window manager, a
// session bus and the accessibility bus there. Neither reaches the machine's
// colord: the run has its own on a private system bus where it can (as
// root), else none.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuideSaveProfile.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "support/ZtColordBus.h"
#include "support/ZtOrvaneWalk.h"
#include "support/ZtRoadPrinting.h"

extern char** environ;

namespace {

int Spawn(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    return 127;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What stays in force after the run: the login loader's autostart entry,
// and the profile colord names as the display's default when the desktop
// makes its device at the next login (colord on the run's private bus).
void PrintWhatStaysInForce(const zttest::OrvaneWalk& layout, const std::string& profile) {
  const std::string entry = layout.ConfigHome() + "/autostart/orvane-profile-loader.desktop";
  if (std::filesystem::exists(entry)) {
    std::printf("Login loader's autostart entry (runs %s):\n  %s\n", layout.Loader().c_str(), entry.c_str());
  } else {
    std::printf("No login loader's autostart entry was written.\n");
  }
  const std::string colord = zttest::ColordBus::Start();
  if (!colord.empty()) {
    std::printf("colord: not run here (%s)\n", colord.substr(0, colord.find('\n')).c_str());
    return;
  }
  const std::string named = zttest::ColordBus::DefaultAtNextLogin(zttest::ColordBus::DeviceOf(0), profile);
  std::printf("colord's default profile for display 0 at the next login:\n  %s\n",
              named.empty() ? "(none)" : named.c_str());
}

int Walk(const zttest::OrvaneWalk& layout, const std::string& folder, const std::string& script,
         const std::string& name) {
  const std::string out = folder + "/walk";
  std::printf(
      "Walking a calibration through Orvane on simulated display 0 (%s): 6500 K, gamma 2.2, "
      "100 cd/m\xc2\xb2, speed %d ...\n",
      zttest::RoadDisplays::Name(zttest::OrvaneWalk::kDisplay), zttest::OrvaneWalk::kSpeed);
  std::fflush(stdout);
  const int status =
      Spawn({"/usr/bin/python3", script, layout.Program(), "--out", out, "--profile-name", name});
  const zttest::WalkFacts facts(out + "/walk.txt");
  std::printf("\nScreenshots of the guide window:\n");
  for (const char* shot : {"after-splash", "during-run", "end-of-run"}) {
    const std::string path = facts.Get(std::string("screenshot_") + shot);
    if (!path.empty()) std::printf("  %s\n", path.c_str());
  }
  std::printf("The walk's log: %s/walk-log.txt\n", out.c_str());
  if (status != 0 || facts.Get("walk") != "passed") {
    std::printf("The walk did not pass: %s\n", facts.Get("walk").c_str());
    return 1;
  }
  const std::string profile = layout.DataHome() + "/icc/" + name + ".icc";
  std::printf("Profile written and assigned to display 0:\n  %s\n", profile.c_str());
  std::printf("Profile test report:\n  %s\n", facts.Get("report").c_str());
  std::printf("Times: guide window after %s ms, calibration %s ms\n", facts.Get("guide_ms").c_str(),
              facts.Get("run_ms").c_str());
  const zttest::RoadOracle::Figures f = layout.Measure(profile);
  std::printf("Figures (targets: %s;\n         dE2000 by lcms2, Lab relative to the target white):\n",
              zttest::RoadPrinting::TargetText().c_str());
  std::printf("  %-68s %.3f / %.3f\n", "17 grays to the target curve, dE2000 largest / mean", f.grayMax,
              f.grayMean);
  std::printf("  %-68s %.3f\n", zttest::RoadPrinting::WhiteLabel(f).c_str(), f.whiteDE);
  std::printf("  %-68s %.2f cd/m\xc2\xb2\n", "white luminance", f.whiteY);
  std::printf("  %-68s %.3f / %.3f\n", "profile against the display on MonitorRGB.txt, dE2000 mean / largest",
              f.profileMean, f.profileMax);
  PrintWhatStaysInForce(layout, profile);
  std::printf("A peer calibrator on the same display (quoted, not run):\n");
  for (const zttest::RoadPeerFigures& p : zttest::RoadDisplays::PeerFigures(zttest::OrvaneWalk::kDisplay)) {
    std::printf("  %4d readings: 17 grays dE2000 largest / mean %.2f / %.2f\n", p.readings, p.grayMax,
                p.grayMean);
  }
  return 0;
}

// The X screen's size as the simulated display's place ("0 0 width
// height"), so that the program places its windows on the screen the user
// looks at; the walk's own screen where none answers.
std::string ScreenRect() {
  const zttest::ToolResult root = zttest::RunTool({"xwininfo", "-root"}, std::string(), 10);
  const auto number = [&](const std::string& key) {
    const size_t at = root.out.find(key);
    return at == std::string::npos ? 0 : std::atoi(root.out.c_str() + at + key.size());
  };
  const int width = number("Width:");
  const int height = number("Height:");
  if (width <= 0 || height <= 0) return "0 0 1920 1080";
  return "0 0 " + std::to_string(width) + " " + std::to_string(height);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if ((mode != "start" && mode != "walk") || (mode == "walk" && argc < 4)) {
    std::fprintf(stderr, "usage: %s start <folder> | walk <folder> <walk script> [profile name]\n", argv[0]);
    return 2;
  }
  const std::string name = mode == "walk" && argc > 4 ? argv[4] : "Simulated display";
  // A name Save Profile would refuse is refused before the run, in its words.
  try {
    MCProfileFileName(ZtString(name.c_str()));
  } catch (const ZtError& refusal) {
    std::fprintf(stderr, "%s: %s\n", argv[0], refusal.what());
    return 2;
  }
  if (!std::filesystem::exists(zttest::RoadDisplays::kSRGB)) {
    std::fprintf(stderr, "%s is missing (Debian package colord-data)\n", zttest::RoadDisplays::kSRGB);
    return 1;
  }
  const std::string folder = std::filesystem::absolute(argv[2]).string();
  std::filesystem::remove_all(folder + "/home");
  std::filesystem::remove_all(folder + "/walk");
  const zttest::OrvaneWalk layout(folder, ZT_ORVANE_PROGRAM, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  zttest::ScopedEnv env;
  layout.Enter(env);
  // The simulated display never reaches the machine's colord: the run's own
  // colord on a private bus where it can run (as root), else no system bus.
  env.Set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/dev/null/no-system-bus-in-this-run");
  const bool colord = zttest::ColordBus::Start().empty();
  if (colord) env.Set("DBUS_SYSTEM_BUS_ADDRESS", zttest::ColordBus::Address());
  layout.Simulate(std::string(), mode == "start" ? ScreenRect() : "0 0 1920 1080");
  if (mode == "walk") return Walk(layout, folder, std::filesystem::absolute(argv[3]).string(), name);
  std::printf("Starting %s (home %s)\n", layout.Program().c_str(), layout.Home().c_str());
  std::fflush(stdout);
  const std::string program = layout.Program();
  char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), args);
  std::fprintf(stderr, "cannot start %s\n", program.c_str());
  return 127;
}
