// The controller-board plug-in as a host sees it: its registrations in
// order, its exports, and both classes reached by the position of their
// operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtDevices/ZtSornDevice.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace ztsorndeviceplugin_test {

// Loads the plug-in into a test host and uses its two classes as a host would: find the entry by
// name in the module manager, create the object, call it as a ZtSornDevice. The simulator too is
// held by that base pointer, so its own code is reached only through the virtual operations, whose
// order both sides must share. Objects are given back through DeleteObj or their own Delete.
class ZtSornDevicePluginTest : public zttest::QuietTest {
 protected:
  ZtSornDevice* Create(const char* name) {
    // The cast is unchecked, so the name must belong to a class derived from ZtSornDevice.
    return static_cast<ZtSornDevice*>(ZtModuleMgr::Instance()->CreateObj(name));
  }

  zttest::DeviceHost mHost{{ZT_SORN_DEVICE_PLUGIN}};
};

TEST_F(ZtSornDevicePluginTest, RegistersTheBoardThenItsSimulator) {
  ZtModuleMgr* mgr = ZtModuleMgr::Instance();
  const int board = mgr->FindEntry("ZtSornDevice");
  ASSERT_GE(board, 0);
  EXPECT_EQ(mgr->FindEntry("ZtSornSimulatorDevice"), board + 1);
  for (const char* name : {"ZtSornDevice", "ZtSornSimulatorDevice"}) {
    SCOPED_TRACE(name);
    EXPECT_STREQ(mgr->GetObjType(mgr->FindEntry(name)).c_str(), "ZtMonitorDevice");
    ZtSornDevice* device = Create(name);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetAPIVersion(), 8);
    char out[32] = {};
    device->ReadWrite("Name", nullptr, out, sizeof out);
    EXPECT_STREQ(out, "ZtSornDevice");
    device->ReadWrite("SetSettings", "38400", nullptr, 0);
    device->ReadWrite("GetSettings", nullptr, out, sizeof out);
    EXPECT_STREQ(out, "38400");
    mgr->DeleteObj(name, device);
  }
}

// The simulator made by the plug-in keeps its settings in the simulation
// files of the host's home.
TEST_F(ZtSornDevicePluginTest, SimulatorThroughItsSlots) {
  mHost.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                         "Display0 = A\nA = \n{\n  Control_1d = 18\n}\n");
  ZtSornDevice* device = Create("ZtSornSimulatorDevice");
  device->OpenStream();
  // Control 29 is the key Control_1d, because keys carry the number in hexadecimal; its value 18
  // makes the board type 4.
  EXPECT_EQ(device->GetBoardType(), 4);
  device->SetHue(0.25);
  EXPECT_DOUBLE_EQ(device->GetHue(), 0.25);
  EXPECT_EQ(device->ReadControl(29), 18);
  device->WriteControl(4, 1);
  EXPECT_EQ(device->InputSource(), 1);
  device->Delete();
  // The hue lands in a second file, apart from the description written above.
  EXPECT_NE(zttest::ReadFile(mHost.Home().Path("home/data/Zeltra/MonitorSimulationControls.txt")).find("Hue"),
            std::string::npos);
}

TEST_F(ZtSornDevicePluginTest, ExportsOnlyTheEntryFunctions) {
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_SORN_DEVICE_PLUGIN, &started);
  ASSERT_TRUE(started);
  // The whole list is compared, so one symbol too many fails the test just as a missing one does.
  EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));
}

}  // namespace ztsorndeviceplugin_test
