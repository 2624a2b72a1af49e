// The serial port stream over pseudo-terminals, with the system calls and
// the tick clock replaced where a test needs to count reads or make them fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtSerialStream.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace ztserialstream_test {

VXSerialPortInfoRecord Options() {
  VXSerialPortInfoRecord options;
  options.baudRate = 19200;
  return options;
}

// The replaced clock and what the replaced calls saw.
uint64_t gNow = 0;
int gReads = 0;
int gOpens = 0;
int gCloses = 0;
uint64_t gAdvance = 0;
std::string gWritten;
bool gInterrupted = false;

uint64_t Now() {
  return gNow;
}

// A silent port whose every read takes gAdvance ms.
ssize_t SilentRead(int, void*, size_t) {
  ++gReads;
  gNow += gAdvance;
  return 0;
}

// The terminal's own read, counted.
ssize_t CountedRead(int fd, void* buffer, size_t length) {
  ++gReads;
  return read(fd, buffer, length);
}

ssize_t FailingRead(int, void*, size_t) {
  errno = EIO;
  return -1;
}

// Takes at most two bytes per call, after one interrupted call.
ssize_t TrickleWrite(int, const void* buffer, size_t length) {
  if (!gInterrupted) {
    gInterrupted = true;
    errno = EINTR;
    return -1;
  }
  const size_t n = std::min<size_t>(length, 2);
  gWritten.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

ssize_t BrokenWrite(int, const void*, size_t) {
  errno = EPIPE;
  return -1;
}

int CountingOpen(int (*open)(const char*, int), const char* path, int flags) {
  ++gOpens;
  return open(path, flags);
}

class ZtSerialStreamTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    gNow = 1000;
    gReads = gOpens = gCloses = 0;
    gAdvance = 0;
    gWritten.clear();
    gInterrupted = false;
  }
  ~ZtSerialStreamTest() override { mStream->Delete(); }

  // The stream on the pty's slave, opened, with the calls as given.
  void OpenOn(const std::string& path) {
    mStream->SetSerialPort(Options(), zttest::SerialPortRecord(path));
    mStream->Open(kZtReadWriteAccess);
  }

  zttest::PtyPair mPty;
  ZtSerialStream* mStream = new ZtSerialStream();
};

// Reads end at (time-out + 15) / 16 sixtieths of a second: with each read
// taking 1 ms, a silent port is read until that many ms have passed.
TEST_F(ZtSerialStreamTest, TimeOutsBecomeSixtieths) {
  const struct {
    unsigned long timeOut;
    long ticks;
  } cases[] = {{250, 16}, {3000, 188}, {100, 7}, {1000, 63}};
  OpenOn(mPty.SlavePath());
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.read = SilentRead;
  zttest::ScopedSerialCalls replaced(calls);
  zttest::ScopedTickSource clock(Now);
  gAdvance = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeOut);
    gReads = 0;
    mStream->SetTimeOut(c.timeOut);
    char buffer[8];
    unsigned long got = 99;
    mStream->Read(buffer, sizeof buffer, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(gReads, (c.ticks * 1000 + 59) / 60);
  }
}

TEST_F(ZtSerialStreamTest, SilentPortMakesFourOneSecondReadsIn3000Ms) {
  OpenOn(mPty.SlavePath());
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.read = SilentRead;
  zttest::ScopedSerialCalls replaced(calls);
  zttest::ScopedTickSource clock(Now);
  gAdvance = 1000;
  mStream->SetTimeOut(3000);
  char buffer[8];
  unsigned long got = 99;
  mStream->Read(buffer, sizeof buffer, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(gReads, 4);
}

// The terminal itself waits 1.0 s for a first byte (no minimum count, a
// tenth-second timer of 10), also under a shorter time-out: one read of the
// real port, which returns nothing after at least that second.
TEST_F(ZtSerialStreamTest, RealSilentPortReturnsAfterOneTerminalWaitOfOneSecond) {
  OpenOn(mPty.SlavePath());
  const int port = open(mPty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(port, 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(port, &settings), 0);
  close(port);
  EXPECT_EQ(settings.c_cc[VMIN], 0);
  EXPECT_EQ(settings.c_cc[VTIME], 10);
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.read = CountedRead;
  zttest::ScopedSerialCalls replaced(calls);
  mStream->SetTimeOut(100);
  char buffer[8];
  unsigned long got = 99;
  const auto start = std::chrono::steady_clock::now();
  mStream->Read(buffer, sizeof buffer, &got);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(gReads, 1);
  // A loaded machine only makes the wait longer.
  EXPECT_GT(seconds, 0.8);
}

TEST_F(ZtSerialStreamTest, PartialReadReturnsWhatArrived) {
  OpenOn(mPty.SlavePath());
  mStream->SetTimeOut(250);
  mPty.Send("abc");
  char buffer[10] = {};
  unsigned long got = 0;
  mStream->Read(buffer, sizeof buffer, &got);
  EXPECT_EQ(std::string(buffer, got), "abc");
}

// Linux terminals start with CR-to-NL translation and XON/XOFF: a binary
// packet must pass both ways unchanged.
TEST_F(ZtSerialStreamTest, BinaryBytesPassUnchanged) {
  const std::string packet("\r\x11\x13\n\x00\xff\x7f", 7);
  OpenOn(mPty.SlavePath());
  mStream->SetTimeOut(250);
  mPty.Send(packet);
  char buffer[7] = {};
  unsigned long got = 0;
  mStream->Read(buffer, sizeof buffer, &got);
  EXPECT_EQ(std::string(buffer, got), packet);
  mStream->Write(packet.data(), packet.size(), nullptr);
  EXPECT_EQ(mPty.Receive(1000), packet);
}

TEST_F(ZtSerialStreamTest, OpeningAndClosingTwiceActsOnce) {
  static int (*realOpen)(const char*, int) = VXSystemFramework::SystemCalls().open;
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.open = [](const char* path, int flags) { return CountingOpen(realOpen, path, flags); };
  calls.close = [](int fd) {
    ++gCloses;
    return close(fd);
  };
  zttest::ScopedSerialCalls replaced(calls);
  mStream->SetSerialPort(Options(), zttest::SerialPortRecord(mPty.SlavePath()));
  EXPECT_FALSE(mStream->IsOpen());
  for (int round = 0; round < 2; ++round) {
    mStream->Open(kZtReadWriteAccess);
    mStream->Open(kZtReadWriteAccess);
    EXPECT_TRUE(mStream->IsOpen());
    mStream->Close();
    mStream->Close();
    EXPECT_FALSE(mStream->IsOpen());
  }
  EXPECT_EQ(gOpens, 2);
  EXPECT_EQ(gCloses, 2);
}

TEST_F(ZtSerialStreamTest, WithoutPortOrNotOpenIsFileNotOpen) {
  char buffer[4] = {};
  EXPECT_ZT_ERROR(mStream->Open(kZtReadWriteAccess), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(mStream->GetSerialPort(nullptr, nullptr), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(mStream->Read(buffer, 4, nullptr), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(mStream->Write(buffer, 4, nullptr), ZtErr::FileNotOpen);
  mStream->SetSerialPort(Options(), zttest::SerialPortRecord(mPty.SlavePath()));
  EXPECT_ZT_ERROR(mStream->Read(buffer, 4, nullptr), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(mStream->Write(buffer, 4, nullptr), ZtErr::FileNotOpen);
  VXXSerialPortNameRecord name;
  mStream->GetSerialPort(nullptr, &name);
  EXPECT_EQ(VXPortFieldText(name.openPath), mPty.SlavePath());
}

TEST_F(ZtSerialStreamTest, EmptyDevicePathGivesTheOpensErrno) {
  mStream->SetSerialPort(Options(), zttest::SerialPortRecord(""));
  const ZtError e = zttest::ErrorOf([&] { mStream->Open(kZtReadWriteAccess); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ENOENT));
  EXPECT_NE(std::string(e.what()).find("err"), std::string::npos) << e.what();
  EXPECT_FALSE(mStream->IsOpen());
}

// A failing call gives its errno; a missing one its failure value, which
// never passes for success.
TEST_F(ZtSerialStreamTest, CommunicatorFailuresAreTheirStatus) {
  OpenOn(mPty.SlavePath());
  char buffer[4] = {};
  {
    VXSystemCalls calls = VXSystemFramework::SystemCalls();
    calls.read = FailingRead;
    calls.write = BrokenWrite;
    zttest::ScopedSerialCalls replaced(calls);
    EXPECT_ZT_ERROR(mStream->Read(buffer, 4, nullptr), static_cast<unsigned long>(EIO));
    EXPECT_ZT_ERROR(mStream->Write(buffer, 4, nullptr), static_cast<unsigned long>(EPIPE));
    EXPECT_TRUE(mStream->IsOpen());
  }
  mStream->Close();
  zttest::ScopedSerialCalls missing(VXSystemCalls{});
  EXPECT_ANY_THROW(mStream->Open(kZtReadWriteAccess));
  EXPECT_FALSE(mStream->IsOpen());
}

// A write that takes part of the bytes (or is interrupted) goes on until
// all are out.
TEST_F(ZtSerialStreamTest, ShortWritesGoOnUntilAllAreOut) {
  OpenOn(mPty.SlavePath());
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.write = TrickleWrite;
  zttest::ScopedSerialCalls replaced(calls);
  unsigned long written = 0;
  mStream->Write("<H050100>", 9, &written);
  EXPECT_EQ(written, 9u);
  EXPECT_EQ(gWritten, "<H050100>");
}

TEST_F(ZtSerialStreamTest, PositionIsAlwaysZero) {
  OpenOn(mPty.SlavePath());
  mStream->SetPosition(12, kZtSeekFromStart);
  EXPECT_EQ(mStream->GetPosition(), 0);
}

}  // namespace ztserialstream_test
