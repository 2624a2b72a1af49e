/*
 * Covers the stream base class, the null stream and the free functions that work on any stream:
 * binary values, Pascal strings, block copies, whole strings and formatted text. Most tests write
 * into a ZtBuffer and compare its bytes, rewinding first when they read back, since reading and
 * writing share one position. Two small sources defined here control what a read reports, which
 * shows how ZtCopyStream reacts to short reads and to wrong counts.
 */
#include "ZtIO/ZtStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "support/ZtStreamTestKit.h"


namespace ztstream_test {
using zttest::Contents;
using zttest::ErrorCode;

// A source that counts its reads and hands out at most `limit` bytes per read.
class CountingSource : public ZtStreamImplemented {
 public:
  explicit CountingSource(unsigned long size) : mSize(size) {}
  // Byte i of the source is i modulo 256, so a copy can be checked by index alone. At the end it
  // reports 0 bytes without raising, and that empty read is counted as well.
  void Read(void* dst, unsigned long count, unsigned long* got) override {
    ++reads;
    // mPosition never passes mSize, so the unsigned difference cannot wrap; comparing it with
    // count also avoids an overflowing sum.
    unsigned long n = mSize - mPosition < count ? mSize - mPosition : count;
    for (unsigned long i = 0; i < n; ++i)
      static_cast<unsigned char*>(dst)[i] = static_cast<unsigned char>(mPosition + i);
    mPosition += n;
    if (got) *got = n;
  }
  int reads = 0;

 private:
  unsigned long mSize;
  unsigned long mPosition = 0;
};

TEST(ZtStreamTest, UnimplementedOperationsThrowUndefProc) {
  ZtStreamImplemented* stream = new ZtStreamImplemented;
  EXPECT_ZT_ERROR(stream->Read(nullptr, 1, nullptr), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(stream->Write("x", 1, nullptr), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(stream->SetPosition(0, kZtSeekFromStart), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(stream->GetPosition(), ZtErr::UndefProc);
  EXPECT_FALSE(stream->IsPositionable());
  // The base answers with the name "ZtStream", not with its C++ class name.
  EXPECT_STREQ(stream->GetTypeName(), "ZtStream");
  EXPECT_EQ(stream->Cast("ZtObject"), stream);
  // The object lives on the heap and is given up through Delete(), as the reference-counted
  // buffers in these tests are.
  stream->Delete();
}

TEST(ZtStreamTest, NullStreamSwallowsWrites) {
  ZtNullStream sink;
  unsigned long written = 0;
  sink.Write("abc", 3, &written);
  EXPECT_EQ(written, 3u);
  // Neither the three bytes written nor this seek moves the position; it stays 0.
  sink.SetPosition(99, kZtSeekFromStart);
  EXPECT_EQ(sink.GetPosition(), 0);
  EXPECT_TRUE(sink.IsPositionable());
  EXPECT_ZT_ERROR(sink.Read(nullptr, 1, nullptr), ZtErr::UndefProc);
}

TEST(ZtStreamTest, BinaryValuesInBothByteOrders) {
  ZtBuffer buffer;
  WriteULong(&buffer, 0x01020304ul, kBigEndian);
  WriteULong(&buffer, 0x01020304ul, kLittleEndian);
  WriteUShort(&buffer, 0xA1B2, kBigEndian);
  WriteUShort(&buffer, 0xA1B2, kLittleEndian);
  WriteUChar(&buffer, 0xFE);
  WriteULong(&buffer, 0xFFFFFFFF00000005ul, kBigEndian);  // only the low 32 bits
  // The length 17 (4 + 4 + 2 + 2 + 1 + 4) is given because the zero bytes would end a plain C
  // string early.
  EXPECT_EQ(Contents(buffer),
            std::string("\x01\x02\x03\x04\x04\x03\x02\x01\xA1\xB2\xB2\xA1\xFE\0\0\0\x05", 17));

  buffer.SetPosition(0, kZtSeekFromStart);
  EXPECT_EQ(ReadULong(&buffer, true, kBigEndian), 0x01020304ul);
  EXPECT_EQ(ReadULong(&buffer, true, kLittleEndian), 0x01020304ul);
  EXPECT_EQ(ReadUShort(&buffer, true, kBigEndian), 0xA1B2);
  EXPECT_EQ(ReadUShort(&buffer, true, kLittleEndian), 0xA1B2);
  EXPECT_EQ(ReadUChar(&buffer, true), 0xFE);
  EXPECT_EQ(ReadULong(&buffer, true, kBigEndian), 5ul);
}

TEST(ZtStreamTest, ReadULongKeepsTheUpperBitsClear) {
  // With a 64-bit long, a sign-extended top byte would turn the result into 0xFFFFFFFFFFFFFFFF;
  // all bits set makes such an extension visible.
  ZtBuffer buffer("\xFF\xFF\xFF\xFF", 4);
  EXPECT_EQ(ReadULong(&buffer, true, kBigEndian), 0xFFFFFFFFul);
}

TEST(ZtStreamTest, StrictReadsThrowAtTheEnd) {
  // Each source holds one byte less than the read asks for.
  struct Case {
    const char* name;
    unsigned long sourceSize;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*read)(ZtStream*, bool);
  };
  const Case cases[] = {
      {"uchar", 0, [](ZtStream* s, bool strict) { ReadUChar(s, strict); }},
      {"ushort", 1, [](ZtStream* s, bool strict) { ReadUShort(s, strict, kBigEndian); }},
      {"ulong", 3, [](ZtStream* s, bool strict) { ReadULong(s, strict, kLittleEndian); }},
      {"data", 7,
       [](ZtStream* s, bool strict) {
         unsigned char bytes[8];
         ReadData(s, 8, bytes, strict);
       }},
  };
  for (const Case& c : cases) {
    ZtBuffer source("1234567", c.sourceSize);
    EXPECT_ZT_ERROR(c.read(&source, true), ZtErr::FormatErr) << c.name;
    // The strict attempt may have used up bytes, so the lenient one starts again from the same
    // place. It meets the same shortage and must not raise.
    source.SetPosition(0, kZtSeekFromStart);
    EXPECT_EQ(ErrorCode([&] { c.read(&source, false); }), 0u) << c.name;
  }
}

TEST(ZtStreamTest, NonStrictShortReadsLeaveMissingBytesZero) {
  ZtBuffer buffer("\x12", 1);
  // The one byte present is the high one in big-endian order, so 12 gives 0x1200. The next read
  // finds nothing and answers 0.
  EXPECT_EQ(ReadUShort(&buffer, false, kBigEndian), 0x1200);
  EXPECT_EQ(ReadUChar(&buffer, false), 0);
}

TEST(ZtStreamTest, NullStreamsAreRefusedByTheBinaryFunctions) {
  EXPECT_ZT_ERROR(WriteUChar(nullptr, 1), ZtErr::ArgErr);
  // Leniency covers missing bytes, not a missing stream: even with strict false this raises.
  EXPECT_ZT_ERROR(ReadULong(nullptr, false, kBigEndian), ZtErr::ArgErr);
}

TEST(ZtStreamTest, PascalStrings) {
  ZtBuffer buffer;
  WritePascalString(&buffer, ZtString());
  WritePascalString(&buffer, ZtString("hello"));
  // 255 is the longest text a single length byte can announce. The three strings take 1, 6 and 256
  // bytes.
  WritePascalString(&buffer, ZtString(std::string(255, 'x').c_str()));
  EXPECT_EQ(Contents(buffer).substr(0, 7), std::string("\0\x05hello", 7));
  EXPECT_EQ(buffer.GetSize(), 1u + 6u + 256u);

  buffer.SetPosition(0, kZtSeekFromStart);
  EXPECT_EQ(ReadPascalString(&buffer, true), ZtString());
  EXPECT_EQ(ReadPascalString(&buffer, true), ZtString("hello"));
  EXPECT_EQ(ReadPascalString(&buffer, true).length(), 255);
  EXPECT_ZT_ERROR(ReadPascalString(&buffer, true), ZtErr::FormatErr);
  // At the end of the data, the same read that raises when strict gives an empty string when not.
  EXPECT_EQ(ReadPascalString(&buffer, false), ZtString());
}

TEST(ZtStreamTest, PascalStringOver255BytesIsRefusedNotCut) {
  ZtBuffer buffer;
  EXPECT_ZT_ERROR(WritePascalString(&buffer, ZtString(std::string(300, 'y').c_str())), ZtErr::ArgErr);
  // The length is checked before anything goes out, so the stream holds no stray length byte.
  EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST(ZtStreamTest, CutPascalStringKeepsTheAnnouncedLength) {
  ZtBuffer buffer(
      "\x04"
      "ab",
      3);
  EXPECT_ZT_ERROR(ReadPascalString(&buffer, true), ZtErr::FormatErr);
  buffer.SetPosition(0, kZtSeekFromStart);
  const ZtString text = ReadPascalString(&buffer, false);
  EXPECT_EQ(text.length(), 4);
  // The length byte says 4 but two bytes follow. Just the two that were really read are compared.
  EXPECT_EQ(std::string(text.c_str(), 2), "ab");
}

TEST(ZtStreamTest, CopyStreamCopiesWhatTheSourceHas) {
  struct Case {
    unsigned long sourceSize;
    long n;
    unsigned long expectedBytes;
    int expectedReads;
  };
  // A positive n is an upper limit, and a short block does not end the copy: after 952 bytes
  // another read is tried. With n of 0 or below the copy runs to the end and a short block does
  // finish it: 2047 bytes take 1024 + 1023, two reads.
  const Case cases[] = {
      {3000, 5000, 3000, 4},                      // 1024, 1024, 952, then a read of nothing
      {3000, 1500, 1500, 2}, {2048, 0, 2048, 3},  // whole blocks: a third, empty read ends it
      {2047, -1, 2047, 2},   {0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    CountingSource source(c.sourceSize);
    ZtBuffer sink;
    ZtCopyStream(source, sink, c.n, 1024);
    EXPECT_EQ(sink.GetSize(), c.expectedBytes) << c.sourceSize << "/" << c.n;
    EXPECT_EQ(source.reads, c.expectedReads) << c.sourceSize << "/" << c.n;
    const std::string bytes = Contents(sink);
    // Size alone would miss blocks that are repeated or swapped; the index pattern shows them.
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i & 0xFF);
  }
}

// A source that claims more bytes than it was asked for, until it has given
// out `size` claimed bytes.
class OverReportingSource : public ZtStreamImplemented {
 public:
  explicit OverReportingSource(unsigned long size) : mLeft(size) {}
  // Fills exactly the count bytes it was given room for, and only the reported number is too high.
  // A caller that believes it would take bytes from beyond its own block.
  void Read(void* dst, unsigned long count, unsigned long* got) override {
    std::memset(dst, 'r', count);
    const unsigned long claimed = mLeft < count + 5 ? mLeft : count + 5;
    mLeft -= claimed;
    if (got) *got = claimed;
  }

 private:
  unsigned long mLeft;
};

TEST(ZtStreamTest, CopyStreamNeverTakesMoreThanItAskedFor) {
  OverReportingSource counted(10000);
  ZtBuffer sink;
  ZtCopyStream(counted, sink, 100, 64);
  // The limit holds although the claims are too high: 64 and then 36 bytes make the 100.
  EXPECT_EQ(sink.GetSize(), 100u);

  // Claims of 69 bytes count as full blocks of 64: nothing is taken from
  // beyond the copy block. 14 claims of 69, then a short one of 34.
  OverReportingSource whole(1000);
  ZtBuffer all;
  ZtCopyStream(whole, all, 0, 64);
  // 14 claims of 69 use up 966 of the 1000, leaving 34. The sink gets 896 + 34 = 930 bytes.
  EXPECT_EQ(all.GetSize(), 14u * 64u + 34u);
}

TEST(ZtStreamTest, CopyStreamRefusesAnEmptyBlock) {
  CountingSource source(10);
  ZtBuffer sink;
  // The first 0 means no limit and is allowed; the second is the block size, with which a copy
  // could never advance.
  EXPECT_ZT_ERROR(ZtCopyStream(source, sink, 0, 0), ZtErr::ArgErr);
}

TEST(ZtStreamTest, WholeStringsInAndOut) {
  ZtBuffer buffer;
  ZtWriteString(&buffer, ZtString("a\0b", 3, true));
  // Unlike the binary functions above, the whole-string functions accept a null stream: writing
  // does nothing and reading gives an empty string.
  ZtWriteString(nullptr, ZtString("ignored"));
  EXPECT_EQ(Contents(buffer), std::string("a\0b", 3));
  buffer.SetPosition(1, kZtSeekFromStart);
  EXPECT_EQ(ZtReadString(&buffer), ZtString("\0b", 2, true));
  EXPECT_EQ(ZtReadString(nullptr), ZtString());

  // This source implements Read but no positions, so the string has to be gathered by reading
  // until the data ends.
  CountingSource big(5000);
  EXPECT_EQ(ZtReadString(&big).length(), 5000);
}

TEST(ZtStreamTest, FormattedOutputHasNoLengthLimit) {
  ZtBuffer buffer;
  const std::string big(10000, 'q');
  ZtPrintf(&buffer, "<%s|%d>", big.c_str(), 42);
  EXPECT_EQ(Contents(buffer), "<" + big + "|42>");
  ZtPrintf(nullptr, "%d", 1);  // nothing happens
}

TEST(ZtStreamTest, ShiftOperatorsWriteText) {
  ZtBuffer buffer;
  buffer << ZtString("s") << "|" << -3 << "|" << 4000000000u << "|" << -5l << "|" << 18446744073709551615ul
         << "|" << 3.14159 << "|" << static_cast<const char*>(nullptr);
  // Doubles come out seven characters wide with two decimals, so 3.14159 has three leading spaces.
  // The null text pointer adds nothing after the last bar.
  EXPECT_EQ(Contents(buffer), "s|-3|4000000000|-5|18446744073709551615|   3.14|");
}

TEST(ZtStreamTest, NumbersIgnoreTheProcessLocale) {
  // German uses a decimal comma, so output that followed the process locale would show 2,50 and
  // 0,5.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh makes it)";
  ZtBuffer buffer;
  buffer << 2.5;
  ZtPrintf(&buffer, "|%.1f", 0.5);
  // The locale belongs to the whole process; it goes back before the check so that later tests are
  // not affected.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(Contents(buffer), "   2.50|0.5");
}

}  // namespace ztstream_test
