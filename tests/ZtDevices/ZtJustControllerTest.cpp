// The light box over a pseudo-terminal, with a scripted box on its master
// side found through a test tree of by-id links. Every exchange waits on the
// box (a command without a fixed reply length waits out the 3 s time-out).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtJustController.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace ztjustcontroller_test {

using Fault = zttest::ScriptedLightBox::Fault;

// Takes the place of the system's write: each call reports failure as -1 with errno set to EIO,
// and no byte reaches the pseudo-terminal.
ssize_t BrokenWrite(int, const void*, size_t) {
  errno = EIO;
  return -1;
}

class ZtJustControllerTest : public zttest::QuietTest {
 protected:
  // Both links go in before a test opens the device. The adapter leads to a scripted box of its
  // own, so a search that tried it would leave a command in mBluetooth.
  ZtJustControllerTest() {
    // Sorted by name, the Bluetooth adapter would come first.
    mTree.Link("Bluetooth-usbserial-A4000", mBluetooth.SlavePath());
    mTree.Link("usbserial-JUST01", mBox.SlavePath());
  }
  // Opens a healthy box and drops the "<T>" that opening sends, so that a test counts only its own
  // commands. It resets the fault, so a test must set its fault after this call.
  void Open() {
    mBox.SetFault(Fault::kNone);
    mDevice.OpenStream();
    mBox.ClearCommands();
  }

  // Members are destroyed in reverse order, so mDevice goes first, while the boxes and the links
  // it may still use exist.
  zttest::SerialPortTree mTree;
  zttest::ScriptedLightBox mBox;
  zttest::ScriptedLightBox mBluetooth;
  ZtJustController mDevice;
};

TEST_F(ZtJustControllerTest, OpenFindsTheBoxAndNeverTriesBluetooth) {
  mDevice.OpenStream();
  EXPECT_EQ(mBox.Commands(), std::vector<std::string>{"<T>"});
  EXPECT_TRUE(mBluetooth.Commands().empty());
  char out[16] = {};
  mDevice.ReadWrite("GetSettings", nullptr, out, sizeof out);
  EXPECT_STREQ(out, "19200");
  mDevice.OpenStream();  // open already: nothing sent
  mDevice.CheckConnection();
  // The second "<T>" comes from CheckConnection. The repeated OpenStream adds none.
  EXPECT_EQ(mBox.Commands(), (std::vector<std::string>{"<T>", "<T>"}));
}

TEST_F(ZtJustControllerTest, NoAnsweringPortIsNotFoundAndLeavesNoStream) {
  // This tree takes over from the fixture's, where mBox still has a name that the search would
  // accept. Otherwise NotFound could not be the result.
  zttest::SerialPortTree onlyBluetooth;
  onlyBluetooth.Link("Bluetooth-usbserial-1", mBluetooth.SlavePath());
  onlyBluetooth.Link("ttyS0", mBox.SlavePath());  // a name the box never has
  EXPECT_ZT_ERROR(mDevice.OpenStream(), ZtErr::NotFound);
  // A failed open leaves nothing to talk to, so the check fails by itself and mBox stays without a
  // command.
  EXPECT_ZT_ERROR(mDevice.CheckConnection(), ZtErr::IOErr);
  EXPECT_TRUE(mBluetooth.Commands().empty());
  EXPECT_TRUE(mBox.Commands().empty());
}

TEST_F(ZtJustControllerTest, SilentBoxIsNotFound) {
  // The fault is set by hand and Open() is not used, since that would make the box answer again.
  mBox.SetFault(Fault::kSilent);
  EXPECT_ZT_ERROR(mDevice.OpenStream(), ZtErr::NotFound);
  EXPECT_EQ(mBox.Commands(), std::vector<std::string>{"<T>"});  // one try during the search
  // 1 is a valid mode, so the error comes from the stream that is not open and not from the
  // argument.
  EXPECT_ZT_ERROR(mDevice.SetMode(1), ZtErr::IOErr);
}

TEST_F(ZtJustControllerTest, BrightnessIsSentAsWholePercent) {
  // Each level becomes three digits of percent, cut and not rounded: 0.5 gives 050, 1.0 gives 100,
  // and 0.999 (99.9 %) gives 099.
  const struct {
    double first;
    double second;
    const char* command;
  } cases[] = {{0.5, 1.0, "<H050100>"}, {0.999, 0.0, "<H099000>"}};
  Open();
  for (const auto& c : cases) {
    mBox.ClearCommands();
    mDevice.SetBrightness(c.first, c.second);
    EXPECT_EQ(mBox.Commands(), std::vector<std::string>{c.command});
  }
}

TEST_F(ZtJustControllerTest, StatusGivesLevelsAndHours) {
  Open();
  double first = 0;
  double second = 0;
  mDevice.GetBrightness(&first, &second);
  EXPECT_DOUBLE_EQ(first, 0.75);
  EXPECT_DOUBLE_EQ(second, 1.0);
  int hours[2] = {0, 0};
  mDevice.GetOperationHours(&hours[0], &hours[1]);
  EXPECT_EQ(hours[0], 1234);
  EXPECT_EQ(hours[1], 56);
  // Null outputs are allowed, and the box is still asked. With the two calls above that makes four
  // "<S>".
  mDevice.GetBrightness(nullptr, nullptr);
  mDevice.GetOperationHours(nullptr, nullptr);
  EXPECT_EQ(mBox.Commands(), std::vector<std::string>(4, "<S>"));
}

// Status replies of the full 22 bytes whose fields are missing, cut short
// (a field needs one character after it) or not digits.
TEST_F(ZtJustControllerTest, BadStatusRepliesAreIOErrors) {
  // The two flags tell which getter can still read its field, as each looks only at its own.
  // "<h075100>" gives levels 0.75 and 1.0, and "<b0123400056>" holds two numbers of five digits,
  // 1234 and 56. In the last case the hours are whole, but the levels end with the reply.
  const struct {
    const char* status;
    bool levels;
    bool hours;
  } cases[] = {
      {"..............<h075100", false, false},  // digits complete, nothing after them
      {"<h075100>....<b0123400", true, false},  {"<x075100><y0123400056>", false, false},
      {"<h07a100><b01234x0056>", false, false}, {".<b0123400056><h075100", false, true},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    mBox.SetStatus(c.status);
    // No valid reply gives -1, so a value that is still -1 shows that a failed call left the
    // caller's variable alone.
    double level = -1;
    int hours = -1;
    if (c.levels) {
      mDevice.GetBrightness(&level, nullptr);
      EXPECT_DOUBLE_EQ(level, 0.75);
    } else {
      EXPECT_ZT_ERROR(mDevice.GetBrightness(&level, nullptr), ZtErr::IOErr);
      EXPECT_EQ(level, -1);
    }
    if (c.hours) {
      mDevice.GetOperationHours(&hours, nullptr);
      EXPECT_EQ(hours, 1234);
    } else {
      EXPECT_ZT_ERROR(mDevice.GetOperationHours(&hours, nullptr), ZtErr::IOErr);
    }
  }
}

TEST_F(ZtJustControllerTest, ModeOtherThanZeroAndOneSendsNothing) {
  // With the stream open, only the mode itself can be the reason for the refusal.
  Open();
  EXPECT_ZT_ERROR(mDevice.SetMode(2), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(mDevice.SetMode(-1), ZtErr::ArgErr);
  EXPECT_TRUE(mBox.Commands().empty());
}

TEST_F(ZtJustControllerTest, WrongOrShortConnectionRepliesAreIOErrors) {
  Open();
  mBox.SetFault(Fault::kWrongReply);
  EXPECT_ZT_ERROR(mDevice.CheckConnection(), ZtErr::IOErr);
  EXPECT_EQ(mBox.Commands().size(), 1u);  // a wrong reply is not retried
  // Without this, the command of the wrong-reply check would be counted among the three tries
  // below.
  mBox.ClearCommands();
  mBox.SetFault(Fault::kShortReply);
  EXPECT_ZT_ERROR(mDevice.CheckConnection(), ZtErr::IOErr);
  EXPECT_EQ(mBox.Commands().size(), 3u);  // a short one is, up to three times
  // The stream outlives both failures: once the box answers properly, the check succeeds without
  // opening again.
  mBox.SetFault(Fault::kNone);
  mDevice.CheckConnection();
}

TEST_F(ZtJustControllerTest, FailedWritesAreIOErrors) {
  Open();
  // Starts from the calls in use and swaps only write, so the others still work. It has to follow
  // Open(), which writes to the box itself.
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.write = BrokenWrite;
  zttest::ScopedSerialCalls replaced(calls);
  EXPECT_ZT_ERROR(mDevice.CheckConnection(), ZtErr::IOErr);
  EXPECT_TRUE(mBox.Commands().empty());
}

TEST_F(ZtJustControllerTest, RawSendAnswersTheReply) {
  Open();
  char out[8];
  std::memset(out, 'x', sizeof out);
  mDevice.ReadWrite("Send", "<T>", out, sizeof out);
  EXPECT_STREQ(out, "<!>");
  std::memset(out, 'x', sizeof out);
  // "<!>" needs four bytes with its terminator, so three are refused and the buffer stays as it
  // was.
  EXPECT_ZT_ERROR(mDevice.ReadWrite("Send", "<T>", out, 3), ZtErr::BufferTooSmall);
  EXPECT_EQ(out[0], 'x');
  mDevice.ReadWrite("Send", "<T>", out, 0);  // nothing copied, no error
  EXPECT_EQ(out[0], 'x');
  // The refused call and the one with size 0 are among the three: the command goes out before the
  // reply is measured against the buffer.
  EXPECT_EQ(mBox.Commands(), std::vector<std::string>(3, "<T>"));
}

// What ReadWrite refuses, and that nothing is written then.
TEST_F(ZtJustControllerTest, ReadWriteRefusals) {
  const std::string tooLong(257, 'a');
  char out[32];
  // Without withOut the call gets a null buffer but keeps its size, so a size of 32 shows that the
  // null pointer alone causes ArgErr.
  struct Case {
    const char* key;
    const char* in;
    long size;
    bool withOut;
    unsigned long code;
  } cases[] = {
      {nullptr, nullptr, 32, true, ZtErr::ArgErr},
      {"SetSettings", nullptr, 32, true, ZtErr::ArgErr},
      {"GetSettings", nullptr, 32, false, ZtErr::ArgErr},
      {"GetSettings", nullptr, 1, true, ZtErr::BufferTooSmall},
      {"Name", nullptr, 32, false, ZtErr::ArgErr},
      {"Name", nullptr, 12, true, ZtErr::BufferTooSmall},
      {"LastError", nullptr, 0, true, ZtErr::ArgErr},
      {"LastError", nullptr, -4, true, ZtErr::ArgErr},
      {"LastError", nullptr, 32, false, ZtErr::ArgErr},
      {"Send", nullptr, 32, true, ZtErr::ArgErr},
      {"Send", tooLong.c_str(), 32, true, ZtErr::BufferTooSmall},
  };
  // The device is not opened in this test, so these refusals must not depend on a stream. For the
  // text of 257 characters BufferTooSmall concerns the input, as the output has room.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "null key");
    std::memset(out, 'x', sizeof out);
    EXPECT_ZT_ERROR(mDevice.ReadWrite(c.key, c.in, c.withOut ? out : nullptr, c.size), c.code);
    EXPECT_EQ(out[0], 'x');
  }
  // "ZtJustDevice" has 12 characters, so 13 bytes just fit, while 12 are refused in the table
  // above.
  mDevice.ReadWrite("Name", nullptr, out, 13);
  EXPECT_STREQ(out, "ZtJustDevice");
  mDevice.ReadWrite("SetSettings", "9600", nullptr, 0);
  mDevice.ReadWrite("GetSettings", nullptr, out, 5);
  EXPECT_STREQ(out, "9600");
  // A key that is not known is passed over without an error, even with no buffer.
  mDevice.ReadWrite("Unknown", nullptr, nullptr, 0);
}

TEST_F(ZtJustControllerTest, LastErrorIsReadOnceAndMustFit) {
  EXPECT_ZT_ERROR(mDevice.SetMode(5), ZtErr::ArgErr);
  const std::string text = ZtLastErrorCopy().what();
  ASSERT_FALSE(text.empty());
  char out[256];
  std::memset(out, 'x', sizeof out);
  // The size equals the length of the text and leaves no room for the terminator.
  EXPECT_ZT_ERROR(mDevice.ReadWrite("LastError", nullptr, out, static_cast<long>(text.size())),
                  ZtErr::BufferTooSmall);
  EXPECT_EQ(out[0], 'x');
  // Clears whatever the refused read left behind. The same error is then raised afresh, so the
  // text to expect is known.
  ZtLastError() = ZtError();
  EXPECT_ZT_ERROR(mDevice.SetMode(5), ZtErr::ArgErr);
  mDevice.ReadWrite("LastError", nullptr, out, sizeof out);
  EXPECT_EQ(std::string(out), text);
  // The first read emptied the stored error, so the second gives the text of a default ZtError.
  mDevice.ReadWrite("LastError", nullptr, out, sizeof out);
  EXPECT_STREQ(out, ZtError().what());
}

TEST_F(ZtJustControllerTest, TestRunsItsSequence) {
  // Open() is not called first, because Test opens the stream itself. The first "<T>" in the list
  // belongs to that.
  mDevice.Test();
  EXPECT_EQ(mBox.Commands(),
            (std::vector<std::string>{"<T>", "<T>", "<R>", "<S>", "<S>", "<H000100>", "<H100100>",
                                      "<H050100>", "<H040100>", "<H030100>", "<H020100>", "<H010100>",
                                      "<H000100>", "<H050050>", "<H100050>", "<H100100>", "<N>"}));
  EXPECT_ZT_ERROR(mDevice.CheckConnection(), ZtErr::IOErr);  // closed at the end
}

}  // namespace ztjustcontroller_test
