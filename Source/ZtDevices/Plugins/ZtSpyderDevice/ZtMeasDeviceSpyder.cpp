/*
 * Measures emitted light through the function table that ZtSpyderSDK() returns, with one class
 * serving two display types that differ only in mDisplayType. Open starts the library,
 * BlackCalibration reads the refresh rate into mPeriod and selects the calibration, and Measure
 * turns mPeriod and the expected colour into a measuring time. The reading stays in mLast until
 * GetData collects it. Measure can supply a missing period itself, but it does not select the
 * calibration.
 */
#include "ZtMeasDeviceSpyder.h"

#include <algorithm>
#include <cstdlib>

#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtInstrumentAnswer.h"
#include "ZtSpyderExposure.h"
#include "ZtSpyderSDK.h"
#include "ZtVendorFramework.h"

namespace {

constexpr int kLCD = 2;
constexpr int kCRT = 1;
constexpr const char* kLCDName = "Spyder 2 LCD";
constexpr const char* kCRTName = "Spyder 2 CRT";

// A failed library call. Its result is the error code, except 0, which the
// host would take for success: that becomes failedCode.
[[noreturn]] void ThrowLibraryFailure(int result, unsigned long failedCode) {
  if (result == 0) ZT_THROW_MSG(failedCode, ZtFormat("rVal %d", result).c_str());
  ZT_THROW_MSG(static_cast<unsigned long>(result), "rVal");
}

}  // namespace

ZtMeasDeviceSpyder::ZtMeasDeviceSpyder(int displayType) : mLast(ZeroXYZ()), mDisplayType(displayType) {}

ZtMeasDeviceSpyder::~ZtMeasDeviceSpyder() {
  Close();
}

int ZtMeasDeviceSpyder::GetPort() {
  return 1;
}

void ZtMeasDeviceSpyder::Open() {
  if (mOpen) return;
  const ZtSpyderCalls& sdk = ZtSpyderSDK();
  unsigned char info[12] = {};
  int result = ZtVendorCall(sdk.CV_Startup, kZtSpyderNotBound, static_cast<void*>(info));
  if (result != 1) result = ZtVendorCall(sdk.CV_Startup, kZtSpyderNotBound, static_cast<void*>(info));
  if (result != 1) {
    // Shut down here because mOpen is still false, so Close would skip it.
    ZtVendorCall(sdk.CV_Shutdown, kZtSpyderNotBound);
    ThrowLibraryFailure(result, ZtErr::MeasDeviceNotFound);
  }
  mOpen = true;
}

void ZtMeasDeviceSpyder::Close() {
  if (!mOpen) return;
  ZtVendorCall(ZtSpyderSDK().CV_Shutdown, kZtSpyderNotBound);
  mOpen = false;
}

void ZtMeasDeviceSpyder::SetMode(Modes mode) {
  if (mode != kEmission) ZT_THROW(ZtErr::UndefProc);
}

ZtMeasDevice::Modes ZtMeasDeviceSpyder::GetMode() {
  return kEmission;
}

int ZtMeasDeviceSpyder::RefreshPeriod() {
  float rate = 0;
  if (ZtVendorCall(ZtSpyderSDK().CV_GetRefreshRate, kZtSpyderNotBound, &rate) != 1) return 60;
  // The rate comes in thousandths of a hertz: 75000 gives 75, while 59940 is cut to 59 and then
  // raised to 60.
  const int hertz = static_cast<int>(rate / 1000);
  return std::clamp(hertz, 60, 120);
}

void ZtMeasDeviceSpyder::BlackCalibration() {
  // Read anew at each black calibration, whereas Measure reads it only while mPeriod is still -1.
  mPeriod = RefreshPeriod();
  ZtVendorCall(ZtSpyderSDK().CV_UseCalibration, kZtSpyderNotBound, mDisplayType);
}

void ZtMeasDeviceSpyder::WhiteCalibration() {}

void ZtMeasDeviceSpyder::Measure(ZtVectorData& data) {
  if (mPeriod == -1) mPeriod = RefreshPeriod();
  const double factor = ZtSpyderExposureFactor(ZtSpyderSmallestXYZ(data), 5);
  // With a period of 75 and a smallest component of 5 the factor is 2.5, and 187.5 is cut to 187.
  // The largest time, 120 times 5, is 600 and fits 16 bits.
  const auto time = static_cast<unsigned short>(static_cast<int>(mPeriod * factor));
  int X = 0;
  int Y = 0;
  int Z = 0;
  const int result = ZtVendorCall(ZtSpyderSDK().CV_GetXYZ, kZtSpyderNotBound, time, &X, &Y, &Z);
  // Thrown before mLast is assigned, so GetData still returns the previous reading after a
  // failure.
  if (result != 1) ThrowLibraryFailure(result, ZtErr::MeasureCommunicationError);
  mLast = ZtSpyderReading(X, Y, Z);
}

void ZtMeasDeviceSpyder::GetData(ZtVectorData& data) {
  data = mLast;
}

void ZtMeasDeviceSpyder::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name"))
    return ZtInstrumentAnswer(mDisplayType == kCRT ? kCRTName : kLCDName, out, size, 50);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    return ZtInstrumentAnswer(std::atoi(in) == kEmission ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "NeedsBlackCalibration")) return ZtInstrumentAnswer("1", out, size);
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtMeasDeviceSpyder::NewLCD(long) {
  return static_cast<ZtMeasDevice*>(new ZtMeasDeviceSpyder(kLCD));
}

void* ZtMeasDeviceSpyder::NewCRT(long) {
  return static_cast<ZtMeasDevice*>(new ZtMeasDeviceSpyder(kCRT));
}

// Registers the class twice; the host's choice of module decides which display type the
// constructor receives.
void ZtMeasDeviceSpyder::RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, NewLCD, ZtMeasDevice::Delete, kLCDName, kZtMeasDeviceCategory);
  ZtRegisterModule(registerFunc, NewCRT, ZtMeasDevice::Delete, kCRTName, kZtMeasDeviceCategory);
}
