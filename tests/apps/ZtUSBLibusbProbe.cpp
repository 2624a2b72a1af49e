// Speaks to a CP210x bridge through libusb, for the test that plays the
// bridge with umockdev. "raw": libusb alone, one SET_BAUDRATE control
// transfer of 115200 ("ctrl <result>"); this shows whether the emulation
// completes transfers at all. "count": the device wrappers over our libusb
// backend, without a transfer ("count <devices>"). "bridge": the bridge class
// over our libusb backend ("count <bridges>", "setbaud <status>"). "spyder3":
// the Spyder 3 driver over our libusb backend: the devices found with their
// sub-class ("spyder3 <devices> subclass <n>"), the driver's opening
// ("open <result>") and one start-measurement request of 60 sixtieths
// ("start <result>").
#include <libusb.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Rv_USB_Wrapper.h"
#include "TnCp2101.h"
#include "ZtSpyder3Driver.h"
#include "ZtUSB.h"

namespace {

int Raw() {
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) return 1;
  libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, 0x10C4, 0xEA60);
  if (!handle) {
    std::printf("no device\n");
    return 0;
  }
  libusb_claim_interface(handle, 0);
  unsigned char baud[4] = {0x00, 0xC2, 0x01, 0x00};
  std::printf("ctrl %d\n", libusb_control_transfer(handle, 0x41, 0x1E, 0, 0, baud, 4, 1000));
  libusb_close(handle);
  libusb_exit(context);
  return 0;
}

int Count() {
  Rv_USB_Wrapper wrapper(0x10C4, 0xEA60);
  std::printf("count %d\n", wrapper.DeviceCount());
  return 0;
}

int Bridge() {
  // The layer's diagnostic lines go to standard error as well.
  ZtUSBSetLogSink([](const char* line) { std::fprintf(stderr, "%s\n", line); });
  TnCp2101 bridge;
  std::printf("count %d\n", bridge.MonitorCount());
  std::printf("setbaud %ld\n", bridge.SetBaud(115200, 0));
  return 0;
}

int Spyder3() {
  ZtUSBSetLogSink([](const char* line) { std::fprintf(stderr, "%s\n", line); });
  const std::vector<ZtUSBDeviceRef> devices = ZtUSBCurrentBackend().Devices(0x085C, 0x0300);
  std::printf("spyder3 %zu subclass %d\n", devices.size(),
              devices.empty() ? -1 : devices[0]->DeviceSubClass());
  const int opened = spyder3::OpenDevice();
  std::printf("open %d\n", opened);
  if (opened) std::printf("start %d\n", spyder3::StartMeasurement(60));
  S3_Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "raw") == 0) return Raw();
  if (argc > 1 && std::strcmp(argv[1], "count") == 0) return Count();
  if (argc > 1 && std::strcmp(argv[1], "spyder3") == 0) return Spyder3();
  return Bridge();
}
