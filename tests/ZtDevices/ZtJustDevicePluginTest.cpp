// The light-box plug-in as a host sees it: its registrations in order, its
// exports, and both classes reached by the position of their operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZtDevices/ZtJustDevice.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace ztjustdeviceplugin_test {

class ZtJustDevicePluginTest : public zttest::QuietTest {
 protected:
  ZtJustDevice* Create(const char* name) {
    return static_cast<ZtJustDevice*>(ZtModuleMgr::Instance()->CreateObj(name));
  }

  zttest::DeviceHost mHost{{ZT_JUST_DEVICE_PLUGIN}};
};

TEST_F(ZtJustDevicePluginTest, RegistersTheBoxThenItsSimulator) {
  ZtModuleMgr* mgr = ZtModuleMgr::Instance();
  const int box = mgr->FindEntry("ZtJustDevice");
  ASSERT_GE(box, 0);
  EXPECT_EQ(mgr->FindEntry("ZtJustSimulatorDevice"), box + 1);
  const struct {
    const char* name;
    long version;
  } classes[] = {{"ZtJustDevice", 2}, {"ZtJustSimulatorDevice", 1}};
  for (const auto& c : classes) {
    EXPECT_STREQ(mgr->GetObjType(mgr->FindEntry(c.name)).c_str(), "ZtMonitorDevice");
    ZtJustDevice* device = Create(c.name);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetAPIVersion(), c.version);
    char out[32] = {};
    device->ReadWrite("Name", nullptr, out, sizeof out);
    EXPECT_STREQ(out, c.name);
    mgr->DeleteObj(c.name, device);
  }
}

TEST_F(ZtJustDevicePluginTest, ExportsOnlyTheEntryFunctions) {
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_JUST_DEVICE_PLUGIN, &started);
  ASSERT_TRUE(started);
  EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));
}

// The simulator made by the plug-in dims the simulated card through its
// slots and leaves it as it found it when deleted.
TEST_F(ZtJustDevicePluginTest, SimulatorRestoresTheCardWhenDeleted) {
  mHost.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                         "Display0 = A\nA = \n{\n  Rect = \"0 0 1920 1080\"\n}\n");
  ZtMonitorMgr::Instance()->Init();
  const std::vector<unsigned short> before = zttest::VideoCardTable();
  ZtJustDevice* box = Create("ZtJustSimulatorDevice");
  box->SetBrightness(0.25, 0.25);
  const std::vector<unsigned short> dimmed = zttest::VideoCardTable();
  ASSERT_FALSE(dimmed.empty());
  EXPECT_NEAR(dimmed.back(), 0.25 * 65535, 1.0);
  box->Delete();
  EXPECT_EQ(zttest::VideoCardTable(), before);
}

}  // namespace ztjustdeviceplugin_test
