// The main job's demonstration: calibrates and profiles simulated display 0
// (the Virtual Device playing the realistic display: sRGB primaries and tone
// curve, white 120.0 cd/m², black 0.1 cd/m²) headless through the
// calibration application library's six functions, as the road test does,
// and prints where the profile went and its figures beside a peer
// calibrator's on the same display.
// Usage: PravikMonitorAppRoad <folder> [speed]   (speed 0 to 2, default 2)

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ZtMonitorAppRoad.h"

int main(int argc, char** argv) {
  using Road = zttest::MonitorAppRoad;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder> [speed]\n", argv[0]);
    return 2;
  }
  const int speed = argc > 2 ? std::atoi(argv[2]) : 2;
  if (speed < 0 || speed > 2) {
    std::fprintf(stderr, "speed must be 0, 1 or 2\n");
    return 2;
  }
  if (!std::filesystem::exists(Road::kSRGB)) {
    std::fprintf(stderr, "%s is missing (Debian package colord-data)\n", Road::kSRGB);
    return 1;
  }
  const std::string root = std::filesystem::absolute(argv[1]).string();
  const std::string home = root + "/home";
  zttest::UsePrivateHome(home);

  const Road road(root, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const zttest::RoadDisplay display = zttest::RoadDisplay::kRealistic;
  Road::Simulate(home + "/data", display, "");
  std::printf("Calibrating simulated display 0 (%s) to 6500 K, gamma 2.2, 100 cd/m\xc2\xb2, speed %d ...\n",
              Road::Name(display), speed);
  const Road::Run run = road.Calibrate(speed, "Simulated display", 2);
  for (const std::string& alert : run.alerts) std::printf("  alert: %s\n", alert.c_str());
  if (!run.finished || run.success != 1 || run.profilePath.empty()) {
    std::printf("The calibration did not end with a saved profile.\n");
    return 1;
  }
  const Road::Figures f = road.Measure(display, run.profilePath);
  std::printf("Profile written and assigned to display 0:\n  %s\n", run.profilePath.c_str());
  std::printf("Figures (targets: %s;\n         dE2000 by lcms2, Lab relative to the target white):\n",
              Road::TargetText().c_str());
  std::printf("  %-68s %d\n", "readings", run.readings);
  std::printf("  %-68s %.3f / %.3f\n", "17 grays to the target curve, dE2000 largest / mean", f.grayMax,
              f.grayMean);
  std::printf("  %-68s %.3f\n", "17 grays to the target curve, dE76 mean", f.grayDE76Mean);
  std::printf("  %-68s %.3f\n", Road::WhiteLabel(f).c_str(), f.whiteDE);
  std::printf("  %-68s %.2f cd/m\xc2\xb2\n", "white luminance", f.whiteY);
  std::printf("  %-68s %.3f / %.3f\n", "profile against the display on MonitorRGB.txt, dE2000 mean / largest",
              f.profileMean, f.profileMax);
  std::printf("  %-68s %.3f / %.3f\n", "profile against the display at 256 grays, dE2000 mean / largest",
              f.profile.grayMean, f.profile.grayMax);
  std::printf("  %-68s %.3f / %.3f cd/m\xc2\xb2\n", "black of the profile / of the display", f.profile.blackY,
              f.profile.displayBlackY);
  std::printf("A peer calibrator on the same display (quoted, not run):\n");
  for (const zttest::RoadPeerFigures& p : Road::PeerFigures(display)) {
    std::printf("  %4d readings: 17 grays dE2000 largest / mean %.2f / %.2f", p.readings, p.grayMax,
                p.grayMean);
    if (p.white >= 0) std::printf(", white %.2f", p.white);
    std::printf("\n");
  }
  return 0;
}
