/*
 * Runs a colorimeter through the TORVIK library, whose calls return 0 on success. Open connects
 * and selects a calibration, Measure passes the expected colour as a hint and stores the result in
 * mLast, and GetData returns it as XYZ. ReadWrite answers text keys, partly from constants and
 * partly by asking the device; without a connection the device keys answer with an empty text or
 * 0, or ignore the setting. The connection flag is shared by all objects of the class, so opening
 * and closing act on one common connection.
 */
#include "ZtKV027Device.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

constexpr const char* kName = "TORVIK";
// The build of the device interface this plug-in answers for.
constexpr const char* kVersion = "11780";
// The device calibrations listed by "GetDeviceCalibrationNames": the four
// built-in ones and 30 of the device.
constexpr int kCalibrationCount = 34;

bool Is(const char* key, const char* name) {
  return std::strcmp(key, name) == 0;
}

// Copies text and its terminator into out: "ZtArgErr" without a buffer,
// "ZtBufferTooSmall" (nothing written) when the buffer is below the key's
// minimum size or the text does not fit.
void Answer(const std::string& text, char* out, long size, long minimum = 1) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  // The minimum is tested first and is at least 1, so a negative size is refused before the cast
  // would make it huge. Equality also fails, because the terminator needs a byte: "11780" needs a
  // size of 6.
  if (size < minimum || static_cast<size_t>(size) <= text.size()) ZT_THROW(ZtErr::BufferTooSmall);
  std::memcpy(out, text.c_str(), text.size() + 1);
}

// A failed device command of ReadWrite: code 61 with the command's text.
[[noreturn]] void ThrowCommandFailed(const char* format, int result) {
  ZT_THROW_MSG(ZtErr::MeasureUnexpectedReply, ZtFormat(format, result).c_str());
}

}  // namespace

// Static, so a second object's Open finds the connection made and returns, and a Close or
// destructor of any object ends it for the others too.
bool ZtKV027Device::mConnected = false;

ZtKV027Device::ZtKV027Device() {
  const double none[3] = {0.0, 0.0, 0.0};
  mLast = ZtVector(3, ZtSpace::XYZ, none);
}

ZtKV027Device::~ZtKV027Device() {
  Close();
}

void ZtKV027Device::Open() {
  ZtDebugWriteImpl(0, "TORVIK::Open");
  if (mConnected) {
    ZtDebugWriteImpl(0, "TORVIK already open");
    return;
  }
  const int result = TORVIKopen(0);
  if (result != 0) {
    mConnected = false;
    ZT_THROW_MSG(ZtErr::MeasDeviceNotFound, ZtFormat("::TORVIKopen() = %d", result).c_str());
  }
  // The built-in calibration "Wide Gamut CCFL"; the device keeps its own
  // when this fails.
  TORVIKselectdevicecal(0);
  mConnected = true;
  ZtDebugWriteImpl(0, "TORVIK connected");
}

void ZtKV027Device::Close() {
  if (!mConnected) return;
  // The laser is switched off while the library is still open; after TORVIKclose there is no
  // connection left to do it through.
  TORVIKsetlaser(0);
  TORVIKclose();
  mConnected = false;
  ZtDebugWriteImpl(0, "TORVIK closed");
}

// The mode is ignored without an error, and GetMode reports emission whatever was asked for.
void ZtKV027Device::SetMode(Modes) {}

ZtMeasDevice::Modes ZtKV027Device::GetMode() {
  return kEmission;
}

void ZtKV027Device::BlackCalibration() {
  TORVIKsetlaser(0);
  const int result = TORVIKautocal();
  if (result != 0) ZT_THROW_MSG(ZtErr::MeasDeviceNotFound, ZtFormat("::TORVIKcal() = %d", result).c_str());
}

void ZtKV027Device::Measure(ZtVectorData& data) {
  // The hint only helps the library's preview: a colour that cannot be
  // converted measures without one.
  try {
    const ZtVector expected(data);
    // A vector whose type is no colour space is measured without a hint, and mRecord then keeps
    // the values of the previous measurement as its starting content.
    if (ZtColorType::IsColorSpace(expected.GetType())) {
      const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, expected);
      const float hint[3] = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                             static_cast<float>(xyz[2])};
      mRecord.X = hint[0];
      mRecord.Y = hint[1];
      mRecord.Z = hint[2];
      TORVIKhint(hint);
    }
  } catch (const ZtError&) {
  }
  // The laser goes off before the measurement, so that it is not lit while the instrument reads.
  TORVIKsetlaser(0);
  const int result = TORVIKautomeas(&mRecord);
  if (result != 0) ZT_THROW_MSG(ZtErr::NoMeasurementData, ZtFormat("::TORVIKmeas() = %d", result).c_str());
  // mRecord held the hint until now, so it is copied to mLast only after the measurement has
  // succeeded; on failure mLast keeps the previous reading.
  const double measured[3] = {mRecord.X, mRecord.Y, mRecord.Z};
  mLast = ZtVector(3, ZtSpace::XYZ, measured);
}

void ZtKV027Device::GetData(ZtVectorData& data) {
  data = ZtColorConversion(ZtSpace::XYZ, mLast);
}

// The caller supplies the failure text, so AnswerCalibrationName reports the same command
// whichever of its two calls fails.
uint16_t ZtKV027Device::CurrentCalibration(const char* failure) {
  uint16_t index = 0;
  const int result = TORVIKgetcurrentdevicecal(&index);
  if (result != 0) ThrowCommandFailed(failure, result);
  return index;
}

void ZtKV027Device::AnswerCalibrationName(char* out, long size) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  if (!mConnected) return Answer("", out, size);
  const char* failure = "::TORVIKgetdevicecalname() = %d\n";
  const uint16_t index = CurrentCalibration(failure);
  char name[kTORVIKCalibrationNameSize] = "";
  const int result = TORVIKgetdevicecalname(index, name);
  if (result != 0) ThrowCommandFailed(failure, result);
  Answer(name, out, size);
}

void ZtKV027Device::AnswerCalibrationNames(char* out, long size) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  std::string names;
  // Without a connection the loop does not run and the answer is an empty text. One failing name
  // abandons the whole list.
  for (int i = 0; mConnected && i < kCalibrationCount; ++i) {
    char name[kTORVIKCalibrationNameSize] = "";
    const int result = TORVIKgetdevicecalname(static_cast<uint16_t>(i), name);
    if (result != 0) ThrowCommandFailed("::TORVIKgetdevicecalname() = %d\n", result);
    if (i > 0) names += '\t';
    // An empty name still takes its place in the list, so that the position of each entry remains
    // its calibration index.
    names += name[0] ? name : "Unknown";
  }
  Answer(names, out, size);
}

void ZtKV027Device::AnswerStatus(char* out, long size) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  if (!mConnected) return Answer("", out, size);
  char serial[kTORVIKSerialSize] = "";
  int result = TORVIKgetserial(serial);
  if (result != 0) ThrowCommandFailed("::TORVIKgetserial() = %d\n", result);
  float celsius = 0.0f;
  result = TORVIKgettemp(&celsius);
  if (result != 0) ThrowCommandFailed("::TORVIKgettemp() = %d\n", result);
  const uint16_t index = CurrentCalibration("::TORVIKgetcurrentdevicecal() = %d\n");
  Answer(ZtFormat("Serial = %s\tTemperature = %f\tDeviceCalibration = %d", serial,
                  static_cast<double>(celsius), index),
         out, size);
}

void ZtKV027Device::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  // The buffer must have 50 bytes although the name is much shorter; 49 are refused.
  if (Is(key, "Name")) return Answer(kName, out, size, 50);
  if (Is(key, "SupportsMode")) {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    return Answer(std::atoi(in) == kEmission ? "1" : "0", out, size, 2);
  }
  if (Is(key, "NeedsBlackCalibration")) return Answer("1", out, size, 2);
  if (Is(key, "SupportsDeviceCalibrations")) {
    // Tested here because Answer would report a short buffer as "ZtBufferTooSmall", while this key
    // raises "ZtArgErr" for it.
    if (!out || size < 2) ZT_THROW(ZtErr::ArgErr);
    return Answer("1", out, size);
  }
  if (Is(key, "GetDeviceCalibrationName")) return AnswerCalibrationName(out, size);
  if (Is(key, "GetDeviceCalibration")) {
    if (!out) ZT_THROW(ZtErr::ArgErr);
    const int index = mConnected ? CurrentCalibration("::TORVIKgetcurrentdevicecal() = %d\n") : 0;
    return Answer(ZtFormat("%d", index), out, size);
  }
  if (Is(key, "SetDeviceCalibration")) {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    // A choice made without a connection is dropped rather than kept for later; Open selects
    // calibration 0 in any case.
    if (!mConnected) return;
    const int result = TORVIKselectdevicecal(static_cast<uint16_t>(std::atol(in)));
    if (result != 0) ThrowCommandFailed("::TORVIKselectdevicecal() = %d\n", result);
    return;
  }
  if (Is(key, "GetDeviceCalibrationNames")) return AnswerCalibrationNames(out, size);
  if (Is(key, "GetStatus")) return AnswerStatus(out, size);
  if (Is(key, "SetLaser")) {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    if (!mConnected) return;
    // Any number other than 0 switches the laser on; text that is no number counts as 0 and
    // switches it off.
    const int result = TORVIKsetlaser(std::atol(in) != 0 ? 1 : 0);
    if (result != 0) ThrowCommandFailed("::TORVIKsetlaser() = %d\n", result);
    return;
  }
  if (Is(key, "Version")) return ZtMeasDeviceAnswer(kVersion, out, size);
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtKV027Device::New(long) {
  // The pointer is made from the base type because the void* must be turned back into the same
  // type, and the registered Delete is that of ZtMeasDevice.
  return static_cast<ZtMeasDevice*>(new ZtKV027Device());
}

void ZtKV027Device::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
