/*
 * Drives the DDC simulator directly, without a plug-in host, against a simulation text file in a
 * temporary home. Describe writes what the display offers, the device reads it, and Key looks up
 * what the device stored through a separate ZtMonitorSimulation, so the checks do not depend on
 * the device's own memory. Command takes the text route through ReadWrite. SetVCPFeature, ReadEDID
 * and GetCapabilityStr refuse to work without a connection, so the tests call ConnectMonitor
 * before they expect results from them. The capability string is checked apart from this, by a
 * small strict parser.
 */
#include "ZtDDCSimulatorDevice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace ztddcsimulatordevice_test {

// A strict reading of an MCCS capability string: one outer group of entries
// name(value), whose values are words and nested groups, and nothing after
// the outer group. Answers the entries, or false.
bool ParseCapability(const std::string& s, std::map<std::string, std::string>* entries) {
  // The next unread character; each read of s[pos] comes after a check against the size. Entries
  // are stored as they are found, so a false answer can leave some behind.
  size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  };
  skipBlanks();
  if (pos >= s.size() || s[pos++] != '(') return false;
  for (;;) {
    skipBlanks();
    if (pos >= s.size()) return false;  // the outer group never closes
    if (s[pos] == ')') break;
    const size_t nameStart = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) ++pos;
    // The parenthesis has to follow the name at once: "vcp (10)" is refused, as is an empty name.
    if (pos == nameStart || pos >= s.size() || s[pos] != '(') return false;
    const std::string name = s.substr(nameStart, pos - nameStart);
    const size_t valueStart = ++pos;
    // Counts open groups so that a nested one stays within the value: "vcp(10 14(01))" gives "10
    // 14(01)". The loop ends one past the closing parenthesis, hence the pos - 1 in the length
    // below.
    int depth = 1;
    while (pos < s.size() && depth > 0) {
      if (s[pos] == '(') ++depth;
      if (s[pos] == ')') --depth;
      ++pos;
    }
    if (depth != 0) return false;
    (*entries)[name] = s.substr(valueStart, pos - 1 - valueStart);
  }
  // The loop was left with pos on the outer closing parenthesis. After it only blanks may follow.
  ++pos;
  skipBlanks();
  return pos == s.size();
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

// The simulator takes this vendor and product for model type 3, the one with a matrix and
// backlight commands.
std::string Type3EDID() {
  zttest::EDIDBuilder b;
  b.vendor = "NRV";
  b.product = 0x5623;
  return Hex(b.Build());
}

// Halves each channel, whatever the name says: an input of 1 gives 0.5.
class Doubling : public ZtTrafo {
 public:
  int GetSrcDim() const override { return 3; }
  ZtVector Transform(const ZtVector& v) override {
    return ZtVector(3, ZtSpace::RGB, v[0] / 2, v[1] / 2, v[2] / 2);
  }
};

class ZtDDCSimulatorDeviceTest : public zttest::QuietTest {
 protected:
  // The members, sim included, are built before this body runs, so the device exists before its
  // description does. Tests that never call Describe get a display with nothing but its port.
  ZtDDCSimulatorDeviceTest() {
    mEnv.Unset("DISPLAY");
    Describe("");
  }

  // Display A on port 0 with the extra keys; display B has no port.
  void Describe(const std::string& extra) {
    mHome.WriteFile(
        "home/data/Zeltra/MonitorSimulation.txt",
        "Display0 = A\nA = \n{\n  DDCPort = 0\n" + extra + "}\nDisplay1 = B\nB = \n{\n  Name = b\n}\n");
  }
  // Selects the display by its port, as the device does, and answers "missing" for a key that is
  // not there, which tells it from an empty value.
  std::string Key(const char* key) const {
    ZtMonitorSimulation simulation;
    simulation.SetPortInfo("DDCPort", 0);
    return simulation.GetString(key, "missing", -1).c_str();
  }
  // An answer of "untouched" means that the command wrote nothing into the buffer.
  std::string Command(const char* key, const char* in = nullptr) {
    char out[1000] = "untouched";
    sim.ReadWrite(key, in, out, sizeof out);
    return out;
  }

  // The order of these members matters: sim is last, so it is built after the environment and home
  // are in place and destroyed before they go.
  zttest::ScopedEnv mEnv;
  zttest::TempHome mHome;
  zttest::ScopedSleep mSleep;
  ZtDDCSimulatorDevice sim;
};

TEST(ZtDDCSimulatorCapabilityTest, BuiltInStringParsesStrictly) {
  std::map<std::string, std::string> entries;
  ASSERT_TRUE(ParseCapability(kZtSimulatorCapability, &entries));
  EXPECT_EQ(entries["mccs_ver"], "1.1");
  EXPECT_EQ(entries["type"], "LCD");
  EXPECT_NE(entries["vcp"].find("10 12 14(01 02 04 06 07 08 0B) 16 18 1A"), std::string::npos);
  EXPECT_EQ(entries["gamma_table"], "size(300) r_ofs(0 )g_ofs(100) b_ofs(200)");
  // The parser is strict: without its last parenthesis the string fails.
  const std::string cut(kZtSimulatorCapability, std::strlen(kZtSimulatorCapability) - 1);
  EXPECT_FALSE(ParseCapability(cut, &entries));
  EXPECT_FALSE(ParseCapability(std::string(kZtSimulatorCapability) + ")", &entries));
}

TEST_F(ZtDDCSimulatorDeviceTest, EmptySimulationGivesTheDefaults) {
  EXPECT_EQ(sim.GetAPIVersion(), 5);
  ASSERT_EQ(sim.ConnectMonitor(0, 7), 0);
  EXPECT_TRUE(sim.IsConnected());
  EXPECT_EQ(Key("Connected"), "true");
  EXPECT_EQ(sim.GetBrightness(), 1.0);
  EXPECT_EQ(sim.GetGreenGain(), 1.0);
  unsigned long current = 9;
  unsigned long maximum = 9;
  sim.GetVCPFeature(0x10, current, maximum);
  EXPECT_EQ(current, 0u);
  EXPECT_EQ(maximum, 1024u);
  EXPECT_STREQ(sim.GetCapabilityStr(), kZtSimulatorCapability);
  // The built-in EDID: NEC, product 0x662C, no model type of its own.
  EXPECT_EQ(sim.GetVendorProductID(), 0xA338662Cu);
  // With no type to report, the vendor/product word itself comes back.
  EXPECT_EQ(sim.GetModelType(0), sim.GetVendorProductID());
  EXPECT_STREQ(sim.GetName(), "LCD2180UX");
  EXPECT_EQ(sim.InputSource(), 1);
  EXPECT_FALSE(sim.SupportsCurves(0));
  EXPECT_EQ(sim.GetMaxPorts(), 12);
}

TEST_F(ZtDDCSimulatorDeviceTest, SimulationValuesAreRead) {
  Describe("  VCPVAL_0012 = 33\n  VCPMAX_0012 = 90\n  Contrast = 0.25\n  Capability = \"(vcp(10))\"\n");
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  unsigned long current = 0;
  unsigned long maximum = 0;
  sim.GetVCPFeature(0x12, current, maximum);
  EXPECT_EQ(current, 33u);
  EXPECT_EQ(maximum, 90u);
  EXPECT_EQ(sim.GetContrast(), 0.25);
  EXPECT_STREQ(sim.GetCapabilityStr(), "(vcp(10))");
  // The command takes the feature code in decimal, so 18 is the 0x12 above, while the keys in the
  // file spell it as four hex digits.
  EXPECT_EQ(Command("GetVCP", "18"), "VCP(18) : value = 33, maxValue = 90");
}

TEST_F(ZtDDCSimulatorDeviceTest, VCPWritesAreUnconditionalAndDoNotWait) {
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  sim.SetVCPFeature(0x12, 40, 500, false);
  EXPECT_EQ(Key("VCPVAL_0012"), "40");
  // Already 40: written again all the same (the file is rewritten).
  std::filesystem::remove(mHome.Path("home/data/Zeltra/MonitorSimulationControls.txt"));
  // If the device skipped a value it already holds, the removed file would stay away and Key would
  // answer "missing".
  sim.SetVCPFeature(0x12, 40, 500, false);
  EXPECT_EQ(Key("VCPVAL_0012"), "40");
  Command("SetVCP", "18 41");
  EXPECT_EQ(Key("VCPVAL_0012"), "41");
  sim.SetBrightness(0.4);
  sim.SetRedGain(0.9);
  EXPECT_EQ(Key("Brightness"), "0.400000");
  EXPECT_EQ(sim.GetRedGain(), 0.9);
  EXPECT_EQ(zttest::ScopedSleep::Total(), 0u);
}

TEST_F(ZtDDCSimulatorDeviceTest, WithoutAConnection) {
  unsigned char buffer[128];
  std::memset(buffer, 0x77, sizeof buffer);
  EXPECT_EQ(sim.ReadEDID(buffer), -1);
  EXPECT_EQ(buffer[0], 0x77);
  EXPECT_ZT_ERROR(sim.GetCapabilityStr(), ZtErr::IOErr);
  EXPECT_ZT_ERROR(sim.SetVCPFeature(0x10, 1, 0, true), ZtErr::IOErr);
  // Reading works: the display without a port answers.
  unsigned long current = 9;
  unsigned long maximum = 9;
  sim.GetVCPFeature(0x10, current, maximum);
  EXPECT_EQ(maximum, 1024u);

  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  sim.Disconnect();
  EXPECT_FALSE(sim.IsConnected());
  // No value is checked here; the read just must not throw after the disconnect.
  sim.GetVCPFeature(0x10, current, maximum);
  EXPECT_ZT_ERROR(sim.SetVCPFeature(0x10, 1, 0, true), ZtErr::IOErr);
  // No simulated display answers on port 5.
  EXPECT_ZT_ERROR(sim.ConnectMonitor(5, 0), ZtErr::IOErr);
}

TEST_F(ZtDDCSimulatorDeviceTest, EDIDTextIsCheckedBeforeAByteIsWritten) {
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  // One text too long at 257 bytes, one with bad digits after a full 128 bytes, and one with an
  // odd number of digits. The second would fill the buffer if conversion ran ahead of the check.
  for (const std::string& bad : {std::string(514, 'A'), std::string(256, 'A') + "ZZ", std::string("ABC")}) {
    // The device stays connected while the file changes, so ReadEDID has to read the description
    // anew.
    Describe("  EDID = " + bad + "\n");
    unsigned char buffer[128];
    std::memset(buffer, 0x77, sizeof buffer);
    EXPECT_ZT_ERROR(sim.ReadEDID(buffer), ZtErr::FormatErr);
    EXPECT_EQ(buffer[0], 0x77);
    EXPECT_EQ(buffer[127], 0x77);
  }
  Describe("  EDID = " + Type3EDID() + "\n");
  unsigned char buffer[128];
  EXPECT_EQ(sim.ReadEDID(buffer), 0);
  EXPECT_EQ(Hex(std::vector<uint8_t>(buffer, buffer + 128)), Type3EDID());
}

TEST_F(ZtDDCSimulatorDeviceTest, MatrixAndBacklightByModelType) {
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  // Not type 3: as the device, an empty matrix text.
  EXPECT_EQ(Command("GetMatrix"), "");
  EXPECT_EQ(Command("SupportsBacklight"), "0");
  EXPECT_ZT_ERROR(Command("SetMatrix", "1 0 0 0 1 0 0 0 1"), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(Command("SetBacklight", "1 1 1"), ZtErr::UndefProc);

  Describe("  EDID = " + Type3EDID() + "\n");
  // A new device, because sim connected while the display still had the built-in EDID.
  ZtDDCSimulatorDevice type3;
  ASSERT_EQ(type3.ConnectMonitor(0, 0), 0);
  char out[100] = "";
  EXPECT_STREQ(type3.ReadWrite("GetMatrix", nullptr, out, sizeof out), "1 0 0 0 1 0 0 0 1");
  type3.ReadWrite("SetMatrix", "2 0 0 0 2 0 0 0 2", nullptr, 0);
  EXPECT_EQ(Key("Matrix"), "2 0 0 0 2 0 0 0 2");
  // The matrix text has 17 characters and needs an 18th for the terminator, so this size is one
  // short.
  EXPECT_ZT_ERROR(type3.ReadWrite("GetMatrix", nullptr, out, 17), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(type3.ReadWrite("SetMatrix", nullptr, out, 100), ZtErr::ArgErr);
  EXPECT_STREQ(type3.ReadWrite("SupportsBacklight", nullptr, out, 2), "1");
  type3.ReadWrite("SetBacklight", "1 1 1", nullptr, 0);
  EXPECT_ZT_ERROR(type3.ReadWrite("SetBacklight", nullptr, nullptr, 0), ZtErr::ArgErr);
}

TEST_F(ZtDDCSimulatorDeviceTest, OtherCommandsLeaveTheAnswerAlone) {
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  for (const char* key : {"Version", "LastError", "GetCurves", "SaveSettings", "ResetOnError",
                          "GetStabilizer", "SetEmulationGamma", "NoSuchKey"}) {
    EXPECT_EQ(Command(key, "1"), "untouched") << key;
  }
  EXPECT_ZT_ERROR(sim.ReadWrite(nullptr, nullptr, nullptr, 0), ZtErr::ArgErr);
  Command("SetMode", "1");
  EXPECT_EQ(Command("GetMode"), "1");
  // "Send" goes to the real channel, which the simulator never opens.
  const ZtError e = zttest::ErrorOf([&] { Command("Send", "6E5182011000 11"); });
  // GetErr answers an unsigned value, so the negative code is converted the same way before
  // comparing.
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(-43));
  EXPECT_STREQ(e.GetErrName(), "err");
}

TEST_F(ZtDDCSimulatorDeviceTest, Type3CalibrationStateWritesOnlyItsKeys) {
  Describe("  EDID = " + Type3EDID() + "\n");
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  // A negative brightness leaves the display's brightness alone, so that key stays missing below.
  sim.InitCalibrationMode(-1.0, nullptr);
  EXPECT_EQ(Key("VCPVAL_00f7"), "3");
  EXPECT_EQ(Key("VCPVAL_00f6"), "missing");
  EXPECT_EQ(Key("Contrast"), "0.700000");
  EXPECT_EQ(Key("RedGain"), "1.000000");
  EXPECT_EQ(Key("BlueGain"), "1.000000");
  EXPECT_EQ(Key("Brightness"), "missing");
  EXPECT_EQ(Key("Matrix"), "missing");
  // Mode 1 changes what the next call writes: feature 0xF7 becomes 4 where it was 3, and the
  // matrix is set to identity.
  Command("SetMode", "1");
  sim.InitCalibrationMode(0.6, nullptr);
  EXPECT_EQ(Key("VCPVAL_00f7"), "4");
  EXPECT_EQ(Key("Matrix"), "1 0 0 0 1 0 0 0 1");
  EXPECT_EQ(Key("Brightness"), "0.600000");
}

TEST_F(ZtDDCSimulatorDeviceTest, OtherDisplaysTakeTheCommonCalibrationState) {
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  sim.InitCalibrationMode(0.8, nullptr);
  EXPECT_EQ(Key("Brightness"), "0.800000");
  // The common state uses half contrast, where type 3 takes 0.7.
  EXPECT_EQ(Key("Contrast"), "0.500000");
  EXPECT_EQ(Key("GreenGain"), "1.000000");
}

TEST_F(ZtDDCSimulatorDeviceTest, CalibrationGoesToTheSimulation) {
  ASSERT_EQ(sim.ConnectMonitor(0, 0), 0);
  Doubling halving;
  sim.SetRGBCalibration(halving, nullptr);
  const std::string red = Key("RLUT");
  // Each entry is a blank and eight characters, so 18 characters hold the first two. The second is
  // half of 1/255, 0.001961; the linear curve below gives the full step, 0.003922.
  EXPECT_EQ(red.substr(0, 18), " 0.000000 0.001961");
  sim.SetRGBCurve(1.0, nullptr);
  EXPECT_EQ(Key("GLUT").substr(0, 18), " 0.000000 0.003922");
}

}  // namespace ztddcsimulatordevice_test
