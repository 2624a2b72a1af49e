// The Spyder 3 driver over the USB stand-in with a simulated Spyder 3
// (support/ZtSpyder3Responder.h): start-up, measurements, the ambient-light
// sensor, and the faults of the device and its replies.
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ZtSpyder3Driver.h"
#include "support/ZtSpyder3Responder.h"
#include "support/ZtTestKit.h"

namespace ztspyder3driver_test {

// Drives the S3_ entry points against a simulated device and checks both what the caller gets back
// and what went over the simulated bus. A test attaches a peer, sets its tables, faults or
// replies, calls Start, and then compares results, the last error and the recorded requests.
// Tables and revision must be set before Start, since that is when the driver reads them. The
// driver stays open between calls, so a test that starts twice has to shut down in between. Beeps
// and waits land in static recorders, so retries can be counted without real delays.
struct Hooks {
  static int& Beeps() {
    static int beeps = 0;
    return beeps;
  }
  static std::vector<unsigned>& Sleeps() {
    static std::vector<unsigned> sleeps;
    return sleeps;
  }
  // Called at each wait: lets a held device go after that many waits.
  static std::function<void()>& OnSleep() {
    static std::function<void()> onSleep;
    return onSleep;
  }
  static void Beep(int) { ++Beeps(); }
  static void Sleep(unsigned ms) {
    // The wait is recorded before the callback runs, so a callback that tests Sleeps().size()
    // counts the current wait too: at the second wait it sees 2.
    Sleeps().push_back(ms);
    if (OnSleep()) OnSleep()();
  }
};

// The recorders are static and would carry counts from one test into the next, so the constructor
// resets them before installing the hooks. What the setters return is kept for the destructor to
// put back.
class ZtSpyder3DriverTest : public ::testing::Test {
 protected:
  ZtSpyder3DriverTest() {
    Hooks::Beeps() = 0;
    Hooks::Sleeps().clear();
    Hooks::OnSleep() = nullptr;
    mBeep = S3_SetBeepHook(&Hooks::Beep);
    mSleep = S3_SetSleepHook(&Hooks::Sleep);
  }
  // Shutdown comes first: the recorders are still installed, and mUSB, a member, is destroyed only
  // after this body, so a device left open is closed while its simulated bus still exists.
  ~ZtSpyder3DriverTest() override {
    S3_Shutdown();
    S3_SetBeepHook(mBeep);
    S3_SetSleepHook(mSleep);
    Hooks::OnSleep() = nullptr;
  }
  std::shared_ptr<zttest::Spyder3Peer> Attach() { return zttest::AttachSpyder3(mUSB.standIn); }
  int Start() {
    S3Info info{};
    return S3_Startup(&info);
  }
  static int LastError(int* sys = nullptr) { return S3_GetLastError(sys); }

  ZtUSBScopedStandIn mUSB;
  S3BeepHook mBeep;
  S3SleepHook mSleep;
};

TEST_F(ZtSpyder3DriverTest, StartupReadsTheEEPROMAndRunsATestMeasurement) {
  auto peer = Attach();
  S3Info info{};
  ASSERT_EQ(S3_Startup(&info), 1);
  EXPECT_EQ(info.version, 0x00060102u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(info.identification), 8), "SPY30001");
  EXPECT_TRUE(peer->device->IsOpen());
  EXPECT_EQ(peer->device->log[0], "set-config 1");
  EXPECT_EQ(peer->device->log[1], "claim 0");
  // Revision bytes one at a time, the four tables in reads of 36 bytes, the
  // seven further values, the identification, then the 500 µs measurement.
  std::vector<std::pair<int, int>> reads;
  for (const zttest::Spyder3Request& r : peer->requests) {
    if (r.request == 0xC4) {
      EXPECT_EQ(r.requestType, 0xC0);
      reads.push_back({r.value, r.index});
    }
  }
  // Each table is 27 floats, 108 bytes, hence three reads of 36: the first goes out at 16, 52 and
  // 88. The comparison covers the order too, so a read added, dropped or moved fails.
  const std::vector<std::pair<int, int>> expected = {
      {5, 1},    {6, 1},     {16, 36},   {52, 36},  {88, 36},   {128, 36}, {164, 36}, {200, 36},
      {256, 36}, {292, 36},  {328, 36},  {384, 36}, {420, 36},  {456, 36}, {0xF0, 4}, {0xF4, 4},
      {0xF8, 4}, {0x1FC, 4}, {0x16C, 4}, {0x70, 4}, {0x174, 4}, {8, 8}};
  EXPECT_EQ(reads, expected);
  ASSERT_EQ(peer->measureTimes, std::vector<uint32_t>{500});
  const zttest::Spyder3Request& start = peer->requests.back();
  EXPECT_EQ(start.requestType, 0x40);
  EXPECT_EQ(start.request, 0xC1);
  EXPECT_EQ(start.length, 8);
}

// Set 2 and the further values only where the revision says the device has
// them; a device without set 2 measures with set 1 (whose default tables
// read twice the set-2 value).
TEST_F(ZtSpyder3DriverTest, TheRevisionChoosesTheTablesReadAndUsed) {
  struct Case {
    uint16_t revision;
    bool set2;
    bool further;
    int X;
  };
  // Revision 2 has set 2 while 4 does not, so the choice is no simple threshold on the number. X
  // from set 2 is 10 × 1000 = 10000, and set 1 gives double that.
  for (const Case& c : {Case{0x0001, false, false, 20000}, Case{0x0002, true, false, 10000},
                        Case{0x0004, false, false, 20000}, Case{0x0106, true, true, 10000}}) {
    SCOPED_TRACE(c.revision);
    ZtUSBScopedStandIn usb;
    auto peer = zttest::AttachSpyder3(usb.standIn);
    peer->SetRevision(c.revision);
    peer->SetXYZ(10, 20, 40);
    S3Info info{};
    ASSERT_EQ(S3_Startup(&info), 1);
    EXPECT_EQ(info.version >> 16, c.revision);
    bool set2 = false;
    bool further = false;
    for (const zttest::Spyder3Request& r : peer->requests) {
      set2 = set2 || (r.request == 0xC4 && r.value == 256);
      further = further || (r.request == 0xC4 && r.value == 0x1FC);
    }
    EXPECT_EQ(set2, c.set2);
    EXPECT_EQ(further, c.further);
    int X = 0, Y = 0, Z = 0;
    ASSERT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 1);
    EXPECT_NEAR(X, c.X, 2);
    EXPECT_NEAR(Z, 4 * c.X, 8);
    // Needed before the round ends: the next S3_Startup would otherwise fail with
    // kS3AlreadyInitialized, and usb goes away with this scope.
    S3_Shutdown();
  }
}

// The time goes out as 24 bits of microseconds: the upper 16 bits swapped
// in the value, the low 8 in the index (setup bytes 2 to 5 big-endian and a
// zero), clipped to 0xFFFFFF.
TEST_F(ZtSpyder3DriverTest, MeasuringTimeInMicroseconds) {
  auto peer = Attach();
  ASSERT_EQ(Start(), 1);
  struct Case {
    unsigned short sixtieths;
    uint32_t us;
    uint8_t setup[4];
  };
  // 60 sixtieths are one second; 1 gives 16666, the fraction of 16666.67 cut off; 1200 would be
  // 20000000, above 16777215, and is clipped.
  for (const Case& c :
       {Case{60, 1000000, {0x0F, 0x42, 0x40, 0x00}}, Case{180, 3000000, {0x2D, 0xC6, 0xC0, 0x00}},
        Case{1, 16666, {0x00, 0x41, 0x1A, 0x00}}, Case{1200, 0xFFFFFF, {0xFF, 0xFF, 0xFF, 0x00}}}) {
    SCOPED_TRACE(c.sixtieths);
    int X = 0, Y = 0, Z = 0;
    ASSERT_EQ(S3_GetXYZ(c.sixtieths, &X, &Y, &Z), 1);
    EXPECT_EQ(peer->measureTimes.back(), c.us);
    const zttest::Spyder3Request& r = peer->requests.back();
    // Both fields are split low byte first, as a USB setup packet carries them. For 1000000 µs,
    // 0x0F4240, value is 0x420F and index 0x0040.
    const uint8_t setup[4] = {uint8_t(r.value), uint8_t(r.value >> 8), uint8_t(r.index),
                              uint8_t(r.index >> 8)};
    EXPECT_EQ(std::vector<uint8_t>(setup, setup + 4), std::vector<uint8_t>(c.setup, c.setup + 4));
  }
}

// Channels 1 to 7 at 1000, 500, 200, 100, 0, 10 and 1 pulses per second
// over exactly one second (end 123077 × 65 / 8 = 1000000 µs after start 0);
// sensor 3 feeds no channel. By hand:
//   level 1  X = 0.5 + 1000·0.01 + 500·0.002 + 200·0.001 + 10·0.1 + 1·0.25 = 12.95
//            Y = 1 + 1000·0.02 + 500·0.004 = 23
//            Z = 200·0.05 + 100·0.02 = 12
//   level 2  X' = x + 0.001·x·y = 12.95 + 0.29785 = 13.24785
//            Y' = y + 0.0004·y·y = 23 + 0.2116 = 23.2116
//            Z' = 0.123·x + z = 1.59285 + 12 = 13.59285
TEST_F(ZtSpyder3DriverTest, XYZOfACountsBlockThroughBothLevels) {
  auto peer = Attach();
  std::array<float, 27> c{};
  // Nine entries per output: the constant, then the weights of channels 0 to 7, so c[2] belongs to
  // channel 1. The 99s sit on channel 0, which must not contribute; c[6] weighs channel 5, which
  // has no pulses and adds nothing.
  c[0] = 0.5f, c[1] = 99, c[2] = 0.01f, c[3] = 0.002f, c[4] = 0.001f, c[6] = 5, c[7] = 0.1f, c[8] = 0.25f;
  c[9] = 1, c[10] = 99, c[11] = 0.02f, c[12] = 0.004f;
  c[19] = 99, c[22] = 0.05f, c[23] = 0.02f;
  std::array<float, 27> d{};
  // Nine entries per output again, now factors for terms of the level-1 results: within a row,
  // offset 0 is x, 1 is y, 2 is z, 3 is x·y and 7 is y·y.
  d[0] = 1, d[3] = 0.001f, d[10] = 1, d[16] = 0.0004f, d[18] = 0.123f, d[20] = 1;
  peer->SetTable(256, c);
  peer->SetTable(384, d);
  ASSERT_EQ(Start(), 1);
  std::vector<uint8_t> block(72, 0);
  // Writes one 24-bit little-endian number. The block holds three groups of eight sensors: end
  // times, start times, then pulse counts, 72 bytes together.
  auto put = [&](int group, int sensor, uint32_t value) {
    for (int b = 0; b < 3; ++b) block[size_t(24 * group + 3 * sensor + b)] = uint8_t(value >> (8 * b));
  };
  // One more than the rate wanted, as n pulses span n − 1 intervals: 1001 pulses in one second
  // give 1000. The order is by sensor, so the 2, 101 and 11 at sensors 4, 5 and 7 reach channels
  // 7, 4 and 6.
  const uint32_t pulses[8] = {1001, 501, 201, 9999, 2, 101, 0, 11};
  for (int sensor = 0; sensor < 8; ++sensor) {
    put(0, sensor, 123077);
    put(1, sensor, 0);
    put(2, sensor, pulses[sensor]);
  }
  peer->nextBlocks = {block, block};
  int X = 0, Y = 0, Z = 0;
  ASSERT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 1);
  // Results are in thousandths with the rest cut off, not rounded: 13247.85 becomes 13247, where
  // rounding would give 13248.
  EXPECT_EQ(X, 13247);
  EXPECT_EQ(Y, 23211);
  EXPECT_EQ(Z, 13592);
  // Level 1 alone.
  ASSERT_EQ(S3_GetXYZEx(60, &X, &Y, &Z, 0), 1);
  // The exact result is a whole number here, so a tiny float error below it would truncate to
  // 12949; hence the tolerance.
  EXPECT_NEAR(X, 12950, 1);
  EXPECT_NEAR(Y, 23000, 1);
  EXPECT_NEAR(Z, 12000, 1);
}

// Tables from a damaged EEPROM: readings beyond int saturate, one that is
// not a number reads 0.
TEST_F(ZtSpyder3DriverTest, ReadingsBeyondIntSaturate) {
  auto peer = Attach();
  std::array<float, 27> c{};
  // Entries 0, 9 and 18 are the constants of X, Y and Z, and with all weights zero each reading is
  // its constant alone. Converting such floats to int directly is undefined in C++, so the limits
  // must be applied first.
  c[0] = 1e30f, c[9] = -1e30f, c[18] = std::numeric_limits<float>::quiet_NaN();
  peer->SetTable(256, c);
  ASSERT_EQ(Start(), 1);
  int X = 0, Y = 0, Z = 1;
  ASSERT_EQ(S3_GetXYZEx(60, &X, &Y, &Z, 0), 1);
  EXPECT_EQ(X, std::numeric_limits<int>::max());
  EXPECT_EQ(Y, std::numeric_limits<int>::min());
  EXPECT_EQ(Z, 0);
}

// Sensor 0 feeds channels 0 and 1; times scale by 65/8 (truncating); a
// sensor without pulses has period 2147483647.
TEST(ZtSpyder3DecodeTest, ChannelMapAndScaling) {
  std::vector<uint8_t> block(72, 0);
  auto put = [&](int group, int sensor, uint32_t value) {
    for (int b = 0; b < 3; ++b) block[size_t(24 * group + 3 * sensor + b)] = uint8_t(value >> (8 * b));
  };
  for (int sensor = 0; sensor < 8; ++sensor) {
    put(0, sensor, 9 + 16 * uint32_t(sensor));
    put(1, sensor, 1);
    put(2, sensor, 10 + uint32_t(sensor));
  }
  put(2, 6, 0);
  put(0, 2, 0xFFFFFF);
  uint32_t counts[8];
  uint32_t periods[8];
  spyder3::DecodeCounts(block.data(), counts, periods);
  // Channels 2 to 7 come from sensors 1, 2, 5, 6, 7 and 4, so sensor 3's 13 pulses appear nowhere.
  // Channel 5 shows the 0 set for sensor 6.
  EXPECT_EQ(std::vector<uint32_t>(counts, counts + 8),
            (std::vector<uint32_t>{10, 10, 11, 12, 15, 0, 17, 14}));
  // end × 65 / 8 − start × 65 / 8: (9 + 16 p) × 65 / 8 − 8.
  EXPECT_EQ(std::vector<uint32_t>(periods, periods + 8),
            (std::vector<uint32_t>{65, 65, 195, 136314863, 715, 2147483647, 975, 585}));
}

// A measurement's replies: the first reply may come after up to four empty
// reads, each counts transfer too; five empty or a short one fail.
TEST_F(ZtSpyder3DriverTest, MissingAndShortMeasurementReplies) {
  struct Case {
    const char* what;
    // Index of the bulk transfer within one measurement: 0 is the first reply, 1 to 9 carry the 72
    // bytes of counts, 8 at a time.
    int transfer;
    int empty;
    uint32_t shortLength;
    int error;
  };
  const Case cases[] = {
      {"four empty first replies", 0, 4, 8, 0},
      {"five empty first replies", 0, 5, 8, kS3FirstReplyMissing},
      {"short first reply", 0, 0, 5, kS3ReplyShort},
      {"four empty counts reads", 3, 4, 8, 0},
      {"five empty counts reads", 3, 5, 8, kS3CountsMissing},
      {"short last counts", 9, 0, 7, kS3ReplyShort},
  };
  auto peer = Attach();
  peer->SetXYZ(10, 20, 40);
  ASSERT_EQ(Start(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set after Start, which runs a measurement of its own, and replaced for each case so that no
    // fault carries over into the next.
    peer->emptyReads = {{c.transfer, c.empty}};
    peer->shortReplies.clear();
    if (c.shortLength < 8) peer->shortReplies[c.transfer] = c.shortLength;
    int X = 0, Y = 0, Z = 0;
    const int result = S3_GetXYZ(60, &X, &Y, &Z);
    EXPECT_EQ(result, c.error == 0 ? 1 : 0);
    int sys = -1;
    // A success after a failed case must report 0, so an old error may not linger. These errors
    // are the driver's own, hence sys is 0.
    EXPECT_EQ(LastError(&sys), c.error);
    EXPECT_EQ(sys, 0);
    if (c.error == 0) {
      EXPECT_NEAR(X, 10000, 2);
    }
  }
}

// Until one transfer has succeeded a failed one is tried again up to three
// times, each after a beep; after that a failure is final and carries the
// masked USB status with sysError 1.
TEST_F(ZtSpyder3DriverTest, FailedTransfersRetriedOnlyBeforeTheFirstSuccess) {
  {
    auto peer = Attach();
    // Each entry fails one attempt. Three leave the fourth attempt to succeed; the four entries
    // further down use up the first try and all three retries.
    peer->requestFaults[0xC4] = {kZtUSBPipeStalled, kZtUSBPipeStalled, kZtUSBPipeStalled};
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Hooks::Beeps(), 3);
    // Shutting down also brings the retries back: the next start beeps three times although this
    // one had transfers succeed.
    S3_Shutdown();
    Hooks::Beeps() = 0;
    peer->requestFaults[0xC4] = {kZtUSBPipeStalled, kZtUSBPipeStalled, kZtUSBPipeStalled, kZtUSBPipeStalled};
    EXPECT_EQ(Start(), 0);
    int sys = 0;
    EXPECT_EQ(LastError(&sys), 0x2ED);
    EXPECT_EQ(sys, 1);
    EXPECT_EQ(Hooks::Beeps(), 3);
    EXPECT_FALSE(peer->device->IsOpen());
    Hooks::Beeps() = 0;
    // A bulk failure after the EEPROM reads fails at once.
    peer->bulkFaults = {kZtUSBTimeout};
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(LastError(&sys), 0x2D6);
    EXPECT_EQ(Hooks::Beeps(), 0);
    EXPECT_FALSE(peer->device->IsOpen());
    ASSERT_EQ(Start(), 1);
    // Hits the start request of a reading. The failure does not end the session: with the one
    // fault used up, the next reading succeeds.
    peer->requestFaults[0xC1] = {kZtUSBPipeStalled};
    int X = 0, Y = 0, Z = 0;
    EXPECT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 0);
    EXPECT_EQ(LastError(&sys), 0x2ED);
    EXPECT_EQ(sys, 1);
    EXPECT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 1);
  }
}

TEST_F(ZtSpyder3DriverTest, DevicesThatCannotBeOpened) {
  struct Case {
    const char* what;
    std::function<void(zttest::Spyder3Peer&)> setUp;
    size_t waits;
  };
  // Only exclusive access, on the device or on its interface, makes the driver wait, five times
  // 1000 ms; the other rows must fail without a wait.
  const Case cases[] = {
      {"no device", [](zttest::Spyder3Peer& p) { p.device->Remove(); }, 0},
      {"another sub-class", [](zttest::Spyder3Peer& p) { p.device->deviceSubClass = 1; }, 0},
      {"held by another program",
       [](zttest::Spyder3Peer& p) { p.device->openStatus = kZtUSBExclusiveAccess; }, 5},
      {"interface held", [](zttest::Spyder3Peer& p) { p.device->claimStatus = kZtUSBExclusiveAccess; }, 5},
      {"no vendor interface", [](zttest::Spyder3Peer& p) { p.device->interfaces[0].interfaceClass = 3; }, 0},
      {"no endpoint", [](zttest::Spyder3Peer& p) { p.device->interfaces[0].endpoints.clear(); }, 0},
      {"no configuration", [](zttest::Spyder3Peer& p) { p.device->configurationCount = 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtUSBScopedStandIn usb;
    auto peer = zttest::AttachSpyder3(usb.standIn);
    c.setUp(*peer);
    Hooks::Sleeps().clear();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(LastError(), kS3DeviceNotOpened);
    EXPECT_EQ(Hooks::Sleeps(), std::vector<unsigned>(c.waits, 1000));
    EXPECT_FALSE(peer->device->IsOpen());
    int X = 0, Y = 0, Z = 0;
    EXPECT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 0);
    EXPECT_EQ(LastError(), kS3NotInitialized);
  }
}

// A device another program lets go of within the retries opens; of two
// devices the one with sub-class 0 is taken.
TEST_F(ZtSpyder3DriverTest, OpensAHeldDeviceOnceItIsFreeAndSkipsOtherSubClasses) {
  auto other = Attach();
  other->device->deviceSubClass = 2;
  auto peer = Attach();
  peer->device->openStatus = kZtUSBExclusiveAccess;
  // Frees the device during the second wait. The next attempt then opens it, which leaves exactly
  // two waits recorded.
  Hooks::OnSleep() = [&] {
    if (Hooks::Sleeps().size() == 2) peer->device->openStatus = kZtUSBSuccess;
  };
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Hooks::Sleeps().size(), 2u);
  EXPECT_TRUE(peer->device->IsOpen());
  EXPECT_FALSE(other->device->IsOpen());
  EXPECT_TRUE(other->requests.empty());
}

TEST_F(ZtSpyder3DriverTest, ASecondStartupFailsAndLeavesTheDeviceOpen) {
  auto peer = Attach();
  peer->SetXYZ(10, 20, 40);
  ASSERT_EQ(Start(), 1);
  // Refused without disturbing the open session, as the reading below still works. After
  // S3_Shutdown a new start is accepted.
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(LastError(), kS3AlreadyInitialized);
  EXPECT_TRUE(peer->device->IsOpen());
  int X = 0, Y = 0, Z = 0;
  EXPECT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 1);
  EXPECT_EQ(S3_Shutdown(), 1);
  EXPECT_FALSE(peer->device->IsOpen());
  EXPECT_EQ(S3_GetXYZ(60, &X, &Y, &Z), 0);
  EXPECT_EQ(LastError(), kS3NotInitialized);
  EXPECT_EQ(Start(), 1);
}

TEST_F(ZtSpyder3DriverTest, EntryPointArguments) {
  auto peer = Attach();
  int X = 0, Y = 0, Z = 0;
  unsigned short lux = 0;
  struct Case {
    const char* what;
    std::function<int()> call;
    int error;
  };
  // Run before Start: the first three have valid arguments and fail because the driver is closed.
  // No request may reach the peer.
  const std::vector<Case> closed = {
      {"XYZ", [&] { return S3_GetXYZ(60, &X, &Y, &Z); }, kS3NotInitialized},
      {"lux", [&] { return S3_ReadAmbientLightLevel(&lux); }, kS3NotInitialized},
      {"control", [&] { return S3_WriteAmbientLightControlRegVal(3); }, kS3NotInitialized},
      {"no record", [&] { return S3_Startup(nullptr); }, kS3BadArgument},
  };
  // Run on an open driver, so the arguments alone are at fault. The unchanged request count shows
  // they are checked before any control transfer.
  const std::vector<Case> open = {
      {"time 0", [&] { return S3_GetXYZ(0, &X, &Y, &Z); }, kS3BadArgument},
      {"no X", [&] { return S3_GetXYZ(60, nullptr, &Y, &Z); }, kS3BadArgument},
      {"no Z", [&] { return S3_GetXYZ(60, &X, &Y, nullptr); }, kS3BadArgument},
      {"no lux", [&] { return S3_ReadAmbientLightLevel(nullptr); }, kS3BadArgument},
  };
  for (const Case& c : closed) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(LastError(), c.error);
  }
  EXPECT_TRUE(peer->requests.empty());
  ASSERT_EQ(Start(), 1);
  const size_t requests = peer->requests.size();
  for (const Case& c : open) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(LastError(), c.error);
  }
  EXPECT_EQ(peer->requests.size(), requests);
}

TEST_F(ZtSpyder3DriverTest, EEPROMReadsAreAtMost128Bytes) {
  auto peer = Attach();
  peer->eeprom[500] = 0x5A;
  ASSERT_EQ(Start(), 1);
  const size_t requests = peer->requests.size();
  uint8_t buffer[200] = {};
  EXPECT_EQ(spyder3::ReadEEPROMEx(500, 129, buffer), 0);
  EXPECT_EQ(peer->requests.size(), requests);
  EXPECT_EQ(spyder3::ReadEEPROMEx(500, 128, buffer), 1);
  EXPECT_EQ(buffer[0], 0x5A);
  peer->replyLength[0xC4] = 127;
  EXPECT_EQ(spyder3::ReadEEPROMEx(500, 128, buffer), 0);
}

// Timing 0x12: gain 16x (bit 4) and integration 402 ms; channels 1000 and
// 100 (ratio 51) give (1000·498 − 100·446 + 8192) >> 14 = 28.
TEST_F(ZtSpyder3DriverTest, AmbientLightLevelFromTheSensorRegisters) {
  auto peer = Attach();
  ASSERT_EQ(Start(), 1);
  peer->requests.clear();
  peer->timing = 0x12;
  peer->channel0 = 1000;
  peer->channel1 = 100;
  unsigned short lux = 0;
  ASSERT_EQ(S3_ReadAmbientLightLevel(&lux), 1);
  EXPECT_EQ(lux, 28);
  ASSERT_EQ(peer->requests.size(), 3u);
  EXPECT_EQ(peer->RequestCodes(), (std::vector<uint8_t>{0xF4, 0xF0, 0xF1}));
  for (const zttest::Spyder3Request& r : peer->requests) EXPECT_EQ(r.requestType, 0xC0);
  ASSERT_EQ(S3_WriteAmbientLightControlRegVal(3), 1);
  // Only the low byte is sent: 0x100 arrives as 0.
  ASSERT_EQ(S3_WriteAmbientLightControlRegVal(0x100), 1);
  EXPECT_EQ(peer->controlWrites, (std::vector<uint8_t>{3, 0}));
  EXPECT_EQ(peer->requests.back().requestType, 0x40);
  for (uint8_t code : {0xF4, 0xF0, 0xF1}) {
    SCOPED_TRACE(code);
    // Assigning the whole map shortens one register's reply at a time. One byte is too little for
    // the 16-bit channel values; for 0xF4 the reply is cut to nothing.
    peer->replyLength = {{code, 1}};
    if (code == 0xF4) peer->replyLength[code] = 0;
    EXPECT_EQ(S3_ReadAmbientLightLevel(&lux), 0);
    EXPECT_EQ(LastError(), kS3LightSensorFailed);
  }
  peer->replyLength.clear();
  // A failed write reports the masked USB status, unlike the reads above, which give
  // kS3LightSensorFailed.
  peer->requestFaults[0xF3] = {kZtUSBPipeStalled};
  EXPECT_EQ(S3_WriteAmbientLightControlRegVal(0), 0);
  EXPECT_EQ(LastError(), 0x2ED);
}

// Worked cases of the data sheet's integer algorithm, by hand:
//   scale: 13.7 ms 0x7517, 101 ms 0x0FE7, otherwise 2^10; ×16 at gain 1x;
//   chN = raw × scale >> 10; ratio = (((ch1 << 10) / ch0) + 1) >> 1;
//   lux = (ch0·b − ch1·m + 2^13) >> 14, never below 0.
TEST(ZtSpyder3LuxTest, DataSheetIntegerAlgorithm) {
  struct Case {
    // gain 0 is 1x and 1 is 16x; integration 0 is 13.7 ms, 1 is 101 ms, and 2 and 3 leave the
    // scale at 2^10.
    unsigned gain, integration, ch0, ch1, lux;
    const char* working;
  };
  // Ratios 128 and 256 lie exactly on a bound and show that it belongs to the lower range. With
  // channel 0 at 0 the division must be skipped, and the negative difference would wrap to a huge
  // value if kept unsigned. The last row needs more than 32 bits twice: 65535 × 479600 in the
  // scaling and 30693931 × 498 in the lux.
  const Case cases[] = {
      {0, 2, 1000, 100, 443, "16000, 1600; ratio 51 <= 0x40: (16000·498 − 1600·446 + 8192) >> 14"},
      {1, 1, 1000, 250, 85, "3975, 993; ratio 128 <= 0x80: (3975·532 − 993·721 + 8192) >> 14"},
      {1, 2, 1000, 300, 19, "ratio 154 <= 0xC0: (1000·575 − 300·891 + 8192) >> 14"},
      {1, 0, 200, 100, 40, "5854, 2927; ratio 256 <= 0x100: (5854·624 − 2927·1022 + 8192) >> 14"},
      {1, 2, 1000, 600, 4, "ratio 307 <= 0x138: (1000·367 − 600·508 + 8192) >> 14"},
      {1, 2, 1000, 700, 2, "ratio 358 <= 0x19A: (1000·210 − 700·251 + 8192) >> 14"},
      {1, 3, 10000, 10000, 4, "ratio 512 <= 0x29A: (10000·24 − 10000·18 + 8192) >> 14"},
      {1, 2, 100, 200, 0, "ratio 1024 > 0x29A: b = m = 0"},
      {1, 2, 0, 50, 0, "channel 0 is 0: ratio 0, and 0 − 50·446 stays at 0"},
      {1, 2, 0, 0, 0, "no light"},
      {0, 0, 65535, 0, 932958, "30693931·498 + 8192 >> 14, beyond 32 bits on the way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.working);
    EXPECT_EQ(spyder3::CalculateLux(c.gain, c.integration, c.ch0, c.ch1, 0), c.lux);
  }
}

}  // namespace ztspyder3driver_test
