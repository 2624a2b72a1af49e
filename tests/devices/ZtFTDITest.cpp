// The FTDI channel layer: over libftdi1 on this machine (no instrument), and
// its buffered reads, settings and purges over the stand-in.
#include "ZtFTDI.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "BrilloxWin32.h"
#include "CBrillox.h"
#include "ZtFTDIStandIn.h"
#include "support/ZtTestKit.h"

namespace ztftdi_test {

// libftdi1 is the transport: with no TORVIK attached there is none to count
// and none to open.
TEST(ZtFTDITest, LibftdiFindsNoInstrumentHere) {
  uint32_t entries = 99;
  EXPECT_EQ(FT_CreateDeviceInfoList(&entries), kFTOk);
  for (uint32_t i = 0; i < entries; ++i) {
    char description[64] = "";
    EXPECT_EQ(FT_GetDeviceInfoDetail(i, nullptr, nullptr, nullptr, nullptr, nullptr, description, nullptr),
              kFTOk);
  }
  EXPECT_EQ(FT_GetDeviceInfoDetail(entries, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kFTDeviceNotFound);
  CBrillox brillox;
  int count = -1;
  ASSERT_EQ(brillox.iKV27GetNumberBrilloxUSB(&count, "TORVIK"), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(brillox.iKV27OpenUSBPort("TORVIK"), -4);
  EXPECT_FALSE(brillox.IsOpen());
}

class ZtFTDIStandInTest : public ::testing::Test {
 protected:
  ZtFTDIStandInTest() : device(scoped.standIn.Attach("Bridge", "FT123")) {
    handle = FT_W32_CreateFile("Bridge", kFTGenericRead | kFTGenericWrite, 0, nullptr, kFTOpenExisting,
                               kFTOpenByDescription, nullptr);
  }
  ~ZtFTDIStandInTest() override {
    if (handle) FT_W32_CloseHandle(handle);
  }

  ZtFTDIScopedStandIn scoped;
  std::shared_ptr<ZtFTDIStandInDevice> device;
  FT_HANDLE handle = nullptr;
};

TEST_F(ZtFTDIStandInTest, OpensOnlyByExactDescription) {
  ASSERT_NE(handle, nullptr);
  uint32_t entries = 0;
  ASSERT_EQ(FT_CreateDeviceInfoList(&entries), kFTOk);
  ASSERT_EQ(entries, 1u);
  uint32_t flags = 0, id = 0;
  char serial[16], description[64];
  ASSERT_EQ(FT_GetDeviceInfoDetail(0, &flags, nullptr, &id, nullptr, serial, description, nullptr), kFTOk);
  EXPECT_STREQ(description, "Bridge");
  EXPECT_STREQ(serial, "FT123");
  EXPECT_EQ(flags & 1, 1u);  // opened
  // Held already, another description, or not by description: no handle.
  for (const char* name : {"Bridge", "bridge", "Bridge ", ""})
    EXPECT_EQ(FT_W32_CreateFile(name, kFTGenericRead | kFTGenericWrite, 0, nullptr, kFTOpenExisting,
                                kFTOpenByDescription, nullptr),
              nullptr)
        << name;
  FT_W32_CloseHandle(handle);
  handle = FT_W32_CreateFile("Bridge", kFTGenericRead, 0, nullptr, kFTOpenExisting, 0, nullptr);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(ZtFTDIStandInTest, SettingsReadBackAreTheLastWritten) {
  ASSERT_NE(handle, nullptr);
  FTDCB dcb;
  ASSERT_TRUE(FT_W32_GetCommState(handle, &dcb));
  EXPECT_EQ(dcb.BaudRate, 9600u);
  dcb.BaudRate = 117647;
  dcb.fDtrControl = kFTDtrControlEnable;
  dcb.fOutxCtsFlow = 1;
  ASSERT_TRUE(FT_W32_SetCommState(handle, &dcb));
  FTDCB back;
  ASSERT_TRUE(FT_W32_GetCommState(handle, &back));
  EXPECT_EQ(back.BaudRate, 117647u);
  EXPECT_EQ(back.fDtrControl, kFTDtrControlEnable);
  EXPECT_EQ(device->log.back(), "line 117647 8N1 dtr flow");
  FTTIMEOUTS timeouts;
  timeouts.ReadTotalTimeoutConstant = 7;
  ASSERT_TRUE(FT_W32_SetCommTimeouts(handle, &timeouts));
  FTTIMEOUTS timeoutsBack;
  ASSERT_TRUE(FT_W32_GetCommTimeouts(handle, &timeoutsBack));
  EXPECT_EQ(timeoutsBack.ReadTotalTimeoutConstant, 7u);
  EXPECT_EQ(FT_SetLatencyTimer(handle, 5), kFTOk);
  EXPECT_EQ(device->latency, 5);
}

TEST_F(ZtFTDIStandInTest, ReadsWhatArrivesWithinTheTimeouts) {
  ASSERT_NE(handle, nullptr);
  // Two bytes reach the host per poll.
  device->bytesPerPoll = 2;
  device->SendToHost({1, 2, 3, 4, 5, 6, 7});
  uint32_t queued = 0;
  ASSERT_EQ(FT_GetQueueStatus(handle, &queued), kFTOk);
  EXPECT_EQ(queued, 2u);
  FTTIMEOUTS timeouts;
  timeouts.ReadTotalTimeoutConstant = 2000;
  ASSERT_TRUE(FT_W32_SetCommTimeouts(handle, &timeouts));
  uint8_t bytes[8] = {};
  uint32_t read = 0;
  ASSERT_EQ(FT_Read(handle, bytes, 5, &read), kFTOk);
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(bytes[4], 5);
  // Fewer bytes than asked for: what there is, once the time-out passed.
  timeouts.ReadTotalTimeoutConstant = 1;
  ASSERT_TRUE(FT_W32_SetCommTimeouts(handle, &timeouts));
  ASSERT_EQ(FT_Read(handle, bytes, 4, &read), kFTOk);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(bytes[1], 7);

  // A purge drops what was received and what was on its way.
  device->SendToHost({8, 9, 10, 11});
  ASSERT_EQ(FT_GetQueueStatus(handle, &queued), kFTOk);
  ASSERT_TRUE(FT_W32_PurgeComm(handle, kFTPurgeRxClear | kFTPurgeRxAbort));
  ASSERT_EQ(FT_GetQueueStatus(handle, &queued), kFTOk);
  EXPECT_EQ(queued, 0u);
}

TEST_F(ZtFTDIStandInTest, WritesReachTheDevice) {
  ASSERT_NE(handle, nullptr);
  std::vector<uint8_t> got;
  device->onWrite = [&](const uint8_t* bytes, size_t size) { got.assign(bytes, bytes + size); };
  const uint8_t bytes[3] = {0x02, 0x00, 0xFE};
  uint32_t written = 0;
  ASSERT_EQ(FT_Write(handle, bytes, 3, &written), kFTOk);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(got, (std::vector<uint8_t>{0x02, 0x00, 0xFE}));
  EXPECT_EQ(FT_Write(nullptr, bytes, 3, &written), kFTInvalidHandle);
  EXPECT_EQ(FT_Read(nullptr, got.data(), 1, &written), kFTInvalidHandle);
  EXPECT_FALSE(FT_W32_PurgeComm(nullptr, kFTPurgeRxClear));
}

// The class's milliseconds come from the monotonic clock, not the time of
// day, so that a clock set back does not stretch its waits.
TEST(BrilloxClockTest, TickCountIsMonotonic) {
  using namespace std::chrono;
  const long steady = long(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  const long wall = long(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  const long ticks = long(GetTickCount());
  EXPECT_LT(std::labs(ticks - steady), 1000);
  EXPECT_GT(std::labs(ticks - wall), 1000000);
}

}  // namespace ztftdi_test
