/*
 * Drives a colorimeter with short text commands sent over an XdsConnection and turns its text
 * replies into Yxy values. Open must come first, as it connects and sends the monitor type.
 * Measure then parses one reply into mLast, and GetData hands out that stored reading without
 * touching the instrument. The CRT class differs in the type its constructor stores, which Open
 * sends and ReadWrite reflects in the name it answers.
 */
#include "ZtOptixDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtInstrumentAnswer.h"
#include "ZtXdsCommon.h"

namespace {

constexpr int kAttempts = 3;
constexpr int kMessageTimeout = 5000;
constexpr int kMeasureTimeout = 10000;
constexpr int kReplyCapacity = 1024;

// The decimal number right after the first occurrence of letter.
double NumberAfter(const std::string& reply, char letter) {
  // The search is case-sensitive, which keeps Y and y apart. In "Y85.2 x0.31 y0.33" the letter Y
  // gives 85.2 and y gives 0.33.
  const size_t at = reply.find(letter);
  if (at == std::string::npos) ZT_THROW(ZtErr::IllegalMeasurementData);
  const char* start = reply.c_str() + at + 1;
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  // "inf" and "nan" read as numbers too, but are no reading.
  if (end == start || !std::isfinite(value)) ZT_THROW(ZtErr::IllegalMeasurementData);
  return value;
}

}  // namespace

// GetData gives this start value until the first Measure succeeds.
ZtOptixDevice::ZtOptixDevice() : mLast(ZeroXYZ()) {}

ZtOptixDevice::~ZtOptixDevice() = default;

void ZtOptixDevice::Open() {
  bool connected = false;
  for (int attempt = 0; attempt < kAttempts && !connected; ++attempt) {
    // ConnectUSB refuses while a handle is held, so an open connection is dropped first; this also
    // lets Open be called again.
    if (mConnection.IsConnected()) mConnection.Disconnect();
    connected = mConnection.ConnectUSB(mProduct, "", 1);
  }
  if (!connected) ZT_THROW(ZtErr::MeasDeviceNotFound);
  mConnection.SetMsgTimeout(kMessageTimeout);
  // Sends the stored type, so that a new connection measures for the same kind of monitor as
  // before.
  SetMonitorType(mMonitorType);
}

void ZtOptixDevice::SetMonitorType(int type) {
  mMonitorType = type;
  if (!mConnection.IsConnected() || (type != kLCD && type != kCRT)) ZT_THROW(ZtErr::IllegalMeasureMode);
  const char* command = type == kLCD ? "0216CF" : "0116CF";
  if (!ZtXdsExchange(mConnection, command, 100, kMeasureTimeout, nullptr, nullptr))
    ZT_THROW(ZtErr::IllegalMeasureMode);
}

void ZtOptixDevice::Close() {
  if (mConnection.IsConnected()) mConnection.Disconnect();
}

void ZtOptixDevice::SetMode(Modes mode) {
  if (mode != kEmission) ZT_THROW(ZtErr::IllegalMeasureMode);
}

ZtMeasDevice::Modes ZtOptixDevice::GetMode() {
  return kEmission;
}

void ZtOptixDevice::BlackCalibration() {
  // Without a connection this does nothing and reports no error.
  if (!mConnection.IsConnected()) return;
  if (!ZtXdsExchange(mConnection, "CO", 100, kMeasureTimeout, nullptr, nullptr))
    ZT_THROW(ZtErr::CalibrationFailed);
}

ZtVector ZtOptixDevice::ParseReading(const char* reply, int length) {
  // A negative length counts as empty text, in which NumberAfter finds no letter and throws.
  const std::string text(reply, static_cast<size_t>(std::max(length, 0)));
  const double Y = NumberAfter(text, 'Y');
  const double x = NumberAfter(text, 'x');
  const double y = NumberAfter(text, 'y');
  return ZtVector(3, ZtSpace::Yxy, Y, x, y);
}

void ZtOptixDevice::Measure(ZtVectorData&) {
  std::string reply;
  if (!ZtXdsExchange(mConnection, "0301RM", kReplyCapacity, kMeasureTimeout, &reply, nullptr))
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  // A failed exchange or parse throws before the assignment, so mLast keeps the previous reading.
  mLast = ParseReading(reply.data(), static_cast<int>(reply.size()));
}

void ZtOptixDevice::GetData(ZtVectorData& data) {
  data = mLast;
}

void ZtOptixDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name"))
    return ZtInstrumentAnswer(mMonitorType == kCRT ? "DTP94-CRT mode" : "DTP94-LCD mode", out, size, 20);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    return ZtInstrumentAnswer(std::atoi(in) == kEmission ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "NeedsWhiteCalibration")) return ZtInstrumentAnswer("0", out, size);
  if (ZtIsKey(key, "NeedsBlackCalibration")) return ZtInstrumentAnswer("1", out, size);
  if (ZtIsKey(key, "Version")) return ZtInstrumentAnswer(kZtXdsPluginVersion, out, size);
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtOptixDevice::New(long) {
  // void* drops the type, so the pointer is first made one to ZtMeasDevice, the class whose Delete
  // is registered along with New.
  return static_cast<ZtMeasDevice*>(new ZtOptixDevice());
}

void ZtOptixDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, "DTP94-LCD mode", kZtMeasDeviceCategory);
}

void* ZtOptixCRTDevice::New(long) {
  return static_cast<ZtMeasDevice*>(new ZtOptixCRTDevice());
}

void ZtOptixCRTDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, "DTP94-CRT mode", kZtMeasDeviceCategory);
}
