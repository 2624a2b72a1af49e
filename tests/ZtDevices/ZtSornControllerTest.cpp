// The controller board over a pseudo-terminal, with a scripted board on its
// master side (support/ZtSornBoard.h) found through a test tree of by-id
// links. The board answers only at its own line speed, as a real one does;
// our side's terminal reads wait 20 ms instead of the terminal's 1.0 s, and
// every ZtSystem::Delay is recorded instead of slept.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSornController.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtScriptedSornBoard.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace ztsorncontroller_test {

using Fault = zttest::SornBoard::Fault;
using zttest::ScopedSleep;

// The fixture links this name to mBoard and an FTDI adapter's name to mOther, so a test can tell
// whether the search picks its port by name.
constexpr const char* kBridgeName = "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";

// A poll that times out or fails gives 0, which is also what a terminal read gives when its own
// wait ends without a byte. The caller therefore sees a silent port after 20 ms and goes by its
// own time-out from there.
ssize_t QuickRead(int fd, void* buffer, size_t length) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 20) <= 0) return 0;
  return read(fd, buffer, length);
}

VXSystemCalls QuickCalls() {
  // Starting from the calls in place keeps open, write and the rest working on the real
  // pseudo-terminal; just the read is exchanged.
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.read = QuickRead;
  return calls;
}

// A clock that runs 100 ms a look, so that reads from a silent port end at
// once.
uint64_t FastClock() {
  // The count is static and runs on from one test to the next, so only differences between two
  // looks mean anything.
  static uint64_t now = 0;
  return now += 100;
}

// A clock that runs 300 ms a look: a reply still has about ten of our side's
// 20 ms reads to arrive, and the 3 s reply time-out passes in 0.2 s.
uint64_t BriskClock() {
  // With 300 ms a look, 3000 ms are gone after ten looks, and ten reads of 20 ms make the 0.2 s of
  // real time.
  static uint64_t now = 0;
  return now += 300;
}

// A request as the board logs it: the baud, the bytes in hex with the
// checksum computed here.
std::string Req(unsigned long baud, std::vector<uint8_t> body) {
  // The length byte counts itself and the checksum, hence the 2 on top of the body. Body 03 04
  // gives 04 03 04, which adds up to 0x0B, and the checksum F5 brings the sum to 0x100.
  std::vector<uint8_t> bytes{static_cast<uint8_t>(body.size() + 2)};
  bytes.insert(bytes.end(), body.begin(), body.end());
  bytes.push_back(zttest::SornBoard::Checksum(bytes, bytes.size()));
  return zttest::SornBoard::Line({bytes, baud, true}) + "\n";
}
// Command 3 asks for one control. The default rate is the one an open without a setting tries
// first, so most expectations can leave it out.
std::string Read(unsigned char address, unsigned long baud = 115200) {
  return Req(baud, {3, address});
}
// Command 4 sets one control to a one-byte value. Two-byte values, as the type 5 white needs, are
// spelled out with Req instead.
std::string Write(unsigned char address, unsigned char value, unsigned long baud = 115200) {
  return Req(baud, {4, address, value});
}

// An RGB transform of the test's choice (identity by default).
class Curves : public ZtTrafo {
 public:
  // Version and type are free to choose so that a test can hand over a transform the upload must
  // refuse: version 2 or a Lab source.
  explicit Curves(std::function<double(int channel, double level)> f = nullptr, int version = 1,
                  unsigned long type = ZtSpace::RGB)
      : mF(std::move(f)), mVersion(version), mType(type) {}
  int GetAPIVersion() const override { return mVersion; }
  unsigned long GetSrcType() const override { return mType; }
  // The copy gives dst its dimension and is already the whole identity when there is no function.
  // Otherwise each component is computed from src, with its index passed as the channel.
  void TransformVectorData(const ZtVectorData& src, ZtVectorData& dst) override {
    dst = src;
    if (mF)
      for (int c = 0; c < dst.GetDim(); ++c) dst(c) = mF(c, src(c));
  }

 private:
  std::function<double(int, double)> mF;
  int mVersion;
  unsigned long mType;
};

// Keeps each reported fraction with the tick at which it came. TickCount goes through the replaced
// clock, so in a test with a counting clock the recording itself moves the time on by one look.
class Progress : public ZtProgress {
 public:
  void DoProgress(double fraction) override {
    fractions.push_back(fraction);
    ticks.push_back(ZtSystem::TickCount());
  }
  std::vector<double> fractions;
  std::vector<uint64_t> ticks;
};

// Member order matters: the boards, the replaced calls and the sleep recorder are built before
// mDevice and destroyed after it, so the device meets the test's surroundings for its whole life,
// closing included.
class ZtSornControllerTest : public zttest::QuietTest {
 protected:
  // The foreign adapter is linked as well, so that a search which took any serial port could reach
  // mOther and leave a request in its log.
  ZtSornControllerTest() {
    mTree.Link("usb-FTDI_FT232R_USB_UART_A1-if00-port0", mOther.SlavePath());
    mTree.Link(kBridgeName, mBoard.SlavePath());
  }
  // What f changes stays until it is set again. A test that opens a second device finds the board
  // as the first one left it, faults included.
  void SetBoard(std::function<void(zttest::SornBoard&)> f) {
    mBoard.With([&](zttest::SornBoard& b) { f(b); });
  }
  // Opens with a board of the type byte, then forgets what was sent.
  void Open(uint8_t typeByte = 16) {
    // The byte has to be in place before the open, because the type is read from control 29 there
    // and kept by the device afterwards.
    SetBoard([&](zttest::SornBoard& b) { b.controls[29] = typeByte; });
    mDevice.OpenStream();
    mBoard.ClearLog();
    // The exchanges of the open leave their own waits in the log, which would stand in front of
    // those a test compares.
    ScopedSleep::Clear();
  }
  // Asks for the link setting by its string command: the rate in use as decimal text, or "0" when
  // none is set. The longest one used here, "115200", takes seven bytes with its end.
  std::string Settings(ZtSornController& device) {
    char out[16] = {};
    device.ReadWrite("GetSettings", nullptr, out, sizeof out);
    return out;
  }
  // Copies count bytes of the board's curve memory; from is the address the device wrote to. At
  // the default base, red starts at 0x200, green at 0x400 and blue at 0x600, each with 256 values
  // of two bytes.
  std::vector<uint8_t> Curve(size_t from, size_t count) {
    return mBoard.With([&](zttest::SornBoard& b) {
      return std::vector<uint8_t>(b.curves.begin() + long(from), b.curves.begin() + long(from + count));
    });
  }
  // Reads the line settings from outside the process; they belong to the terminal, not to the
  // descriptor that set them. The space in front lets a flag searched with a leading space match
  // at the very start of the output.
  std::string Stty() {
    const zttest::ToolResult r = zttest::RunTool({"stty", "-F", mBoard.SlavePath(), "-a"}, "", 20);
    EXPECT_EQ(r.exitCode, 0);
    return " " + r.out;
  }

  zttest::SerialPortTree mTree;
  zttest::ScriptedSornBoard mBoard;
  zttest::ScriptedSornBoard mOther;
  zttest::ScopedSerialCalls mCalls{QuickCalls()};
  ScopedSleep mSleep;
  ZtSornController mDevice;
};

// --- Opening ---------------------------------------------------------------------------------

TEST_F(ZtSornControllerTest, OpensTheBridgePortAt115200AndSttyAgrees) {
  // The open sends two requests: control 4 shows whether a board answers at this rate, then
  // control 29 gives its type.
  mDevice.OpenStream();
  EXPECT_EQ(mBoard.Log(), Read(4) + Read(29));
  EXPECT_EQ(mOther.Log(), "");  // not a bridge's name
  EXPECT_EQ(Settings(mDevice), "115200");
  EXPECT_EQ(mDevice.GetBoardType(), 5);
  if (!zttest::HaveTool("stty")) {
    ZT_SKIP_WITHOUT_TOOL() << "stty (coreutils) is missing";
  }
  const std::string stty = Stty();
  // stty puts a minus before a flag that is off. The space behind "-echo " keeps longer names such
  // as -echoe from matching, and the one before " cs8" makes it a whole word.
  for (const char* flag : {"speed 115200 baud", " cs8", "-parenb", "-cstopb", "-crtscts", "-icanon", "-echo ",
                           "-isig", "-opost", "-ixon"}) {
    EXPECT_NE(stty.find(flag), std::string::npos) << flag << "\n" << stty;
  }
  mDevice.OpenStream();  // open already: nothing sent
  EXPECT_EQ(mBoard.Log(), Read(4) + Read(29));
}

// The rate that worked last is tried first; a board at another rate stays
// silent, and each silent rate costs 10 s before the next.
TEST_F(ZtSornControllerTest, BaudOrderFollowsTheLinkSetting) {
  // A rate is given up after three unanswered requests for control 4. Control 29 is asked only at
  // the rate that answered, so it is missing here.
  const std::string silent = Read(4) + Read(4) + Read(4);
  const struct {
    const char* setting;
    unsigned long boardBaud;
    std::string log;
    unsigned long waited10s;
  } cases[] = {
      {"0", 38400, silent + Read(4, 38400) + Read(29, 38400), 1},
      {"38400", 38400, Read(4, 38400) + Read(29, 38400), 0},
      {"115200", 38400, silent + Read(4, 38400) + Read(29, 38400), 1},
      {"38400", 115200, Req(38400, {3, 4}) + Req(38400, {3, 4}) + Req(38400, {3, 4}) + Read(4) + Read(29), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " / " + std::to_string(c.boardBaud));
    // Rate and log are reset together, so the log holds this case alone and the board is deaf to
    // the other rate from the first request on.
    SetBoard([&](zttest::SornBoard& b) {
      b.baud = c.boardBaud;
      b.requests.clear();
    });
    ScopedSleep::Clear();
    // A new device for each case: an open one would send nothing, and it would bring along the
    // setting of the case before.
    ZtSornController device;
    device.ReadWrite("SetSettings", c.setting, nullptr, 0);
    device.OpenStream();
    EXPECT_EQ(mBoard.Log(), c.log);
    EXPECT_EQ(Settings(device), std::to_string(c.boardBaud));
    // Just the 10 s waits are counted, since the log also holds the short waits of the exchanges.
    // They are recorded, not slept.
    EXPECT_EQ(std::count(ScopedSleep::Log().begin(), ScopedSleep::Log().end(), 10000ul), long(c.waited10s));
    if (c.boardBaud == 38400 && zttest::HaveTool("stty")) {
      EXPECT_NE(Stty().find("speed 38400 baud"), std::string::npos);
    }
  }
}

// A silent board: not found, the link setting at the fallback, 10 s per
// rate; the failed search caches no board type, so the next open asks.
TEST_F(ZtSornControllerTest, SilentBoardIsNotFound) {
  // A preset rate ends at the other of the two: 115200 leaves 38400, and 38400 leaves 115200.
  // Without a preset the setting stays 0.
  const struct {
    const char* setting;
    const char* fallback;
  } cases[] = {{"0", "0"}, {"115200", "38400"}, {"38400", "115200"}};
  SetBoard([](zttest::SornBoard& b) { b.fault = Fault::kSilent; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedSleep::Clear();
    ZtSornController device;
    device.ReadWrite("SetSettings", c.setting, nullptr, 0);
    {
      // Every look at this clock takes 100 ms off the time-outs, so three tries at each of two
      // rates pass without real waiting. The scope gives the clock back before the checks below.
      zttest::ScopedTickSource fast(FastClock);
      EXPECT_ZT_ERROR(device.OpenStream(), ZtErr::NotFound);
    }
    EXPECT_EQ(Settings(device), c.fallback);
    EXPECT_EQ(std::count(ScopedSleep::Log().begin(), ScopedSleep::Log().end(), 10000ul), 2);
    EXPECT_ZT_ERROR(device.WriteControl(3, 3), ZtErr::IOErr);  // closed
  }
  ZtSornController device;
  {
    zttest::ScopedTickSource fast(FastClock);
    EXPECT_ZT_ERROR(device.OpenStream(), ZtErr::NotFound);
  }
  // The same device is opened again with a board that now answers. Had the failed search kept a
  // type, Read(4) would stand alone in the log and the type would not be 4, which byte 18 gives.
  SetBoard([](zttest::SornBoard& b) {
    b.fault = Fault::kNone;
    b.controls[29] = 18;
    b.requests.clear();
  });
  device.OpenStream();
  EXPECT_EQ(mBoard.Log(), Read(4) + Read(29));
  EXPECT_EQ(device.GetBoardType(), 4);
}

// A board of no usable type is a failed open; byte 17 is a board without a
// type byte, which takes the fallback type.
TEST_F(ZtSornControllerTest, BoardOfNoUsableTypeIsNotOpened) {
  // Byte 5 maps to type 0. The board did answer at 115200, so the other rate is not tried, yet the
  // stream is closed again and the setting stays 0.
  SetBoard([](zttest::SornBoard& b) { b.controls[29] = 5; });
  EXPECT_ZT_ERROR(mDevice.OpenStream(), ZtErr::NotFound);
  EXPECT_EQ(mBoard.Log(), Read(4) + Read(29));  // the first success ends the search
  EXPECT_ZT_ERROR(mDevice.WriteControl(3, 3), ZtErr::IOErr);
  EXPECT_EQ(Settings(mDevice), "0");
  // The refused open leaves the device usable: the same one now opens and takes type 2, the
  // fallback at 115200.
  Open(17);
  EXPECT_EQ(mDevice.GetBoardType(), 2);
}

// --- Board types -----------------------------------------------------------------------------

TEST_F(ZtSornControllerTest, BoardTypeTable) {
  // Type 0 means not usable, and an open refuses such a board. The mapping is static and needs no
  // device; for these bytes the rate plays no part.
  const struct {
    int byte;
    int type;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 6}, {8, 7}, {16, 5}, {18, 4}, {5, 0}, {7, 0}, {9, 0}, {15, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZtSornController::BoardTypeOfByte(c.byte, 115200), c.type) << c.byte;
  }
  // These bytes name no type, so the rate decides: 38400 gives type 1, while 115200 and an unknown
  // rate of 0 give type 2.
  for (int byte : {0, 17, 19, 255}) {
    EXPECT_EQ(ZtSornController::BoardTypeOfByte(byte, 38400), 1) << byte;
    EXPECT_EQ(ZtSornController::BoardTypeOfByte(byte, 115200), 2) << byte;
    EXPECT_EQ(ZtSornController::BoardTypeOfByte(byte, 0), 2) << byte;
  }
}

TEST_F(ZtSornControllerTest, BoardTypeIsCachedAndFallsBackWithoutAnAnswer) {
  Open(16);
  // The board changes its byte behind the device's back. Type 5 and an empty log show that the
  // answer came from the cache and not from a new read.
  SetBoard([](zttest::SornBoard& b) { b.controls[29] = 18; });
  EXPECT_EQ(mDevice.GetBoardType(), 5);
  EXPECT_EQ(mBoard.Log(), "");

  // A board that does not answer control 29: the fallback of the link.
  const struct {
    unsigned long baud;
    int type;
  } cases[] = {{38400, 1}, {115200, 2}};
  // The board still answers control 4, so the search succeeds and only the type is left open.
  SetBoard([](zttest::SornBoard& b) { b.ignoreTypeReads = true; });
  for (const auto& c : cases) {
    SetBoard([&](zttest::SornBoard& b) { b.baud = c.baud; });
    ZtSornController device;
    // Presetting the board's own rate makes the first try succeed, which keeps the other rate's
    // tries and its 10 s wait out of the test.
    device.ReadWrite("SetSettings", std::to_string(c.baud).c_str(), nullptr, 0);
    device.OpenStream();
    EXPECT_EQ(device.GetBoardType(), c.type);
  }
  // Closed, with no setting: the type of no answer at 0 baud.
  ZtSornController closed;
  EXPECT_EQ(closed.GetBoardType(), 2);
}

// A read answered for another address is tried again after 100 ms, three
// passes in all.
TEST_F(ZtSornControllerTest, ControlReadOfAnotherAddress) {
  Open();
  SetBoard([](zttest::SornBoard& b) { b.fault = Fault::kOtherAddress; });
  EXPECT_ZT_ERROR(mDevice.ReadControl(29), ZtErr::IOErr);
  EXPECT_EQ(mBoard.Log(), Read(29) + Read(29) + Read(29));
  // Each pass waits 50 ms before its reply and 100 ms after the wrong address, also after the
  // third pass, where no further try follows.
  EXPECT_EQ(ScopedSleep::Log(), (std::vector<unsigned long>{50, 100, 50, 100, 50, 100}));
  // With the fault limited to one reply, the second pass gets the right address and the value 2
  // that the board holds in control 4.
  SetBoard([](zttest::SornBoard& b) {
    b.fault = Fault::kOtherAddress;
    b.faultCount = 1;
  });
  EXPECT_EQ(mDevice.ReadControl(4), 2);
}

// --- Controls --------------------------------------------------------------------------------

TEST_F(ZtSornControllerTest, SettersWriteTheirControls) {
  // The inputs are chosen to tell cutting from rounding: brightness 99.9 becomes 99 but contrast
  // 99.9 becomes 100, and red gain 50.5 becomes 51. Hue has 90 steps where the others have 100, so
  // 0.5 gives 45.
  const struct {
    const char* what;
    std::function<void(ZtSornController&)> set;
    unsigned char address;
    unsigned char value;
  } cases[] = {
      {"brightness is cut off", [](ZtSornController& d) { d.SetBrightness(0.999); }, 16, 99},
      {"contrast is rounded", [](ZtSornController& d) { d.SetContrast(0.999); }, 17, 100},
      {"hue in 90ths", [](ZtSornController& d) { d.SetHue(0.5); }, 22, 45},
      {"saturation", [](ZtSornController& d) { d.SetSaturation(0.254); }, 21, 25},
      {"red gain", [](ZtSornController& d) { d.SetRedGain(0.505); }, 26, 51},
      {"green gain", [](ZtSornController& d) { d.SetGreenGain(0.5); }, 27, 50},
      {"blue gain", [](ZtSornController& d) { d.SetBlueGain(1.0); }, 28, 100},
      {"user preset", [](ZtSornController& d) { d.SetUserRGB(); }, 3, 3},
      {"neutral preset", [](ZtSornController& d) { d.SetNeutralRGB(); }, 3, 1},
  };
  Open(16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mBoard.ClearLog();
    ScopedSleep::Clear();
    c.set(mDevice);
    EXPECT_EQ(mBoard.Log(), Write(c.address, c.value));
    EXPECT_EQ(mBoard.With([&](zttest::SornBoard& b) { return b.controls[c.address]; }), c.value);
    // 50 ms before the reply and 500 ms after the write apply to each control here. Brightness,
    // control 16, adds 3000 ms on this board type.
    const std::vector<unsigned long> waits =
        c.address == 16 ? std::vector<unsigned long>{50, 500, 3000} : std::vector<unsigned long>{50, 500};
    EXPECT_EQ(ScopedSleep::Log(), waits);
  }
}

TEST_F(ZtSornControllerTest, GettersReadTheirControls) {
  Open(16);
  // The getters undo the setters' scales: 42 / 100 is 0.42 and, for hue, 45 / 90 is 0.5. A stored
  // 255 comes back as 2.55, so values above 1 are not limited. Control 4 is passed on as it is.
  SetBoard([](zttest::SornBoard& b) {
    b.controls[4] = 7;
    b.controls[16] = 42;
    b.controls[17] = 50;
    b.controls[21] = 100;
    b.controls[22] = 45;
    b.controls[26] = 1;
    b.controls[27] = 2;
    b.controls[28] = 255;
  });
  EXPECT_EQ(mDevice.InputSource(), 7);
  EXPECT_DOUBLE_EQ(mDevice.GetBrightness(), 0.42);
  EXPECT_DOUBLE_EQ(mDevice.GetContrast(), 0.5);
  EXPECT_DOUBLE_EQ(mDevice.GetSaturation(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice.GetHue(), 0.5);
  EXPECT_DOUBLE_EQ(mDevice.GetRedGain(), 0.01);
  EXPECT_DOUBLE_EQ(mDevice.GetGreenGain(), 0.02);
  EXPECT_DOUBLE_EQ(mDevice.GetBlueGain(), 2.55);
  EXPECT_EQ(mBoard.Log(),
            Read(4) + Read(16) + Read(17) + Read(21) + Read(22) + Read(26) + Read(27) + Read(28));
}

// The request is the same as on type 5; only the last wait differs, 1000 ms in place of 3000.
TEST_F(ZtSornControllerTest, BrightnessWaitsLessOnType1) {
  Open(1);
  mDevice.SetBrightness(0.5);
  EXPECT_EQ(ScopedSleep::Log(), (std::vector<unsigned long>{50, 500, 1000}));
}

// Calibration mode: the mode control and then contrast and gains at one half;
// normal mode: the type's value; neither on a board of no type.
TEST_F(ZtSornControllerTest, ModesByBoardType) {
  // Two rows stand out: byte 1 takes 0 for normal mode, and byte 3 takes 2 for calibration. On the
  // other boards both modes write 1, so there the difference lies in the contrast and gains that
  // follow.
  const struct {
    uint8_t byte;
    unsigned char calibration;
    unsigned char normal;
  } cases[] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 1}, {4, 1, 1}, {8, 1, 1}, {16, 1, 1}, {18, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.byte));
    ZtSornController device;
    SetBoard([&](zttest::SornBoard& b) { b.controls[29] = c.byte; });
    device.OpenStream();
    mBoard.ClearLog();
    device.SetCalibrationMode();
    EXPECT_EQ(mBoard.Log(),
              Write(1, c.calibration) + Write(17, 50) + Write(26, 50) + Write(27, 50) + Write(28, 50));
    mBoard.ClearLog();
    device.SetNormalMode();
    // Reset sends the same single write as SetNormalMode, which is why the value is expected
    // twice.
    device.Reset();
    EXPECT_EQ(mBoard.Log(), Write(1, c.normal) + Write(1, c.normal));
  }
}

TEST_F(ZtSornControllerTest, BacklightOfType4InTwelveBits) {
  Open(18);
  EXPECT_TRUE(mDevice.SupportsBacklight());
  // Each channel is scaled to 4095 and cut off. 1.0 gives 0x0FFF, sent as 15 and 255; 0.5 gives
  // 2047.5, cut to 0x07FF, sent as 7 and 255. The high byte goes first, to the odd address.
  mDevice.SetBacklight(1.0, 0.5, 0.0);
  EXPECT_EQ(mBoard.Log(),
            Write(39, 15) + Write(38, 255) + Write(41, 7) + Write(40, 255) + Write(43, 0) + Write(42, 0));
}

// Type 5: the brightness of the largest, then the white's chromaticity
// (the default RGB's white, D50: x 0.3457, y 0.3585) in two-byte writes.
TEST_F(ZtSornControllerTest, BacklightOfType5AsBrightnessAndWhite) {
  Open(16);
  EXPECT_TRUE(mDevice.SupportsBacklight());
  // The white's coordinates go out in thousandths, cut off: 0.3457 gives 345 or 0x0159, and 0.3585
  // gives 358 or 0x0166. The 80 is the largest channel in hundredths. After the three writes with
  // their usual waits, 2000 ms more let the board settle.
  mDevice.SetBacklight(0.8, 0.8, 0.8);
  EXPECT_EQ(mBoard.Log(),
            Write(16, 80) + Req(115200, {4, 42, 0x01, 0x59}) + Req(115200, {4, 43, 0x01, 0x66}));
  EXPECT_EQ(ScopedSleep::Log(), (std::vector<unsigned long>{50, 500, 3000, 50, 500, 50, 500, 2000}));
}

// The refusal has to come before any request, so the log stays empty. The bytes stand for types 1,
// 2, 3, 6 and 7.
TEST_F(ZtSornControllerTest, NoBacklightOnOtherTypes) {
  for (uint8_t byte : {1, 2, 3, 4, 8}) {
    SCOPED_TRACE(int(byte));
    ZtSornController device;
    SetBoard([&](zttest::SornBoard& b) { b.controls[29] = byte; });
    device.OpenStream();
    mBoard.ClearLog();
    EXPECT_FALSE(device.SupportsBacklight());
    EXPECT_ZT_ERROR(device.SetBacklight(1, 1, 1), ZtErr::UndefProc);
    EXPECT_EQ(mBoard.Log(), "");
  }
}

// --- Calibration table -----------------------------------------------------------------------

// The table a transform gives, computed here: integer part of value x
// maximum / 255, clamped into 0 ... maximum, high byte first.
std::vector<uint8_t> ExpectedChannel(const std::function<double(double)>& f, double maximum) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) {
    // The value is cut toward zero first and clamped afterwards. Level 1 at 4095 gives 16.06, so
    // 16, stored as 00 10; -1 at 1023 gives -4.01, so -4, which the clamp turns into 0.
    double v = static_cast<double>(static_cast<long long>(f(i) * maximum / 255.0));
    v = v < 0 ? 0 : v > maximum ? maximum : v;
    bytes.push_back(static_cast<uint8_t>(static_cast<int>(v) >> 8));
    bytes.push_back(static_cast<uint8_t>(static_cast<int>(v) & 0xFF));
  }
  return bytes;
}

TEST_F(ZtSornControllerTest, IdentityUploadToType7) {
  Open(8);
  Curves identity;
  mDevice.SetRGBCalibration(identity, nullptr);
  const std::vector<zttest::SornRequest> requests =
      mBoard.With([](zttest::SornBoard& b) { return b.requests; });
  // Three channels of 256 values make 768, and four to a block make 192. Each block covers eight
  // bytes of memory, so the last starts at 0x200 + 191 * 8 = 0x7F8.
  ASSERT_EQ(requests.size(), 192u + 3u);
  EXPECT_EQ(requests[0].bytes[2] << 8 | requests[0].bytes[3], 0x0200);
  EXPECT_EQ(requests[191].bytes[2] << 8 | requests[191].bytes[3], 0x07F8);
  for (size_t i = 0; i < 192; ++i) {
    EXPECT_TRUE(requests[i].checksumOK);
    // Fourteen bytes: length, command, two for the address, the count, eight of data and the
    // checksum.
    EXPECT_EQ(requests[i].bytes.size(), 14u);
    EXPECT_EQ(requests[i].bytes[4], 4);  // four values a block
  }
  const std::vector<uint8_t> red = Curve(0x200, 512);
  EXPECT_EQ(red[2], 0x00);  // level 1: 16.06
  EXPECT_EQ(red[3], 16);
  EXPECT_EQ(red[510], 0x0F);  // level 255: 4095
  EXPECT_EQ(red[511], 0xFF);
  const std::vector<uint8_t> expected = ExpectedChannel([](double x) { return x; }, 4095);
  EXPECT_EQ(red, expected);
  EXPECT_EQ(Curve(0x400, 512), expected);
  EXPECT_EQ(Curve(0x600, 512), expected);
  // Then control 2 := 1, 2, 3, each with its waits.
  std::string tail;
  for (size_t i = 192; i < requests.size(); ++i) tail += zttest::SornBoard::Line(requests[i]) + "\n";
  EXPECT_EQ(tail, Write(2, 1) + Write(2, 2) + Write(2, 3));
  // Only the end of the log is compared, as each block before it has waits of its own. The first
  // 2000 falls between the last block and the first write to control 2.
  const std::vector<unsigned long> waits(ScopedSleep::Log().end() - 10, ScopedSleep::Log().end());
  EXPECT_EQ(waits, (std::vector<unsigned long>{2000, 50, 500, 2000, 50, 500, 2000, 50, 500, 2000}));
}

// Values beyond the range are clamped, not wrapped (-1 would become 0x00FF,
// a level far above the range 0x1xxx).
TEST_F(ZtSornControllerTest, UploadClampsIntoTheRange) {
  Open(18);  // type 4: up to 1023
  // Red lies below the range throughout. Green leaves it halfway: level 127 gives 1018, while
  // level 128 would give 1027 and is held at 1023. Blue stays inside and shows that the channels
  // do not affect each other.
  Curves wild([](int channel, double level) {
    return channel == 0 ? -1.0 : channel == 1 ? level * 2 : level;
  });
  mDevice.SetRGBCalibration(wild, nullptr);
  EXPECT_EQ(Curve(0x200, 512), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(Curve(0x400, 512), ExpectedChannel([](double x) { return x * 2; }, 1023));
  EXPECT_EQ(Curve(0x400 + 510, 2), (std::vector<uint8_t>{0x03, 0xFF}));
  EXPECT_EQ(Curve(0x600, 512), ExpectedChannel([](double x) { return x; }, 1023));
}

// Version and source type are checked before the first block, so a refused transform leaves the
// board's table untouched.
TEST_F(ZtSornControllerTest, UploadRefusesOtherTransforms) {
  Open(16);
  Curves version2(nullptr, 2);
  EXPECT_ZT_ERROR(mDevice.SetRGBCalibration(version2, nullptr), ZtErr::VersionErr);
  Curves lab(nullptr, 1, ZtSpace::Lab);
  EXPECT_ZT_ERROR(mDevice.SetRGBCalibration(lab, nullptr), ZtErr::WrongDataType);
  EXPECT_EQ(mBoard.Log(), "");
}

// Type 1 boards acknowledge each block four times: sent once, four replies.
TEST_F(ZtSornControllerTest, Type1TakesFourRepliesABlock) {
  Open(1);
  // Moves the whole table: red now starts at 0x1000 instead of 0x200. The count of 195, 192 blocks
  // and three writes to control 2, shows that no block was repeated for want of a reply.
  mDevice.SetBaseAddr(0x1000);
  mDevice.SetRGBCurve(1.0, nullptr);  // gamma 1: the identity
  const std::vector<zttest::SornRequest> requests =
      mBoard.With([](zttest::SornBoard& b) { return b.requests; });
  ASSERT_EQ(requests.size(), 195u);
  EXPECT_EQ(requests[0].bytes[2] << 8 | requests[0].bytes[3], 0x1000);
  EXPECT_EQ(Curve(0x1000, 512), ExpectedChannel([](double x) { return x; }, 1023));
}

// Progress at most every 200 ms on the clock, and 1.0 at the end.
TEST_F(ZtSornControllerTest, UploadAndReadBackReportProgress) {
  Open(16);
  Curves identity;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "upload" : "read back");
    Progress progress;
    {
      // Each look adds 7 ms, and the count runs on from the upload into the read-back. The clock
      // is replaced only for the transfer itself.
      zttest::ScopedTickSource clock([]() -> uint64_t {
        static uint64_t now = 0;
        return now += 7;
      });
      if (pass == 0) {
        mDevice.SetRGBCalibration(identity, &progress);
      } else {
        mDevice.ReadRGBCurves(&progress);
      }
    }
    ASSERT_GE(progress.fractions.size(), 2u);
    EXPECT_LT(progress.fractions.size(), 192u);
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
    // The last report is left out of the comparison: 1.0 is given at the end however little time
    // has passed since the one before.
    for (size_t i = 1; i + 1 < progress.ticks.size(); ++i) {
      EXPECT_GT(progress.ticks[i] - progress.ticks[i - 1], 200u);
      EXPECT_GT(progress.fractions[i], progress.fractions[i - 1]);
    }
  }
}

// Block replies carry no checksum: read back with the test off, which is on
// again afterwards.
TEST_F(ZtSornControllerTest, ReadBackSkipsTheChecksumTest) {
  Open(16);
  mDevice.ReadRGBCurves(nullptr);
  const std::vector<zttest::SornRequest> requests =
      mBoard.With([](zttest::SornBoard& b) { return b.requests; });
  ASSERT_EQ(requests.size(), 192u);
  // Command 14 asks for eight bytes at an address, so 192 requests cover the three channels' 1536
  // bytes, at the same addresses the upload writes.
  EXPECT_EQ(zttest::SornBoard::Line(requests[0]) + "\n", Req(115200, {14, 0x02, 0x00, 8}));
  EXPECT_EQ(zttest::SornBoard::Line(requests[191]) + "\n", Req(115200, {14, 0x07, 0xF8, 8}));
  // A spoilt checksum on an ordinary read must fail again; if the test had stayed off, this read
  // would pass.
  SetBoard([](zttest::SornBoard& b) { b.fault = Fault::kBadChecksum; });
  EXPECT_ZT_ERROR(mDevice.ReadControl(4), ZtErr::IOErr);
}

// --- Exchanges -------------------------------------------------------------------------------

TEST_F(ZtSornControllerTest, FaultyRepliesAreRetriedThenIOErrors) {
  // A count of -1 keeps the fault on for every reply. Where ok is true, the first reply is bad and
  // the second request succeeds; otherwise all three tries are used up.
  const struct {
    const char* what;
    Fault fault;
    int count;
    uint8_t lengthByte;
    bool ok;
    int requests;
  } cases[] = {
      {"bad checksum throughout", Fault::kBadChecksum, -1, 0, false, 3},
      {"bad checksum once", Fault::kBadChecksum, 1, 0, true, 2},
      {"wrong length", Fault::kWrongLength, -1, 0, false, 3},
      {"cut short", Fault::kShortReply, -1, 0, false, 3},
      {"no reply", Fault::kSilent, -1, 0, false, 3},
      {"length byte 0", Fault::kLengthByte, -1, 0, false, 3},
      {"length byte 1", Fault::kLengthByte, -1, 1, false, 3},
      {"length byte 2", Fault::kLengthByte, -1, 2, false, 3},
      // The drain empties the junk; without it the next try reads junk.
      {"junk after a bad reply", Fault::kJunkThenReply, 1, 0, true, 2},
  };
  Open(16);
  // Replies that stay away or come short are waited for until the time-out, in three tries a row,
  // so the real clock would make the table slow.
  zttest::ScopedTickSource brisk(BriskClock);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetBoard([&](zttest::SornBoard& b) {
      b.fault = c.fault;
      b.faultCount = c.count;
      b.faultLengthByte = c.lengthByte;
      b.requests.clear();
    });
    if (c.ok) {
      mDevice.WriteControl(3, 3);
    } else {
      EXPECT_ZT_ERROR(mDevice.WriteControl(3, 3), ZtErr::IOErr);
    }
    // A retry sends the same request again, byte for byte, so the log is the one line repeated.
    std::string log;
    for (int i = 0; i < c.requests; ++i) log += Write(3, 3);
    EXPECT_EQ(mBoard.Log(), log);
  }
  // A good read after all the faults shows that no rest of a bad reply is left to be taken for the
  // next one.
  SetBoard([](zttest::SornBoard& b) { b.fault = Fault::kNone; });
  EXPECT_EQ(mDevice.ReadControl(4), 2);
}

// Leaves the last byte out and reports what it took. The stream goes on with the rest, but a rest
// of one byte becomes a write of none, so the request is never complete. It needs a length of at
// least one.
ssize_t ShortWrite(int fd, const void* buffer, size_t length) {
  return write(fd, buffer, length - 1);
}

TEST_F(ZtSornControllerTest, ShortWritesAndNoStreamAreIOErrors) {
  // Without an open stream, write, read and read-back end in the same error as a failed exchange,
  // so callers have one code to handle.
  ZtSornController closed;
  EXPECT_ZT_ERROR(closed.WriteControl(3, 3), ZtErr::IOErr);
  EXPECT_ZT_ERROR(closed.ReadControl(3), ZtErr::IOErr);
  EXPECT_ZT_ERROR(closed.ReadRGBCurves(nullptr), ZtErr::IOErr);
  Open(16);
  // Built on QuickCalls, so that the reads keep their 20 ms wait and only the write is exchanged.
  VXSystemCalls calls = QuickCalls();
  calls.write = ShortWrite;
  zttest::ScopedSerialCalls replaced(calls);
  EXPECT_ZT_ERROR(mDevice.WriteControl(3, 3), ZtErr::IOErr);
}

// --- Test and string commands ----------------------------------------------------------------

TEST_F(ZtSornControllerTest, TestExercisesTheLinkAndClosesIt) {
  SetBoard([](zttest::SornBoard& b) { b.controls[29] = 16; });
  mDevice.Test();
  // The first two reads belong to the open. The exercise itself reads the input source, steps the
  // brightness through a quarter, a half, three quarters and full, and reads control 1.
  EXPECT_EQ(mBoard.Log(), Read(4) + Read(29) + Read(4) + Write(16, 25) + Write(16, 50) + Write(16, 75) +
                              Write(16, 100) + Read(1));
  EXPECT_ZT_ERROR(mDevice.WriteControl(3, 3), ZtErr::IOErr);
  // A board that stops answering ends the exercise quietly.
  SetBoard([](zttest::SornBoard& b) {
    b.fault = Fault::kSilent;
    b.faultCount = -1;
  });
  // This board is silent from the start, so Test already fails in its open and hands NotFound to
  // the caller.
  ZtSornController device;
  {
    zttest::ScopedTickSource fast(FastClock);
    EXPECT_ZT_ERROR(device.Test(), ZtErr::NotFound);
  }
}

TEST_F(ZtSornControllerTest, ReadWriteRefusals) {
  char out[32];
  // "ZtSornDevice" has twelve characters and needs thirteen bytes with its end, so a size of 12 is
  // refused and 13 works below. Likewise, one byte cannot hold even the setting "0" and its end.
  const struct {
    const char* key;
    const char* in;
    long size;
    bool withOut;
    unsigned long code;
  } cases[] = {
      {nullptr, nullptr, 32, true, ZtErr::ArgErr},
      {"SetSettings", nullptr, 32, true, ZtErr::ArgErr},
      {"SetBacklight", nullptr, 32, true, ZtErr::ArgErr},
      {"GetSettings", nullptr, 32, false, ZtErr::ArgErr},
      {"GetSettings", nullptr, 1, true, ZtErr::BufferTooSmall},
      {"Name", nullptr, 32, false, ZtErr::ArgErr},
      {"Name", nullptr, 12, true, ZtErr::BufferTooSmall},
      {"LastError", nullptr, 0, true, ZtErr::ArgErr},
      {"LastError", nullptr, -4, true, ZtErr::ArgErr},
      {"LastError", nullptr, 32, false, ZtErr::ArgErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "null key");
    std::memset(out, 'x', sizeof out);
    EXPECT_ZT_ERROR(mDevice.ReadWrite(c.key, c.in, c.withOut ? out : nullptr, c.size), c.code);
    // A refused call must not touch the buffer, not even for a part of the text.
    EXPECT_EQ(out[0], 'x');
  }
  mDevice.ReadWrite("Name", nullptr, out, 13);
  EXPECT_STREQ(out, "ZtSornDevice");
  mDevice.ReadWrite("SetSettings", "38400", nullptr, 0);
  mDevice.ReadWrite("GetSettings", nullptr, out, 6);
  EXPECT_STREQ(out, "38400");
  // An unknown key is passed over without an error and without writing, so out keeps "38400".
  // "Name\n" counts as unknown too: taken for "Name", it would fail on the null buffer.
  mDevice.ReadWrite("Unknown", "x", out, 32);
  mDevice.ReadWrite("Name\n", nullptr, nullptr, 0);  // compared whole
  EXPECT_STREQ(out, "38400");
}

TEST_F(ZtSornControllerTest, LastErrorIsCutToTheBufferAndReadOnce) {
  // The error comes from one device and is read through another, so the last error is shared and
  // not kept per device.
  ZtSornController closed;
  EXPECT_ZT_ERROR(closed.WriteControl(3, 3), ZtErr::IOErr);
  const std::string text = ZtLastErrorCopy().what();
  ASSERT_GT(text.size(), 4u);
  char out[8];
  std::memset(out, 'x', sizeof out);
  // Five bytes hold four characters and the end, and the sixth stays as it was. Unlike the other
  // texts, this one is cut rather than refused.
  mDevice.ReadWrite("LastError", nullptr, out, 5);
  EXPECT_EQ(std::string(out), text.substr(0, 4));
  EXPECT_EQ(out[5], 'x');
  char whole[256];
  // The read above used the error up although its text was cut, so this one gets the text of a
  // default ZtError.
  mDevice.ReadWrite("LastError", nullptr, whole, sizeof whole);
  EXPECT_STREQ(whole, ZtError().what());
}

TEST_F(ZtSornControllerTest, BacklightText) {
  Open(18);
  // All three numbers must be readable before anything is sent. "1 x 0" breaks off at the second
  // and "1.0 0.5" lacks the third; both are passed over without an error.
  mDevice.ReadWrite("SetBacklight", "1 x 0", nullptr, 0);
  mDevice.ReadWrite("SetBacklight", "1.0 0.5", nullptr, 0);
  EXPECT_EQ(mBoard.Log(), "");
  mDevice.ReadWrite("SetBacklight", "1.0 0.5 0.0", nullptr, 0);
  EXPECT_EQ(mBoard.Log(),
            Write(39, 15) + Write(38, 255) + Write(41, 7) + Write(40, 255) + Write(43, 0) + Write(42, 0));
}

}  // namespace ztsorncontroller_test
