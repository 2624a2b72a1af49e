// Appending to arrays and dictionaries keeps spare room internally; nothing a
// caller can see may change: counts, values, order, copies, appends of the
// array's own elements, releases of removed elements, failed operations.
#include <gtest/gtest.h>

#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtContainerTestTypes.h"
#include "ZtData/ZtDictionary.h"
#include "support/ZtTestKit.h"

namespace ztarraygrowth_test {

using Counted = zttest::ZtCountedElement;

std::vector<int> Values(const ZtArray<int>& a) {
  std::vector<int> out;
  for (int k = 0; k < a.GetCount(); ++k) out.push_back(a[k]);
  return out;
}

// Counted elements alive now.
int Alive() { return Counted::defaultMade + Counted::copyMade - Counted::destroyed; }

class ZtArrayGrowthTest : public zttest::QuietTest {
 protected:
  void SetUp() override { Counted::Reset(); }
  void TearDown() override { Counted::Reset(); }
};

// Element copies grow linearly with the number of appends, not with its
// square: each element is assigned once when appended and about once more
// over all the block doublings.
TEST_F(ZtArrayGrowthTest, AppendsAssignEachElementAConstantNumberOfTimes) {
  constexpr int kCount = 4096;
  ZtArray<Counted> a;
  for (int k = 0; k < kCount; ++k) a.Insert(a.GetCount(), Counted(k));
  ASSERT_EQ(a.GetCount(), kCount);
  for (int k = 0; k < kCount; ++k) ASSERT_EQ(a[k].value, k);
  EXPECT_LE(Counted::assigned, 4 * kCount);
  EXPECT_EQ(Counted::copyMade, 0);
  // Spare room holds no objects: only the elements are alive.
  EXPECT_EQ(Alive(), kCount);

  ZtArray<int> grown;
  for (int k = 0; k < kCount; ++k) grown.ReSize(grown.GetCount() + 1);
  EXPECT_EQ(Values(grown), std::vector<int>(kCount, 0));
}

TEST_F(ZtArrayGrowthTest, CopiesOfAGrownArrayAreIndependentValues) {
  ZtArray<ZtString> a;
  for (int k = 0; k < 10; ++k) a.Insert(a.GetCount(), ZtString(std::to_string(k).c_str()));
  ZtArray<ZtString> copy(a);
  ZtArray<ZtString> assigned;
  assigned = a;
  a.Insert(a.GetCount(), "x");
  a[0] = "changed";
  EXPECT_EQ(copy.GetCount(), 10);
  EXPECT_EQ(assigned.GetCount(), 10);
  EXPECT_STREQ(copy[0].c_str(), "0");
  EXPECT_STREQ(assigned[9].c_str(), "9");
  copy.Insert(copy.GetCount(), "y");
  EXPECT_EQ(a.GetCount(), 11);
  EXPECT_STREQ(a[10].c_str(), "x");
}

// An append of one of the array's own elements, at every fill of the block
// (with room to spare and full), also for types whose assignment may throw.
TEST_F(ZtArrayGrowthTest, AppendingOwnElementsAtEveryFill) {
  ZtArray<int> numbers;
  ZtArray<Counted> objects;
  std::vector<int> expected;
  numbers.Insert(0, 1);
  objects.Insert(0, Counted(1));
  expected.push_back(1);
  for (int k = 1; k < 20; ++k) {
    numbers.Insert(numbers.GetCount(), numbers[k - 1]);
    numbers[k] += 1;
    numbers.Insert(0, numbers[k]);  // own element to the front
    numbers.Remove(0);
    objects.Insert(objects.GetCount(), objects[k - 1]);
    objects[k].value += 1;
    expected.push_back(expected.back() + 1);
  }
  EXPECT_EQ(Values(numbers), expected);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(objects[k].value, expected[k]);
}

TEST_F(ZtArrayGrowthTest, ElementsThatLeaveAreDestroyedAndNewOnesAreDefaultMade) {
  ZtArray<Counted> a;
  for (int k = 0; k < 6; ++k) a.Insert(a.GetCount(), Counted(k));
  a.Remove(5);
  EXPECT_EQ(Alive(), 5);
  std::vector<int> log;
  Counted::destroyLog = &log;
  a.ReSize(3);
  EXPECT_EQ(log, (std::vector<int>{4, 3}));
  Counted::destroyLog = nullptr;
  EXPECT_EQ(Alive(), 3);

  a.ReSize(5);
  ASSERT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a[3].value, -1);
  EXPECT_EQ(a[4].value, -1);

  ZtArray<int> numbers;
  for (int k = 1; k <= 6; ++k) numbers.Insert(numbers.GetCount(), k);
  numbers.Remove(5);
  numbers.ReSize(2);
  numbers.ReSize(5);
  EXPECT_EQ(Values(numbers), (std::vector<int>{1, 2, 0, 0, 0}));
}

// A failing assignment while appending into spare room or inserting leaves
// the array as it was, and no element object behind.
TEST_F(ZtArrayGrowthTest, FailedAppendLeavesTheArrayAsItWas) {
  ZtArray<Counted> a;
  for (int k = 0; k < 5; ++k) a.Insert(a.GetCount(), Counted(k));  // room for 8
  const int alive = Alive();
  for (int at : {5, 0, 2}) {
    Counted::failAfter = 1;
    EXPECT_ZT_ERROR(a.Insert(at, Counted(9)), ZtErr::MemFullErr);
    Counted::failAfter = -1;
    ASSERT_EQ(a.GetCount(), 5) << at;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(a[k].value, k) << at;
    EXPECT_EQ(Alive(), alive) << at;
  }
  EXPECT_ZT_ERROR(a.Insert(6, Counted(9)), ZtErr::IndexError);
  EXPECT_EQ(a.GetCount(), 5);
}

TEST_F(ZtArrayGrowthTest, DictionaryInsertionsStayLinearAndKeepOrder) {
  constexpr int kCount = 2048;
  ZtDictionary<int, Counted> d;
  for (int k = 0; k < kCount; ++k) d[k].value = k * 2;
  for (int k = 0; k < kCount; ++k) {
    ASSERT_EQ(d.GetIndex(k), k);
    ASSERT_EQ(d[k].value, k * 2);
  }
  EXPECT_LE(Counted::assigned, 4 * kCount);
  EXPECT_EQ(Alive(), kCount);
}

}  // namespace ztarraygrowth_test
