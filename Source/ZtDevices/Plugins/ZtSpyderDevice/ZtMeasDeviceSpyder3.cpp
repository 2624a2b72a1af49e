/*
 * Measures emitted or ambient light by calling the S3_ driver functions directly. Open and Close
 * bracket the driver session, SetMode chooses which of the two measurements Measure runs, and both
 * leave an XYZ vector in mLast for GetData. Driver results that matter pass through Check, which
 * turns a failure into an error with the code its caller names. Other requests arrive as text keys
 * in ReadWrite.
 */
#include "ZtMeasDeviceSpyder3.h"

#include <cstdlib>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtInstrumentAnswer.h"
#include "ZtSpyder3Driver.h"
#include "ZtSpyderExposure.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr const char* kName = "Spyder 3";

// The driver answers 0 on failure: the error carries a code the host takes
// for a failure, with the driver's own account in the text.
[[noreturn]] void ThrowDriverFailure(unsigned long code, int result) {
  int sysError = 0;
  const int lastError = S3_GetLastError(&sysError);
  ZT_THROW_MSG(code, ZtFormat("rVal %d, lastError %d, sysError %d", result, lastError, sysError).c_str());
}

void Check(int result, unsigned long code) {
  // Success is exactly 1; every other result, not just 0, is raised as a failure.
  if (result != 1) ThrowDriverFailure(code, result);
}

}  // namespace

ZtMeasDeviceSpyder3::ZtMeasDeviceSpyder3() : mLast(ZeroXYZ()) {}

ZtMeasDeviceSpyder3::~ZtMeasDeviceSpyder3() {
  Close();
}

int ZtMeasDeviceSpyder3::GetPort() {
  return 1;
}

void ZtMeasDeviceSpyder3::Open() {
  if (mOpen) return;
  S3Info info{};
  // A failed start throws while mOpen is still false, so a later Open tries again and Close does
  // not shut down a driver that never started.
  Check(S3_Startup(&info), ZtErr::MeasDeviceNotFound);
  mOpen = true;
}

void ZtMeasDeviceSpyder3::Close() {
  if (!mOpen) return;
  S3_Shutdown();
  mOpen = false;
}

void ZtMeasDeviceSpyder3::SetMode(Modes mode) {
  if (mode != kEmission && mode != kAmbient) ZT_THROW(ZtErr::IllegalMeasureMode);
  mMode = mode;
}

ZtMeasDevice::Modes ZtMeasDeviceSpyder3::GetMode() {
  return mMode;
}

void ZtMeasDeviceSpyder3::BlackCalibration() {}

void ZtMeasDeviceSpyder3::WhiteCalibration() {}

void ZtMeasDeviceSpyder3::Measure(ZtVectorData& data) {
  if (mMode == kAmbient) {
    MeasureAmbient(data);
  } else if (mMode == kEmission) {
    MeasureEmission(data);
  } else {
    ZT_THROW(ZtErr::IllegalMeasureMode);
  }
}

void ZtMeasDeviceSpyder3::MeasureEmission(ZtVectorData& data) {
  // The lambda must stay without captures to convert to the plain function pointer
  // ZtSpyderReadXYZ. For a black or missing expected colour the factor is 3, so mBase 60 gives 180
  // sixtieths, three seconds.
  mLast = ZtSpyderMeasureEmission(data, mBase, [](unsigned short time, int* X, int* Y, int* Z) {
    Check(S3_GetXYZ(time, X, Y, Z), ZtErr::MeasureCommunicationError);
  });
}

void ZtMeasDeviceSpyder3::MeasureAmbient(ZtVectorData&) {
  Check(S3_WriteAmbientLightControlRegVal(3), ZtErr::MeasureCommunicationError);
  ZtSystem::Delay(1000);
  unsigned short lux = 0;
  Check(S3_ReadAmbientLightLevel(&lux), ZtErr::MeasureCommunicationError);
  Check(S3_WriteAmbientLightControlRegVal(0), ZtErr::MeasureCommunicationError);
  // The light level is a single number, so it takes the Y place and X and Z are 0.
  mLast = ZtVector(3, ZtSpace::XYZ, 0.0, static_cast<double>(lux), 0.0);
}

void ZtMeasDeviceSpyder3::GetData(ZtVectorData& data) {
  data = mLast;
}

void ZtMeasDeviceSpyder3::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name")) return ZtInstrumentAnswer(kName, out, size, 50);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    const int mode = std::atoi(in);
    return ZtInstrumentAnswer(mode == kEmission || mode == kAmbient ? "1" : "0", out, size);
  }
  // Keys not handled above go to the base class, including "NeedsBlackCalibration", which this
  // class does not answer itself.
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtMeasDeviceSpyder3::New(long) {
  return static_cast<ZtMeasDevice*>(new ZtMeasDeviceSpyder3());
}

void ZtMeasDeviceSpyder3::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
