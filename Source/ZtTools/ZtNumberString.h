#ifndef ZTTOOLS_ZTNUMBERSTRING_H
#define ZTTOOLS_ZTNUMBERSTRING_H

#include <cstdint>

#include "ZtCore/ZtString.h"

// Numbers and their texts in bases 2 to 36 (digits 0-9, then letters of
// either case). Base 0 reads the base from a prefix: "0x" 16, "0b" 2,
// otherwise 10. Blanks, tabs, line ends and NULs around a number are
// ignored; a sign may come first, then the prefix. A base outside 2 to 36
// (after the prefix rule) is "ZtArgErr".
class ZtNumberString {
 public:
  ZtNumberString() = delete;

  // Every character after the sign and prefix is a digit below the base or
  // a '.' or ',' (skipped wherever it stands; the first one marks the radix
  // point). Anything else is "ZtFormatErr". "1.2.3" reads 1.23.
  static double String2Double(const ZtString& text, int base);
  // Digits while they are below the base; the first other character ends the
  // number without error (no digit: 0). No overflow check.
  static int64_t String2Long(const ZtString& text, int base);
  // |value| in the base, upper-case letters, "-" first for negative values;
  // with prefix "0b" for base 2 and "0x" for base 16.
  static ZtString Long2String(long value, int base, bool prefix);
  // The integer part as Long2String, then "." and exactly decimals digits,
  // cut, not rounded.
  static ZtString Double2String(double value, int decimals, int base, bool prefix);
};

#endif
