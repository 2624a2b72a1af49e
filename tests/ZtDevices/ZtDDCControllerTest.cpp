/*
 * Drives the DDC controller against simulated displays that answer on the I2C bus, and checks the
 * bytes sent, the values read back and the waits between them. The EDID of a display picks the
 * model type when the controller connects, and the type decides which codes, tables and matrix
 * commands are used. Sleeping is replaced by a counter that also feeds the clock, so the tests run
 * without real delays and a reply fetched too soon is noticed by the peer. Faults queued on a peer
 * spoil or drop chosen transfers, and the request counts then show how often the controller tried
 * again. An EDID must therefore be set before connecting, and faults before the call they are
 * meant for.
 */
#include "ZtDDCController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ZtI2CBus.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtDDCDisplayPeer.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace ztddccontroller_test {

using Fault = zttest::DDCDisplayPeer::Fault;
using FaultKind = zttest::DDCDisplayPeer::FaultKind;

// Time moves only when the controller waits, so the peer's reply delay is
// checked against the controller's own waits.
uint64_t SleptClock() {
  // The offset only moves the starting point; the difference of two readings is exactly what was
  // slept in between.
  return 1000000 + zttest::ScopedSleep::Total();
}

// The controller with its protected steps in reach.
class Controller : public ZtDDCController {
 public:
  using ZtDDCController::GetLegalPortList;
  using ZtDDCController::ReadCurves;
};

// An RGB-to-RGB calibration given by a function of channel and level.
class FunctionTrafo : public ZtTrafo {
 public:
  // The function gets the channel (0 to 2) and that channel's own level on the scale 0 to 255, so
  // one channel cannot influence another. The results are not limited here, which lets a test
  // overshoot both ends and leave the limiting to the controller.
  explicit FunctionTrafo(std::function<double(int, double)> f) : mF(std::move(f)) {}
  int GetSrcDim() const override { return 3; }
  ZtVector Transform(const ZtVector& v) override {
    return ZtVector(3, ZtSpace::RGB, mF(0, v[0]), mF(1, v[1]), mF(2, v[2]));
  }

 private:
  std::function<double(int, double)> mF;
};

class Progress : public ZtProgress {
 public:
  void DoProgress(double fraction) override { values.push_back(fraction); }
  std::vector<double> values;
};

// The two EDID fields by which the controller recognises a display; the tests choose a model type
// through them and not by a setting.
struct Model {
  const char* vendor;
  uint16_t product;
};
constexpr Model kPlain = {"ZTL", 0x1234};
constexpr Model kType1 = {"SAM", 0x031C};
constexpr Model kType2 = {"VNK", 0xDA55};
constexpr Model kType3 = {"NRV", 0x5712};
constexpr Model kType4 = {"LCA", 0x24C1};

std::vector<uint8_t> EDIDOf(const Model& m) {
  zttest::EDIDBuilder b;
  b.vendor = m.vendor;
  b.product = m.product;
  return b.Build();
}

// Three simulated displays make the display list; the peers answer on their
// buses, nothing reaches a real bus.
class ZtDDCControllerTest : public zttest::QuietTest {
 protected:
  // The simulation text has to be in the temporary home before a test connects, since it makes up
  // the display list. Three displays are listed but only bus 0 gets a peer, so display 2 can serve
  // as one without a bus. The former sysfs root is kept for the destructor to put back.
  ZtDDCControllerTest() {
    mEnv.Unset("DISPLAY");
    mSysfs = ZtSetSysfsRoot(mHome.Path("sys"));
    mHome.WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                    "Display0 = A\nA = \n{\n  Name = a\n}\nDisplay1 = B\nB = \n{\n  Name = b\n}\n"
                    "Display2 = C\nC = \n{\n  Name = c\n}\n");
    mPeers.peers[0] = &peer;
  }
  ~ZtDDCControllerTest() override { ZtSetSysfsRoot(mSysfs); }

  // The EDID goes in first because connecting reads the model from it. The ASSERT leaves only this
  // helper, so a test goes on after a failed connection.
  void Connect(const Model& model) {
    peer.edid = EDIDOf(model);
    ASSERT_EQ(ddc.ConnectMonitor(0, 0), 0);
  }
  std::string Command(const char* key, const char* in = nullptr) {
    // The preset text tells a command that wrote an empty answer from one that wrote nothing at
    // all.
    char out[20000] = "untouched";
    ddc.ReadWrite(key, in, out, sizeof out);
    return out;
  }

  zttest::ScopedEnv mEnv;
  zttest::TempHome mHome;
  std::string mSysfs;
  zttest::ScopedSleep mSleep;
  zttest::ScopedTickSource mClock{SleptClock};
  zttest::ScopedDDCPeers mPeers;
  zttest::DDCDisplayPeer peer;
  // Declared last and so destroyed first, while the peers, the clock and the sleep counter it may
  // use still exist.
  Controller ddc;
};

namespace ddct = ztddccontroller_test;

TEST_F(ZtDDCControllerTest, SetVCPSendsSevenChecksummedBytesAfterTheAddress) {
  Connect(ddct::kPlain);
  ddc.SetVCPFeature(0x10, 0x0032, 0, true);
  ASSERT_EQ(peer.written.size(), 1u);
  // 0x84 is bit 7 plus the four bytes that follow before the checksum. The checksum also covers
  // the address 0x6E, which is not among the written bytes: 6E^51^84^03^10^00^32 = 9A.
  EXPECT_EQ(peer.written[0], (std::vector<uint8_t>{0x51, 0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}));
  EXPECT_EQ(peer.badRequests, 0);
  EXPECT_EQ(peer.vcp[0x10].current, 0x32u);
}

TEST_F(ZtDDCControllerTest, RawSendRefusesBadInputBeforeSending) {
  // The input is the request in hex, a space and the number of reply bytes wanted. The answer
  // needs two digits for each reply byte and a NUL, so 11 bytes need 23 characters and a size of
  // 22 is refused.
  Connect(ddct::kPlain);
  const std::string p36(72, 'A');
  struct Case {
    const char* in;
    long size;
    unsigned long error;
  } cases[] = {
      {p36.c_str(), 100, ZtErr::BufferTooSmall},        // 36 bytes
      {"6E518201100 0", 100, ZtErr::ArgErr},            // odd digits
      {"6E5182011G00 0", 100, ZtErr::ArgErr},           // not hex
      {"6E51 0", 100, ZtErr::ArgErr},                   // shorter than a packet
      {"6E5182011000 39", 100, ZtErr::BufferTooSmall},  // beyond the longest reply
      {"6E5182011000 11", 22, ZtErr::ArgErr},           // no room for 22 digits and the NUL
      {nullptr, 100, ZtErr::ArgErr},
  };
  for (const Case& c : cases) {
    char out[100];
    EXPECT_ZT_ERROR(ddc.ReadWrite("Send", c.in, out, c.size), c.error) << (c.in ? c.in : "null");
  }
  // One check after the loop covers all the cases: none of them got as far as the bus.
  EXPECT_TRUE(peer.written.empty());
}

TEST_F(ZtDDCControllerTest, RawSendFillsLengthAndChecksumAndAnswersTheReplyInHex) {
  Connect(ddct::kPlain);
  peer.SetVCP(0x10, 0x32, 0x64);
  const std::string answer = Command("Send", "6E5180011000 11");
  // The given length 0x80 became 0x82 for the two bytes 01 10, and the final 00 was replaced by
  // the checksum 6E^51^82^01^10 = AC. The leading 6E is the address and so does not show here.
  EXPECT_EQ(peer.written.back(), (std::vector<uint8_t>{0x51, 0x82, 0x01, 0x10, 0xAC}));
  // The reply checksum starts from 0x50 instead of the sender's address:
  // 50^6E^88^02^00^10^00^00^64^00^32 = F2. Maximum 0x64 stands before current 0x32.
  EXPECT_EQ(answer, "6E880200100000640032F2");
  EXPECT_EQ(Command("Send", "6E51800310003200 0"), "");
  EXPECT_EQ(peer.vcp[0x10].current, 0x32u);
}

// The peer stands for a display only if it refuses what a display refuses:
// a request with a wrong frame is ignored, and what the peer had to say
// before is gone, so the next read answers the NULL message.
TEST_F(ZtDDCControllerTest, PeerIgnoresRequestsWithAWrongFrame) {
  // Each refused frame breaks one rule. Where the length or the source is altered, the checksum is
  // worked out for the altered bytes (6E^51^04^03^10^00^63 = 4B), so the frame cannot be refused
  // for its checksum instead.
  struct Case {
    const char* name;
    std::vector<uint8_t> request;  // Set VCP 0x10 to 0x63, from the source byte on
    bool taken;
  } cases[] = {
      {"right frame", {0x51, 0x84, 0x03, 0x10, 0x00, 0x63, 0xCB}, true},
      {"length byte without bit 7", {0x51, 0x04, 0x03, 0x10, 0x00, 0x63, 0x4B}, false},
      {"wrong checksum", {0x51, 0x84, 0x03, 0x10, 0x00, 0x63, 0xCA}, false},
      {"checksum without 0x6E", {0x51, 0x84, 0x03, 0x10, 0x00, 0x63, 0xA5}, false},
      {"source 0x50", {0x50, 0x84, 0x03, 0x10, 0x00, 0x63, 0xCA}, false},
      {"length one short", {0x51, 0x83, 0x03, 0x10, 0x00, 0x63, 0xCC}, false},
  };
  // Goes straight to the peer, past the controller, which would fill in a correct length and
  // checksum.
  auto write = [this](std::vector<uint8_t> bytes) {
    ZtI2CRequest r;
    r.sendType = 1;
    r.sendAddress = 0x6E;
    r.sendBuffer = bytes.data();
    r.sendBytes = static_cast<long>(bytes.size());
    return peer.Transfer(r);
  };
  auto read = [this]() {
    std::vector<uint8_t> reply(11, 0);
    ZtI2CRequest r;
    r.replyType = 1;
    r.replyAddress = 0x6F;
    r.replyBuffer = reply.data();
    r.replyBytes = static_cast<long>(reply.size());
    EXPECT_EQ(peer.Transfer(r), 0);
    return reply;
  };
  // A frame without payload: length 0x80 and checksum 50^6E^80 = BE. The eight bytes behind it
  // stay zero.
  const std::vector<uint8_t> nullMessage = {0x6E, 0x80, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0};
  // Nothing sleeps between the write and the read here, so with a delay the clock would stand
  // still and the reply would stay early.
  peer.replyDelayMs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer.SetVCP(0x10, 80, 100);
    const int bad = peer.badRequests;
    // A good request first shows that the peer does answer, so the NULL message at the end of the
    // round is due to the request under test.
    ASSERT_EQ(write({0x51, 0x82, 0x01, 0x10, 0xAC}), 0);  // Get VCP 0x10
    EXPECT_EQ(read(), zttest::DDCDisplayPeer::Frame({0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x50}));
    EXPECT_EQ(write(c.request), 0);  // acknowledged on the bus either way
    // The value starts at 80 and the request carries 0x63, which is 99, so a frame taken by
    // mistake shows at once.
    EXPECT_EQ(peer.vcp[0x10].current, c.taken ? 0x63u : 80u);
    EXPECT_EQ(peer.badRequests, bad + (c.taken ? 0 : 1));
    EXPECT_EQ(read(), nullMessage);  // Set VCP has no reply; nor has a request ignored
  }
}

TEST_F(ZtDDCControllerTest, SetVCPWithoutForceSendsNothingForAnEqualValue) {
  Connect(ddct::kPlain);
  peer.SetVCP(0x12, 40, 100);
  ddc.SetVCPFeature(0x12, 40, 500, false);
  // The equal value was found by reading the code once, and no Set VCP followed. Forced, the same
  // 40 goes out; unforced, 41 goes out because it differs.
  EXPECT_EQ(peer.Count({0x03}), 0);
  EXPECT_EQ(peer.Count({0x01, 0x12}), 1);
  ddc.SetVCPFeature(0x12, 40, 500, true);
  ddc.SetVCPFeature(0x12, 41, 500, false);
  EXPECT_EQ(peer.Writes(0x12), (std::vector<unsigned long>{40, 41}));
}

// With a maximum of 0 no fraction can be worked out, so fixed answers take its place: 0.5 for
// contrast and 1.0 for brightness and the gains.
TEST_F(ZtDDCControllerTest, FractionsOfAZeroMaximum) {
  Connect(ddct::kPlain);
  for (uint8_t code : {0x10, 0x12, 0x16, 0x18, 0x1A}) peer.SetVCP(code, 7, 0);
  EXPECT_EQ(ddc.GetContrast(), 0.5);
  EXPECT_EQ(ddc.GetBrightness(), 1.0);
  EXPECT_EQ(ddc.GetRedGain(), 1.0);
  EXPECT_EQ(ddc.GetGreenGain(), 1.0);
  EXPECT_EQ(ddc.GetBlueGain(), 1.0);
  ddc.SetBrightness(0.5);
  // The current value is 7, so a computed 0.5 * 0 = 0 would differ from it and be written; the
  // zero maximum has to stop the write itself.
  EXPECT_EQ(peer.Count({0x03}), 0);
}

TEST_F(ZtDDCControllerTest, UnsupportedCodeReadsAsZero) {
  Connect(ddct::kPlain);
  // Preset to 9 so that the zeros must come from the call.
  unsigned long current = 9;
  unsigned long maximum = 9;
  ddc.GetVCPFeature(0x77, current, maximum);
  EXPECT_EQ(current, 0u);
  EXPECT_EQ(maximum, 0u);
}

TEST_F(ZtDDCControllerTest, GainScaleHalvesTheMaximumOfType1) {
  Connect(ddct::kType1);
  peer.SetVCP(0x16, 200, 255);
  // Half of the maximum 255 is 127 in whole numbers, so full gain writes 127. Reading divides by
  // the same 127 and gives 1.0 again; divided by 255 it would give about 0.5.
  ddc.SetRedGain(1.0);
  EXPECT_EQ(peer.Writes(0x16), std::vector<unsigned long>{127});
  EXPECT_EQ(ddc.GetRedGain(), 1.0);
  // Brightness is not scaled and settles 500 ms.
  peer.SetVCP(0x10, 0, 100);
  const unsigned long before = zttest::ScopedSleep::Total();
  // 0.255 of 100 is 25.5 and is cut to 25, not rounded up.
  ddc.SetBrightness(0.255);
  EXPECT_EQ(peer.Writes(0x10), std::vector<unsigned long>{25});
  // 150 ms go with the transfers themselves; the 500 ms of settling come on top.
  EXPECT_EQ(zttest::ScopedSleep::Total() - before, 100u + 50u + 500u);
}

TEST_F(ZtDDCControllerTest, Type4BrightnessIsReadAgainUntilPlausible) {
  Connect(ddct::kType4);
  struct Case {
    unsigned long current;
    int reads;
    // Zero and a value above the maximum count as implausible and cost five further reads. If the
    // value stays that way it is answered as it is, so 150 of 100 gives 1.5 and is not limited to
    // 1.
    double answer;
  } cases[] = {{0, 6, 0.0}, {150, 6, 1.5}, {40, 1, 0.4}};
  for (const Case& c : cases) {
    peer.SetVCP(0x10, c.current, 100);
    peer.requests.clear();
    EXPECT_EQ(ddc.GetBrightness(), c.answer) << c.current;
    EXPECT_EQ(peer.Count({0x01, 0x10}), c.reads) << c.current;
  }
}

TEST_F(ZtDDCControllerTest, Type3ContrastChangesOnlyInMode2) {
  Connect(ddct::kType3);
  peer.SetVCP(0x12, 10, 100);
  for (const char* mode : {"0", "1"}) {
    ddc.ReadWrite("SetMode", mode, nullptr, 0);
    ddc.SetContrast(0.5);
  }
  // In modes 0 and 1 the call ends before the bus: there is not even a read of the present
  // contrast.
  EXPECT_TRUE(peer.requests.empty());
  ddc.ReadWrite("SetMode", "2", nullptr, 0);
  EXPECT_EQ(Command("GetMode"), "2");
  ddc.SetContrast(0.5);
  EXPECT_EQ(peer.Writes(0x12), std::vector<unsigned long>{50});
}

// The table decides four things for a display: its type, whether it takes curves, whether it has
// gains and which code carries brightness. A display without a type answers its own vendor and
// product word as the type. Neighbouring product numbers are included, so 0x5710 must not be taken
// for the type 3 product 0x5712.
TEST_F(ZtDDCControllerTest, ModelTableByDisplay) {
  struct Case {
    ddct::Model model;
    unsigned long type;  // 0: none
    bool curves;
    bool gains;
    uint8_t brightnessCode;
  } cases[] = {
      {ddct::kPlain, 0, false, true, 0x10},     {ddct::kType1, 1, false, true, 0x10},
      {{"LCA", 0x24B7}, 1, false, true, 0x10},  {{"IOD", 0x18C2}, 1, false, true, 0x10},
      {ddct::kType2, 2, true, false, 0x13},     {ddct::kType3, 3, true, false, 0x10},
      {{"TQX", 0x582E}, 3, true, false, 0x10},  {{"NRV", 0x5710}, 0, false, true, 0x10},
      {ddct::kType4, 4, true, false, 0x10},     {{"JEN", 0x50C6}, 0, false, false, 0x10},
      {{"WKC", 0x0024}, 0, false, false, 0x10},
  };
  peer.SetVCP(0x10, 50, 100);
  peer.SetVCP(0x13, 50, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model.vendor) + " " + std::to_string(c.model.product));
    // A new controller for each model, because entries that a model does not set are kept from the
    // display connected before.
    Controller fresh;
    peer.edid = ddct::EDIDOf(c.model);
    ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);
    const unsigned long word = fresh.GetVendorProductID();
    EXPECT_EQ(fresh.GetModelType(0), c.type ? c.type : word);
    EXPECT_EQ(fresh.SupportsCurves(0), c.curves);
    // A type other than 0 is judged by itself, whatever display is connected; 0 asks about the
    // connected one.
    EXPECT_TRUE(fresh.SupportsCurves(3));
    EXPECT_EQ(fresh.SupportsGains(), c.gains);
    // Drops what connecting sent, so that the count below sees the brightness read alone.
    peer.requests.clear();
    fresh.GetBrightness();
    EXPECT_EQ(peer.Count({0x01, c.brightnessCode}), 1);
  }
  // The words 1 to 4 are the model types themselves.
  for (unsigned long word : {1UL, 2UL, 3UL, 4UL}) EXPECT_EQ(ddc.GetModelType(word), word);
  // The word is the vendor and the product. "SAM" packs its letters in five bits each, 19, 1 and
  // 13, to 0x4C2D; its two bytes stand swapped in the word as 2D4C, followed by the product 031C.
  EXPECT_EQ(ddc.GetModelType(0x2D4C031C), 1u);
}

TEST_F(ZtDDCControllerTest, UnchangedModelEntriesCarryOverToTheNextDisplay) {
  zttest::DDCDisplayPeer second(ddct::EDIDOf(ddct::kType3));
  mPeers.peers[1] = &second;
  Connect(ddct::kType2);
  ASSERT_EQ(ddc.ConnectMonitor(1, 0), 0);
  // A type 3 display on a new controller uses code 0x10. The value is given to 0x13 because that
  // is the code the type 2 display leaves behind.
  second.SetVCP(0x13, 50, 100);
  // Type 3 keeps the backlight code and the 2000 ms of the display before.
  const unsigned long before = zttest::ScopedSleep::Total();
  ddc.SetBrightness(0.2);
  EXPECT_EQ(second.Writes(0x13), std::vector<unsigned long>{20});
  EXPECT_EQ(zttest::ScopedSleep::Total() - before, 150u + 2000u);
}

TEST_F(ZtDDCControllerTest, EDIDTextsAndInput) {
  zttest::EDIDBuilder b;
  b.texts = {"Office 27", "SN42", "", ""};
  // An analogue display, for which the input source answers 0.
  b.digital = false;
  peer.edid = b.Build();
  ASSERT_EQ(ddc.ConnectMonitor(0, 0), 0);
  EXPECT_STREQ(ddc.GetName(), "Office 27");
  EXPECT_STREQ(ddc.GetSerial(), "SN42");
  EXPECT_EQ(ddc.InputSource(), 0);
  unsigned char edid[128];
  EXPECT_EQ(ddc.ReadEDID(edid), 0);
  EXPECT_TRUE(std::equal(edid, edid + 128, peer.edid.begin()));
}

// Display 2 is in the simulated list but has no peer on its bus, and the bus error comes through
// unchanged. The controller must not count as connected afterwards.
TEST_F(ZtDDCControllerTest, ConnectingToADisplayWithoutABusAnswersTheChannelsResult) {
  EXPECT_EQ(ddc.ConnectMonitor(2, 0), -ENXIO);
  EXPECT_FALSE(ddc.IsConnected());
  EXPECT_NE(ddc.ConnectMonitor(7, 0), 0);  // beyond the display list
}

// The VCP writes of the calibration state, in order, per kind of display.
TEST_F(ZtDDCControllerTest, CalibrationStateByModelType) {
  using Writes = std::vector<std::pair<int, unsigned long>>;
  // The writes are pairs of code and value in the order they must arrive. The expected numbers
  // follow from the peer's maxima: brightness 0.8 of 100 is 80, contrast 0.5 of 100 is 50, full
  // gain is 255, or 127 where the type halves the maximum. Type 3 shows no contrast write because
  // its contrast changes only in mode 2.
  struct Case {
    const char* name;
    ddct::Model model;
    const char* mode;
    Writes writes;
    int matrixWrites;
  } cases[] = {
      {"type 1",
       ddct::kType1,
       "0",
       {{0x08, 1},
        {0xE7, 0},
        {0x14, 11},
        {0x16, 125},
        {0x18, 125},
        {0x1A, 125},
        {0x10, 80},
        {0x12, 50},
        {0x16, 127},
        {0x18, 127},
        {0x1A, 127}},
       0},
      {"type 2",
       ddct::kType2,
       "0",
       {{0xE7, 1}, {0x13, 80}, {0x12, 50}, {0x16, 127}, {0x18, 127}, {0x1A, 127}},
       0},
      {"type 3",
       ddct::kType3,
       "0",
       {{0xF7, 3}, {0xF6, 3}, {0x10, 80}, {0x16, 127}, {0x18, 127}, {0x1A, 127}},
       0},
      {"type 3 emulating",
       ddct::kType3,
       "1",
       {{0xF7, 4}, {0xF6, 4}, {0x10, 80}, {0x16, 127}, {0x18, 127}, {0x1A, 127}},
       1},
      {"type 4",
       ddct::kType4,
       "0",
       {{0x16, 125}, {0x18, 125}, {0x1A, 125}, {0x10, 80}, {0x12, 50}, {0x16, 127}, {0x18, 127}, {0x1A, 127}},
       0},
      {"brightness only", {"JEN", 0x2401}, "0", {{0x10, 80}}, 0},
      {"other", ddct::kPlain, "0", {{0x10, 80}, {0x12, 50}, {0x16, 255}, {0x18, 255}, {0x1A, 255}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zttest::DDCDisplayPeer display(ddct::EDIDOf(c.model));
    // The starting values differ from the targets (50 against 80, 10 against 50, 100 against 125,
    // 127 and 255). A write that would leave a value as it is can be skipped, and then it would be
    // missing from the list.
    for (uint8_t code : {0x10, 0x13}) display.SetVCP(code, 50, 100);
    display.SetVCP(0x12, 10, 100);
    for (uint8_t code : {0x16, 0x18, 0x1A}) display.SetVCP(code, 100, 255);
    mPeers.peers[0] = &display;
    Controller fresh;
    ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);
    fresh.ReadWrite("SetMode", c.mode, nullptr, 0);
    ddct::Progress progress;
    fresh.InitCalibrationMode(0.8, &progress);
    Writes writes;
    for (const auto& r : display.requests) {
      // A Set VCP payload is the opcode 3, the code, then the value with its high byte first.
      if (r.payload[0] == 0x03) writes.emplace_back(r.payload[1], (r.payload[2] << 8) | r.payload[3]);
    }
    EXPECT_EQ(writes, c.writes);
    // Matrix writes have their own opcode and so do not appear in the list above; they are counted
    // apart.
    EXPECT_EQ(display.Count({0xE7, 0xEA}), c.matrixWrites);
    EXPECT_EQ(progress.values, std::vector<double>{1.0});
    // A negative brightness leaves brightness alone.
    display.requests.clear();
    fresh.InitCalibrationMode(-1.0, nullptr);
    EXPECT_EQ(
        display.Count({0x03, static_cast<uint8_t>(c.model.product == ddct::kType2.product ? 0x13 : 0x10)}),
        0);
  }
  // The entry still points to the display of the last round, which no longer exists, so the
  // fixture's own peer is put back.
  mPeers.peers[0] = &peer;
}

// On a type without tables the commands that would upload or read them raise an error, while the
// queries give neutral answers: an empty matrix, "0" or "-1". Setting the stabilizer or the lock
// is silently ignored. None of this reaches the bus, as the last check shows.
TEST_F(ZtDDCControllerTest, TablesAndMatrixOnlyOnTheirTypes) {
  Connect(ddct::kType1);
  FunctionTrafo identity([](int, double level) { return level; });
  EXPECT_ZT_ERROR(ddc.SetRGBCalibration(identity, nullptr), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(ddc.SetRGBCurve(2.2, nullptr), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(Command("GetCurves"), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(Command("SetMatrix", "1 0 0 0 1 0 0 0 1"), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(Command("SetBacklight", "1 1 1"), ZtErr::UndefProc);
  EXPECT_EQ(Command("GetMatrix"), "");
  EXPECT_EQ(Command("SupportsBacklight"), "0");
  EXPECT_EQ(Command("GetStabilizer"), "-1");
  EXPECT_EQ(Command("GetOSDLock"), "-1");
  Command("SetStabilizer", "1");
  Command("SetOSDLock", "1");
  EXPECT_TRUE(peer.requests.empty());
}

TEST_F(ZtDDCControllerTest, Type3IdentitySendsOnlyTheModeToE5AndF8) {
  Connect(ddct::kType3);
  // An offset of 0.005 on the scale 0 to 255 still counts as the identity, so the comparison has a
  // tolerance. The two mode writes are then the whole traffic and no table is sent.
  FunctionTrafo nearIdentity([](int, double level) { return level + 0.005; });
  ddc.SetRGBCalibration(nearIdentity, nullptr);
  ASSERT_EQ(peer.requests.size(), 2u);
  EXPECT_EQ(peer.Writes(0xE5), std::vector<unsigned long>{3});
  EXPECT_EQ(peer.Writes(0xF8), std::vector<unsigned long>{3});
}

TEST_F(ZtDDCControllerTest, Type3UploadPacksEntryPairsInto192Packets) {
  Connect(ddct::kType3);
  ddc.ReadWrite("SetMode", "1", nullptr, 0);
  // Entries 0 and 1 of red become 0x123 and 0xABC; everything else is a ramp
  // that overshoots both ends, so the entries are kept inside 0 to 4095.
  FunctionTrafo trafo([](int c, double level) {
    // The small addition keeps the truncation from landing one too low: 0x123 scaled down and up
    // again may come out as 290.999 instead of 291.
    if (c == 0 && level == 0) return 0x123 * 255.0 / 4095.0 + 1e-6;
    // Compared with a tolerance because the level of entry 1, 255 / 1023, is the result of a
    // division.
    if (c == 0 && std::fabs(level - 255.0 / 1023.0) < 1e-9) return 0xABC * 255.0 / 4095.0 + 1e-6;
    // At level 0 this gives -20, which must be stored as 0; at level 255 it gives 286, which must
    // be stored as 4095.
    return level * 1.2 - 20.0;
  });
  Progress progress;
  ddc.SetRGBCalibration(trafo, &progress);
  // 1024 entries in three channels make 3072; at 192 packets that is 16 entries, or 24 packed
  // bytes, in each.
  EXPECT_EQ(peer.Count({0xE7, 0xEB}), 192);
  EXPECT_EQ(peer.Count({0xE2}), 0);  // no read-back
  // Two 12-bit entries share three bytes. The first holds both low nibbles, C of 0xABC above 3 of
  // 0x123; the second is the upper eight bits of entry 0, 0x12, and the third those of entry 1,
  // 0xAB.
  EXPECT_EQ(std::vector<uint8_t>(peer.trqTable.begin(), peer.trqTable.begin() + 3),
            (std::vector<uint8_t>{0xC3, 0x12, 0xAB}));
  // The mode value brackets the upload.
  EXPECT_EQ(peer.Writes(0xF7), std::vector<unsigned long>{4});
  EXPECT_EQ(peer.Writes(0xE2), std::vector<unsigned long>{4});
  EXPECT_EQ(peer.Writes(0xE3), std::vector<unsigned long>{4});
  EXPECT_EQ(peer.Writes(0xF8), std::vector<unsigned long>{4});
  ASSERT_FALSE(progress.values.empty());
  EXPECT_EQ(progress.values.back(), 1.0);
  // A packet's 60 ms wait is four ticks of 1/60 s (67 ms): a report after
  // every third packet (more than 200 ms), and the final 1.0.
  EXPECT_EQ(progress.values.size(), 192u / 3 + 1);
  EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));

  // Read back, every entry as the definition gives it.
  const std::string curves = ddc.ReadCurves(nullptr).c_str();
  std::string expected;
  for (int e = 0; e < 1024; ++e) {
    // The expected text is worked out independently of the upload: scale to 4095, truncate, then
    // limit. Each row is the entry number and the three channels, parted by tabs.
    long v[3];
    for (int c = 0; c < 3; ++c) {
      const double level = e * 255.0 / 1023.0;
      double x = level * 1.2 - 20.0;
      if (c == 0 && e == 0) x = 0x123 * 255.0 / 4095.0 + 1e-6;
      if (c == 0 && e == 1) x = 0xABC * 255.0 / 4095.0 + 1e-6;
      v[c] = std::lround(std::fmin(4095.0, std::fmax(0.0, std::trunc(x * 4095.0 / 255.0))));
    }
    expected += std::to_string(e) + "\t" + std::to_string(v[0]) + "\t" + std::to_string(v[1]) + "\t" +
                std::to_string(v[2]) + "\n";
  }
  EXPECT_EQ(curves, expected);
  // The peer counts reads that come before its reply delay has passed on the slept clock.
  EXPECT_EQ(peer.earlyReads, 0);
}

TEST_F(ZtDDCControllerTest, Type2UploadVerifiesEveryBlockAndClamps) {
  Connect(ddct::kType2);
  // Overshoots both ends: negatives must not wrap, 255.3 must not pass 1023.
  FunctionTrafo trafo([](int c, double level) { return c == 2 ? level + 0.3 : level * 1.1 - 10.0; });
  ddc.SetRGBCalibration(trafo, nullptr);
  // The table has 3 * 256 entries of two bytes, 1536 bytes, so 96 writes carry 16 bytes each. An
  // equal number of read-backs means that each block was verified at the first attempt.
  EXPECT_EQ(peer.Count({0xE7, 0xE0}), 96);
  EXPECT_EQ(peer.Count({0xE2, 0xE0}), 96);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      const double x = c == 2 ? i + 0.3 : i * 1.1 - 10.0;
      const long v = std::lround(std::fmin(1023.0, std::fmax(0.0, std::trunc(x * 1023.0 / 255.0))));
      // The channels lie one after another, 512 bytes each, and an entry has its high byte first.
      const int stored = (peer.sornTable[512 * c + 2 * i] << 8) | peer.sornTable[512 * c + 2 * i + 1];
      ASSERT_EQ(stored, v) << "level " << i << " channel " << c;
    }
  }
  EXPECT_EQ(peer.Writes(0xE1), std::vector<unsigned long>{1});
  EXPECT_EQ(peer.earlyReads, 0);
  const std::string curves = Command("GetCurves");
  // The first two rows. Red and green are still below zero there and give 0; blue gives 0.3 * 1023
  // / 255 = 1.2, cut to 1, and then 1.3 * 1023 / 255 = 5.2, cut to 5.
  EXPECT_EQ(curves.substr(0, curves.find('\n', curves.find('\n') + 1) + 1), "0\t0\t0\t1\n1\t0\t0\t5\n");
  EXPECT_NE(curves.find("255\t1023\t1023\t1023\n"), std::string::npos);
}

// The read-back asks for 7 entries; displays answer all 7, or, for the last
// packet of a channel, the 4 entries left. Either is read whole and verified.
TEST_F(ZtDDCControllerTest, Type4UploadSends111PacketsAndRestoresBrightness) {
  for (bool entriesLeft : {false, true}) {
    SCOPED_TRACE(entriesLeft ? "answers the entries left" : "answers 7 entries");
    // A display and a controller of its own for each variant, so counts and table contents of the
    // first do not reach the second.
    zttest::DDCDisplayPeer display(ddct::EDIDOf(ddct::kType4));
    display.lacieAnswersEntriesLeft = entriesLeft;
    display.SetVCP(0x10, 60, 100);
    mPeers.peers[0] = &display;
    Controller fresh;
    ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);
    FunctionTrafo trafo([](int, double level) { return level * 2.0 - 300.0; });
    const ZtError e = zttest::ErrorOf([&] { fresh.SetRGBCalibration(trafo, nullptr); });
    EXPECT_EQ(e.GetErr(), 0u) << e.what();
    // A packet carries seven entries, so a channel of 256 takes 36 full packets and one with the
    // last four: 37 for a channel, 111 for three.
    EXPECT_EQ(display.Count({0xE7, 0x75, 0x01}), 111);
    EXPECT_EQ(display.Count({0xE2, 0x75, 0x02}), 111);
    // The last read of red, and every read-back read whole.
    EXPECT_EQ(display.Count({0xE2, 0x75, 0x02, 0x01, 0x00, 0x07, 0x00, 0xFC}), 1);
    for (const auto& r : display.requests) {
      if (r.payload[0] == 0xE2) {
        // One read of 18 bytes for each read-back, also where only four entries are left: the
        // controller must neither shorten the request nor read a second time.
        EXPECT_EQ(r.reads, std::vector<long>{18});
      }
    }
    for (int i = 0; i < 256; ++i) {
      const double x = i * 2.0 - 300.0;
      // The ramp is negative up to level 149 and passes 255 from level 278 on, so the lower half
      // of the table tests the limit at 0 and the rest the 12-bit scaling.
      const long v = std::lround(std::fmin(4095.0, std::fmax(0.0, std::trunc(x * 4095.0 / 255.0))));
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ((display.lacieTable[512 * c + 2 * i] << 8) | display.lacieTable[512 * c + 2 * i + 1], v)
            << i;
      }
    }
    EXPECT_EQ(display.Writes(0xE1), (std::vector<unsigned long>{0x34, 0x32}));
    EXPECT_EQ(display.Writes(0xE3), std::vector<unsigned long>{0});
    EXPECT_EQ(display.Writes(0xE4), std::vector<unsigned long>{0x0D});
    // The 60 set before the upload is still the brightness when it is over.
    EXPECT_EQ(display.vcp[0x10].current, 60u);
    EXPECT_EQ(display.earlyReads, 0);
  }
  mPeers.peers[0] = &peer;
}

TEST_F(ZtDDCControllerTest, UploadsRecoverFromIgnoredWritesAndFailAfterTheLastAttempt) {
  FunctionTrafo trafo([](int, double level) { return 255.0 - level; });
  struct Case {
    ddct::Model model;
    int ignored;
    const char* error;  // null: the upload succeeds
  } cases[] = {
      {ddct::kType2, 19, nullptr},
      {ddct::kType2, 20, "LUT write error (offset 0)"},
      {ddct::kType4, 5, nullptr},
      {ddct::kType4, 6, "LUT write error (offset 0)"},
  };
  // A type 2 block is attempted 20 times and a type 4 block 6 times, so one ignored write less
  // still succeeds. Success costs one additional write for each ignored one, as in 96 + 19 = 115;
  // failure stops at the first block, so the writes equal the ignored ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model.vendor);
    zttest::DDCDisplayPeer display(ddct::EDIDOf(c.model));
    mPeers.peers[0] = &display;
    Controller fresh;
    ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);
    display.AddFault({FaultKind::kIgnoreWrite, 0, 0, c.ignored});
    const ZtError e = zttest::ErrorOf([&] { fresh.SetRGBCalibration(trafo, nullptr); });
    const int firstWrites =
        display.Count({0xE7, c.model.product == ddct::kType2.product ? uint8_t{0xE0} : uint8_t{0x75}});
    if (c.error) {
      EXPECT_EQ(e.GetErr(), ZtErr::IOErr);
      EXPECT_STREQ(e.GetErrName(), c.error);
      EXPECT_EQ(firstWrites, c.ignored);
    } else {
      EXPECT_EQ(e.GetErr(), 0u) << e.what();
      EXPECT_EQ(firstWrites, (c.model.product == ddct::kType2.product ? 96 : 111) + c.ignored);
    }
  }
  mPeers.peers[0] = &peer;
}

TEST_F(ZtDDCControllerTest, MatrixTravelsColumnBySignAndMagnitude) {
  Connect(ddct::kType3);
  Command("SetMatrix", "-1 2 5  0.5 1 0  0 -5 0.25");
  // The peer keeps each element with its low byte first, unlike the entries of the tables.
  auto element = [this](int i) { return peer.matrix[2 * i] | (peer.matrix[2 * i + 1] << 8); };
  // Bit 15 is the sign and 8192 stands for 1.0, so -1 is 0x8000 + 0x2000. The magnitude has 15
  // bits: 5 would be 40960 and is clipped to 0x7FFF, with the sign set for -5.
  EXPECT_EQ(element(0), 0xA000);  // row 0, column 0: -1
  EXPECT_EQ(element(1), 0x1000);  // row 1, column 0: 0.5
  // The command takes the numbers row by row but the display gets them by columns, so the fourth
  // number travels second, and the 2 behind the -1 travels fourth.
  EXPECT_EQ(element(3), 0x4000);  // row 0, column 1: 2
  EXPECT_EQ(element(6), 0x7FFF);  // row 0, column 2: 5
  EXPECT_EQ(element(5), 0xFFFF);  // row 2, column 1: -5
  EXPECT_EQ(element(7), 0x0000);  // row 1, column 2: 0
  EXPECT_EQ(element(8), 0x0800);  // 0.25
  // The clipped elements read back as 32767 / 8192.
  EXPECT_EQ(Command("GetMatrix"), "-1.000 2.000 4.000 0.500 1.000 0.000 0.000 -4.000 0.250 ");
  EXPECT_EQ(Command("SupportsBacklight"), "1");
  // All nine numbers are needed; three raise the same error as no input at all.
  EXPECT_ZT_ERROR(Command("SetMatrix", "1 0 0"), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(Command("SetMatrix"), ZtErr::ArgErr);
}

TEST_F(ZtDDCControllerTest, UnverifiedMatrixFailsAfterTenAttempts) {
  Connect(ddct::kType3);
  // Ten ignored writes use up the ten attempts exactly, so the count below also proves that no
  // eleventh follows.
  peer.AddFault({FaultKind::kIgnoreWrite, 0, 0, 10});
  const ZtError e = zttest::ErrorOf([&] { Command("SetMatrix", "1 0 0 0 1 0 0 0 1"); });
  EXPECT_EQ(e.GetErr(), ZtErr::IOErr);
  EXPECT_STREQ(e.GetErrName(), "Matrix write error");
  EXPECT_EQ(peer.Count({0xE7, 0xEA}), 10);
}

TEST_F(ZtDDCControllerTest, EmulationGammaSteps) {
  Connect(ddct::kPlain);
  for (const char* g : {"2.2", "0.5", "3.0", "1.8"}) Command("SetEmulationGamma", g);
  // The values fit tenths above 1.0, so 2.2 gives 12 and 1.8 gives 8. The ends are limited: 0.5
  // would give -5 and is sent as 0, 3.0 would give 20 and is sent as 16.
  EXPECT_EQ(peer.Writes(0xE4), (std::vector<unsigned long>{12, 0, 16, 8}));
  EXPECT_ZT_ERROR(Command("SetEmulationGamma"), ZtErr::ArgErr);
}

TEST_F(ZtDDCControllerTest, Type4StabilizerAndOSDLock) {
  Connect(ddct::kType4);
  // The stabilizer is translated: a stored 5 reads as "0", while switching it on writes 4, which
  // then reads as "1". The lock value is passed on as it is.
  peer.SetVCP(0xE0, 5, 10);
  peer.SetVCP(0xE5, 2, 10);
  EXPECT_EQ(Command("GetStabilizer"), "0");
  EXPECT_EQ(Command("GetOSDLock"), "2");
  Command("SetStabilizer", "1");
  Command("SetOSDLock", "0");
  EXPECT_EQ(peer.Writes(0xE0), std::vector<unsigned long>{4});
  EXPECT_EQ(peer.Writes(0xE5), std::vector<unsigned long>{0});
  EXPECT_EQ(Command("GetStabilizer"), "1");
  // "-1" and its NUL need three bytes: two are refused, not overrun.
  char small[2];
  // On this display the query answers "-1", the longest of the stabilizer answers seen here.
  Connect(ddct::kPlain);
  EXPECT_ZT_ERROR(ddc.ReadWrite("GetStabilizer", nullptr, small, 2), ZtErr::ArgErr);
}

TEST_F(ZtDDCControllerTest, CommandsAndTheirArguments) {
  Connect(ddct::kPlain);
  peer.SetVCP(0x10, 30, 100);
  EXPECT_EQ(Command("Version"), "11780");
  EXPECT_EQ(Command("GetMaxPorts"), "12");
  EXPECT_EQ(Command("GetVCP", "16"), "VCP(16) : value = 30, maxValue = 100");
  Command("SetVCP", "272 44");  // the code modulo 256
  EXPECT_EQ(peer.Writes(0x10), std::vector<unsigned long>{44});
  Command("ResetOnError");
  EXPECT_EQ(peer.Writes(0xE5), std::vector<unsigned long>{3});
  EXPECT_EQ(peer.Writes(0xE6), std::vector<unsigned long>{3});
  Command("SaveSettings");
  EXPECT_EQ(peer.Writes(0xB0), std::vector<unsigned long>{1});
  // Five failures outlast the five tries of a transfer, so an error does arise inside the command
  // and is not merely healed by a repeat.
  peer.AddFault({FaultKind::kFailWrite, 0x03, 0, 5});
  Command("SaveSettings");  // its failure is swallowed

  char out[100] = "untouched";
  // An unknown key is no error and leaves the caller's buffer alone, so a caller must not take the
  // buffer for an answer.
  ddc.ReadWrite("NoSuchKey", "x", out, sizeof out);
  EXPECT_STREQ(out, "untouched");
  EXPECT_ZT_ERROR(ddc.ReadWrite(nullptr, nullptr, out, sizeof out), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("LastError", nullptr, out, 0), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("LastError", nullptr, nullptr, 10), ZtErr::ArgErr);
  // Some commands demand a minimum buffer whatever their answer is: 99 bytes are refused here
  // although the text is far shorter. The next line has enough room and fails for its missing
  // input instead.
  EXPECT_ZT_ERROR(ddc.ReadWrite("GetVCP", "16", out, 99), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("GetVCP", nullptr, out, 100), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("SetVCP", nullptr, out, 100), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("GetMode", nullptr, out, 9), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("SetMode", nullptr, out, 9), ZtErr::ArgErr);
  // "11780" has five characters and needs a sixth byte for the NUL.
  EXPECT_ZT_ERROR(ddc.ReadWrite("Version", nullptr, out, 5), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ddc.ReadWrite("SupportsBacklight", nullptr, out, 1), ZtErr::ArgErr);
}

// The capability string through the plug-in frame's object and the
// interface's slot, from displays that send fragments of any length up to
// the 32 data bytes a fragment holds; each reply is read whole (38 bytes).
TEST_F(ZtDDCControllerTest, CapabilityStringIsReadInFragmentsOfAnyLengthAndKept) {
  const std::string full = kZtSimulatorCapability;
  const std::string shortText = "(vcp(10 12))";
  // Rounds up, so a last short fragment counts as a request: 100 bytes in fragments of 32 give
  // (100 + 31) / 32 = 4.
  auto fragments = [](size_t length, size_t fragment) {
    return static_cast<int>((length + fragment - 1) / fragment);
  };
  struct Case {
    size_t fragment;
    std::string capability;
    std::string text;
    int requests;  // the fragments and the empty one at the end
  } cases[] = {
      {32, full, full, fragments(full.size(), 32) + 1},
      {29, full, full, fragments(full.size(), 29) + 1},
      {1, shortText, shortText, static_cast<int>(shortText.size()) + 1},
      {1, full, full.substr(0, 100), 100},  // the reading stops at the 100th request
      {0, full, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fragments of " + std::to_string(c.fragment) + ", " + std::to_string(c.capability.size()) +
                 " bytes");
    zttest::DDCDisplayPeer display(ddct::EDIDOf(ddct::kPlain));
    display.capability = c.capability;
    display.capabilityFragment = c.fragment;
    mPeers.peers[0] = &display;
    // Made and deleted through the class's own New and Delete, and called through the base
    // interface, the way a host of the plug-in would use it.
    ZtDDCDevice* device = static_cast<ZtDDCDevice*>(ZtDDCController::New(0));
    ASSERT_EQ(device->ConnectMonitor(0, 0), 0);
    EXPECT_EQ(std::string(device->GetCapabilityStr()), c.text);
    EXPECT_EQ(display.Count({0xF3}), c.requests);
    // The controller cannot know a fragment's length beforehand, so it reads room for the longest:
    // 32 data bytes and six of framing. The length byte in the reply tells how many count.
    for (const auto& r : display.requests) EXPECT_EQ(r.reads, std::vector<long>{38});
    // An empty text is left out of the second call, so nothing is said here about keeping one.
    if (!c.text.empty()) {
      EXPECT_EQ(std::string(device->GetCapabilityStr()), c.text);
      EXPECT_EQ(display.Count({0xF3}), c.requests);  // kept
    }
    ZtDDCController::Delete(device);
  }
  mPeers.peers[0] = &peer;
}

// A busy, spoilt or cut reply is one fruitless request; five in a row end the
// reading with the text read so far, which is kept.
TEST_F(ZtDDCControllerTest, FiveFruitlessCapabilityRequestsEndTheReadingWithTheTextSoFar) {
  const std::string text(100, 'x');  // fragments of 32, 32, 32 and 4 bytes
  const std::string first = text.substr(0, 32);
  // The last number of a fault lets that many fragments pass first. An undisturbed reading takes
  // five requests, four fragments and the empty one, and each fruitless request adds one: 5 + 4
  // still gives the whole text. Five in a row after the first fragment give 1 + 5 requests and 32
  // characters.
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    std::string result;
    int requests;
  } cases[] = {
      {"NULL four times", {{FaultKind::kNull, 0xF3, 0, 4, 1}}, text, 5 + 4},
      {"NULL five times", {{FaultKind::kNull, 0xF3, 0, 5, 1}}, first, 1 + 5},
      {"bad checksum five times", {{FaultKind::kCorrupt, 0xF3, 37, 5, 1}}, first, 1 + 5},
      {"cut five times", {{FaultKind::kCut, 0xF3, 9, 5, 1}}, first, 1 + 5},
      {"NULL five times at the start", {{FaultKind::kNull, 0xF3, 0, 5, 0}}, "", 5},
      // Four, a fragment, four more: a fragment starts the count again.
      {"NULL four times twice",
       {{FaultKind::kNull, 0xF3, 0, 4, 1}, {FaultKind::kNull, 0xF3, 0, 4, 2}},
       text,
       5 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zttest::DDCDisplayPeer display(ddct::EDIDOf(ddct::kPlain));
    display.capability = text;
    for (const Fault& f : c.faults) display.AddFault(f);
    mPeers.peers[0] = &display;
    Controller fresh;
    ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);
    std::string result;
    // Giving up is not an error here, unlike with the other reads; the caller just gets a shorter
    // text.
    const ZtError e = zttest::ErrorOf([&] { result = fresh.GetCapabilityStr(); });
    EXPECT_EQ(e.GetErr(), 0u) << e.what();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(display.Count({0xF3}), c.requests);
    if (!c.result.empty()) {
      // The second call must send nothing, even if the kept text is incomplete: a cut reading is
      // not taken up again by the same controller.
      EXPECT_EQ(std::string(fresh.GetCapabilityStr()), c.result);
      EXPECT_EQ(display.Count({0xF3}), c.requests);  // kept
    }
  }
  mPeers.peers[0] = &peer;
}

TEST_F(ZtDDCControllerTest, CapabilityReplyStartingWithZeroEndsTheText) {
  Connect(ddct::kPlain);
  // The explicit length keeps the text from ending at its own zero byte when the string is built.
  peer.capability = std::string("\0(vcp(10))", 10);
  EXPECT_STREQ(ddc.GetCapabilityStr(), "");
  EXPECT_EQ(peer.Count({0xF3}), 1);
  // A controller without any text read before, so the answer below comes from the bus.
  Controller other;
  peer.capability = std::string("(vcp(10 12))\0garbage", 20);
  ASSERT_EQ(other.ConnectMonitor(0, 0), 0);
  EXPECT_STREQ(other.GetCapabilityStr(), "(vcp(10 12))");
}

TEST_F(ZtDDCControllerTest, PortSearchIsClassWideAndComputedOnce) {
  // No display answers: the error, and the search runs again next time.
  mPeers.peers.clear();
  // The found ports are shared by the whole class and kept, so this check needs a process in which
  // no search has succeeded yet.
  const ZtError none = zttest::ErrorOf([&] { ddc.GetLegalPortList(); });
  EXPECT_EQ(none.GetErr(), ZtErr::IOErr);
  EXPECT_STREQ(none.GetErrName(), "DDCDevice: No legal ports found, port count 12");
  zttest::DDCDisplayPeer third(ddct::EDIDOf(ddct::kPlain));
  peer.edid = ddct::EDIDOf(ddct::kPlain);
  mPeers.peers[0] = &peer;
  mPeers.peers[2] = &third;
  EXPECT_EQ(Command("GetLegalPortList"), "0 2");
  // Display 2 is gone, yet another controller still lists it: the answer comes from the first
  // search and not from a new one.
  mPeers.peers.erase(2);
  Controller other;
  EXPECT_EQ(other.GetLegalPortList().GetString(), "0 2");
}

TEST_F(ZtDDCControllerTest, FailedTransfersGiveTheChannelsResultAfterFiveTries) {
  Connect(ddct::kPlain);
  peer.SetVCP(0x10, 1, 2);
  // Five failures use up all the tries. The write is forced, so no read comes before it and the
  // five recorded writes are all attempts at the same request.
  peer.AddFault({FaultKind::kFailWrite, 0x03, 0, 5});
  ZtError e = zttest::ErrorOf([&] { ddc.SetVCPFeature(0x10, 5, 0, true); });
  // The negative result of the channel becomes the error number unchanged, converted to unsigned;
  // a caller has to compare it with the same conversion.
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(-EIO));
  EXPECT_STREQ(e.GetErrName(), "err");
  EXPECT_EQ(peer.written.size(), 5u);
  peer.AddFault({FaultKind::kFailRead, 0x01, 0, 5});
  e = zttest::ErrorOf([&] { ddc.GetBrightness(); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(-EIO));
  // A failed read repeats the whole exchange: the request goes out again before each new read.
  EXPECT_EQ(peer.Count({0x01}), 5);
  // Four failures and a good try.
  peer.AddFault({FaultKind::kFailRead, 0x01, 0, 4});
  // The failed writes left the value at 1 of 2, hence 0.5.
  EXPECT_EQ(ddc.GetBrightness(), 0.5);
  ddc.Disconnect();
  EXPECT_ZT_ERROR(ddc.GetBrightness(), static_cast<unsigned long>(-43));
}

TEST_F(ZtDDCControllerTest, ADisplaySlowerThanTheWaitsIsBusyToTheEnd) {
  Connect(ddct::kPlain);
  peer.SetVCP(0x10, 1, 2);
  // Longer than the controller waits before it reads, so each of the five tries comes too early
  // and the peer counts five early reads. With 40 ms the first wait is long enough.
  peer.replyDelayMs = 200;
  EXPECT_ZT_ERROR(ddc.GetBrightness(), ZtErr::IOErr);
  EXPECT_EQ(peer.Count({0x01}), 5);
  EXPECT_EQ(peer.earlyReads, 5);
  peer.replyDelayMs = 40;
  EXPECT_EQ(ddc.GetBrightness(), 0.5);
}

// Every reply the controller reads is checked before it is used: each read,
// each kind of fault, healed on the next try or lasting to the end.
TEST_F(ZtDDCControllerTest, RepliesAreCheckedBeforeUse) {
  struct Operation {
    const char* name;
    ddct::Model model;
    uint8_t opcode;               // of the request whose reply is spoilt
    std::vector<uint8_t> prefix;  // of the requests counted
    int replyBytes;               // of the whole reply
  };
  const Operation operations[] = {
      {"Get VCP", ddct::kPlain, 0x01, {0x01}, 11},
      {"capability fragment", ddct::kPlain, 0xF3, {0xF3}, 38},
      {"type 2 read-back", ddct::kType2, 0xE2, {0xE2, 0xE0}, 22},
      {"type 3 read-back", ddct::kType3, 0xE2, {0xE2, 0xEB}, 30},
      {"matrix read", ddct::kType3, 0xE2, {0xE2, 0xEA}, 24},
  };
  struct Spoil {
    const char* name;
    FaultKind kind;
    int byte;  // -1: the reply's last byte (its checksum)
  };
  const Spoil spoils[] = {
      {"corrupted data byte", FaultKind::kCorrupt, 7},
      {"corrupted checksum", FaultKind::kCorrupt, -1},
      {"corrupted source", FaultKind::kCorrupt, 0},
      {"corrupted length", FaultKind::kCorrupt, 1},
      {"cut short", FaultKind::kCut, 9},
      {"NULL message", FaultKind::kNull, 0},
  };
  for (const Operation& op : operations) {
    for (const Spoil& spoil : spoils) {
      // Healed at the second try, healed at the fifth and last, and lasting through all five.
      for (int times : {1, 4, 5}) {
        SCOPED_TRACE(std::string(op.name) + ", " + spoil.name + " x" + std::to_string(times));
        zttest::DDCDisplayPeer display(ddct::EDIDOf(op.model));
        display.SetVCP(0x10, 20, 80);
        display.capability = "(prot(monitor) type(lcd) vcp(10 12 16 18 1A))";
        // The tables get repeating patterns of different lengths instead of one constant, so
        // misplaced bytes can show in the text compared below.
        for (size_t i = 0; i < display.sornTable.size(); ++i)
          display.sornTable[i] = static_cast<uint8_t>(i % 3);
        for (size_t i = 0; i < display.trqTable.size(); ++i)
          display.trqTable[i] = static_cast<uint8_t>(i % 5);
        // Low byte 0x00 and high byte 0x10 make each of the nine elements 0x1000, which is 0.5.
        for (size_t i = 0; i < 18; ++i) display.matrix[i] = static_cast<uint8_t>(i % 2 ? 0x10 : 0x00);
        mPeers.peers[0] = &display;
        Controller fresh;
        ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);

        // All table and matrix reads share the opcode 0xE2; the second byte of the prefix tells
        // the matrix from the curves.
        auto run = [&]() -> std::string {
          if (op.opcode == 0x01) return std::to_string(fresh.GetBrightness());
          if (op.opcode == 0xF3) return fresh.GetCapabilityStr();
          char out[20000];
          fresh.ReadWrite(op.prefix[1] == 0xEA ? "GetMatrix" : "GetCurves", nullptr, out, sizeof out);
          return out;
        };
        // The same display is read undisturbed first, which gives both the text to expect and the
        // number of requests it takes.
        const std::string clean = run();
        const int cleanCount = display.Count(op.prefix);
        display.requests.clear();
        // -1 becomes the last byte of the reply, for example byte 37 of the 38 of a capability
        // fragment.
        const int byte = spoil.byte < 0 ? op.replyBytes - 1 : spoil.byte;
        // The capability is read in fragments: spoil the first one.
        display.AddFault({spoil.kind, op.opcode, byte, times});
        // A new controller, because the first one has kept its capability text and would answer it
        // without a request that could be spoilt.
        Controller again;
        ASSERT_EQ(again.ConnectMonitor(0, 0), 0);
        std::string result;
        const ZtError e = zttest::ErrorOf([&] {
          if (op.opcode == 0x01) result = std::to_string(again.GetBrightness());
          if (op.opcode == 0xF3) result = again.GetCapabilityStr();
          if (op.opcode == 0xE2) {
            char out[20000];
            again.ReadWrite(op.prefix[1] == 0xEA ? "GetMatrix" : "GetCurves", nullptr, out, sizeof out);
            result = out;
          }
        });
        if (times < 5) {
          EXPECT_EQ(e.GetErr(), 0u) << e.what();
          EXPECT_EQ(result, clean);  // nothing of the spoilt replies was used
          // Each spoilt reply costs exactly one more request: only the exchange concerned is
          // repeated, not the reading from its start.
          EXPECT_EQ(display.Count(op.prefix), cleanCount + times);
        } else if (op.opcode == 0xF3) {
          // Five fruitless requests end the reading with what it had: nothing.
          EXPECT_EQ(e.GetErr(), 0u) << e.what();
          EXPECT_EQ(result, "");
          EXPECT_EQ(display.Count(op.prefix), 5);
        } else {
          EXPECT_EQ(e.GetErr(), ZtErr::IOErr);
          // The reading stops at the exchange that failed five times; the remaining blocks are not
          // asked for.
          EXPECT_EQ(display.Count(op.prefix), 5);
        }
        EXPECT_EQ(display.earlyReads, 0);
      }
    }
  }
  mPeers.peers[0] = &peer;
}

TEST_F(ZtDDCControllerTest, ReadBacksOfTheUploadsAreChecked) {
  // A spoilt read-back, five times over, fails the attempt: the block is
  // written again and then verified.
  struct Spoil {
    FaultKind kind;
    int byte;
  } spoils[] = {
      {FaultKind::kCorrupt, 6}, {FaultKind::kCorrupt, 17}, {FaultKind::kCut, 8}, {FaultKind::kNull, 0}};
  for (const ddct::Model& model : {ddct::kType2, ddct::kType4}) {
    for (const Spoil& spoil : spoils) {
      SCOPED_TRACE(std::string(model.vendor) + " byte " + std::to_string(spoil.byte));
      zttest::DDCDisplayPeer display(ddct::EDIDOf(model));
      display.SetVCP(0x10, 50, 100);
      mPeers.peers[0] = &display;
      Controller fresh;
      ASSERT_EQ(fresh.ConnectMonitor(0, 0), 0);
      const bool sorn = model.product == ddct::kType2.product;
      // Five spoilt replies fail one whole read-back, not just one try of it, which is what sends
      // the controller back to writing.
      display.AddFault({spoil.kind, 0xE2, spoil.byte, 5});
      FunctionTrafo trafo([](int, double level) { return level; });
      fresh.SetRGBCalibration(trafo, nullptr);
      const uint8_t table = sorn ? 0xE0 : 0x75;
      EXPECT_EQ(display.Count({0xE7, table}), (sorn ? 96 : 111) + 1);
      // The first block is read five times in vain and once more after it is rewritten, six in
      // all; the others are read once, so 95 + 6 = 101 for type 2.
      EXPECT_EQ(display.Count({0xE2, table}), (sorn ? 96 : 111) + 5);
      for (size_t i = 0; i < 1536; ++i) {
        const std::vector<uint8_t>& stored = sorn ? display.sornTable : display.lacieTable;
        // Two bytes an entry and 512 a channel: byte 256 belongs to level 128. For type 2 that is
        // 128 * 1023 / 255 = 513, or 0x0201, so byte 256 holds 0x02 and byte 257 holds 0x01.
        const long level = static_cast<long>(i % 512) / 2;
        const long v = sorn ? level * 1023 / 255 : level * 4095 / 255;
        ASSERT_EQ(stored[i], i % 2 ? (v & 0xFF) : (v >> 8)) << i;
      }
    }
  }
  mPeers.peers[0] = &peer;
}

}  // namespace ztddccontroller_test
