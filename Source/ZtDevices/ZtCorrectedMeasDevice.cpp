/*
 * Wraps a measuring device and passes its readings through a colour transform on their way to the
 * caller. GetData is where the correction happens; ReadWrite handles the two keys that query and
 * switch it and hands other keys to the base layer.
 */
#include "ZtDevices/ZtCorrectedMeasDevice.h"

#include <cstring>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"

ZtCorrectedMeasDevice::ZtCorrectedMeasDevice(ZtMeasDevice* device, ZtTrafo* trafo, const ZtString& name)
    : ZtMeasDeviceLayer(device), mName(name) {
  mTrafo.Set(trafo, true);
}

ZtCorrectedMeasDevice::~ZtCorrectedMeasDevice() = default;

void ZtCorrectedMeasDevice::SetTrafo(ZtTrafo* trafo, bool adopt) {
  mTrafo.Set(trafo, adopt);
}

void ZtCorrectedMeasDevice::GetData(ZtVectorData& data) {
  if (!GetDevice()) ZT_THROW(ZtErr::ArgErr);
  // Work is done on a local vector, so data keeps its old value when reading or converting raises.
  ZtVector reading;
  ZtMeasDeviceLayer::GetData(reading);
  ZtTrafo* trafo = mTrafo;
  if (trafo && mActive) {
    if (!ZtColorType::IsSpectralSpace(reading.GetType())) {
      const ZtDefaultColorTrafo toXYZ(reading.GetType(), ZtSpace::XYZ);
      reading = toXYZ.Convert(ZtSpace::XYZ, reading);
    }
    reading = trafo->Transform(reading);
  }
  data = reading;
}

void ZtCorrectedMeasDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!GetDevice()) ZT_THROW(ZtErr::UndefProc);
  if (key && std::strcmp(key, "GetCorrectionActive") == 0) {
    // One digit and the terminator need 2 bytes.
    if (!out || size < 2) ZT_THROW(ZtErr::ArgErr);
    return ZtMeasDeviceAnswer(mActive ? "1" : "0", out, size);
  }
  if (key && std::strcmp(key, "SetCorrectionActive") == 0) {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    mActive = std::strcmp(in, "1") == 0;
    return;
  }
  ZtMeasDeviceLayer::ReadWrite(key, in, out, size);
}
