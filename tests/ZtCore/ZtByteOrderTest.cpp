/*
 * Checks the byte swaps for single values and arrays, the queries about host and platform, and the
 * memory helpers that accept null pointers and overlapping ranges. The expected values are written
 * out, so most checks hold whatever the host's own byte order.
 */
#include "ZtCore/ZtByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ZtCore/ZtMemory.h"

namespace ztbyteorder_test {

TEST(ZtByteOrderTest, ScalarSwaps) {
  EXPECT_EQ(SwapShort(0x1234), 0x3412);
  // The swapped bits are 0x8000, which a signed 16-bit result reads as -32768.
  EXPECT_EQ(SwapShort(0x0080), static_cast<int16_t>(-32768));
  EXPECT_EQ(SwapInt16(0x0102), 0x0201);
  EXPECT_EQ(SwapLong(0x11223344u), 0x44332211u);
  EXPECT_EQ(SwapInt32(1), 16777216);
  for (uint32_t v : {0u, 1u, 0x80000000u, 0xdeadbeefu, 0xffffffffu}) {
    EXPECT_EQ(SwapLong(SwapLong(v)), v);
    EXPECT_EQ(SwapInt32(SwapInt32(static_cast<int32_t>(v))), static_cast<int32_t>(v));
  }
}

TEST(ZtByteOrderTest, ArraySwapsTouchExactlyCountElements) {
  uint32_t values[10];
  for (uint32_t i = 0; i < 10; ++i) values[i] = 0x01020304u + i;
  // A marker just past the nine swapped elements, to catch a loop that runs one too far.
  values[9] = 0xaabbccddu;
  EXPECT_EQ(SwapLongPtr(values, 9), values);
  EXPECT_EQ(values[0], 0x04030201u);
  EXPECT_EQ(values[8], 0x0c030201u);
  EXPECT_EQ(values[9], 0xaabbccddu);  // the tenth is outside the count

  int16_t shorts[2] = {0x0102, 0x0304};
  // A count of zero or below swaps nothing.
  SwapShortPtr(shorts, 0);
  SwapInt16Ptr(shorts, -1);
  EXPECT_EQ(shorts[0], 0x0102);
  SwapInt16Ptr(shorts, 2);
  EXPECT_EQ(shorts[1], 0x0403);
  EXPECT_EQ(SwapShortPtr(nullptr, 3), nullptr);
  int32_t ints[1] = {1};
  SwapInt32Ptr(ints, 1);
  EXPECT_EQ(ints[0], 16777216);
}

TEST(ZtByteOrderTest, HostAndPlatform) {
  const uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  // The lowest address holds the 1 on a little-endian host, for which the answer is 1.
  EXPECT_EQ(ZtGetEndian(), first == 1 ? 1 : 0);
  EXPECT_EQ(ZtGetPlatform(), 0x40002);
  EXPECT_GE(ZtGetSystemVersion(), 0x1000);
  EXPECT_EQ(ZtPlatformForVersion(0x1068), 0x40002);
  EXPECT_EQ(ZtPlatformForVersion(0x922), 0x40001);
  EXPECT_EQ(ZtPlatformForVersion(0x755), 0x40000);
}

TEST(ZtMemoryTest, NullPointersAreIgnored) {
  char source[4] = {'a', 'b', 'c', 'd'};
  ZtCopy(nullptr, source, 4);
  ZtSet(nullptr, 0, 10);
  char target[4] = {0, 0, 0, 0};
  ZtCopy(target, nullptr, 4);
  EXPECT_EQ(target[0], 0);
  // Cloning zero bytes still gives a pointer that is not null, and the caller frees it like any
  // other.
  void* empty = ZtClone(source, 0);
  EXPECT_NE(empty, nullptr);
  ZtFree(empty);
  ZtFree(nullptr);
}

TEST(ZtMemoryTest, CopyHandlesOverlap) {
  char text[] = "abcdef";
  // Source and target share three bytes; a plain forward byte loop would smear the first letter
  // into "aaaaaf".
  ZtCopy(text + 1, text, 4);
  EXPECT_STREQ(text, "aabcdf");
  // Seven bytes take the terminator along with the six letters.
  void* clone = ZtClone(text, 7);
  EXPECT_STREQ(static_cast<char*>(clone), "aabcdf");
  ZtSet(clone, 'x', 3);
  EXPECT_EQ(std::memcmp(clone, "xxxcdf", 6), 0);
  ZtFree(clone);
}

}  // namespace ztbyteorder_test
