/*
 * Exercises a name and data text pair: written as one quoted line, parsed back from a position,
 * converted to and from numbers, matched, compared and copied. The parser moves a position held by
 * the caller, so these tests check where it stops as well as the texts it reads.
 */
#include "ZtData/ZtData.h"

#include <gtest/gtest.h>

#include "support/ZtDataBaseTestKit.h"

namespace ztdata_test {
using zttest::Bytes;
using zttest::ErrorCode;


TEST(ZtDataTest, TextFormQuotesBothAndReadsBack) {
  ZtData gamma("Gamma", "2.2");
  EXPECT_EQ(Bytes(gamma.GetString()), "\"Gamma\" = \"2.2\"");

  // A quote or backslash inside a text is written with a backslash in front: c\d e becomes "c\\d
  // e". Without that the inner quote would end the name early on reading.
  ZtData tricky(ZtString("a \"b\""), ZtString("c\\d e"));
  const ZtString text = tricky.GetString();
  EXPECT_EQ(Bytes(text), "\"a \\\"b\\\"\" = \"c\\\\d e\"");
  ZtData back(nullptr, nullptr);
  long pos = 0;
  back.SetString(text, pos);
  EXPECT_EQ(Bytes(back.Name()), "a \"b\"");
  EXPECT_EQ(Bytes(back.DataStr()), "c\\d e");
  EXPECT_EQ(pos, text.length());
}

TEST(ZtDataTest, UnquotedDataEndsAtItsFirstBlank) {
  ZtData d(nullptr, nullptr);
  const ZtString text = "\r\n  name\n=\ta b";
  long pos = 0;
  // Blanks and line ends before the name are skipped, and the equals sign may stand between a
  // newline and a tab. Reading also consumes the one blank that ends the data, so the position
  // lands on index 13, the b.
  d.SetString(text, pos);
  EXPECT_EQ(Bytes(d.Name()), "name");
  EXPECT_EQ(Bytes(d.DataStr()), "a");
  EXPECT_EQ(text.c_str()[pos], 'b');
}

TEST(ZtDataTest, BadSeparatorRaisesFormatErrAndChangesNothing) {
  ZtData d("keep", "this");
  // A colon, a missing blank after the equals sign and no separator at all are each refused. The
  // loop reuses one object, so a partial change from an earlier text would show in a later one.
  for (const char* text : {"a : b", "a =b", "a", ""}) {
    long pos = 0;
    EXPECT_ZT_ERROR(d.SetString(text, pos), ZtErr::FormatErr) << text;
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(Bytes(d.Name()), "keep");
    EXPECT_EQ(Bytes(d.DataStr()), "this");
  }
}

TEST(ZtDataTest, NumbersAreWrittenShortAndReadInTheCLocale) {
  ZtData d("n", nullptr);
  const struct {
    double value;
    const char* text;
  } doubles[] = {{0.5, "0.5"}, {3.0, "3"}, {-2.25, "-2.25"}, {1e-7, "0"}};
  for (const auto& c : doubles) {
    d.SetDouble(c.value);
    EXPECT_EQ(Bytes(d.DataStr()), c.text);
  }
  d.SetLong(-12);
  EXPECT_EQ(Bytes(d.DataStr()), "-12");
  EXPECT_EQ(d.GetLong(), -12);
  d.Set("n", "1,5");
  EXPECT_EQ(d.GetDouble(), 1.0);  // a comma is no decimal point here
  d.Set("n", "x");
  EXPECT_EQ(d.GetDouble(), 0.0);
  EXPECT_EQ(d.GetLong(), 0);
}

TEST(ZtDataTest, MatchTestsTheSelectedTexts) {
  const ZtData d("Gamma", "2.2");
  // Flag 1 compares with the name and 2 with the data; 16 and 32 do so with a pattern. Upper and
  // lower case differ (g* misses Gamma), an exact match needs the whole text, and 0 selects
  // nothing.
  const struct {
    const char* text;
    unsigned long flags;
    bool expected;
  } cases[] = {
      {"Gamma", 1, true}, {"Gamma", 2, false}, {"2.2", 2, true},   {"2.2", 8, true},  {"Gamma", 4, true},
      {"G*", 16, true},   {"G*", 32, false},   {"2.?", 32, true},  {"g*", 16, false}, {"Gamma", 0, false},
      {"x", 63, false},   {"*", 48, true},     {"Gamm", 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(d.Match(c.text, c.flags), c.expected) << c.text << " " << c.flags;
}

TEST(ZtDataTest, ComparisonsLookAtNamesOnly) {
  const ZtData a("alpha", "1");
  const ZtData a2("alpha", "2");
  const ZtData b("beta", "1");
  EXPECT_TRUE(a == a2);
  EXPECT_FALSE(a != a2);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_FALSE(a < a2);
}

TEST(ZtDataTest, CopiesAreNewObjectsWithTheSameTexts) {
  ZtData* original = new ZtData("n", "v");
  // The extra reference raises the original to 2, so a copy that took over the count would not
  // show 1.
  original->NewRef();
  ZtData copy(*original);
  EXPECT_EQ(copy.RefCount(), 1);
  EXPECT_EQ(Bytes(copy.DataStr()), "v");
  copy.DataStr() = "changed";
  EXPECT_EQ(Bytes(original->DataStr()), "v");
  copy = copy;
  EXPECT_EQ(Bytes(copy.DataStr()), "changed");
  *original = copy;
  // Assignment brings the texts across but leaves the target's own count alone; otherwise the two
  // Delete calls below would not balance new and NewRef.
  EXPECT_EQ(original->RefCount(), 2);
  EXPECT_EQ(Bytes(original->DataStr()), "changed");
  EXPECT_STREQ(original->GetTypeName(), "ZtObject");
  original->Delete();
  original->Delete();
}

}  // namespace ztdata_test
