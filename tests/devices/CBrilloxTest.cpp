// The TORVIK colorimeter class over the FTDI stand-in with the TORVIK
// simulator behind it, on the simulator's clock.
#include "CBrillox.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BrilloxWin32.h"
#include "ZtFTDIStandIn.h"
#include "support/ZtTORVIKSimulator.h"
#include "support/ZtTestKit.h"

namespace cbrillox_test {

using zttest::TORVIKFault;
using Bytes = std::vector<uint8_t>;

// True when another thread can take the process-wide lock within 5 s.
bool LockIsFree() {
  void* lock = CreateMutex(nullptr, false, nullptr);
  // The promise is shared with the thread because the thread is detached: if the lock is never
  // released, this function returns false after 5 s while the thread still waits and still needs
  // the promise.
  auto taken = std::make_shared<std::promise<void>>();
  std::future<void> done = taken->get_future();
  // The probe runs on a thread of its own because a Win32 mutex can be taken again by the thread
  // that already owns it, so a lock left held by the caller would look free from here. The wait
  // itself has no limit; only the future's wait is limited.
  std::thread([lock, taken] {
    WaitForSingleObject(lock, 0xFFFFFFFFul);
    ReleaseMutex(lock);
    taken->set_value();
  }).detach();
  return done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// Reverses the four bytes, so 0x11223344 becomes 0x44332211.
uint32_t Swap32(uint32_t value) {
  return __builtin_bswap32(value);
}
// Gives the float's bit pattern. Byte-swapped floats can be NaN, which compares unequal to itself,
// so the byte-order test compares bits instead of values.
uint32_t BitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

class BrilloxTest : public ::testing::Test {
 protected:
  BrilloxTest() : simulator(zttest::AttachTORVIK(scoped.standIn)), clock(scoped.standIn) {}
  // The override belongs to the class, not to the object, so it is reset after each test;
  // otherwise a test that sets it would change the byte order for those that follow.
  ~BrilloxTest() override { CBrillox::SetHostByteOrderOverride(0); }

  // Opens the device and then forgets the traffic of opening, so a test sees only what it causes
  // itself. A failed ASSERT in here leaves only this helper, not the calling test.
  void Open() {
    ASSERT_EQ(brillox.iKV27OpenUSBPort("TORVIK"), 0);
    simulator->commands.clear();
    simulator->requests.clear();
    Log().clear();
  }
  // The channel calls in the order they were made, as text such as "read 5" or "purge rx tx".
  std::vector<std::string>& Log() { return simulator->device->log; }
  unsigned long Now() const { return zttest::ScopedBrilloxClock::Now().load(); }

  ZtFTDIScopedStandIn scoped;
  std::shared_ptr<zttest::TORVIKSimulator> simulator;
  zttest::ScopedBrilloxClock clock;
  CBrillox brillox;
};

// Byte 4 makes the whole frame sum to 0 modulo 256. The other bytes are 02+00+FE = 0x100, then
// 0D+03+01+02+03 = 0x16, so the checksum is 0x100 - 0x16 = 0xEA. Byte 5 is the payload length, 3.
TEST_F(BrilloxTest, RequestIsFramedWithItsChecksum) {
  Open();
  const KV27_MEASURE_PARAMS params{1, 2, 3};
  uint8_t started = 0;
  ASSERT_EQ(brillox.iStartMeasurement(&params, &started), 0);
  EXPECT_EQ(simulator->requests.back(), (Bytes{0x02, 0x00, 0xFE, 0x0D, 0xEA, 0x03, 0x01, 0x02, 0x03}));
  EXPECT_EQ(started, 1);
}

// 200 requests of random commands and payloads, framed by the class and by a
// python3 script from the protocol's rule.
TEST_F(BrilloxTest, FramesMatchAnIndependentScript) {
  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 is not installed";
  Open();
  Bytes written;
  // Collects the bytes of all 200 frames in one run, which is later compared with the script's
  // output as a whole.
  simulator->device->onWrite = [&](const uint8_t* bytes, size_t size) {
    written.insert(written.end(), bytes, bytes + size);
  };
  // The fixed seed gives the same requests on every run, so a mismatch can be reproduced.
  std::mt19937 random(86);
  std::string input;
  for (int i = 0; i < 200; ++i) {
    // Bytes 0 and 4 hold 0xEE as filler that iSend has to replace with the start byte and the
    // checksum; the script expects 2 and the computed sum there. Byte 5 is a payload length from 0
    // to 255, so a packet takes up to 6 + 255 = 261 bytes.
    uint8_t packet[CBrillox::kPacketSize] = {
        0xEE, 0x00, 0xFE, uint8_t(random()), 0xEE, uint8_t(random() % 256)};
    // One line per request: the command, then the payload bytes. The length is not passed on; the
    // script takes it from the number of values.
    input += std::to_string(packet[3]);
    for (int b = 0; b < packet[5]; ++b) {
      packet[6 + b] = uint8_t(random());
      input += " " + std::to_string(packet[6 + b]);
    }
    input += "\n";
    ASSERT_EQ(brillox.iSend(packet, 1000), 0);
  }
  // The script sums the frame while its checksum byte is still 0. Python's % gives a result from 0
  // to 255 even for a negative operand, so -22 % 256 is 234, or 0xEA.
  const std::string script =
      "import sys\n"
      "out = bytearray()\n"
      "for line in sys.stdin:\n"
      "    v = [int(x) for x in line.split()]\n"
      "    frame = [2, 0, 0xFE, v[0], 0, len(v) - 1] + v[1:]\n"
      "    frame[4] = (-sum(frame)) % 256\n"
      "    out += bytes(frame)\n"
      "sys.stdout.write(out.hex())\n";
  const zttest::ToolResult python = zttest::RunTool({"python3", "-c", script}, input, 60);
  ASSERT_EQ(python.exitCode, 0);
  // Lower-case digits, high half first, because bytearray.hex() writes them that way.
  std::string hex;
  for (uint8_t byte : written) {
    static const char kDigits[] = "0123456789abcdef";
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  EXPECT_EQ(hex, python.out);
}

TEST_F(BrilloxTest, OpenSetsUpTheChannelAndIdentifiesTheDevice) {
  ASSERT_EQ(brillox.iKV27OpenUSBPort("TORVIK"), 0);
  const std::vector<std::string> setUp(Log().begin(), Log().begin() + 4);
  EXPECT_EQ(setUp, (std::vector<std::string>{"open", "timeouts 1 0 1 20 0", "line 117647 8N1 dtr rts",
                                             "latency 5"}));
  // Every exchange starts from a purged channel.
  EXPECT_EQ(Log()[4], "purge rx tx");
  // Opening asks for the device ID (0xFF), the extended ID (0xF1) and the serial number (0xFD), in
  // that order.
  EXPECT_EQ(simulator->commands, (Bytes{0xFF, 0xF1, 0xFD}));
  // The pause is counted on the simulated clock, so the test does not spend that time.
  EXPECT_GE(zttest::ScopedBrilloxClock::Slept().load(), 100u);
  EXPECT_EQ(brillox.Version(), 5);
  EXPECT_EQ(brillox.SubVersion(), 0x0203);
  EXPECT_EQ(brillox.ThirdVersion(), 0);
  EXPECT_STREQ(brillox.SerialNumber(), "KV27000012345");

  // Closing writes back the settings the channel had before.
  Log().clear();
  brillox.vKV27CloseUSBPort();
  // The order is part of the check: the old line settings and timeouts can only be written back
  // before the close.
  EXPECT_EQ(Log(), (std::vector<std::string>{"purge rx tx", "line 9600 8N1", "timeouts 0 0 0 0 0", "close"}));
  EXPECT_FALSE(simulator->device->open);
  // Closing also forgets the identification: the version returns to -1 and the serial number to an
  // empty string.
  EXPECT_EQ(brillox.Version(), -1);
  EXPECT_STREQ(brillox.SerialNumber(), "");
  EXPECT_TRUE(LockIsFree());
}

// A channel set up without the lock (iInitCOMPort alone) is closed, with its
// settings written back, when the object goes.
TEST_F(BrilloxTest, DestructionClosesAChannelOpenedWithoutTheLock) {
  {
    // The inner scope ends the object's life before the checks, so the close seen in the log comes
    // from its destructor.
    CBrillox other;
    OPENCOMPARAMS params{};
    params.baudRate = 9600;
    params.byteSize = 8;
    ASSERT_EQ(other.iInitCOMPort(&params, "TORVIK"), 0);
    EXPECT_TRUE(simulator->device->open);
  }
  EXPECT_FALSE(simulator->device->open);
  EXPECT_EQ(Log().back(), "close");
}

// One simulated device and what opening it must give. The expected versions are compared only when
// status is 0, so the -1 values in the refused rows are not checked.
struct Identification {
  uint32_t model;
  uint32_t version;
  int status;
  Bytes commands;
  int expectedVersion;
  int expectedSubVersion;
};

TEST_F(BrilloxTest, IdentificationDecidesWhatOpenReads) {
  // Versions 4 and 5 sit on either side of the limit from which the extended ID is read: without
  // 0xF1 the sub-version stays -1. A wrong model ends the opening with -59 right after 0xFF, so
  // neither 0xF1 nor 0xFD is sent.
  const Identification cases[] = {
      {0x50054, 4, 0, {0xFF, 0xFD}, 4, -1},
      {0x50054, 3, 0, {0xFF, 0xFD}, 3, -1},
      {0x50054, 5, 0, {0xFF, 0xF1, 0xFD}, 5, 0x0203},
      {0x50054, 9, 0, {0xFF, 0xF1, 0xFD}, 9, 0x0203},
      {0x50055, 4, -59, {0xFF}, -1, -1},
      {0x05005, 4, -59, {0xFF}, -1, -1},
  };
  for (const Identification& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " v" + std::to_string(c.version));
    simulator->model = c.model;
    simulator->version = c.version;
    simulator->commands.clear();
    EXPECT_EQ(brillox.iKV27OpenUSBPort("TORVIK"), c.status);
    EXPECT_EQ(simulator->commands, c.commands);
    if (c.status == 0) {
      EXPECT_EQ(brillox.Version(), c.expectedVersion);
      EXPECT_EQ(brillox.SubVersion(), c.expectedSubVersion);
    }
    // Runs for refused rows as well, so closing after a failed open must be harmless for the next
    // row.
    brillox.vKV27CloseUSBPort();
  }
}

TEST_F(BrilloxTest, SerialNumberIsCutTo13CharactersAndNeeds14Bytes) {
  // Fourteen characters, one more than are kept: the N is dropped, and the 13 left fit a 14-byte
  // buffer with their NUL.
  simulator->serial = "ABCDEFGHIJKLMN";
  Open();
  EXPECT_STREQ(brillox.SerialNumber(), "ABCDEFGHIJKLM");
  char serial[14];
  // One byte less and one byte more than the 14 the reply must have; both give -24, the code for a
  // wrong payload length.
  for (size_t length : {13u, 15u}) {
    simulator->serialReplyLength = length;
    EXPECT_EQ(brillox.iKV27GetSerialNumber(serial), -24) << length;
  }
}

// One way for an exchange to go wrong: arrange sets it up for the next exchange only, and status
// is what iGetDeviceID must return for it.
struct ReceiveFault {
  const char* name;
  std::function<void(zttest::TORVIKSimulator&)> arrange;
  int status;
  bool purgedLast;  // the channel is purged before the failure is returned
};

// Every failure of an exchange, produced through the simulator or the
// channel; after each the lock is free and the next exchange works.
TEST_F(BrilloxTest, ExchangeFailures) {
  using Sim = zttest::TORVIKSimulator;
  // Turns a fault into an arrange function that hits the next 0xFF, the command iGetDeviceID
  // sends.
  auto fault = [](TORVIKFault f) { return [f](Sim& sim) { sim.FaultNext(0xFF, f); }; };
  const ReceiveFault cases[] = {
      {"noise before the start byte", fault(TORVIKFault::NoiseBeforeStart), 0, false},
      {"wrong checksum, right echo", fault(TORVIKFault::WrongChecksum), -28, true},
      {"0xF6", fault(TORVIKFault::ErrorF6), -26, true},
      {"0xF7", fault(TORVIKFault::ErrorF7), -27, true},
      {"0xF8", fault(TORVIKFault::ErrorF8), -23, true},
      {"wrong echo", fault(TORVIKFault::WrongEcho), -24, false},
      {"wrong payload length", fault(TORVIKFault::WrongLength), -24, false},
      {"silence", fault(TORVIKFault::Silence), -13, true},
      {"short header", fault(TORVIKFault::ShortHeader), -17, true},
      {"short payload", fault(TORVIKFault::ShortPayload), -19, true},
      {"header read short",
       [](Sim& sim) {
         // The size picks the read that falls short. A reply to 0xFF is read as 1, 5 and 4 bytes,
         // so 5 hits the rest of the header and gives -62.
         sim.device->shortReads = 1;
         sim.device->shortReadSize = 5;
       },
       -62, true},
      {"payload read short",
       [](Sim& sim) {
         // Four bytes is the payload read of the same reply, which gives -63.
         sim.device->shortReads = 1;
         sim.device->shortReadSize = 4;
       },
       -63, true},
      {"read call fails", [](Sim& sim) { sim.device->failReads = 1; }, -16, true},
      {"write call fails", [](Sim& sim) { sim.device->failWrites = 1; }, -12, false},
      {"one short write", [](Sim& sim) { sim.device->shortWrites = 1; }, 0, false},
      {"two short writes", [](Sim& sim) { sim.device->shortWrites = 2; }, -11, true},
  };
  Open();
  for (const ReceiveFault& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*simulator);
    Log().clear();
    // Taken before the exchange so that the silent case can show that the full 3000 of simulated
    // time went by before -13.
    const unsigned long before = Now();
    uint32_t id = 0;
    EXPECT_EQ(brillox.iGetDeviceID(&id), c.status);
    if (c.status == 0) {
      EXPECT_EQ(id, 0x50054u << 4 | 5);
    }
    // Checked only where a purge is expected; a false entry in the table does not assert that
    // there was none.
    if (c.purgedLast) {
      EXPECT_EQ(Log().back(), "purge rx tx");
    }
    if (c.status == -13) {
      EXPECT_GE(Now() - before, 3000u);
    }
    // A lock left held would block the other threads, and a fault that left bytes or state behind
    // would spoil the plain exchange that follows.
    EXPECT_TRUE(LockIsFree());
    EXPECT_EQ(brillox.iGetDeviceID(&id), 0);
  }
  // A short write is purged and sent once more.
  simulator->device->shortWrites = 1;
  Log().clear();
  uint32_t id = 0;
  ASSERT_EQ(brillox.iGetDeviceID(&id), 0);
  // The request has no payload and is 6 bytes long. Only 5 went out at first, so the channel is
  // purged and all 6 are sent again, not just the missing one.
  EXPECT_EQ(std::vector<std::string>(Log().begin(), Log().begin() + 4),
            (std::vector<std::string>{"purge rx tx", "write 5", "purge rx tx", "write 6"}));
}

TEST_F(BrilloxTest, ErrorCodeComesBeforeTheEcho) {
  Open();
  // 0xF7 in place of the echo of 0x24: -27, not the wrong echo's -24.
  simulator->FaultNext(0x24, TORVIKFault::ErrorF7);
  KV27_CHANGE_ACTIVE_COMBICAL combi{0, 0};
  EXPECT_EQ(brillox.iKV27ChangeActiveCombiCal(&combi), -27);
}

TEST_F(BrilloxTest, NoReplyIsReadBeyondItsPayload) {
  Open();
  simulator->FaultNext(0xFF, TORVIKFault::TrailingBytes);
  uint32_t id = 0;
  ASSERT_EQ(brillox.iGetDeviceID(&id), 0);
  // The start byte, the other 5 header bytes and the 4 payload bytes the header announces. The 4
  // trailing bytes stay in the channel.
  EXPECT_EQ(std::vector<std::string>(Log().end() - 3, Log().end()),
            (std::vector<std::string>{"read 1", "read 5", "read 4"}));
  EXPECT_EQ(simulator->device->unreadAtHost, 4u);
  // The next exchange starts clean.
  KV27_ACTIVE_CALIBRATION calibration{};
  // Succeeds because each exchange purges the channel first; otherwise the 4 leftover bytes would
  // be read as the start of this reply.
  ASSERT_EQ(brillox.iGetActiveInternalCalibration(&calibration), 0);
  EXPECT_STREQ(calibration.name, "Internal 0");
}

TEST_F(BrilloxTest, EveryCommandOnAClosedObjectAnswersMinus7) {
  // The arguments are filled with usable values so that -7 can only come from the closed channel.
  KV27_MEASURE_PARAMS params{7, 2, 1};
  KV27_INTERNAL_STATE state{};
  KV27_ACTIVE_CALIBRATION calibration{};
  KV27_ALL_CALIBRATIONS_LIST list{};
  KV27_USER_CALIBRATION user{};
  KV27_EXTENDED_USER_CALIBRATION extended{};
  KV27_CHANGE_LASERSTATE laser{1, 1};
  KV27_CHANGE_ACTIVE_COMBICAL combi{0, 0};
  KV27_GAIN_RELATIONS relations{};
  KV27_MEASURE_RESULTS results{};
  uint8_t byte = 0;
  uint32_t word = 0, word2 = 0;
  unsigned int flag = 1;
  int a = 0, b = 0, c = 0;
  char text[20];
  uint8_t packet[CBrillox::kPacketSize] = {};
  uint8_t reply[CBrillox::kPacketSize] = {};
  // Covers the high-level calls as well as the bare purge, send and receive, since each of them
  // can be called directly.
  const std::vector<std::function<int()>> calls = {
      [&] { return brillox.iIsMeasurementReady(&byte); },
      [&] { return brillox.iGetAllResults(&state); },
      [&] { return brillox.iGetActiveInternalCalibration(&calibration); },
      [&] { return brillox.iKV27ChangeActiveInternalCalibration(1); },
      [&] { return brillox.iKV27ResetZeroAdjust(); },
      [&] { return brillox.iStartMeasurement(&params, &byte); },
      [&] { return brillox.iStartZeroAdjustMeasurement(&params, &byte); },
      [&] { return brillox.iKV27ReadGainRelations(&relations); },
      [&] { return brillox.iGetCalibName(0, 0, &calibration); },
      [&] { return brillox.iGetActiveUserCalibration(&calibration); },
      [&] { return brillox.iChangeUserCalibration(&user, 8, 1); },
      [&] { return brillox.iKV27ChangeActiveUserCalibration(1); },
      [&] { return brillox.iChangeLaserState(&laser); },
      [&] { return brillox.iKV27ChangeActiveCombiCal(&combi); },
      [&] { return brillox.iChangeExtendedUserCalibration(&extended, 9, 1); },
      [&] { return brillox.iGetExtendedDeviceID(&word, &word2); },
      [&] { return brillox.iKV27GetSerialNumber(text); },
      [&] { return brillox.iGetDeviceID(&word); },
      [&] { return brillox.iMeasure(&params, &state); },
      [&] { return brillox.iKV27ZeroAdjustSingleSetting(&params); },
      [&] { return brillox.iKV27StartOnlyZeroAdjustSingleSetting(&params); },
      [&] { return brillox.iKV27TestReadyZeroAdjustSingleSetting(&a); },
      [&] { return brillox.iKV27GetVersionNumber(&a); },
      [&] { return brillox.iKV27GetExtenedVersionNumber(&a, &b, &c); },
      [&] { return brillox.iKV27GetActiveCalibration(&calibration, 1); },
      [&] { return brillox.iKV27GetAllCalibrations(&list); },
      [&] { return brillox.iKV27SetLASERState(&flag); },
      [&] { return brillox.iKV27TestLASERState(&flag); },
      [&] { return brillox.iKV27TestLASERAvailable(&flag); },
      [&] { return brillox.iKV27LoadUserCalibration(&user, 8); },
      [&] { return brillox.iKV27RetrieveUserCalibration(&user, 8); },
      [&] { return brillox.iKV27LoadExtendedUserCalibration(&extended, 9); },
      [&] { return brillox.iKV27ManualMeasurement(&params, &results); },
      [&] { return brillox.iPurgeComm(); },
      [&] { return brillox.iSend(packet, 1000); },
      [&] { return brillox.iReceive(reply, 3000); },
      [&] { return brillox.iSendReceive(packet, reply, 1000, 3000); },
  };
  // Round 0 uses an object that was never opened, round 1 one that was opened and closed again;
  // both must answer alike.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < calls.size(); ++i)
      EXPECT_EQ(calls[i](), -7) << "call " << i << ", round " << round;
    // The refusal comes before any channel call: no command reaches the device, and not even a
    // purge is logged.
    EXPECT_TRUE(simulator->commands.empty());
    EXPECT_TRUE(Log().empty());
    // Once more after an open and a close.
    Open();
    brillox.vKV27CloseUSBPort();
    Log().clear();
  }
}

TEST_F(BrilloxTest, DevicesAreCountedAndOpenedByTheirExactDescription) {
  // Near misses of the description: a trailing space, lower case and another name. Only the device
  // attached by the fixture counts, hence 1.
  scoped.standIn.Attach("TORVIK ");
  scoped.standIn.Attach("torvik");
  scoped.standIn.Attach("Brillox KV0027");
  int count = -1;
  ASSERT_EQ(brillox.iKV27GetNumberBrilloxUSB(&count, "TORVIK"), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(brillox.iKV27OpenUSBPort("TORVIK  "), -4);
  EXPECT_FALSE(brillox.IsOpen());

  // One entry that cannot be read fails the whole count with -50 instead of being left out.
  scoped.standIn.failEntry = 2;
  EXPECT_EQ(brillox.iKV27GetNumberBrilloxUSB(&count, "TORVIK"), -50);
  // A failing list call gives -47 although the bad entry is still set, because the list is asked
  // for before its entries.
  scoped.standIn.listStatus = kFTIOError;
  EXPECT_EQ(brillox.iKV27GetNumberBrilloxUSB(&count, "TORVIK"), -47);

  // A device that is present but refuses to open gives the same -4 as a description that is not
  // found.
  simulator->device->refuseOpen = true;
  EXPECT_EQ(brillox.iKV27OpenUSBPort("TORVIK"), -4);
  EXPECT_FALSE(brillox.IsOpen());
}

TEST_F(BrilloxTest, MeasureStartsWaitsAndFetchesTheResults) {
  Open();
  simulator->readyAfterPolls = 3;
  const KV27_MEASURE_PARAMS params{9, 4, 0};
  KV27_INTERNAL_STATE state{};
  ASSERT_EQ(brillox.iMeasure(&params, &state), 0);
  // Start (0x0D), three polls (0x06) of which the third reports ready, then one fetch of the
  // results (0x07).
  EXPECT_EQ(simulator->commands, (Bytes{0x0D, 0x06, 0x06, 0x06, 0x07}));
  EXPECT_EQ(simulator->measurements.back(), (std::array<uint8_t, 3>{9, 4, 0}));
  // Gain 9 is four times gain 7, low sensitivity a sixteenth.
  EXPECT_FLOAT_EQ(state.values[1], 1000.0f * 4 / 16);
  // Gain and sensitivity act on this value: 2000 * 4 / 16 = 500. The values at 0 and 17 come
  // through unscaled.
  EXPECT_FLOAT_EQ(state.values[2], 2000.0f * 4 / 16);
  EXPECT_FLOAT_EQ(state.values[0], 27.5f);
  EXPECT_FLOAT_EQ(state.values[17], 43.5f);
  // Shifts bind tighter than |, so the upper half is 0x11223344 and the lower half is 0x400.
  EXPECT_EQ(state.status, uint64_t(0x11223344) << 32 | 1u << 10);
  EXPECT_EQ(state.statusBytes[4], 0xA4);
}

TEST_F(BrilloxTest, MeasureFailures) {
  Open();
  const KV27_MEASURE_PARAMS params{7, 2, 1};
  KV27_INTERNAL_STATE state{};

  // With -1 the device never reports ready, so the wait has to end by its own limit.
  simulator->readyAfterPolls = -1;
  const unsigned long before = Now();
  EXPECT_EQ(brillox.iMeasure(&params, &state), -53);
  // The limit is 20000 on the simulated clock; the upper bound allows less than 100 for the last
  // poll and the exchanges.
  EXPECT_GE(Now() - before, 20000u);
  EXPECT_LT(Now() - before, 20100u);
  // After a timeout the results are not fetched.
  EXPECT_EQ(simulator->Count(0x07), 0);
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(brillox.iKV27ZeroAdjustSingleSetting(&params), -53);

  simulator->readyAfterPolls = 1;
  // The device still replies to the start command but reports that it did not start, which gives
  // -52 rather than a communication error.
  simulator->starts = false;
  EXPECT_EQ(brillox.iMeasure(&params, &state), -52);
  EXPECT_EQ(brillox.iKV27ZeroAdjustSingleSetting(&params), -52);
  EXPECT_EQ(brillox.iKV27StartOnlyZeroAdjustSingleSetting(&params), -52);
  EXPECT_TRUE(LockIsFree());
  simulator->starts = true;

  // Each step is retried once.
  simulator->commands.clear();
  // One fault for each of the three steps. The device is ready at its first poll here, so each
  // doubled command in the list below is a retry and not another poll.
  simulator->FaultNext(0x0D, TORVIKFault::WrongChecksum);
  simulator->FaultNext(0x06, TORVIKFault::Silence);
  simulator->FaultNext(0x07, TORVIKFault::ErrorF6);
  EXPECT_EQ(brillox.iMeasure(&params, &state), 0);
  EXPECT_EQ(simulator->commands, (Bytes{0x0D, 0x0D, 0x06, 0x06, 0x07, 0x07}));
  // Two faults use up the first try and its retry, and the code of the failure, -26, reaches the
  // caller.
  simulator->FaultNext(0x07, TORVIKFault::ErrorF6, 2);
  EXPECT_EQ(brillox.iMeasure(&params, &state), -26);
}

TEST_F(BrilloxTest, ZeroAdjustWaitsWithoutFetchingResults) {
  Open();
  const KV27_MEASURE_PARAMS params{12, 10, 1};
  ASSERT_EQ(brillox.iKV27ZeroAdjustSingleSetting(&params), 0);
  // A zero adjustment starts with 0x13 and polls with the same 0x06 as a measurement, but sends no
  // 0x07.
  EXPECT_EQ(simulator->commands, (Bytes{0x13, 0x06, 0x06}));
  EXPECT_EQ(simulator->zeroAdjusts.back(), (std::array<uint8_t, 3>{12, 10, 1}));

  // The two halves.
  simulator->commands.clear();
  ASSERT_EQ(brillox.iKV27StartOnlyZeroAdjustSingleSetting(&params), 0);
  int ready = -1;
  // Not being ready is not an error: the call returns 0 and says so through its argument, so the
  // caller does the polling.
  ASSERT_EQ(brillox.iKV27TestReadyZeroAdjustSingleSetting(&ready), 0);
  EXPECT_EQ(ready, 0);
  ASSERT_EQ(brillox.iKV27TestReadyZeroAdjustSingleSetting(&ready), 0);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(simulator->commands, (Bytes{0x13, 0x06, 0x06}));
  ASSERT_EQ(brillox.iKV27ResetZeroAdjust(), 0);
  EXPECT_EQ(simulator->zeroResets, 1);
  simulator->FaultNext(0x0A, TORVIKFault::WrongLength);
  EXPECT_EQ(brillox.iKV27ResetZeroAdjust(), -24);
}

TEST_F(BrilloxTest, AllCalibrationsAreReadWithOneRetryEach) {
  Open();
  simulator->userNames[29] = "A name of twenty-five ch";
  simulator->FaultNext(0x15, TORVIKFault::WrongEcho);
  KV27_ALL_CALIBRATIONS_LIST list{};
  ASSERT_EQ(brillox.iKV27GetAllCalibrations(&list), 0);
  // 8 internal and 30 user names make 38 requests; the wrong echo on the first adds one retry.
  EXPECT_EQ(simulator->Count(0x15), 39);
  EXPECT_STREQ(list.calibrations[0].name, "Internal 0");
  EXPECT_STREQ(list.calibrations[7].name, "Internal 7");
  EXPECT_STREQ(list.calibrations[8].name, "User 0");
  // The user names follow the 8 internal ones, so user number 29 is at 8 + 29 = 37.
  EXPECT_EQ(list.calibrations[37].number, 29);
  // The 24-character name is cut to its first 19.
  EXPECT_STREQ(list.calibrations[37].name, "A name of twenty-fi");
  // The kinds and indexes asked for, in order.
  EXPECT_EQ(Bytes(simulator->requests[0].begin() + 6, simulator->requests[0].end()), (Bytes{0, 0}));
  EXPECT_EQ(Bytes(simulator->requests.back().begin() + 6, simulator->requests.back().end()), (Bytes{1, 29}));

  // Two failures of one name end the list there.
  simulator->commands.clear();
  simulator->FaultNext(0x15, TORVIKFault::Silence, 2);
  EXPECT_EQ(brillox.iKV27GetAllCalibrations(&list), -13);
  // Two requests for the first name and none for the others: the list is given up at once.
  EXPECT_EQ(simulator->Count(0x15), 2);
}

TEST_F(BrilloxTest, ManualMeasurementFillsResultsAndMinimumMaximum) {
  Open();
  // Until a measurement has been made, the minimum reads -1.
  EXPECT_EQ(brillox.Minimum(), -1.0f);
  const KV27_MEASURE_PARAMS params{7, 2, 1};
  KV27_MEASURE_RESULTS results{};
  ASSERT_EQ(brillox.iKV27ManualMeasurement(&params, &results), 0);
  EXPECT_EQ(brillox.Minimum(), -1.25f);
  EXPECT_EQ(brillox.Maximum(), 7.75f);
  EXPECT_EQ(results.statusBytes12[0], 0xA1);
  EXPECT_EQ(results.statusBytes12[1], 0xA2);
  EXPECT_EQ(results.statusByte3, 0xA3);
  EXPECT_EQ(results.statusByte4, 0xA4);
  // The results are in an order of their own: 43.5, which the internal state holds at index 17,
  // comes out here at index 5.
  const float expected[9] = {27.5f, 10.25f, 11.25f, 12.25f, 41.2f, 43.5f, 38.9f, 19.25f, 20.25f};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(results.values[i], expected[i]) << i;
}

TEST_F(BrilloxTest, LaserStateAndAvailability) {
  Open();
  // Starts at 7 so that the 0 expected next must have been written by the call.
  unsigned int value = 7;
  ASSERT_EQ(brillox.iKV27TestLASERState(&value), 0);
  EXPECT_EQ(value, 0u);
  // The 5 goes out as 1, in the byte after the one that asks for a change.
  unsigned int on = 5;
  ASSERT_EQ(brillox.iKV27SetLASERState(&on), 0);
  EXPECT_EQ(simulator->requests.back()[6], 1);
  EXPECT_EQ(simulator->requests.back()[7], 1);
  ASSERT_EQ(brillox.iKV27TestLASERState(&value), 0);
  // A laser that is on reads as all bits set, not as 1, so callers must not compare with 1.
  EXPECT_EQ(value, 0xFFFFFFFFu);
  ASSERT_EQ(brillox.iKV27TestLASERAvailable(&value), 0);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  simulator->hasLaser = false;
  ASSERT_EQ(brillox.iKV27TestLASERAvailable(&value), 0);
  EXPECT_EQ(value, 0u);
}

TEST_F(BrilloxTest, UserCalibrationsAreWrittenAndReadBack) {
  Open();
  KV27_USER_CALIBRATION record{};
  // Fills all 20 bytes and leaves no NUL, to show that the class ends the name itself.
  std::memset(record.name, 'A', 20);
  record.value = 2.5f;
  for (int i = 0; i < 9; ++i) record.matrix[i / 3][i % 3] = float(i) - 4;
  ASSERT_EQ(brillox.iKV27LoadUserCalibration(&record, 12), 0);
  // The reference is valid only until the next request is recorded, since that may move the
  // vector's elements; it is not used after that.
  const Bytes& request = simulator->requests.back();
  // 6 header bytes, the write flag, the number, 20 for the name, 4 for the value and 9 * 4 for the
  // matrix make 68.
  EXPECT_EQ(request.size(), 68u);
  EXPECT_EQ(request[6], 1);
  EXPECT_EQ(request[7], 12);
  EXPECT_EQ(request[8 + 19], 0);    // the name's last byte goes as NUL
  EXPECT_EQ(record.name[19], 'A');  // the caller's record stays as it was

  KV27_USER_CALIBRATION back{};
  ASSERT_EQ(brillox.iKV27RetrieveUserCalibration(&back, 12), 0);
  EXPECT_EQ(simulator->requests.back()[6], 0);
  EXPECT_EQ(std::string(back.name), std::string(19, 'A'));
  EXPECT_EQ(back.value, 2.5f);
  // The last element was stored as 8 - 4 = 4.
  EXPECT_EQ(back.matrix[2][2], 4.0f);

  KV27_EXTENDED_USER_CALIBRATION extended{};
  std::strcpy(extended.name, "Wide LED");
  extended.value = -1.5f;
  extended.matrix[1][0] = 0.75f;
  extended.extra = 0x5A;
  ASSERT_EQ(brillox.iKV27LoadExtendedUserCalibration(&extended, 9), 0);
  // One byte more than the plain record, for the extra field at its end.
  EXPECT_EQ(simulator->requests.back().size(), 69u);
  KV27_EXTENDED_USER_CALIBRATION extendedBack{};
  // The last argument, 1, makes this call read the record, unlike the request's own flag, where 1
  // writes and 0 reads.
  ASSERT_EQ(brillox.iChangeExtendedUserCalibration(&extendedBack, 9, 1), 0);
  EXPECT_STREQ(extendedBack.name, "Wide LED");
  EXPECT_EQ(extendedBack.value, -1.5f);
  EXPECT_EQ(extendedBack.matrix[1][0], 0.75f);
  EXPECT_EQ(extendedBack.extra, 0x5A);
}

TEST_F(BrilloxTest, CalibrationSelection) {
  Open();
  // 256 is 0x0100, so the low byte 0x00 goes out first; a number cut to one byte would show as 0.
  KV27_CHANGE_ACTIVE_COMBICAL combi{1, 256};
  ASSERT_EQ(brillox.iKV27ChangeActiveCombiCal(&combi), 0);
  EXPECT_EQ(Bytes(simulator->requests.back().begin() + 6, simulator->requests.back().end()),
            (Bytes{1, 0x00, 0x01}));
  // A first field of 0 asks instead of setting, and the answer is put into the number.
  KV27_CHANGE_ACTIVE_COMBICAL query{0, 0};
  ASSERT_EQ(brillox.iKV27ChangeActiveCombiCal(&query), 0);
  EXPECT_EQ(query.number, 256);

  ASSERT_EQ(brillox.iKV27ChangeActiveInternalCalibration(3), 0);
  ASSERT_EQ(brillox.iKV27ChangeActiveUserCalibration(17), 0);
  KV27_ACTIVE_CALIBRATION calibration{};
  // The second argument picks the kind: 1 the internal calibration, 0 the user one. Both
  // selections are kept side by side.
  ASSERT_EQ(brillox.iKV27GetActiveCalibration(&calibration, 1), 0);
  EXPECT_EQ(calibration.number, 3);
  EXPECT_STREQ(calibration.name, "Internal 3");
  ASSERT_EQ(brillox.iKV27GetActiveCalibration(&calibration, 0), 0);
  EXPECT_EQ(calibration.number, 17);
  EXPECT_STREQ(calibration.name, "User 17");
}

// Decoded fields of one run, for the byte-order comparison.
std::vector<uint32_t> DecodedFields(CBrillox& brillox) {
  // The byte-order test relies on this order: the upper status half is field 3 and the combined
  // number is the last one. A field added before either of them shifts it. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::vector<uint32_t> fields;
  uint32_t id = 0, second = 0;
  EXPECT_EQ(brillox.iGetDeviceID(&id), 0);
  EXPECT_EQ(brillox.iGetExtendedDeviceID(&id, &second), 0);
  fields.insert(fields.end(), {id, second});
  KV27_INTERNAL_STATE state{};
  EXPECT_EQ(brillox.iGetAllResults(&state), 0);
  fields.push_back(uint32_t(state.status));
  fields.push_back(uint32_t(state.status >> 32));
  for (float value : state.values) fields.push_back(BitsOf(value));
  KV27_GAIN_RELATIONS relations{};
  EXPECT_EQ(brillox.iKV27ReadGainRelations(&relations), 0);
  for (auto& group : relations.values)
    for (float value : group) fields.push_back(BitsOf(value));
  KV27_USER_CALIBRATION user{};
  EXPECT_EQ(brillox.iKV27RetrieveUserCalibration(&user, 3), 0);
  fields.push_back(BitsOf(user.value));
  for (auto& row : user.matrix)
    for (float value : row) fields.push_back(BitsOf(value));
  KV27_CHANGE_ACTIVE_COMBICAL combi{0, 0};
  EXPECT_EQ(brillox.iKV27ChangeActiveCombiCal(&combi), 0);
  fields.push_back(combi.number);
  return fields;
}

TEST_F(BrilloxTest, ByteOrder) {
  // The expected request bytes and fields take a little-endian host for granted, which is reported
  // as 1; 2 stands for big-endian.
  EXPECT_EQ(CBrillox::OSHostByteOrder(), 1);
  Open();
  // A stored user calibration and a combined number with distinct bytes.
  KV27_USER_CALIBRATION user{};
  user.value = 1.5f;
  user.matrix[0][1] = -3.0f;
  ASSERT_EQ(brillox.iKV27LoadUserCalibration(&user, 3), 0);
  const Bytes littleRequest = simulator->requests.back();
  // Its two bytes differ, so a swap shows: 0x0106 becomes 0x0601.
  simulator->combi = 0x0106;
  const std::vector<uint32_t> little = DecodedFields(brillox);
  EXPECT_EQ(little[0], 0x50054u << 4 | 5);
  EXPECT_EQ(little.back(), 0x0106u);

  // Taken for big-endian, every field is swapped on its way in ...
  CBrillox::SetHostByteOrderOverride(2);
  EXPECT_EQ(CBrillox::OSHostByteOrder(), 2);
  // The simulator still holds the same calibration and number, so any difference from the first
  // run comes from the decoding alone.
  const std::vector<uint32_t> big = DecodedFields(brillox);
  ASSERT_EQ(big.size(), little.size());
  const size_t statusHigh = 3;  // the upper half of the status is not a field
  // The number has 16 bits and must be swapped as such, to 0x0601; swapping it as 32 bits would
  // give 0x06010000.
  const size_t combiField = little.size() - 1;
  for (size_t i = 0; i < little.size(); ++i) {
    if (i == statusHigh)
      EXPECT_EQ(big[i], little[i]);
    else if (i == combiField)
      EXPECT_EQ(big[i], uint32_t(__builtin_bswap16(uint16_t(little[i]))));
    else
      EXPECT_EQ(big[i], Swap32(little[i])) << "field " << i;
  }
  // ... and on its way out.
  ASSERT_EQ(brillox.iKV27LoadUserCalibration(&user, 3), 0);
  const Bytes bigRequest = simulator->requests.back();
  // The floats start at byte 28, after 6 header bytes, the flag, the number and the 20-byte name:
  // the value at 28 and the matrix from 32 to 67. The name before them is plain bytes and is not
  // swapped.
  for (long field = 28; field < 68; field += 4) {
    Bytes expected(littleRequest.begin() + field, littleRequest.begin() + field + 4);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Bytes(bigRequest.begin() + field, bigRequest.begin() + field + 4), expected)
        << "byte " << field;
  }
  // 0x0203 goes out high byte first here; without the override it would be 03 02.
  KV27_CHANGE_ACTIVE_COMBICAL combi{1, 0x0203};
  ASSERT_EQ(brillox.iKV27ChangeActiveCombiCal(&combi), 0);
  EXPECT_EQ(Bytes(simulator->requests.back().begin() + 6, simulator->requests.back().end()),
            (Bytes{1, 0x02, 0x03}));
}

// Two threads of commands: a request and its reply are never split by the
// other thread's exchange.
TEST_F(BrilloxTest, TwoThreadsNeverInterleaveAnExchange) {
  Open();
  constexpr int kRounds = 150;
  std::atomic<int> failures{0};
  std::thread identity([&] {
    for (int i = 0; i < kRounds; ++i) {
      uint32_t id = 0;
      // The reply has a fixed value, 0x500545, so one that belongs to the other thread's request
      // is noticed.
      if (brillox.iGetDeviceID(&id) != 0 || id != (0x50054u << 4 | 5)) ++failures;
    }
  });
  std::thread names([&] {
    for (int i = 0; i < kRounds; ++i) {
      KV27_ACTIVE_CALIBRATION calibration{};
      // The number changes from round to round, so a reply left over from an earlier request shows
      // up as a wrong name.
      if (brillox.iGetCalibName(1, uint8_t(i % 30), &calibration) != 0 ||
          std::string(calibration.name) != "User " + std::to_string(i % 30))
        ++failures;
    }
  });
  // Both threads must be done before the checks, since they use the object and the simulator's
  // records.
  identity.join();
  names.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(simulator->device->interruptedReplies, 0);
  EXPECT_EQ(simulator->badRequests, 0);
  // Exactly 300 commands: none was lost and none had to be sent twice.
  EXPECT_EQ(simulator->commands.size(), size_t(2 * kRounds));
}

}  // namespace cbrillox_test
