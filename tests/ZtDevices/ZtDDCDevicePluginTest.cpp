// The DDC/CI controller plug-in as a host sees it: its registrations, its
// exports, and the simulator reached by the position of its operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtEdidDecode.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace ztddcdeviceplugin_test {

// The three letters of the manufacturer in a vendor/product word.
std::string Letters(unsigned long word) {
  // The manufacturer's two bytes sit swapped in the upper half of the word, so they are put back
  // in order before the five-bit letters are taken. For 0xA338662C the code is 0x38A3, whose
  // groups 14, 5 and 3 give "NEC".
  const unsigned long code = ((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF);
  std::string s;
  for (int shift : {10, 5, 0}) s += static_cast<char>('A' - 1 + ((code >> shift) & 31));
  return s;
}

class ZtDDCDevicePluginTest : public zttest::QuietTest {
 protected:
  // The cast is unchecked, so the name has to be that of a ZtDDCDevice class. The object goes back
  // through DeleteObj under the same name.
  ZtDDCDevice* Create(const char* name) {
    return static_cast<ZtDDCDevice*>(ZtModuleMgr::Instance()->CreateObj(name));
  }
  // Replaces the whole description with one display on port 0. The closing brace follows extra
  // directly, so each line in it needs its own newline.
  void Describe(const std::string& extra) {
    mHost.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                           "Display0 = A\nA = \n{\n  DDCPort = 0\n" + extra + "}\n");
  }

  // gtest builds a new fixture for each test, so each one starts with its own host and home
  // folder.
  zttest::DeviceHost mHost{{ZT_DDC_DEVICE_PLUGIN}};
};

TEST_F(ZtDDCDevicePluginTest, RegistersTheControllerThenItsSimulator) {
  ZtModuleMgr* mgr = ZtModuleMgr::Instance();
  const int controller = mgr->FindEntry("ZtDDCDevice");
  const int simulator = mgr->FindEntry("ZtDDCSimulatorDevice");
  // Stops here on a negative index, which must not go on to GetObjType.
  ASSERT_GE(controller, 0);
  EXPECT_EQ(simulator, controller + 1);
  EXPECT_STREQ(mgr->GetObjType(controller).c_str(), "ZtMonitorDevice");
  EXPECT_STREQ(mgr->GetObjType(simulator).c_str(), "ZtMonitorDevice");
  for (const char* name : {"ZtDDCDevice", "ZtDDCSimulatorDevice"}) {
    ZtDDCDevice* device = Create(name);
    EXPECT_EQ(device->GetAPIVersion(), 5);
    EXPECT_EQ(device->GetMaxPorts(), 12);
    mgr->DeleteObj(name, device);
  }
  // Deleting a null object has to be accepted quietly.
  mgr->DeleteObj("ZtDDCDevice", nullptr);
}

TEST_F(ZtDDCDevicePluginTest, ExportsOnlyTheEntryFunctions) {
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_DDC_DEVICE_PLUGIN, &started);
  // Checked first, so that a symbol listing that never ran is not taken for a plug-in with wrong
  // exports.
  ASSERT_TRUE(started);
  // The vectors are compared whole, so one additional exported symbol fails the test just as a
  // missing one does.
  EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));
}

// The built-in EDID and one of each model row, read through the simulator's
// slots and checked against edid-decode.
TEST_F(ZtDDCDevicePluginTest, EDIDsAgreeWithEdidDecode) {
  // A missing tool fails the test; it does not skip it.
  ASSERT_TRUE(zttest::HaveTool("edid-decode"));
  struct Row {
    const char* vendor;
    uint16_t product;
    bool digital;
    // The expected model type. It is not handed to the simulator, which has to find it from the
    // vendor and product in the EDID.
    unsigned long type;  // 0: none
  } rows[] = {
      {nullptr, 0, true, 0},  // the built-in EDID
      {"SAM", 0x0338, true, 1},  {"IOD", 0x1882, false, 1}, {"VNK", 0xDA61, true, 2},
      {"NRV", 0x582D, true, 3},  {"TQX", 0x5624, true, 3},  {"LCA", 0x24C3, true, 4},
      {"JEN", 0x2401, false, 0}, {"QRS", 0xBEEF, true, 0},
  };
  zttest::TempFolder folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.vendor ? row.vendor : "built-in");
    std::string extra;
    // Without a vendor no EDID key is written, and the simulator falls back on its built-in one.
    if (row.vendor) {
      zttest::EDIDBuilder b;
      b.vendor = row.vendor;
      b.product = row.product;
      b.digital = row.digital;
      const std::vector<uint8_t> e = b.Build();
      ZtString hex;
      hex.Bin2Str(e.data(), 128);
      extra = std::string("  EDID = ") + hex.c_str() + "\n";
    }
    Describe(extra);
    ZtDDCDevice* sim = Create("ZtDDCSimulatorDevice");
    ASSERT_EQ(sim->ConnectMonitor(0, 0), 0);
    unsigned char edid[128] = {};
    ASSERT_EQ(sim->ReadEDID(edid), 0);
    const zttest::EdidDecoded d = zttest::EdidDecode(folder, edid);
    EXPECT_TRUE(d.checksumValid);
    // The low 16 bits are the product code, the upper 16 the manufacturer.
    const unsigned long word = sim->GetVendorProductID();
    EXPECT_EQ(d.manufacturer, Letters(word));
    EXPECT_EQ(d.model, static_cast<long>(word & 0xFFFF));
    EXPECT_EQ(d.digital, sim->InputSource() == 1);
    if (!row.vendor) {
      EXPECT_EQ(d.manufacturer, "NEC");
      EXPECT_EQ(d.model, 0x662C);
    } else {
      EXPECT_EQ(d.manufacturer, row.vendor);
      EXPECT_EQ(d.model, row.product);
      EXPECT_EQ(d.digital, row.digital);
    }
    // The model type shows in what the slots answer.
    EXPECT_EQ(sim->SupportsCurves(0), row.type >= 2);
    // Types 0 and 1 have gains and no curves, types 2 to 4 the reverse. JEN is the exception: type
    // 0, but without gains.
    EXPECT_EQ(sim->SupportsGains(), row.type <= 1 && !(row.vendor && std::string(row.vendor) == "JEN"));
    ZtModuleMgr::Instance()->DeleteObj("ZtDDCSimulatorDevice", sim);
  }
}

TEST_F(ZtDDCDevicePluginTest, SimulatorThroughItsSlots) {
  Describe("  VCPMAX_0010 = 200\n");
  ZtDDCDevice* sim = Create("ZtDDCSimulatorDevice");
  ASSERT_EQ(sim->ConnectMonitor(0, 0), 0);
  // The 100 passed here does not become the maximum: the read below answers 200, from VCPMAX_0010
  // in the description.
  sim->SetVCPFeature(0x10, 150, 100, false);
  unsigned long current = 0;
  unsigned long maximum = 0;
  sim->GetVCPFeature(0x10, current, maximum);
  EXPECT_EQ(current, 150u);
  EXPECT_EQ(maximum, 200u);
  sim->SetRedGain(0.5);
  sim->SetGreenGain(0.6);
  sim->SetBlueGain(0.7);
  // Three different values, read in another order than they were set, so that two exchanged slots
  // would show.
  EXPECT_EQ(sim->GetRedGain(), 0.5);
  EXPECT_EQ(sim->GetBlueGain(), 0.7);
  EXPECT_EQ(sim->GetGreenGain(), 0.6);
  char out[100] = "untouched";
  sim->ReadWrite("Version", nullptr, out, sizeof out);
  EXPECT_STREQ(out, "untouched");
  // An error thrown inside the plug-in reaches the host.
  sim->Disconnect();
  EXPECT_ZT_ERROR(sim->GetCapabilityStr(), ZtErr::IOErr);
  ZtModuleMgr::Instance()->DeleteObj("ZtDDCSimulatorDevice", sim);
}

}  // namespace ztddcdeviceplugin_test
