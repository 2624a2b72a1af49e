/*
 * Simulates a measuring instrument whose readings are computed from the simulation files. In
 * emission mode an RGB colour goes through the display model; in the reflectance modes the given
 * colour is itself converted to XYZ. Both get noise, and Measure stores the result for GetData to
 * hand out.
 */
#include "ZtVirtualDevice.h"

#include <cstdlib>
#include <cstring>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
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

// Emission, and single or scanning reflectance of a chart.
bool SupportedMode(long mode) {
  return mode == ZtMeasDevice::kEmission || mode == ZtMeasDevice::kSingleReflectance ||
         mode == ZtMeasDevice::kScanReflectance;
}

}  // namespace

ZtVirtualDevice::~ZtVirtualDevice() = default;

void ZtVirtualDevice::Open() {
  const ZtVirtualDisplayModel model = LoadModel(mDisplay);
  mRandom.SetSeed(model.NoiseSeed());
  // Makes GetData refuse until the next Measure, although mLast keeps its old value.
  mReadings = 0;
  mOpen = true;
}

void ZtVirtualDevice::Close() {
  mOpen = false;
}

void ZtVirtualDevice::SetMode(Modes mode) {
  if (!SupportedMode(mode)) ZT_THROW(ZtErr::UndefProc);
  mMode = mode;
}

ZtMeasDevice::Modes ZtVirtualDevice::GetMode() {
  return mMode;
}

void ZtVirtualDevice::AddNoise(ZtVector& xyz, double noise) {
  if (noise <= 0.0) return;
  // Noise is relative, with a separate draw for each component: a draw of 0.02 turns 50 into 51.
  for (int i = 0; i < 3; ++i) xyz[i] *= 1.0 + mRandom.Normal(0.0, noise);
}

// The colour is checked before anything is stored, so a refused one leaves the last reading and
// the count unchanged. The result is not written to data.
void ZtVirtualDevice::Measure(ZtVectorData& data) {
  const ZtVector colour(data);
  ZtVector xyz;
  if (Reflective()) {
    if (colour.GetDim() < 1 || colour.GetType() == 0) ZT_THROW(ZtErr::ArgErr);
    // A colour no conversion reaches XYZ from is the caller's fault, not a
    // reading.
    try {
      xyz = ZtColorConversion(ZtSpace::XYZ, colour);
    } catch (const ZtError&) {
      ZT_THROW(ZtErr::ArgErr);
    }
  } else if (colour.GetType() != ZtSpace::RGB || colour.GetDim() < 3) {
    ZT_THROW(ZtErr::ArgErr);
  }
  // The description is read for reflectance too: it holds the noise.
  const ZtVirtualDisplayModel model = LoadModel(mDisplay);
  if (!Reflective()) xyz = model.Emission(colour);
  AddNoise(xyz, model.Noise());
  // Noise is applied in XYZ, before the conversion to Lab relative to D50, so it is not a fixed
  // share of the Lab values.
  mLast = Reflective() ? ZtCIEBaseConversion::XYZ2Lab(xyz, D50XYZ()) : xyz;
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
    return ZtMeasDeviceAnswer(in && SupportedMode(std::atol(in)) ? "1" : "0", out, size);
  if (Is(key, "SerialNumber")) return ZtMeasDeviceAnswer(ZtFormat("VD-%d", mDisplay).c_str(), out, size);
  if (Is(key, "ReadingCount")) return ZtMeasDeviceAnswer(ZtFormat("%ld", mReadings).c_str(), out, size);
  // With in, the key sets the display and leaves out untouched; without it, the key answers the
  // current number. A new display counts from the next Measure.
  if (Is(key, "Display")) {
    if (in) {
      char* end = nullptr;
      const long display = std::strtol(in, &end, 10);
      // Refuses text without a number and text with a rest, such as "2x", before mDisplay changes.
      if (end == in || *end != '\0' || display < 0) ZT_THROW(ZtErr::ArgErr);
      mDisplay = static_cast<int>(display);
      return;
    }
    return ZtMeasDeviceAnswer(ZtFormat("%d", mDisplay).c_str(), out, size);
  }
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* ZtVirtualDevice::New(long) {
  // The cast to the base comes before the pointer becomes void*, so that it can be turned back
  // into a ZtMeasDevice pointer with the right address.
  return static_cast<ZtMeasDevice*>(new ZtVirtualDevice());
}

void ZtVirtualDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
