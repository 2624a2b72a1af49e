/*
 * Checks the text form of a list of long numbers: written in list order with single blanks between
 * them, and read back from words separated by blanks, tabs, line ends or a nul. Reading replaces
 * the former content and never refuses a word.
 */
#include "ZtData/ZtListOfLong.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ZtContainerTestTypes.h"
#include "ZtCore/ZtString.h"

namespace ztlistoflong_test {

std::vector<long> Values(const ZtListOfLong& l) {
  std::vector<long> out;
  for (int k = 0; k < l.GetCount(); ++k) out.push_back(l[k]);
  return out;
}

TEST(ZtListOfLongTest, GetStringSeparatesTheNumbersWithOneBlank) {
  struct Case {
    std::vector<long> values;
    const char* text;
  };
  // The last case expects a long of 64 bits.
  const Case cases[] = {
      {{}, ""},
      {{1, -2, 30}, "1 -2 30"},
      {{0}, "0"},
      {{LONG_MIN, LONG_MAX}, "-9223372036854775808 9223372036854775807"},
  };
  for (const Case& c : cases) {
    ZtListOfLong l;
    for (long v : c.values) l.AddBack(v);
    EXPECT_STREQ(l.GetString().c_str(), c.text);
  }
  // The text follows the list order, also when it wraps in its storage.
  ZtListOfLong wrapped;
  wrapped.AddBack(2);
  // The 1 goes to the last slot of the storage and the 2 stays in the first, so writing in slot
  // order would give "2 1".
  wrapped.AddFront(1);
  EXPECT_STREQ(wrapped.GetString().c_str(), "1 2");
}

TEST(ZtListOfLongTest, SetStringReadsEveryWord) {
  struct Case {
    const char* what;
    ZtString text;
    std::vector<long> values;
  };
  // A word gives its leading number, so 12abc counts as 12 and x still adds a 0. The nul literal
  // is split because "\010" would be read as one octal character.
  const Case cases[] = {
      {"blanks", "1 -2 30", {1, -2, 30}},
      {"mixed separators", "  7\t8\n", {7, 8}},
      {"line ends", "4\r\n5\r6", {4, 5, 6}},
      {"no number", "x 12abc +3", {0, 12, 3}},
      {"empty", "", {}},
      {"only separators", " \t\r\n", {}},
      {"nul ends a word",
       ZtString("9\0"
                "10",
                4, true),
       {9, 10}},
  };
  for (const Case& c : cases) {
    ZtListOfLong l;
    // This 99 must be gone afterwards, which shows that reading does not append.
    l.AddBack(99);
    l.SetString(c.text);
    EXPECT_EQ(Values(l), c.values) << c.what;
  }
  // The list is emptied as by Clear, storage included.
  ZtListOfLong l;
  l.SetString("");
  EXPECT_EQ(ZtListProbe<long>::Capacity(l), 0);
}

TEST(ZtListOfLongTest, TextFormRoundTrips) {
  ZtListOfLong l;
  for (long v : {5L, -1L, 0L, 123456789L, -42L}) l.AddBack(v);
  ZtListOfLong back;
  back.SetString(l.GetString());
  EXPECT_EQ(Values(back), Values(l));
}

}  // namespace ztlistoflong_test
