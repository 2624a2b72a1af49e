/*
 * Runs the standard input, output and error streams against files in a temporary folder. Redirect
 * swaps the descriptor under stdin, stdout or stderr, the test then uses the stream object as
 * usual, and the end of the guard's scope puts the old descriptor back. Output files are read
 * after that scope, because the guard's destructor flushes what stdio still holds.
 */
#include "ZtIO/ZtStdStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/ZtStreamTestKit.h"


namespace ztstdstream_test {
using zttest::ErrorCode;

// Points a standard descriptor (and its stdio stream) at a file for the
// guard's lifetime.
class Redirect {
 public:
  Redirect(std::FILE* stream, const std::string& path, const char* mode) : mStream(stream) {
    // Text already buffered must leave before the switch, or it would end up in the test's file.
    std::fflush(stream);
    mSaved = dup(fileno(stream));
    std::FILE* file = std::fopen(path.c_str(), mode);
    // The standard descriptor now shares the opened file, so closing `file` next gives up just the
    // extra descriptor.
    dup2(fileno(file), fileno(stream));
    std::fclose(file);
    clearerr(stream);
  }
  ~Redirect() {
    // Flush while the descriptor still points at the file; after dup2 the text would go to the old
    // target.
    std::fflush(mStream);
    dup2(mSaved, fileno(mStream));
    close(mSaved);
    // Clears the end-of-file mark a test left on stdin, which would otherwise outlast the
    // redirection.
    clearerr(mStream);
  }

 private:
  std::FILE* mStream;
  // Duplicate of the original descriptor, owned by the guard until the destructor closes it.
  int mSaved;
};

TEST(ZtStdStreamTest, OutputConvertsLineEndsAndAddsToTheCount) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("data");
  ZtStdOutStream out;
  unsigned long written = 5;  // added to, not set
  {
    Redirect redirect(stdout, path, "wb");
    // CR LF becomes one LF, so four bytes in count as three out: written goes from 5 to 8.
    out.Write("a\r\nb", 4, &written);
    out.Write("\rc\n");  // the terminating 0 byte goes along and is dropped
  }
  EXPECT_EQ(zttest::ReadFile(path), "a\nb\nc\n");
  EXPECT_EQ(written, 5u + 3u);
  EXPECT_EQ(out.GetPosition(), 3 + 3);
}

TEST(ZtStdStreamTest, ErrorStreamWritesToStandardError) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("data");
  ZtStdErrStream err;
  {
    Redirect redirect(stderr, path, "wb");
    err.Write("x\ry");
    err.Write(nullptr);
  }
  EXPECT_EQ(zttest::ReadFile(path), "x\ny");
}

TEST(ZtStdStreamTest, InputStopsAtTheEndAndTerminates) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("data");
  zttest::WriteFile(path, "abc");
  ZtStdInStream in;
  char bytes[8];
  unsigned long got = 99;
  {
    Redirect redirect(stdin, path, "rb");
    in.Read(bytes, 3, &got);  // count - 1 characters, then the 0 byte
    EXPECT_EQ(got, 2u);
    EXPECT_STREQ(bytes, "ab");
    in.Read(bytes, 8, &got);  // the input ends after one more
    EXPECT_EQ(got, 1u);
    EXPECT_STREQ(bytes, "c");
    in.Read(bytes, 8, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(bytes[0], 0);
    // A count of 1 has room for the 0 byte alone, so got is 0; a count of 0 has not even that and
    // raises ArgErr below.
    in.Read(bytes, 1, &got);
    EXPECT_EQ(got, 0u);
  }
  EXPECT_EQ(in.GetPosition(), 3);
  EXPECT_ZT_ERROR(in.Read(bytes, 0, &got), ZtErr::ArgErr);
}

TEST(ZtStdStreamTest, WrongDirectionsAndModesAreAccessErrors) {
  ZtStdInStream in;
  ZtStdOutStream out;
  ZtStdErrStream err;
  char c;
  EXPECT_ZT_ERROR(in.Write("x", 1, nullptr), ZtErr::FileAccessErr);
  EXPECT_ZT_ERROR(out.Read(&c, 1, nullptr), ZtErr::FileAccessErr);
  EXPECT_ZT_ERROR(err.Read(&c, 1, nullptr), ZtErr::FileAccessErr);
  EXPECT_ZT_ERROR(in.Open(kZtWriteAccess), ZtErr::FileAccessErr);
  // Read-write is refused too, although it includes writing; each stream opens just for its own
  // direction.
  EXPECT_ZT_ERROR(out.Open(kZtReadWriteAccess), ZtErr::FileAccessErr);
  EXPECT_ZT_ERROR(err.Open(kZtReadAccess), ZtErr::FileAccessErr);
  EXPECT_EQ(ErrorCode([&] { in.Open(kZtReadAccess); }), 0u);
  EXPECT_EQ(ErrorCode([&] { out.Open(kZtWriteAccess); }), 0u);
  EXPECT_ZT_ERROR(out.SetPosition(0, kZtSeekFromStart), ZtErr::FileAccessErr);
  EXPECT_FALSE(in.IsPositionable());
  EXPECT_FALSE(out.IsPositionable());
  EXPECT_FALSE(err.IsPositionable());
}

}  // namespace ztstdstream_test
