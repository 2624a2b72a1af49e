#ifndef TESTS_SUPPORT_ZTSIMULATEDDISPLAYS_H
#define TESTS_SUPPORT_ZTSIMULATEDDISPLAYS_H

// Two simulated displays side by side in a private home, no X display:
// "Left" (1920 x 1080 at 0, 0) and "Right" (1280 x 1024 at 1920, 0). Their
// video-card tables live in the simulation's controls. The display list is
// enumerated afresh on construction.

#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtTestKit.h"

namespace zttest {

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
