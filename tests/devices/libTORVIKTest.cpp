// The colorimeter SDK library's functions, built into the test over the FTDI
// stand-in with the TORVIK simulator behind it, on the simulator's clock;
// what they log is read from standard error.
#include "libTORVIK.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ZtFTDIStandIn.h"
#include "support/ZtStderrCapture.h"
#include "support/ZtTORVIKSimulator.h"
#include "support/ZtTestKit.h"

namespace libtorvik_test {

using zttest::TORVIKFault;
using Setting = std::array<uint8_t, 3>;  // gain, averaging, sensitivity

class LibTORVIKTest : public ::testing::Test {
 protected:
  LibTORVIKTest() : simulator(zttest::AttachTORVIK(scoped.standIn)), clock(scoped.standIn) {
    // Precision stays set from one test to the next (the auto-ranging table ends with it at 1), so
    // every test starts from 0. With the device still closed this leaves nothing in the log, which
    // the first test relies on when it compares the whole text after opening.
    TORVIKsetprecision(0);
  }
  ~LibTORVIKTest() override { TORVIKclose(); }

  // Opens the device and forgets what that sent and logged.
  void Open() {
    // An ASSERT that fails in a helper leaves only the helper, so the calling test would still run
    // on.
    ASSERT_EQ(TORVIKopen(0), 0);
    Forget();
  }
  // Clears only the simulator's three records and the captured log. Faults, light, calibration
  // slots and the list of raw requests stay, so a test that changed those carries them on.
  void Forget() {
    simulator->commands.clear();
    simulator->measurements.clear();
    simulator->zeroAdjusts.clear();
    err.Clear();
  }
  // Fails the command's exchanges from now on (0xF7: status -27).
  void Fail(uint8_t command) { simulator->alwaysFaults[command] = TORVIKFault::ErrorF7; }

  ZtFTDIScopedStandIn scoped;
  std::shared_ptr<zttest::TORVIKSimulator> simulator;
  zttest::ScopedBrilloxClock clock;
  zttest::StderrCapture err;
};

// --- Opening and closing ----------------------------------------------------------

TEST_F(LibTORVIKTest, OpenResetsTheTemperatureAndLogsFromThen) {
  float celsius = 0;
  // Set before the open, to show that opening does not fetch the temperature: the first reading is
  // still -273.15, and only a measurement brings in 31.25.
  simulator->temperature = 31.25f;
  ASSERT_EQ(TORVIKopen(0), 0);
  EXPECT_EQ(err.Text(), "TORVIKopen: open OK.\n");
  EXPECT_EQ(TORVIKgettemp(&celsius), 0);
  EXPECT_FLOAT_EQ(celsius, -273.15f);
  TORVIK_MEASUREMENT result{};
  const KV27_MEASURE_PARAMS settings{7, 2, 1};
  ASSERT_EQ(TORVIKmeas(&result, &settings), 0);
  EXPECT_EQ(TORVIKgettemp(&celsius), 0);
  // 31.25 has an exact float form, so plain equality will do here, while -273.15 above needs the
  // tolerant comparison.
  EXPECT_EQ(celsius, 31.25f);
  err.Clear();
  // Opening again starts from the closed device and forgets the reading.
  ASSERT_EQ(TORVIKopen(0), 0);
  EXPECT_EQ(TORVIKgettemp(&celsius), 0);
  EXPECT_EQ(err.Text(), "TORVIKopen: open OK.\nTORVIKgettemp: -273.15 deg C.\n");
}

TEST_F(LibTORVIKTest, FailedOpensAnswerTheirStatusAndLeaveTheDeviceClosed) {
  struct Case {
    const char* name;
    std::function<void(zttest::TORVIKSimulator&, ZtFTDIStandIn&)> arrange;
    // Positive 1 means that no matching device was listed; the failures proper are negative.
    int status;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"another bridge only", [](auto& sim, auto&) { sim.device->description = "TORVIK2"; }, 1,
       "TORVIKopen: no TORVIK found.\n"},
      {"no list", [](auto&, auto& standIn) { standIn.listStatus = kFTIOError; }, -47,
       "TORVIKopen: an error -47 occured.\n"},
      {"other model", [](auto& sim, auto&) { sim.model = 0x50055; }, -59,
       "TORVIKopen: communication with device failed with error -59.\n"},
      {"refused", [](auto& sim, auto&) { sim.device->refuseOpen = true; }, -4,
       "TORVIKopen: communication with device failed with error -4.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtFTDIScopedStandIn local;
    auto sim = zttest::AttachTORVIK(local.standIn);
    c.arrange(*sim, local.standIn);
    err.Clear();
    EXPECT_EQ(TORVIKopen(0), c.status);
    EXPECT_EQ(err.Text(), c.line);
    EXPECT_FALSE(sim->device->open);
    // The text placed here must survive: a closed device answers -7 and leaves the caller's buffer
    // alone.
    char serial[kTORVIKSerialSize] = "x";
    EXPECT_EQ(TORVIKgetserial(serial), -7);
    EXPECT_STREQ(serial, "x");
  }
}

TEST_F(LibTORVIKTest, CloseSwitchesTheLaserOffWhenTheDeviceAnswers) {
  Open();
  // Set in the simulator behind the library's back, so close has to switch the laser off without
  // having switched it on itself.
  simulator->laserOn = true;
  TORVIKclose();
  EXPECT_FALSE(simulator->laserOn);
  EXPECT_FALSE(simulator->device->open);
  EXPECT_EQ(err.Text(), "TORVIKclose: close driver.\n");

  // A device that no longer answers is closed all the same.
  Open();
  simulator->laserOn = true;
  simulator->alwaysFaults[0x07] = TORVIKFault::Silence;
  TORVIKclose();
  // The laser is still on because command 0x07 got no answer. Closing the bridge does not depend
  // on that exchange.
  EXPECT_TRUE(simulator->laserOn);
  EXPECT_FALSE(simulator->device->open);
}

TEST_F(LibTORVIKTest, AClosedDeviceRefusesEveryCommand) {
  TORVIK_MEASUREMENT result{};
  const KV27_MEASURE_PARAMS settings{7, 2, 1};
  uint16_t index = 77;
  char name[kTORVIKCalibrationNameSize] = "";
  KV27_EXTENDED_USER_CALIBRATION record{};
  EXPECT_EQ(TORVIKmeas(&result, &settings), -7);
  EXPECT_EQ(TORVIKautomeas(&result), -7);
  EXPECT_EQ(TORVIKautocal(), -7);
  // TORVIKcal and TORVIKsetlaser answer -1 for a failure where the others pass on the status, here
  // -7. With an open device they do the same: -53 and -27 appear only in their log lines.
  EXPECT_EQ(TORVIKcal(&settings), -1);
  EXPECT_EQ(TORVIKsetlaser(1), -1);
  EXPECT_EQ(TORVIKselectdevicecal(0), -7);
  EXPECT_EQ(TORVIKgetcurrentdevicecal(&index), -7);
  EXPECT_EQ(index, 77);
  EXPECT_EQ(TORVIKgetdevicecalname(4, name), -7);
  EXPECT_EQ(TORVIKloaddevicecal(5, &record), -7);
  EXPECT_EQ(TORVIKretrievedevicecal(5, &record), -7);
  EXPECT_EQ(simulator->commands.size(), 0u);
}

// A null record or buffer is refused before anything happens.
TEST_F(LibTORVIKTest, NullArgumentsAnswerMinusOne) {
  Open();
  const KV27_MEASURE_PARAMS settings{7, 2, 1};
  TORVIK_MEASUREMENT result{};
  EXPECT_EQ(TORVIKcal(nullptr), -1);
  EXPECT_EQ(TORVIKmeas(nullptr, &settings), -1);
  EXPECT_EQ(TORVIKmeas(&result, nullptr), -1);
  EXPECT_EQ(TORVIKautomeas(nullptr), -1);
  EXPECT_EQ(TORVIKgetcurrentdevicecal(nullptr), -1);
  // Index 0 has a built-in name and index 5 asks the device, so the null check has to come before
  // the two ways part.
  EXPECT_EQ(TORVIKgetdevicecalname(0, nullptr), -1);
  EXPECT_EQ(TORVIKgetdevicecalname(5, nullptr), -1);
  EXPECT_EQ(TORVIKloaddevicecal(5, nullptr), -1);
  EXPECT_EQ(TORVIKretrievedevicecal(5, nullptr), -1);
  EXPECT_EQ(TORVIKgetcurrentsystemcal(nullptr), -1);
  EXPECT_EQ(TORVIKgetsystemcalname(0, nullptr), -1);
  EXPECT_EQ(TORVIKgetserial(nullptr), -1);
  EXPECT_EQ(TORVIKgettemp(nullptr), -1);
  EXPECT_EQ(TORVIKgetapiversion(nullptr), -1);
  EXPECT_EQ(TORVIKgetfirmwareversion(nullptr), -1);
  // The hint returns nothing, so the empty log at the end is what shows that it stopped early.
  TORVIKhint(nullptr);
  EXPECT_EQ(simulator->commands.size(), 0u);
  EXPECT_EQ(err.Text(), "");
}

// --- Calibration numbering --------------------------------------------------------

TEST_F(LibTORVIKTest, SelectingSendsTheCombinedCalibrationNumber) {
  Open();
  // Indexes 0 to 3 stand for the fixed numbers 1, 4, 5 and 6. From 4 on the number is 256 plus the
  // index less 4, so 9 gives 256 + 5 = 261.
  const std::vector<std::pair<uint16_t, uint16_t>> cases = {{0, 1}, {1, 4},   {2, 5},
                                                            {3, 6}, {4, 256}, {9, 261}};
  for (const auto& [index, number] : cases) {
    err.Clear();
    EXPECT_EQ(TORVIKselectdevicecal(index), 0);
    EXPECT_EQ(simulator->combi, number) << index;
    EXPECT_EQ(simulator->requests.back()[6], 1) << "select flag";
    EXPECT_EQ(err.Text(), "TORVIKselectdevicecal: " + std::to_string(number) + ".\n");
  }
  // The fault stays in force from here on, so it has to follow the loop. The number is logged
  // before the command goes out, which is why a failed select still names 5.
  Fail(0x24);
  err.Clear();
  EXPECT_EQ(TORVIKselectdevicecal(2), -27);
  EXPECT_EQ(err.Text(), "TORVIKselectdevicecal: 5.\nTORVIKselectdevicecal: error -27.\n");
}

TEST_F(LibTORVIKTest, TheReportedNumberReadsBackAsAnAPIIndex) {
  Open();
  // The way back from number to index: below 4 reads as 0, 4 to 7 lose 3, and from 8 on 252 is
  // taken off, so 263 gives 11. The subtraction is in 16 bits: 8 - 252 = -244 comes out as 65292.
  // Index 4 is thus the answer for both 7 and 256.
  const std::vector<std::pair<uint16_t, uint16_t>> cases = {{5, 2}, {256, 4}, {2, 0}, {0, 0},     {3, 0},
                                                            {4, 1}, {6, 3},   {7, 4}, {8, 65292}, {263, 11}};
  for (const auto& [number, index] : cases) {
    simulator->combi = number;
    // 999 is none of the expected indexes, so a call that wrote nothing would show.
    uint16_t read = 999;
    err.Clear();
    EXPECT_EQ(TORVIKgetcurrentdevicecal(&read), 0);
    EXPECT_EQ(read, index) << number;
    EXPECT_EQ(simulator->requests.back()[6], 0) << "query flag";
    EXPECT_EQ(simulator->combi, number) << "a query changes nothing";
    EXPECT_EQ(err.Text(), "TORVIKgetcurrentdevicecal: " + std::to_string(number) + ".\n");
  }
  Fail(0x24);
  uint16_t read = 999;
  err.Clear();
  EXPECT_EQ(TORVIKgetcurrentdevicecal(&read), -27);
  EXPECT_EQ(read, 999);
  // The number is known only once the device has answered, so on failure the first line ends after
  // its prefix, unlike the select's.
  EXPECT_EQ(err.Text(), "TORVIKgetcurrentdevicecal: \nTORVIKgetcurrentdevicecal: error -27.\n");
}

TEST_F(LibTORVIKTest, NamesAreBuiltInBelowFourAndTheDevicesAbove) {
  Open();
  simulator->userNames[0] = "Studio";
  // 24 characters, longer than the caller's buffer takes: the name comes back as its first 19 and
  // a terminator.
  simulator->userNames[29] = "A name of twenty-five ch";
  struct Case {
    uint16_t index;
    const char* name;
    const char* line;
  };
  const std::vector<Case> cases = {
      {0, "Wide Gamut CCFL", "TORVIKgetdevicecalname: 1.\n"},
      {1, "sRGB Like Gamut LCD", "TORVIKgetdevicecalname: 4.\n"},
      {2, "Wide Gamut WhiteLED", "TORVIKgetdevicecalname: 5.\n"},
      {3, "Wide Gamut RGB LED", "TORVIKgetdevicecalname: 6.\n"},
      {4, "Studio", "TORVIKgetdevicecalname: 0.\n"},
      {33, "A name of twenty-fi", "TORVIKgetdevicecalname: 29.\n"},
  };
  for (const Case& c : cases) {
    char name[kTORVIKCalibrationNameSize];
    // With no zero byte in the buffer beforehand, the comparison below passes only if the call
    // writes the terminator itself.
    std::memset(name, '#', sizeof name);
    simulator->commands.clear();
    err.Clear();
    EXPECT_EQ(TORVIKgetdevicecalname(c.index, name), 0);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(err.Text(), c.line);
    // The built-in names are the library's own.
    EXPECT_EQ(simulator->commands.size(), c.index < 4 ? 0u : 1u) << c.index;
  }
  // The last case was index 33. User calibrations start at index 4, so the request asks for number
  // 33 - 4 = 29.
  EXPECT_EQ(simulator->requests.back()[6], 1) << "kind user";
  EXPECT_EQ(simulator->requests.back()[7], 29) << "user index";

  // The device knows 30 user calibrations.
  char name[kTORVIKCalibrationNameSize] = "kept";
  err.Clear();
  // 34 - 4 = 30 is one past the last user calibration. The library sends it, and it is the
  // device's refusal that comes back as -23.
  EXPECT_EQ(TORVIKgetdevicecalname(34, name), -23);
  EXPECT_STREQ(name, "kept");
  EXPECT_EQ(err.Text(), "TORVIKgetdevicecalname: 30.\nTORVIKgetdevicecalname: error -23.\n");
}

TEST_F(LibTORVIKTest, LoadingWritesAboveTheBuiltInSlotsOnly) {
  Open();
  KV27_EXTENDED_USER_CALIBRATION record{};
  std::strcpy(record.name, "Mine");
  record.value = 2.5f;
  record.matrix[1][1] = 0.75f;
  record.extra = 9;
  // 4 is the highest refused index: it belongs to slot 8, which can be read but not written.
  // Writing starts at index 5, slot 9, since from 4 on the slot is the index plus 4.
  for (uint16_t index : {0, 3, 4}) {
    err.Clear();
    EXPECT_EQ(TORVIKloaddevicecal(index, &record), -1);
    EXPECT_EQ(err.Text(), "TORVIKloaddevicecal: error index " + std::to_string(index) + " out of range!\n");
  }
  EXPECT_EQ(simulator->commands.size(), 0u);

  err.Clear();
  EXPECT_EQ(TORVIKloaddevicecal(5, &record), 0);
  EXPECT_EQ(err.Text(), "TORVIKloaddevicecal: index 9.\n");
  ASSERT_EQ(simulator->extendedSlots.count(9), 1u);
  EXPECT_EQ(simulator->requests.back()[6], 1) << "direction write";
  // The name leads the stored bytes and the extra value is the last of them. The record was zeroed
  // first, so the name ends where it should.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(simulator->extendedSlots[9].data())), "Mine");
  EXPECT_EQ(simulator->extendedSlots[9].back(), 9);

  Fail(0x27);
  err.Clear();
  EXPECT_EQ(TORVIKloaddevicecal(6, &record), -27);
  EXPECT_EQ(err.Text(), "TORVIKloaddevicecal: index 10.\nTORVIKloaddevicecal: error -27.\n");
}

TEST_F(LibTORVIKTest, RetrievingReadsTheSlotOfTheIndex) {
  Open();
  KV27_EXTENDED_USER_CALIBRATION stored{};
  std::strcpy(stored.name, "Stored");
  stored.value = 1.5f;
  stored.matrix[2][0] = -0.5f;
  stored.extra = 3;
  ASSERT_EQ(TORVIKloaddevicecal(5, &stored), 0);
  // Below 4 the slot equals the number that selecting sends; from 4 on it is the index plus 4.
  // Only slot 9 was loaded, and the other reads succeed too, so the loop checks the slot asked for
  // and leaves the contents to the read after it.
  const std::vector<std::pair<uint16_t, uint8_t>> cases = {{0, 1}, {1, 4}, {3, 6}, {4, 8}, {5, 9}};
  for (const auto& [index, slot] : cases) {
    KV27_EXTENDED_USER_CALIBRATION read{};
    err.Clear();
    EXPECT_EQ(TORVIKretrievedevicecal(index, &read), 0);
    EXPECT_EQ(simulator->requests.back()[6], 0) << "direction read";
    EXPECT_EQ(simulator->requests.back()[7], slot) << index;
    EXPECT_EQ(err.Text(), "TORVIKretrievedevicecal: index " + std::to_string(slot) + ".\n");
  }
  KV27_EXTENDED_USER_CALIBRATION read{};
  ASSERT_EQ(TORVIKretrievedevicecal(5, &read), 0);
  EXPECT_STREQ(read.name, "Stored");
  // 1.5 and -0.5 are exact in binary, so they must survive the trip to the device and back bit for
  // bit.
  EXPECT_EQ(read.value, 1.5f);
  EXPECT_EQ(read.matrix[2][0], -0.5f);
  EXPECT_EQ(read.extra, 3);

  // A failed read leaves the record as it was.
  Fail(0x27);
  KV27_EXTENDED_USER_CALIBRATION kept{};
  std::strcpy(kept.name, "Kept");
  err.Clear();
  EXPECT_EQ(TORVIKretrievedevicecal(5, &kept), -27);
  EXPECT_STREQ(kept.name, "Kept");
  EXPECT_EQ(err.Text(), "TORVIKretrievedevicecal: index 9.\nTORVIKretrievedevicecal: error -27.\n");
}

// Indexes whose slot would not fit the command's byte are refused rather
// than wrapped around onto another calibration.
TEST_F(LibTORVIKTest, IndexesBeyondTheLastSlotAreRefused) {
  Open();
  KV27_EXTENDED_USER_CALIBRATION record{};
  std::strcpy(record.name, "Mine");
  char name[kTORVIKCalibrationNameSize] = "kept";
  // Kept to compare with after the loop: a refused select must leave the device's choice as it
  // was.
  const uint16_t combi = simulator->combi;
  struct Case {
    std::function<int32_t(uint16_t)> call;
    const char* line;
  };
  const std::vector<Case> cases = {
      {[&](uint16_t i) { return TORVIKselectdevicecal(i); }, "TORVIKselectdevicecal: error -1.\n"},
      {[&](uint16_t i) { return TORVIKgetdevicecalname(i, name); }, "TORVIKgetdevicecalname: error -1.\n"},
      {[&](uint16_t i) { return TORVIKloaddevicecal(i, &record); }, "out of range!\n"},
      {[&](uint16_t i) { return TORVIKretrievedevicecal(i, &record); },
       "TORVIKretrievedevicecal: error -1.\n"},
  };
  // 252 is the first index refused: its slot would be 256, which is 0 in one byte. 260 would give
  // 264 and so land on slot 8.
  for (uint16_t index : {252, 255, 260, 65535}) {
    for (const Case& c : cases) {
      err.Clear();
      EXPECT_EQ(c.call(index), -1) << index;
      EXPECT_NE(err.Text().find(c.line), std::string::npos) << err.Text();
    }
  }
  EXPECT_TRUE(simulator->commands.empty());
  EXPECT_TRUE(simulator->extendedSlots.empty());
  EXPECT_EQ(simulator->combi, combi);
  EXPECT_STREQ(name, "kept");
  // The last index that fits: slot 255, user calibration 247, number 503.
  EXPECT_EQ(TORVIKloaddevicecal(251, &record), 0);
  EXPECT_EQ(simulator->extendedSlots.count(255), 1u);
  EXPECT_EQ(TORVIKselectdevicecal(251), 0);
  EXPECT_EQ(simulator->combi, 503);
}

// --- Measuring ----------------------------------------------------------------------

TEST_F(LibTORVIKTest, MeasuresAtTheGivenSettings) {
  Open();
  TORVIK_MEASUREMENT result{};
  const KV27_MEASURE_PARAMS settings{9, 4, 0};
  EXPECT_EQ(TORVIKmeas(&result, &settings), 0);
  EXPECT_EQ(simulator->measurements, (std::vector<Setting>{{9, 4, 0}}));
  // The simulator answers the same X, Y and Z whatever the light is set to; light drives only the
  // raw signals and the overload.
  EXPECT_EQ(result.X, 41.2f);
  EXPECT_EQ(result.Y, 43.5f);
  EXPECT_EQ(result.Z, 38.9f);
  EXPECT_EQ(result.overload, 0);
  EXPECT_EQ(err.Text(), "TORVIKmeas: measure.\n");

  // Red and blue overloaded.
  simulator->light = {1.0e6f, 10.0f, 1.0e6f};
  simulator->overloadLevel = 1000.0f;
  err.Clear();
  const KV27_MEASURE_PARAMS high{7, 2, 1};
  EXPECT_EQ(TORVIKmeas(&result, &high), 0);
  // Red counts 1, green 2 and blue 4, so red and blue give 5. The log prints these weights, not
  // plain flags.
  EXPECT_EQ(result.overload, 5);
  EXPECT_EQ(err.Text(), "TORVIKmeas: measure.\nTORVIKmeas: sensor overload: red: 1, green: 0, blue: 4.\n");

  simulator->starts = false;
  err.Clear();
  // Filled with other values so that a failed measurement can be seen to leave the result alone.
  result = TORVIK_MEASUREMENT{1, 2, 3, 4};
  EXPECT_EQ(TORVIKmeas(&result, &high), -52);
  EXPECT_EQ(result.X, 1.0f);
  EXPECT_EQ(err.Text(), "TORVIKmeas: measure.\nTORVIKmeas: measure error -52.\n");
}

struct RangeCase {
  const char* name;
  // The r in the case names is 850000 divided by this signal: 850000 / 50000 = 17.
  float largest;  // the largest channel signal at high sensitivity, gain 7
  int precision;
  std::vector<Setting> measurements;  // gain, averaging, sensitivity
};

TEST_F(LibTORVIKTest, AutoRangingChoosesFromTheFirstSignal) {
  // Each gain step doubles the signal, so r tells how many steps fit above gain 7: 17 allows four
  // (16 times), hence gain 11, while just below 16 allows three. High sensitivity stops at gain 12
  // and low at 9. Gain 5 has a quarter of gain 7's signal: 2.0e7 / 16 / 4 = 312500, r about 2.7,
  // one step up to 6. Averaging is 4 at gains 11 and 12 and 8 below them, or 10 with high
  // precision.
  const std::vector<RangeCase> cases = {
      {"r = 17", 50000, 0, {{7, 2, 1}, {11, 4, 1}}},
      {"r = 17, high precision", 50000, 1, {{7, 2, 1}, {11, 10, 1}}},
      {"r about 2.8", 300000, 0, {{7, 2, 1}, {8, 8, 1}}},
      {"r = 1 stays high", 850000, 0, {{7, 2, 1}, {7, 8, 1}}},
      {"r = 16", 53125, 0, {{7, 2, 1}, {11, 4, 1}}},
      {"r just below 16", 53126, 0, {{7, 2, 1}, {10, 8, 1}}},
      {"r = 85", 10000, 0, {{7, 2, 1}, {12, 4, 1}}},
      {"no light", 0, 0, {{7, 2, 1}, {12, 4, 1}}},
      // Low sensitivity takes a sixteenth: r = 16 there.
      {"r just below 1", 850001, 0, {{7, 2, 1}, {7, 2, 0}, {9, 8, 0}}},
      {"low, r about 2.7", 5.0e6f, 0, {{7, 2, 1}, {7, 2, 0}, {8, 8, 0}}},
      // Still too bright at low sensitivity, gain 7: gain 5 decides.
      {"very bright", 2.0e7f, 0, {{7, 2, 1}, {7, 2, 0}, {5, 2, 0}, {6, 8, 0}}},
      {"brightest", 6.0e7f, 1, {{7, 2, 1}, {7, 2, 0}, {5, 2, 0}, {5, 10, 0}}},
  };
  Open();
  // Far above any signal in the table, so that overload stays out of the choice.
  simulator->overloadLevel = 1.0e12f;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The largest signal in a different channel each time.
    const size_t channel = c.measurements.size() % 3;
    simulator->light = {c.largest / 8, c.largest / 8, c.largest / 8};
    simulator->light[channel] = c.largest;
    TORVIKsetprecision(c.precision);
    Forget();
    // The clock's count runs on from case to case, so only the difference belongs to this call.
    const unsigned long slept = zttest::ScopedBrilloxClock::Slept();
    TORVIK_MEASUREMENT result{};
    EXPECT_EQ(TORVIKautomeas(&result), 0);
    EXPECT_EQ(simulator->measurements, c.measurements);
    EXPECT_GE(zttest::ScopedBrilloxClock::Slept() - slept, 200u);
    EXPECT_EQ(result.Y, 43.5f);
  }
}

TEST_F(LibTORVIKTest, AutoRangingLogsItsResult) {
  Open();
  // The middle channel is the largest: 850000 / 50000 = 17 leads to gain 11 and averaging 4, as
  // the log shows.
  simulator->light = {1000.0f, 50000.0f, 500.0f};
  TORVIK_MEASUREMENT result{};
  ASSERT_EQ(TORVIKautomeas(&result), 0);
  EXPECT_EQ(err.Text(),
            "TORVIKautomeas: measure.\n"
            "TORVIKautomeas: X: 41.200001, Y: 43.500000, Z: 38.900002\t"
            "Sens: 1, Gain: 11, Avg: 4, Temp: 27.5C\n");

  // Every channel overloaded at every gain.
  simulator->overloadLevel = 0.5f;
  err.Clear();
  ASSERT_EQ(TORVIKautomeas(&result), 0);
  EXPECT_EQ(result.overload, 7);
  EXPECT_EQ(err.Text(),
            "TORVIKautomeas: measure.\n"
            "TORVIKautomeas: X: 41.200001, Y: 43.500000, Z: 38.900002\t"
            "Sens: 1, Gain: 11, Avg: 4, Temp: 27.5C\tsensor overload: red: 1, green: 2, blue: 4.\n");

  simulator->starts = false;
  err.Clear();
  // The inner measurement logs its own error before auto-ranging adds one, though on success no
  // TORVIKmeas line appears.
  EXPECT_EQ(TORVIKautomeas(&result), -52);
  EXPECT_EQ(err.Text(),
            "TORVIKautomeas: measure.\nTORVIKmeas: measure error -52.\nTORVIKautomeas: measure error -52.\n");
}

// --- Zero adjust --------------------------------------------------------------------

const std::vector<Setting> kZeroAdjusts = {{12, 4, 1}, {11, 4, 1}, {10, 8, 1}, {9, 8, 1},
                                           {8, 8, 1},  {7, 8, 1},  {9, 8, 0},  {8, 8, 0},
                                           {7, 8, 0},  {6, 8, 0},  {5, 8, 0}};

// Builds the log expected of a zero adjust over these settings: a heading, then a line for each
// setting started. Error lines are left for the caller to add.
std::string ZeroAdjustLog(const std::vector<Setting>& settings) {
  std::string log = "TORVIKautocal: calibrate device.\n";
  for (const Setting& s : settings) {
    log += std::string("TORVIKautocal: calibrating ") + (s[2] ? "High" : "Low") + ", Gain " +
           std::to_string(s[0]) + ", Avg " + std::to_string(s[1]) + ".\n";
  }
  return log;
}

TEST_F(LibTORVIKTest, ZeroAdjustVisitsTheGainRangesInOrder) {
  Open();
  // The zero adjust wants a dark sensor; it first measures at gain 12 and goes on only if the
  // second channel is dark enough.
  simulator->light = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(TORVIKautocal(), 0);
  EXPECT_EQ(simulator->commands.front(), 0x0A) << "the reset comes first";
  EXPECT_EQ(simulator->measurements, (std::vector<Setting>{{12, 1, 1}}));
  EXPECT_EQ(simulator->zeroAdjusts, kZeroAdjusts);
  EXPECT_EQ(err.Text(), ZeroAdjustLog(kZeroAdjusts));

  TORVIKsetprecision(1);
  Forget();
  EXPECT_EQ(TORVIKautocal(), 0);
  std::vector<Setting> precise = kZeroAdjusts;
  // High precision changes only the averaging; gains, sensitivities and their order stay the same.
  for (Setting& s : precise) s[1] = 10;
  EXPECT_EQ(simulator->zeroAdjusts, precise);
}

TEST_F(LibTORVIKTest, ZeroAdjustRefusesALitSensor) {
  Open();
  // The second channel at gain 12: 32 times its signal at gain 7.
  simulator->light = {0.0f, 25000.0f / 32, 0.0f};
  EXPECT_EQ(TORVIKautocal(), 0) << "25000 is not above the limit";
  // 25000 / 32 = 781.25 and 25001 / 32 = 781.28125 are both exact in a float, so the two runs fall
  // precisely on the limit and one above it.
  simulator->light = {0.0f, 25001.0f / 32, 0.0f};
  Forget();
  EXPECT_EQ(TORVIKautocal(), -1);
  EXPECT_TRUE(simulator->zeroAdjusts.empty());
  // A lit sensor is refused without an error line; only the status tells.
  EXPECT_EQ(err.Text(), "TORVIKautocal: calibrate device.\n");
  // Light on the other channels does not count.
  simulator->light = {1.0e5f, 0.0f, 1.0e5f};
  EXPECT_EQ(TORVIKautocal(), 0);
}

TEST_F(LibTORVIKTest, ZeroAdjustStopsAtTheFirstFailure) {
  Open();
  simulator->light = {0.0f, 0.0f, 0.0f};
  // The third zero adjust is not started.
  int starts = 0;
  // The simulator's own handler is copied before it is replaced, so the new one can pass every
  // write on to it.
  auto answer = simulator->device->onWrite;
  simulator->device->onWrite = [&, answer](const uint8_t* bytes, size_t size) {
    // Byte 3 holds the command, and 0x13 is the zero adjust. The size is checked first so that a
    // short write is not read past its end.
    if (size > 3 && bytes[3] == 0x13 && ++starts == 3) simulator->starts = false;
    answer(bytes, size);
  };
  EXPECT_EQ(TORVIKautocal(), -52);
  // The third request is recorded although it did not start, and a fourth does not follow. Its log
  // line is there too, as each is written before its command.
  EXPECT_EQ(simulator->zeroAdjusts.size(), 3u);
  EXPECT_EQ(err.Text(), ZeroAdjustLog({kZeroAdjusts.begin(), kZeroAdjusts.begin() + 3}) +
                            "TORVIKautocal: calibration error -52.\n");

  // The measurement before the zero adjust fails.
  simulator->starts = false;
  Forget();
  EXPECT_EQ(TORVIKautocal(), -52);
  // When the measurement beforehand fails, TORVIKmeas logs the error and the zero adjust adds no
  // line of its own.
  EXPECT_EQ(err.Text(), "TORVIKautocal: calibrate device.\nTORVIKmeas: measure error -52.\n");
}

TEST_F(LibTORVIKTest, ZeroAdjustAtOneSetting) {
  Open();
  const KV27_MEASURE_PARAMS settings{9, 4, 0};
  EXPECT_EQ(TORVIKcal(&settings), 0);
  EXPECT_EQ(simulator->zeroAdjusts, (std::vector<Setting>{{9, 4, 0}}));
  EXPECT_EQ(err.Text(), "TORVIKcal: calibrating Sens 0, Gain 9, Avg 4.\n");
  // The device now starts but does not become ready, which is -53 in the log, against -52 for one
  // that does not start.
  simulator->readyAfterPolls = -1;
  err.Clear();
  EXPECT_EQ(TORVIKcal(&settings), -1);
  EXPECT_EQ(err.Text(), "TORVIKcal: calibrating Sens 0, Gain 9, Avg 4.\nTORVIKcal: calibration error -53.\n");
}

// --- The rest -------------------------------------------------------------------------

TEST_F(LibTORVIKTest, LaserIsSwitchedWhenTheDeviceAnswers) {
  Open();
  EXPECT_EQ(TORVIKsetlaser(1), 0);
  EXPECT_TRUE(simulator->laserOn);
  EXPECT_EQ(err.Text(), "TORVIKsetlaser: 1.\n");
  EXPECT_EQ(TORVIKsetlaser(0), 0);
  EXPECT_FALSE(simulator->laserOn);
  // Whether the device has a laser is not asked for.
  simulator->hasLaser = false;
  // Any value but 0 switches the laser on, as 7 does here.
  EXPECT_EQ(TORVIKsetlaser(7), 0);
  EXPECT_TRUE(simulator->laserOn);

  // Switching needs both commands, so a fault in either one makes the call fail. The faults are
  // cleared after each pass so that the second command is tried alone.
  for (uint8_t command : {0x07, 0x20}) {
    Fail(command);
    err.Clear();
    EXPECT_EQ(TORVIKsetlaser(0), -1);
    EXPECT_EQ(err.Text(), "TORVIKsetlaser: 0.\nTORVIKsetlaser: error -27.\n");
    simulator->alwaysFaults.clear();
  }
}

TEST_F(LibTORVIKTest, IdentityAndFixedAnswers) {
  Open();
  char serial[kTORVIKSerialSize] = "";
  EXPECT_EQ(TORVIKgetserial(serial), 0);
  EXPECT_STREQ(serial, "KV27000012345");
  char api[kTORVIKAPIVersionSize] = "";
  EXPECT_EQ(TORVIKgetapiversion(api), 0);
  EXPECT_STREQ(api, "1.0.2");
  char firmware[kTORVIKFirmwareVersionSize] = "";
  EXPECT_EQ(TORVIKgetfirmwareversion(firmware), 0);
  EXPECT_STREQ(firmware, "5.6 appcode 0");
  uint16_t system = 9;
  char systemName[kTORVIKCalibrationNameSize] = "";
  // Selecting a system calibration is accepted but changes nothing: the current one still reads 0
  // and its name is "-1".
  EXPECT_EQ(TORVIKselectsystemcal(3), 0);
  EXPECT_EQ(TORVIKgetcurrentsystemcal(&system), 0);
  EXPECT_EQ(system, 0);
  EXPECT_EQ(TORVIKgetsystemcalname(0, systemName), 0);
  EXPECT_STREQ(systemName, "-1");
  TORVIKsetprecision(1);
  // Of all the calls above, only reading the serial number sends a command; the others answer
  // without asking the device.
  EXPECT_EQ(simulator->commands, std::vector<uint8_t>{0xFD});
  // The system calibration calls leave no line in the log.
  EXPECT_EQ(err.Text(),
            "TORVIKgetserial.\nTORVIKgetapiversion: 1.0.2.\nTORVIKgetfirmwareversion.\n"
            "TORVIKsetprecision: setting precision to 1.\n");

  Fail(0xFD);
  std::strcpy(serial, "kept");
  err.Clear();
  EXPECT_EQ(TORVIKgetserial(serial), -27);
  EXPECT_STREQ(serial, "kept");
  EXPECT_EQ(err.Text(), "TORVIKgetserial.\nTORVIKgetserial: error -27.\n");
}

TEST_F(LibTORVIKTest, HintPreviewsTheColourInRGB) {
  Open();
  struct Case {
    float xyz[3];
    const char* log;
  };
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {{0, 0, 0}, "X: 0.00, Y: 0.00, Z: 0.00\nR: 0, G: 0, B: 0\n"},
      {{20, 20, 20}, "X: 20.00, Y: 20.00, Z: 20.00\nR: 115, G: 111, B: 127\n"},
      // Green and blue beyond 1 before the curve.
      {{95.05f, 100, 108.9f}, "X: 95.05, Y: 100.00, Z: 108.90\nR: 229, G: 255, B: 255\n"},
      // Negative linear values clip to 0.
      {{0, 40, 0}, "X: 0.00, Y: 40.00, Z: 0.00\nR: 0, G: 230, B: 0\n"},
      // A value that is not a number counts as 0.
      {{nan, 0, 0}, "X:  nan, Y: 0.00, Z: 0.00\nR: 0, G: 0, B: 0\n"},
  };
  for (const Case& c : cases) {
    err.Clear();
    TORVIKhint(c.xyz);
    // Values are printed at least four characters wide, which is why "nan" has an extra space
    // before it.
    EXPECT_EQ(err.Text(), std::string("TORVIKhint: hint.\n") + c.log);
  }
  // The preview is worked out in the library alone and sends nothing to the device.
  EXPECT_TRUE(simulator->commands.empty());
}

}  // namespace libtorvik_test
