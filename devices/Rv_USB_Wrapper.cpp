/*
 * Keeps a list of device wrappers in step with the devices the USB backend reports for one vendor
 * and product. Each pass asks the backend what is present and compares locations with the list, so
 * a change shows up only when a method here is called. The list owns the wrappers; the listener
 * gets plain pointers.
 */
#include "Rv_USB_Wrapper.h"

#include <algorithm>

Rv_USB_Wrapper::Rv_USB_Wrapper(unsigned long vendor, unsigned long product, Rv_USB_Listener* listener)
    : mVendor(vendor), mProduct(product), mListener(listener) {
  mDevices.reserve(1);
  InitializeDeviceMatching();
}

Rv_USB_Wrapper::~Rv_USB_Wrapper() = default;

int Rv_USB_Wrapper::InitializeDeviceMatching() {
  DeviceAdded();
  DeviceRemoved();
  return 0;
}

void Rv_USB_Wrapper::HandleEvents() {
  // Removal goes first: a device plugged in again at the same port has the same location, and
  // DeviceAdded would skip it as known while the old wrapper is still listed.
  DeviceRemoved();
  DeviceAdded();
}

int Rv_USB_Wrapper::DeviceAdded() {
  const std::vector<ZtUSBDeviceRef> present =
      ZtUSBCurrentBackend().Devices(uint16_t(mVendor), uint16_t(mProduct));
  for (const ZtUSBDeviceRef& device : present) {
    const bool known = std::any_of(mDevices.begin(), mDevices.end(), [&](const auto& wrapper) {
      return wrapper->LocationID() == device->Location();
    });
    if (known) continue;
    std::unique_ptr<Rv_USB_DeviceWrapper> wrapper = Rv_USB_DeviceWrapper::Create(device);
    // No entry is made, so the next pass tries this device again.
    if (!wrapper) continue;
    mDevices.push_back(std::move(wrapper));
    if (mListener) mListener->AddedDevice(mDevices.back().get());
  }
  return 0;
}

int Rv_USB_Wrapper::DeviceRemoved() {
  if (mDevices.empty()) return 0;
  const std::vector<ZtUSBDeviceRef> present =
      ZtUSBCurrentBackend().Devices(uint16_t(mVendor), uint16_t(mProduct));
  // A wrapper is gone when its location is no longer listed or its device no
  // longer answers (unplugged and plugged in again at the same port).
  std::vector<Rv_USB_DeviceWrapper*> gone;
  for (const auto& wrapper : mDevices) {
    const bool listed = std::any_of(present.begin(), present.end(), [&](const ZtUSBDeviceRef& device) {
      return device->Location() == wrapper->LocationID();
    });
    if (!listed || !wrapper->IsAlive()) gone.push_back(wrapper.get());
  }
  // The listener is told before the erase, while the pointer is still good.
  for (Rv_USB_DeviceWrapper* wrapper : gone)
    if (mListener) mListener->RemovedDevice(wrapper);
  std::erase_if(mDevices, [&](const auto& wrapper) {
    return std::find(gone.begin(), gone.end(), wrapper.get()) != gone.end();
  });
  return 0;
}

// After a removal later entries move down, so an index may then mean another device.
Rv_USB_DeviceWrapper* Rv_USB_Wrapper::DeviceAtIndex(unsigned index) {
  HandleEvents();
  return index < mDevices.size() ? mDevices[index].get() : nullptr;
}

int Rv_USB_Wrapper::DeviceCount() {
  HandleEvents();
  return int(mDevices.size());
}
