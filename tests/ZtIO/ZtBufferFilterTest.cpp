/*
 * Checks the filter that reads its source a block at a time and serves small reads and moves from
 * the block it holds. CountingBuffer counts the calls that reach the source, which shows whether
 * the block was used. With a block size of 16, the 40 bytes fall into blocks at 0, 16 and 32.
 */
#include "ZtIO/ZtBufferFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ZtStreamTestKit.h"


namespace ztbufferfilter_test {
using zttest::ErrorCode;

// A 40-byte source that counts how often it is read and positioned.
class CountingBuffer : public ZtBuffer {
 public:
  CountingBuffer() : ZtBuffer(kText, 40) {}
  void Read(void* dst, unsigned long count, unsigned long* got) override {
    ++reads;
    ZtBuffer::Read(dst, count, got);
  }
  void SetPosition(long offset, eZtFileSeekMode mode) override {
    ++seeks;
    ZtBuffer::SetPosition(offset, mode);
  }
  static constexpr const char* kText = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  int reads = 0;
  int seeks = 0;
};

std::string ReadBytes(ZtStream& s, unsigned long n) {
  std::string bytes(n, '\0');
  unsigned long got = 0;
  s.Read(bytes.data(), n, &got);
  // Cut to what was delivered, so a short read shows as a shorter string.
  bytes.resize(got);
  return bytes;
}

TEST(ZtBufferFilterTest, ReadsTheSourceInBlocks) {
  CountingBuffer* source = new CountingBuffer;
  ZtBufferFilter filter(16);
  filter.Attach(source, true);
  EXPECT_EQ(ReadBytes(filter, 5), "01234");
  EXPECT_EQ(ReadBytes(filter, 20), "56789abcdefghijklmno");
  // 25 bytes were served from the blocks at 0 and 16.
  EXPECT_EQ(source->reads, 2);
  EXPECT_EQ(filter.GetPosition(), 25);
  // Only 15 bytes are left. At the end a read gives nothing and raises no error.
  EXPECT_EQ(ReadBytes(filter, 100), "pqrstuvwxyzABCD");
  EXPECT_EQ(ReadBytes(filter, 1), "");
  EXPECT_EQ(filter.GetPosition(), 40);
}

TEST(ZtBufferFilterTest, PositionsInsideAndAcrossBlocks) {
  CountingBuffer* source = new CountingBuffer;
  ZtBufferFilter filter(16);
  filter.Attach(source, true);
  filter.SetPosition(20, kZtSeekFromStart);
  EXPECT_EQ(source->reads, 1);  // the block at 16
  EXPECT_EQ(ReadBytes(filter, 3), "klm");
  // Moving back inside the block does not touch the source.
  const int seeks = source->seeks;
  // From 23 back to 17, still within 16 to 31.
  filter.SetPosition(-6, kZtSeekRelative);
  EXPECT_EQ(filter.GetPosition(), 17);
  EXPECT_EQ(ReadBytes(filter, 2), "hi");
  EXPECT_EQ(source->reads, 1);
  EXPECT_EQ(source->seeks, seeks);

  // From the end the offset counts backwards: 40 - 2 = 38.
  filter.SetPosition(2, kZtSeekFromEnd);
  EXPECT_EQ(filter.GetPosition(), 38);
  EXPECT_EQ(ReadBytes(filter, 5), "CD");
  filter.SetPosition(3, kZtSeekFromStart);
  EXPECT_EQ(ReadBytes(filter, 2), "34");
}

TEST(ZtBufferFilterTest, PositionBeforeTheFirstReadIsRespected) {
  ZtBufferFilter filter(16);
  filter.Attach(new CountingBuffer, true);
  filter.SetPosition(5, kZtSeekFromStart);  // inside the empty first block
  EXPECT_EQ(ReadBytes(filter, 3), "567");
}

TEST(ZtBufferFilterTest, BadUseIsRefused) {
  EXPECT_ZT_ERROR(ZtBufferFilter filter(0), ZtErr::ArgErr);
  ZtBufferFilter filter(8);
  EXPECT_ZT_ERROR(ReadBytes(filter, 1), ZtErr::PtrInvalid);
  filter.Attach(new CountingBuffer, true);
  EXPECT_ZT_ERROR(filter.SetPosition(0, static_cast<eZtFileSeekMode>(7)), ZtErr::ArgErr);
  // A position before the start is refused, not moved to 0.
  EXPECT_ZT_ERROR(filter.SetPosition(-1, kZtSeekFromStart), ZtErr::ArgErr);
  EXPECT_STREQ(filter.GetTypeName(), "ZtFilter");
}

TEST(ZtBufferFilterTest, WritesGoStraightThrough) {
  ZtBuffer* sink = new ZtBuffer;
  // Attaching with true hands one reference to the filter. This second one keeps the sink usable
  // for the test until Delete.
  sink->NewRef();
  ZtBufferFilter filter(8);
  filter.Attach(sink, true);
  unsigned long written = 0;
  filter.Write("abc", 3, &written);
  EXPECT_EQ(written, 3u);
  // The bytes are in the sink at once, with no call to flush them.
  EXPECT_EQ(zttest::Contents(*sink), "abc");
  sink->Delete();
}

}  // namespace ztbufferfilter_test
