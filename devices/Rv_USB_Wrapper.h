#ifndef DEVICES_RV_USB_WRAPPER_H
#define DEVICES_RV_USB_WRAPPER_H

#include <memory>
#include <vector>

#include "Rv_USB_DeviceWrapper.h"

// Told about devices that arrive and leave.
class Rv_USB_Listener {
 public:
  virtual ~Rv_USB_Listener() = default;
  virtual void AddedDevice(Rv_USB_DeviceWrapper* /*device*/) {}
  virtual void RemovedDevice(Rv_USB_DeviceWrapper* /*device*/) {}
};

// Watches for the devices of one vendor and product id and keeps a device
// wrapper per attached device, in order of arrival. Arrivals and removals are
// taken in on the caller's thread, inside DeviceAtIndex and DeviceCount.
class Rv_USB_Wrapper {
 public:
  Rv_USB_Wrapper(unsigned long vendor, unsigned long product, Rv_USB_Listener* listener = nullptr);
  ~Rv_USB_Wrapper();
  Rv_USB_Wrapper(const Rv_USB_Wrapper&) = delete;
  Rv_USB_Wrapper& operator=(const Rv_USB_Wrapper&) = delete;

  Rv_USB_Listener* USBDelegate() const { return mListener; }
  void SetUSBDelegate(Rv_USB_Listener* listener) { mListener = listener; }
  unsigned long USBVendorID() const { return mVendor; }
  unsigned long USBProductID() const { return mProduct; }

  // Takes the devices present; 0.
  int InitializeDeviceMatching();
  // Takes the devices that arrived and gives up those that left; 0.
  int DeviceAdded();
  int DeviceRemoved();
  // Null when the position is not below the count.
  Rv_USB_DeviceWrapper* DeviceAtIndex(unsigned index);
  int DeviceCount();

 private:
  void HandleEvents();

  unsigned long mVendor;
  unsigned long mProduct;
  Rv_USB_Listener* mListener;
  std::vector<std::unique_ptr<Rv_USB_DeviceWrapper>> mDevices;
};

#endif
