#ifndef DEVICES_CBRILLOX_H
#define DEVICES_CBRILLOX_H

#include <cstdint>

// The TORVIK colorimeter on its FTDI USB-serial bridge: the device is found by
// its USB description, and each operation is one request packet and one reply
// packet. Records are in host order in memory and little-endian on the wire.
// Every method answers a status: 0, or a negative code (see CBrillox.cpp).

struct KV27_MEASURE_PARAMS {
  uint8_t gain;
  uint8_t averaging;
  uint8_t sensitivity;  // 1 high, 0 low
};

// Status bits 0 to 2: overload of the red, green and blue channel; bit 8: the
// positioning laser is on; bit 10: the device has a laser. Value 0: sensor
// temperature in degrees Celsius; 1 to 3: the three channel signals; 16 to 18:
// X, Y, Z. The other values are carried as they come (their bits, in floats).
struct KV27_INTERNAL_STATE {
  uint64_t status;
  uint8_t statusBytes[5];
  float values[21];
};

struct KV27_MEASURE_RESULTS {
  uint64_t status;
  uint8_t statusBytes12[2];
  uint8_t statusByte3;
  uint8_t statusByte4;
  // The state's values 0, 10, 11, 12, 16, 17, 18, 19 and 20.
  float values[9];
};

struct KV27_ACTIVE_CALIBRATION {
  uint8_t number;
  char name[20];
};

struct KV27_ALL_CALIBRATIONS_LIST {
  KV27_ACTIVE_CALIBRATION calibrations[38];  // 8 internal, then 30 user
};

struct KV27_USER_CALIBRATION {
  char name[20];
  float value;
  float matrix[3][3];
};

struct KV27_EXTENDED_USER_CALIBRATION {
  char name[20];
  float value;
  float matrix[3][3];
  uint8_t extra;
};

struct KV27_CHANGE_ACTIVE_COMBICAL {
  uint8_t set;  // 1 select, 0 query
  uint16_t number;
};

struct KV27_CHANGE_LASERSTATE {
  uint8_t set;
  uint8_t state;  // 1 on, 0 off
};

struct KV27_GAIN_RELATIONS {
  float values[3][12];
};

struct OPENCOMPARAMS {
  uint64_t baudRate;
  uint8_t parity;
  uint8_t byteSize;
  uint8_t stopBits;
  uint64_t binary;
  uint64_t parityCheck;
  uint64_t outxCtsFlow;
  uint64_t outxDsrFlow;
  uint64_t dtrControl;
  uint64_t dsrSensitivity;
  uint64_t txContinueOnXoff;
  uint64_t outX;
  uint64_t inX;
  uint64_t errorChar;
  uint64_t discardNull;
  uint64_t rtsControl;
  uint64_t abortOnError;
};

struct BrilloxPort;

class CBrillox {
 public:
  // A packet: 6 header bytes and up to 255 payload bytes.
  static constexpr int kPacketSize = 261;

  CBrillox() = default;
  ~CBrillox();
  CBrillox(const CBrillox&) = delete;
  CBrillox& operator=(const CBrillox&) = delete;

  // Channel and exchange.
  int iKV27GetNumberBrilloxUSB(int* count, const char* description);
  int iKV27OpenUSBPort(const char* description);
  void vKV27CloseUSBPort();
  int iOpenPort(const char* description);
  int iInitCOMPort(const OPENCOMPARAMS* params, const char* description);
  void vClosePort();
  int iPurgeComm();
  int iSend(void* packet, unsigned long sendTimeout);
  int iReceive(void* reply, unsigned long timeoutMs);
  int iSendReceive(void* packet, void* reply, unsigned long sendTimeout, unsigned long receiveTimeout);

  // Commands, one exchange each.
  int iIsMeasurementReady(uint8_t* ready);
  int iGetAllResults(KV27_INTERNAL_STATE* state);
  int iGetActiveInternalCalibration(KV27_ACTIVE_CALIBRATION* calibration);
  int iKV27ChangeActiveInternalCalibration(uint8_t index);
  int iKV27ResetZeroAdjust();
  int iStartMeasurement(const KV27_MEASURE_PARAMS* params, uint8_t* started);
  int iStartZeroAdjustMeasurement(const KV27_MEASURE_PARAMS* params, uint8_t* started);
  int iKV27ReadGainRelations(KV27_GAIN_RELATIONS* relations);
  int iGetCalibName(uint8_t kind, uint8_t index, KV27_ACTIVE_CALIBRATION* calibration);
  int iGetActiveUserCalibration(KV27_ACTIVE_CALIBRATION* calibration);
  int iChangeUserCalibration(KV27_USER_CALIBRATION* record, uint8_t slot, int read);
  int iKV27ChangeActiveUserCalibration(uint8_t index);
  int iChangeLaserState(KV27_CHANGE_LASERSTATE* state);
  int iKV27ChangeActiveCombiCal(KV27_CHANGE_ACTIVE_COMBICAL* combi);
  int iChangeExtendedUserCalibration(KV27_EXTENDED_USER_CALIBRATION* record, uint8_t slot, int read);
  int iGetExtendedDeviceID(uint32_t* id, uint32_t* second);
  // serial needs 14 bytes: at most 13 characters and a NUL.
  int iKV27GetSerialNumber(char* serial);
  int iGetDeviceID(uint32_t* id);

  // Compound operations.
  int iMeasure(const KV27_MEASURE_PARAMS* params, KV27_INTERNAL_STATE* state);
  int iKV27ZeroAdjustSingleSetting(const KV27_MEASURE_PARAMS* params);
  int iKV27StartOnlyZeroAdjustSingleSetting(const KV27_MEASURE_PARAMS* params);
  int iKV27TestReadyZeroAdjustSingleSetting(int* ready);
  int iKV27GetVersionNumber(int* version);
  int iKV27GetExtenedVersionNumber(int* version, int* subVersion, int* third);
  int iKV27GetActiveCalibration(KV27_ACTIVE_CALIBRATION* calibration, int internal);
  int iKV27GetAllCalibrations(KV27_ALL_CALIBRATIONS_LIST* list);
  int iKV27SetLASERState(const unsigned int* on);
  int iKV27TestLASERState(unsigned int* on);
  int iKV27TestLASERAvailable(unsigned int* available);
  int iKV27LoadUserCalibration(const KV27_USER_CALIBRATION* record, uint8_t slot);
  int iKV27RetrieveUserCalibration(KV27_USER_CALIBRATION* record, uint8_t slot);
  int iKV27LoadExtendedUserCalibration(const KV27_EXTENDED_USER_CALIBRATION* record, uint8_t slot);
  int iKV27ManualMeasurement(const KV27_MEASURE_PARAMS* params, KV27_MEASURE_RESULTS* results);
  // text needs 14 bytes.
  int iKV27GetFirmwareVersion(char* text);
  int iGetClassVersions(int* major, int* minor, int* revision);

  // What open read from the device.
  int Version() const { return mVersion; }
  int SubVersion() const { return mSubVersion; }
  int ThirdVersion() const { return mThirdVersion; }
  const char* SerialNumber() const { return mSerial; }
  // Set by iKV27ManualMeasurement.
  float Minimum() const { return mMinimum; }
  float Maximum() const { return mMaximum; }
  bool IsOpen() const { return mLock && mPort; }

  // Byte order: 1 on a little-endian host, 2 on a big-endian one. The swaps
  // reverse a field only on a big-endian host.
  static int OSHostByteOrder();
  static void vBigEndianSwap16BitInPlace(void* field);
  static void vBigEndianSwap32BitInPlace(void* field);
  static void vBigEndianAdjustInternalState(KV27_INTERNAL_STATE* state);
  // Makes the class take the host for big-endian (2) or little-endian (1);
  // 0 returns to the host's own order.
  static void SetHostByteOrderOverride(int order);

 private:
  // One command exchange under the lock: sends the payload, checks the echo
  // and the reply's payload length, and copies the reply's payload.
  int Exchange(uint8_t command, const uint8_t* payload, int length, uint8_t* replyPayload, int replyLength);
  // Starts a measurement (0x0D) or a zero adjust (0x13) at the settings.
  int Start(uint8_t command, const KV27_MEASURE_PARAMS* params, uint8_t* started);
  int WaitUntilReady(unsigned long started);
  int TestStatusBit(int bit, unsigned int* set);

  float mMinimum = -1.0f;
  float mMaximum = -1.0f;
  void* mLock = nullptr;
  BrilloxPort* mPort = nullptr;
  int mVersion = -1;
  int mSubVersion = -1;
  int mThirdVersion = -1;
  char mSerial[20] = "";
};

#endif
