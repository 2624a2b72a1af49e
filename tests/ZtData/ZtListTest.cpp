#include "ZtData/ZtList.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "ZtContainerTestTypes.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "support/ZtTestKit.h"

namespace ztlist_test {

using zttest::ZtCountedElement;

using Counted = ZtCountedElement;
using Probe = ZtListProbe<int>;

std::vector<int> Values(const ZtList<int>& l) {
  std::vector<int> out;
  for (int k = 0; k < l.GetCount(); ++k) out.push_back(l[k]);
  return out;
}

// The list's whole state: count, first, last, capacity and the elements.
struct State {
  int first, last, capacity;
  std::vector<int> values;
  bool operator==(const State&) const = default;
};

State StateOf(const ZtList<int>& l) {
  return {Probe::First(l), Probe::Last(l), Probe::Capacity(l), Values(l)};
}

ZtList<int> Filled(int n, int start = 0) {
  ZtList<int> l;
  for (int k = 0; k < n; ++k) l.AddBack(start + k);
  return l;
}

// A full list of capacity 10 whose first slot is 4: 0..9 in slots 4..9, 0..3.
ZtList<int> FullWrapped() {
  ZtList<int> l;
  for (int k = 0; k < 4; ++k) l.AddBack(-1);
  for (int k = 0; k < 4; ++k) l.RmvFront();
  for (int k = 0; k < 10; ++k) l.AddBack(k);
  EXPECT_EQ(Probe::First(l), 4);
  EXPECT_EQ(Probe::Capacity(l), 10);
  return l;
}

TEST(ZtListTest, NewListHasTenDefaultSlots) {
  Counted::Reset();
  {
    ZtList<Counted> l;
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(ZtListProbe<Counted>::First(l), 0);
    EXPECT_EQ(ZtListProbe<Counted>::Last(l), -1);
    EXPECT_EQ(ZtListProbe<Counted>::Capacity(l), 10);
    EXPECT_EQ(Counted::defaultMade, 10);
    l.AddBack(Counted(5));
    EXPECT_EQ(Counted::copyMade, 0);
  }
  Counted::Reset();
}

TEST(ZtListTest, FullListGrowsToTwiceTheCountPlusOneAndKeepsTheOrder) {
  ZtList<int> l = Filled(10);
  EXPECT_EQ(Probe::Capacity(l), 10);
  l.AddBack(10);
  EXPECT_EQ(StateOf(l), (State{0, 10, 21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

  ZtList<int> wrapped = FullWrapped();
  wrapped.AddFront(-1);
  EXPECT_EQ(StateOf(wrapped), (State{20, 9, 21, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));

  // From a cleared list the capacity goes 0, 1, 3, 7, 15.
  ZtList<int> cleared;
  cleared.Clear();
  std::vector<int> capacities{Probe::Capacity(cleared)};
  for (int k = 0; k < 8; ++k) {
    cleared.AddBack(k);
    if (Probe::Capacity(cleared) != capacities.back()) capacities.push_back(Probe::Capacity(cleared));
  }
  EXPECT_EQ(capacities, (std::vector<int>{0, 1, 3, 7, 15}));
  EXPECT_EQ(Values(cleared), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ZtListTest, AddFrontOnANewListUsesTheLastSlot) {
  ZtList<int> l;
  l.AddFront(1);
  EXPECT_EQ(StateOf(l), (State{9, 9, 10, {1}}));
  l.AddBack(2);
  EXPECT_EQ(StateOf(l), (State{9, 0, 10, {1, 2}}));
  EXPECT_EQ(Probe::Slot(l, 0), 2);
  EXPECT_EQ(l.Front(), 1);
  EXPECT_EQ(l.Back(), 2);
}

TEST(ZtListTest, AddingItsOwnElementToAFullListStoresTheOldValue) {
  ZtList<int> back = Filled(10, 1);
  back.AddBack(back.Front());
  EXPECT_EQ(Values(back), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
  ZtList<int> front = Filled(10, 1);
  front.AddFront(front.Back());
  EXPECT_EQ(Values(front), (std::vector<int>{10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ZtList<int> middle = Filled(10, 1);
  middle.Insert(3, middle[9]);
  EXPECT_EQ(Values(middle), (std::vector<int>{1, 2, 3, 10, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(ZtListTest, InsertAndRemoveInAWrappedList) {
  struct Case {
    const char* what;
    std::function<void(ZtList<int>&)> op;
    State expected;
  };
  // Each case starts from 0..8 in slots 4..9, 0..2 of a 10-slot storage.
  const Case cases[] = {
      {"Insert(0)", [](ZtList<int>& l) { l.Insert(0, 9); }, {4, 3, 10, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}}},
      {"Insert(5)", [](ZtList<int>& l) { l.Insert(5, 9); }, {4, 3, 10, {0, 1, 2, 3, 4, 9, 5, 6, 7, 8}}},
      {"Insert(count)", [](ZtList<int>& l) { l.Insert(9, 9); }, {4, 3, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
      {"Remove(0)", [](ZtList<int>& l) { l.Remove(0); }, {4, 1, 10, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {"Remove(7)", [](ZtList<int>& l) { l.Remove(7); }, {4, 1, 10, {0, 1, 2, 3, 4, 5, 6, 8}}},
      {"Remove(count - 1)", [](ZtList<int>& l) { l.Remove(8); }, {4, 1, 10, {0, 1, 2, 3, 4, 5, 6, 7}}},
      {"RmvFront", [](ZtList<int>& l) { l.RmvFront(); }, {5, 2, 10, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {"RmvBack", [](ZtList<int>& l) { l.RmvBack(); }, {4, 1, 10, {0, 1, 2, 3, 4, 5, 6, 7}}},
  };
  for (const Case& c : cases) {
    ZtList<int> l = FullWrapped();
    l.RmvBack();
    c.op(l);
    EXPECT_EQ(StateOf(l), c.expected) << c.what;
  }

  // In a full list whose first is not 0 the back leaves and the rest stays.
  ZtList<int> full = FullWrapped();
  full.Remove(9);
  EXPECT_EQ(StateOf(full), (State{4, 2, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8}}));
  full.Remove(3);
  EXPECT_EQ(StateOf(full), (State{4, 1, 10, {0, 1, 2, 4, 5, 6, 7, 8}}));
}

TEST(ZtListTest, RemovedValuesStayInTheirSlots) {
  ZtList<int> l = Filled(3, 1);
  l.RmvFront();
  l.RmvBack();
  EXPECT_EQ(Values(l), (std::vector<int>{2}));
  EXPECT_EQ(Probe::Slot(l, 0), 1);
  EXPECT_EQ(Probe::Slot(l, 2), 3);
  l.RmvFront();
  // Emptied by removals: last is one slot before first.
  EXPECT_EQ(StateOf(l), (State{2, 1, 10, {}}));
  l.AddFront(7);
  EXPECT_EQ(StateOf(l), (State{1, 1, 10, {7}}));
}

TEST(ZtListTest, FindAnswersTheListIndexNotTheSlot) {
  ZtList<int> l = FullWrapped();
  EXPECT_EQ(l.Find(0), 0);
  EXPECT_EQ(l.Find(7), 7);
  EXPECT_EQ(l.Find(42), -1);
  l.AddBack(0);
  EXPECT_EQ(l.Find(0), 0);
}

TEST(ZtListTest, ReSizeSetsTheCapacityAndKeepsTheFront) {
  ZtList<int> l = Filled(3, 1);
  l.ReSize(3);
  EXPECT_EQ(StateOf(l), (State{0, 2, 10, {1, 2, 3}}));

  ZtList<int> wrapped = FullWrapped();
  wrapped.ReSize(4);
  EXPECT_EQ(StateOf(wrapped), (State{0, 3, 4, {0, 1, 2, 3}}));
  wrapped.ReSize(6);
  EXPECT_EQ(StateOf(wrapped), (State{0, 3, 6, {0, 1, 2, 3}}));
  wrapped.ReSize(0);
  EXPECT_EQ(StateOf(wrapped), (State{0, -1, 0, {}}));

  // A list that starts in slot 0 keeps its front when shrunk and grown.
  ZtList<int> unwrapped = Filled(5, 1);
  unwrapped.ReSize(2);
  EXPECT_EQ(StateOf(unwrapped), (State{0, 1, 2, {1, 2}}));
  unwrapped.ReSize(30);
  unwrapped.AddBack(3);
  EXPECT_EQ(StateOf(unwrapped), (State{0, 2, 30, {1, 2, 3}}));

  EXPECT_ZT_ERROR(l.ReSize(-1), ZtErr::ArgErr);
  EXPECT_EQ(StateOf(l), (State{0, 2, 10, {1, 2, 3}}));
}

TEST(ZtListTest, ClearLeavesNoStorageAndTheListStillWorks) {
  ZtList<int> l = Filled(5);
  l.Clear();
  EXPECT_EQ(StateOf(l), (State{0, -1, 0, {}}));
  l.AddFront(3);
  EXPECT_EQ(StateOf(l), (State{0, 0, 1, {3}}));
}

TEST(ZtListTest, CopyKeepsTheSlotsAndAssignmentPacksThem) {
  ZtList<int> source = FullWrapped();
  source.RmvBack();

  ZtList<int> copy(source);
  EXPECT_EQ(StateOf(copy), StateOf(source));

  ZtList<int> assigned = Filled(12, 100);
  assigned = source;
  EXPECT_EQ(StateOf(assigned), (State{0, 8, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8}}));
  // The slot beyond the count keeps what the resize left there.
  EXPECT_EQ(Probe::Slot(assigned, 9), 109);

  assigned = assigned;
  EXPECT_EQ(StateOf(assigned), (State{0, 8, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8}}));

  Counted::Reset();
  ZtList<Counted> counted;
  counted.AddBack(Counted(1));
  ZtList<Counted> other(counted);
  other = counted;
  EXPECT_EQ(Counted::copyMade, 0);
  Counted::Reset();
}

// A list assigned from a list that one of its own elements owns must copy
// before its old storage goes; the capacities differ, so the storage is
// replaced.
struct TreeNode {
  int value = 0;
  ZtArray<ZtList<TreeNode>> children;
};

TEST(ZtListTest, AssignmentFromAListOwnedByItsOwnElement) {
  ZtList<TreeNode> nodes;
  for (int k = 0; k < 11; ++k) nodes.AddBack(TreeNode());
  ASSERT_EQ(ZtListProbe<TreeNode>::Capacity(nodes), 21);
  nodes[0].children = ZtArray<ZtList<TreeNode>>(1);
  TreeNode child;
  for (int v : {7, 8}) {
    child.value = v;
    nodes[0].children[0].AddBack(child);
  }
  nodes = nodes[0].children[0];
  ASSERT_EQ(nodes.GetCount(), 2);
  EXPECT_EQ(nodes[0].value, 7);
  EXPECT_EQ(nodes[1].value, 8);
  EXPECT_EQ(ZtListProbe<TreeNode>::Capacity(nodes), 10);
}

TEST(ZtListTest, FailingElementCopyInAssignmentLeavesTheListAsItWas) {
  Counted::Reset();
  ZtList<Counted> target;
  for (int k = 0; k < 3; ++k) target.AddBack(Counted(k));
  ZtList<Counted> source;
  for (int k = 0; k < 12; ++k) source.AddBack(Counted(10 + k));
  // Fails after the first element of the source has been copied.
  Counted::failAfter = 11;
  EXPECT_ZT_ERROR(target = source, ZtErr::MemFullErr);
  Counted::failAfter = -1;
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(ZtListProbe<Counted>::Capacity(target), 10);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(target[k].value, k);
  Counted::Reset();
}

// Growth takes the elements over into the new storage (strings are moved,
// elements whose assignment may fail are copied); both ways each element
// keeps its value, its place and its references.
TEST(ZtListTest, GrowthKeepsValuesOrderAndReferences) {
  // Strings sharing their text with copies outside the list: after growth
  // at the back and, wrapped, at the front, a write on either side must
  // leave the other alone, which it does only while each text still counts
  // both holders.
  ZtList<ZtString> strings;
  std::vector<ZtString> outside;
  ZtString text;
  for (int k = 0; k < 23; ++k) {
    text.printf("s%d", k);
    outside.push_back(text);
    if (k < 15) {
      strings.AddBack(outside.back());
    } else {
      strings.AddFront(outside.back());
    }
  }
  ASSERT_EQ(ZtListProbe<ZtString>::Capacity(strings), 43);
  ASSERT_EQ(strings.GetCount(), 23);
  for (int k = 0; k < 23; ++k) {
    const int from = k < 8 ? 22 - k : k - 8;
    EXPECT_STREQ(strings[k].c_str(), outside[from].c_str()) << k;
  }
  for (ZtString& s : outside) s[0] = 'x';
  for (int k = 0; k < 23; ++k) EXPECT_EQ(strings[k].c_str()[0], 's') << k;

  // Counted pointers: each object keeps exactly this test's reference and
  // the list's.
  std::vector<ZtObject*> objects;
  {
    ZtList<ZtSmartPtr<ZtObject>> pointers;
    ZtSmartPtr<ZtObject> p;
    for (int k = 0; k < 11; ++k) {
      objects.push_back(new ZtObject());
      p = objects.back();
      pointers.AddFront(p);
    }
    p = nullptr;
    ASSERT_EQ(ZtListProbe<ZtSmartPtr<ZtObject>>::Capacity(pointers), 21);
    for (int k = 0; k < 11; ++k) {
      EXPECT_EQ(static_cast<ZtObject*>(pointers[k]), objects[10 - k]);
      EXPECT_EQ(objects[k]->RefCount(), 2);
    }
  }
  for (ZtObject* object : objects) {
    EXPECT_EQ(object->RefCount(), 1);
    object->Delete();
  }

  // Elements made and assigned only: none is copy-constructed, and every one
  // made is destroyed again with the list.
  Counted::Reset();
  {
    ZtList<Counted> counted;
    for (int k = 0; k < 11; ++k) counted.AddBack(Counted(k));
    ASSERT_EQ(ZtListProbe<Counted>::Capacity(counted), 21);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(counted[k].value, k);
  }
  EXPECT_EQ(Counted::copyMade, 0);
  EXPECT_EQ(Counted::defaultMade, Counted::destroyed);
  Counted::Reset();
}

TEST(ZtListTest, FailingElementCopyInGrowthLeavesTheListAsItWas) {
  Counted::Reset();
  {
    ZtList<Counted> l;
    for (int k = 0; k < 10; ++k) l.AddBack(Counted(k));
    // The value's copy passes, the growth fails at its fourth element.
    Counted::failAfter = 4;
    EXPECT_ZT_ERROR(l.AddBack(Counted(10)), ZtErr::MemFullErr);
    Counted::failAfter = -1;
    EXPECT_EQ(ZtListProbe<Counted>::Capacity(l), 10);
    ASSERT_EQ(l.GetCount(), 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(l[k].value, k);
    l.AddBack(Counted(10));
    EXPECT_EQ(l.Back().value, 10);
  }
  EXPECT_EQ(Counted::defaultMade, Counted::destroyed);
  Counted::Reset();
}

// Additions at both ends in every layout (empty, unwrapped, wrapped, full,
// after removals, resizes and clears), checked step by step against a deque:
// the values, and each element in slot (first + i) mod capacity with last
// the slot of the back element.
TEST(ZtListTest, MixedOperationsKeepValuesAndSlotsInStep) {
  ZtList<int> list;
  std::deque<int> model;
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 5000; ++step) {
    const unsigned op = next(20);
    const int count = static_cast<int>(model.size());
    if (op < 7) {
      list.AddBack(step);
      model.push_back(step);
    } else if (op < 14) {
      list.AddFront(step);
      model.push_front(step);
    } else if (op < 16 && count > 0) {
      list.RmvFront();
      model.pop_front();
    } else if (op < 18 && count > 0) {
      list.RmvBack();
      model.pop_back();
    } else if (op == 18 && count > 0) {
      const int i = static_cast<int>(next(count));
      list.Remove(i);
      model.erase(model.begin() + i);
    } else if (op == 19) {
      const unsigned what = next(10);
      if (what == 0) {
        list.Clear();
        model.clear();
      } else if (what < 4) {
        const int n = count + static_cast<int>(next(5));
        list.ReSize(n);
        model.resize(n < count ? n : count);
      } else {
        const int i = static_cast<int>(next(count + 1));
        list.Insert(i, -step);
        model.insert(model.begin() + i, -step);
      }
    }
    ASSERT_EQ(Values(list), std::vector<int>(model.begin(), model.end())) << "step " << step;
    const int capacity = Probe::Capacity(list);
    ASSERT_LE(list.GetCount(), capacity);
    for (int k = 0; k < list.GetCount(); ++k) {
      ASSERT_EQ(Probe::Slot(list, (Probe::First(list) + k) % capacity), model[k]) << "step " << step;
    }
    if (!model.empty()) {
      ASSERT_EQ(Probe::Last(list), (Probe::First(list) + list.GetCount() - 1) % capacity) << "step " << step;
    }
  }
}

TEST(ZtListTest, BadIndexRaisesIndexErrorFromTheListAndChangesNothing) {
  struct Case {
    const char* what;
    bool empty;
    std::function<void(ZtList<int>&)> op;
  };
  const Case cases[] = {
      {"[-1]", false, [](ZtList<int>& l) { l[-1] = 0; }},
      {"[count]", false, [](ZtList<int>& l) { l[9] = 0; }},
      {"const [count]", false, [](ZtList<int>& l) { (void)static_cast<const ZtList<int>&>(l)[9]; }},
      {"Insert(-1)", false, [](ZtList<int>& l) { l.Insert(-1, 0); }},
      {"Insert(count + 1)", false, [](ZtList<int>& l) { l.Insert(10, 0); }},
      {"Remove(-1)", false, [](ZtList<int>& l) { l.Remove(-1); }},
      {"Remove(count)", false, [](ZtList<int>& l) { l.Remove(9); }},
      {"Front", true, [](ZtList<int>& l) { l.Front() = 0; }},
      {"const Back", true, [](ZtList<int>& l) { (void)static_cast<const ZtList<int>&>(l).Back(); }},
      {"RmvFront", true, [](ZtList<int>& l) { l.RmvFront(); }},
      {"RmvBack", true, [](ZtList<int>& l) { l.RmvBack(); }},
      {"[0] of empty", true, [](ZtList<int>& l) { l[0] = 0; }},
  };
  for (const Case& c : cases) {
    ZtList<int> l = FullWrapped();
    l.RmvBack();
    if (c.empty) {
      while (l.GetCount() > 0) l.RmvFront();
    }
    const State before = StateOf(l);
    const ZtError e = zttest::ErrorOf([&] { c.op(l); });
    EXPECT_EQ(e.GetErr(), ZtErr::IndexError);
    EXPECT_STREQ(e.GetErrName(), "ZtIndexError") << c.what;
    EXPECT_STREQ(e.GetFileName(), "List.h") << c.what;
    EXPECT_EQ(StateOf(l), before) << c.what;
  }
  ZtList<int> cleared;
  cleared.Clear();
  EXPECT_ZT_ERROR(cleared[0] = 1, ZtErr::IndexError);
  EXPECT_ZT_ERROR(cleared.Back() = 1, ZtErr::IndexError);
}

TEST(ZtListTest, HoldsStringsByValue) {
  ZtList<ZtString> l;
  ZtString text;
  for (int k = 0; k < 25; ++k) {
    text.printf("item %d", k);
    if (k % 2) {
      l.AddBack(text);
    } else {
      l.AddFront(text);
    }
  }
  ASSERT_EQ(l.GetCount(), 25);
  EXPECT_STREQ(l.Front().c_str(), "item 24");
  EXPECT_STREQ(l.Back().c_str(), "item 23");
  EXPECT_EQ(l.Find(ZtString("item 0")), 12);
  ZtList<ZtString> copy = l;
  copy[12] += "!";
  EXPECT_STREQ(l[12].c_str(), "item 0");
  EXPECT_STREQ(copy[12].c_str(), "item 0!");
}

// A counted pointer that leaves the list keeps its reference until its slot
// is written again or the storage goes.
TEST(ZtListTest, RemovedCountedPointersKeepTheirReferenceUntilTheSlotIsReused) {
  ZtObject* removed = new ZtObject();  // count 1: this test's reference
  ZtObject* kept = new ZtObject();
  {
    ZtList<ZtSmartPtr<ZtObject>> l;
    ZtSmartPtr<ZtObject> p;
    p = removed;
    l.AddBack(p);
    p = nullptr;
    l.RmvBack();
    EXPECT_EQ(removed->RefCount(), 2);
    p = kept;
    l.AddBack(p);  // writes the slot the removed pointer was in
    EXPECT_EQ(removed->RefCount(), 1);
    EXPECT_EQ(kept->RefCount(), 3);
  }
  EXPECT_EQ(kept->RefCount(), 1);
  removed->Delete();
  kept->Delete();

  ZtArray<ZtSmartPtr<ZtObject>> slots(2);
  EXPECT_EQ(static_cast<ZtObject*>(slots[1]), nullptr);
}

}  // namespace ztlist_test
