#include "ZtCore/ZtDebug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "ZtCore/ZtDebugOutputPort.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtDebugOutputStream.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"

namespace ztdebug_test {

std::string Contents(const ZtBuffer& buffer) {
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return bytes ? std::string(bytes, size) : std::string();
}

// A stream whose writes fail with an error, which logs itself while the
// message is being written.
class FailingStream : public ZtStreamImplemented {
 public:
  void Write(const void*, unsigned long, unsigned long*) override {
    ++writes;
    ZT_THROW(ZtErr::FileWriteFailed);
  }
  int writes = 0;
};

// Sends the debug output of each test to a memory stream and puts the
// process-wide settings back afterwards.
class ZtDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mWithDate = ZtGetDebugOutputWithDateImpl();
    ZtSetDebugOutputWithDateImpl(false);
    Capture();
  }
  void TearDown() override {
    ZtSetDebugOutputImpl(nullptr);
    mBuffer->Delete();
    ZtSetDebugOutputWithDateImpl(mWithDate);
  }
  // A fresh capture buffer as the output: one reference for the debug
  // output, one kept here.
  void Capture() {
    ZtBuffer* buffer = new ZtBuffer();
    buffer->NewRef();
    ZtSetDebugOutputImpl(buffer);
    if (mBuffer) mBuffer->Delete();
    mBuffer = buffer;
  }
  std::string Output() const { return Contents(*mBuffer); }

  zttest::ScopedDebugLevel mLevel{0};
  ZtBuffer* mBuffer = nullptr;
  bool mWithDate = false;
};

TEST_F(ZtDebugTest, LevelFiltersMessages) {
  ZtDebugWriteImpl(1, "dropped");
  ZtDebugWriteImpl(0, "shown");
  ZtDebugWriteImpl(-1, ZtString("also shown"));
  EXPECT_EQ(Output(), "shown\nalso shown\n");
  ZtSetDebugLevelImpl(-1);
  ZtDebugWriteImpl(0, "dropped");
  ZtDebugPrintfImpl(0, "dropped %d", 1);
  EXPECT_EQ(Output(), "shown\nalso shown\n");
}

TEST_F(ZtDebugTest, EachMessageIsOneLine) {
  ZtDebugPrintfImpl(0, "x=%d", 5);
  ZtDebugPrintfImpl(0, "y=%s\n", "six");
  ZtDebugWriteImpl(0, "");  // an empty text gets no line feed
  ZtDebugWriteImpl(0, "two\nlines");
  EXPECT_EQ(Output(), "x=5\ny=six\ntwo\nlines\n");

  Capture();
  const std::string longText(10000, 'L');
  ZtDebugPrintfImpl(0, "%s|end", longText.c_str());
  EXPECT_EQ(Output(), longText + "|end\n");  // written whole, not cut at 4 KB
}

TEST_F(ZtDebugTest, DatePrefixUsesTheDateTextForm) {
  ZtSetDebugOutputWithDateImpl(true);
  const ZtDate before = ZtSystem::GetDate();
  ZtDebugWriteImpl(0, "text");
  const ZtDate after = ZtSystem::GetDate();
  std::smatch match;
  const std::string output = Output();
  ASSERT_TRUE(
      std::regex_match(output, match, std::regex(R"(\[(\d{4}-\d{1,2}-\d{1,2} \d\d:\d\d:\d\d)\] text\n)")))
      << output;
  ZtDate stamped;
  stamped.SetString(ZtString(match[1].str().c_str()));
  EXPECT_EQ(stamped.GetString(), ZtString(match[1].str().c_str()));  // month and day without leading zeros
  EXPECT_LE(before.cmp(stamped), 0);
  EXPECT_LE(stamped.cmp(after), 0);
}

TEST_F(ZtDebugTest, FailingOutputKeepsTheLevel) {
  FailingStream* failing = new FailingStream();
  failing->NewRef();
  ZtSetDebugOutputImpl(failing);
  ZtDebugWriteImpl(0, "lost");  // the stream's error logs itself: dropped, no recursion
  EXPECT_EQ(failing->writes, 1);
  EXPECT_EQ(ZtGetDebugLevelImpl(), 0);
  Capture();
  failing->Delete();
  ZtDebugWriteImpl(0, "after the failure");
  EXPECT_EQ(Output(), "after the failure\n");
}

TEST_F(ZtDebugTest, OutputStreamReferences) {
  ZtBuffer* other = new ZtBuffer();
  other->NewRef();
  const long held = mBuffer->RefCount();
  ZtSetDebugOutputImpl(mBuffer);  // the same stream again changes nothing
  EXPECT_EQ(mBuffer->RefCount(), held);
  EXPECT_EQ(ZtGetDebugOutputImpl(), mBuffer);
  ZtSetDebugOutputImpl(other);
  EXPECT_EQ(mBuffer->RefCount(), held - 1);  // the replaced stream lost the debug output's reference
  EXPECT_EQ(ZtGetDebugOutputImpl(), other);
  ZtSetDebugOutputImpl(nullptr);
  EXPECT_EQ(other->RefCount(), 1);
  EXPECT_EQ(ZtGetDebugOutputImpl(), ZtGetDefaultOutputStream());
  other->Delete();
  Capture();
}

TEST_F(ZtDebugTest, LogFileTakesEveryMessageUntilCleared) {
  zttest::TempHome home;
  const std::string path = home.Path("logs-missing-folder/never.log");
  ZtSetDebugOutputFileImpl(ZtString(path.c_str()));
  ZtDebugWriteImpl(0, "nowhere");  // a log that cannot be written loses the text quietly
  const std::string logPath = home.Path("debug.log");
  ZtSetDebugOutputFileImpl(ZtString(logPath.c_str()));
  EXPECT_EQ(ZtGetDebugOutputFileImpl(), ZtString(logPath.c_str()));
  ZtSetDebugOutputWithDateImpl(true);
  ZtDebugPrintfImpl(0, "first %d", 1);
  ZtSetDebugOutputWithDateImpl(false);
  ZtDebugWriteImpl(0, "second");
  const std::string log = zttest::TempHome::ReadFile(logPath);
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\[[-0-9]+ [:0-9]+\] first 1\nsecond\n)"))) << log;

  ZtSetDebugOutputFileImpl(ZtString());
  EXPECT_EQ(ZtGetDebugOutputFileImpl(), "");
  EXPECT_EQ(ZtGetDebugOutputImpl(), ZtGetDefaultOutputStream());
  Capture();
}

// Before any stream is set up, messages go straight to standard error, line
// ends converted as the console streams convert them.
TEST_F(ZtDebugTest, WithoutAPortMessagesGoToStandardError) {
  EXPECT_EXIT(
      {
        ZtSetDebugOutputPort(nullptr);
        ZtDebugWriteImpl(0, "one\rtwo");
        ZtDebugPrintfImpl(0, "n=%d\r\n", 3);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^one\ntwo\nn=3\n$");
}

TEST_F(ZtDebugTest, DebugOutputStreamWritesMessages) {
  ZtDebugOutputStream* stream = new ZtDebugOutputStream();
  unsigned long written = 77;
  stream->Write("abc\0def", 7, &written);
  EXPECT_EQ(written, 77u);  // not set
  ZtPrintf(stream, "n=%d", 3);
  EXPECT_EQ(Output(), "abc\nn=3\n");
  EXPECT_STREQ(stream->GetTypeName(), "ZtStream");
  ZtSetDebugLevelImpl(-1);
  stream->Write("hidden", 6, nullptr);
  EXPECT_EQ(Output(), "abc\nn=3\n");
  stream->Delete();
}

}  // namespace ztdebug_test
