#ifndef ZTDATA_ZTDATE_H
#define ZTDATA_ZTDATE_H

class ZtString;

// A calendar date and time of day with an optional offset from UTC. A plain
// value. The setters clamp every field to its range (year 0 to 3000, month 1
// to 12, day 1 to 31 whatever the month, hour 0 to 23, minute and second 0 to
// 59); out-of-range numbers are clamped, never refused.
class ZtDate {
 public:
  // Offset none; the fields go through SetDate, so ZtDate() reads 0-1-1 00:00:00.
  explicit ZtDate(int year = 0, int month = 0, int day = 0, int hour = 0, int minute = 0, int second = 0);

  void SetDate(int year, int month, int day, int hour, int minute, int second);
  void SetTime(int hour, int minute, int second);
  // sign: 0 (no offset known), '+', '-' or 'Z' (UTC).
  void SetOffset(char sign, int hours, int minutes);

  int& Year() { return mYear; }
  int& Month() { return mMonth; }
  int& Day() { return mDay; }
  int& Hour() { return mHour; }
  int& Minute() { return mMinute; }
  int& Second() { return mSecond; }
  int Year() const { return mYear; }
  int Month() const { return mMonth; }
  int Day() const { return mDay; }
  int Hour() const { return mHour; }
  int Minute() const { return mMinute; }
  int Second() const { return mSecond; }
  char& OffsetSign() { return mOffsetSign; }
  int& OffsetHour() { return mOffsetHour; }
  int& OffsetMinute() { return mOffsetMinute; }
  char OffsetSign() const { return mOffsetSign; }
  int OffsetHour() const { return mOffsetHour; }
  int OffsetMinute() const { return mOffsetMinute; }

  // -1, 0 or 1 by year, month, day, hour, minute, second; the offset is not
  // looked at.
  int cmp(const ZtDate& other) const;

  // A day number in which every month has 31 days: differences of day
  // numbers serve as differences in days.
  long Day2Long() const;
  // Sets the date from a day number; time and offset stay.
  void Long2Date(long n);
  long SecondOfDay() const;

  // "2012-12-13 14:05:09" (month and day without leading zeros): the form
  // of the logs and of the texts SetString reads back.
  ZtString GetString() const;
  // "2012-12-13 14:05", the one form every report and page shows a date
  // and time in; empty for no date (year 0, as ZtDate() and a profile
  // header without a date read).
  ZtString GetReportString() const;
  // "2012-12-13T14:05:09", then the offset when known ("Z", "+01:00").
  ZtString GetISOString() const;
  // "2012-12-13".
  ZtString GetDayString() const;
  // "20121213 14-05", with withSeconds "20121213 14-05-09".
  ZtString GetFileNameString(bool withSeconds) const;
  // The same with separator in place of the blank.
  ZtString GetFileNameString(const ZtString& separator, bool withSeconds) const;
  // Six bytes, one per field, each added to 'A' (the year less 2000).
  ZtString GetShortString() const;

  // Readers; text without the numbers they need raises "ZtFormatErr" and
  // leaves the date unchanged.
  // Reads year, month and day, then hour and minute, then second when
  // present; "-" and ":" count as blanks.
  void SetString(const ZtString& text);
  // Reads year, month and day; the time becomes 00:00:00.
  void SetDayString(const ZtString& text);
  // Reads the six bytes of GetShortString.
  void SetShortString(const ZtString& text);

 private:
  int mYear = 0;
  int mMonth = 1;
  int mDay = 1;
  int mHour = 0;
  int mMinute = 0;
  int mSecond = 0;
  int mOffsetHour = 0;
  int mOffsetMinute = 0;
  char mOffsetSign = 0;
};

#endif
