/*
 * Exercises an in-memory stream that keeps three numbers apart: the capacity of its block, the
 * size of its content, and a position that may lie beyond both. The tests move these numbers by
 * writing, reading, seeking, resizing and closing, then compare them and the bytes with worked
 * values. Refused calls are expected to raise an error with a code. No buffer is shared between
 * tests, so their order does not matter.
 */
#include "ZtIO/ZtBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ZtCore/ZtString.h"
#include "support/ZtStreamTestKit.h"


namespace ztbuffer_test {
using zttest::Contents;
using zttest::ErrorCode;

TEST(ZtBufferTest, WritesGrowToCountPlusTwiceThePosition) {
  ZtBuffer buffer;
  // A new buffer has no block at all; the first write brings it.
  EXPECT_EQ(buffer.GetBuffer(nullptr), nullptr);
  unsigned long written = 0;
  buffer.Write("0123456789", 10, &written);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(buffer.GetBufferSize(), 10u);
  EXPECT_EQ(buffer.GetSize(), 10u);
  buffer.Write("abcd", 4, &written);
  // The block grows to the count plus twice the position: 4 + 2 * 10 = 24. The first write started
  // at 0 and so got exactly 10. The size only follows the bytes, to 14.
  EXPECT_EQ(buffer.GetBufferSize(), 24u);
  EXPECT_EQ(buffer.GetSize(), 14u);
  EXPECT_EQ(buffer.GetPosition(), 14);
  EXPECT_EQ(Contents(buffer), "0123456789abcd");
  EXPECT_EQ(buffer.GetString(), ZtString("0123456789abcd", 14, true));
}

TEST(ZtBufferTest, ReadsFromThePositionAndReportsShortReads) {
  ZtBuffer buffer("0123456789", 10);
  // An offset from the end counts backwards: 10 - 3 = 7, which leaves three bytes to read.
  buffer.SetPosition(3, kZtSeekFromEnd);
  EXPECT_EQ(buffer.GetPosition(), 7);
  EXPECT_EQ(buffer.BytesAvailable(), 3u);
  char out[5] = {};
  unsigned long got = 0;
  buffer.Read(out, 5, &got);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(out, got), "789");
  // At the end a read gives zero bytes and raises nothing, so callers must look at the count.
  buffer.Read(out, 5, &got);
  EXPECT_EQ(got, 0u);
}

TEST(ZtBufferTest, NullDestinationSkipsButAdvances) {
  ZtBuffer buffer("abcdef", 6);
  unsigned long got = 0;
  buffer.Read(nullptr, 4, &got);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(buffer.GetPosition(), 4);
}

TEST(ZtBufferTest, ReadOnlyBufferRefusesToGrowButWritesInside) {
  // A buffer made from bytes can be changed in place, but its block stays at those 4 bytes until
  // it is opened for writing.
  ZtBuffer buffer("abcd", 4);
  buffer.SetPosition(4, kZtSeekFromStart);
  EXPECT_ZT_ERROR(buffer.Write("x", 1, nullptr), ZtErr::BufferTooSmall);
  buffer.SetPosition(1, kZtSeekFromStart);
  buffer.Write("XY", 2, nullptr);
  EXPECT_EQ(Contents(buffer), "aXYd");
  // Opening with write access lifts the limit.
  buffer.Open(kZtReadWriteAccess);
  // Position 4 again, where the write was refused above.
  buffer.SetPosition(0, kZtSeekFromEnd);
  buffer.Write("e", 1, nullptr);
  EXPECT_EQ(Contents(buffer), "aXYde");
}

TEST(ZtBufferTest, WriteBeyondTheSizeExtendsWithZeros) {
  ZtBuffer buffer;
  buffer.Write("ab", 2, nullptr);
  buffer.SetPosition(6, kZtSeekFromStart);
  char out[4];
  // Starts at 9 so that a read which leaves the count untouched is noticed.
  unsigned long got = 9;
  buffer.Read(out, 4, &got);
  EXPECT_EQ(got, 0u);
  // The seek alone left the size at 2. This write ends at 6 + 1 = 7, and the gap, bytes 2 to 5,
  // must read as zeros.
  buffer.Write("z", 1, nullptr);
  EXPECT_EQ(buffer.GetSize(), 7u);
  EXPECT_EQ(buffer.GetPosition(), 7);
  EXPECT_EQ(Contents(buffer), std::string("ab\0\0\0\0z", 7));
}

TEST(ZtBufferTest, WriteWithoutBytesMovesButKeepsTheContent) {
  ZtBuffer buffer;
  buffer.Write("abcdef", 6, nullptr);
  buffer.SetPosition(2, kZtSeekFromStart);
  unsigned long written = 0;
  // From 2 the three bytes end at 5, inside the six, so only the position and the count change.
  buffer.Write(nullptr, 3, &written);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(buffer.GetPosition(), 5);
  buffer.Write(nullptr, 4, nullptr);  // past the size: grows, the new bytes zero
  EXPECT_EQ(Contents(buffer), std::string("abcdef\0\0\0", 9));
}

TEST(ZtBufferTest, SeekModes) {
  struct Case {
    long start;
    long offset;
    eZtFileSeekMode mode;
    long expected;
  };
  // With ten bytes, 3 back from the end is 7, and 20 on from 5 is 25.
  const Case cases[] = {
      {5, 2, kZtSeekFromStart, 2}, {5, 0, kZtSeekFromEnd, 10},   {5, 3, kZtSeekFromEnd, 7},
      {5, -2, kZtSeekRelative, 3}, {5, 20, kZtSeekRelative, 25},  // beyond the size is allowed
  };
  for (const Case& c : cases) {
    ZtBuffer buffer("0123456789", 10);
    buffer.SetPosition(c.start, kZtSeekFromStart);
    buffer.SetPosition(c.offset, c.mode);
    EXPECT_EQ(buffer.GetPosition(), c.expected) << c.offset << " mode " << c.mode;
  }
}

TEST(ZtBufferTest, BadSeeksAreRefused) {
  ZtBuffer buffer("0123456789", 10);
  buffer.SetPosition(4, kZtSeekFromStart);
  EXPECT_ZT_ERROR(buffer.SetPosition(0, static_cast<eZtFileSeekMode>(3)), ZtErr::ArgErr);
  // A negative position would let a write land before the block.
  EXPECT_ZT_ERROR(buffer.SetPosition(-1, kZtSeekFromStart), ZtErr::ArgErr);
  // 4 - 5 is -1, and so is 10 - 11 in the seek from the end below.
  EXPECT_ZT_ERROR(buffer.SetPosition(-5, kZtSeekRelative), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(buffer.SetPosition(11, kZtSeekFromEnd), ZtErr::ArgErr);
  // 4 + LONG_MAX does not fit a long, so the sum has to be caught before it wraps.
  EXPECT_ZT_ERROR(buffer.SetPosition(LONG_MAX, kZtSeekRelative), ZtErr::ArgErr);
  EXPECT_EQ(buffer.GetPosition(), 4);  // a refused seek leaves the position
  EXPECT_TRUE(buffer.IsPositionable());
}

TEST(ZtBufferTest, ImpossibleGrowthIsAnErrorNotACrash) {
  ZtBuffer buffer;
  buffer.SetPosition(LONG_MAX - 1, kZtSeekFromStart);
  // The end of the write, LONG_MAX + 1, is no valid position, hence an argument error.
  EXPECT_ZT_ERROR(buffer.Write("ab", 2, nullptr), ZtErr::ArgErr);
  buffer.SetPosition(LONG_MAX / 2, kZtSeekFromStart);
  // Here the end fits a long, but by the growth rule the block would need LONG_MAX + 1 bytes, so
  // memory is what fails.
  EXPECT_ZT_ERROR(buffer.Write("ab", 2, nullptr), ZtErr::MemFullErr);
  EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST(ZtBufferTest, SetSizeIsLimitedByTheCapacity) {
  ZtBuffer buffer;
  buffer.ReSizeBuffer(64);
  buffer.Write("0123456789", 10, nullptr);
  // SetSize does not enlarge the block: 100 is cut to the capacity of 64.
  buffer.SetSize(100);
  EXPECT_EQ(buffer.GetSize(), 64u);
  buffer.SetSize(4);
  EXPECT_EQ(buffer.GetSize(), 4u);
  EXPECT_EQ(buffer.GetPosition(), 4);
}

TEST(ZtBufferTest, ReSizeKeepsWhatFits) {
  ZtBuffer buffer;
  buffer.Write("0123456789", 10, nullptr);
  buffer.ReSizeBuffer(4);
  EXPECT_EQ(buffer.GetBufferSize(), 4u);
  EXPECT_EQ(Contents(buffer), "0123");
  EXPECT_EQ(buffer.GetPosition(), 10);  // the former size bounds the position
  // The size before this call was already 4, so the position now drops from 10 to 4.
  buffer.ReSizeBuffer(32);
  EXPECT_EQ(Contents(buffer), "0123");
  EXPECT_EQ(buffer.GetPosition(), 4);
}

TEST(ZtBufferTest, OpenCloseClear) {
  ZtBuffer buffer;
  EXPECT_ZT_ERROR(unsigned long got; char c; buffer.Read(&c, 1, &got), ZtErr::FileNotOpen);
  buffer.Open(kZtWriteAccess);
  // Opening a buffer without a block gives it one of 256 bytes.
  EXPECT_EQ(buffer.GetBufferSize(), 256u);
  buffer.Write("abc", 3, nullptr);
  buffer.Open(kZtReadWriteAccess);  // has a block: the content stays
  EXPECT_EQ(Contents(buffer), "abc");
  EXPECT_ZT_ERROR(buffer.Open(static_cast<eZtFileAccess>(0)), ZtErr::ArgErr);

  buffer.Close();
  EXPECT_EQ(buffer.GetBuffer(nullptr), nullptr);
  // Closing drops the block but not the size, so a size above zero does not prove that there are
  // bytes to read.
  EXPECT_EQ(buffer.GetSize(), 3u);
  EXPECT_EQ(buffer.GetString(), ZtString());
  EXPECT_ZT_ERROR(buffer.Read(nullptr, 1, nullptr), ZtErr::FileNotOpen);
  // The bytes are gone; a write into them would pretend otherwise.
  EXPECT_ZT_ERROR(buffer.SetPosition(0, kZtSeekFromStart); buffer.Write("x", 1, nullptr), ZtErr::FileNotOpen);

  // Clear makes the closed buffer usable again, empty and at position 0.
  buffer.Clear();
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_EQ(buffer.GetPosition(), 0);
  EXPECT_EQ(buffer.GetBufferSize(), 256u);
  buffer.Write("new", 3, nullptr);
  EXPECT_EQ(Contents(buffer), "new");
}

TEST(ZtBufferTest, BufferFromNullBytesIsZeroFilled) {
  ZtBuffer buffer(nullptr, 3);
  EXPECT_EQ(Contents(buffer), std::string(3, '\0'));
  ZtBuffer empty("", 0);
  unsigned long got = 7;
  // A buffer made from zero bytes still counts as open: the read reports 0 instead of raising
  // FileNotOpen.
  empty.Read(nullptr, 4, &got);
  EXPECT_EQ(got, 0u);
}

TEST(ZtBufferTest, AnswersAsAStream) {
  ZtBuffer buffer;
  // The buffer answers with the stream's type name, not one of its own.
  EXPECT_STREQ(buffer.GetTypeName(), "ZtStream");
  EXPECT_EQ(buffer.Cast("ZtStream"), &buffer);
  EXPECT_EQ(buffer.Cast("ZtFilter"), nullptr);
  EXPECT_EQ(buffer.GetName(), ZtString("ZtStream"));
}

}  // namespace ztbuffer_test
