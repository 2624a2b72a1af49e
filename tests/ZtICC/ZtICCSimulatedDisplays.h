#ifndef TESTS_ZTICC_ZTICCSIMULATEDDISPLAYS_H
#define TESTS_ZTICC_ZTICCSIMULATEDDISPLAYS_H

// Video-card tables of simulated displays for the profile tests: two displays
// of the monitor simulation in a private home, no X display.

#include <memory>
#include <vector>

#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtTestKit.h"

namespace zticc_test {

struct GammaDeleter {
  void operator()(ZtGamma* g) const { g->Delete(); }
};
using GammaPtr = std::unique_ptr<ZtGamma, GammaDeleter>;

// Every entry of the three channels, channel after channel.
inline std::vector<unsigned short> Entries(const ZtGamma& gamma) {
  std::vector<unsigned short> all;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < gamma.ValueCount(); ++i) all.push_back(gamma.GetValue(c, i));
  }
  return all;
}

// The table loaded in a display's video card.
inline std::vector<unsigned short> CardEntries(int display) {
  GammaPtr card(ZtGamma::New());
  card->SetMonitorIndex(display);
  card->Get();
  return Entries(*card);
}

class SimulatedDisplaysTest : public zttest::QuietTest {
 protected:
  SimulatedDisplaysTest() {
    mEnv.Unset("DISPLAY");
    mHome.WriteFile(
        "home/data/Zeltra/MonitorSimulation.txt",
        "Display0 = Left\nDisplay1 = Right\nRect0 = Left/Rect\nRect1 = Right/Rect\n"
        "Left = \n{\n  Rect = \"0 0 1920 1080\"\n}\nRight = \n{\n  Rect = \"1920 0 1280 1024\"\n}\n");
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
  }

  zttest::ScopedEnv mEnv;
  zttest::TempHome mHome;
};

}  // namespace zticc_test

#endif
