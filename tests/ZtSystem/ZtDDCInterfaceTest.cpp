/*
 * Checks how a DDC connection is opened, shared, replaced and dropped, and what its EDID and
 * command transfers leave in the caller's buffer on success and failure. Most tests install an
 * opener that hands out simulated buses, then compare the recorded opens and the bus log with the
 * expected traffic. The rest feed the code from a simulation file, a temporary sysfs tree or plain
 * files. The openers and the sysfs root are process-wide settings, so each test that changes one
 * puts the old value back.
 */
#include "ZtSystem/ZtDDCInterface.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ZtI2CBus.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtTestKit.h"

namespace ztddcinterface_test {

// Puts simulated buses in place of the platform's for one test: each open
// hands out a new bus built by make (or fails with the error).
class ScopedBuses {
 public:
  // The opener captures this and reads eeprom and replies at each open, so a test must set both
  // before it connects, and this object must outlive every open.
  explicit ScopedBuses(int error = 0) {
    mPrevious =
        ZtSetI2CBusOpener([this, error](int, unsigned long id, int bus, std::unique_ptr<ZtI2CBus>& out) {
          // Recorded before the error check, so refused opens are listed too. Display 42 on bus 0
          // gives "42/0".
          opened.push_back(std::to_string(id) + "/" + std::to_string(bus));
          if (error != 0) return error;
          auto sim = std::make_unique<ZtSimulatedI2CBus>(eeprom);
          for (const auto& r : replies) sim->AddReply(r);
          // Taken before the move, since sim is empty afterwards. The pointer doesn't own the bus
          // and dangles once the receiver of out destroys it.
          last = sim.get();
          out = std::move(sim);
          return 0;
        });
  }
  ~ScopedBuses() { ZtSetI2CBusOpener(mPrevious); }

  std::vector<uint8_t> eeprom = zttest::EDIDBuilder().Build();
  std::vector<std::vector<uint8_t>> replies;
  std::vector<std::string> opened;
  ZtSimulatedI2CBus* last = nullptr;

 private:
  ZtI2CBusOpener mPrevious;
};

class ZtDDCInterfaceTest : public zttest::QuietTest {
 protected:
  ZtDDCInterfaceTest() { mEnv.Unset("DISPLAY"); }
  zttest::ScopedEnv mEnv;
};

}  // namespace ztddcinterface_test

using ztddcinterface_test::ScopedBuses;
using ztddcinterface_test::ZtDDCInterfaceTest;

TEST_F(ZtDDCInterfaceTest, TransfersWithoutAConnectionAnswerMinus43) {
  ZtDDCInterface ddc;
  unsigned char buffer[128];
  // A nonzero pattern shows that a call refused for lack of a connection leaves the buffer alone,
  // whereas a failed transfer zeroes it.
  std::fill(std::begin(buffer), std::end(buffer), 0x77);
  EXPECT_EQ(ddc.ReadEDID(buffer), -43);
  EXPECT_EQ(ddc.SendI2CCommand(buffer, 4), -43);
  EXPECT_EQ(ddc.ReceiveI2CCommand(buffer, 4), -43);
  for (unsigned char b : buffer) ASSERT_EQ(b, 0x77);
  EXPECT_FALSE(ddc.IsConnected());
}

TEST_F(ZtDDCInterfaceTest, ReadsTheEDIDInOneCombinedRequest) {
  ScopedBuses buses;
  ZtDDCInterface ddc;
  ASSERT_EQ(ddc.ConnectMonitorID(42, 0), 0);
  EXPECT_TRUE(ddc.IsConnected());
  EXPECT_EQ(ddc.GetMonitorID(), 42);
  unsigned char edid[128] = {};
  ASSERT_EQ(ddc.ReadEDID(edid), 0);
  EXPECT_TRUE(std::equal(edid, edid + 128, buses.eeprom.begin()));
  // One log entry means one request: a byte written to A0, then 128 bytes read from A1. Separate
  // transfers would give two entries.
  EXPECT_EQ(buses.last->Log(), std::vector<std::string>{"WA0:1 RA1:128"});
}

TEST_F(ZtDDCInterfaceTest, SameDisplayKeepsItsConnectionAnotherReplacesIt) {
  ScopedBuses buses;
  ZtDDCInterface ddc;
  ASSERT_EQ(ddc.ConnectMonitorID(42, 0), 0);
  // The bus argument differs, yet no second open is recorded: the display ID alone decides whether
  // the connection is kept.
  EXPECT_EQ(ddc.ConnectMonitorID(42, 1), 0);
  EXPECT_EQ(buses.opened, std::vector<std::string>{"42/0"});
  EXPECT_EQ(ddc.ConnectMonitorID(43, 0), 0);
  EXPECT_EQ(buses.opened, (std::vector<std::string>{"42/0", "43/0"}));
  ddc.Disconnect();
  EXPECT_FALSE(ddc.IsConnected());
  EXPECT_EQ(ddc.GetMonitorID(), 0);
}

TEST_F(ZtDDCInterfaceTest, FailedOpenStaysDisconnectedButRemembersTheDisplay) {
  ScopedBuses buses(-EACCES);
  ZtDDCInterface ddc;
  EXPECT_EQ(ddc.ConnectMonitorID(9, 0), -EACCES);
  EXPECT_FALSE(ddc.IsConnected());
  EXPECT_EQ(ddc.GetMonitorID(), 9);
}

TEST_F(ZtDDCInterfaceTest, DDCCIBuffersGoToTheirAddresses) {
  ScopedBuses buses;
  // Three bytes answer a six-byte read, so the rest must come back as zeros. Only one reply is
  // queued, which makes the second receive fail.
  buses.replies = {{0x6E, 0x88, 0x02}};
  ZtDDCInterface ddc;
  ASSERT_EQ(ddc.ConnectMonitorID(1, 0), 0);
  // The last byte is the XOR of the address 6E and the four bytes before it: 6E^51=3F, ^82=BD,
  // ^01=BC, ^10=AC.
  unsigned char command[5] = {0x51, 0x82, 0x01, 0x10, 0xAC};
  EXPECT_EQ(ddc.SendI2CCommand(command, 5), 0);
  ASSERT_EQ(buses.last->Written().size(), 1u);
  EXPECT_EQ(buses.last->Written()[0], std::vector<uint8_t>(command, command + 5));

  unsigned char reply[6];
  std::fill(std::begin(reply), std::end(reply), 0x99);
  EXPECT_EQ(ddc.ReceiveI2CCommand(reply, 6), 0);
  EXPECT_EQ(std::vector<uint8_t>(reply, reply + 6), (std::vector<uint8_t>{0x6E, 0x88, 0x02, 0, 0, 0}));
  // A display that does not answer: the platform's error, the buffer zeroed.
  std::fill(std::begin(reply), std::end(reply), 0x99);
  EXPECT_EQ(ddc.ReceiveI2CCommand(reply, 6), -EIO);
  EXPECT_EQ(std::vector<uint8_t>(reply, reply + 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(buses.last->Log(), (std::vector<std::string>{"W6E:5", "R6F:6", "R6F:6"}));
}

TEST_F(ZtDDCInterfaceTest, FailedEDIDReadLeavesZeros) {
  ScopedBuses buses;
  // Must precede the connect, because the bus is built from eeprom when it is opened.
  buses.eeprom.clear();
  ZtDDCInterface ddc;
  ASSERT_EQ(ddc.ConnectMonitorID(1, 0), 0);
  unsigned char edid[128];
  std::fill(std::begin(edid), std::end(edid), 0x55);
  EXPECT_EQ(ddc.ReadEDID(edid), -EIO);
  for (unsigned char b : edid) ASSERT_EQ(b, 0);
}

TEST_F(ZtDDCInterfaceTest, SimulatedDisplaysServeTheirEDIDWithoutABus) {
  zttest::TempHome home;
  const std::vector<uint8_t> edid = zttest::EDIDBuilder().Build();
  ZtString hex;
  hex.Bin2Str(edid.data(), static_cast<long>(edid.size()));
  // Defines display 0 with an EDID and display 1 without one, so index 2 is the first beyond the
  // list.
  home.WriteFile(
      "home/data/Zeltra/MonitorSimulation.txt",
      std::string("Display0 = A\nA = \n{\n  EDID = ") + hex.c_str() + "\n}\nDisplay1 = B\nB = \n{\n}\n");
  ZtDDCInterface ddc;
  ASSERT_EQ(ddc.ConnectMonitor(0, 0), 0);
  unsigned char read[128] = {};
  ASSERT_EQ(ddc.ReadEDID(read), 0);
  EXPECT_TRUE(std::equal(read, read + 128, edid.begin()));
  // A display without an EDID has no bus; an index beyond the list is not used.
  ZtDDCInterface second;
  EXPECT_NE(second.ConnectMonitor(1, 0), 0);
  EXPECT_FALSE(second.IsConnected());
  EXPECT_NE(second.ConnectMonitor(2, 0), 0);
  EXPECT_NE(second.ConnectMonitor(0, 1), 0);  // one DDC channel a display
}

TEST_F(ZtDDCInterfaceTest, ConnectorBusesAreFoundInTheSysfsTree) {
  namespace fs = std::filesystem;
  zttest::TempFolder tree;
  // Covers both layouts: a ddc link whose target is named i2c-4, and an i2c-7 directory inside the
  // connector. eDP-1 has neither and yields -1, as does a connector with no directory.
  fs::create_directories(tree.Path("class/drm/card0-HDMI-A-1"));
  fs::create_directories(tree.Path("devices/i2c-4"));
  fs::create_symlink(tree.Path("devices/i2c-4"), tree.Path("class/drm/card0-HDMI-A-1/ddc"));
  fs::create_directories(tree.Path("class/drm/card0-DP-2/i2c-7"));
  fs::create_directories(tree.Path("class/drm/card0-eDP-1"));
  // The checks up to the restore use EXPECT, as a failing ASSERT would return early and leave the
  // root pointing at the temporary tree.
  const std::string previous = ZtSetSysfsRoot(tree.Root());
  EXPECT_EQ(ZtFindConnectorI2CBus("HDMI-1"), 4);
  EXPECT_EQ(ZtFindConnectorI2CBus("HDMI-A-1"), 4);
  EXPECT_EQ(ZtFindConnectorI2CBus("DP-2"), 7);
  EXPECT_EQ(ZtFindConnectorI2CBus("eDP-1"), -1);
  EXPECT_EQ(ZtFindConnectorI2CBus("VGA-1"), -1);
  ZtSetSysfsRoot(previous);
}

TEST_F(ZtDDCInterfaceTest, KernelBusReportsSystemErrors) {
  zttest::TempFolder folder;
  ZtLinuxI2CBus bus;
  EXPECT_EQ(bus.Open(folder.Path("i2c-99")), -ENOENT);
  ZtI2CRequest request;
  request.replyType = 1;
  EXPECT_EQ(bus.Send(request), -EBADF);
  // A file that is not an i2c-dev device refuses the transfer.
  ASSERT_EQ(bus.Open(folder.WriteFile("i2c-3", "x")), 0);
  unsigned char reply[4];
  request.replyAddress = 0xA1;
  request.replyBuffer = reply;
  request.replyBytes = 4;
  // Opening a regular file succeeds, so the wrong file type only shows up when the transfer is
  // sent.
  EXPECT_EQ(bus.Send(request), -ENOTTY);
}
