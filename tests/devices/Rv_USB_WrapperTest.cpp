#include "Rv_USB_Wrapper.h"
#include "ZtUSBStandIn.h"
#include "support/ZtTestKit.h"

namespace rv_usb_wrapper_test {

struct Recorder : Rv_USB_Listener {
  void AddedDevice(Rv_USB_DeviceWrapper* device) override {
    // The location is read during the call and no device pointer is kept, so the events stay valid
    // after a device is gone.
    events.push_back("added " + Hex(device->LocationID()));
  }
  void RemovedDevice(Rv_USB_DeviceWrapper* device) override {
    events.push_back("removed " + Hex(device->LocationID()));
  }
  static std::string Hex(unsigned long value) {
    char text[16];
    // No leading zeros are printed: 0x01100000 becomes "1100000". Text beyond 15 characters would
    // be cut by snprintf.
    snprintf(text, sizeof text, "%lx", value);
    return text;
  }
  std::vector<std::string> events;
};

std::shared_ptr<ZtUSBStandInDevice> AttachWithInterface(ZtUSBStandIn& standIn, uint16_t product,
                                                        uint32_t location) {
  auto device = standIn.Attach(0x10C4, product, location);
  ZtUSBInterfaceInfo interface;
  interface.endpoints = {{0x01, kZtUSBBulk, 64, 0}, {0x81, kZtUSBBulk, 64, 0}};
  device->interfaces = {interface};
  return device;
}

TEST(Rv_USB_WrapperTest, RemovingOneOfTwoKeepsTheOther) {
  ZtUSBScopedStandIn scoped;
  auto first = AttachWithInterface(scoped.standIn, 0xEA60, 0x01100000);
  auto second = AttachWithInterface(scoped.standIn, 0xEA60, 0x01200000);
  AttachWithInterface(scoped.standIn, 0xEA61, 0x01300000);  // another product
  Recorder recorder;
  // Devices attached before the wrapper was built are reported as added too. The recorder is
  // declared first so that it outlives the wrapper that holds its address.
  Rv_USB_Wrapper wrapper(0x10C4, 0xEA60, &recorder);
  EXPECT_EQ(wrapper.DeviceCount(), 2);
  first->Remove();
  EXPECT_EQ(wrapper.DeviceCount(), 1);
  ASSERT_NE(wrapper.DeviceAtIndex(0), nullptr);
  // The second device has moved from index 1 to index 0: an index is a position in the list and
  // does not stay with a device.
  EXPECT_EQ(wrapper.DeviceAtIndex(0)->LocationID(), 0x01200000u);
  EXPECT_EQ(wrapper.DeviceAtIndex(1), nullptr);
  EXPECT_TRUE(second->IsOpen());
  EXPECT_FALSE(first->IsOpen());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"added 1100000", "added 1200000", "removed 1100000"}));
}

TEST(Rv_USB_WrapperTest, ArrivalsJoinAtTheEnd) {
  ZtUSBScopedStandIn scoped;
  Rv_USB_Wrapper wrapper(0x10C4, 0xEA60);
  EXPECT_EQ(wrapper.DeviceCount(), 0);
  EXPECT_EQ(wrapper.DeviceAtIndex(0), nullptr);
  // The higher location arrives first, so the result can be told apart from a list sorted by
  // location.
  AttachWithInterface(scoped.standIn, 0xEA60, 0x01500000);
  AttachWithInterface(scoped.standIn, 0xEA60, 0x01400000);
  ASSERT_EQ(wrapper.DeviceCount(), 2);
  EXPECT_EQ(wrapper.DeviceAtIndex(0)->LocationID(), 0x01500000u);
  EXPECT_EQ(wrapper.DeviceAtIndex(1)->LocationID(), 0x01400000u);
  EXPECT_EQ(wrapper.USBVendorID(), 0x10C4u);
  EXPECT_EQ(wrapper.USBProductID(), 0xEA60u);
}

TEST(Rv_USB_WrapperTest, DeviceThatDoesNotOpenIsLeftOut) {
  ZtUSBScopedStandIn scoped;
  // The status is set before the wrapper exists, because the wrapper opens the devices it finds
  // while it is being built.
  AttachWithInterface(scoped.standIn, 0xEA60, 0x01100000)->openStatus = kZtUSBError;
  AttachWithInterface(scoped.standIn, 0xEA60, 0x01200000);
  Rv_USB_Wrapper wrapper(0x10C4, 0xEA60);
  ASSERT_EQ(wrapper.DeviceCount(), 1);
  EXPECT_EQ(wrapper.DeviceAtIndex(0)->LocationID(), 0x01200000u);
}

// On the real backend, ids no device has give an empty list, not an error
// (also on a machine without USB access).
TEST(Rv_USB_WrapperTest, LibusbBackendListsNothingForUnknownIds) {
  Rv_USB_Wrapper wrapper(0xFFFE, 0xFFFD);
  EXPECT_EQ(wrapper.DeviceCount(), 0);
  EXPECT_EQ(wrapper.DeviceAtIndex(0), nullptr);
}

}  // namespace rv_usb_wrapper_test
