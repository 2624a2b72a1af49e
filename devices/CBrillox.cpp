// Status codes of CBrillox:
//   -2 the lock could not be created        -3 no memory for the port record
//   -4 the channel could not be opened      -7 not open
//   -8 waiting for the lock failed          -11 short write, twice
//   -12 a write call failed                 -13 no start byte in time
//   -16 a read call failed                  -17 header incomplete in time
//   -19 payload incomplete in time          -23 reply code 0xF8
//   -24 reply without the command's echo or with the wrong payload length
//   -26 reply code 0xF6                     -27 reply code 0xF7
//   -28 reply checksum not zero             -47 the device list failed
//   -50 a device list entry failed          -52 measurement not started
//   -53 measurement not complete in 20000 ms
//   -59 not this device model               -62 header read short
//   -63 payload read short
#include "CBrillox.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>

#include "BrilloxWin32.h"
#include "ZtFTDI.h"

// One open channel. CBrillox owns it through mPort: iInitCOMPort allocates it and vClosePort
// deletes it. The saved copies hold the line settings and timeouts found at opening, so that
// vClosePort can put them back.
struct BrilloxPort {
  int opened = 0;
  FT_HANDLE handle = nullptr;
  FTDCB dcb;
  FTDCB savedDcb;
  FTTIMEOUTS timeouts;
  FTTIMEOUTS savedTimeouts;
};

namespace {

constexpr uint8_t kStartByte = 0x02;
constexpr unsigned long kSendTimeoutMs = 1000;
constexpr unsigned long kReceiveTimeoutMs = 3000;
constexpr unsigned long kMeasureTimeoutMs = 20000;
constexpr unsigned long kForever = 0xFFFFFFFFul;
constexpr uint32_t kDeviceModel = 0x50054;
// Stops transfers in progress and empties the queues in both directions, so that bytes of an
// abandoned exchange aren't read as part of the next one.
constexpr uint32_t kPurgeAll = kFTPurgeRxAbort | kFTPurgeTxAbort | kFTPurgeRxClear | kFTPurgeTxClear;

// Byte 3 of a packet, which a good reply echoes. iReceive takes 0xF6, 0xF7 and 0xF8 in that byte
// as error codes, so a new command must not use these values.
enum Command : uint8_t {
  kIsMeasurementReady = 0x06,
  kGetAllResults = 0x07,
  kGetActiveInternalCalibration = 0x08,
  kChangeActiveInternalCalibration = 0x09,
  kResetZeroAdjust = 0x0A,
  kStartMeasurement = 0x0D,
  kStartZeroAdjust = 0x13,
  kReadGainRelations = 0x14,
  kGetCalibName = 0x15,
  kGetActiveUserCalibration = 0x17,
  kChangeUserCalibration = 0x18,
  kChangeActiveUserCalibration = 0x19,
  kChangeLaserState = 0x20,
  kChangeActiveCombiCal = 0x24,
  kChangeExtendedUserCalibration = 0x27,
  kGetExtendedDeviceID = 0xF1,
  kGetSerialNumber = 0xFD,
  kGetDeviceID = 0xFF,
};

// 0 means no override; 1 makes OSHostByteOrder report little-endian and 2 big-endian.
std::atomic<int> gByteOrderOverride{0};

// Fields on the wire: copied in host order, then swapped on a big-endian host.
void Put16(uint8_t* at, uint16_t value) {
  // Copied byte by byte because a field may start at an odd address, as the number at request + 1
  // in iKV27ChangeActiveCombiCal does. The wire is little-endian: 0x0102 goes out as 02 01.
  std::memcpy(at, &value, 2);
  CBrillox::vBigEndianSwap16BitInPlace(at);
}
uint16_t Get16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  CBrillox::vBigEndianSwap16BitInPlace(&value);
  return value;
}
// Takes an untyped pointer so that floats travel as their bit pattern, without a conversion to an
// integer.
void Put32(uint8_t* at, const void* field) {
  std::memcpy(at, field, 4);
  CBrillox::vBigEndianSwap32BitInPlace(at);
}
void Get32(const uint8_t* at, void* field) {
  std::memcpy(field, at, 4);
  CBrillox::vBigEndianSwap32BitInPlace(field);
}
uint32_t Get32(const uint8_t* at) {
  uint32_t value;
  Get32(at, &value);
  return value;
}

// A calibration's number and name; the name's last byte becomes NUL.
void DecodeCalibration(const uint8_t* payload, KV27_ACTIVE_CALIBRATION* calibration) {
  calibration->number = payload[0];
  // With the number in front this makes the 21 bytes of the payload. The name keeps at most 19
  // characters.
  std::memcpy(calibration->name, payload + 1, 20);
  calibration->name[19] = '\0';
}

// The 62 bytes of a user calibration: direction, slot, name, value, matrix.
void EncodeUserCalibration(const char* name, const float& value, const float (&matrix)[3][3], uint8_t slot,
                           int read, uint8_t* payload) {
  payload[0] = read ? 0 : 1;
  payload[1] = slot;
  // Copies 20 bytes whatever the length of the string, so name must point to an array of at least
  // that size. Byte 21, the last of the name, is then set to NUL.
  std::memcpy(payload + 2, name, 20);
  payload[21] = 0;
  Put32(payload + 22, &value);
  // The matrix goes row by row: i = 5 is element [1][2] at offset 46, and the last element ends at
  // byte 61.
  for (int i = 0; i < 9; ++i) Put32(payload + 26 + 4 * i, &matrix[i / 3][i % 3]);
}

void DecodeUserCalibration(const uint8_t* payload, char* name, float* value, float (&matrix)[3][3]) {
  std::memcpy(name, payload + 2, 20);
  name[19] = '\0';
  Get32(payload + 22, value);
  for (int i = 0; i < 9; ++i) Get32(payload + 26 + 4 * i, &matrix[i / 3][i % 3]);
}

// Repeats a call once when it fails.
template <typename Call>
int Retried(Call call) {
  // Just a negative status counts as a failure, and the status of the second call is final. Since
  // an exchange begins with a purge, a late reply to the first call is dropped before the second
  // is sent.
  const int status = call();
  return status < 0 ? call() : status;
}

bool TimePassed(unsigned long since, unsigned long limit) {
  // The unsigned difference stays right when the counter wraps: from 5 before the wrap to 10 after
  // it gives 15.
  return GetTickCount() - since >= limit;
}

}  // namespace

int CBrillox::OSHostByteOrder() {
  if (const int forced = gByteOrderOverride.load()) return forced;
  return std::endian::native == std::endian::little ? 1 : 2;
}

void CBrillox::SetHostByteOrderOverride(int order) {
  gByteOrderOverride.store(order);
}

void CBrillox::vBigEndianSwap16BitInPlace(void* field) {
  // 2 stands for a big-endian host. On a little-endian host the field already has the order of the
  // wire and is left alone.
  if (OSHostByteOrder() != 2) return;
  auto* bytes = static_cast<uint8_t*>(field);
  std::swap(bytes[0], bytes[1]);
}

void CBrillox::vBigEndianSwap32BitInPlace(void* field) {
  if (OSHostByteOrder() != 2) return;
  auto* bytes = static_cast<uint8_t*>(field);
  std::swap(bytes[0], bytes[3]);
  std::swap(bytes[1], bytes[2]);
}

void CBrillox::vBigEndianAdjustInternalState(KV27_INTERNAL_STATE* state) {
  vBigEndianSwap32BitInPlace(&state->status);
  for (float& value : state->values) vBigEndianSwap32BitInPlace(&value);
}

CBrillox::~CBrillox() {
  vKV27CloseUSBPort();
  // A channel set up without the lock (iInitCOMPort called alone).
  vClosePort();
}

// --- channel -----------------------------------------------------------------

int CBrillox::iKV27GetNumberBrilloxUSB(int* count, const char* description) {
  uint32_t entries = 0;
  // Asks the driver to rebuild its list; the entries read below come from it. The caller's count
  // is written only when all the entries could be read.
  if (FT_CreateDeviceInfoList(&entries) != kFTOk) return -47;
  int found = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t flags = 0, type = 0, id = 0, location = 0;
    char serial[16] = "";
    char text[64] = "";
    FT_HANDLE handle = nullptr;
    if (FT_GetDeviceInfoDetail(i, &flags, &type, &id, &location, serial, text, &handle) != kFTOk) return -50;
    // The description must match exactly. With a null description nothing is counted and the
    // result is 0.
    if (description && std::strcmp(text, description) == 0) ++found;
  }
  *count = found;
  return 0;
}

// Opens the channel, then identifies the device: model and version first, the serial number last.
// When a step after iOpenPort fails, the channel stays open until it is closed or opened again.
int CBrillox::iKV27OpenUSBPort(const char* description) {
  mVersion = mSubVersion = mThirdVersion = -1;
  mSerial[0] = '\0';
  int status = iOpenPort(description);
  if (status != 0) return status;
  Sleep(100);
  int version = -1;
  if ((status = iKV27GetVersionNumber(&version)) != 0) return status;
  mVersion = version;
  // Versions up to 4 aren't asked for the extended ID; their sub-versions stay at -1.
  if (version > 4) {
    int subVersion = -1, third = -1;
    if ((status = iKV27GetExtenedVersionNumber(&version, &subVersion, &third)) != 0) return status;
    mVersion = version;
    mSubVersion = subVersion;
    mThirdVersion = third;
  }
  return iKV27GetSerialNumber(mSerial);
}

void CBrillox::vKV27CloseUSBPort() {
  if (!mLock) return;
  // Waits for an exchange running in another thread to end, because vClosePort deletes the port
  // record that exchange uses.
  WaitForSingleObject(mLock, kForever);
  vClosePort();
  // The lock is let go before its handle is closed.
  ReleaseMutex(mLock);
  CloseHandle(mLock);
  mLock = nullptr;
}

int CBrillox::iOpenPort(const char* description) {
  // Starts with all fields zero, so the flow control and error switches not named below are off.
  OPENCOMPARAMS params{};
  params.baudRate = 117647;
  params.parity = kFTNoParity;
  params.byteSize = 8;
  params.stopBits = kFTOneStopBit;
  params.binary = 1;
  params.dtrControl = kFTDtrControlEnable;
  params.txContinueOnXoff = 1;
  params.rtsControl = kFTRtsControlEnable;

  // A reopening takes the lock that exists, so that the old channel isn't replaced in the middle
  // of an exchange. On a first opening there is no lock yet; it is created once the channel is up.
  const bool hadLock = mLock != nullptr;
  if (hadLock && WaitForSingleObject(mLock, kForever) != 0) return -8;
  const int status = iInitCOMPort(&params, description);
  if (status == 0) {
    if (hadLock) {
      ReleaseMutex(mLock);
    } else if (!(mLock = CreateMutex(nullptr, false, nullptr))) {
      vClosePort();
      return -2;
    }
  } else if (hadLock) {
    // A failed reopening gives up the lock too. With mLock null, Exchange then answers -7 until an
    // opening succeeds.
    ReleaseMutex(mLock);
    CloseHandle(mLock);
    mLock = nullptr;
  }
  return status;
}

int CBrillox::iInitCOMPort(const OPENCOMPARAMS* params, const char* description) {
  // Closes a channel that is still open, which restores its settings and frees its record before
  // mPort is overwritten.
  vClosePort();
  mPort = new (std::nothrow) BrilloxPort;
  if (!mPort) return -3;
  mPort->handle = FT_W32_CreateFile(description, kFTGenericRead | kFTGenericWrite, 0, nullptr,
                                    kFTOpenExisting, kFTOpenByDescription, nullptr);
  if (!mPort->handle) {
    // With a null handle vClosePort makes no driver calls and just frees the record.
    vClosePort();
    return -4;
  }
  FT_HANDLE handle = mPort->handle;
  // Read before anything is changed. The new settings start as copies of these, so fields not set
  // below keep the values found.
  FT_W32_GetCommState(handle, &mPort->savedDcb);
  FT_W32_GetCommTimeouts(handle, &mPort->savedTimeouts);
  mPort->dcb = mPort->savedDcb;
  mPort->timeouts = mPort->savedTimeouts;

  // At least 1, since the rate is a divisor below.
  const uint64_t baud = std::max<uint64_t>(params->baudRate, 1);
  FTTIMEOUTS& timeouts = mPort->timeouts;
  // At 117647 baud the division gives 0, which is raised to 1 because 0 would switch the interval
  // timeout off. At 9600 baud it would give 3.
  timeouts.ReadIntervalTimeout = uint32_t(30000 / baud);
  if (timeouts.ReadIntervalTimeout == 0) timeouts.ReadIntervalTimeout = 1;
  timeouts.ReadTotalTimeoutMultiplier = uint32_t(15000 / baud);
  timeouts.ReadTotalTimeoutConstant = 1;
  timeouts.WriteTotalTimeoutMultiplier = 20;
  timeouts.WriteTotalTimeoutConstant = 0;
  FT_W32_SetCommTimeouts(handle, &timeouts);

  FTDCB& dcb = mPort->dcb;
  dcb.BaudRate = uint32_t(params->baudRate);
  dcb.ByteSize = params->byteSize;
  dcb.Parity = params->parity;
  dcb.StopBits = params->stopBits;
  dcb.fBinary = params->binary != 0;
  dcb.fParity = params->parityCheck != 0;
  dcb.fOutxCtsFlow = params->outxCtsFlow != 0;
  dcb.fOutxDsrFlow = params->outxDsrFlow != 0;
  // The control fields of a DCB are two bits wide, hence the mask here and for RTS.
  dcb.fDtrControl = uint32_t(params->dtrControl & 3);
  dcb.fDsrSensitivity = params->dsrSensitivity != 0;
  dcb.fTXContinueOnXoff = params->txContinueOnXoff != 0;
  dcb.fOutX = params->outX != 0;
  dcb.fInX = params->inX != 0;
  dcb.fErrorChar = params->errorChar != 0;
  dcb.fNull = params->discardNull != 0;
  dcb.fRtsControl = uint32_t(params->rtsControl & 3);
  dcb.fAbortOnError = params->abortOnError != 0;
  FT_W32_SetCommState(handle, &dcb);

  FT_SetLatencyTimer(handle, 5);
  mPort->opened = 1;
  return 0;
}

// May be called repeatedly: without a record it just resets the version numbers and the serial
// number. It doesn't take the lock, so a caller that shares the channel must hold it.
void CBrillox::vClosePort() {
  if (mPort) {
    if (mPort->handle) {
      // Pending data is dropped first, then the settings found at opening are restored; both need
      // the handle, so it is closed last.
      FT_W32_PurgeComm(mPort->handle, kPurgeAll);
      FT_W32_SetCommState(mPort->handle, &mPort->savedDcb);
      FT_W32_SetCommTimeouts(mPort->handle, &mPort->savedTimeouts);
      FT_W32_CloseHandle(mPort->handle);
    }
    delete mPort;
    mPort = nullptr;
  }
  mVersion = mSubVersion = mThirdVersion = -1;
  mSerial[0] = '\0';
}

int CBrillox::iPurgeComm() {
  if (!mPort) return -7;
  FT_W32_PurgeComm(mPort->handle, kPurgeAll);
  return 0;
}

// Completes the packet in place and writes it. Byte 0 is the start byte, 3 the command, 4 the
// checksum, 5 the payload length, and the payload follows from byte 6. The caller fills in
// everything but bytes 0 and 4.
int CBrillox::iSend(void* packet, unsigned long) {
  if (!mPort) return -7;
  auto* bytes = static_cast<uint8_t*>(packet);
  bytes[0] = kStartByte;
  const int length = bytes[5];
  uint8_t sum = bytes[0] + bytes[1] + bytes[2] + bytes[3] + bytes[5];
  for (int i = 0; i < length; ++i) sum += bytes[6 + i];
  // Makes the whole packet add up to 0 modulo 256. For 02 00 FE FF with length 0 the sum is 0xFF
  // after wrapping, so the checksum is 0x01.
  bytes[4] = uint8_t(-sum);
  const uint32_t size = uint32_t(length + 6);
  uint32_t written = 0;
  if (FT_Write(mPort->handle, bytes, size, &written) != kFTOk) return -12;
  if (written == size) return 0;
  // After a short write the partial packet is purged and the whole packet is sent once more.
  iPurgeComm();
  if (FT_Write(mPort->handle, bytes, size, &written) != kFTOk) return -12;
  if (written == size) return 0;
  iPurgeComm();
  return -11;
}

// Reads one reply in three steps: start byte, five header bytes, payload. The reply buffer needs
// room for 6 bytes plus the length given in the header, which can be up to 255.
int CBrillox::iReceive(void* reply, unsigned long timeoutMs) {
  if (!mPort) return -7;
  auto* bytes = static_cast<uint8_t*>(reply);
  FT_HANDLE handle = mPort->handle;
  // Taken once, so the limit covers the whole reply and not each step anew.
  const unsigned long started = GetTickCount();
  auto queued = [handle] {
    uint32_t count = 0;
    // A failed status query counts as an empty queue, so it ends in the timeout of the step that
    // is waiting.
    return FT_GetQueueStatus(handle, &count) == kFTOk ? count : 0;
  };
  auto fail = [this](int status) {
    // Purges on failure, so that the rest of a damaged reply isn't found by the next receive.
    iPurgeComm();
    return status;
  };
  // Waits, sleeping sleepMs between polls, until wanted bytes are queued.
  auto waitFor = [&](uint32_t wanted, unsigned long sleepMs) {
    while (queued() < wanted) {
      // The queue is looked at before the clock: bytes that have already arrived are accepted even
      // when the time is up.
      if (TimePassed(started, timeoutMs)) return false;
      Sleep(sleepMs);
    }
    return true;
  };

  for (;;) {
    if (!waitFor(1, 0)) return fail(-13);
    uint8_t byte = 0;
    uint32_t read = 0;
    if (FT_Read(handle, &byte, 1, &read) != kFTOk) return fail(-16);
    // Other bytes are thrown away until the start byte turns up.
    if (read == 1 && byte == kStartByte) break;
    // Needed as well as the check in waitFor: while stray bytes keep coming, waitFor succeeds and
    // would not end the loop.
    if (TimePassed(started, timeoutMs)) return fail(-13);
  }
  bytes[0] = kStartByte;

  if (!waitFor(5, 10)) return fail(-17);
  uint32_t read = 0;
  if (FT_Read(handle, bytes + 1, 5, &read) != kFTOk) return fail(-16);
  if (read < 5) return fail(-62);

  // Replies without a payload end after the header; the checksum still covers their six bytes.
  const uint32_t length = bytes[5];
  if (length > 0) {
    if (!waitFor(length, 10)) return fail(-19);
    if (FT_Read(handle, bytes + 6, length, &read) != kFTOk) return fail(-16);
    if (read < length) return fail(-63);
  }

  uint8_t sum = 0;
  for (uint32_t i = 0; i < length + 6; ++i) sum += bytes[i];
  // The sum includes the checksum byte itself, so an intact reply gives 0. The reply code is
  // looked at after this test, since a damaged byte could look like one.
  if (sum != 0) return fail(-28);
  switch (bytes[3]) {
    case 0xF6:
      return fail(-26);
    case 0xF7:
      return fail(-27);
    case 0xF8:
      return fail(-23);
    default:
      return 0;
  }
}

int CBrillox::iSendReceive(void* packet, void* reply, unsigned long sendTimeout,
                           unsigned long receiveTimeout) {
  if (!mPort) return -7;
  // Drops what is left of an earlier exchange, such as a reply that came after its timeout and
  // would otherwise be taken for this one.
  iPurgeComm();
  const int status = iSend(packet, sendTimeout);
  return status != 0 ? status : iReceive(reply, receiveTimeout);
}

// Carries one command and its reply under the lock, so that exchanges of different threads don't
// mix. The caller must not hold the lock already. The payload pointers may be null when their
// length is 0, and replyPayload is written only on success.
int CBrillox::Exchange(uint8_t command, const uint8_t* payload, int length, uint8_t* replyPayload,
                       int replyLength) {
  if (!mLock) return -7;
  if (WaitForSingleObject(mLock, kForever) != 0) return -8;
  uint8_t request[kPacketSize] = {};
  uint8_t reply[kPacketSize] = {};
  request[1] = 0x00;
  request[2] = 0xFE;
  request[3] = command;
  request[5] = uint8_t(length);
  if (length > 0) std::memcpy(request + 6, payload, size_t(length));
  const int status = iSendReceive(request, reply, kSendTimeoutMs, kReceiveTimeoutMs);
  // The reply lies in a local buffer by now, so the lock isn't needed for checking it.
  ReleaseMutex(mLock);
  if (status != 0) return status;
  // A well-formed reply can still belong to another command; the echo and the exact length rule
  // that out before the copy.
  if (reply[3] != command || reply[5] != replyLength) return -24;
  if (replyLength > 0) std::memcpy(replyPayload, reply + 6, size_t(replyLength));
  return 0;
}

// --- commands ------------------------------------------------------------------

int CBrillox::iIsMeasurementReady(uint8_t* ready) {
  return Exchange(kIsMeasurementReady, nullptr, 0, ready, 1);
}

int CBrillox::iGetAllResults(KV27_INTERNAL_STATE* state) {
  // 8 status bytes, 5 single bytes and 84 bytes of values, which are 21 floats of 4 bytes.
  uint8_t payload[97];
  const int status = Exchange(kGetAllResults, nullptr, 0, payload, sizeof payload);
  if (status != 0) return status;
  // Bytes 0 to 3 are the status word; 4 to 7 go as they are into the upper
  // half of the 64-bit status.
  std::memcpy(&state->status, payload, 8);
  std::memcpy(state->statusBytes, payload + 8, 5);
  std::memcpy(state->values, payload + 13, sizeof state->values);
  vBigEndianAdjustInternalState(state);
  return 0;
}

int CBrillox::iGetActiveInternalCalibration(KV27_ACTIVE_CALIBRATION* calibration) {
  uint8_t payload[21];
  const int status = Exchange(kGetActiveInternalCalibration, nullptr, 0, payload, sizeof payload);
  if (status == 0) DecodeCalibration(payload, calibration);
  return status;
}

int CBrillox::iKV27ChangeActiveInternalCalibration(uint8_t index) {
  return Exchange(kChangeActiveInternalCalibration, &index, 1, nullptr, 0);
}

int CBrillox::iKV27ResetZeroAdjust() {
  return Exchange(kResetZeroAdjust, nullptr, 0, nullptr, 0);
}

int CBrillox::Start(uint8_t command, const KV27_MEASURE_PARAMS* params, uint8_t* started) {
  // The order of these three bytes is the order on the wire.
  const uint8_t payload[3] = {params->gain, params->averaging, params->sensitivity};
  return Exchange(command, payload, 3, started, 1);
}

int CBrillox::iStartMeasurement(const KV27_MEASURE_PARAMS* params, uint8_t* started) {
  return Start(kStartMeasurement, params, started);
}

int CBrillox::iStartZeroAdjustMeasurement(const KV27_MEASURE_PARAMS* params, uint8_t* started) {
  return Start(kStartZeroAdjust, params, started);
}

int CBrillox::iKV27ReadGainRelations(KV27_GAIN_RELATIONS* relations) {
  uint8_t payload[144];
  const int status = Exchange(kReadGainRelations, nullptr, 0, payload, sizeof payload);
  if (status != 0) return status;
  // Three rows of twelve: i = 14 is element [1][2], read from offset 56.
  for (int i = 0; i < 36; ++i) Get32(payload + 4 * i, &relations->values[i / 12][i % 12]);
  return 0;
}

int CBrillox::iGetCalibName(uint8_t kind, uint8_t index, KV27_ACTIVE_CALIBRATION* calibration) {
  const uint8_t request[2] = {kind, index};
  uint8_t payload[21];
  const int status = Exchange(kGetCalibName, request, 2, payload, sizeof payload);
  if (status == 0) DecodeCalibration(payload, calibration);
  return status;
}

int CBrillox::iGetActiveUserCalibration(KV27_ACTIVE_CALIBRATION* calibration) {
  uint8_t payload[21];
  const int status = Exchange(kGetActiveUserCalibration, nullptr, 0, payload, sizeof payload);
  if (status == 0) DecodeCalibration(payload, calibration);
  return status;
}

// The record is both input and output. It is sent in full even for a read, and a successful reply
// overwrites it; on failure it keeps its content.
int CBrillox::iChangeUserCalibration(KV27_USER_CALIBRATION* record, uint8_t slot, int read) {
  uint8_t request[62];
  uint8_t payload[62];
  EncodeUserCalibration(record->name, record->value, record->matrix, slot, read, request);
  const int status = Exchange(kChangeUserCalibration, request, sizeof request, payload, sizeof payload);
  if (status == 0) DecodeUserCalibration(payload, record->name, &record->value, record->matrix);
  return status;
}

int CBrillox::iKV27ChangeActiveUserCalibration(uint8_t index) {
  return Exchange(kChangeActiveUserCalibration, &index, 1, nullptr, 0);
}

int CBrillox::iChangeLaserState(KV27_CHANGE_LASERSTATE* state) {
  const uint8_t request[2] = {state->set, state->state};
  uint8_t payload[2];
  const int status = Exchange(kChangeLaserState, request, 2, payload, 2);
  if (status == 0) {
    // The reply replaces the request in the caller's record, so the caller sees the state the
    // device reports.
    state->set = payload[0];
    state->state = payload[1];
  }
  return status;
}

int CBrillox::iKV27ChangeActiveCombiCal(KV27_CHANGE_ACTIVE_COMBICAL* combi) {
  uint8_t request[3];
  request[0] = combi->set;
  // The number takes bytes 1 and 2, low byte first.
  Put16(request + 1, combi->number);
  uint8_t payload[3];
  const int status = Exchange(kChangeActiveCombiCal, request, 3, payload, 3);
  if (status == 0) {
    combi->set = payload[0];
    combi->number = Get16(payload + 1);
  }
  return status;
}

int CBrillox::iChangeExtendedUserCalibration(KV27_EXTENDED_USER_CALIBRATION* record, uint8_t slot, int read) {
  uint8_t request[63];
  uint8_t payload[63];
  EncodeUserCalibration(record->name, record->value, record->matrix, slot, read, request);
  // The extended form is the 62-byte layout with one more byte at the end.
  request[62] = record->extra;
  const int status =
      Exchange(kChangeExtendedUserCalibration, request, sizeof request, payload, sizeof payload);
  if (status != 0) return status;
  DecodeUserCalibration(payload, record->name, &record->value, record->matrix);
  record->extra = payload[62];
  return 0;
}

int CBrillox::iGetExtendedDeviceID(uint32_t* id, uint32_t* second) {
  // The first ID is taken from byte 0 and the second from byte 8; the other eight bytes are not
  // passed on.
  uint8_t payload[16];
  const int status = Exchange(kGetExtendedDeviceID, nullptr, 0, payload, sizeof payload);
  if (status != 0) return status;
  *id = Get32(payload);
  *second = Get32(payload + 8);
  return 0;
}

int CBrillox::iKV27GetSerialNumber(char* serial) {
  uint8_t payload[14];
  const int status = Exchange(kGetSerialNumber, nullptr, 0, payload, sizeof payload);
  if (status != 0) return status;
  // The last of the 14 payload bytes is dropped to make room for the NUL, so serial must hold 14
  // characters.
  std::memcpy(serial, payload, 13);
  serial[13] = '\0';
  return 0;
}

int CBrillox::iGetDeviceID(uint32_t* id) {
  uint8_t payload[4];
  const int status = Exchange(kGetDeviceID, nullptr, 0, payload, sizeof payload);
  if (status == 0) *id = Get32(payload);
  return status;
}

// --- compound operations ----------------------------------------------------------

int CBrillox::WaitUntilReady(unsigned long started) {
  // Gives the device a moment before the first poll. The lock is free between polls, so other
  // threads can get their exchanges in.
  Sleep(10);
  // The limit is tested between polls, so an exchange already under way can run past it.
  while (!TimePassed(started, kMeasureTimeoutMs)) {
    uint8_t ready = 0;
    const int status = Retried([&] { return iIsMeasurementReady(&ready); });
    if (status != 0) return status;
    if (ready) return 0;
    Sleep(10);
  }
  return -53;
}

// Starts a measurement, polls until it is ready and fetches the results. The clock is read before
// the start command, so the 20000 ms include the time that command takes.
int CBrillox::iMeasure(const KV27_MEASURE_PARAMS* params, KV27_INTERNAL_STATE* state) {
  const unsigned long started = GetTickCount();
  uint8_t begun = 0;
  int status = Retried([&] { return iStartMeasurement(params, &begun); });
  if (status != 0) return status;
  // The command was answered without an error, but the device reported that it didn't begin.
  if (!begun) return -52;
  if ((status = WaitUntilReady(started)) != 0) return status;
  return Retried([&] { return iGetAllResults(state); });
}

// Returns as soon as the adjustment has begun. The caller then polls with
// iKV27TestReadyZeroAdjustSingleSetting, or uses iKV27ZeroAdjustSingleSetting to wait here.
int CBrillox::iKV27StartOnlyZeroAdjustSingleSetting(const KV27_MEASURE_PARAMS* params) {
  uint8_t begun = 0;
  const int status = Retried([&] { return iStartZeroAdjustMeasurement(params, &begun); });
  if (status != 0) return status;
  return begun ? 0 : -52;
}

int CBrillox::iKV27ZeroAdjustSingleSetting(const KV27_MEASURE_PARAMS* params) {
  const unsigned long started = GetTickCount();
  const int status = iKV27StartOnlyZeroAdjustSingleSetting(params);
  return status != 0 ? status : WaitUntilReady(started);
}

int CBrillox::iKV27TestReadyZeroAdjustSingleSetting(int* ready) {
  uint8_t answer = 0;
  const int status = Retried([&] { return iIsMeasurementReady(&answer); });
  if (status == 0) *ready = answer;
  return status;
}

int CBrillox::iKV27GetVersionNumber(int* version) {
  uint32_t id = 0;
  const int status = iGetDeviceID(&id);
  if (status != 0) return status;
  // The low four bits are the version and the rest is the model. The bytes 45 05 50 00 give
  // 0x500545: model 0x50054, version 5.
  if (id >> 4 != kDeviceModel) return -59;
  *version = int(id & 0xF);
  return 0;
}

int CBrillox::iKV27GetExtenedVersionNumber(int* version, int* subVersion, int* third) {
  uint32_t id = 0, second = 0;
  const int status = iGetExtendedDeviceID(&id, &second);
  if (status != 0) return status;
  if (id >> 4 != kDeviceModel) return -59;
  *version = int(id & 0xF);
  *subVersion = int(second & 0xFFFF);
  *third = 0;
  return 0;
}

int CBrillox::iKV27GetActiveCalibration(KV27_ACTIVE_CALIBRATION* calibration, int internal) {
  return internal ? iGetActiveInternalCalibration(calibration) : iGetActiveUserCalibration(calibration);
}

int CBrillox::iKV27GetAllCalibrations(KV27_ALL_CALIBRATIONS_LIST* list) {
  for (int i = 0; i < 38; ++i) {
    // Entries 0 to 7 are kind 0 and the other 30 are kind 1, counted from 0 again: entry 10 is
    // kind 1, index 2. A failure ends the loop and leaves the entries read so far in the list.
    const uint8_t kind = i < 8 ? 0 : 1;
    const uint8_t index = uint8_t(i < 8 ? i : i - 8);
    const int status = Retried([&] { return iGetCalibName(kind, index, &list->calibrations[i]); });
    if (status != 0) return status;
  }
  return 0;
}

int CBrillox::iKV27SetLASERState(const unsigned int* on) {
  // Reduces any non-zero value to 1 first; a plain cast to a byte would turn 256 into 0.
  KV27_CHANGE_LASERSTATE state{1, uint8_t(*on ? 1 : 0)};
  return iChangeLaserState(&state);
}

// Fetches a complete set of results to look at one bit. A set bit is reported as all ones, so
// callers should test for non-zero and not for 1.
int CBrillox::TestStatusBit(int bit, unsigned int* set) {
  KV27_INTERNAL_STATE state{};
  const int status = iGetAllResults(&state);
  if (status == 0) *set = (state.status >> bit) & 1 ? 0xFFFFFFFFu : 0u;
  return status;
}

int CBrillox::iKV27TestLASERState(unsigned int* on) {
  return TestStatusBit(8, on);
}

int CBrillox::iKV27TestLASERAvailable(unsigned int* available) {
  return TestStatusBit(10, available);
}

int CBrillox::iKV27LoadUserCalibration(const KV27_USER_CALIBRATION* record, uint8_t slot) {
  // Works on a copy because iChangeUserCalibration writes the device's reply into the record it is
  // given.
  KV27_USER_CALIBRATION copy = *record;
  return iChangeUserCalibration(&copy, slot, 0);
}

int CBrillox::iKV27RetrieveUserCalibration(KV27_USER_CALIBRATION* record, uint8_t slot) {
  // The content of the record goes out with the request, so it should be initialised before the
  // call.
  return iChangeUserCalibration(record, slot, 1);
}

int CBrillox::iKV27LoadExtendedUserCalibration(const KV27_EXTENDED_USER_CALIBRATION* record, uint8_t slot) {
  KV27_EXTENDED_USER_CALIBRATION copy = *record;
  return iChangeExtendedUserCalibration(&copy, slot, 0);
}

int CBrillox::iKV27ManualMeasurement(const KV27_MEASURE_PARAMS* params, KV27_MEASURE_RESULTS* results) {
  // Measures into a local state, so the caller's results and the stored minimum and maximum stay
  // unchanged on failure.
  KV27_INTERNAL_STATE state{};
  const int status = iMeasure(params, &state);
  if (status != 0) return status;
  results->status = state.status;
  results->statusBytes12[0] = state.statusBytes[1];
  results->statusBytes12[1] = state.statusBytes[2];
  results->statusByte3 = state.statusBytes[3];
  results->statusByte4 = state.statusBytes[4];
  // Positions of the nine reported values within the 21 of the full state: results->values[3]
  // comes from state.values[12].
  static constexpr int kValues[9] = {0, 10, 11, 12, 16, 17, 18, 19, 20};
  for (int i = 0; i < 9; ++i) results->values[i] = state.values[kValues[i]];
  // The extremes come from values 7 to 9, which are not among the nine copied to the caller.
  mMinimum = std::min({state.values[7], state.values[8], state.values[9]});
  mMaximum = std::max({state.values[7], state.values[8], state.values[9]});
  return 0;
}

int CBrillox::iKV27GetFirmwareVersion(char* text) {
  // Needs room for 14 characters with the NUL. The text is fixed and the device isn't asked, so no
  // open port is needed.
  std::strcpy(text, "5.6 appcode 0");
  return 0;
}

int CBrillox::iGetClassVersions(int* major, int* minor, int* revision) {
  *major = 5;
  *minor = 7;
  *revision = 1;
  return 0;
}
