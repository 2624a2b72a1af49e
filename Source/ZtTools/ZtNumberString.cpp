/*
 * Converts between numbers and text in a chosen base. Both readers go through Prepare, which
 * strips padding, sign and prefix and settles the base, and then add up the digits themselves;
 * both writers build the sign, prefix and whole digits in Lead. The sign is kept apart from the
 * digits, so the digit loops work on magnitudes. String2Double refuses a foreign character, while
 * String2Long stops at it.
 */
#include "ZtTools/ZtNumberString.h"

#include <cmath>
#include <string>

#include "ZtCore/ZtError.h"

namespace {

bool IsPadding(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The digit value of c, or 99 for a character that is no digit.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

void CheckBase(int base) {
  if (base < 2 || base > 36) ZT_THROW(ZtErr::ArgErr);
}

// The number's characters without padding, its sign taken off and the base
// settled by the prefix rule.
struct NumberText {
  std::string digits;
  bool negative = false;
  int base = 10;
};

NumberText Prepare(const ZtString& text, int base) {
  const char* bytes = text.c_str();
  long first = 0;
  long end = text.length();
  while (first < end && IsPadding(bytes[first])) ++first;
  while (end > first && IsPadding(bytes[end - 1])) --end;
  NumberText number;
  if (first < end && (bytes[first] == '-' || bytes[first] == '+')) {
    number.negative = bytes[first] == '-';
    ++first;
  }
  // Prefixes are read under base 0 only, because their letters can be digits: with base 16 given,
  // "0b1" is the number 177. Under base 0, "-0x1F" leaves the digits "1F", base 16 and the
  // negative flag.
  if (base == 0) {
    base = 10;
    if (end - first >= 2 && bytes[first] == '0') {
      const char marker = bytes[first + 1];
      if (marker == 'x' || marker == 'X') base = 16;
      if (marker == 'b' || marker == 'B') base = 2;
      if (base != 10) first += 2;
    }
  }
  // Has to follow the prefix rule, since a base of 0 would be refused before it.
  CheckBase(base);
  number.base = base;
  number.digits.assign(bytes + first, static_cast<size_t>(end - first));
  return number;
}

std::string Digits(uint64_t magnitude, int base) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string digits;
  // Runs at least once, so 0 gives "0". Remainders come lowest digit first, hence the insertion at
  // the front.
  do {
    digits.insert(digits.begin(), kDigits[magnitude % static_cast<uint64_t>(base)]);
    magnitude /= static_cast<uint64_t>(base);
  } while (magnitude > 0);
  return digits;
}

// The sign, the base prefix and the digits of the whole part.
std::string Lead(bool negative, int base, bool prefix, uint64_t magnitude) {
  std::string text;
  if (negative) text.append("-");
  if (prefix && base == 2) text.append("0b");
  if (prefix && base == 16) text.append("0x");
  text.append(Digits(magnitude, base));
  return text;
}

}  // namespace

// The digits are gathered into one whole number (exact while it stays below
// 2^53) that is scaled by the base's power once, so that decimal texts read
// as the nearest double, as a C library's reading would give them.
double ZtNumberString::String2Double(const ZtString& text, int base) {
  const NumberText number = Prepare(text, base);
  const std::string& digits = number.digits;
  size_t point = digits.find_first_of(".,");
  if (point == std::string::npos) point = digits.size();
  double mantissa = 0;
  int fractionDigits = 0;
  size_t position = 0;
  for (char c : digits) {
    if (c == '.' || c == ',') continue;
    const int digit = DigitValue(c);
    if (digit >= number.base) ZT_THROW(ZtErr::FormatErr);
    mantissa = mantissa * number.base + digit;
    // position counts digits without separators and point is the index of the first separator, so
    // "1.2.3" gathers 123 with two fraction digits: 123 / 100 = 1.23.
    if (position++ >= point) ++fractionDigits;
  }
  const double value =
      fractionDigits > 0 ? mantissa / std::pow(static_cast<double>(number.base), fractionDigits) : mantissa;
  return number.negative ? -value : value;
}

int64_t ZtNumberString::String2Long(const ZtString& text, int base) {
  const NumberText number = Prepare(text, base);
  uint64_t value = 0;
  for (char c : number.digits) {
    const int digit = DigitValue(c);
    if (digit >= number.base) break;
    value = value * static_cast<uint64_t>(number.base) + static_cast<uint64_t>(digit);
  }
  return number.negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

ZtString ZtNumberString::Long2String(long value, int base, bool prefix) {
  CheckBase(base);
  // Negated as unsigned, because the lowest long has no positive counterpart in its own type.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string text = Lead(value < 0, base, prefix, magnitude);
  return ZtString(text.c_str());
}

ZtString ZtNumberString::Double2String(double value, int decimals, int base, bool prefix) {
  CheckBase(base);
  const double magnitude = std::fabs(value);
  double whole = std::floor(magnitude);
  double fraction = magnitude - whole;
  // A double beyond the range of uint64_t must not be cast to it, so wholes from 1.8e19 up are
  // written as the largest uint64_t.
  const uint64_t wholeDigits = whole < 1.8e19 ? static_cast<uint64_t>(whole) : UINT64_MAX;
  std::string text = Lead(value < 0, base, prefix, wholeDigits);
  if (decimals > 0) {
    text += '.';
    for (int k = 0; k < decimals; ++k) {
      // Each multiplication moves the next digit in front of the point, and taking it off keeps
      // the fraction below 1. For 2.75 in base 2 with two decimals, 0.75 becomes 1.5 (digit 1),
      // then 0.5 becomes 1.0 (digit 1), which gives "10.11".
      fraction *= base;
      const int digit = static_cast<int>(fraction);
      text.append(Digits(static_cast<uint64_t>(digit), base));
      fraction -= digit;
    }
  }
  return ZtString(text.c_str());
}
