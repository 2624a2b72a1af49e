/*
 * Runs ZtQuickSort and ZtShellSort through the same cases. Both work on a ZtSortClass, so
 * VectorSort can hold the values and log the Size, Cmp and Swap calls, and the tests judge a sort
 * by the resulting order and by that log. Two subclasses replace Cmp with difficult orders that
 * push quick sort towards deep recursion or out of its range. In the range arguments both ends are
 * included, and a last index of -1 stands for the end of the collection. The closing tests run the
 * string adaptor over a ZtList.
 */
#include "ZtData/ZtSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "ZtContainerTestTypes.h"
#include "support/ZtTestKit.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

namespace ztsort_test {

// Sorts a vector of ints and records every call.
class VectorSort : public ZtSortClass {
 public:
  explicit VectorSort(std::vector<int> values) : values(std::move(values)) {}

  long Size() const override {
    ++sizeCalls;
    return static_cast<long>(values.size());
  }
  int Cmp(long i, long j) const override {
    compared.emplace_back(i, j);
    NoteStack();
    // at() throws for an index outside the vector, and a negative long turns into a huge size_t,
    // so a stray index fails here instead of reading other memory.
    const int a = values.at(i);
    const int b = values.at(j);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  void Swap(long i, long j) override {
    swapped.emplace_back(i, j);
    std::swap(values.at(i), values.at(j));
  }

  // The deepest stack reached below stackBase by a comparison, in bytes.
  void NoteStack() const {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // A stackBase of 0 switches the measurement off. The first condition also keeps the unsigned
    // subtraction from wrapping; the stack is taken to grow towards lower addresses.
    if (stackBase > here && stackBase - here > deepest) deepest = stackBase - here;
  }

  std::vector<int> values;
  mutable long sizeCalls = 0;
  mutable std::vector<std::pair<long, long>> compared;
  std::vector<std::pair<long, long>> swapped;
  std::uintptr_t stackBase = 0;
  mutable std::uintptr_t deepest = 0;
};

using SortFunction = void (*)(ZtSortClass&, long, long);

struct Sorter {
  const char* name;
  SortFunction sort;
};
const Sorter kSorters[] = {{"quick", ZtQuickSort}, {"shell", ZtShellSort}};

std::vector<int> RandomValues(int n, int range, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> values(n);
  for (int& v : values) v = static_cast<int>(random() % range);
  return values;
}

TEST(ZtSortTest, BothSortsOrderEveryKindOfInput) {
  std::vector<int> descending(100);
  for (int k = 0; k < 100; ++k) descending[k] = 100 - k;
  const std::vector<std::vector<int>> inputs = {
      {2, 1},
      {3, 1, 2},
      {5, 4, 3, 2, 1},
      descending,
      RandomValues(1000, 1000000, 1),
      RandomValues(1000, 3, 2),  // many equal elements
      RandomValues(257, 50, 3),
  };
  for (const Sorter& sorter : kSorters) {
    for (const std::vector<int>& input : inputs) {
      VectorSort s(input);
      sorter.sort(s, 0, -1);
      std::vector<int> expected = input;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(s.values, expected) << sorter.name << " n=" << input.size();
      EXPECT_TRUE(ZtIsSorted(s, 0, -1));
    }
  }
}

TEST(ZtSortTest, OrderedInputIsOnlyCheckedNeverSwapped) {
  const std::vector<std::vector<int>> inputs = {{1, 2, 3, 4, 5}, {7, 7, 7, 7}, {1, 1, 2, 2, 3}};
  for (const Sorter& sorter : kSorters) {
    for (const std::vector<int>& input : inputs) {
      VectorSort s(input);
      sorter.sort(s, 0, -1);
      EXPECT_TRUE(s.swapped.empty()) << sorter.name;
      // One compare per pair of neighbours shows that the order check alone ran. For five ordered
      // values, shell passes with gaps 4 and 1 would need 1 + 4 = 5 compares, not 4.
      EXPECT_EQ(s.compared.size(), input.size() - 1) << sorter.name;
    }
  }
}

TEST(ZtSortTest, RangesOfLessThanTwoElementsCallOnlySize) {
  struct Case {
    std::vector<int> values;
    long first, last;
    long sizeCalls;
  };
  // The explicit range 1 to 1 is settled without asking for Size. A last of -1 costs one call:
  // with three values, first 2 leaves a single element, and first 5 lies beyond the end yet raises
  // nothing.
  const Case cases[] = {
      {{}, 0, -1, 1}, {{4}, 0, -1, 1}, {{3, 2, 1}, 1, 1, 0}, {{3, 2, 1}, 2, -1, 1}, {{3, 2, 1}, 5, -1, 1},
  };
  for (const Sorter& sorter : kSorters) {
    for (const Case& c : cases) {
      VectorSort s(c.values);
      sorter.sort(s, c.first, c.last);
      EXPECT_EQ(s.sizeCalls, c.sizeCalls) << sorter.name;
      EXPECT_TRUE(s.compared.empty() && s.swapped.empty()) << sorter.name;
      EXPECT_EQ(s.values, c.values);
    }
  }
  VectorSort empty({});
  EXPECT_TRUE(ZtIsSorted(empty, 0, -1));
}

TEST(ZtSortTest, TwoElementsInReverseOrderTakeOneSwap) {
  for (const Sorter& sorter : kSorters) {
    VectorSort s({2, 1});
    sorter.sort(s, 0, -1);
    EXPECT_EQ(s.swapped.size(), 1u) << sorter.name;
    EXPECT_EQ(s.values, (std::vector<int>{1, 2})) << sorter.name;
  }
}

TEST(ZtSortTest, ASubRangeIsSortedAlone) {
  for (const Sorter& sorter : kSorters) {
    VectorSort s({5, 4, 3, 2, 1});
    // Indexes 2 and 3 hold 3 and 2 and come out as 2 and 3, while 5, 4 and 1 keep their places.
    sorter.sort(s, 2, 3);
    EXPECT_EQ(s.values, (std::vector<int>{5, 4, 2, 3, 1})) << sorter.name;
    for (const auto& [i, j] : s.compared) {
      EXPECT_TRUE(i >= 2 && i <= 3 && j >= 2 && j <= 3) << sorter.name;
    }
    VectorSort all({5, 4, 3, 2, 1});
    sorter.sort(all, 0, -1);
    EXPECT_EQ(all.values, (std::vector<int>{1, 2, 3, 4, 5})) << sorter.name;
  }
  VectorSort s({1, 3, 2, 4});
  EXPECT_FALSE(ZtIsSorted(s, 0, -1));
  EXPECT_TRUE(ZtIsSorted(s, 2, 3));
  EXPECT_TRUE(ZtIsSorted(s, 0, 1));
}

TEST(ZtSortTest, ARangeOutsideTheCollectionRaisesIndexErrorBeforeAnyChange) {
  struct Case {
    long first, last;
  };
  // With three values the valid indexes are 0 to 2, so a last of 3 is already one too far. In the
  // final case -1 means the end, but a first of -2 is still refused.
  const Case cases[] = {{-1, 2}, {0, 3}, {1, 10}, {-2, -1}};
  for (const Sorter& sorter : kSorters) {
    for (const Case& c : cases) {
      VectorSort s({3, 2, 1});
      EXPECT_ZT_ERROR(sorter.sort(s, c.first, c.last), ZtErr::IndexError);
      EXPECT_TRUE(s.compared.empty() && s.swapped.empty()) << sorter.name << " " << c.first;
    }
  }
  VectorSort s({3, 2, 1});
  EXPECT_ZT_ERROR(ZtIsSorted(s, 0, 3), ZtErr::IndexError);
}

// The gap of a pass shows as the index distance of its comparisons.
TEST(ZtSortTest, ShellSortUsesTheGapsBelowTheRangeLength) {
  struct Case {
    int n;
    std::vector<long> gaps;
  };
  // Each gap is three times the one before plus one: 1, 4, 13. A gap must be smaller than the
  // length, so 14 values start at 13, but 13 values start at 4.
  const Case cases[] = {{14, {1, 4, 13}}, {13, {1, 4}}, {4, {1}}, {5, {1, 4}}};
  for (const Case& c : cases) {
    std::vector<int> descending(c.n);
    // The input has to be out of order, or the sort would stop after its order check and show no
    // gap but 1.
    for (int k = 0; k < c.n; ++k) descending[k] = c.n - k;
    VectorSort s(descending);
    ZtShellSort(s, 0, -1);
    std::vector<long> gaps;
    for (const auto& [i, j] : s.compared) gaps.push_back(j - i);
    std::sort(gaps.begin(), gaps.end());
    // unique drops only neighbouring duplicates, which is why the distances are sorted first.
    gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
    EXPECT_EQ(gaps, c.gaps) << "n=" << c.n;
  }
}

// Values are decided while the sort runs (an adversary for the middle pivot):
// undecided elements are smaller than every decided one, and the element
// compared as the pivot is decided to be the largest left. Every partition
// then splits one element off the right of a large left part.
class AdversarySort : public VectorSort {
 public:
  explicit AdversarySort(int n) : VectorSort(std::vector<int>(n, kUndecided)), mNext(n) {}

  int Cmp(long i, long j) const override {
    NoteStack();
    int& a = const_cast<int&>(values.at(i));
    int& b = const_cast<int&>(values.at(j));
    // Two undecided elements cannot be ordered, so one gets the largest value left: the candidate
    // if it is i, else j. For a first Cmp(0, 1) with n = 4000, element 0 becomes 4000, element 1
    // stays undecided and turns into the candidate, and the result is 1, so the input does not
    // pass as ordered.
    if (a == kUndecided && b == kUndecided) (i == mCandidate ? a : b) = mNext--;
    if (a == kUndecided) {
      mCandidate = i;
    } else if (b == kUndecided) {
      mCandidate = j;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
  }

 private:
  // Must lie below each decided value, because Cmp compares the plain ints. At most n elements get
  // decided, counting down from n, so the decided values end at 1 or higher.
  static constexpr int kUndecided = -1;
  mutable int mNext;
  mutable long mCandidate = 0;
};

TEST(ZtSortTest, QuickSortRecursionStaysShallowOnAdversarialInput) {
  constexpr int kCount = 4000;
  AdversarySort s(kCount);
  // Taken in the test's own frame before the sort starts, so the measured depth includes the
  // frames of the sort itself.
  s.stackBase = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  ZtQuickSort(s, 0, -1);
  EXPECT_TRUE(ZtIsSorted(s, 0, -1));
  // log2(4000) levels of a few hundred bytes at most; recursing into every
  // left part would go thousands of levels deep.
  EXPECT_LT(s.deepest, 32u * 1024u);
}

// An adaptor whose Cmp is no order at all: the first pair of the range reads
// "after", every other pair "before", also an element compared with itself.
// The sort must neither leave the range nor loop forever.
class InconsistentSort : public VectorSort {
 public:
  InconsistentSort(long n, long first)
      : VectorSort(std::vector<int>(static_cast<size_t>(n), 0)), mFirst(first) {}
  int Cmp(long i, long j) const override {
    compared.emplace_back(i, j);
    (void)values.at(i);  // an index outside the collection fails at once
    (void)values.at(j);
    // The one "after" keeps the range from passing as ordered. All else reads "before", even
    // Cmp(k, k), so a scan that counts on the pivot to stop it would run past the end of the
    // range.
    return i == mFirst && j == mFirst + 1 ? 1 : -1;
  }

 private:
  long mFirst;
};

TEST(ZtSortTest, AnInconsistentCompareKeepsQuickSortInsideTheRange) {
  struct Case {
    long n, first, last;
  };
  const Case cases[] = {{3, 0, -1}, {4, 0, -1}, {17, 0, -1}, {100, 0, -1}, {10, 3, 8}};
  for (const Case& c : cases) {
    InconsistentSort s(c.n, c.first);
    ZtQuickSort(s, c.first, c.last);
    const long last = c.last < c.first ? c.n - 1 : c.last;
    EXPECT_GT(s.compared.size(), static_cast<size_t>(1)) << "n=" << c.n;
    for (const auto& [i, j] : s.compared) {
      EXPECT_TRUE(i >= c.first && i <= last && j >= c.first && j <= last)
          << "n=" << c.n << ": " << i << ", " << j;
    }
  }
}

ZtList<ZtString> StringList(std::initializer_list<const char*> texts) {
  ZtList<ZtString> list;
  for (const char* text : texts) list.AddBack(ZtString(text));
  return list;
}

std::vector<std::string> Texts(const ZtList<ZtString>& list) {
  std::vector<std::string> out;
  for (int k = 0; k < list.GetCount(); ++k) out.emplace_back(list[k].c_str());
  return out;
}

TEST(ZtSortStringsTest, SortsByBytesOrWithAsciiLettersFolded) {
  struct Case {
    bool ignoreCase;
    std::initializer_list<const char*> input;
    std::vector<std::string> expected;
  };
  // By bytes, capitals come before small letters: 'A' is 65, 'C' 67 and 'b' 98. With case ignored,
  // "alpha" precedes "ALPHA2" because it is a prefix of it.
  const Case cases[] = {
      {true, {"b", "A", "C"}, {"A", "b", "C"}},
      {false, {"b", "A", "C"}, {"A", "C", "b"}},
      {false, {"ab", "a", "", "b"}, {"", "a", "ab", "b"}},
      {true, {"Zeta", "alpha", "Beta", "ALPHA2"}, {"alpha", "ALPHA2", "Beta", "Zeta"}},
  };
  for (const Sorter& sorter : kSorters) {
    for (const Case& c : cases) {
      ZtList<ZtString> list = StringList(c.input);
      ZtSortStringsClass s(list, c.ignoreCase);
      EXPECT_EQ(s.Size(), static_cast<long>(c.input.size()));
      sorter.sort(s, 0, -1);
      EXPECT_EQ(Texts(list), c.expected) << sorter.name;
    }
  }
}

TEST(ZtSortStringsTest, IndexOutsideTheListRaisesIndexErrorFromTheList) {
  ZtList<ZtString> list = StringList({"a", "b"});
  ZtSortStringsClass s(list, false);
  // The last index has its low 32 bits all zero, so cutting it to a 32-bit int before the range
  // check would turn it into the valid index 0.
  const long bad[] = {-1, 2, 1L << 40};
  for (long i : bad) {
    const ZtError e = zttest::ErrorOf([&] { s.Cmp(0, i); });
    EXPECT_EQ(e.GetErr(), ZtErr::IndexError);
    EXPECT_STREQ(e.GetFileName(), "List.h") << i;
    EXPECT_ZT_ERROR(s.Swap(i, 0), ZtErr::IndexError);
  }
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
}

}  // namespace ztsort_test
