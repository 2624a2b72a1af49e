/*
 * Offers the FT_ calls on top of a replaceable backend: the free functions check their arguments
 * and pass the work to the ZtFTDIPort behind the handle. Received bytes gather in the port's own
 * queue, from which Read serves its caller, so asking for the queue length loses nothing. Device
 * details come from a list that FT_CreateDeviceInfoList must have built before. The mutex covers
 * that list only, not the ports or the installed backend.
 */
#include "ZtFTDI.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

ZtFTDIBackend& ZtFTDILibftdiBackend();

namespace {

ZtFTDIBackend* gInstalled = nullptr;

// The list that FT_CreateDeviceInfoList built last, read by
// FT_GetDeviceInfoDetail.
std::mutex gListMutex;
std::vector<ZtFTDIDeviceInfo> gList;

// The cast checks nothing: the handle must come from FT_W32_CreateFile and not be closed yet.
ZtFTDIPort* PortOf(FT_HANDLE handle) {
  return static_cast<ZtFTDIPort*>(handle);
}

// Cuts the text to capacity - 1 characters and adds the NUL. capacity must be at least 1, since 0
// - 1 would wrap round to a huge size.
void CopyText(const std::string& text, char* out, size_t capacity) {
  if (!out) return;
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

ZtFTDIBackend& ZtFTDICurrentBackend() {
  return gInstalled ? *gInstalled : ZtFTDILibftdiBackend();
}

ZtFTDIBackend* ZtFTDISetBackend(ZtFTDIBackend* backend) {
  ZtFTDIBackend* previous = gInstalled;
  gInstalled = backend;
  return previous;
}

FT_STATUS ZtFTDIPort::Fill(unsigned waitMs) {
  std::vector<uint8_t> arrived;
  const FT_STATUS status = Receive(&arrived, waitMs);
  // Bytes handed over along with a failure status are kept too, for a later read.
  mReceived.insert(mReceived.end(), arrived.begin(), arrived.end());
  return status;
}

FT_STATUS ZtFTDIPort::QueueStatus(uint32_t* queued) {
  const FT_STATUS status = Fill(mReceived.empty() ? 1 : 0);
  *queued = uint32_t(mReceived.size());
  return status;
}

// Takes queued bytes first, then fills and copies until size is reached or the deadline passes.
// Running out of time still gives kFTOk, so callers must look at the count. With both total read
// time-outs 0, only bytes already queued are returned.
FT_STATUS ZtFTDIPort::Read(void* buffer, uint32_t size, uint32_t* read) {
  *read = 0;
  using Clock = std::chrono::steady_clock;
  // Worked out in 64 bits so that the product cannot overflow. Multiplier 2, size 100 and constant
  // 50 give 250 ms.
  const uint64_t patience =
      uint64_t(timeouts.ReadTotalTimeoutMultiplier) * size + timeouts.ReadTotalTimeoutConstant;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(patience);
  auto* out = static_cast<uint8_t*>(buffer);
  for (;;) {
    const uint32_t n = std::min<uint32_t>(size - *read, uint32_t(mReceived.size()));
    std::copy_n(mReceived.begin(), n, out + *read);
    mReceived.erase(mReceived.begin(), mReceived.begin() + n);
    *read += n;
    if (*read == size || Clock::now() >= deadline) return kFTOk;
    if (const FT_STATUS status = Fill(1); status != kFTOk) return status;
  }
}

FT_STATUS ZtFTDIPort::Write(const void* buffer, uint32_t size, uint32_t* written) {
  // Capped below at 0x7fffffff, because the cast to unsigned would cut a larger value to its low
  // bits.
  const uint64_t patience =
      uint64_t(timeouts.WriteTotalTimeoutMultiplier) * size + timeouts.WriteTotalTimeoutConstant;
  // No write time-out at all means waiting for as long as it takes.
  const unsigned timeoutMs = patience == 0 ? 0 : unsigned(std::min<uint64_t>(patience, 0x7fffffff));
  return Send(static_cast<const uint8_t*>(buffer), size, written, timeoutMs);
}

FT_STATUS ZtFTDIPort::Purge(uint32_t flags) {
  // Abort and clear count alike: 0x02 or 0x08 purges the receiving side, 0x01 or 0x04 the sending
  // side.
  const bool receive = flags & (kFTPurgeRxAbort | kFTPurgeRxClear);
  const bool transmit = flags & (kFTPurgeTxAbort | kFTPurgeTxClear);
  // Bytes already taken from the backend wait here, so a backend flush alone would leave old data
  // to be read.
  if (receive) mReceived.clear();
  return Flush(receive, transmit);
}

FT_STATUS ZtFTDIPort::SetState(const FTDCB& settings) {
  ZtFTDILine line;
  line.baud = settings.BaudRate;
  line.byteSize = settings.ByteSize;
  line.parity = settings.Parity;
  line.stopBits = settings.StopBits;
  // Only the value 1 of these two-bit fields raises the line; 0, 2 and 3 leave it false.
  line.dtr = settings.fDtrControl == kFTDtrControlEnable;
  line.rts = settings.fRtsControl == kFTRtsControlEnable;
  line.ctsFlow = settings.fOutxCtsFlow;
  line.dsrFlow = settings.fOutxDsrFlow;
  line.xonXoff = settings.fOutX || settings.fInX;
  const FT_STATUS status = ApplyLine(line);
  // Stored only on success, so FT_W32_GetCommState keeps giving the settings last accepted.
  if (status == kFTOk) dcb = settings;
  return status;
}

FT_STATUS FT_CreateDeviceInfoList(uint32_t* count) {
  std::vector<ZtFTDIDeviceInfo> devices;
  const FT_STATUS status = ZtFTDICurrentBackend().List(&devices);
  // Locked only after the backend's scan, so a slow scan does not hold up readers. A failed scan
  // empties the list, and old entries are not mistaken for present devices.
  std::lock_guard<std::mutex> hold(gListMutex);
  gList = status == kFTOk ? std::move(devices) : std::vector<ZtFTDIDeviceInfo>();
  if (count) *count = uint32_t(gList.size());
  return status;
}

FT_STATUS FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                                 uint32_t* location, char* serial, char* description, FT_HANDLE* handle) {
  std::lock_guard<std::mutex> hold(gListMutex);
  if (index >= gList.size()) return kFTDeviceNotFound;
  const ZtFTDIDeviceInfo& info = gList[index];
  // Checked before the outputs are written, so an unreadable entry leaves them untouched.
  if (!info.readable) return kFTIOError;
  if (flags) *flags = info.flags;
  if (type) *type = info.type;
  if (id) *id = info.id;
  if (location) *location = info.location;
  // The sizes include the NUL, so at most 15 and 63 characters are copied.
  CopyText(info.serial, serial, 16);
  CopyText(info.description, description, 64);
  if (handle) *handle = nullptr;
  return kFTOk;
}

FT_HANDLE FT_W32_CreateFile(const char* name, uint32_t access, uint32_t, void*, uint32_t create,
                            uint32_t attributes, void*) {
  if (!name || !(attributes & kFTOpenByDescription) || create != kFTOpenExisting ||
      !(access & (kFTGenericRead | kFTGenericWrite)))
    return nullptr;
  FT_STATUS status = kFTOk;
  std::unique_ptr<ZtFTDIPort> port = ZtFTDICurrentBackend().Open(name, &status);
  // release makes the handle the owner, so the port lives until FT_W32_CloseHandle deletes it.
  return status == kFTOk ? port.release() : nullptr;
}

bool FT_W32_CloseHandle(FT_HANDLE handle) {
  if (!handle) return false;
  delete PortOf(handle);
  return true;
}

bool FT_W32_GetCommState(FT_HANDLE handle, FTDCB* dcb) {
  if (!handle || !dcb) return false;
  *dcb = PortOf(handle)->dcb;
  return true;
}

bool FT_W32_SetCommState(FT_HANDLE handle, FTDCB* dcb) {
  return handle && dcb && PortOf(handle)->SetState(*dcb) == kFTOk;
}

bool FT_W32_GetCommTimeouts(FT_HANDLE handle, FTTIMEOUTS* timeouts) {
  if (!handle || !timeouts) return false;
  *timeouts = PortOf(handle)->timeouts;
  return true;
}

bool FT_W32_SetCommTimeouts(FT_HANDLE handle, FTTIMEOUTS* timeouts) {
  return handle && timeouts && PortOf(handle)->SetTimeouts(*timeouts) == kFTOk;
}

bool FT_W32_PurgeComm(FT_HANDLE handle, uint32_t flags) {
  return handle && PortOf(handle)->Purge(flags) == kFTOk;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) {
  return handle ? PortOf(handle)->SetLatency(milliseconds) : kFTInvalidHandle;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* queued) {
  if (!handle) return kFTInvalidHandle;
  if (!queued) return kFTInvalidParameter;
  return PortOf(handle)->QueueStatus(queued);
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t size, uint32_t* read) {
  if (!handle) return kFTInvalidHandle;
  if (!buffer || !read) return kFTInvalidParameter;
  return PortOf(handle)->Read(buffer, size, read);
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t size, uint32_t* written) {
  if (!handle) return kFTInvalidHandle;
  if (!buffer || !written) return kFTInvalidParameter;
  *written = 0;
  return PortOf(handle)->Write(buffer, size, written);
}
