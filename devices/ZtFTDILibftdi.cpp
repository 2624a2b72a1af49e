// The libftdi1 backend of the FTDI channel layer. The bridges are found on the
// FTDI ids and told apart by their USB description; opening one detaches the
// kernel's serial driver from it. Data is moved with bulk transfers on the
// channel's own endpoints, so that bytes that arrive in a transfer cut short
// by its time-out are kept (each packet from the bridge begins with two modem
// status bytes, which are dropped here).
#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <memory>

#include "ZtFTDI.h"
#include "ZtUSBLocation.h"

namespace {

constexpr int kModemStatusBytes = 2;

struct ContextDeleter {
  void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

struct ListDeleter {
  void operator()(ftdi_device_list* list) const { ftdi_list_free(&list); }
};
using DeviceList = std::unique_ptr<ftdi_device_list, ListDeleter>;

// Reads one device's identity; its strings need the device opened briefly,
// and a device that cannot be opened is listed without them.
ZtFTDIDeviceInfo InfoOf(ftdi_context* context, libusb_device* device) {
  ZtFTDIDeviceInfo info;
  libusb_device_descriptor descriptor{};
  if (libusb_get_device_descriptor(device, &descriptor) == 0) {
    info.id = uint32_t(descriptor.idVendor) << 16 | descriptor.idProduct;
    info.type = descriptor.bcdDevice;
  }
  info.location = ZtUSBLocationOf(device);
  char description[128] = "";
  char serial[64] = "";
  if (ftdi_usb_get_strings(context, device, nullptr, 0, description, sizeof description, serial,
                           sizeof serial) == 0) {
    info.description = description;
    info.serial = serial;
  } else {
    info.flags |= 1;  // held elsewhere, or not ours to open
  }
  return info;
}

class LibftdiPort : public ZtFTDIPort {
 public:
  explicit LibftdiPort(Context context) : mContext(std::move(context)) {}
  ~LibftdiPort() override { ftdi_usb_close(mContext.get()); }

 protected:
  FT_STATUS Receive(std::vector<uint8_t>* arrived, unsigned waitMs) override {
    const int packet = std::max(int(mContext->max_packet_size), kModemStatusBytes + 1);
    std::vector<uint8_t> chunk(size_t(packet) * 8);
    int moved = 0;
    const int status = libusb_bulk_transfer(mContext->usb_dev, (unsigned char)mContext->out_ep, chunk.data(),
                                            int(chunk.size()), &moved, std::max(waitMs, 1u));
    for (int at = 0; at < moved; at += packet) {
      const int end = std::min(moved, at + packet);
      if (end - at > kModemStatusBytes)
        arrived->insert(arrived->end(), chunk.begin() + at + kModemStatusBytes, chunk.begin() + end);
    }
    return status == 0 || status == LIBUSB_ERROR_TIMEOUT ? kFTOk : kFTIOError;
  }

  FT_STATUS Send(const uint8_t* bytes, uint32_t size, uint32_t* sent, unsigned timeoutMs) override {
    int moved = 0;
    const int status = libusb_bulk_transfer(mContext->usb_dev, (unsigned char)mContext->in_ep,
                                            const_cast<uint8_t*>(bytes), int(size), &moved, timeoutMs);
    *sent = uint32_t(moved);
    // A transfer cut short by its time-out reports the bytes that went.
    return status == 0 || status == LIBUSB_ERROR_TIMEOUT ? kFTOk : kFTIOError;
  }

  FT_STATUS Flush(bool receive, bool transmit) override {
    int status = 0;
    if (receive && transmit)
      status = ftdi_tcioflush(mContext.get());
    else if (receive)
      status = ftdi_tciflush(mContext.get());
    else if (transmit)
      status = ftdi_tcoflush(mContext.get());
    return status == 0 ? kFTOk : kFTIOError;
  }

  FT_STATUS ApplyLine(const ZtFTDILine& line) override {
    ftdi_context* context = mContext.get();
    const ftdi_bits_type bits = line.byteSize == 7 ? BITS_7 : BITS_8;
    const ftdi_stopbits_type stop = line.stopBits == 2   ? STOP_BIT_2
                                    : line.stopBits == 1 ? STOP_BIT_15
                                                         : STOP_BIT_1;
    const ftdi_parity_type parity = ftdi_parity_type(std::min<int>(line.parity, SPACE));
    int flow = SIO_DISABLE_FLOW_CTRL;
    if (line.ctsFlow)
      flow = SIO_RTS_CTS_HS;
    else if (line.dsrFlow)
      flow = SIO_DTR_DSR_HS;
    else if (line.xonXoff)
      flow = SIO_XON_XOFF_HS;
    if (ftdi_set_baudrate(context, int(line.baud)) < 0 ||
        ftdi_set_line_property(context, bits, stop, parity) < 0 || ftdi_setflowctrl(context, flow) < 0 ||
        ftdi_setdtr_rts(context, line.dtr, line.rts) < 0)
      return kFTIOError;
    return kFTOk;
  }

  FT_STATUS ApplyLatency(uint8_t milliseconds) override {
    return ftdi_set_latency_timer(mContext.get(), std::max<uint8_t>(milliseconds, 1)) == 0 ? kFTOk
                                                                                           : kFTIOError;
  }

 private:
  Context mContext;
};

class LibftdiBackend : public ZtFTDIBackend {
 public:
  FT_STATUS List(std::vector<ZtFTDIDeviceInfo>* devices) override {
    Context context;
    DeviceList list;
    // A machine without USB access lists nothing.
    if (!Find(&context, &list)) return kFTOk;
    for (ftdi_device_list* node = list.get(); node; node = node->next)
      devices->push_back(InfoOf(context.get(), node->dev));
    return kFTOk;
  }

  std::unique_ptr<ZtFTDIPort> Open(const std::string& description, FT_STATUS* status) override {
    Context context;
    DeviceList list;
    *status = kFTDeviceNotFound;
    if (!Find(&context, &list)) return nullptr;
    for (ftdi_device_list* node = list.get(); node; node = node->next) {
      if (InfoOf(context.get(), node->dev).description != description) continue;
      if (ftdi_usb_open_dev(context.get(), node->dev) < 0) {
        *status = kFTDeviceNotOpened;
        return nullptr;
      }
      *status = kFTOk;
      return std::make_unique<LibftdiPort>(std::move(context));
    }
    return nullptr;
  }

 private:
  static bool Find(Context* context, DeviceList* list) {
    context->reset(ftdi_new());
    if (!*context) return false;
    ftdi_device_list* found = nullptr;
    // Vendor and product 0: the FTDI ids.
    if (ftdi_usb_find_all(context->get(), &found, 0, 0) < 0) return false;
    list->reset(found);
    return true;
  }
};

}  // namespace

ZtFTDIBackend& ZtFTDILibftdiBackend() {
  static LibftdiBackend backend;
  return backend;
}
