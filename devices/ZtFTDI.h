#ifndef DEVICES_ZTFTDI_H
#define DEVICES_ZTFTDI_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// A small channel layer for FTDI USB-serial bridges with the calls of the
// chip maker's D2XX kit that the colorimeter class makes: the device list
// with descriptions, opening by description, the W32-style device control
// block and time-outs, the latency timer, the receive-queue status, reads,
// writes, purges and close. Two backends: libftdi1 (the default) and a
// scripted in-process stand-in (ZtFTDIStandIn.h) that tests install.

using FT_HANDLE = void*;
using FT_STATUS = uint32_t;

// Status of a non-W32 call: 0 is success.
enum : FT_STATUS {
  kFTOk = 0,
  kFTInvalidHandle = 1,
  kFTDeviceNotFound = 2,
  kFTDeviceNotOpened = 3,
  kFTIOError = 4,
  kFTInsufficientResources = 5,
  kFTInvalidParameter = 6,
};

// FT_W32_CreateFile: access, creation and attribute flags.
constexpr uint32_t kFTGenericRead = 0x80000000u;
constexpr uint32_t kFTGenericWrite = 0x40000000u;
constexpr uint32_t kFTOpenExisting = 3;
constexpr uint32_t kFTOpenByDescription = 2;

// FT_W32_PurgeComm flags.
constexpr uint32_t kFTPurgeTxAbort = 0x01;
constexpr uint32_t kFTPurgeRxAbort = 0x02;
constexpr uint32_t kFTPurgeTxClear = 0x04;
constexpr uint32_t kFTPurgeRxClear = 0x08;

// Device control block values.
constexpr uint8_t kFTNoParity = 0;
constexpr uint8_t kFTOneStopBit = 0;
constexpr uint32_t kFTDtrControlEnable = 1;
constexpr uint32_t kFTRtsControlEnable = 1;

// The W32-style device control block: baud rate, the thirteen flag settings,
// byte size, parity and stop bits.
struct FTDCB {
  uint32_t DCBlength = sizeof(FTDCB);
  uint32_t BaudRate = 9600;
  uint32_t fBinary : 1;
  uint32_t fParity : 1;
  uint32_t fOutxCtsFlow : 1;
  uint32_t fOutxDsrFlow : 1;
  uint32_t fDtrControl : 2;
  uint32_t fDsrSensitivity : 1;
  uint32_t fTXContinueOnXoff : 1;
  uint32_t fOutX : 1;
  uint32_t fInX : 1;
  uint32_t fErrorChar : 1;
  uint32_t fNull : 1;
  uint32_t fRtsControl : 2;
  uint32_t fAbortOnError : 1;
  uint8_t ByteSize = 8;
  uint8_t Parity = kFTNoParity;
  uint8_t StopBits = kFTOneStopBit;

  FTDCB()
      : fBinary(1),
        fParity(0),
        fOutxCtsFlow(0),
        fOutxDsrFlow(0),
        fDtrControl(0),
        fDsrSensitivity(0),
        fTXContinueOnXoff(0),
        fOutX(0),
        fInX(0),
        fErrorChar(0),
        fNull(0),
        fRtsControl(0),
        fAbortOnError(0) {}
};

// W32-style time-outs in milliseconds. A read waits at most the multiplier
// times the bytes asked for plus the constant; a write likewise.
struct FTTIMEOUTS {
  uint32_t ReadIntervalTimeout = 0;
  uint32_t ReadTotalTimeoutMultiplier = 0;
  uint32_t ReadTotalTimeoutConstant = 0;
  uint32_t WriteTotalTimeoutMultiplier = 0;
  uint32_t WriteTotalTimeoutConstant = 0;
};

FT_STATUS FT_CreateDeviceInfoList(uint32_t* count);
// One entry of the list built last: flags (bit 0: opened elsewhere), type,
// id (vendor << 16 | product), location, serial number (16 bytes) and
// description (64 bytes), both NUL-terminated; the handle is never given out.
FT_STATUS FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                                 uint32_t* location, char* serial, char* description, FT_HANDLE* handle);
// Opens the device whose description equals name exactly (with
// kFTOpenByDescription); null on failure.
FT_HANDLE FT_W32_CreateFile(const char* name, uint32_t access, uint32_t share, void* security,
                            uint32_t create, uint32_t attributes, void* templateFile);
bool FT_W32_CloseHandle(FT_HANDLE handle);
// The settings written last through the handle (the bridge's defaults before).
bool FT_W32_GetCommState(FT_HANDLE handle, FTDCB* dcb);
bool FT_W32_SetCommState(FT_HANDLE handle, FTDCB* dcb);
bool FT_W32_GetCommTimeouts(FT_HANDLE handle, FTTIMEOUTS* timeouts);
bool FT_W32_SetCommTimeouts(FT_HANDLE handle, FTTIMEOUTS* timeouts);
bool FT_W32_PurgeComm(FT_HANDLE handle, uint32_t flags);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds);
// The bytes received and not read yet; when none are queued the poll may wait
// up to 1 ms for some, so that a caller's waiting loop does not spin.
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* queued);
// Reads up to size bytes, waiting at most the read time-outs for them.
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t size, uint32_t* read);
// Writes size bytes within the write time-outs; written tells how many went.
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t size, uint32_t* written);

// What a backend knows of one attached bridge.
struct ZtFTDIDeviceInfo {
  uint32_t flags = 0;
  uint32_t type = 0;
  uint32_t id = 0;
  uint32_t location = 0;
  std::string serial;
  std::string description;  // empty when its strings could not be read
  bool readable = true;     // false: reading the entry fails
};

// The line settings a backend applies.
struct ZtFTDILine {
  uint32_t baud = 9600;
  uint8_t byteSize = 8;
  uint8_t parity = kFTNoParity;
  uint8_t stopBits = kFTOneStopBit;
  bool dtr = false;
  bool rts = false;
  bool ctsFlow = false;
  bool dsrFlow = false;
  bool xonXoff = false;
};

// One opened channel. The receive buffer and the time-outs live here; the
// backend moves the bytes.
class ZtFTDIPort {
 public:
  virtual ~ZtFTDIPort() = default;

  virtual FT_STATUS QueueStatus(uint32_t* queued);
  virtual FT_STATUS Read(void* buffer, uint32_t size, uint32_t* read);
  virtual FT_STATUS Write(const void* buffer, uint32_t size, uint32_t* written);
  virtual FT_STATUS Purge(uint32_t flags);
  FT_STATUS SetState(const FTDCB& dcb);
  virtual FT_STATUS SetTimeouts(const FTTIMEOUTS& settings) {
    timeouts = settings;
    return kFTOk;
  }
  FT_STATUS SetLatency(uint8_t milliseconds) { return ApplyLatency(milliseconds); }

  FTDCB dcb;
  FTTIMEOUTS timeouts;

 protected:
  // Appends the bytes that arrived; when none have, waits up to waitMs.
  virtual FT_STATUS Receive(std::vector<uint8_t>* arrived, unsigned waitMs) = 0;
  virtual FT_STATUS Send(const uint8_t* bytes, uint32_t size, uint32_t* sent, unsigned timeoutMs) = 0;
  virtual FT_STATUS Flush(bool receive, bool transmit) = 0;
  virtual FT_STATUS ApplyLine(const ZtFTDILine& line) = 0;
  virtual FT_STATUS ApplyLatency(uint8_t milliseconds) = 0;

  std::deque<uint8_t> mReceived;

 private:
  FT_STATUS Fill(unsigned waitMs);
};

class ZtFTDIBackend {
 public:
  virtual ~ZtFTDIBackend() = default;
  // The bridges attached now; none (and success) on a machine without USB
  // access.
  virtual FT_STATUS List(std::vector<ZtFTDIDeviceInfo>* devices) = 0;
  // Opens the bridge whose description equals the text exactly.
  virtual std::unique_ptr<ZtFTDIPort> Open(const std::string& description, FT_STATUS* status) = 0;
};

// The backend in use: the one installed by ZtFTDISetBackend, else libftdi1.
ZtFTDIBackend& ZtFTDICurrentBackend();
// Installs a backend (not owned; null returns to libftdi1); returns the one
// installed before.
ZtFTDIBackend* ZtFTDISetBackend(ZtFTDIBackend* backend);

#endif
