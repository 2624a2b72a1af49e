/*
 * Exercises ZtArray through its count, its element values and the address of its storage block,
 * which ZtArrayProbe exposes because the address shows whether an operation replaced the storage.
 * Tests on int check values and order, while tests on Counted check how many elements were made,
 * assigned and destroyed, and what happens when an element copy fails. Counted keeps its counters
 * in static members, so tests reset them before the step they measure.
 */
#include "ZtCore/ZtArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ZtData/ZtContainerTestTypes.h"
#include "support/ZtTestKit.h"

namespace ztarray_test {

using zttest::ZtCountedElement;

using Counted = ZtCountedElement;
using Probe = ZtArrayProbe<int>;

// Fills a sized array by index, so every test that starts from this helper also relies on the
// sized constructor and on operator[].
ZtArray<int> MakeArray(std::initializer_list<int> values) {
  ZtArray<int> a(static_cast<int>(values.size()));
  int k = 0;
  for (int v : values) a[k++] = v;
  return a;
}

// Copies the elements out so that one comparison covers both count and contents, and a failure
// prints the whole sequence.
std::vector<int> Values(const ZtArray<int>& a) {
  std::vector<int> out;
  for (int k = 0; k < a.GetCount(); ++k) out.push_back(a[k]);
  return out;
}

// The counters belong to the type and not to an object, so without a reset on both sides one
// test's counts would run into the next.
class ZtArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::Reset(); }
  void TearDown() override { Counted::Reset(); }
};

TEST_F(ZtArrayTest, NewArraysHoldDefaultElementsAndOnlyTheDefaultOneHasNoBlock) {
  ZtArray<int> empty;
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(Probe::Block(empty), nullptr);

  ZtArray<int> zero(0);
  EXPECT_EQ(zero.GetCount(), 0);
  // A size of 0 still gets a block; a null block marks an array that was default-made or cleared.
  EXPECT_NE(Probe::Block(zero), nullptr);

  ZtArray<int> numbers(3);
  EXPECT_EQ(Values(numbers), (std::vector<int>{0, 0, 0}));

  {
    ZtArray<Counted> objects(4);
    EXPECT_EQ(Counted::defaultMade, 4);
    EXPECT_EQ(objects[3].value, -1);
  }
  EXPECT_EQ(Counted::destroyed, 4);
}

TEST_F(ZtArrayTest, CopiesAssignElementsAndNeverCopyConstructThem) {
  ZtArray<Counted> a(3);
  for (int k = 0; k < 3; ++k) a[k].value = k + 10;
  // Drops the counts from building the source, so that the figures below cover the copies alone.
  Counted::Reset();

  ZtArray<Counted> copy(a);
  ZtArray<Counted> assigned(5);
  assigned = a;
  EXPECT_EQ(Counted::copyMade, 0);
  // Three assignments come from the copy constructor and three from operator=; the five elements
  // the target held before add none.
  EXPECT_EQ(Counted::assigned, 6);
  ASSERT_EQ(copy.GetCount(), 3);
  ASSERT_EQ(assigned.GetCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(copy[k].value, k + 10);
    EXPECT_EQ(assigned[k].value, k + 10);
  }
  copy[0].value = 99;
  EXPECT_EQ(a[0].value, 10);

  const Counted* before = ZtArrayProbe<Counted>::Block(a);
  Counted::Reset();
  // Self-assignment must be a no-op: the block stays and no element is assigned.
  a = a;
  EXPECT_EQ(ZtArrayProbe<Counted>::Block(a), before);
  EXPECT_EQ(Counted::assigned, 0);
}

// An array assigned from an array that lives inside one of its own elements
// must copy before it frees its old block.
struct Node {
  int value = 0;
  // Node is still incomplete here, so ZtArray's class definition has to compile without knowing
  // the element's size.
  ZtArray<Node> children;
};

TEST_F(ZtArrayTest, AssignmentFromAnArrayInsideItsOwnElement) {
  ZtArray<Node> nodes(1);
  nodes[0].children = ZtArray<Node>(2);
  nodes[0].children[0].value = 7;
  nodes[0].children[1].value = 8;
  nodes = nodes[0].children;
  ASSERT_EQ(nodes.GetCount(), 2);
  EXPECT_EQ(nodes[0].value, 7);
  EXPECT_EQ(nodes[1].value, 8);
}

TEST_F(ZtArrayTest, BlockIsDestroyedFromTheLastElementToTheFirst) {
  // Declared outside the inner scope because the array's destructor writes to it when that scope
  // closes. Each value equals its index, so the log reads as the order of destruction.
  std::vector<int> log;
  {
    ZtArray<Counted> a(3);
    for (int k = 0; k < 3; ++k) a[k].value = k;
    Counted::destroyLog = &log;
  }
  EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

TEST_F(ZtArrayTest, ReSizeKeepsTheLeadingElements) {
  ZtArray<int> a = MakeArray({1, 2, 3});
  const int* block = Probe::Block(a);
  // Asking for the current size keeps the block, so pointers to elements survive it.
  a.ReSize(3);
  EXPECT_EQ(Probe::Block(a), block);

  a.ReSize(5);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 0, 0}));
  a.ReSize(2);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
  // Shrinking to 0 leaves a block in place, and only Clear brings the pointer back to null.
  a.ReSize(0);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_NE(Probe::Block(a), nullptr);
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(Probe::Block(a), nullptr);
}

TEST_F(ZtArrayTest, InsertAndRemoveKeepTheOrder) {
  struct Case {
    const char* what;
    std::function<void(ZtArray<int>&)> op;
    std::vector<int> expected;
  };
  // Insert accepts 0 to count, Remove 0 to count - 1. Inserting a[2] at 0 passes an element of the
  // array being changed, and its value 3 must survive the shift to give {3, 1, 2, 3}.
  const Case cases[] = {
      {"insert front", [](ZtArray<int>& a) { a.Insert(0, 9); }, {9, 1, 2, 3}},
      {"insert middle", [](ZtArray<int>& a) { a.Insert(2, 9); }, {1, 2, 9, 3}},
      {"insert at count appends", [](ZtArray<int>& a) { a.Insert(3, 9); }, {1, 2, 3, 9}},
      {"insert own element", [](ZtArray<int>& a) { a.Insert(0, a[2]); }, {3, 1, 2, 3}},
      {"remove front", [](ZtArray<int>& a) { a.Remove(0); }, {2, 3}},
      {"remove middle", [](ZtArray<int>& a) { a.Remove(1); }, {1, 3}},
      {"remove back", [](ZtArray<int>& a) { a.Remove(2); }, {1, 2}},
  };
  for (const Case& c : cases) {
    ZtArray<int> a = MakeArray({1, 2, 3});
    c.op(a);
    EXPECT_EQ(Values(a), c.expected) << c.what;
  }
  ZtArray<int> empty;
  empty.Insert(0, 4);
  EXPECT_EQ(Values(empty), (std::vector<int>{4}));
  empty.Remove(0);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(ZtArrayTest, FindAnswersTheFirstEqualElement) {
  // The value 4 stands at 0 and 2, and the lower index wins. No match gives -1, also for an array
  // without a block.
  ZtArray<int> a = MakeArray({4, 5, 4});
  EXPECT_EQ(a.Find(4), 0);
  EXPECT_EQ(a.Find(5), 1);
  EXPECT_EQ(a.Find(6), -1);
  EXPECT_EQ(ZtArray<int>().Find(0), -1);
}

TEST_F(ZtArrayTest, BadIndexRaisesIndexErrorFromTheArrayAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(ZtArray<int>&)> op;
  };
  // With a count of 3, index 3 is already out of range for operator[] and Remove, but Insert still
  // takes it and first fails at 4.
  const Case cases[] = {
      {"[-1]", [](ZtArray<int>& a) { a[-1] = 0; }},
      {"[count]", [](ZtArray<int>& a) { a[3] = 0; }},
      {"const [count]", [](ZtArray<int>& a) { (void)static_cast<const ZtArray<int>&>(a)[3]; }},
      {"Insert(-1)", [](ZtArray<int>& a) { a.Insert(-1, 0); }},
      {"Insert(count + 1)", [](ZtArray<int>& a) { a.Insert(4, 0); }},
      {"Remove(-1)", [](ZtArray<int>& a) { a.Remove(-1); }},
      {"Remove(count)", [](ZtArray<int>& a) { a.Remove(3); }},
  };
  for (const Case& c : cases) {
    ZtArray<int> a = MakeArray({1, 2, 3});
    const int* block = Probe::Block(a);
    const ZtError e = zttest::ErrorOf([&] { c.op(a); });
    EXPECT_EQ(e.GetErr(), ZtErr::IndexError);
    EXPECT_STREQ(e.GetErrName(), "ZtIndexError") << c.what;
    EXPECT_STREQ(e.GetFileName(), "ZtArray.h") << c.what;
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3})) << c.what;
    // An unchanged address shows that the index was refused before any new storage took the old
    // block's place.
    EXPECT_EQ(Probe::Block(a), block) << c.what;
  }
  ZtArray<int> empty;
  EXPECT_ZT_ERROR(empty[0] = 1, ZtErr::IndexError);
}

TEST_F(ZtArrayTest, NegativeSizeRaisesArgErrAndChangesNothing) {
  EXPECT_ZT_ERROR(ZtArray<int> a(-1), ZtErr::ArgErr);
  ZtArray<int> a = MakeArray({1, 2});
  EXPECT_ZT_ERROR(a.ReSize(-5), ZtErr::ArgErr);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
}

TEST_F(ZtArrayTest, FailingElementCopyLeavesTheArrayAsItWas) {
  ZtArray<Counted> a(3);
  for (int k = 0; k < 3; ++k) a[k].value = k;
  const Counted* block = ZtArrayProbe<Counted>::Block(a);
  // All four run on the same array, so damage left by one would also show in the next. Each must
  // leave both the values and the block untouched when an element copy fails.
  const std::function<void()> ops[] = {
      [&] { a.ReSize(5); },
      [&] { a.Insert(1, Counted(9)); },
      [&] { a.Remove(0); },
      [&] { a = ZtArray<Counted>(a); },
  };
  for (const auto& op : ops) {
    Counted::failAfter = 1;
    EXPECT_ZT_ERROR(op(), ZtErr::MemFullErr);
    // Disarmed before the checks, so that the failure can strike only inside the operation.
    Counted::failAfter = -1;
    ASSERT_EQ(a.GetCount(), 3);
    EXPECT_EQ(ZtArrayProbe<Counted>::Block(a), block);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k].value, k);
  }
}

}  // namespace ztarray_test
