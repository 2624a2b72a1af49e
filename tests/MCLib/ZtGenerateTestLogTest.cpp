/*
 * Checks the text that the test log writes for its NEC, DDC and debug blocks, against simulated
 * displays and controller doubles in place of hardware. The fixture's host loads the plug-ins and
 * the two-display setup; a test then configures the doubles by key or replaces a class's creator
 * in the module manager. Both have to happen before a block is logged, because the log creates its
 * controller while writing that block. The result is compared as exact text, tabs and blank lines
 * included, and the doubles' recorded events show whether the controller was deleted.
 */
#include "MCLib/ZtGenerateTestLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtTools/ZtModuleMgr.h"
#include "plugins/ZtTestControllerDoubles.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztgeneratetestlog_test {

// Builds a binary EDID block and returns it as hex text, the form that both the display setup and
// the NEC double's EDID setting take. The first text slot carries the name and the second the
// serial.
std::string EDIDHex(const std::string& vendor, uint16_t product, const std::string& name,
                    const std::string& serial) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  builder.texts[0] = name;
  builder.texts[1] = serial;
  const std::vector<uint8_t> block = builder.Build();
  ZtString hex;
  hex.Bin2Str(block.data(), static_cast<long>(block.size()));
  return hex.c_str();
}

// Two simulated displays, each behind the DDC/CI simulator's port of its
// index.
std::string TwoDisplays() {
  return "Display0 = Left\nDisplay1 = Right\n"
         "Left = \n{\n  Rect = \"0 0 1920 1200\"\n  DDCPort = 0\n  EDID = " +
         EDIDHex("NEC", 0x678C, "Left Test", "L-0001") +
         "\n}\n"
         "Right = \n{\n  Rect = \"1920 0 3200 1024\"\n  DDCPort = 1\n  EDID = " +
         EDIDHex("ZTL", 0x2002, "Right Test", "R-0002") + "\n}\n";
}

// The NEC double whose first display fails while its EDID is read. Made in
// the test program, where the host's settings do not reach it: it answers
// for itself.
class FirstDisplayFailsNEC : public zttestcontrollers::NECDouble {
 public:
  // ReadEDID gets no display index, so the one opened last is kept here for it.
  int Open(int index, int reserved) override {
    mIndex = index;
    return NECDouble::Open(index, reserved);
  }
  // Display 0 throws before the buffer is touched; for any other index the hex text is turned back
  // into bytes in the caller's buffer, which must have room for the whole block.
  int ReadEDID(unsigned char* edid) override {
    if (mIndex == 0) ZT_THROW_MSG(ZtErr::IOErr, "the display did not answer");
    ZtString(EDIDHex("NEC", 0x6787, "Second", "S-3").c_str()).Str2Bin(edid, nullptr);
    return 0;
  }
  // The base class answers first and the LastError text is written over its reply; the other way
  // round, the base could overwrite it. The null check lets calls without an output buffer
  // through, and snprintf cuts the text to the given size.
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    NECDouble::ReadWrite(key, in, out, size);
    if (out && std::string(key) == "LastError") std::snprintf(out, static_cast<size_t>(size), "no reply");
  }

 private:
  int mIndex = -1;
};

// The log with its indent reachable.
class Probe : public ZtGenerateTestLog {
 public:
  using ZtGenerateTestLog::IncLogLevel;
};

class ZtGenerateTestLogTest : public zttest::QuietTest {
 protected:
  ZtGenerateTestLogTest()
      : mHost({ZT_DDC_DEVICE_PLUGIN, std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"},
              TwoDisplays()) {}

  // A class name's entry replaced (or made) with the given functions.
  static void Register(ZtModuleMgr::CreateFunc create, ZtModuleMgr::DestroyFunc destroy, const char* name) {
    ZtModuleMgr::Instance()->Register(create, destroy, name, "ZtMonitorDevice");
  }
  // The DDC/CI simulator answers for the class the log creates.
  static void UseDDCSimulator() {
    // Creation is passed on under the simulator's own class name, so replacing the ZtDDCDevice
    // entry does not make the lookup call itself.
    Register([](long) { return ZtModuleMgr::Instance()->CreateObj("ZtDDCSimulatorDevice"); },
             [](void* c) { static_cast<ZtDDCDevice*>(c)->Delete(); }, "ZtDDCDevice");
  }
  void Configure(const char* controller, const std::string& key, const std::string& value) {
    mHost.Devices().Configure(controller, key, value);
  }
  // Counts events equal to the whole line, such as "ZtNECDevice:Delete"; an event with further
  // text after the call's name does not count.
  int Count(const char* controller, const char* call) {
    const std::vector<std::string>& events = mHost.Devices().Events();
    const std::string line = std::string(controller) + ":" + call;
    return static_cast<int>(std::count(events.begin(), events.end(), line));
  }
  // Each call uses a new log, so the text holds this one block and a test can compare it whole.
  // The text is copied into the returned string before the log goes away.
  static std::string NECBlock() {
    ZtGenerateTestLog log;
    log.LogNECInfo();
    return log.GetLogStr().c_str();
  }
  static std::string DDCBlock() {
    ZtGenerateTestLog log;
    log.LogDDCInfo();
    return log.GetLogStr().c_str();
  }

  zttest::GuideHost mHost;
};

TEST_F(ZtGenerateTestLogTest, AControllerOfAnotherVersionIsDeletedAndNamed) {
  Configure("ZtNECDevice", "Version", "8");
  Configure("ZtDDCDevice", "Version", "4");
  EXPECT_EQ(NECBlock(), "<NECInfo>\n\tVersion conflict: NECDevice not supported!\n</NECInfo>\n\n");
  EXPECT_EQ(DDCBlock(), "<DDCInfo>\n\tVersion conflict: DDCDevice not supported!\n</DDCInfo>\n\n");
  EXPECT_EQ(Count("ZtNECDevice", "Delete"), 1);
  EXPECT_EQ(Count("ZtDDCDevice", "Delete"), 1);
}

TEST_F(ZtGenerateTestLogTest, ADDCDisplayThatDoesNotAnswerIsNotConnected) {
  // With this setting neither display connects, yet both still get their own block.
  Configure("ZtDDCDevice", "ConnectMonitor", "1");
  Configure("ZtDDCDevice", "Answer Version", "5.1");
  EXPECT_EQ(DDCBlock(),
            "<DDCInfo>\n\tDDCDevice created! (Version: 5.1)\n\t2 Monitors connected\n"
            "\t<Monitor 0>\n\t\tnot connected\n\t</Monitor 0>\n"
            "\t<Monitor 1>\n\t\tnot connected\n\t</Monitor 1>\n</DDCInfo>\n\n");
  // The log frees what it created.
  EXPECT_EQ(Count("ZtDDCDevice", "Delete"), 1);
}

TEST_F(ZtGenerateTestLogTest, AnIOErrorIsLoggedAndTheNextDisplayFollows) {
  // The cast to ZtNECDevice* comes before the conversion to void*, since the destroy function
  // casts back to that same type; a void* made from the derived pointer would not be sure to give
  // the right address.
  Register([](long) -> void* { return static_cast<ZtNECDevice*>(new FirstDisplayFailsNEC()); },
           [](void* c) { static_cast<ZtNECDevice*>(c)->Delete(); }, "ZtNECDevice");
  const std::string block = NECBlock();
  // The vendor half of a3386787 is "NEC" packed as five-bit letters: 14, 5, 3 give 0x38A3, stored
  // high byte first and shown here with its bytes swapped as a338. The product 0x6787 follows.
  EXPECT_NE(block.find("\t<Monitor 0>\n\t\tAn I/O Error occured\n\t\tLastError = no reply\n"
                       "\t</Monitor 0>\n\t<Monitor 1>\n\t\tConnection = 1\n\t\tEDID-Name = Second\n"
                       "\t\tEDID-Serial = S-3\n\t\tVendorProductID = a3386787\n\t\tVCP(0x0218) = 0\n"
                       "\t\tEDID-Dump = \n"),
            std::string::npos)
      << block;
  // 27 is the length of the expected ending, so nothing may follow the second display's block
  // except the closing tag and a blank line.
  EXPECT_EQ(block.substr(block.size() - 27), "\n\t</Monitor 1>\n</NECInfo>\n\n");
}

TEST_F(ZtGenerateTestLogTest, ErrorsLeavingABlockBecomeItsText) {
  // Creation itself fails: a ZtError gives its text, anything else
  // "Unknown error".
  Register([](long) -> void* { ZT_THROW_MSG(ZtErr::IOErr, "plug-in broke"); }, [](void*) {}, "ZtNECDevice");
  const std::string nec = NECBlock();
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(nec.rfind("<NECInfo>\n\t", 0), 0u);
  EXPECT_NE(nec.find("plug-in broke"), std::string::npos) << nec;
  EXPECT_EQ(nec.substr(nec.size() - 13), "\n</NECInfo>\n\n");
  // An int is thrown because it is no ZtError and carries no text to log.
  Register([](long) -> void* { throw 7; }, [](void*) {}, "ZtDDCDevice");
  EXPECT_EQ(DDCBlock(), "<DDCInfo>\n\tUnknown error\n</DDCInfo>\n\n");
}

TEST_F(ZtGenerateTestLogTest, DebugTextLinesAfterTheFirstTakeTheIndent) {
  Probe log;
  log.IncLogLevel();
  log.LogDebugInfo("first line\nsecond line", false);
  EXPECT_EQ(std::string(log.GetLogStr().c_str()),
            "\t<DebugInfo>\nfirst line\n\tsecond line\n\t</DebugInfo>\n\n");
  log.DecLogLevel();
  log.SetLogStr("end\n");
  EXPECT_EQ(std::string(log.GetLogStr().c_str()).substr(log.GetLogStr().length() - 4), "end\n");
}

// The whole log of the two simulated displays, over the NEC double and the
// DDC/CI simulator, with the lines that change from run to run masked.
TEST_F(ZtGenerateTestLogTest, TheWholeLogOfTwoSimulatedDisplays) {
  UseDDCSimulator();
  Configure("ZtNECDevice", "Answer Version", "9.0 test");
  Configure("ZtNECDevice", "EDID", EDIDHex("NEC", 0x678C, "Left Test", "L-0001"));
  Configure("ZtNECDevice", "Control 2 18", "3");
  std::string log;
  {
    // The inner braces confine the debug level to the generation; the text is kept in the outer
    // string.
    zttest::ScopedDebugLevel level(1);
    log = ZtGenerateTestLog::Generate().c_str();
  }
  log = std::regex_replace(log, std::regex("\tSystem = [^\n]*\n"), "\tSystem = *\n");
  log = std::regex_replace(log, std::regex("\tDate&Time = [^\n]*\n"), "\tDate&Time = *\n");
  // The debug block holds what the controllers logged meanwhile: its
  // frame is checked, its lines are not.
  const size_t debug = log.find("<DebugInfo>\n");
  ASSERT_NE(debug, std::string::npos);
  // The ending is checked before the next line cuts the debug block off.
  EXPECT_EQ(log.substr(log.size() - 15), "\n</DebugInfo>\n\n");
  log = log.substr(0, debug);
  const std::string golden = zttest::ReadFile(zttest::Fixture("ZtGenerateTestLog.golden.txt"));
  EXPECT_EQ(log, golden);
  // On a mismatch the masked and shortened text is written out, in the same form as the golden
  // file, so the two can be compared directly.
  if (log != golden) zttest::WriteFile("/tmp/ZtGenerateTestLog.actual.txt", log);
}

}  // namespace ztgeneratetestlog_test
