/*
 * Tests conversions between doubles and integer codes, linear interpolation, bit helpers and a
 * step search for a value. The conversion tests concentrate on rounding, clamping at the ends of
 * the range and NaN, and send codes through both directions to show that nothing drifts. The
 * search tests feed an error back into NextVal and check that the value closes in on its target
 * within the bounds.
 */
#include "ZtMath/ZtValueConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtIterateValue.h"
#include "support/ZtTestKit.h"

namespace ztvalueconversion_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ScaledCase {
  double x;
  double min;
  double max;
  unsigned long uchar;
  unsigned long ushort;
  unsigned long ulong;
};

// The range is scaled to the largest code and rounded: 0.5 gives 127.5 and so 128 for a byte.
// Values outside clamp to the nearest end, and NaN becomes 0.
TEST(ZtValueConversionTest, ScaledCodesRoundAndClamp) {
  const ScaledCase cases[] = {
      {0.5, 0, 1, 128, 32768, 2147483648UL},
      {-0.1, 0, 1, 0, 0, 0},
      {1.2, 0, 1, 255, 65535, 4294967295UL},
      {1, 0, 1, 255, 65535, 4294967295UL},
      {0, 0, 1, 0, 0, 0},
      {50, 0, 100, 128, 32768, 2147483648UL},
      {kNaN, 0, 1, 0, 0, 0},
      {-std::numeric_limits<double>::infinity(), 0, 1, 0, 0, 0},
  };
  for (const ScaledCase& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(double2uchar(c.x, c.min, c.max), c.uchar);
    EXPECT_EQ(double2ushort(c.x, c.min, c.max), c.ushort);
    EXPECT_EQ(double2ulong(c.x, c.min, c.max), c.ulong);
  }
}

TEST(ZtValueConversionTest, ScaledCodesRoundTripEveryByte) {
  for (int c = 0; c < 256; ++c) {
    // Neighbouring codes lie 5 / 255 apart here, and a tiny error in the double must not drop a
    // code by one, which truncation would allow.
    EXPECT_EQ(double2uchar(uchar2double(static_cast<unsigned char>(c), -2, 3), -2, 3), c);
  }
  EXPECT_DOUBLE_EQ(ushort2double(65535, 0, 100), 100);
  EXPECT_DOUBLE_EQ(ulong2double(4294967295UL, -1, 1), 1);
}

TEST(ZtValueConversionTest, EmptyRangeIsDivisionByZero) {
  for (auto convert :
       {+[] { double2uchar(1, 2, 2); }, +[] { double2ushort(1, 2, 2); }, +[] { double2ulong(1, 2, 2); }}) {
    EXPECT_ZT_ERROR(convert(), ZtErr::DivZero);
  }
}

TEST(ZtValueConversionTest, ByteAndWordCodes) {
  const struct {
    unsigned short u;
    // The pairs 128 / 129 and 65397 / 65398 straddle points where the byte code steps up.
    unsigned char c;
  } cases[] = {{0, 0}, {128, 0}, {129, 1}, {257, 1}, {65397, 254}, {65398, 255}, {65535, 255}};
  for (const auto& c : cases) EXPECT_EQ(ushort2uchar(c.u), c.c) << c.u;
  EXPECT_EQ(uchar2ushort(255), 65535);
  // Widening multiplies by 257, which repeats the byte in both halves and maps 255 to 65535
  // exactly.
  EXPECT_EQ(uchar2ushort(1), 257);
}

TEST(ZtValueConversionTest, FixedPointRoundsToNearestAlsoBelowZero) {
  const struct {
    double x;
    long fixed;
  } longs[] = {
      {1.0, 65536},
      {-1.0, -65536},
      {-0.5, -32768},
      {-1.0 / 65536 * 0.6, -1},
      {32767.5, 2147450880L},
      {40000, 0x7FFFFFFF},
      {-32768, INT32_MIN},
      {-40000, INT32_MIN},
      {kNaN, 0},
  };
  // The long form has 16 fraction bits. The input -0.6 / 65536 scales to -0.6 and rounds to -1,
  // where truncation would give 0; 40000 exceeds the range and clamps.
  for (const auto& c : longs) EXPECT_EQ(double2fixedlong(c.x), c.fixed) << c.x;
  EXPECT_EQ(static_cast<uint32_t>(double2fixedlong(-40000)), 0x80000000u);

  const struct {
    double x;
    short fixed;
  } shorts[] = {{2.2, 563},   {-1.0, -256},   {-2.2, -563},   {127.5, 32640},
                {128, 32767}, {-128, -32768}, {-129, -32768}, {kNaN, 0}};
  // The short form has 8 fraction bits: 2.2 * 256 = 563.2 becomes 563, and 128 would need 32768,
  // one more than fits.
  for (const auto& c : shorts) EXPECT_EQ(double2fixedshort(c.x), c.fixed) << c.x;
  EXPECT_EQ(fixedshort2double(563), 2.19921875);
  EXPECT_EQ(fixedlong2double(-65536), -1.0);
}

TEST(ZtValueConversionTest, FixedPointRoundTripsItsOwnCodes) {
  for (long code : {-2147483648L, -65536L, -65535L, -1L, 0L, 1L, 65536L, 2147483647L}) {
    EXPECT_EQ(double2fixedlong(fixedlong2double(code)), code);
  }
  // Steps of 97 sample the whole short range, both signs included, without visiting every code.
  for (int code = -32768; code <= 32767; code += 97) {
    EXPECT_EQ(double2fixedshort(fixedshort2double(static_cast<short>(code))), code);
  }
}

TEST(ZtValueConversionTest, InterpolateLinear) {
  // The two x values nearly coincide, so the mean of 10 and 20 is returned instead of dividing by
  // a tiny difference.
  EXPECT_EQ(InterpolateLinear(1, 10, 1 + 1e-9, 20, 5), 15);
  // Positions beyond the second point are extrapolated along the same line.
  EXPECT_EQ(InterpolateLinear(0, 0, 1, 10, 2), 20);
  EXPECT_EQ(InterpolateLinear(0, 0, 4, 8, 1), 2);
}

TEST(ZtValueConversionTest, BitSets) {
  // The result is 1 when all bits of the second argument are set in the first, 2 when some are and
  // 3 when none are. An empty mask counts as all set.
  EXPECT_EQ(ZtBitCmp(0b1011, 0b0011), 1);
  EXPECT_EQ(ZtBitCmp(0b1001, 0b0011), 2);
  EXPECT_EQ(ZtBitCmp(0b1000, 0b0011), 3);
  EXPECT_EQ(ZtBitCmp(0b1000, 0), 1);
  // Bits inside the mask come from the second value and the rest from the first: 0xC0 | 0x0C =
  // 0xCC.
  EXPECT_EQ(ZtMaskBits(0xF0, 0x0F, 0x3C), 0xCC);
  // Bit numbers wrap at 32, so 33 means bit 1 and -1 means bit 31. Results are signed 32-bit
  // values, hence setting bit 31 gives a negative long.
  EXPECT_EQ(ZtSetBit(0, 33, true), 2);
  EXPECT_EQ(ZtSetBit(0, 31, true), static_cast<long>(INT32_MIN));
  EXPECT_EQ(ZtSetBit(-1, 31, false), 0x7FFFFFFF);
  EXPECT_EQ(ZtToggleBit(0, 31), static_cast<long>(INT32_MIN));
  EXPECT_TRUE(ZtGetBit(static_cast<long>(INT32_MIN), 31));
  EXPECT_TRUE(ZtGetBit(4, 34));
  EXPECT_FALSE(ZtGetBit(4, 1));
  EXPECT_EQ(ZtSetBit(0, -1, true), static_cast<long>(INT32_MIN));
}

TEST(ZtIterateValueTest, StepsDoubleAndBoundsShrink) {
  ZtIterateValue search(0.5, 0.1, 1.0, 0.1);
  search.SetTolerance(0.25);
  // A positive argument moves up by the step 0.1; the next one in the same direction moves by 0.2.
  // The change of sign then falls back between 0.6 and 0.8, and 0 leaves the value alone.
  EXPECT_DOUBLE_EQ(search.NextVal(1), 0.6);
  EXPECT_DOUBLE_EQ(search.NextVal(0.3), 0.8);
  EXPECT_DOUBLE_EQ(search.NextVal(-1), 0.675);
  EXPECT_DOUBLE_EQ(search.NextVal(0), 0.675);
  EXPECT_DOUBLE_EQ(search.GetVal(), 0.675);
}

TEST(ZtIterateValueTest, ConvergesOnATargetWithoutLeavingTheBounds) {
  ZtIterateValue search(0.5, 0.1, 1.0, 0.1);
  search.SetTolerance(0.25);
  const double target = 0.8731;
  double value = search.GetVal();
  for (int i = 0; i < 60; ++i) {
    // The argument is positive while the value is too low, so its sign points towards the target.
    value = search.NextVal(target - value);
    ASSERT_GE(value, 0.1);
    ASSERT_LE(value, 1.0);
  }
  EXPECT_NEAR(value, target, 1e-6);
  search.Init(0.2, 0.1, 1.0, 0.1);
  EXPECT_EQ(search.GetVal(), 0.2);
}

}  // namespace ztvalueconversion_test
