/*
 * Converts a date and time between six number fields, a day number and several text forms. The
 * constructor, Long2Date and the text readers all end in SetDate, whose clamping keeps their
 * results within the ranges. The readers collect numbers in a local array and throw before they
 * touch the date. The offset stands apart: SetDate leaves it as it was, and of the text forms only
 * the ISO one shows it.
 */
#include "ZtData/ZtDate.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"

namespace {

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

ZtString ToZt(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

// Reads up to count integers in the manner of sscanf's "%d": blanks skipped,
// an optional sign, decimal digits. Stops at the first text that is not a
// number. Numbers beyond the int range are clamped to it. Answers how many
// were read.
int ReadIntegers(const std::string& text, int* values, int count) {
  const char* p = text.c_str();
  int read = 0;
  while (read < count) {
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // strtol leaves end at p when it finds no number, so this stops both at the end of the text
    // and at a letter.
    if (end == p) break;
    values[read++] = static_cast<int>(value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value));
    p = end;
  }
  return read;
}

// Without the blanks strtol would take a separator for a sign: "2012-12-13" would read as 2012,
// -12, -13. The copy ends at the first NUL byte of text.
std::string WithBlanksFor(const ZtString& text, const char* separators) {
  std::string copy = text.c_str();
  for (char& c : copy) {
    for (const char* s = separators; *s; ++s) {
      if (c == *s) c = ' ';
    }
  }
  return copy;
}

}  // namespace

ZtDate::ZtDate(int year, int month, int day, int hour, int minute, int second) {
  SetDate(year, month, day, hour, minute, second);
}

void ZtDate::SetDate(int year, int month, int day, int hour, int minute, int second) {
  mYear = Clamp(year, 0, 3000);
  mMonth = Clamp(month, 1, 12);
  mDay = Clamp(day, 1, 31);
  SetTime(hour, minute, second);
}

void ZtDate::SetTime(int hour, int minute, int second) {
  mHour = Clamp(hour, 0, 23);
  mMinute = Clamp(minute, 0, 59);
  mSecond = Clamp(second, 0, 59);
}

void ZtDate::SetOffset(char sign, int hours, int minutes) {
  mOffsetSign = sign;
  mOffsetHour = hours;
  mOffsetMinute = minutes;
}

int ZtDate::cmp(const ZtDate& other) const {
  const int mine[] = {mYear, mMonth, mDay, mHour, mMinute, mSecond};
  const int theirs[] = {other.mYear, other.mMonth, other.mDay, other.mHour, other.mMinute, other.mSecond};
  for (int i = 0; i < 6; ++i) {
    if (mine[i] < theirs[i]) return -1;
    if (mine[i] > theirs[i]) return 1;
  }
  return 0;
}

long ZtDate::Day2Long() const {
  // A year counts 12 * 31 = 372 days: 2012-12-13 gives 2012 * 372 + 11 * 31 + 12 = 748817.
  return static_cast<long>(mYear) * 372 + static_cast<long>(mMonth - 1) * 31 + (mDay - 1);
}

void ZtDate::Long2Date(long n) {
  // Undoes Day2Long: 748817 / 372 is year 2012; 748817 / 31 = 24155 months less 2012 * 12, plus 1,
  // is month 12; the remainder 12 gives day 13.
  const long year = n / 372;
  const long month = n / 31 - year * 12 + 1;
  const long day = n % 31 + 1;
  // Through the clamping setter, so that a negative or huge number still
  // leaves a date within the ranges.
  auto narrow = [](long v) { return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v)); };
  SetDate(narrow(year), narrow(month), narrow(day), mHour, mMinute, mSecond);
}

long ZtDate::SecondOfDay() const {
  return mHour * 3600L + mMinute * 60L + mSecond;
}

ZtString ZtDate::GetString() const {
  return ToZt(ZtFormat("%d-%d-%d %02d:%02d:%02d", mYear, mMonth, mDay, mHour, mMinute, mSecond));
}

ZtString ZtDate::GetReportString() const {
  if (mYear == 0) return ZtString();
  return ToZt(ZtFormat("%04d-%02d-%02d %02d:%02d", mYear, mMonth, mDay, mHour, mMinute));
}

ZtString ZtDate::GetISOString() const {
  std::string text = ZtFormat("%04d-%02d-%02dT%02d:%02d:%02d", mYear, mMonth, mDay, mHour, mMinute, mSecond);
  if (mOffsetSign != 0) {
    text += mOffsetSign;
    if (mOffsetSign != 'Z') text += ZtFormat("%02d:%02d", mOffsetHour, mOffsetMinute);
  }
  return ToZt(text);
}

ZtString ZtDate::GetDayString() const {
  return ToZt(ZtFormat("%04d-%02d-%02d", mYear, mMonth, mDay));
}

ZtString ZtDate::GetFileNameString(bool withSeconds) const {
  return GetFileNameString(ZtString(" "), withSeconds);
}

ZtString ZtDate::GetFileNameString(const ZtString& separator, bool withSeconds) const {
  std::string text =
      ZtFormat("%d%02d%02d%s%02d-%02d", mYear, mMonth, mDay, separator.c_str(), mHour, mMinute);
  if (withSeconds) text += ZtFormat("-%02d", mSecond);
  return ToZt(text);
}

ZtString ZtDate::GetShortString() const {
  const int fields[] = {mYear - 2000, mMonth, mDay, mHour, mMinute, mSecond};
  char bytes[6];
  // The second remainder brings negative sums into 0 to 255, since % keeps the sign. 2012-12-13
  // 14:05:09 becomes "MMNOFJ"; year 1900 gives -100 + 65 = -35, stored as byte 221.
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<char>(((fields[i] + 'A') % 256 + 256) % 256);
  return ZtString(bytes, 6, false);
}

void ZtDate::SetString(const ZtString& text) {
  int v[6] = {0, 0, 0, 0, 0, 0};
  // Reading stops at the first text that is no number, so "2012-12-13T14:05" yields three numbers
  // and the time 00:00:00. Four numbers count as three: a lone hour is dropped.
  const int read = ReadIntegers(WithBlanksFor(text, "-:"), v, 6);
  if (read < 3) ZT_THROW(ZtErr::FormatErr);
  // Six numbers, else five (second 0), else three (time 0).
  if (read < 5) v[3] = v[4] = 0;
  if (read < 6) v[5] = 0;
  SetDate(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void ZtDate::SetDayString(const ZtString& text) {
  int v[3] = {0, 0, 0};
  if (ReadIntegers(WithBlanksFor(text, "-"), v, 3) < 3) ZT_THROW(ZtErr::FormatErr);
  SetDate(v[0], v[1], v[2], 0, 0, 0);
}

void ZtDate::SetShortString(const ZtString& text) {
  if (text.length() != 6) ZT_THROW(ZtErr::FormatErr);
  const char* bytes = text.c_str();
  int v[6];
  // The cast makes bytes from 128 up negative whatever the sign of plain char: byte 221 is -35,
  // less 65 is -100, hence year 1900. Years 1807 to 2062 survive the round trip.
  for (int i = 0; i < 6; ++i) v[i] = static_cast<signed char>(bytes[i]) - 'A';
  SetDate(v[0] + 2000, v[1], v[2], v[3], v[4], v[5]);
}
