// The libusb backend against a CP210x bridge that umockdev plays: a testbed
// device 10c4:ea60 (its sysfs record and descriptors) and an ioctl script
// that answers the SET_BAUDRATE control transfer. The same testbed carries a
// Spyder 3 (085c:0300) whose script answers the driver's start-measurement
// request.
#include <cstdint>

#include "support/ZtTestKit.h"

namespace ztusblibusbumockdev_test {

// Upper-case hex: umockdev reads a device node's contents only in that form.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Device descriptor and one configuration: interface 0 (vendor class) with
// bulk endpoints 0x01 out and 0x81 in of 64 bytes.
std::vector<uint8_t> Descriptors() {
  return {18, 1, 0x10, 0x01, 0,    0, 0,  64, 0xC4, 0x10, 0x60, 0xEA, 0x00, 0x01, 1, 2,    3,
          1,  9, 2,    32,   0,    1, 1,  0,  0x80, 50,   9,    4,    0,    0,    2, 0xFF, 0,
          0,  2, 7,    5,    0x01, 2, 64, 0,  0,    7,    5,    0x81, 2,    64,   0, 0};
}

std::string Testbed() {
  const std::string descriptors = Hex(Descriptors());
  return "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
         "N: bus/usb/001/002=" +
         descriptors +
         "\n"
         "E: BUSNUM=001\nE: DEVNAME=/dev/bus/usb/001/002\nE: DEVNUM=002\nE: DEVTYPE=usb_device\n"
         "E: DRIVER=usb\nE: PRODUCT=10c4/ea60/100\nE: SUBSYSTEM=usb\nE: TYPE=0/0/0\nE: MAJOR=189\nE: "
         "MINOR=1\n"
         "A: bConfigurationValue=1\nA: bDeviceClass=00\nA: bNumConfigurations=1\nA: bNumInterfaces= 1\n"
         "A: busnum=1\nA: devnum=2\nA: devpath=1\nA: idProduct=ea60\nA: idVendor=10c4\nA: speed=12\n"
         "H: descriptors=" +
         descriptors + "\n\n";
}

// A Spyder 3: device sub-class 0, one configuration with the vendor
// interface 0 (class 0xFF, sub-class 0) and its bulk-in endpoint 0x81.
std::vector<uint8_t> Spyder3Descriptors() {
  return {18, 1, 0x10, 0x01, 0,  0, 0, 64, 0x5C, 0x08, 0x00, 0x03, 0x00, 0x01, 1, 2, 0,    1, 9,  2, 25, 0,
          1,  1, 0,    0x80, 50, 9, 4, 0,  0,    1,    0xFF, 0,    0,    0,    7, 5, 0x81, 2, 64, 0, 0};
}

std::string Spyder3Testbed() {
  const std::string descriptors = Hex(Spyder3Descriptors());
  return "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
         "N: bus/usb/001/003=" +
         descriptors +
         "\n"
         "E: BUSNUM=001\nE: DEVNAME=/dev/bus/usb/001/003\nE: DEVNUM=003\nE: DEVTYPE=usb_device\n"
         "E: DRIVER=usb\nE: PRODUCT=85c/300/100\nE: SUBSYSTEM=usb\nE: TYPE=0/0/0\nE: MAJOR=189\nE: "
         "MINOR=2\n"
         "A: bConfigurationValue=1\nA: bDeviceClass=00\nA: bDeviceSubClass=00\nA: bNumConfigurations=1\n"
         "A: bNumInterfaces= 1\nA: busnum=1\nA: devnum=3\nA: devpath=2\nA: idProduct=0300\nA: idVendor=085c\n"
         "A: speed=12\n"
         "H: descriptors=" +
         descriptors + "\n\n";
}

// The start-measurement request of 60 sixtieths: vendor, device, host to
// device; 0xC1; 1000000 µs as setup bytes 2 to 5 "0F 42 40 00"; length 8,
// then eight zero bytes.
std::string Spyder3IoctlScript() {
  const std::vector<uint8_t> urb = {0x40, 0xC1, 0x0F, 0x42, 0x40, 0x00, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return "@DEV /dev/bus/usb/001/003 (usbdevfs)\n"
         "USBDEVFS_CONNECTINFO 0 0300000000000000\n"
         "USBDEVFS_REAPURB 0 2 0 0 0 16 8 0 " +
         Hex(urb) + "\n";
}

// The control transfer as usbdevfs carries it: the setup packet (vendor,
// interface, host to device; SET_BAUDRATE; value 0, index 0, length 4), then
// the rate 115200 little-endian.
std::string IoctlScript() {
  const std::vector<uint8_t> urb = {0x41, 0x1E, 0, 0, 0, 0, 4, 0, 0x00, 0xC2, 0x01, 0x00};
  return "@DEV /dev/bus/usb/001/002 (usbdevfs)\n"
         "USBDEVFS_CONNECTINFO 0 0200000000000000\n"
         "USBDEVFS_REAPURB 0 2 0 0 0 12 4 0 " +
         Hex(urb) + "\n";
}

TEST(ZtUSBLibusbUmockdevTest, FindsTheBridgeAndSetsTheBaudRate) {
  if (!zttest::HaveTool("umockdev-run")) ZT_SKIP_WITHOUT_TOOL() << "umockdev is not installed";
  zttest::TempFolder folder;
  const std::string testbed = folder.WriteFile("cp210x.umockdev", Testbed() + Spyder3Testbed());
  const std::string script = folder.WriteFile("cp210x.ioctl", IoctlScript());
  const std::string spyder3 = folder.WriteFile("spyder3.ioctl", Spyder3IoctlScript());
  auto run = [&](const char* mode) {
    return zttest::RunTool({"umockdev-run", "--device", testbed, "--ioctl", "/dev/bus/usb/001/002=" + script,
                            "--ioctl", "/dev/bus/usb/001/003=" + spyder3, "--", ZT_USB_LIBUSB_PROBE, mode},
                           std::string(), 10);
  };
  // Enumeration, descriptors, open and configuration need no transfer.
  const zttest::ToolResult count = run("count");
  ASSERT_TRUE(count.started);
  EXPECT_EQ(count.out, "count 1\n");
  // The Spyder 3 is found with its sub-class, without a transfer.
  const zttest::ToolResult found = run("spyder3");
  EXPECT_EQ(found.out.substr(0, found.out.find('\n') + 1), "spyder3 1 subclass 0\n");
  // libusb alone next: where umockdev cannot complete a usbdevfs transfer
  // for this libusb, the emulation cannot check ours.
  const zttest::ToolResult raw = run("raw");
  if (raw.out != "ctrl 4\n")
    GTEST_SKIP()
        << "umockdev's usbdevfs emulation does not complete libusb's control transfer here (libusb alone "
        << (raw.timedOut ? "hung" : "answered \"" + raw.out + "\"") << "); the control transfer of our "
        << "backend is checked over the USB stand-in only";
  const zttest::ToolResult bridge = run("bridge");
  EXPECT_EQ(bridge.out, "count 1\nsetbaud 0\n");
  EXPECT_EQ(run("spyder3").out, "spyder3 1 subclass 0\nopen 1\nstart 1\n");
}

}  // namespace ztusblibusbumockdev_test
