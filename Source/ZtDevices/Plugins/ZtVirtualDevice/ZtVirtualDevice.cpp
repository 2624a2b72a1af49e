#include "ZtVirtualDevice.h"

#include <cstdlib>
#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "ZtVirtualDisplayModel.h"

namespace {

constexpr const char* kName = "Virtual Device";

// The model as the simulation files describe it now; they are only read.
ZtVirtualDisplayModel LoadModel(int display) {
  ZtDataBase description;
  ZtDataBase controls;
  {
    // A controls file that does not exist yet is no error: keep the log
    // free of one message per reading.
    ZtErrorLogPause quiet;
    ZtMonitorSimulation::Load(description, controls);
  }
  ZtVirtualDisplayModel model;
  model.Load(description, controls, display);
  return model;
}

bool Is(const char* key, const char* name) {
  return std::strcmp(key, name) == 0;
}

}  // namespace

ZtVirtualDevice::~ZtVirtualDevice() = default;

void ZtVirtualDevice::Open() {
  const ZtVirtualDisplayModel model = LoadModel(mDisplay);
  mRandom.SetSeed(model.NoiseSeed());
  mReadings = 0;
  mOpen = true;
}

void ZtVirtualDevice::Close() {
  mOpen = false;
}

void ZtVirtualDevice::SetMode(Modes mode) {
  if (mode != kEmission) ZT_THROW(ZtErr::UndefProc);
}

ZtMeasDevice::Modes ZtVirtualDevice::GetMode() {
  return kEmission;
}

void ZtVirtualDevice::Measure(ZtVectorData& data) {
  if (data.GetType() != ZtSpace::RGB || data.GetDim() < 3) ZT_THROW(ZtErr::ArgErr);
  const ZtVirtualDisplayModel model = LoadModel(mDisplay);
  ZtVector xyz = model.Emission(ZtVector(data));
  if (model.Noise() > 0.0) {
    for (int i = 0; i < 3; ++i) xyz[i] *= 1.0 + mRandom.Normal(0.0, model.Noise());
  }
  mLast = xyz;
  ++mReadings;
}

void ZtVirtualDevice::GetData(ZtVectorData& data) {
  if (mReadings == 0) ZT_THROW(ZtErr::NoMeasurementData);
  data = mLast;
}

void ZtVirtualDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (Is(key, "Name")) return ZtMeasDeviceAnswer(kName, out, size);
  if (Is(key, "SupportsMode"))
    return ZtMeasDeviceAnswer(in && std::atoi(in) == kEmission ? "1" : "0", out, size);
  if (Is(key, "SerialNumber")) return ZtMeasDeviceAnswer(ZtFormat("VD-%d", mDisplay).c_str(), out, size);
  if (Is(key, "ReadingCount")) return ZtMeasDeviceAnswer(ZtFormat("%ld", mReadings).c_str(), out, size);
  if (Is(key, "Display")) {
    if (in) {
      char* end = nullptr;
      const long display = std::strtol(in, &end, 10);
      if (end == in || *end != '\0' || display < 0) ZT_THROW(ZtErr::ArgErr);
      mDisplay = static_cast<int>(display);
      return;
    }
    return ZtMeasDeviceAnswer(ZtFormat("%d", mDisplay).c_str(), out, size);
  }
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtVirtualDevice::New(long) {
  return static_cast<ZtMeasDevice*>(new ZtVirtualDevice());
}

void ZtVirtualDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
