/*
 * Drives a USB colorimeter through vendor control requests and one bulk pipe, and turns its
 * readings into XYZ and lux. S3_Startup opens the device, reads the calibration tables from its
 * EEPROM and makes a short test measurement; the measuring and light entry points refuse to run
 * until that has succeeded. A measurement is started by a control request, answered in 8-byte bulk
 * replies, decoded into counts and periods, and passed as rates through one or two calibration
 * steps. The state is the single gS3, where the transfer helpers leave their errors for the entry
 * points to copy.
 */
#include "ZtSpyder3Driver.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "ZtUSB.h"

namespace {

constexpr uint16_t kVendor = 0x085C;
constexpr uint16_t kProduct = 0x0300;
constexpr unsigned kBaseTimeout = 5000;  // ms
constexpr uint16_t kSoftwareRevision = 0x0102;
constexpr int kTableSize = 27;
constexpr uint16_t kMaxEEPROMRead = 128;
constexpr int kEmptyReadLimit = 5;
constexpr int kSeizeAttempts = 5;
// How often a failed transfer is tried again until one transfer of the
// session has succeeded; after that a failure is final (the transaction
// record's retry count is then 1).
constexpr int kFirstRetries = 3;
constexpr uint32_t kMaxMeasureTime = 0xFFFFFF;  // microseconds, 24 bits
constexpr uint32_t kNoPeriod = 2147483647;
constexpr uint32_t kTestMeasureTime = 500;  // microseconds

// USB statuses with the platform's error bits masked off (the low 14 bits).
constexpr int kNoDeviceFound = 0x2D9;
constexpr int kNoVendorInterface = 0x404E;

constexpr uint8_t kVendorOut = 0x40;  // vendor request, host to device
constexpr uint8_t kVendorIn = 0xC0;   // vendor request, device to host
enum Request : uint8_t {
  kStartMeasurement = 0xC1,
  kReadEEPROM = 0xC4,
  kLightChannel0 = 0xF0,
  kLightChannel1 = 0xF1,
  kLightControl = 0xF3,
  kLightTiming = 0xF4,
};

// EEPROM addresses.
constexpr uint16_t kRevisionHigh = 5;
constexpr uint16_t kRevisionLow = 6;
constexpr uint16_t kIdentification = 8;
// Each table takes 27 * 4 = 108 bytes, so the one at 16 ends at 123, before the next at 128.
constexpr uint16_t kSetTables[2][2] = {{16, 128}, {256, 384}};  // level 1, level 2 of each set
constexpr uint16_t kOffsetTokyo[7] = {0xF0, 0xF4, 0xF8, 0x1FC, 0x16C, 0x70, 0x174};

// Three rows of nine coefficients each, for X, Y and Z; the rows start at 0, 9 and 18.
struct TableSet {
  float level1[kTableSize];
  float level2[kTableSize];
};

// The module state: one device per process.
struct Driver {
  // Set as the last step of S3_Startup; device is already set while the start-up reads run.
  bool initialized = false;
  uint16_t hwRev = 0;
  uint16_t swRev = 0;
  TableSet sets[2] = {};
  float coeffTokyo[kTableSize] = {};
  int coeffTab = 2;  // the table set of XYZ, 1 or 2
  uint8_t identification[8] = {};
  // The transfer layer's error, and the entry points' copy of it.
  int lastError_ = 0;
  int sysErr_ = 0;
  int lastError = 0;
  int sysError = 0;
  ZtUSBDeviceRef device;
  uint8_t configuration = 0;
  uint8_t interfaceNumber = 0;
  bool interfaceClaimed = false;
  uint8_t bulkIn = 0x81;  // the endpoint of pipe 1
  // Attempts left, counting the first one: 4 at opening, 1 after a success.
  int retries = kFirstRetries + 1;
};

Driver gS3;

void NoBeep(int) {}
void SleepFor(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
S3BeepHook gBeep = NoBeep;
S3SleepHook gSleep = SleepFor;

// Negates before masking, so a status of -5 becomes 5.
int Masked(int status) {
  return (-status) & 0x3FFF;
}

// sys is 1 for a USB status and 0 for one of the driver's own codes.
void SetTransferError(int code, int sys) {
  gS3.lastError_ = code;
  gS3.sysErr_ = sys;
}

void SetEntryError(int code) {
  gS3.lastError = code;
  gS3.sysError = 0;
}

void GetLastDriverError() {
  gS3.lastError = gS3.lastError_;
  gS3.sysError = gS3.sysErr_;
}

uint16_t swap16(uint16_t value) {
  return uint16_t(value << 8 | value >> 8);
}

uint32_t swap32II(const uint8_t* bigEndian) {
  return uint32_t(bigEndian[0]) << 24 | uint32_t(bigEndian[1]) << 16 | uint32_t(bigEndian[2]) << 8 |
         bigEndian[3];
}

float FloatOf(const uint8_t* bigEndian) {
  // Reinterprets the bit pattern: bytes 3F 80 00 00 give 1.0.
  const uint32_t bits = swap32II(bigEndian);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One transfer through the transaction record: a failed attempt uses up one
// of the record's retries and, while some are left, clears a stalled bulk
// pipe, beeps and tries again; a success leaves one retry.
template <class Attempt>
bool Transact(Attempt attempt, bool bulk) {
  // A final failure leaves the count at 0; the next transfer still gets one attempt.
  if (gS3.retries < 1) gS3.retries = 1;
  for (;;) {
    const int status = attempt();
    if (status == kZtUSBSuccess) {
      gS3.retries = 1;
      return true;
    }
    // From 4, the first three failures leave 3, 2 and 1 and are tried again; the fourth is final.
    if (--gS3.retries <= 0) {
      SetTransferError(Masked(status), 1);
      return false;
    }
    if (bulk) gS3.device->ClearStall(gS3.bulkIn);
    gBeep(5);
  }
}

bool SendVendorRequest(uint8_t type, uint8_t code, uint16_t value, uint16_t index, uint16_t length,
                       void* data, uint32_t* done) {
  ZtUSBDeviceRequest request{type, code, value, index, length, data, 0};
  if (!Transact([&] { return gS3.device->ControlRequest(&request, kBaseTimeout); }, false)) return false;
  *done = request.done;
  return true;
}

bool ReadBulkPipe(uint8_t* buffer, uint32_t size, unsigned timeoutMs, uint32_t* done) {
  return Transact([&] { return gS3.device->BulkTransfer(gS3.bulkIn, buffer, size, done, timeoutMs); }, true);
}

// One 8-byte reply of a measurement, read again while the pipe answers no
// bytes.
bool ReadReply(uint8_t reply[8], unsigned timeoutMs, int missingError) {
  // Only empty replies are repeated: the fifth gives missingError, while a reply of 1 to 7 bytes
  // fails at once.
  for (int empty = 0; empty < kEmptyReadLimit;) {
    uint32_t done = 0;
    if (!ReadBulkPipe(reply, 8, timeoutMs, &done)) return false;
    if (done == 0) {
      ++empty;
      continue;
    }
    if (done < 8) {
      SetTransferError(kS3ReplyShort, 0);
      return false;
    }
    return true;
  }
  SetTransferError(missingError, 0);
  return false;
}

// A measurement of time sixtieths of a second (microseconds when
// inMicroseconds): the counts and periods of the eight channels.
// The measuring time in microseconds, 24 bits.
uint32_t Microseconds(uint32_t time, bool inMicroseconds) {
  uint32_t us = time;
  if (!inMicroseconds) {
    // 60 sixtieths give 1000000 microseconds. The 24-bit cap of 16777215 takes effect from 1007
    // sixtieths on, about 16.8 seconds.
    double wanted = double(time) * 1000000.0 / 60.0;
    if (wanted < 0) wanted = 0;
    if (wanted > 4294967295.0) wanted = 4294967295.0;
    us = uint32_t(wanted);
  }
  return us > kMaxMeasureTime ? kMaxMeasureTime : us;
}

// The time goes out as the upper 16 bits (swapped) in the value and the low
// 8 bits in the index: setup bytes 2 to 5 are the time big-endian and 0.
bool SendStartMeasurement(uint32_t us) {
  uint8_t zeros[8] = {};
  uint32_t done = 0;
  // For 500 microseconds (0x0001F4) the value is 0x0100 and the index 0x00F4; sent low byte first,
  // they give setup bytes 00 01 F4 00.
  return SendVendorRequest(kVendorOut, kStartMeasurement, swap16(uint16_t(us >> 8)), uint16_t(us & 0xFF), 8,
                           zeros, &done);
}

bool getCounts(uint32_t time, uint32_t counts[8], uint32_t periods[8], bool inMicroseconds) {
  const uint32_t us = Microseconds(time, inMicroseconds);
  if (!SendStartMeasurement(us)) return false;
  uint8_t status[8];
  // The first reply gets the measuring time on top of the base time-out: a one-second measurement
  // allows 6000 ms. Its content is not used.
  if (!ReadReply(status, kBaseTimeout + us / 1000, kS3FirstReplyMissing)) return false;
  uint8_t block[72];
  // Nine replies of 8 bytes fill the 72-byte block in order; if one is missing, the whole
  // measurement fails.
  for (int transfer = 0; transfer < 9; ++transfer) {
    if (!ReadReply(block + 8 * transfer, kBaseTimeout, kS3CountsMissing)) return false;
  }
  spyder3::DecodeCounts(block, counts, periods);
  return true;
}

bool ReadEEPROM(uint16_t address, uint8_t* value) {
  return spyder3::ReadEEPROMEx(address, 1, value) == 1;
}

bool ReadUINT16(uint16_t high, uint16_t low, uint16_t* value) {
  uint8_t h = 0;
  uint8_t l = 0;
  if (!ReadEEPROM(high, &h) || !ReadEEPROM(low, &l)) return false;
  *value = uint16_t(h << 8 | l);
  return true;
}

// 27 big-endian floats in three reads of nine.
bool ReadCaliFactors(uint16_t address, float table[kTableSize]) {
  // From address 16 the reads start at 16, 52 and 88. A failure part-way leaves the earlier floats
  // in the table.
  for (int part = 0; part < 3; ++part) {
    uint8_t bytes[36];
    if (spyder3::ReadEEPROMEx(uint16_t(address + 36 * part), 36, bytes) != 1) return false;
    for (int i = 0; i < 9; ++i) table[9 * part + i] = FloatOf(bytes + 4 * i);
  }
  return true;
}

bool ReadTables() {
  // Clears what an earlier device left, so that tables this one lacks read as zero.
  std::memset(gS3.sets, 0, sizeof gS3.sets);
  std::memset(gS3.coeffTokyo, 0, sizeof gS3.coeffTokyo);
  if (!ReadCaliFactors(kSetTables[0][0], gS3.sets[0].level1) ||
      !ReadCaliFactors(kSetTables[0][1], gS3.sets[0].level2))
    return false;
  const bool hasSet2 = gS3.hwRev & 2;
  if (hasSet2 && (!ReadCaliFactors(kSetTables[1][0], gS3.sets[1].level1) ||
                  !ReadCaliFactors(kSetTables[1][1], gS3.sets[1].level2)))
    return false;
  // Needs bits 1 and 2 of the hardware revision; bit 1 alone brings only the second table set.
  if ((gS3.hwRev & 6) == 6) {
    for (int i = 0; i < 7; ++i) {
      uint8_t bytes[4];
      if (spyder3::ReadEEPROMEx(kOffsetTokyo[i], 4, bytes) != 1) return false;
      gS3.coeffTokyo[i] = FloatOf(bytes);
    }
  }
  // A device without set-2 tables measures with the set it has.
  gS3.coeffTab = hasSet2 ? 2 : 1;
  return spyder3::ReadEEPROMEx(kIdentification, 8, gS3.identification) == 1;
}

// Opens with the retries of a device or interface that another program
// holds: while it answers exclusive access, up to five more tries a second
// apart.
template <class Open>
int OpenSeized(Open open) {
  // Makes up to six calls with five pauses; a status other than exclusive access ends the loop at
  // once.
  int status = open();
  for (int attempt = 0; attempt < kSeizeAttempts && status == kZtUSBExclusiveAccess; ++attempt) {
    gSleep(1000);
    status = open();
  }
  return status;
}

bool ConfigureDevice(ZtUSBDevice& device) {
  uint8_t value = 0;
  int status = device.ConfigurationCount() >= 1 ? device.FirstConfigurationValue(&value) : kZtUSBError;
  if (status == kZtUSBSuccess) status = device.SetConfiguration(value);
  if (status != kZtUSBSuccess) {
    SetTransferError(Masked(status), 1);
    return false;
  }
  gS3.configuration = value;
  return true;
}

// The vendor interface (class 0xFF, sub-class 0), claimed, with its first
// endpoint as pipe 1.
bool FindInterfaces(ZtUSBDevice& device) {
  std::vector<ZtUSBInterfaceInfo> interfaces;
  const int listed = device.Interfaces(&interfaces);
  if (listed != kZtUSBSuccess) {
    SetTransferError(Masked(listed), 1);
    return false;
  }
  for (const ZtUSBInterfaceInfo& interface : interfaces) {
    if (interface.interfaceClass != 0xFF || interface.interfaceSubClass != 0) continue;
    // The first vendor interface decides: if it cannot be claimed, the search does not go on to
    // another.
    const int status = OpenSeized([&] { return device.ClaimInterface(interface.number); });
    if (status != kZtUSBSuccess) {
      SetTransferError(Masked(status), 1);
      return false;
    }
    if (interface.endpoints.empty()) {
      // Released here, because interfaceClaimed is not set yet and CloseDevice would pass it over.
      device.ReleaseInterface(interface.number);
      SetTransferError(kNoVendorInterface, 1);
      return false;
    }
    gS3.interfaceNumber = interface.number;
    gS3.interfaceClaimed = true;
    gS3.bulkIn = interface.endpoints[0].address;
    return true;
  }
  SetTransferError(kNoVendorInterface, 1);
  return false;
}

bool RawDeviceAdded(const ZtUSBDeviceRef& device) {
  const int status = OpenSeized([&] { return device->Open(); });
  if (status != kZtUSBSuccess) {
    SetTransferError(Masked(status), 1);
    return false;
  }
  if (ConfigureDevice(*device) && FindInterfaces(*device)) {
    gS3.device = device;
    return true;
  }
  // gS3.device is not set on this path, so CloseDevice could not close the device later.
  device->Close();
  return false;
}

void CloseDevice();

bool OpenDevice() {
  CloseDevice();
  gS3.retries = kFirstRetries + 1;
  // Stands when no device matches; a device that fails to open replaces it with its own error.
  SetTransferError(kNoDeviceFound, 1);
  for (const ZtUSBDeviceRef& device : ZtUSBCurrentBackend().Devices(kVendor, kProduct)) {
    if (device->VendorID() != kVendor || device->ProductID() != kProduct || device->DeviceSubClass() != 0)
      continue;
    if (RawDeviceAdded(device)) return true;
  }
  return false;
}

void CloseDevice() {
  if (gS3.device) {
    if (gS3.interfaceClaimed) gS3.device->ReleaseInterface(gS3.interfaceNumber);
    gS3.device->Close();
  }
  gS3.interfaceClaimed = false;
  gS3.device.reset();
  gS3.initialized = false;
}

// Shuts the device down after a failed start-up step and keeps its error.
int FailStartup() {
  // Closing leaves lastError_ and sysErr_ alone, so the cause can still be copied afterwards.
  CloseDevice();
  GetLastDriverError();
  return 0;
}

bool ReadLightRegister(uint8_t code, uint8_t* data, uint16_t length) {
  uint32_t done = 0;
  if (!SendVendorRequest(kVendorIn, code, 0, 0, length, data, &done)) return false;
  if (done == length) return true;
  SetTransferError(kS3LightSensorFailed, 0);
  return false;
}

bool ReadAmbientLightLevel(unsigned short* lux) {
  uint8_t timing = 0;
  uint8_t channel0[2];
  uint8_t channel1[2];
  // Bit 4 of the timing register is the gain and bits 0 and 1 the integration: 0x12 means gain 1,
  // integration 2. The channel values come high byte first. lux is written only when all three
  // reads succeed.
  if (!ReadLightRegister(kLightTiming, &timing, 1) || !ReadLightRegister(kLightChannel0, channel0, 2) ||
      !ReadLightRegister(kLightChannel1, channel1, 2))
    return false;
  *lux =
      uint16_t(spyder3::CalculateLux((timing >> 4) & 1, timing & 3, unsigned(channel0[0] << 8 | channel0[1]),
                                     unsigned(channel1[0] << 8 | channel1[1]), 0));
  return true;
}

// c[first] is the constant term and rate[i] goes with c[first + i + 1], so c[first + 1] and
// rate[0] are left out. DecodeCounts fills channels 0 and 1 from the same sensor, so rate[0]
// equals rate[1].
float CalcLevel1(const float c[kTableSize], const float rate[8], int first) {
  float value = c[first];
  for (int i = 1; i < 8; ++i) value += rate[i] * c[first + i + 1];
  return value;
}

float CalcLevel2(const float d[kTableSize], float x, float y, float z, int first) {
  const float* k = d + first;
  return k[0] * x + k[1] * y + k[2] * z + k[3] * x * y + k[4] * x * z + k[5] * y * z + k[6] * x * x +
         k[7] * y * y + k[8] * z * z;
}

// A value in thousandths, truncated. Tables from a damaged EEPROM can make
// it not a number or beyond int: those give 0 and the nearest int.
int Thousandths(float value) {
  const float scaled = 1000.0f * value;
  if (std::isnan(scaled)) return 0;
  // As a float this bound is 2147483648, the first value an int cannot hold, hence the >=.
  if (scaled >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(scaled);
}

}  // namespace

namespace spyder3 {

int ReadEEPROMEx(uint16_t address, uint16_t length, uint8_t* buffer) {
  if (length > kMaxEEPROMRead || !buffer) {
    SetTransferError(kS3BadArgument, 0);
    return 0;
  }
  // Tests the device and not the initialized flag, since S3_Startup reads the EEPROM before it
  // sets that flag.
  if (!gS3.device) {
    SetTransferError(kS3NotInitialized, 0);
    return 0;
  }
  uint32_t done = 0;
  if (!SendVendorRequest(kVendorIn, kReadEEPROM, address, length, length, buffer, &done)) return 0;
  if (done == length) return 1;
  SetTransferError(kS3ReplyShort, 0);
  return 0;
}

void DecodeCounts(const uint8_t block[72], uint32_t counts[8], uint32_t periods[8]) {
  // Which of the eight sensor slots feeds each channel: slot 0 feeds two, and slot 3 none.
  static constexpr int kSensorOf[8] = {0, 0, 1, 2, 5, 6, 7, 4};
  // Three groups of 24 bytes hold the end times, the start times and the counts, each value as 24
  // bits, low byte first: bytes 01 02 00 give 513.
  auto value = [&](int group, int sensor) {
    const uint8_t* p = block + 24 * group + 3 * sensor;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  };
  for (int r = 0; r < 8; ++r) {
    const int p = kSensorOf[r];
    // Scales by 65/8: 8000 becomes 65000, which S3_GetXYZEx takes as microseconds. Multiplying
    // first keeps precision, and the largest 24-bit value times 65 still fits 32 bits.
    const uint32_t end = value(0, p) * 65 / 8;
    const uint32_t start = value(1, p) * 65 / 8;
    counts[r] = value(2, p);
    periods[r] = counts[r] != 0 ? end - start : kNoPeriod;
  }
}

// Works in fixed point. With gain 1, integration 2 and channels 1000 and 500, the ratio is 256
// (0.5 in 2^9), which picks b 0x0270 and m 0x03FE. Then 1000 * 624 - 500 * 1022 = 113000, plus
// 8192 for rounding, shifted right by 14, gives 7 lux.
unsigned CalculateLux(unsigned gain, unsigned integration, unsigned channel0, unsigned channel1, int) {
  constexpr int kLuxScale = 14;
  constexpr int kRatioScale = 9;
  constexpr int kChannelScale = 10;
  constexpr unsigned long kScaleIntegration0 = 0x7517;  // 322/11 * 2^10
  constexpr unsigned long kScaleIntegration1 = 0x0FE7;  // 322/81 * 2^10
  // Ratio breakpoints (k, 2^9) with the intercept and slope (b, m, 2^14) of
  // each segment.
  struct Segment {
    unsigned long k, b, m;
  };
  static constexpr Segment kSegments[] = {
      {0x0040, 0x01F2, 0x01BE}, {0x0080, 0x0214, 0x02D1}, {0x00C0, 0x023F, 0x037B}, {0x0100, 0x0270, 0x03FE},
      {0x0138, 0x016F, 0x01FC}, {0x019A, 0x00D2, 0x00FB}, {0x029A, 0x0018, 0x0012},
  };
  unsigned long scale = integration == 0   ? kScaleIntegration0
                        : integration == 1 ? kScaleIntegration1
                                           : (1ul << kChannelScale);
  // Low gain (1x) counts one sixteenth of high gain (16x).
  if (!gain) scale <<= 4;
  const unsigned long ch0 = (channel0 * scale) >> kChannelScale;
  const unsigned long ch1 = (channel1 * scale) >> kChannelScale;
  unsigned long ratio1 = 0;
  // Keeps one extra bit, so that the next step can round to nearest. With ch0 at 0 the ratio stays
  // 0.
  if (ch0 != 0) ratio1 = (ch1 << (kRatioScale + 1)) / ch0;
  const unsigned long ratio = (ratio1 + 1) >> 1;
  unsigned long b = 0;
  unsigned long m = 0;
  // The segments rise in k, and the first that reaches the ratio is taken. Beyond 0x029A b and m
  // stay 0, which makes the result 0.
  for (const Segment& segment : kSegments) {
    if (ratio <= segment.k) {
      b = segment.b;
      m = segment.m;
      break;
    }
  }
  const unsigned long positive = ch0 * b;
  const unsigned long negative = ch1 * m;
  // An unsigned subtraction would wrap, so a negative difference becomes 0.
  unsigned long temp = positive > negative ? positive - negative : 0;
  temp += 1ul << (kLuxScale - 1);
  return unsigned(temp >> kLuxScale);
}

int OpenDevice() {
  // An open device is kept here, whereas S3_Startup closes it and opens it anew.
  if (gS3.device) return 1;
  return ::OpenDevice() ? 1 : 0;
}

int StartMeasurement(unsigned short time) {
  if (!gS3.device) {
    SetTransferError(kS3NotInitialized, 0);
    return 0;
  }
  // Only starts the measurement and leaves its replies unread. Errors stay in the transfer layer
  // and are not copied for S3_GetLastError.
  return SendStartMeasurement(Microseconds(time, false)) ? 1 : 0;
}

}  // namespace spyder3

int S3_Startup(S3Info* info) {
  if (!info) {
    SetEntryError(kS3BadArgument);
    return 0;
  }
  if (gS3.initialized) {
    SetEntryError(kS3AlreadyInitialized);
    return 0;
  }
  if (!OpenDevice()) {
    SetEntryError(kS3DeviceNotOpened);
    return 0;
  }
  // The revision must come first, because ReadTables picks the tables by it.
  if (!ReadUINT16(kRevisionHigh, kRevisionLow, &gS3.hwRev) || !ReadTables()) return FailStartup();
  uint32_t counts[8];
  uint32_t periods[8];
  // The counts are dropped; the step only requires that a whole measurement goes through.
  if (!getCounts(kTestMeasureTime, counts, periods, true)) return FailStartup();
  gS3.swRev = kSoftwareRevision;
  // Hardware revision 3 gives 0x00030102.
  info->version = uint32_t(gS3.hwRev) << 16 | gS3.swRev;
  std::memcpy(info->identification, gS3.identification, sizeof info->identification);
  gS3.initialized = true;
  SetEntryError(0);
  return 1;
}

int S3_GetXYZ(unsigned short time, int* X, int* Y, int* Z) {
  return S3_GetXYZEx(time, X, Y, Z, 1);
}

int S3_GetXYZEx(unsigned short time, int* X, int* Y, int* Z, int level2) {
  if (!gS3.initialized) {
    SetEntryError(kS3NotInitialized);
    return 0;
  }
  if (!X || !Y || !Z || time == 0) {
    SetEntryError(kS3BadArgument);
    return 0;
  }
  uint32_t counts[8];
  uint32_t periods[8];
  if (!getCounts(time, counts, periods, false)) {
    GetLastDriverError();
    return 0;
  }
  float rate[8];
  for (int r = 0; r < 8; ++r) {
    const float seconds = float(periods[r]) / 1000000.0f;
    // 101 counts over a period of 1000000 give 100 per second. The test for 0 counts keeps the
    // subtraction from wrapping, and the one on seconds avoids a division by zero.
    rate[r] = counts[r] == 0 || seconds <= 0 ? 0.0f : float(counts[r] - 1) / seconds;
  }
  const TableSet& set = gS3.sets[gS3.coeffTab - 1];
  float x = CalcLevel1(set.level1, rate, 0);
  float y = CalcLevel1(set.level1, rate, 9);
  float z = CalcLevel1(set.level1, rate, 18);
  if (level2) {
    // Each output needs all three first-level values, so x, y and z are replaced only afterwards.
    const float x2 = CalcLevel2(set.level2, x, y, z, 0);
    const float y2 = CalcLevel2(set.level2, x, y, z, 9);
    const float z2 = CalcLevel2(set.level2, x, y, z, 18);
    x = x2;
    y = y2;
    z = z2;
  }
  *X = Thousandths(x);
  *Y = Thousandths(y);
  *Z = Thousandths(z);
  SetEntryError(0);
  return 1;
}

int S3_ReadAmbientLightLevel(unsigned short* lux) {
  if (!gS3.initialized) {
    SetEntryError(kS3NotInitialized);
    return 0;
  }
  if (!lux) {
    SetEntryError(kS3BadArgument);
    return 0;
  }
  if (!ReadAmbientLightLevel(lux)) {
    GetLastDriverError();
    return 0;
  }
  SetEntryError(0);
  return 1;
}

int S3_WriteAmbientLightControlRegVal(int value) {
  if (!gS3.initialized) {
    SetEntryError(kS3NotInitialized);
    return 0;
  }
  uint32_t done = 0;
  // Only the low byte is sent, in the value field and without data: 0x103 goes out as 3.
  if (!SendVendorRequest(kVendorOut, kLightControl, uint16_t(value & 0xFF), 0, 0, nullptr, &done)) {
    GetLastDriverError();
    return 0;
  }
  SetEntryError(0);
  return 1;
}

int S3_Shutdown() {
  // Succeeds with nothing open too, and leaves the last error as it was.
  CloseDevice();
  return 1;
}

int S3_GetLastError(int* sysError) {
  if (sysError) *sysError = gS3.sysError;
  return gS3.lastError;
}

S3BeepHook S3_SetBeepHook(S3BeepHook hook) {
  const S3BeepHook previous = gBeep;
  // Null brings back the silent default, so gBeep can be called without a check. The returned hook
  // lets the caller restore the former one.
  gBeep = hook ? hook : NoBeep;
  return previous;
}

S3SleepHook S3_SetSleepHook(S3SleepHook hook) {
  const S3SleepHook previous = gSleep;
  gSleep = hook ? hook : SleepFor;
  return previous;
}
