/*
 * Pins down a date and time value whose fields are clamped into range instead of refused, with its
 * text forms, readers, comparison and day numbers. Clamping covers each field alone, so 31
 * February is accepted. Readers raise a format error when the numbers are missing, while numbers
 * out of range are clamped. Day numbers follow the same simple view, with 31 days in each month,
 * so they convert back exactly but are no calendar distance.
 */
#include "ZtData/ZtDate.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "support/ZtTestKit.h"

namespace ztdate_test {

// Prints the fields without padding, from the getters alone, so the checks do not depend on the
// text forms under test.
std::string Fields(const ZtDate& d) {
  // Six 32-bit numbers of at most 11 characters and five separators make 71, so 80 bytes hold even
  // fields that were not clamped.
  char text[80];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(),
                d.Second());
  return text;
}

using zttest::ErrorCode;

TEST(ZtDateTest, SettersClampEveryField) {
  struct Case {
    int v[6];
    const char* expected;
  } cases[] = {
      {{2012, 13, 0, 24, -1, 75}, "2012-12-1 23:0:59"},
      {{-5, 0, 32, -3, 60, -1}, "0-1-31 0:59:0"},
      {{3001, 12, 31, 23, 59, 59}, "3000-12-31 23:59:59"},
      {{2012, 2, 31, 12, 0, 0}, "2012-2-31 12:0:0"},  // the day is not checked against the month
  };
  // Years stay in 0 to 3000, months in 1 to 12, days in 1 to 31, hours in 0 to 23, minutes and
  // seconds in 0 to 59. In the first case month 13 becomes 12, day 0 becomes 1 and second 75
  // becomes 59.
  for (const Case& c : cases) {
    ZtDate d(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
    EXPECT_EQ(Fields(d), c.expected);
  }
  ZtDate d(2012, 12, 13, 14, 5, 9);
  // The offset is set first to show that SetTime leaves it in place.
  d.SetOffset('+', 1, 0);
  d.SetTime(-1, 99, 30);
  EXPECT_EQ(Fields(d), "2012-12-13 0:59:30");
  EXPECT_EQ(d.OffsetSign(), '+');
}

TEST(ZtDateTest, TextForms) {
  ZtDate d(2012, 12, 3, 14, 5, 9);
  // Only the time is padded in this form; the day stays a single 3, unlike in the forms below.
  EXPECT_EQ(d.GetString(), "2012-12-3 14:05:09");
  EXPECT_EQ(d.GetDayString(), "2012-12-03");
  EXPECT_EQ(d.GetISOString(), "2012-12-03T14:05:09");
  EXPECT_EQ(d.GetFileNameString(false), "20121203 14-05");
  EXPECT_EQ(d.GetFileNameString(true), "20121203 14-05-09");
  EXPECT_EQ(d.GetFileNameString(ZtString("_"), true), "20121203_14-05-09");
  // With Z as the sign the hours and minutes given, here 3 and 3, are not written.
  d.SetOffset('Z', 3, 3);
  EXPECT_EQ(d.GetISOString(), "2012-12-03T14:05:09Z");
  d.SetOffset('-', 5, 30);
  EXPECT_EQ(d.GetISOString(), "2012-12-03T14:05:09-05:30");
  EXPECT_EQ(ZtDate(2012, 12, 13, 14, 5, 9).GetShortString(), "MMNOFJ");
}

// What reports and pages show: zero-padded to the minute, the seconds left
// out; nothing for no date (year 0: ZtDate() and a profile header without a
// date).
TEST(ZtDateTest, TheReportFormIsPaddedToTheMinuteAndEmptyWithoutADate) {
  EXPECT_EQ(ZtDate(2027, 1, 5, 9, 3, 15).GetReportString(), "2027-01-05 09:03");
  EXPECT_EQ(ZtDate(2026, 12, 16, 21, 26, 59).GetReportString(), "2026-12-16 21:26");
  EXPECT_EQ(ZtDate(999, 1, 1, 0, 0, 0).GetReportString(), "0999-01-01 00:00");
  EXPECT_EQ(ZtDate().GetReportString(), "");
  // Year 0 alone decides: a time of 12:30 does not make this a date.
  EXPECT_EQ(ZtDate(0, 0, 0, 12, 30, 0).GetReportString(), "");
}

TEST(ZtDateTest, SetStringReadsSixFiveOrThreeNumbers) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"2012-12-13 14:05:09", "2012-12-13 14:5:9"},
      {"2012:12:13:14:05", "2012-12-13 14:5:0"},
      {"2012-12-13", "2012-12-13 0:0:0"},
      {"2012-12-13 14", "2012-12-13 0:0:0"},              // four numbers: an hour alone is not taken
      {"2012-12-13T14:05:09+01:00", "2012-12-13 0:0:0"},  // of an ISO form only the date
      {"2012-13-40 25:61:61", "2012-12-31 23:59:59"},     // clamped, not refused
      {"99999999999999999999-1-1", "3000-1-1 0:0:0"},     // beyond int: clamped as well
  };
  for (const Case& c : cases) {
    // Each field starts with a value other than zero, so a time that the text lacks must be reset
    // to show as 0:0:0.
    ZtDate d(1999, 1, 1, 1, 1, 1);
    d.SetString(ZtString(c.text));
    EXPECT_EQ(Fields(d), c.expected) << c.text;
  }
}

TEST(ZtDateTest, ReadersRefuseTextWithoutTheNumbers) {
  const char* bad[] = {"13.12.2012", "", "2012-12", "date"};
  for (const char* text : bad) {
    ZtDate d(2001, 2, 3, 4, 5, 6);
    EXPECT_ZT_ERROR(d.SetString(ZtString(text)), ZtErr::FormatErr);
    // The refused text must not have changed any field on the way to the error.
    EXPECT_EQ(Fields(d), "2001-2-3 4:5:6") << text;
  }
  EXPECT_ZT_ERROR(ZtDate().SetDayString(ZtString("2012 12")), ZtErr::FormatErr);
  // Five and seven characters are both refused: the short form needs exactly six.
  EXPECT_ZT_ERROR(ZtDate().SetShortString(ZtString("MMNOF")), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ZtDate().SetShortString(ZtString("MMNOFJK")), ZtErr::FormatErr);
}

TEST(ZtDateTest, SetDayStringResetsTheTime) {
  ZtDate d(2000, 1, 1, 10, 11, 12);
  d.SetDayString(ZtString("2012-12-13 14:05:09"));
  EXPECT_EQ(Fields(d), "2012-12-13 0:0:0");
}

TEST(ZtDateTest, ShortStringRoundTripsOverItsYears) {
  for (int year : {1936, 1999, 2000, 2012, 2062}) {
    ZtDate d(year, 11, 30, 23, 59, 58);
    ZtDate back;
    back.SetShortString(d.GetShortString());
    EXPECT_EQ(back.cmp(d), 0) << year;
  }
}

TEST(ZtDateTest, CompareIgnoresTheOffset) {
  ZtDate a(2012, 12, 13, 14, 5, 9);
  ZtDate b = a;
  b.SetOffset('+', 2, 0);
  EXPECT_EQ(a.cmp(b), 0);
  EXPECT_EQ(a.cmp(ZtDate(2012, 12, 13, 14, 5, 10)), -1);
  // The later year outweighs the smaller month, day and time; in the next line the earlier month
  // outweighs a later day and time.
  EXPECT_EQ(ZtDate(2013, 1, 1, 0, 0, 0).cmp(a), 1);
  EXPECT_EQ(ZtDate(2012, 11, 30, 23, 59, 59).cmp(a), -1);
}

TEST(ZtDateTest, DayNumbersCountThirtyOneDaysAMonth) {
  // February counts 31 days here, so the 28th is followed by three more before 1 March: a
  // difference of 4, where the calendar of 2012 has 2.
  EXPECT_EQ(ZtDate(2012, 3, 1, 0, 0, 0).Day2Long() - ZtDate(2012, 2, 28, 0, 0, 0).Day2Long(), 4);
  // The last day of a year and the first day of year 0 are where a conversion back that is off by
  // one would slip into another month or year.
  for (const ZtDate& d :
       {ZtDate(2012, 12, 31, 1, 2, 3), ZtDate(0, 1, 1, 0, 0, 0), ZtDate(3000, 6, 15, 0, 0, 0)}) {
    ZtDate back(1, 1, 1, 7, 8, 9);
    back.Long2Date(d.Day2Long());
    EXPECT_EQ(back.Year(), d.Year());
    EXPECT_EQ(back.Month(), d.Month());
    EXPECT_EQ(back.Day(), d.Day());
    EXPECT_EQ(back.Hour(), 7);  // the time stays
  }
  EXPECT_EQ(ZtDate(2012, 1, 1, 14, 5, 9).SecondOfDay(), 14 * 3600 + 5 * 60 + 9);
}

}  // namespace ztdate_test
