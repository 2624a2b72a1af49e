// The libusb-1.0 backend of the USB layer. Arrivals and removals show at the
// next look-up on the caller's thread: through the library's hotplug events
// where it has them, else by a fresh enumeration at each look-up.
#include <libusb.h>

#include <map>

#include "ZtUSB.h"
#include "ZtUSBLocation.h"

namespace {

// Codes without a case of their own, such as a refused permission, become the general error. A
// positive byte count would land there too, so a transfer's count must be sorted out before the
// call, as ControlRequest does.
int StatusOf(int libusbError) {
  switch (libusbError) {
    case LIBUSB_SUCCESS:
      return kZtUSBSuccess;
    case LIBUSB_ERROR_NO_DEVICE:
      return kZtUSBNoDevice;
    case LIBUSB_ERROR_BUSY:
      return kZtUSBExclusiveAccess;
    case LIBUSB_ERROR_TIMEOUT:
      return kZtUSBTimeout;
    case LIBUSB_ERROR_PIPE:
      return kZtUSBPipeStalled;
    default:
      return kZtUSBError;
  }
}

// One libusb device, referenced for the object's whole life and opened on demand. A null mHandle
// means closed; the operations that need a handle then answer kZtUSBNotOpen, while ids, location
// and descriptors can be read without opening.
class LibusbDevice : public ZtUSBDevice {
 public:
  // Takes its own reference, because Enumerate drops the list's references right after building
  // these objects. The descriptor fields are copied here, so they can still be answered once the
  // device is unplugged.
  explicit LibusbDevice(libusb_device* device) : mDevice(libusb_ref_device(device)) {
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(device, &descriptor);
    mVendor = descriptor.idVendor;
    mProduct = descriptor.idProduct;
    mSubClass = descriptor.bDeviceSubClass;
    mConfigurations = descriptor.bNumConfigurations;
    mLocation = ZtUSBLocationOf(device);
  }
  ~LibusbDevice() override {
    // The handle has to be closed before the device reference goes.
    Close();
    libusb_unref_device(mDevice);
  }

  uint16_t VendorID() override { return mVendor; }
  uint16_t ProductID() override { return mProduct; }
  uint8_t DeviceSubClass() override { return mSubClass; }
  uint32_t Location() override { return mLocation; }
  int Open() override {
    // Opens are not counted: a second Open keeps the same handle, and a single Close ends it.
    if (mHandle) return kZtUSBSuccess;
    return StatusOf(libusb_open(mDevice, &mHandle));
  }
  void Close() override {
    if (!mHandle) return;
    libusb_close(mHandle);
    mHandle = nullptr;
  }
  int ConfigurationCount() override { return mConfigurations; }
  int FirstConfigurationValue(uint8_t* value) override {
    libusb_config_descriptor* config = nullptr;
    // Index 0 is a position in the device's list; the bConfigurationValue found there is the
    // number SetConfiguration expects, and the two can differ.
    const int status = libusb_get_config_descriptor(mDevice, 0, &config);
    if (status != 0) return StatusOf(status);
    *value = config->bConfigurationValue;
    libusb_free_config_descriptor(config);
    return kZtUSBSuccess;
  }
  int SetConfiguration(uint8_t value) override {
    if (!mHandle) return kZtUSBNotOpen;
    int current = 0;
    // Selecting the configuration already active would reset the device's
    // state for the kernel drivers; leave it as it is.
    if (libusb_get_configuration(mHandle, &current) == 0 && current == value) return kZtUSBSuccess;
    libusb_set_auto_detach_kernel_driver(mHandle, 1);
    return StatusOf(libusb_set_configuration(mHandle, value));
  }
  // Appends to the caller's list without clearing it, and describes alternate setting 0 of each
  // interface. It reads the active configuration, so an unconfigured device gives an error until
  // SetConfiguration has run.
  int Interfaces(std::vector<ZtUSBInterfaceInfo>* interfaces) override {
    libusb_config_descriptor* config = nullptr;
    const int status = libusb_get_active_config_descriptor(mDevice, &config);
    if (status != 0) return StatusOf(status);
    for (int i = 0; i < config->bNumInterfaces; ++i) {
      if (config->interface[i].num_altsetting < 1) continue;
      const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
      ZtUSBInterfaceInfo info;
      info.number = alt.bInterfaceNumber;
      info.interfaceClass = alt.bInterfaceClass;
      info.interfaceSubClass = alt.bInterfaceSubClass;
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
        // The low two bits of the attributes are the transfer type; an interrupt endpoint with
        // attributes 0x03 gives 3, kZtUSBInterrupt.
        info.endpoints.push_back({ep.bEndpointAddress, ep.bmAttributes & 3, ep.wMaxPacketSize, ep.bInterval});
      }
      interfaces->push_back(info);
    }
    libusb_free_config_descriptor(config);
    return kZtUSBSuccess;
  }
  int ClaimInterface(uint8_t number) override {
    if (!mHandle) return kZtUSBNotOpen;
    // The kernel's serial driver holds the bridges: detach it for the claim.
    libusb_set_auto_detach_kernel_driver(mHandle, 1);
    return StatusOf(libusb_claim_interface(mHandle, number));
  }
  void ReleaseInterface(uint8_t number) override {
    if (mHandle) libusb_release_interface(mHandle, number);
  }
  int ControlRequest(ZtUSBDeviceRequest* request, unsigned timeoutMs) override {
    if (!mHandle) return kZtUSBNotOpen;
    const int result = libusb_control_transfer(
        mHandle, request->requestType, request->request, request->value, request->index,
        static_cast<unsigned char*>(request->data), request->length, timeoutMs);
    // libusb returns either a byte count or a negative error in one number. A short transfer still
    // counts as success, so the caller must compare done with length.
    request->done = result > 0 ? uint32_t(result) : 0;
    return result < 0 ? StatusOf(result) : kZtUSBSuccess;
  }
  int BulkTransfer(uint8_t endpoint, void* data, uint32_t size, uint32_t* done, unsigned timeoutMs) override {
    *done = 0;
    if (!mHandle) return kZtUSBNotOpen;
    int moved = 0;
    // moved can be above 0 even when the transfer times out, so it is handed on whatever the
    // status.
    const int status = libusb_bulk_transfer(mHandle, endpoint, static_cast<unsigned char*>(data), int(size),
                                            &moved, timeoutMs);
    *done = uint32_t(moved);
    return StatusOf(status);
  }
  int ClearStall(uint8_t endpoint) override {
    return mHandle ? StatusOf(libusb_clear_halt(mHandle, endpoint)) : kZtUSBNotOpen;
  }
  bool IsAlive() override {
    // Without a handle there is nothing to ask, so a closed device counts as alive. With one, only
    // the no-device error means it is gone; a stall or timeout does not.
    if (!mHandle) return true;
    int current = 0;
    return libusb_get_configuration(mHandle, &current) != LIBUSB_ERROR_NO_DEVICE;
  }

 private:
  libusb_device* mDevice;
  libusb_device_handle* mHandle = nullptr;
  uint16_t mVendor = 0;
  uint16_t mProduct = 0;
  uint8_t mSubClass = 0;
  int mConfigurations = 0;
  uint32_t mLocation = 0;
};

// Starts libusb at the first look-up and keeps one listing per vendor and product. A listing is
// current while its generation equals mGeneration, which the hotplug callback raises.
class LibusbBackend : public ZtUSBBackend {
 public:
  ~LibusbBackend() override {
    if (!mContext) return;
    if (mHotplug) libusb_hotplug_deregister_callback(mContext, mHotplugHandle);
    // The cached devices hold libusb references and perhaps open handles, which must be released
    // while the context still exists.
    mCache.clear();
    libusb_exit(mContext);
  }

  std::vector<ZtUSBDeviceRef> Devices(uint16_t vendor, uint16_t product) override {
    // A machine without USB access lists nothing.
    if (!Start()) return {};
    // Where the library watches for arrivals and removals, the list is read
    // again only after one; the events are taken here, on the caller's
    // thread. Elsewhere it is read at each look-up.
    if (mHotplug) {
      timeval zero{0, 0};
      // The zero timeout takes pending events without waiting. Changed runs inside this call, so
      // mGeneration is up to date before the comparison below.
      libusb_handle_events_timeout_completed(mContext, &zero, nullptr);
    }
    // Vendor in the high half, product in the low: 085C and 0300 give 0x085C0300.
    const uint32_t key = uint32_t(vendor) << 16 | product;
    auto cached = mCache.find(key);
    // A hit returns the same device objects as before, open handles included; a new enumeration
    // makes new, closed objects.
    if (mHotplug && cached != mCache.end() && cached->second.generation == mGeneration)
      return cached->second.devices;
    std::vector<ZtUSBDeviceRef> found = Enumerate(vendor, product);
    mCache[key] = {mGeneration, found};
    return found;
  }

 private:
  struct Listing {
    unsigned generation = 0;
    std::vector<ZtUSBDeviceRef> devices;
  };

  // A failed libusb_init is remembered and not tried again. If the hotplug registration fails,
  // mHotplug stays false and each look-up enumerates afresh.
  bool Start() {
    if (mContext) return true;
    if (mFailed || libusb_init(&mContext) != 0) {
      mContext = nullptr;
      mFailed = true;
      return false;
    }
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
      const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
      // The flags argument 0 asks for no events about devices already attached; the first look-up
      // finds no listing and enumerates them itself.
      mHotplug = libusb_hotplug_register_callback(mContext, events, 0, LIBUSB_HOTPLUG_MATCH_ANY,
                                                  LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                                  &Changed, this, &mHotplugHandle) == LIBUSB_SUCCESS;
    }
    return true;
  }

  static int LIBUSB_CALL Changed(libusb_context*, libusb_device*, libusb_hotplug_event, void* self) {
    // One counter serves all ids, so any arrival or removal outdates every cached listing.
    ++static_cast<LibusbBackend*>(self)->mGeneration;
    return 0;  // stay registered
  }

  std::vector<ZtUSBDeviceRef> Enumerate(uint16_t vendor, uint16_t product) {
    std::vector<ZtUSBDeviceRef> found;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(mContext, &list);
    // On an error count is negative, the loop does not run and the result is empty.
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor descriptor{};
      if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
      if (descriptor.idVendor == vendor && descriptor.idProduct == product)
        found.push_back(std::make_shared<LibusbDevice>(list[i]));
    }
    // The 1 also drops the list's reference on each device; the ones found keep their own.
    if (list) libusb_free_device_list(list, 1);
    return found;
  }

  libusb_context* mContext = nullptr;
  bool mFailed = false;
  bool mHotplug = false;
  libusb_hotplug_callback_handle mHotplugHandle = 0;
  unsigned mGeneration = 0;
  std::map<uint32_t, Listing> mCache;
};

}  // namespace

ZtUSBBackend& ZtUSBLibusbBackend() {
  static LibusbBackend backend;
  return backend;
}
