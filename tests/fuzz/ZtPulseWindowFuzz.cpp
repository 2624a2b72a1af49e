// libFuzzer target for the Pulse chart window's reading of the instrument's
// answers (target definition, stored strips and spots).
// Run: ZtPulseWindowFuzz -max_len=512 <work folder> pulsewindow-corpus/
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPulseWindowFuzzCheck.h"

namespace {

// The private home, removed when the process ends.
std::string gHome;

void RemoveHome() {
  std::error_code ignored;
  std::filesystem::remove_all(gHome, ignored);
}

}  // namespace

// The chart is shown on a display: one simulated display in a private home
// in the temporary folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "ZtPulseWindowFuzz-XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  gHome = folder;
  std::atexit(RemoveHome);
  const std::string& home = gHome;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  unsetenv("DISPLAY");
  std::filesystem::create_directories(home + "/data/Zeltra");
  std::ofstream(home + "/data/Zeltra/MonitorSimulation.txt")
      << "Display0 = Screen\nScreen = \n{\n  Rect = \"0 0 1920 1080\"\n  Gamma = 2.2\n  Luminance = 100\n}\n";
  zttest::StartPulseWindowDisplays();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckPulseWindow(data, size).empty()) std::abort();
  return 0;
}
