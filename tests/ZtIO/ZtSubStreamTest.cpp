/*
 * Tests a read-only window onto part of another stream. A window has a start and a length in its
 * parent, counts positions from its own start and holds a reference to the parent, so the test may
 * Delete its own reference right after construction. Reads go through the shared parent, yet each
 * window has to keep its own place. The letter pattern makes bytes from a wrong offset show up in
 * the comparisons.
 */
#include "ZtIO/ZtSubStream.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ZtStreamTestKit.h"

namespace ztsubstream_test {

// 200 bytes: "000102...199" would be too long; byte i is 'A' + i % 26.
std::string Letters(int n) {
  std::string text;
  // Index 100 gives 'A' + 22, which is W; a window shifted by fewer than 26 bytes reads different
  // text.
  for (int i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// Stops at a read that delivers nothing, not at the first short one. block may be at most 64, the
// size of chunk.
std::string ReadAll(ZtStream& stream, unsigned long block) {
  std::string out;
  char chunk[64];
  unsigned long got = 0;
  do {
    stream.Read(chunk, block, &got);
    out.append(chunk, got);
  } while (got > 0);
  return out;
}

TEST(ZtSubStreamTest, ReadsItsWindowAndThenNothing) {
  const std::string text = Letters(200);
  ZtBuffer* parent = zttest::NewSource(text);
  ZtSubStream window(parent, 100, 10);
  parent->Delete();  // the window holds its own reference
  // Ten bytes in blocks of four come as 4, 4 and 2. The parent has more after them, so the window
  // itself must set the end.
  EXPECT_EQ(ReadAll(window, 4), text.substr(100, 10));
  EXPECT_EQ(window.GetPosition(), 10);
  char byte = 0;
  unsigned long got = 7;
  window.Read(&byte, 1, &got);
  EXPECT_EQ(got, 0u);
}

TEST(ZtSubStreamTest, PositionsCountWithinTheWindow) {
  const std::string text = Letters(200);
  ZtBuffer* parent = zttest::NewSource(text);
  ZtSubStream window(parent, 100, 10);
  parent->Delete();
  struct Case {
    long offset;
    eZtFileSeekMode mode;
    long expected;
  };
  // The cases build on each other: the relative 5 starts from the 2 set just before. From the end
  // the sign is ignored, so 3 and -3 both give 10 - 3 = 7.
  const Case cases[] = {
      {3, kZtSeekFromEnd, 7},
      {-3, kZtSeekFromEnd, 7},
      {2, kZtSeekFromStart, 2},
      {5, kZtSeekRelative, 7},
  };
  for (const Case& c : cases) {
    window.SetPosition(c.offset, c.mode);
    EXPECT_EQ(window.GetPosition(), c.expected) << c.offset << " mode " << c.mode;
  }
  window.SetPosition(99, static_cast<eZtFileSeekMode>(7));  // other modes do nothing
  EXPECT_EQ(window.GetPosition(), 7);
  EXPECT_EQ(ReadAll(window, 64), text.substr(107, 3));
}

TEST(ZtSubStreamTest, WindowsSharingAParentEachKeepTheirPlace) {
  const std::string text = Letters(60);
  ZtBuffer* parent = zttest::NewSource(text);
  ZtSubStream first(parent, 0, 20);
  ZtSubStream second(parent, 30, 20);
  std::string a, b;
  char chunk[5];
  unsigned long got = 0;
  for (int round = 0; round < 4; ++round) {
    first.Read(chunk, 5, &got);
    a.append(chunk, got);
    second.Read(chunk, 5, &got);
    b.append(chunk, got);
    // 55 lies outside both windows, so a read that trusted the parent's current position would
    // return wrong letters.
    parent->SetPosition(55, kZtSeekFromStart);  // another reader moves the parent
  }
  EXPECT_EQ(a, text.substr(0, 20));
  EXPECT_EQ(b, text.substr(30, 20));
  // One reference belongs to the test and one to each window.
  EXPECT_EQ(parent->RefCount(), 3);
  parent->Delete();
}

TEST(ZtSubStreamTest, ReleasesItsParentAndRefusesWrites) {
  ZtBuffer* parent = zttest::NewSource("abc");
  {
    ZtSubStream window(parent, 0, 3);
    EXPECT_EQ(parent->RefCount(), 2);
    EXPECT_ZT_ERROR(window.Write("x", 1, nullptr), ZtErr::UndefProc);
  }
  EXPECT_EQ(parent->RefCount(), 1);
  EXPECT_EQ(zttest::Contents(*parent), "abc");
  parent->Delete();
}

TEST(ZtSubStreamTest, APositionBeforeTheWindowIsAnErrorNotAReadOutsideIt) {
  ZtBuffer* parent = zttest::NewSource(Letters(40));
  ZtSubStream window(parent, 20, 5);
  parent->Delete();
  // The seek itself is accepted; the error comes with the read, which would otherwise start at
  // parent byte 16.
  window.SetPosition(-4, kZtSeekRelative);
  char chunk[16];
  EXPECT_ZT_ERROR(window.Read(chunk, 16, nullptr), ZtErr::ArgErr);
  ZtSubStream orphan(nullptr, 0, 5);
  unsigned long got = 9;
  // A window without a parent acts as an empty stream: no error, and got is set to 0.
  orphan.Read(chunk, 5, &got);
  EXPECT_EQ(got, 0u);
}

}  // namespace ztsubstream_test
