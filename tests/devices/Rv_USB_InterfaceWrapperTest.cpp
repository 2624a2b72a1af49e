#include "Rv_USB_DeviceWrapper.h"
#include "Rv_USB_InterfaceWrapper.h"
#include "ZtUSBStandIn.h"
#include "support/ZtTestKit.h"

namespace rv_usb_interfacewrapper_test {

// A device with one interface whose bulk input endpoint (64-byte packets)
// serves bytes 0, 1, 2, ... from a source that hands out at most perRead bytes
// per transfer; every transfer's size is logged.
struct CountingDevice {
  CountingDevice() {
    device = standIn.Attach(0x1234, 0x5678);
    ZtUSBInterfaceInfo interface;
    interface.endpoints = {
        {0x02, kZtUSBBulk, 64, 0}, {0x83, kZtUSBBulk, 64, 0}, {0x84, kZtUSBInterrupt, 8, 1}};
    device->interfaces = {interface};
    // The callback keeps the address of this object, so a CountingDevice has to stay where it was
    // built; a copied or moved one would still count in the old object.
    device->onBulk = [this](uint8_t endpoint, void* data, uint32_t size, uint32_t* done) {
      // Bit 7 of an endpoint address marks input, so 0x02 lands here and 0x83 does not. Writes
      // succeed in full and stay out of the transfer log.
      if (!(endpoint & 0x80)) {
        *done = size;
        return kZtUSBSuccess;
      }
      // Logged before the failure check, so a failed read shows up in the list as well.
      transfers.push_back(size);
      if (failReads) return kZtUSBTimeout;
      // A transfer of size 0 gives n = 0: it succeeds, delivers nothing and leaves the counter
      // alone.
      const uint32_t n = std::min(size, perRead);
      for (uint32_t i = 0; i < n; ++i) static_cast<uint8_t*>(data)[i] = uint8_t(next++);
      *done = n;
      return kZtUSBSuccess;
    };
    wrapper = Rv_USB_DeviceWrapper::Create(device);
  }

  // The size goes in as the wanted count and comes back as the delivered one, to which the buffer
  // is cut. The 0xEE filling makes a reported but unwritten byte stand out from the expected
  // count, and the 16 spare bytes give an overrun some room.
  std::vector<uint8_t> Read(unsigned int wanted, int* status = nullptr) {
    std::vector<uint8_t> buffer(wanted + 16, 0xEE);
    unsigned int size = wanted;
    const int result = wrapper->ReadBulk(buffer.data(), &size, 100);
    if (status) *status = result;
    buffer.resize(size);
    return buffer;
  }

  ZtUSBStandIn standIn;
  std::shared_ptr<ZtUSBStandInDevice> device;
  std::unique_ptr<Rv_USB_DeviceWrapper> wrapper;
  std::vector<uint32_t> transfers;
  uint32_t perRead = 512;
  bool failReads = false;
  int next = 0;
};

// Values wrap at 256 just as the device's do, so Counting(512, 2) is {0, 1}.
std::vector<uint8_t> Counting(int from, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(from + i));
  return bytes;
}

TEST(Rv_USB_InterfaceWrapperTest, DescribesPipesAndClearsStalls) {
  CountingDevice d;
  ASSERT_TRUE(d.wrapper);
  Rv_USB_InterfaceWrapper* interface = d.wrapper->InterfaceAtIndex(0);
  ASSERT_NE(interface, nullptr);
  // Three endpoints give four pipes, because pipe 0 is the control pipe. Pipe numbers are endpoint
  // addresses without the direction bit: 0x83 becomes number 3 with direction 1.
  ASSERT_EQ(interface->NumPipes(), 4);
  EXPECT_EQ(interface->Pipe(0).transferType, kZtUSBControl);
  EXPECT_EQ(interface->Pipe(1).number, 2);
  EXPECT_EQ(interface->Pipe(1).direction, 0);
  EXPECT_EQ(interface->Pipe(2).number, 3);
  EXPECT_EQ(interface->Pipe(2).direction, 1);
  EXPECT_EQ(interface->Pipe(3).transferType, kZtUSBInterrupt);
  EXPECT_EQ(interface->Pipe(3).interval, 1);
  // The log uses decimal addresses: 131 is 0x83 and 132 is 0x84. It also fixes the order, with the
  // configuration set before the claim and the stalls cleared last.
  EXPECT_EQ(d.device->log, (std::vector<std::string>{"set-config 1", "claim 0", "clear-stall 2",
                                                     "clear-stall 131", "clear-stall 132"}));
}

// Reads on a 64-byte pipe: the transfers made and the bytes delivered.
TEST(Rv_USB_InterfaceWrapperTest, PaddingReads) {
  struct Step {
    unsigned int wanted;
    std::vector<uint32_t> transfers;
    int first;  // first byte delivered
    int count;
    unsigned long padding;  // left after the read
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Whole packets are read straight into the result and a remainder comes from a 512-byte read
  // whose surplus is kept. For 70 bytes that is 64 straight, then 6 out of 512, leaving 506. In
  // the last case the 511 kept bytes are delivered first, the missing 9 come from a new 512-byte
  // read, and 503 remain.
  const Case cases[] = {
      {"1 then 3 from the padding", {{1, {512}, 0, 1, 511}, {3, {}, 1, 3, 508}}},
      {"128: one straight transfer", {{128, {128}, 0, 128, 0}}},
      {"70: 64 straight, 6 from a padding read", {{70, {64, 512}, 0, 70, 506}}},
      {"padding too small: delivered, then a new read", {{1, {512}, 0, 1, 511}, {520, {512}, 1, 520, 503}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingDevice d;
    d.perRead = 512;
    for (const Step& step : c.steps) {
      // The steps of a case share one device, so the padding carries over, while the transfer list
      // has to cover the current step alone.
      d.transfers.clear();
      int status = -99;
      const std::vector<uint8_t> got = d.Read(step.wanted, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(d.transfers, step.transfers);
      EXPECT_EQ(got, Counting(step.first, step.count));
      EXPECT_EQ(d.wrapper->PaddingBufCountAtInterfaceIndex(0), step.padding);
    }
  }
}

TEST(Rv_USB_InterfaceWrapperTest, ShortStraightReadEndsWithAZeroRead) {
  CountingDevice d;
  d.perRead = 40;
  int status = -99;
  EXPECT_EQ(d.Read(128, &status), Counting(0, 40));
  EXPECT_EQ(status, 0);
  // After 40 of the 128 bytes the read does not ask for the missing 88: one transfer of size 0
  // follows and the short result still counts as success.
  EXPECT_EQ(d.transfers, (std::vector<uint32_t>{128, 0}));
}

TEST(Rv_USB_InterfaceWrapperTest, FailedReadDeliversNothingAndDropsThePadding) {
  CountingDevice d;
  d.Read(1);
  ASSERT_EQ(d.wrapper->PaddingBufCountAtInterfaceIndex(0), 511u);
  d.failReads = true;
  int status = 0;
  // The 600 bytes exceed the 511 kept ones, so a transfer is needed. When it fails, the 511 bytes
  // already at hand are not delivered either.
  EXPECT_TRUE(d.Read(600, &status).empty());
  EXPECT_EQ(status, kZtUSBTimeout);
  EXPECT_EQ(d.wrapper->PaddingBufCountAtInterfaceIndex(0), 0u);
}

TEST(Rv_USB_InterfaceWrapperTest, SetPaddingBufCount) {
  CountingDevice d;
  d.Read(1);
  // A count above the 511 bytes held changes nothing, so the padding cannot be made to cover bytes
  // that were never read.
  d.wrapper->SetPaddingBufCountAtInterfaceIndex(512, 0);
  EXPECT_EQ(d.wrapper->PaddingBufCountAtInterfaceIndex(0), 511u);
  d.wrapper->SetPaddingBufCountAtInterfaceIndex(0, 0);
  EXPECT_EQ(d.wrapper->PaddingBufCountAtInterfaceIndex(0), 0u);
  // The next read goes to the device again instead of the old surplus.
  d.transfers.clear();
  // The first read took 512 bytes off the device's counter, so fresh data starts at 512. Old
  // surplus would have started at 1.
  EXPECT_EQ(d.Read(2), Counting(512, 2));
  EXPECT_EQ(d.transfers, (std::vector<uint32_t>{512}));
  // Positions without an interface: 0 and nothing.
  d.wrapper->SetPaddingBufCountAtInterfaceIndex(5, 1);
  EXPECT_EQ(d.wrapper->PaddingBufCountAtInterfaceIndex(1), 0u);
}

TEST(Rv_USB_InterfaceWrapperTest, ExclusivelyHeldInterfaceHasNoPipes) {
  ZtUSBStandIn standIn;
  auto device = standIn.Attach(0x1234, 0x5678);
  ZtUSBInterfaceInfo interface;
  interface.endpoints = {{0x02, kZtUSBBulk, 64, 0}, {0x83, kZtUSBBulk, 64, 0}};
  device->interfaces = {interface};
  device->claimStatus = kZtUSBExclusiveAccess;
  std::unique_ptr<Rv_USB_DeviceWrapper> wrapper = Rv_USB_DeviceWrapper::Create(device);
  ASSERT_TRUE(wrapper);
  // A refused claim does not make Create fail: the interface is still listed, but without pipes,
  // and bulk calls then answer -1.
  ASSERT_EQ(wrapper->InterfaceCount(), 1);
  EXPECT_EQ(wrapper->InterfaceAtIndex(0)->NumPipes(), 0);
  unsigned int size = 4;
  uint8_t buffer[4];
  EXPECT_EQ(wrapper->ReadBulk(buffer, &size, 10), -1);
  EXPECT_EQ(wrapper->WriteBulk(buffer, 4, 10), -1);
}

TEST(Rv_USB_InterfaceWrapperTest, BulkWithoutThePipeOrInterface) {
  ZtUSBStandIn standIn;
  auto device = standIn.Attach(0x1234, 0x5678);
  ZtUSBInterfaceInfo interface;
  interface.endpoints = {{0x84, kZtUSBInterrupt, 8, 1}};
  device->interfaces = {interface};
  std::unique_ptr<Rv_USB_DeviceWrapper> wrapper = Rv_USB_DeviceWrapper::Create(device);
  ASSERT_TRUE(wrapper);
  unsigned int size = 4;
  uint8_t buffer[4];
  EXPECT_EQ(wrapper->ReadBulk(buffer, &size, 10), -1);
  EXPECT_EQ(wrapper->WriteBulk(buffer, 4, 10), -1);
  // Index 1 has no interface, while index 0 lacks bulk pipes. Both give -1, so a caller cannot
  // tell the two apart by the result.
  EXPECT_EQ(wrapper->ReadBulkAtIndex(1, buffer, &size, 10), -1);
  EXPECT_EQ(wrapper->WriteBulkAtIndex(1, buffer, 4, 10), -1);
}

TEST(Rv_USB_InterfaceWrapperTest, DeviceThatCannotBeSetUpIsNull) {
  struct Case {
    const char* name;
    int openStatus;
    int configurations;
  };
  const Case cases[] = {{"open fails", kZtUSBError, 1}, {"no configuration", kZtUSBSuccess, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtUSBStandIn standIn;
    auto device = standIn.Attach(0x1234, 0x5678);
    device->openStatus = c.openStatus;
    device->configurationCount = c.configurations;
    EXPECT_FALSE(Rv_USB_DeviceWrapper::Create(device));
    // In the second case the open itself is set to succeed, so this also shows that Create leaves
    // no device open when it gives up.
    EXPECT_FALSE(device->IsOpen());
  }
}

}  // namespace rv_usb_interfacewrapper_test
