/*
 * Supplies the parts of an instrument that a concrete device may leave as they are, and two
 * helpers that write a text answer into a caller's buffer. ReadWrite picks the answer by key, and
 * both helpers refuse a buffer they cannot terminate. SetPort and SetMode throw until a device
 * overrides them, while the calibrations do nothing.
 */
#include "ZtDevices/ZtMeasDevice.h"

#include <cstring>

#include "ZtCore/ZtBuildVersion.h"
#include "ZtCore/ZtError.h"

namespace {

bool IsTruthKey(const char* key) {
  static const char* const kKeys[] = {"NeedsWhiteCalibration", "NeedsBlackCalibration", "Lumimeter",
                                      "SupportsDeviceCalibrations", "SupportsMeasurementConditions"};
  for (const char* k : kKeys) {
    if (std::strcmp(key, k) == 0) return true;
  }
  return false;
}

}  // namespace

void ZtMeasDeviceAnswerLastError(char* out, long size) {
  // The terminator goes into the buffer's last byte: a buffer of no bytes
  // has none.
  if (!out || size < 1) ZT_THROW(ZtErr::ArgErr);
  const ZtError last = ZtLastErrorCopy();
  // strncpy leaves a text of size bytes or more unterminated, so the next line overwrites the last
  // byte.
  std::strncpy(out, last.what(), static_cast<size_t>(size));
  out[size - 1] = '\0';
  ZtLastError() = ZtError();
}

void ZtMeasDeviceAnswer(const char* text, char* out, long size) {
  const size_t length = std::strlen(text);
  // The text "0" has length 1 and needs a size of 2; a size of 1 throws.
  if (!out || size <= 0 || static_cast<size_t>(size) <= length) ZT_THROW(ZtErr::ArgErr);
  std::memcpy(out, text, length + 1);
}

void ZtMeasDevice::Delete() {
  // Close() is the derived class's, so it must run before the destructor takes that part away.
  Close();
  delete this;
}

void ZtMeasDevice::SetPort(int) {
  ZT_THROW(ZtErr::UndefProc);
}

int ZtMeasDevice::GetPort() {
  return 0;
}

void ZtMeasDevice::SetMode(Modes) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtMeasDevice::BlackCalibration() {}

void ZtMeasDevice::WhiteCalibration() {}

void ZtMeasDevice::ReadWrite(const char* key, const char*, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (std::strcmp(key, "LastError") == 0) {
    ZtMeasDeviceAnswerLastError(out, size);
  } else if (IsTruthKey(key)) {
    ZtMeasDeviceAnswer("0", out, size);
  } else if (std::strcmp(key, "Version") == 0) {
    // The build of the library that holds this copy of the base.
    ZtMeasDeviceAnswer(ZtGetBuildVersion(), out, size);
  } else if (out && size > 0) {
    out[0] = '\0';
  }
}

ZtMeasDevice::~ZtMeasDevice() = default;

void ZtMeasDevice::Delete(void* device) {
  if (device) static_cast<ZtMeasDevice*>(device)->Delete();
}
