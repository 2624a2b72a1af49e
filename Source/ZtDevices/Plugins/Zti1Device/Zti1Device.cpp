/*
 * Measures reflectance, emission and ambient light, as single readings or scanned strips, through
 * the eye-one framework. Open finds out which instrument is attached, and that type decides which
 * modes are supported, which calibrations run and how emission is read. After SetMode and a
 * calibration, Measure leaves its result in mLast, or in mScan for strips, and GetData hands it
 * out. mFlags holds the finished calibrations together with the CRT setting, so calibration bits
 * have to be set and cleared singly.
 */
#include "Zti1Device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtInstrumentAnswer.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtVendorFramework.h"
#include "Zti1CSDK.h"

namespace {

// The framework's answers the plug-in relies on.
constexpr int kNotCalibrated = 3;
constexpr int kErrorWithText = 9;
constexpr int kKeyNotPressed = 4;
constexpr int kSpectrumSize = 36;
// The wait after each calibration, in milliseconds.
constexpr long kCalibrationWait = 250;

const Zti1CCalls& SDK() {
  return Zti1CSDK();
}

int IsConnected() {
  return ZtVendorCall(SDK().I1_IsConnected, kZti1CNotBound);
}

// The option's text; empty when it has none.
std::string Option(const char* name) {
  const char* text = ZtVendorCall(SDK().I1_GetOption, static_cast<const char*>(nullptr), name);
  return text ? std::string(text) : std::string();
}

// Returns the framework's status; callers take 0 as success and everything else as a failure.
int SetOption(const char* name, const char* value) {
  return ZtVendorCall(SDK().I1_SetOption, kZti1CNotBound, name, value);
}

int CalibrateNow() {
  return ZtVendorCall(SDK().I1_Calibrate, kZti1CNotBound);
}

// The code selects the kind of error, while the framework's own number survives only in the text:
// result 3 reads "eye-one error=3".
[[noreturn]] void ThrowResult(unsigned long code, int result) {
  ZT_THROW_MSG(code, ZtFormat("eye-one error=%d", result).c_str());
}

// The spectrum of a sample; its status.
int ReadSpectrum(int index, ZtVector& spectrum, unsigned long type) {
  // Zeroed first, so a call that writes nothing yields zeros. The spectrum is filled even when the
  // call failed, so callers have to check the status before they use it.
  float values[kSpectrumSize] = {};
  const int result = ZtVendorCall(SDK().I1_GetSpectrum, kZti1CNotBound, values, index);
  spectrum = ZtVector(kSpectrumSize, type);
  for (int i = 0; i < kSpectrumSize; ++i) spectrum[i] = values[i];
  return result;
}

// Guards against a colour space whose dimension differs from the 36 values that ReadSpectrum
// delivers.
void CheckSpectrumDim(unsigned long type) {
  if (ZtColorType::GetDim(type) != kSpectrumSize) ZT_THROW(ZtErr::DimMismatch);
}

// The first failing status of a sequence of framework calls, or 0.
template <typename... Calls>
int FirstFailure(Calls... calls) {
  // The comma fold runs the calls from left to right and skips the rest after the first failure:
  // results 0 and 3 give 3, and a third call is not made. The calls are passed as lambdas because
  // plain arguments would all be evaluated beforehand.
  int result = 0;
  ((result == 0 ? (result = calls()) : 0), ...);
  return result;
}

}  // namespace

// GetData before the first measurement therefore returns a zero XYZ colour in the single modes.
Zti1Device::Zti1Device() : mLast(ZeroXYZ()) {}

Zti1Device::~Zti1Device() = default;

void Zti1Device::Open() {
  const int connected = IsConnected();
  if (connected != 0) ThrowResult(ZtErr::MeasDeviceNotFound, connected);
  const std::string type = Option("DeviceType");
  mAvailable = ZtString(Option("AvailableMeasurementModes").c_str());
  // find gives a position, so 0 or more means that the mode is listed.
  const bool ambient = mAvailable.find(ZtString("SingleAmbientLight")) >= 0;
  if (type == "EyeOneDisplay") {
    // Only this type is switched to emission at opening; the others keep the mode they had, and
    // the framework is not told of it here.
    SetMode(kEmission);
    mType = ambient ? kDisplay2 : kDisplay;
  } else {
    // Reflectance tells the remaining two apart: with "SingleReflectance" in the list it is a pro,
    // without it a monitor.
    mType = mAvailable.find(ZtString("SingleReflectance")) >= 0 ? kPro : kMonitor;
  }
  mScanPosition = 0;
  ZtDebugPrintfImpl(1, "Zti1Device::Open %s", type.c_str());
}

void Zti1Device::Close() {}

void Zti1Device::SetOptionOrThrow(const char* name, const char* value) {
  const int result = SetOption(name, value);
  if (result != 0) ThrowResult(ZtErr::IllegalMeasureMode, result);
}

void Zti1Device::SetMode(Modes mode) {
  // Checked before the mode, so a missing instrument is reported as MeasDeviceNotFound even when
  // the mode is illegal too.
  const int connected = IsConnected();
  if (connected != 0) ThrowResult(ZtErr::MeasDeviceNotFound, connected);
  mMode = mode;
  ZtDebugPrintfImpl(1, "Zti1Device::SetMode %d", static_cast<int>(mode));
  switch (mode) {
    case kSingleReflectance:
      return SetOptionOrThrow("MeasurementMode", "SingleReflectance");
    case kEmission:
      SetOptionOrThrow("MeasurementMode", "SingleEmission");
      // kCRT is set in the constructor of Zti1CRTDevice; a plain Zti1Device uses "LCD".
      SetOptionOrThrow("ScreenType", (mFlags & kCRT) ? "CRT" : "LCD");
      return SetOptionOrThrow("PatchIntensity", "Auto");
    case kAmbient:
      return SetOptionOrThrow("MeasurementMode", "SingleAmbientLight");
    case kScanReflectance:
      return SetOptionOrThrow("MeasurementMode", "ScanningReflectance");
    default:
      ZT_THROW(ZtErr::IllegalMeasureMode);
  }
}

ZtMeasDevice::Modes Zti1Device::GetMode() {
  return mMode;
}

// Black and white calibration do the same: the current mode decides what is calibrated, so calling
// both in one mode does not calibrate twice.
void Zti1Device::BlackCalibration() {
  ZtDebugPrintfImpl(1, "Zti1Device::BlackCalibration");
  CalibrateMode();
}

void Zti1Device::WhiteCalibration() {
  ZtDebugPrintfImpl(1, "Zti1Device::WhiteCalibration");
  CalibrateMode();
}

void Zti1Device::Calibrate(unsigned flag) {
  const int result = CalibrateNow();
  // The wait also follows a failed calibration, before the error is raised.
  ZtSystem::Delay(kCalibrationWait);
  // A failed calibration leaves the mode uncalibrated, so that it is tried
  // again and "Calibrated" tells the truth.
  if (result == 0) {
    mFlags |= flag;
    return;
  }
  const std::string name = ZtVendorErrorText("eye-one error=%d", result, kErrorWithText, Option("LastError"));
  ZT_THROW_MSG(ZtErr::CalibrationFailed, name.c_str());
}

// Calibrates only what the current mode still lacks, so repeated calls cost nothing once its flag
// is set. An emission calibration on a fresh object takes mFlags from 0 to 4 after the ambient
// step and to 6 at the end.
void Zti1Device::CalibrateMode() {
  switch (mMode) {
    case kSingleReflectance:
      // Other types pass without an error, as only the pro is calibrated for reflectance.
      if (mType == kPro && !(mFlags & kReflectanceCalibrated)) Calibrate(kReflectanceCalibrated);
      return;
    case kEmission:
      if (!(mFlags & kAmbientCalibrated)) {
        // The ambient pre-calibration: its result is not used.
        if (SetOption("MeasurementMode", "SingleAmbientLight") == 0) CalibrateNow();
        ZtSystem::Delay(kCalibrationWait);
        mFlags |= kAmbientCalibrated;
        // The step above left the framework on "SingleAmbientLight"; without switching back, the
        // emission calibration below would run in that mode.
        SetMode(kEmission);
      }
      if (!(mFlags & kEmissionCalibrated)) Calibrate(kEmissionCalibrated);
      return;
    case kAmbient:
      if (!(mFlags & kAmbientCalibrated)) Calibrate(kAmbientCalibrated);
      return;
    case kScanReflectance:
      if (mType == kPro && !(mFlags & kScanCalibrated)) Calibrate(kScanCalibrated);
      return;
    default:
      return;
  }
}

void Zti1Device::RecalibrateAndThrow(unsigned flag, int result) {
  // Cleared first, since CalibrateMode skips a mode whose flag is set. With mFlags 0x0E and the
  // reflectance flag 8, this leaves 6, and a successful calibration restores 0x0E.
  mFlags &= ~flag;
  CalibrateMode();
  // Raised even after a successful recalibration: the reading is lost and the caller has to
  // measure again. If the calibration fails, its own CalibrationFailed is raised instead.
  ThrowResult(ZtErr::IllegalMeasurementData, result);
}

void Zti1Device::Measure(ZtVectorData& data) {
  try {
    switch (mMode) {
      case kSingleReflectance:
        return MeasureRemission();
      case kEmission:
      case kAmbient:
        return MeasureEmission();
      case kScanReflectance:
        break;
      default:
        ZT_THROW(ZtErr::IllegalMeasureMode);
    }
    // In scan mode the argument selects the action: an empty vector starts a scan, while a colour
    // is stored as the next reference column.
    if (data.GetDim() == 0) {
      ScanRemission();
      // ScanRemission is virtual, so the position is rewound here whatever an override does.
      mScanPosition = 0;
      return;
    }
    // A reference colour for the next scan position.
    const ZtVector reference(data);
    // One column more than the current position. The height never shrinks: a 3-value reference
    // after a 36-value one still leaves 36 rows.
    mScan.SetSize(std::max(mScan.Height(), reference.GetDim()), mScanPosition + 1);
    mScan.SetColVector(mScanPosition, reference);
    ++mScanPosition;
    ZtDebugPrintfImpl(1,
                      "Zti1Device::Measure: Preparing reference data for scan index: %d, dim: %d, color: %s",
                      mScanPosition - 1, reference.GetDim(), reference.GetString().c_str());
  } catch (...) {
    // After a failure the next series of references or reading of columns starts at column 0
    // again.
    mScanPosition = 0;
    throw;
  }
}

void Zti1Device::MeasureRemission() {
  const int result = FirstFailure([] { return SetOption("MeasurementMode", "SingleReflectance"); },
                                  [] { return ZtVendorCall(SDK().I1_TriggerMeasurement, kZti1CNotBound); });
  ZtVector spectrum;
  // A failed option or trigger is carried on as the read status, so the two checks below cover all
  // three calls.
  const int read = result == 0 ? ReadSpectrum(0, spectrum, ZtSpace::Remission) : result;
  if (read == kNotCalibrated) RecalibrateAndThrow(kReflectanceCalibrated, read);
  if (read != 0) ThrowResult(ZtErr::IllegalMeasurementData, read);
  CheckSpectrumDim(ZtSpace::Remission);
  // Assigned only after all checks, so a failed measurement leaves the previous colour in place.
  mLast = spectrum;
}

void Zti1Device::ScanRemission() {
  const int result = FirstFailure([] { return SetOption("MeasurementMode", "ScanningReflectance"); },
                                  [] { return SetOption("Recognition", "yes"); });
  if (result == kNotCalibrated) RecalibrateAndThrow(kScanCalibrated, result);
  if (result != 0) ThrowResult(ZtErr::IllegalMeasurementData, result);
  ZtVendorCall(SDK().I1_TriggerMeasurement, kZti1CNotBound);
  CheckSpectrumDim(ZtSpace::Remission);
  // A negative count is treated as none; the scan then has no columns and GetData reports the end
  // at once.
  const int samples = std::max(0, ZtVendorCall(SDK().I1_GetNumberOfAvailableSamples, 0));
  ZtDebugPrintfImpl(1, "- measured samples %d", samples);
  ZtMatrix scan(kSpectrumSize, samples, ZtSpace::Remission);
  for (int i = 0; i < samples; ++i) {
    ZtVector spectrum;
    const int read = ReadSpectrum(i, spectrum, ZtSpace::Remission);
    if (read != 0) ThrowResult(ZtErr::IllegalMeasurementData, read);
    scan.SetColVector(i, spectrum);
  }
  // Replaced only when every sample was read; an error in the loop leaves the former scan
  // untouched.
  mScan = scan;
  mScanPosition = 0;
}

void Zti1Device::MeasureEmission() {
  float t[3] = {0, 0, 0};
  // The options come before the trigger because they define what is measured and how t is
  // expressed; if one is refused, the trigger is skipped.
  const int result =
      FirstFailure([] { return SetOption("Colorimetric.Illumination", "Emission"); },
                   [] { return SetOption("ColorSpaceDescription.Type", "CIExyY"); },
                   [] { return SetOption("Colorimetric.Observer", "TwoDegree"); },
                   [] { return ZtVendorCall(SDK().I1_TriggerMeasurement, kZti1CNotBound); },
                   [&t] { return ZtVendorCall(SDK().I1_GetTriStimulus, kZti1CNotBound, t, 0); });
  if (result == kNotCalibrated) RecalibrateAndThrow(kEmissionCalibrated, result);
  if (result != 0) ThrowResult(ZtErr::IllegalMeasurementData, result);
  if (mType == kDisplay || mType == kDisplay2) {
    // The framework delivers x, y, Y but the vector wants Y first: t = {0.31, 0.33, 120} is passed
    // as 120, 0.31, 0.33.
    mLast = ZtCIEBaseConversion::Yxy2XYZ(ZtVector(3, ZtSpace::Yxy, t[2], t[0], t[1]));
    return;
  }
  ZtVector spectrum;
  const int read = ReadSpectrum(0, spectrum, ZtSpace::Emission);
  if (read != 0) ThrowResult(ZtErr::IllegalMeasurementData, read);
  CheckSpectrumDim(ZtSpace::Emission);
  // These types keep a spectrum instead of a tristimulus value, scaled with the Y just measured,
  // t[2].
  mLast = ZtSpectralConversion::ScaleEmission(spectrum, Observer2Deg(), t[2]);
}

void Zti1Device::GetData(ZtVectorData& data) {
  if (mMode != kScanReflectance) {
    // Not used up by reading: repeated calls return the same colour until the next measurement.
    data = mLast;
    return;
  }
  if (mScanPosition < mScan.Width()) {
    data = mScan.GetColVector(mScanPosition);
    ++mScanPosition;
    return;
  }
  // The empty vector marks the end and the scan is dropped with it. After a scan of 3 samples,
  // calls 1 to 3 return columns and the fourth ends the series, so later references start from an
  // empty matrix.
  data = ZtVector();
  mScan = ZtMatrix();
  mScanPosition = 0;
}

bool Zti1Device::Supports(int mode) const {
  switch (mType) {
    case kPro:
      // With the CRT setting a pro offers emission only, although the instrument itself can do
      // more.
      if (mFlags & kCRT) return mode == kEmission;
      return mode == kSingleReflectance || mode == kEmission || mode == kAmbient || mode == kScanReflectance;
    case kMonitor:
    case kDisplay:
      return mode == kEmission;
    case kDisplay2:
      return mode == kEmission || mode == kAmbient;
    default:
      return false;
  }
}

const char* Zti1Device::Name() const {
  switch (mType) {
    case kPro:
      return "eye-one pro";
    case kMonitor:
      return "eye-one monitor";
    case kDisplay:
      return "eye-one display";
    case kDisplay2:
      return "eye-one display 2";
    default:
      return "eye-one";
  }
}

void Zti1Device::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name")) return ZtInstrumentAnswer(Name(), out, size, 50);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    return ZtInstrumentAnswer(Supports(std::atoi(in)) ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "NeedsWhiteCalibration")) return ZtInstrumentAnswer(mType == kPro ? "1" : "0", out, size);
  // Together with the answer above, a pro asks for white, a monitor or display for black, and a
  // display 2 for neither.
  if (ZtIsKey(key, "NeedsBlackCalibration"))
    return ZtInstrumentAnswer(mType == kMonitor || mType == kDisplay ? "1" : "0", out, size);
  if (ZtIsKey(key, "CRT-Mode")) return ZtInstrumentAnswer((mFlags & kCRT) ? "1" : "0", out, size, 2);
  if (ZtIsKey(key, "Button")) {
    ZtInstrumentCheckBuffer(out, size, 2);
    const int state = ZtVendorCall(SDK().I1_KeyPressed, kZti1CNotBound);
    return ZtInstrumentAnswer(state == kKeyNotPressed ? "0" : "1", out, size);
  }
  if (ZtIsKey(key, "Calibrated")) {
    // Tells about the current mode only: with mFlags 6, emission answers "1" and single
    // reflectance "0". A mode without a flag of its own keeps 0 and answers "0".
    unsigned flag = 0;
    if (mMode == kSingleReflectance) flag = kReflectanceCalibrated;
    if (mMode == kEmission) flag = kEmissionCalibrated;
    if (mMode == kAmbient) flag = kAmbientCalibrated;
    if (mMode == kScanReflectance) flag = kScanCalibrated;
    return ZtInstrumentAnswer(flag && (mFlags & flag) ? "1" : "0", out, size, 2);
  }
  if (ZtIsKey(key, "SerialNumber") || ZtIsKey(key, "RevisionVersion")) {
    if (!out) ZT_THROW(ZtErr::ArgErr);
    // The key doubles as the name of the framework option.
    return ZtInstrumentAnswer(Option(key).c_str(), out, size);
  }
  if (ZtIsKey(key, "GetFilter")) {
    ZtInstrumentCheckBuffer(out, size, 2);
    const std::string filter = Option("PhysicalFilter");
    // Anything but "1" and "2", including an option without text, is answered with "Undefined".
    return ZtInstrumentAnswer(filter == "2" ? "UV" : filter == "1" ? "None" : "Undefined", out, size);
  }
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* Zti1Device::New(long) {
  return static_cast<ZtMeasDevice*>(new Zti1Device());
}

void Zti1Device::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, "eye-one", kZtMeasDeviceCategory);
}

// Hides the base class's New, so that this registration creates objects whose constructor has set
// kCRT. That flag changes the screen type, the "CRT-Mode" answer and the modes a pro reports.
void* Zti1CRTDevice::New(long) {
  return static_cast<ZtMeasDevice*>(new Zti1CRTDevice());
}

void Zti1CRTDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, "eye-one-CRT mode", kZtMeasDeviceCategory);
}
