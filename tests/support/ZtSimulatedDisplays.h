#ifndef TESTS_SUPPORT_ZTSIMULATEDDISPLAYS_H
#define TESTS_SUPPORT_ZTSIMULATEDDISPLAYS_H

// Two simulated displays side by side in a private home, no X display:
// "Left" (1920 x 1080 at 0, 0) and "Right" (1280 x 1024 at 1920, 0). Their
// video-card tables live in the simulation's controls. The display list is
// enumerated afresh on construction.

#include <algorithm>
#include <string>

#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtTestKit.h"

namespace zttest {

// The smallest whole ICC profile: a 132-byte header (its size, 'acsp') and
// an empty tag table; the marker (at most 28 bytes) in the header's
// reserved bytes makes profiles differ. The display-profile layer takes it
// as a display's profile; a profile reader finds no tags in it.
inline std::string HeaderOnlyProfile(const std::string& marker) {
  std::string bytes(132, '\0');
  bytes[3] = static_cast<char>(132);
  bytes.replace(36, 4, "acsp");
  bytes.replace(100, std::min<size_t>(marker.size(), 28), marker.substr(0, 28));
  return bytes;
}

// A display whose profile file went bad after it was assigned: a whole
// profile is assigned, then the file is overwritten with the text.
inline void AssignDamagedProfile(int display, const std::string& path, const std::string& text) {
  WriteFile(path, HeaderOnlyProfile("damaged later"));
  ZtMonitorMgr::Instance()->SetSystemProfile(display, ZtFileSpec(Text(path)));
  WriteFile(path, text);
}

class SimulatedDisplays {
 public:
  SimulatedDisplays() {
    mEnv.Unset("DISPLAY");
    mHome.WriteFile(
        "home/data/Zeltra/MonitorSimulation.txt",
        "Display0 = Left\nDisplay1 = Right\nRect0 = Left/Rect\nRect1 = Right/Rect\n"
        "Left = \n{\n  Rect = \"0 0 1920 1080\"\n}\nRight = \n{\n  Rect = \"1920 0 1280 1024\"\n}\n");
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
  }

  const TempHome& Home() const { return mHome; }

 private:
  ScopedEnv mEnv;
  TempHome mHome;
};

}  // namespace zttest

#endif
