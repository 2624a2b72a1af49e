/*
 * Reads short byte strings through ZtBitStream and checks the bit order, padding, short reads,
 * refused arguments and the reference count of the source. SetStream comes before any read; its
 * second argument says whether the stream takes over the caller's reference (true) or adds its own
 * (false).
 */
#include "ZtTools/ZtBitStream.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace ztbitstream_test {

TEST(ZtBitStreamTest, ReadsFieldsMostSignificantBitFirstAcrossBytes) {
  ZtBitStream bits;
  // 1011 0011 1100 0101 1111 0000: fields of 3, 7, 1, 9 and 4 bits.
  bits.SetStream(zttest::NewSource("\xB3\xC5\xF0"s), true);
  bool complete = false;
  EXPECT_EQ(bits.ReadBits(3, &complete), 0b101);
  EXPECT_TRUE(complete);
  // Takes the last five bits of 0xB3 (10011) and the first two of 0xC5 (11).
  EXPECT_EQ(bits.ReadBits(7, nullptr), 0b1001111);
  EXPECT_EQ(bits.ReadBits(1, nullptr), 0);
  EXPECT_EQ(bits.ReadBits(9, nullptr), 0b001011111);
  EXPECT_EQ(bits.ReadBits(4, &complete), 0);
  EXPECT_TRUE(complete);
  // All 24 bits are used up by now, yet a read of zero bits still counts as complete.
  EXPECT_EQ(bits.ReadBits(0, &complete), 0);
  EXPECT_TRUE(complete);
}

TEST(ZtBitStreamTest, ThirtyTwoBitsComeBackUnsigned) {
  ZtBitStream bits;
  bits.SetStream(zttest::NewSource("\xFF\xFE\xFD\xFC\x80"s), true);
  // The ll suffix makes the comparison 64 bits wide, so a result sign-extended from 32 bits would
  // fail.
  EXPECT_EQ(bits.ReadBits(32, nullptr), 0xFFFEFDFCll);
  EXPECT_EQ(bits.ReadBits(1, nullptr), 1);
}

TEST(ZtBitStreamTest, PaddingSkipsToTheNextByte) {
  ZtBitStream bits;
  bits.SetStream(zttest::NewSource("\xE0\x5A"s), true);
  // 0xE0 is 11100000: the read takes 111 and the padding drops the five zeros left.
  EXPECT_EQ(bits.ReadBits(3, nullptr), 7);
  bits.DoPadding();
  EXPECT_EQ(bits.ReadBits(8, nullptr), 0x5A);
  // Padding at a byte boundary drops nothing.
  bits.SetStream(zttest::NewSource("\x12\x34"s), true);
  EXPECT_EQ(bits.ReadBits(8, nullptr), 0x12);
  bits.DoPadding();
  EXPECT_EQ(bits.ReadBits(8, nullptr), 0x34);
}

TEST(ZtBitStreamTest, AShortReadReturnsTheBitsItGotAsLowBits) {
  ZtBitStream bits;
  bits.SetStream(zttest::NewSource("\xA5"s), true);
  bool complete = true;
  // Only 8 of the 16 bits exist; they are not shifted up, so the result is 0xA5 and not 0xA500.
  EXPECT_EQ(bits.ReadBits(16, &complete), 0xA5);
  EXPECT_FALSE(complete);
  EXPECT_EQ(bits.ReadBits(1, &complete), 0);
  EXPECT_FALSE(complete);
}

TEST(ZtBitStreamTest, MisuseRaisesArgErr) {
  ZtBitStream bits;
  EXPECT_ZT_ERROR(bits.ReadBits(1, nullptr), ZtErr::ArgErr);
  bits.SetStream(zttest::NewSource("\x01\x02\x03\x04\x05"s), true);
  // The source holds 40 bits, so it is the width above 32 that is refused, not a lack of data.
  EXPECT_ZT_ERROR(bits.ReadBits(33, nullptr), ZtErr::ArgErr);
  // The refused read took nothing.
  EXPECT_EQ(bits.ReadBits(8, nullptr), 1);
}

TEST(ZtBitStreamTest, HoldsItsOwnReferenceUnlessAdopting) {
  ZtBuffer* source = zttest::NewSource("\x42"s);
  {
    ZtBitStream bits;
    bits.SetStream(source, false);
    // One reference is the test's, the other the stream's.
    EXPECT_EQ(source->RefCount(), 2);
    // A new stream starts at its first bit and releases the one before.
    ZtBuffer* second = zttest::NewSource("\x81"s);
    bits.SetStream(second, true);
    EXPECT_EQ(source->RefCount(), 1);
    EXPECT_EQ(bits.ReadBits(1, nullptr), 1);
  }
  EXPECT_EQ(source->RefCount(), 1);
  source->Delete();
}

}  // namespace ztbitstream_test
