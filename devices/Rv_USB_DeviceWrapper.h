#ifndef DEVICES_RV_USB_DEVICEWRAPPER_H
#define DEVICES_RV_USB_DEVICEWRAPPER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "Rv_USB_InterfaceWrapper.h"
#include "ZtUSB.h"

// One opened and configured device with a wrapper per interface found.
class Rv_USB_DeviceWrapper {
 public:
  // Opens, configures and claims the device's interfaces; null after a failure.
  static std::unique_ptr<Rv_USB_DeviceWrapper> Create(const ZtUSBDeviceRef& device);
  ~Rv_USB_DeviceWrapper();
  Rv_USB_DeviceWrapper(const Rv_USB_DeviceWrapper&) = delete;
  Rv_USB_DeviceWrapper& operator=(const Rv_USB_DeviceWrapper&) = delete;

  uint16_t VendorID() const;
  uint16_t ProductID() const;
  // The bus and port path the device had when the wrapper was made.
  unsigned long LocationID() const { return mLocationID; }

  int ConfigureDevice();
  int FindInterfaces();
  // 0, or -3 when the interface could not be set up.
  int SetInterface(const ZtUSBInterfaceInfo& info);

  // -1 when the position is not below the interface count.
  int ReadBulkAtIndex(unsigned index, void* buffer, unsigned int* size, unsigned long timeout);
  int WriteBulkAtIndex(unsigned index, const void* buffer, unsigned long size, unsigned long timeout);
  int ReadBulk(void* buffer, unsigned int* size, unsigned long timeout);
  int WriteBulk(const void* buffer, unsigned long size, unsigned long timeout);
  // Status of the request on the control pipe.
  int DeviceRequest(ZtUSBDeviceRequest* request);
  unsigned long PaddingBufCountAtInterfaceIndex(unsigned index) const;
  void SetPaddingBufCountAtInterfaceIndex(unsigned long count, unsigned index);

  ZtUSBDevice& DeviceInterface() const { return *mDevice; }
  int InterfaceCount() const { return int(mInterfaces.size()); }
  Rv_USB_InterfaceWrapper* InterfaceAtIndex(unsigned index) const;
  bool IsAlive() const { return mDevice->IsAlive(); }

 private:
  explicit Rv_USB_DeviceWrapper(const ZtUSBDeviceRef& device)
      : mDevice(device), mLocationID(device->Location()) {}

  ZtUSBDeviceRef mDevice;
  std::vector<std::unique_ptr<Rv_USB_InterfaceWrapper>> mInterfaces;
  unsigned long mLocationID;
};

#endif
