/*
 * Exercises a filter that counts the bytes read through it and tells a ZtProgress object how much
 * is done. Attach() measures the source, and Read() passes the bytes on and reports when the count
 * enters a new thousand, as the count divided by the length. A recording receiver keeps these
 * fractions and can throw from a report, which shows that the error comes out of the read.
 */
#include "ZtIO/ZtProgressFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtIO/ZtProgress.h"
#include "support/ZtStreamTestKit.h"

namespace ztprogressfilter_test {
using zttest::ErrorCode;
using zttest::NewSource;

class RecordingProgress : public ZtProgress {
 public:
  // The fraction is stored before the throw, so a cancelled report is in the list too. With
  // cancelAt at 0 nothing is thrown.
  void DoProgress(double fraction) override {
    calls.push_back(fraction);
    if (cancelAt > 0 && calls.size() >= cancelAt) ZT_THROW(ZtErr::Cancel);
  }
  std::vector<double> calls;
  size_t cancelAt = 0;
};

// Reads until a block comes back short. A length that is a multiple of the block needs one more,
// empty read: 2500 bytes by 100 take 26 reads. The block must be above 0, or the loop would not
// end.
void ReadInBlocks(ZtStream& s, unsigned long block) {
  std::vector<char> bytes(block);
  unsigned long got = 0;
  do {
    s.Read(bytes.data(), block, &got);
  } while (got == block);
}

TEST(ZtProgressFilterTest, ReportsEachNewThousand) {
  RecordingProgress progress;
  ZtProgressFilter filter(&progress);
  filter.Attach(NewSource(std::string(2500, 'x')), true);
  EXPECT_EQ(filter.GetLength(), 2500);
  ReadInBlocks(filter, 100);
  // Reports come at 1000/2500 = 0.4 and 2000/2500 = 0.8. The last 500 bytes reach no new thousand,
  // so 1.0 is not reported.
  ASSERT_EQ(progress.calls.size(), 2u);
  EXPECT_DOUBLE_EQ(progress.calls[0], 0.4);
  EXPECT_DOUBLE_EQ(progress.calls[1], 0.8);
  EXPECT_DOUBLE_EQ(filter.GetProgress(), 0.8);
}

TEST(ZtProgressFilterTest, AttachMeasuresWithoutMovingTheSource) {
  ZtBuffer* source = NewSource("0123456789");
  // Starts away from 0, so that a length measured by moving to the end shows up if the position is
  // not put back.
  source->SetPosition(4, kZtSeekFromStart);
  ZtProgressFilter filter(nullptr);
  filter.Attach(source, true);
  EXPECT_EQ(filter.GetLength(), 10);
  EXPECT_EQ(filter.GetPosition(), 4);
  char c;
  filter.Read(&c, 1, nullptr);
  EXPECT_EQ(c, '4');
}

TEST(ZtProgressFilterTest, StepBackUncountsAByte) {
  RecordingProgress progress;
  ZtProgressFilter filter(&progress);
  filter.Attach(NewSource(std::string(3000, 'x')), true);
  std::vector<char> bytes(1999);
  filter.Read(bytes.data(), 1999, nullptr);  // a report at the first thousand
  // Takes the count back to 1998. Without this, the byte read again would bring it to 2000 and
  // cause a second report.
  filter.SetPosition(-1, kZtSeekRelative);
  filter.Read(bytes.data(), 1, nullptr);  // 1999 again, not 2000: no new thousand
  EXPECT_EQ(progress.calls.size(), 1u);
}

TEST(ZtProgressFilterTest, InactiveFilterOnlyReads) {
  RecordingProgress progress;
  ZtProgressFilter filter(&progress);
  filter.Attach(NewSource(std::string(2500, 'x')), true);
  filter.Activate(false);
  ReadInBlocks(filter, 500);
  EXPECT_TRUE(progress.calls.empty());
}

TEST(ZtProgressFilterTest, FractionStaysWithinOne) {
  RecordingProgress progress;
  ZtProgressFilter filter(&progress);
  filter.Attach(NewSource(std::string(2000, 'x')), true);
  // The first thousand would now give 1000/500 = 2, which has to be cut to 1.
  filter.SetLength(500);  // a source that grew since it was measured
  ReadInBlocks(filter, 1000);
  ASSERT_FALSE(progress.calls.empty());
  EXPECT_DOUBLE_EQ(progress.calls.back(), 1.0);
}

TEST(ZtProgressFilterTest, ErrorsReachTheReader) {
  RecordingProgress progress;
  progress.cancelAt = 1;
  ZtProgressFilter filter(&progress);
  filter.Attach(NewSource(std::string(2000, 'x')), true);
  EXPECT_ZT_ERROR(ReadInBlocks(filter, 100), ZtErr::Cancel);
}

TEST(ZtProgressFilterTest, NeedsAStream) {
  ZtProgressFilter filter(nullptr);
  EXPECT_ZT_ERROR(filter.Read(nullptr, 1, nullptr), ZtErr::ArgErr);
  // Null is refused here as well, so attaching null is no way to take a stream off this filter.
  EXPECT_ZT_ERROR(filter.Attach(nullptr, false), ZtErr::ArgErr);
  EXPECT_STREQ(filter.GetTypeName(), "ZtProgressFilter");
  EXPECT_EQ(filter.Cast("ZtNoFilter"), &filter);
}

}  // namespace ztprogressfilter_test
