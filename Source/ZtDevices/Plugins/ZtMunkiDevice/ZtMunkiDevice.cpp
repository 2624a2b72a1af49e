/*
 * Drives the ColorMunki through the vendor's SDK, whose state is set by named text options and
 * whose status codes count as success at 0. The usual path is Open, a calibration, Measure, then
 * GetData, which hands out the spectrum that Measure stored. Two calibration flags per object keep
 * a finished calibration from being run again. Beside this runs a hand-over with the device
 * centre: its registration, open count and remembered enable state are static, so all objects
 * share them. Failures leave as thrown errors carrying the SDK's code in their text.
 */
#include "ZtMunkiDevice.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtInstrumentAnswer.h"
#include "ZtMunkiSDK.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtVendorFramework.h"

namespace {

constexpr const char* kName = "ColorMunki";
constexpr int kDisplayPosition = 2000;
constexpr int kAmbientPosition = 2003;
constexpr int kButtonNotPressed = 1001;
constexpr int kErrorWithText = 9;
constexpr int kSpectrumSize = 36;
constexpr long kCalibrationWait = 250;
// The sensor head is not where the mode needs it.
constexpr unsigned long kPositionError = 70;

const ZtMunkiCalls& SDK() {
  return ZtMunkiSDK();
}

int SetOption(const char* name, const char* value) {
  return ZtVendorCall(SDK().MUNKI_SetOption, kZtMunkiNotBound, name, value);
}

// A null answer becomes an empty string, since std::string must not be built from a null pointer.
std::string Option(const char* name) {
  const char* text = ZtVendorCall(SDK().MUNKI_GetOption, static_cast<const char*>(nullptr), name);
  return text ? std::string(text) : std::string();
}

[[noreturn]] void ThrowResult(unsigned long code, const char* format, int result) {
  ZT_THROW_MSG(code, ZtFormat(format, result).c_str());
}

// Every mode but kEmission maps to the ambient name, which fits because SetMode stores no other
// mode than these two.
const char* MeasurementModeOf(ZtMeasDevice::Modes mode) {
  return mode == ZtMeasDevice::kEmission ? "SingleEmission" : "SingleAmbientLight";
}

// The device centre is used only when these two functions are there.
bool CenterAvailable() {
  const XRDeviceCalls& center = XRDeviceSDK();
  return center.XRDeviceCenterGetDistributedCenter && center.XRDeviceCenterRegisterSourceName;
}

XRConstStringRef CenterName(const char* text) {
  return ZtVendorCall(XRDeviceSDK().XRConstStringCreateWithCString, XRConstStringRef(nullptr), text);
}

// Calls the pointer directly, so CenterAvailable must have held before. InitXRDC tests it, and the
// other callers rely on centerInited, which is set only after that test.
XRDeviceCenterRef Center() {
  return XRDeviceSDK().XRDeviceCenterGetDistributedCenter();
}

// The observers' call-backs: the plug-in needs nothing from them.
void stat_callback(void*, XRDeviceRef, int) {}
void cmd_callback(void*, XRDeviceRef, int) {}

// The observer object the plug-in registers as: one per plug-in.
char gObserver;

}  // namespace

bool ZtMunkiDevice::centerInited = false;
int ZtMunkiDevice::openCnt = 0;
bool ZtMunkiDevice::centerEnable = false;

ZtMunkiDevice::ZtMunkiDevice() : mLast(ZeroXYZ()) {
  openCnt = 0;
  InitXRDC();
}

// InitXRDC would register anew when no registration exists, so the destructor undoes one only if
// it is there.
ZtMunkiDevice::~ZtMunkiDevice() {
  if (centerInited) UndoRegistration();
}

void ZtMunkiDevice::UndoRegistration() {
  // The restore must come before the flag is cleared, because RestoreXRDC does nothing once
  // centerInited is false. With openCnt 2 the count drops to 1 and the instrument is kept; with 1
  // it drops to 0 and is given back; at 0 the count stays as it is.
  if (openCnt > 0 && --openCnt == 0) RestoreXRDC();
  centerInited = false;
}

void ZtMunkiDevice::InitXRDC() {
  if (!CenterAvailable()) return;
  // Works as a toggle: the constructor's call registers, and the call from Close finds
  // centerInited set and undoes that.
  if (centerInited) return UndoRegistration();
  const XRDeviceCalls& center = XRDeviceSDK();
  const XRDeviceCenterRef distributed = Center();
  ZtVendorCallVoid(center.XRDeviceCenterRegisterSourceName, distributed, CenterName("MunkiDevice"));
  ZtVendorCallVoid(center.XRDeviceCenterRegisterDeviceObserver, distributed, static_cast<void*>(&gObserver),
                   CenterName(kName), &stat_callback);
  ZtVendorCallVoid(center.XRDeviceCenterRegisterCommandObserver, distributed, static_cast<void*>(&gObserver),
                   CenterName(kName), &cmd_callback, 0);
  centerInited = true;
}

void ZtMunkiDevice::DisableXRDC() {
  if (!centerInited) return;
  const XRDeviceCalls& center = XRDeviceSDK();
  const XRDeviceRef device =
      ZtVendorCall(center.XRDeviceCenterGetDeviceByName, XRDeviceRef(nullptr), Center(), CenterName(kName));
  // Only a device that is enabled now is switched off, and centerEnable then records that it has
  // to be switched on again. Open raises openCnt first, as a count of 0 would end the function
  // here.
  if (!device || !ZtVendorCall(center.XRDeviceGetEnabled, false, device) || openCnt <= 0) return;
  ZtVendorCallVoid(center.XRDeviceSendEnableCommand, device, false);
  centerEnable = true;
}

void ZtMunkiDevice::RestoreXRDC() {
  if (!centerInited) return;
  const XRDeviceCalls& center = XRDeviceSDK();
  const XRDeviceRef device =
      ZtVendorCall(center.XRDeviceCenterGetDeviceByName, XRDeviceRef(nullptr), Center(), CenterName(kName));
  if (!device) return;
  // Sends the remembered state: true if DisableXRDC switched the device off, otherwise false.
  ZtVendorCallVoid(center.XRDeviceSendEnableCommand, device, centerEnable);
  ZtVendorCallVoid(center.XRDeviceCenterUnregisterCommandObserver, Center(), static_cast<void*>(&gObserver),
                   CenterName(kName));
}

void ZtMunkiDevice::ResetDevice() {
  SetOption("Reset", "All");
}

void ZtMunkiDevice::Open() {
  ++openCnt;
  DisableXRDC();
  DoOpen();
}

// Checks the connection, then sends the mode in mMode to the instrument. CalibrateMode calls it as
// well, to set that mode again after a calibration step.
void ZtMunkiDevice::DoOpen() {
  const int connected = ZtVendorCall(SDK().MUNKI_IsConnected, kZtMunkiNotBound);
  if (connected != 0) ThrowResult(ZtErr::MeasDeviceNotFound, "colormunki error=%d", connected);
  const int result = SetOption("MeasurementMode", MeasurementModeOf(mMode));
  if (result != 0) ThrowResult(ZtErr::IllegalMeasureMode, "ColorMunki error=%d", result);
  mScanPosition = 0;
}

void ZtMunkiDevice::Close() {
  InitXRDC();
}

void ZtMunkiDevice::SetMode(Modes mode) {
  // Only the member changes here; the instrument learns of the mode at the next DoOpen,
  // calibration or measurement.
  if (mode == kEmission || mode == kAmbient) mMode = mode;
}

ZtMeasDevice::Modes ZtMunkiDevice::GetMode() {
  return mMode;
}

void ZtMunkiDevice::BlackCalibration() {
  CalibrateMode();
}

void ZtMunkiDevice::WhiteCalibration() {
  CalibrateMode();
}

// If the mode can't be set, the calibration is skipped and the option's code is returned. The wait
// takes place in either case.
int ZtMunkiDevice::CalibrateIn(const char* measurementMode) {
  int result = SetOption("MeasurementMode", measurementMode);
  if (result == 0) result = ZtVendorCall(SDK().MUNKI_Calibrate, kZtMunkiNotBound);
  ZtSystem::Delay(kCalibrationWait);
  return result;
}

// Black and white calibration both end here. In emission mode the ambient step runs first, if not
// yet done, and DoOpen then puts the emission mode back. Nothing clears the flags, so once the
// current mode's steps are marked done a further call returns without touching the instrument.
void ZtMunkiDevice::CalibrateMode() {
  int result = 0;
  if (mMode == kEmission) {
    if (!(mFlags & kAmbientCalibrated)) {
      // The ambient pre-calibration: its result is not used.
      CalibrateIn("SingleAmbientLight");
      mFlags |= kAmbientCalibrated;
      DoOpen();
    }
    if (!(mFlags & kEmissionCalibrated)) {
      result = CalibrateIn("SingleEmission");
      // Only a calibration that worked counts, so a failed one is tried again.
      if (result == 0) mFlags |= kEmissionCalibrated;
    }
  } else if (mMode == kAmbient && !(mFlags & kAmbientCalibrated)) {
    result = CalibrateIn("SingleAmbientLight");
    if (result == 0) mFlags |= kAmbientCalibrated;
    DoOpen();
  }
  if (result == 0) return;
  const std::string name =
      ZtVendorErrorText("ColorMunki error=%d", result, kErrorWithText, Option("LastError"));
  ZT_THROW_MSG(ZtErr::CalibrationFailed, name.c_str());
}

// Emission needs position 2000 and ambient light 2003; any other answer, an SDK error code
// included, is thrown as a position error.
void ZtMunkiDevice::CheckSensorPosition() {
  const int position = ZtVendorCall(SDK().MUNKI_GetSensorPosition, kZtMunkiNotBound);
  const int wanted = mMode == kEmission ? kDisplayPosition : kAmbientPosition;
  if (position != wanted) ThrowResult(kPositionError, "ColorMunki sensor position error=%d", position);
}

// The argument stays untouched: the reading goes to mLast, and the caller fetches it with GetData.
void ZtMunkiDevice::Measure(ZtVectorData&) {
  CheckSensorPosition();
  MeasureEmission();
}

void ZtMunkiDevice::MeasureRemission() {}

void ZtMunkiDevice::ScanRemission() {}

// Serves both modes, despite its name. Each step runs only if the one before answered 0, so the
// first failing code is the one reported. mLast is assigned last, so a failed measurement leaves
// the previous reading in place.
void ZtMunkiDevice::MeasureEmission() {
  float values[kSpectrumSize] = {};
  int result = SetOption("MeasurementMode", MeasurementModeOf(mMode));
  if (result == 0) result = SetOption("Colorimetric.Illumination", "Emission");
  if (result == 0) result = SetOption("ColorSpaceDescription.Type", "CIEXYZ");
  if (result == 0) result = SetOption("Colorimetric.Observer", "TwoDegree");
  if (result == 0) result = ZtVendorCall(SDK().MUNKI_TriggerMeasurement, kZtMunkiNotBound);
  if (result == 0) result = ZtVendorCall(SDK().MUNKI_GetSpectrum, kZtMunkiNotBound, values, 0);
  if (result != 0) ThrowResult(ZtErr::IllegalMeasurementData, "ColorMunki error=%d", result);
  // The 36 SDK values are copied one to one, so the emission space must have exactly that
  // dimension.
  if (ZtColorType::GetDim(ZtSpace::Emission) != kSpectrumSize) ZT_THROW(ZtErr::DimMismatch);
  ZtVector spectrum(kSpectrumSize, ZtSpace::Emission);
  for (int i = 0; i < kSpectrumSize; ++i) spectrum[i] = values[i];
  mLast = spectrum;
}

void ZtMunkiDevice::GetData(ZtVectorData& data) {
  data = mLast;
}

void ZtMunkiDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name")) return ZtInstrumentAnswer(kName, out, size, 50);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    // The mode comes as decimal text; text that is no number reads as 0.
    return ZtInstrumentAnswer(std::atoi(in) == kEmission ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "NeedsWhiteCalibration")) return ZtInstrumentAnswer("1", out, size);
  if (ZtIsKey(key, "NeedsBlackCalibration")) return ZtInstrumentAnswer("0", out, size);
  if (ZtIsKey(key, "Button")) {
    ZtInstrumentCheckBuffer(out, size, 2);
    const int state = ZtVendorCall(SDK().MUNKI_ButtonPressed, kZtMunkiNotBound);
    // Code 1001 answers "0"; every other state answers "1".
    return ZtInstrumentAnswer(state == kButtonNotPressed ? "0" : "1", out, size);
  }
  if (ZtIsKey(key, "Calibrated")) return ZtInstrumentAnswer("0", out, size, 2);
  if (ZtIsKey(key, "SerialNumber")) {
    if (!out) ZT_THROW(ZtErr::ArgErr);
    return ZtInstrumentAnswer(Option("SerialNumber").c_str(), out, size);
  }
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtMunkiDevice::New(long) {
  // A void pointer carries no type, so the cast fixes that it holds the address of the
  // ZtMeasDevice part.
  return static_cast<ZtMeasDevice*>(new ZtMunkiDevice());
}

void ZtMunkiDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
