/*
 * Checks the conversions of ZtNumberString between text and numbers in bases up to 36. Reading to
 * double rejects stray characters, while reading to long stops at them, and base 0 takes the base
 * from a prefix such as 0x or 0b.
 */
#include "ZtTools/ZtNumberString.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztnumberstring_test {

class ZtNumberStringTest : public zttest::QuietTest {};

struct ReadCase {
  const char* text;
  int base;
  double value;
};

TEST_F(ZtNumberStringTest, String2DoubleReadsEveryBase) {
  // Blanks around the number are skipped and a comma counts as a decimal point. Later points are
  // ignored, so "1.2.3" gives 1.23. "zz" is 35 * 36 + 35 = 1295, and "0x1.8" is 1 + 8/16 = 1.5.
  const ReadCase cases[] = {
      {"42", 10, 42},    {" \t-42\r\n", 0, -42}, {"+7", 0, 7},      {"0x1F", 0, 31},     {"0XfF", 0, 255},
      {"-0x10", 0, -16}, {"0b101", 0, 5},        {"0x1.8", 0, 1.5}, {"1.2.3", 10, 1.23}, {".5", 10, 0.5},
      {"2,5", 10, 2.5},  {"zz", 36, 1295},       {"", 10, 0},       {"  ", 0, 0},        {"0", 0, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ZtNumberString::String2Double(c.text, c.base), c.value);
  }
  // There is no exponent form, so the "e" in "1e5" is an error, as is the digit 2 in a binary
  // number.
  for (const char* bad : {"12a", "1e5", "1 2", "0b102", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(zttest::ErrorCode([&] { ZtNumberString::String2Double(bad, 0); }), ZtErr::FormatErr);
  }
  EXPECT_ZT_ERROR(ZtNumberString::String2Double("1", 37), ZtErr::ArgErr);
}

TEST_F(ZtNumberStringTest, String2LongStopsAtTheFirstOtherCharacter) {
  EXPECT_EQ(ZtNumberString::String2Long("123abc", 10), 123);
  EXPECT_EQ(ZtNumberString::String2Long("0x1fz", 0), 31);
  // The 2 is no binary digit: reading ends after 101, which is 5, and the sign is applied.
  EXPECT_EQ(ZtNumberString::String2Long("-0b1012", 0), -5);
  EXPECT_EQ(ZtNumberString::String2Long("xyz", 10), 0);
  EXPECT_EQ(ZtNumberString::String2Long("", 16), 0);
}

TEST_F(ZtNumberStringTest, NumbersAsText) {
  EXPECT_EQ(std::string(ZtNumberString::Long2String(5, 2, true).c_str()), "0b101");
  EXPECT_EQ(std::string(ZtNumberString::Long2String(-255, 16, true).c_str()), "-0xFF");
  EXPECT_EQ(std::string(ZtNumberString::Long2String(0, 10, true).c_str()), "0");
  EXPECT_EQ(std::string(ZtNumberString::Long2String(35, 36, true).c_str()), "Z");
  // The smallest long has no positive counterpart, so plain negation would overflow. The expected
  // text needs a 64-bit long.
  EXPECT_EQ(std::string(ZtNumberString::Long2String(LONG_MIN, 10, false).c_str()), "-9223372036854775808");
  EXPECT_EQ(std::string(ZtNumberString::Double2String(0.1, 2, 10, false).c_str()), "0.10");
  // Surplus digits are cut off, not rounded: 0.666... gives 0.66, and -0.25 below gives -0.2.
  EXPECT_EQ(std::string(ZtNumberString::Double2String(2.0 / 3, 2, 10, false).c_str()), "0.66");
  EXPECT_EQ(std::string(ZtNumberString::Double2String(-0.25, 1, 10, false).c_str()), "-0.2");
  EXPECT_EQ(std::string(ZtNumberString::Double2String(1.5, 1, 16, true).c_str()), "0x1.8");
  EXPECT_EQ(std::string(ZtNumberString::Double2String(7.9, 0, 10, false).c_str()), "7");
  EXPECT_ZT_ERROR(ZtNumberString::Long2String(1, 1, false), ZtErr::ArgErr);
}

}  // namespace ztnumberstring_test
