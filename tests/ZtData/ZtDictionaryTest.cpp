/*
 * Checks a dictionary that numbers its keys in the order they were added. Indexing with an unknown
 * key adds it with a default value, even when the caller only reads, while GetIndex looks without
 * adding and answers -1. Keys are matched by their own equality, so pointers compare by address.
 */
#include "ZtData/ZtDictionary.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtContainerTestTypes.h"
#include "ZtCore/ZtString.h"

namespace ztdictionary_test {

using zttest::ZtCountedElement;

TEST(ZtDictionaryTest, MissingKeyIsAddedOnceWithADefaultValue) {
  ZtDictionary<int, int> d;
  EXPECT_EQ(d.GetIndex(7), -1);
  EXPECT_EQ(d[7], 0);
  EXPECT_EQ(d.GetIndex(7), 0);
  d[7] = 5;
  EXPECT_EQ(d[7], 5);
  EXPECT_EQ(d.GetIndex(7), 0);
  EXPECT_EQ(d.GetIndex(8), -1);
  // Asked twice on purpose: had the first lookup added key 8, the second would answer 1.
  EXPECT_EQ(d.GetIndex(8), -1);
  d[8] = 6;
  EXPECT_EQ(d.GetIndex(8), 1);
}

TEST(ZtDictionaryTest, KeysKeepTheOrderInWhichTheyWereAdded) {
  ZtDictionary<ZtString, int> d;
  const char* names[] = {"gamma", "alpha", "beta", "delta"};
  int k = 0;
  for (const char* name : names) d[ZtString(name)] = ++k;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.GetIndex(ZtString(names[i])), i) << names[i];
    EXPECT_EQ(d[ZtString(names[i])], i + 1) << names[i];
  }
  EXPECT_EQ(d.GetIndex(ZtString("Alpha")), -1);
  // An empty string is a key like the others; reading it adds it behind the four names, at index
  // 4.
  EXPECT_EQ(d[ZtString()], 0);
  EXPECT_EQ(d.GetIndex(ZtString()), 4);
}

TEST(ZtDictionaryTest, CharPointerKeysCompareByAddress) {
  // Separate arrays are needed, as two equal literals may share one address and would then be a
  // single key.
  char first[] = "layer";
  char second[] = "layer";
  ZtDictionary<char*, ZtString> d;
  d[first] = ZtString("one");
  d[second] = ZtString("two");
  EXPECT_EQ(d.GetIndex(first), 0);
  EXPECT_EQ(d.GetIndex(second), 1);
  EXPECT_TRUE(d[first] == ZtString("one"));
}

TEST(ZtDictionaryTest, AValueOfTheDictionaryCanBeItsNewKey) {
  ZtDictionary<int, int> d;
  d[1] = 5;
  // The inner lookup yields a value stored in the dictionary itself, 5, and adding it as a key may
  // move that storage. The new entry must still get key 5, and key 1 must keep its value.
  int& value = d[d[1]];
  EXPECT_EQ(value, 0);
  EXPECT_EQ(d.GetIndex(5), 1);
  EXPECT_EQ(d[1], 5);
}

TEST(ZtDictionaryTest, KeysAreDestroyedBeforeValues) {
  std::vector<int> log;
  ZtCountedElement::Reset();
  {
    ZtDictionary<ZtCountedElement, ZtCountedElement> d;
    d[ZtCountedElement(1)].value = 10;
    d[ZtCountedElement(2)].value = 20;
    // Logging starts only after the entries are filled in, so the temporaries used as keys above
    // stay out of the log. What remains is the keys from last to first, then the values likewise.
    ZtCountedElement::destroyLog = &log;
  }
  EXPECT_EQ(log, (std::vector<int>{2, 1, 20, 10}));
  EXPECT_EQ(ZtCountedElement::copyMade, 0);
  ZtCountedElement::Reset();
}

}  // namespace ztdictionary_test
