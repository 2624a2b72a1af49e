/*
 * Runs a colorimeter through the function table that ZtDccmtrSDK() returns, where a result of 1
 * means success for the calls that are checked. The calibration index and the LED state live in
 * members, so they can be chosen before the device is open; Open sends both after starting the
 * library, and Close keeps them. Measure follows mMode and leaves its reading in mLast, which
 * GetData only hands out, so Measure has to come first. ReadWrite is the text side of the same
 * state and passes new settings to SelectCalibration and StoreLED.
 */
#include "ZtSpyder4Device.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDccmtrSDK.h"
#include "ZtInstrumentAnswer.h"
#include "ZtSpyderExposure.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtVendorFramework.h"

namespace {

constexpr const char* kName = "Spyder 4";
constexpr const char* kCalibrationNames[] = {"DC_TOKYOBLUE", "DC_STANDARD",  "DC_NG_CCFL", "DC_WG_CCFL",
                                             "DC_NG_WLED",   "DC_WG_RGBLED", "DC_NG_CCFL2"};
constexpr int kCalibrationCount = 7;
constexpr int kLastSelectable = 7;

// A whole decimal number in text, or false.
bool ParseDecimal(const std::string& text, long* value) {
  // For an empty text strtol leaves end on the terminator, so the last test alone would accept it
  // as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would fail a
  // good number.
  errno = 0;
  *value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

ZtSpyder4Device::ZtSpyder4Device() : mLast(ZeroXYZ()) {}

ZtSpyder4Device::~ZtSpyder4Device() {
  Close();
}

void ZtSpyder4Device::Open() {
  if (mOpen) return;
  if (ZtVendorCall(ZtDccmtrSDK().DC_Startup, kZtDccmtrNotBound, static_cast<void*>(mInfo), 1024) != 1)
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  // Set before the next calls, because SetLED and Calibration do nothing while this is false. If
  // the calibration is refused, Open throws with the device already open, and the next emission
  // measurement tries the calibration again.
  mOpen = true;
  SetLED(mLEDOn, mLEDValue);
  mCalibrationApplied = false;
  Calibration();
}

void ZtSpyder4Device::Close() {
  if (!mOpen) return;
  // Must precede the shutdown and the cleared flag. mLEDOn and mLEDValue stay as they are, so the
  // next Open restores the LED.
  SetLED(false, 0);
  ZtVendorCall(ZtDccmtrSDK().DC_Shutdown, kZtDccmtrNotBound);
  mOpen = false;
}

void ZtSpyder4Device::Calibration() {
  if (mCalibrationApplied || !mOpen) return;
  // mCalibration counts from 0 like kCalibrationNames, the library from 1: the default 1,
  // "DC_STANDARD", is sent as 2.
  if (ZtVendorCall(ZtDccmtrSDK().DC_UseCalibration, kZtDccmtrNotBound, mCalibration + 1) != 1)
    ZT_THROW(ZtErr::CalibrationFailed);
  mCalibrationApplied = true;
}

void ZtSpyder4Device::BlackCalibration() {
  Calibration();
}

void ZtSpyder4Device::SetMode(Modes mode) {
  if (mode != kEmission && mode != kAmbient) ZT_THROW(ZtErr::IllegalMeasureMode);
  mMode = mode;
}

ZtMeasDevice::Modes ZtSpyder4Device::GetMode() {
  return mMode;
}

void ZtSpyder4Device::Measure(ZtVectorData& data) {
  if (mMode == kEmission) {
    MeasureEmission(data);
  } else if (mMode == kAmbient) {
    MeasureAmbient(data);
  } else {
    ZT_THROW(ZtErr::IllegalMeasureMode);
  }
}

void ZtSpyder4Device::MeasureEmission(ZtVectorData& data) {
  Calibration();
  // The lambda captures nothing, since ZtSpyderReadXYZ is a plain function pointer. With mBase 60
  // and a smallest expected component of 6 the factor is 2, so the reading takes 120 sixtieths,
  // two seconds. A failure throws before the assignment and mLast keeps the previous reading.
  mLast = ZtSpyderMeasureEmission(data, mBase, [](unsigned short time, int* X, int* Y, int* Z) {
    if (ZtVendorCall(ZtDccmtrSDK().DC_GetXYZ, kZtDccmtrNotBound, time, X, Y, Z) != 1)
      ZT_THROW(ZtErr::MeasureCommunicationError);
  });
}

void ZtSpyder4Device::MeasureAmbient(ZtVectorData&) {
  const ZtDccmtrCalls& sdk = ZtDccmtrSDK();
  auto check = [this](int result) {
    if (result != 1) ZT_THROW_MSG(ZtErr::MeasureCommunicationError, GetErrorStr().c_str());
  };
  check(ZtVendorCall(sdk.DC_WriteAmbientLightControlRegVal, kZtDccmtrNotBound, 3));
  ZtSystem::Delay(1000);
  unsigned short lux = 0;
  check(ZtVendorCall(sdk.DC_ReadAmbientLightLevel, kZtDccmtrNotBound, &lux));
  check(ZtVendorCall(sdk.DC_WriteAmbientLightControlRegVal, kZtDccmtrNotBound, 0));
  mLast = ZtVector(3, ZtSpace::XYZ, 0.0, static_cast<double>(lux), 0.0);
}

void ZtSpyder4Device::SetLED(bool on, unsigned short value) {
  if (!mOpen) return;
  const int mode = !on ? 0 : value >= 1 ? 1 : 2;
  // The result is not checked, so an LED that fails to switch does not make Open or Close fail.
  ZtVendorCall(ZtDccmtrSDK().DC_SetLED, kZtDccmtrNotBound, mode, value);
}

ZtString ZtSpyder4Device::GetDeviceCalibrationName(int index) {
  if (index < 0 || index >= kCalibrationCount) return ZtString();
  return ZtString(kCalibrationNames[index]);
}

ZtString ZtSpyder4Device::GetErrorStr() {
  unsigned char sysErr = 0;
  const int code = ZtVendorCall(ZtDccmtrSDK().DC_GetDetailedError, kZtDccmtrNotBound, &sysErr);
  return ZtString(ZtFormat("err 0x%08X, sysErr %d", static_cast<unsigned>(code), sysErr).c_str());
}

void ZtSpyder4Device::GetData(ZtVectorData& data) {
  data = mLast;
}

void ZtSpyder4Device::SelectCalibration(const char* in) {
  long index = 0;
  if (!in || !ParseDecimal(in, &index) || index < 0 || index > kLastSelectable) ZT_THROW(ZtErr::ArgErr);
  mCalibration = static_cast<int>(index);
  // While the device is closed Calibration returns at once, and the new choice waits for Open.
  mCalibrationApplied = false;
  Calibration();
}

// "<switch>\t<value>": "1" switches on, anything else off.
void ZtSpyder4Device::StoreLED(const char* in) {
  if (!in) ZT_THROW(ZtErr::ArgErr);
  const std::string text(in);
  const size_t tab = text.find('\t');
  long value = 0;
  // A tab at the very end gives an empty value, which ParseDecimal rejects. The range is tested
  // before the value is narrowed to 16 bits.
  if (tab == std::string::npos || !ParseDecimal(text.substr(tab + 1), &value) || value < 0 || value > 0xFFFF)
    ZT_THROW(ZtErr::ArgErr);
  mLEDOn = text.substr(0, tab) == "1";
  mLEDValue = static_cast<unsigned short>(value);
  SetLED(mLEDOn, mLEDValue);
}

void ZtSpyder4Device::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name")) return ZtInstrumentAnswer(kName, out, size, 50);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    const int mode = std::atoi(in);
    return ZtInstrumentAnswer(mode == kEmission || mode == kAmbient ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "NeedsBlackCalibration")) return ZtInstrumentAnswer("0", out, size);
  if (ZtIsKey(key, "SupportsDeviceCalibrations")) {
    if (!out || size < 2) ZT_THROW(ZtErr::ArgErr);
    return ZtInstrumentAnswer("1", out, size);
  }
  if (ZtIsKey(key, "GetDeviceCalibration"))
    return ZtInstrumentAnswer(ZtFormat("%d", mCalibration).c_str(), out, size);
  if (ZtIsKey(key, "GetDeviceCalibrationName"))
    return ZtInstrumentAnswer(GetDeviceCalibrationName(mCalibration).c_str(), out, size);
  if (ZtIsKey(key, "SetDeviceCalibration")) return SelectCalibration(in);
  if (ZtIsKey(key, "GetDeviceCalibrationNames")) {
    std::string names;
    for (int i = 0; i < kCalibrationCount; ++i) names += std::string(i ? "\t" : "") + kCalibrationNames[i];
    return ZtInstrumentAnswer(names.c_str(), out, size);
  }
  if (ZtIsKey(key, "SerialNumber")) {
    char serial[9] = {};
    // The serial number is the last eight of the 12 bytes in mInfo; the ninth byte of serial stays
    // 0 and ends the text. Before the first Open it is empty.
    std::memcpy(serial, mInfo + 4, 8);
    return ZtInstrumentAnswer(serial, out, size);
  }
  if (ZtIsKey(key, "SetLED")) return StoreLED(in);
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtSpyder4Device::New(long) {
  // Converted to the base first: a void* may only be turned back into the pointer type it was made
  // from, and the Delete registered with it belongs to ZtMeasDevice.
  return static_cast<ZtMeasDevice*>(new ZtSpyder4Device());
}

void ZtSpyder4Device::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
