/*
 * Opens a USB device, selects its first configuration and builds a wrapper for each interface that
 * can be set up. Create runs these steps in that order and hands out the object only if all
 * succeed. Bulk transfers and padding counts then go to an interface wrapper chosen by its
 * position in the list, while control requests go straight to the device.
 */
#include "Rv_USB_DeviceWrapper.h"

namespace {
// Control requests wait at most this long for the device.
constexpr unsigned kControlTimeoutMs = 5000;
}  // namespace

std::unique_ptr<Rv_USB_DeviceWrapper> Rv_USB_DeviceWrapper::Create(const ZtUSBDeviceRef& device) {
  // Made before the device is opened, so each failing return below destroys it, and its destructor
  // closes the device.
  std::unique_ptr<Rv_USB_DeviceWrapper> wrapper(new Rv_USB_DeviceWrapper(device));
  int status = device->Open();
  if (status != kZtUSBSuccess) {
    ZtUSBLog("Unable to open device: %08x", unsigned(status));
    return nullptr;
  }
  status = wrapper->ConfigureDevice();
  if (status != 0) {
    ZtUSBLog("Unable to configure device: %08x", unsigned(status));
    wrapper.reset();
    return nullptr;
  }
  status = wrapper->FindInterfaces();
  if (status != 0) {
    ZtUSBLog("Unable to find interfaces on device: %08x", unsigned(status));
    return nullptr;
  }
  return wrapper;
}

Rv_USB_DeviceWrapper::~Rv_USB_DeviceWrapper() {
  // Interface wrappers are built on the device, so they are released before it closes. Left to
  // member destruction, they would go after the Close call.
  mInterfaces.clear();
  mDevice->Close();
}

uint16_t Rv_USB_DeviceWrapper::VendorID() const {
  return mDevice->VendorID();
}
uint16_t Rv_USB_DeviceWrapper::ProductID() const {
  return mDevice->ProductID();
}

int Rv_USB_DeviceWrapper::ConfigureDevice() {
  if (mDevice->ConfigurationCount() <= 0) {
    ZtUSBLog("Couldn't GetNumberOfConfigurations");
    return -1;
  }
  // The configuration is selected by the value its descriptor carries, not by its position, so it
  // has to be read first.
  uint8_t value = 0;
  if (mDevice->FirstConfigurationValue(&value) != kZtUSBSuccess) {
    ZtUSBLog("Couldn't GetConfigurationDescriptorPtr");
    return -1;
  }
  if (mDevice->SetConfiguration(value) != kZtUSBSuccess) {
    ZtUSBLog("Couldn't SetConfiguration");
    return -1;
  }
  return 0;
}

int Rv_USB_DeviceWrapper::FindInterfaces() {
  std::vector<ZtUSBInterfaceInfo> interfaces;
  const int status = mDevice->Interfaces(&interfaces);
  if (status != kZtUSBSuccess) {
    ZtUSBLog("Unable to create a plug-in (%08x)", unsigned(status));
    return status;
  }
  // The status of the last interface is the one returned. If the second of three fails, the result
  // is 0 and two wrappers remain; if the third fails, Create gives up. An empty list also yields
  // 0.
  int last = 0;
  for (const ZtUSBInterfaceInfo& info : interfaces) {
    ZtUSBLog("Interface class %d, subclass %d", info.interfaceClass, info.interfaceSubClass);
    last = SetInterface(info);
    if (last != 0) ZtUSBLog("Unable to [self setInterface:interface]  (%08x)", unsigned(last));
  }
  return last;
}

int Rv_USB_DeviceWrapper::SetInterface(const ZtUSBInterfaceInfo& info) {
  std::unique_ptr<Rv_USB_InterfaceWrapper> wrapper = Rv_USB_InterfaceWrapper::Create(mDevice, info);
  // A failed interface leaves no gap in the list, so later ones move down: an index is a position
  // among the wrappers made, not a USB interface number.
  if (!wrapper) return -3;
  mInterfaces.push_back(std::move(wrapper));
  return 0;
}

Rv_USB_InterfaceWrapper* Rv_USB_DeviceWrapper::InterfaceAtIndex(unsigned index) const {
  // The index is unsigned, so a negative argument turns into a huge value and yields null as well.
  return index < mInterfaces.size() ? mInterfaces[index].get() : nullptr;
}

int Rv_USB_DeviceWrapper::ReadBulkAtIndex(unsigned index, void* buffer, unsigned int* size,
                                          unsigned long timeout) {
  Rv_USB_InterfaceWrapper* interface = InterfaceAtIndex(index);
  // With no interface at this position, size and buffer stay untouched, so check the status before
  // using them.
  return interface ? interface->ReadBulk(buffer, size, timeout) : -1;
}

int Rv_USB_DeviceWrapper::WriteBulkAtIndex(unsigned index, const void* buffer, unsigned long size,
                                           unsigned long timeout) {
  Rv_USB_InterfaceWrapper* interface = InterfaceAtIndex(index);
  return interface ? interface->WriteBulk(buffer, size, timeout) : -1;
}

int Rv_USB_DeviceWrapper::ReadBulk(void* buffer, unsigned int* size, unsigned long timeout) {
  return ReadBulkAtIndex(0, buffer, size, timeout);
}

int Rv_USB_DeviceWrapper::WriteBulk(const void* buffer, unsigned long size, unsigned long timeout) {
  return WriteBulkAtIndex(0, buffer, size, timeout);
}

int Rv_USB_DeviceWrapper::DeviceRequest(ZtUSBDeviceRequest* request) {
  return mDevice->ControlRequest(request, kControlTimeoutMs);
}

unsigned long Rv_USB_DeviceWrapper::PaddingBufCountAtInterfaceIndex(unsigned index) const {
  Rv_USB_InterfaceWrapper* interface = InterfaceAtIndex(index);
  // A 0 can also mean that there is no such interface; the setter below ignores that case
  // silently.
  return interface ? interface->PaddingBufCount() : 0;
}

void Rv_USB_DeviceWrapper::SetPaddingBufCountAtInterfaceIndex(unsigned long count, unsigned index) {
  if (Rv_USB_InterfaceWrapper* interface = InterfaceAtIndex(index)) interface->SetPaddingBufCount(count);
}
