// The profile page's measuring information with the TORVIK as the guide's
// instrument: the plug-in's class and libTORVIK's functions built into the
// test, over the FTDI stand-in and the TORVIK simulator, registered in the
// host under "TORVIK".
#include <memory>
#include <string>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtFTDIStandIn.h"
#include "ZtKV027Device.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtGuideHost.h"
#include "support/ZtStderrCapture.h"
#include "support/ZtTORVIKSimulator.h"
#include "support/ZtTestKit.h"

namespace mcguidesaveprofiletorvik_test {

// The page with its measuring information in reach.
class InfoPage : public MCGuideSaveProfile {
 public:
  using MCGuideSaveProfile::MCGuideSaveProfile;
  std::string Info() { return MeasureInfo().c_str(); }
};

class InfoGuide : public MCGuide {
 public:
  void CreatePanels(int) override {
    page = new InfoPage(*this, GetRefID(), 0);
    AppendPanel(page, true);
  }
  InfoPage* page = nullptr;
};

TEST(MCGuideSaveProfileTORVIKTest, MeasureInfoCarriesTheInstrumentsStatus) {
  ZtFTDIScopedStandIn scoped;
  auto simulator = zttest::AttachTORVIK(scoped.standIn);
  zttest::ScopedBrilloxClock clock(scoped.standIn);
  zttest::StderrCapture libraryLog;
  zttest::ScopedDebugLevel quiet(-1);
  zttest::GuideHost host;
  ZtModuleMgr::Instance()->Register(ZtKV027Device::New, ZtMeasDevice::Delete, "TORVIK",
                                    kZtMeasDeviceCategory);
  zttest::GuideHost::UseDevice("TORVIK");

  auto* guide = new InfoGuide();
  guide->Init(MCGuideColorimeter, 0);
  simulator->light = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(guide->GetDevice(true), nullptr);
  EXPECT_EQ(simulator->zeroAdjusts.size(), 11u);
  simulator->temperature = 26.0f;
  simulator->light = {1000.0f, 2000.0f, 500.0f};
  ZtVector none;
  guide->GetDevice(false)->Measure(none);
  EXPECT_EQ(guide->page->Info(),
            "Device = TORVIK, Correction = Wide Gamut CCFL [ok, internal], Serial = KV27000012345, "
            "Temperature = 26.000000, DeviceCalibration = 0");
  guide->Delete();
  ZtMeasDeviceMgr::DeleteInstance();
  EXPECT_FALSE(ZtKV027Device::IsConnected());
}

}  // namespace mcguidesaveprofiletorvik_test
