/*
 * Prepares the surroundings of a road run: SetUp skips before touching the environment, and
 * ScopedRoadHome points XDG_DATA_HOME at the data folder in which it then simulates the display.
 */
#include "support/ZtRoadFixture.h"

#include <filesystem>

namespace zttest {

void RoadTest::SetUp() {
  if (!std::filesystem::exists(RoadDisplays::kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  env.Unset("DISPLAY");
  env.Unset("ZT_RESOURCES_DIR");
}

ScopedRoadHome::ScopedRoadHome(const std::string& folder, RoadDisplay display) : mFolder(folder) {
  std::filesystem::create_directories(folder);
  mEnv.Set("HOME", folder);
  mEnv.Set("XDG_CONFIG_HOME", folder + "/config");
  mEnv.Set("XDG_DATA_HOME", folder + "/data");
  RoadDisplays::Simulate(folder + "/data", display, "");
}

}  // namespace zttest
