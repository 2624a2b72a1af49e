/*
 * Checks the base stream filter and its simple variants: who holds the attached stream, how End()
 * travels down a chain, and what each variant does to reads, writes and positions. Reference
 * counts show the ownership. Attaching with false leaves the caller its own reference, while
 * attaching with true hands that reference to the filter. Objects made with new start at a count
 * of one and are let go with Delete(), and filters on the stack release their stream when they go
 * out of scope.
 */
#include "ZtIO/ZtFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtBuffer.h"
#include "support/ZtStreamTestKit.h"


namespace ztfilter_test {
using zttest::Contents;
using zttest::ErrorCode;
using zttest::NewSource;

// A filter that records whether End() reached it.
class EndProbe : public ZtFilter {
 public:
  // Does not call the base version, so a stream attached below the probe would not be told.
  void End() override { ended = true; }
  bool ended = false;
};

TEST(ZtFilterTest, BaseFilterImplementsNothing) {
  ZtFilter filter;
  EXPECT_ZT_ERROR(filter.Read(nullptr, 1, nullptr), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(filter.Write("x", 1, nullptr), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(filter.SetPosition(0, kZtSeekFromStart), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(filter.GetPosition(), ZtErr::UndefProc);
  EXPECT_FALSE(filter.IsPositionable());
  filter.End();  // nothing attached: nothing to pass on
}

TEST(ZtFilterTest, AttachHoldsOneReference) {
  ZtBuffer* stream = new ZtBuffer;
  {
    ZtFilter filter;
    filter.Attach(stream, false);
    EXPECT_EQ(stream->RefCount(), 2);
    // Attaching the same stream again keeps it alive.
    filter.Attach(stream, false);
    // Still two, one for the test and one for the filter: the second attach gave back what the
    // first one took.
    EXPECT_EQ(stream->RefCount(), 2);
    EXPECT_EQ(filter.GetAttachedStream(), stream);
    filter.Detach();
    EXPECT_EQ(stream->RefCount(), 1);
    EXPECT_EQ(filter.GetAttachedStream(), nullptr);
    // Makes a spare reference to give away. Attach() with true takes it over without adding one,
    // so the count stays at 2 and the test keeps its own.
    stream->NewRef();
    filter.Attach(stream, true);  // the caller's reference passes over
    EXPECT_EQ(stream->RefCount(), 2);
  }
  EXPECT_EQ(stream->RefCount(), 1);  // released by the destructor
  stream->Delete();
}

TEST(ZtFilterTest, AttachReleasesThePreviousStream) {
  ZtBuffer* first = new ZtBuffer;
  ZtBuffer* second = new ZtBuffer;
  ZtFilter filter;
  filter.Attach(first, false);
  filter.Attach(second, false);
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(second->RefCount(), 2);
  first->Delete();
  // The filter still holds this stream, so the count drops from 2 to 1 and the filter's destructor
  // releases the last reference.
  second->Delete();
}

TEST(ZtFilterTest, AttachRefusesAChainThatLeadsBack) {
  ZtNoFilter* lower = new ZtNoFilter;
  ZtNoFilter* upper = new ZtNoFilter;
  upper->Attach(lower, false);
  // Upper already leads to lower, so this would close a loop: each would hold a reference to the
  // other, and End() would go round without end.
  EXPECT_ZT_ERROR(lower->Attach(upper, false), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(lower->Attach(lower, false), ZtErr::ArgErr);
  EXPECT_EQ(lower->GetAttachedStream(), nullptr);
  // The refused calls took no reference: upper has just the test's, lower has the test's and
  // upper's.
  EXPECT_EQ(upper->RefCount(), 1);
  EXPECT_EQ(lower->RefCount(), 2);
  upper->Delete();
  EXPECT_EQ(lower->RefCount(), 1);
  lower->Delete();
}

TEST(ZtFilterTest, EndPassesDownAChainOfPlainFilters) {
  EndProbe* probe = new EndProbe;
  ZtNoFilter* middle = new ZtNoFilter;
  // Each link owns the one below, so the destructor of outer frees the whole chain. The probe must
  // be looked at while outer still lives.
  middle->Attach(probe, true);
  ZtNoFilter outer;
  outer.Attach(middle, true);
  outer.End();
  EXPECT_TRUE(probe->ended);
}

TEST(ZtFilterTest, EndOnAPassThroughFinishesAnEncoderBelow) {
  ZtBuffer* out = new ZtBuffer;
  ASCII85Encode* encoder = new ASCII85Encode;
  encoder->Attach(out, false);
  ZtNoFilter outer;
  outer.Attach(encoder, true);
  // Four zero bytes form a full ASCII85 group, written as the single letter z. The end marker ~>
  // follows when End() reaches the encoder through the outer filter.
  outer.Write("\0\0\0\0", 4, nullptr);
  outer.End();
  EXPECT_EQ(Contents(*out), "z~>");
  out->Delete();
}

TEST(ZtFilterTest, TypeNames) {
  ZtFilter filter;
  ZtNoFilter noFilter;
  ZtNullFilter nullFilter;
  ZtEchoStream echo;
  ZtSeekableStream seekable;
  EXPECT_STREQ(filter.GetTypeName(), "ZtFilter");
  EXPECT_STREQ(noFilter.GetTypeName(), "ZtNoFilter");
  EXPECT_STREQ(nullFilter.GetTypeName(), "ZtNullFilter");
  // Echo and seekable streams answer with the base class's name, so GetTypeName() cannot tell them
  // apart.
  EXPECT_STREQ(echo.GetTypeName(), "ZtFilter");
  EXPECT_STREQ(seekable.GetTypeName(), "ZtFilter");
  // Cast() finds a class by name: it gives the object for its own class or an ancestor, and null
  // for a sibling.
  EXPECT_EQ(noFilter.Cast("ZtFilter"), &noFilter);
  EXPECT_EQ(noFilter.Cast("ZtStream"), &noFilter);
  EXPECT_EQ(noFilter.Cast("ZtNullFilter"), nullptr);
  EXPECT_EQ(echo.Cast("ZtFilter"), &echo);
}

TEST(ZtFilterTest, NoFilterPassesEverythingThrough) {
  ZtNoFilter filter;
  EXPECT_ZT_ERROR(filter.Read(nullptr, 1, nullptr), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(filter.GetPosition(), ZtErr::PtrInvalid);
  ZtBuffer* stream = NewSource("abcdef");
  filter.Attach(stream, true);
  char bytes[3];
  unsigned long got = 0;
  // The position is that of the attached stream: from 2, reading 3 bytes leads to 5, where the
  // write replaces f and makes the data one byte longer.
  filter.SetPosition(2, kZtSeekFromStart);
  filter.Read(bytes, 3, &got);
  EXPECT_EQ(std::string(bytes, got), "cde");
  EXPECT_EQ(filter.GetPosition(), 5);
  filter.Write("XY", 2, &got);
  EXPECT_EQ(Contents(*stream), "abcdeXY");
}

TEST(ZtFilterTest, NullFilterDiscardsAndReportsNothing) {
  ZtNullFilter filter;
  // A marker value: the null filter leaves the count alone, so a caller cannot rely on it being
  // set.
  unsigned long written = 77;
  filter.Write("abc", 3, &written);
  EXPECT_EQ(written, 77u);
  EXPECT_ZT_ERROR(filter.Read(nullptr, 1, nullptr), ZtErr::UndefProc);
}

TEST(ZtFilterTest, EchoCopiesWhatIsRead) {
  ZtBuffer* copy = new ZtBuffer;
  ZtEchoStream echo;
  echo.Attach(NewSource("hello"), true);
  echo.SetOutput(copy, false);
  char bytes[8];
  unsigned long got = 0;
  echo.Read(bytes, 3, &got);
  // Asks for 8 bytes but just 2 are left. The copy must grow by the bytes really read, not by the
  // number asked for.
  echo.Read(bytes, 8, &got);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(Contents(*copy), "hello");
  EXPECT_EQ(copy->RefCount(), 2);
  echo.SetOutput(nullptr, false);
  EXPECT_EQ(copy->RefCount(), 1);
  copy->Delete();
}

TEST(ZtFilterTest, SeekableStreamStepsBackOnce) {
  ZtSeekableStream seekable;
  char bytes[4];
  // Starts off zero to show that the read sets the count even with no stream attached.
  unsigned long got = 9;
  seekable.Read(bytes, 1, &got);  // nothing attached: nothing read
  EXPECT_EQ(got, 0u);
  EXPECT_ZT_ERROR(seekable.SetPosition(-1, kZtSeekRelative), ZtErr::ArgErr);

  seekable.Attach(NewSource("abc"), true);
  seekable.Read(bytes, 1, &got);
  EXPECT_EQ(bytes[0], 'a');
  seekable.SetPosition(-1, kZtSeekRelative);
  EXPECT_EQ(seekable.GetPosition(), 0);
  EXPECT_ZT_ERROR(seekable.SetPosition(-1, kZtSeekRelative), ZtErr::ArgErr);
  // Joins the byte that was stepped back over with the next one from the source, so a comes again,
  // followed by b.
  seekable.Read(bytes, 2, &got);
  EXPECT_EQ(std::string(bytes, got), "ab");
  EXPECT_EQ(seekable.GetPosition(), 2);

  // Only the one step back is possible.
  EXPECT_ZT_ERROR(seekable.SetPosition(0, kZtSeekFromStart), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(seekable.SetPosition(-2, kZtSeekRelative), ZtErr::ArgErr);

  // At the end the last byte can still be stepped back to.
  seekable.Read(bytes, 4, &got);
  EXPECT_EQ(std::string(bytes, got), "c");
  // An empty read at the end must not drop the remembered byte, or the step back below would fail.
  seekable.Read(bytes, 4, &got);
  EXPECT_EQ(got, 0u);
  seekable.SetPosition(-1, kZtSeekRelative);
  seekable.Read(bytes, 4, &got);
  EXPECT_EQ(std::string(bytes, got), "c");
}

}  // namespace ztfilter_test
