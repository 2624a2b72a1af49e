// The main job's demonstration: calibrates and profiles simulated display 0
// (the Virtual Device playing sRGB.icc at 120 cd/m²) headless through the
// calibration application library's six functions, as the road test does,
// and prints where the profile went and its figures.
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
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("ZT_RESOURCES_DIR");

  const Road road(root, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  Road::Simulate(home + "/data", "");
  std::printf(
      "Calibrating simulated display 0 (sRGB.icc at 120 cd/m2) to 6500 K, gamma 2.2, 100 cd/m2, "
      "speed %d ...\n",
      speed);
  const Road::Run run = road.Calibrate(speed, "Simulated display", 2);
  for (const std::string& alert : run.alerts) std::printf("  alert: %s\n", alert.c_str());
  if (!run.finished || run.success != 1 || run.profilePath.empty()) {
    std::printf("The calibration did not end with a saved profile.\n");
    return 1;
  }
  const Road::Figures f = road.Measure(run.profilePath);
  std::printf("Profile written and assigned to display 0:\n  %s\n", run.profilePath.c_str());
  std::printf("Figures:\n");
  std::printf("  readings                                  %d\n", run.readings);
  std::printf("  17 grays, dE2000 largest / mean           %.3f / %.3f\n", f.grayMax, f.grayMean);
  std::printf("  17 grays, dE76 mean                       %.3f\n", f.grayDE76Mean);
  std::printf("  white dE2000 to the 6500 K target         %.3f\n", f.whiteDE);
  std::printf("  white luminance                           %.2f cd/m2\n", f.whiteY);
  std::printf("  profile against the display, dE2000 mean / largest  %.3f / %.3f\n", f.profileMean,
              f.profileMax);
  return 0;
}
