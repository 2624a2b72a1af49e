/*
 * Answers the display controller's calls from the monitor simulation instead of a display.
 * ConnectMonitor picks the simulated display by port, marks the object connected and then loads
 * the EDID and the model, on which the type 3 branches depend. Gains, brightness and contrast are
 * stored as text under plain keys, VCP values under keys built from their code. Setting a VCP
 * value or asking for the capability string needs a connection, while the plain getters and
 * setters do not check for one. What is not simulated here goes on to ZtDDCController.
 */
#include "ZtDDCSimulatorDevice.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtProgress.h"

namespace {

constexpr const char* kIdentityMatrix = "1 0 0 0 1 0 0 0 1";

// The first byte of the four-digit number is fixed at 0, so prefix "VCPVAL" and code 0xF7 give
// "VCPVAL_00f7".
ZtString VCPKey(const char* prefix, unsigned char code) {
  return ZtString(ZtFormat("%s_%02x%02x", prefix, 0, code).c_str());
}

}  // namespace

void* ZtDDCSimulatorDevice::New(long) {
  // The cast comes before the conversion to void*, which forgets the type: whoever takes the
  // pointer must cast it back to exactly this base.
  return static_cast<ZtDDCDevice*>(new ZtDDCSimulatorDevice());
}

void ZtDDCSimulatorDevice::RequireConnection() const {
  if (!mConnected) ZT_THROW(ZtErr::IOErr);
}

int ZtDDCSimulatorDevice::ConnectMonitor(int port, int) {
  mPort = port;
  mSimulation.SetPortInfo("DDCPort", port);
  mSimulation.SetString("Connected", "true", -1);
  // Must precede ReadEDID, which returns -1 and leaves the buffer alone while the object is not
  // connected.
  mConnected = true;
  std::memset(mEDID, 0, sizeof mEDID);
  ReadEDID(mEDID);
  InitModel();
  return 0;
}

void ZtDDCSimulatorDevice::Disconnect() {
  mConnected = false;
}

bool ZtDDCSimulatorDevice::IsConnected() {
  return mConnected;
}

// Returns 0, or -1 without a connection. The buffer must hold 128 bytes: up to 256 are decoded,
// but only the first 128 are handed on. A display without an "EDID" entry gets the built-in one.
long ZtDDCSimulatorDevice::ReadEDID(unsigned char* buffer) {
  if (!mConnected) return -1;
  unsigned char edid[256] = {};
  if (mSimulation.GetString("EDID", ZtString(), -1).isEmpty()) {
    ZtString(kZtSimulatorEDID).Str2Bin(edid, nullptr);
  } else {
    // Refuses bad hex and more than 256 bytes before anything is written.
    mSimulation.GetMonitorEDID(-1, edid);
  }
  std::memcpy(buffer, edid, 128);
  return 0;
}

// A key that is not there reads as 1.0, so a fresh simulation shows full brightness, contrast and
// gains; text that is no number reads as 0.
double ZtDDCSimulatorDevice::GetValue(const char* key) const {
  return std::atof(mSimulation.GetString(key, "1.0", -1).c_str());
}

void ZtDDCSimulatorDevice::SetValue(const char* key, double value) const {
  mSimulation.SetString(key, ZtFormat("%f", value).c_str(), -1);
}

double ZtDDCSimulatorDevice::GetBrightness() {
  return GetValue("Brightness");
}
double ZtDDCSimulatorDevice::GetContrast() {
  return GetValue("Contrast");
}
double ZtDDCSimulatorDevice::GetRedGain() {
  return GetValue("RedGain");
}
double ZtDDCSimulatorDevice::GetBlueGain() {
  return GetValue("BlueGain");
}
double ZtDDCSimulatorDevice::GetGreenGain() {
  return GetValue("GreenGain");
}
void ZtDDCSimulatorDevice::SetBrightness(double value) {
  SetValue("Brightness", value);
}
void ZtDDCSimulatorDevice::SetContrast(double value) {
  SetValue("Contrast", value);
}
void ZtDDCSimulatorDevice::SetRedGain(double value) {
  SetValue("RedGain", value);
}
void ZtDDCSimulatorDevice::SetGreenGain(double value) {
  SetValue("GreenGain", value);
}
void ZtDDCSimulatorDevice::SetBlueGain(double value) {
  SetValue("BlueGain", value);
}

void ZtDDCSimulatorDevice::SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) {
  mSimulation.SetRGBCalibration(calibration, progress);
}

void ZtDDCSimulatorDevice::InitCalibrationMode(double brightness, ZtProgress* progress) {
  // Only type 3 has the mode value and the matrix set below; other models take the controller's
  // own sequence.
  if (GetModelType(0) != 3) return ZtDDCController::InitCalibrationMode(brightness, progress);
  SetVCPFeature(0xF7, ModeValue(), 500, true);
  // A negative brightness means that the present one stays.
  if (brightness >= 0) SetBrightness(brightness);
  SetContrast(0.7);
  // In mode 0 the matrix is left as it is; otherwise the identity takes out an earlier correction.
  if (mMode != 0) ReadWrite("SetMatrix", kIdentityMatrix, nullptr, 0);
  SetRedGain(1.0);
  SetGreenGain(1.0);
  SetBlueGain(1.0);
  if (progress) progress->DoProgress(1.0);
}

const char* ZtDDCSimulatorDevice::GetCapabilityStr() {
  RequireConnection();
  // One text for all simulator objects, as the caller keeps only the pointer.
  static ZtString capability;
  // The next call, from whichever object, replaces the text, so the pointer returned before must
  // not be used after it.
  capability = mSimulation.GetString("Capability", kZtSimulatorCapability, -1);
  return capability.c_str();
}

void ZtDDCSimulatorDevice::Test() {
  ZtDDCController::Test();
}

// Values never set read as 0 with a maximum of 1024. No connection is needed, unlike for
// SetVCPFeature.
void ZtDDCSimulatorDevice::GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) {
  current =
      static_cast<unsigned long>(std::atol(mSimulation.GetString(VCPKey("VCPVAL", code), "0", -1).c_str()));
  maximum = static_cast<unsigned long>(
      std::atol(mSimulation.GetString(VCPKey("VCPMAX", code), "1024", -1).c_str()));
}

// The settle time and the force flag are ignored, since storing a value takes no waiting.
void ZtDDCSimulatorDevice::SetVCPFeature(unsigned char code, unsigned long value, long, bool) {
  RequireConnection();
  mSimulation.SetString(VCPKey("VCPVAL", code), ZtFormat("%lu", value).c_str(), -1);
}

char* ZtDDCSimulatorDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  const std::string k = key;
  // These keys are handled by the controller's ReadWrite; the keys below are answered here. A key
  // known to neither list returns out untouched, without an error.
  if (k == "SetVCP" || k == "GetVCP" || k == "Send" || k == "GetMode" || k == "SetMode") {
    return ZtDDCController::ReadWrite(key, in, out, size);
  }
  const bool type3 = GetModelType(0) == 3;
  if (k == "SetMatrix") {
    if (!type3) ZT_THROW(ZtErr::UndefProc);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    mSimulation.SetString("Matrix", in, -1);
  } else if (k == "GetMatrix") {
    // As the device: empty text on a display without a matrix.
    ZtMeasDeviceAnswer(type3 ? mSimulation.GetString("Matrix", kIdentityMatrix, -1).c_str() : "", out, size);
  } else if (k == "SupportsBacklight") {
    // One digit and its terminator need two bytes.
    if (!out || size < 2) ZT_THROW(ZtErr::ArgErr);
    ZtMeasDeviceAnswer(type3 ? "1" : "0", out, size);
  } else if (k == "SetBacklight") {
    if (!type3) ZT_THROW(ZtErr::UndefProc);
    if (!in) ZT_THROW(ZtErr::ArgErr);
  }
  return out;
}
