/*
 * Passes each operation on to one wrapped device, so that a subclass overrides just the operations
 * it changes. Device() is the gate for the forwarding: it throws when nothing is wrapped.
 */
#include "ZtDevices/ZtMeasDeviceLayer.h"

#include "ZtCore/ZtError.h"

ZtMeasDevice& ZtMeasDeviceLayer::Device() {
  if (!mDevice) ZT_THROW(ZtErr::UndefProc);
  return *mDevice;
}

void ZtMeasDeviceLayer::Delete() {
  Device().Delete();
  mDevice = nullptr;
  delete this;
}

void ZtMeasDeviceLayer::SetPort(int port) {
  Device().SetPort(port);
}

int ZtMeasDeviceLayer::GetPort() {
  return Device().GetPort();
}

void ZtMeasDeviceLayer::Open() {
  Device().Open();
}

void ZtMeasDeviceLayer::Close() {
  Device().Close();
}

void ZtMeasDeviceLayer::SetMode(Modes mode) {
  Device().SetMode(mode);
}

ZtMeasDevice::Modes ZtMeasDeviceLayer::GetMode() {
  return Device().GetMode();
}

void ZtMeasDeviceLayer::BlackCalibration() {
  Device().BlackCalibration();
}

void ZtMeasDeviceLayer::WhiteCalibration() {
  Device().WhiteCalibration();
}

void ZtMeasDeviceLayer::Measure(ZtVectorData& data) {
  Device().Measure(data);
}

void ZtMeasDeviceLayer::GetData(ZtVectorData& data) {
  Device().GetData(data);
}

void ZtMeasDeviceLayer::ReadWrite(const char* key, const char* in, char* out, long size) {
  Device().ReadWrite(key, in, out, size);
}

ZtMeasDeviceLayer::~ZtMeasDeviceLayer() = default;

void ZtMeasDeviceLayer::SetDevice(ZtMeasDevice* device, bool owns) {
  if (device && !owns) ZT_THROW(ZtErr::UndefProc);
  // Setting the same device again must stop here, or the layer would free the device it keeps.
  if (device == mDevice) return;
  ZtMeasDevice* old = mDevice;
  // The new device is in place before the old one is freed; a null device frees the old one and
  // leaves the layer empty.
  mDevice = device;
  if (old) old->Delete();
}

ZtMeasDevice* ZtMeasDeviceLayer::GetDevice() {
  return mDevice;
}
