#ifndef ZTDATA_ZTLIST_H
#define ZTDATA_ZTLIST_H

#include <climits>
#include <utility>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"

template <class T>
struct ZtListProbe;

// A list kept in a ring buffer: a ZtArray used as slots, list element i in
// slot (first + i) mod capacity. Adding and removing at either end moves no
// element; a full list grows to 2n + 1 slots. Every slot holds a constructed
// element at all times; a value that leaves the list stays in its slot until
// the slot is written again, so a caller that must release a held reference
// at once clears the element itself before removing it.
//
// Every index is checked; a bad one raises "ZtIndexError" and leaves the list
// as it was.
template <class T>
class ZtList {
 public:
  ZtList() : mStorage(kInitialCapacity) {}
  ZtList(const ZtList<T>& other) = default;
  ~ZtList() = default;

  // The elements land in slots 0 to count - 1; slots beyond keep what the
  // storage resize left in them.
  ZtList<T>& operator=(const ZtList<T>& other);

  T& operator[](int i) {
    CheckIndex(i);
    return mStorage.mBlock[Slot(i)];
  }
  const T& operator[](int i) const {
    CheckIndex(i);
    return mStorage.mBlock[Slot(i)];
  }

  T& Front() {
    CheckNotEmpty();
    return mStorage[mFirst];
  }
  const T& Front() const {
    CheckNotEmpty();
    return mStorage[mFirst];
  }
  T& Back() {
    CheckNotEmpty();
    return mStorage[mLast];
  }
  const T& Back() const {
    CheckNotEmpty();
    return mStorage[mLast];
  }

  int GetCount() const { return static_cast<int>(mCount); }

  void AddBack(const T& value);
  void AddFront(const T& value);
  // value becomes list element i (i == count appends).
  void Insert(int i, const T& value);
  void Remove(int i);
  void RmvFront();
  void RmvBack();
  // List index (from the front) of the first element equal to value, or -1.
  int Find(const T& value) const;
  // Sets the capacity to n, keeping the first min(count, n) elements, which
  // move to slots 0 onwards. Nothing happens when n equals the count.
  void ReSize(int n);
  // Empty list without storage (capacity 0).
  void Clear();

 private:
  friend struct ZtListProbe<T>;

  static constexpr int kInitialCapacity = 10;

  long Capacity() const { return mStorage.mCount; }
  // Slot of list position i for 0 <= i <= capacity. first < capacity, so one
  // subtraction replaces the remainder.
  long Slot(long i) const {
    long slot = mFirst + i;
    if (slot >= Capacity()) slot -= Capacity();
    return slot;
  }
  long NextSlot(long slot) const { return slot + 1 == Capacity() ? 0 : slot + 1; }
  long PreviousSlot(long slot) const { return slot - 1 < 0 ? Capacity() - 1 : slot - 1; }

  void CheckIndex(int i) const {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(mCount)) [[unlikely]]
      ZT_THROW(ZtErr::IndexError);
  }
  void CheckNotEmpty() const {
    if (mCount <= 0) [[unlikely]]
      ZT_THROW(ZtErr::IndexError);
  }
  // A wrapped list has one free run, between its back and its front: it goes
  // to the end that added last (the back after any other operation).
  void SetAddLimits(bool frontAdds = false) {
    if (mCount == Capacity()) {
      mBackLimit = mLast + 1;
      mFrontLimit = mFirst;
    } else if (mCount > 0 && mLast < mFirst) {
      mBackLimit = frontAdds ? mLast + 1 : mFirst;
      mFrontLimit = frontAdds ? mLast + 1 : mFirst;
    } else {
      mBackLimit = Capacity();
      mFrontLimit = 0;
    }
  }
  // The additions when the slot beside the end is not free without a wrap or
  // a growth; kept out of line so that the common case stays small.
  [[gnu::noinline]] void AddBackSlow(const T& value);
  [[gnu::noinline]] void AddFrontSlow(const T& value);

  // Makes room for one more element: 2n + 1 slots when full.
  void GrowIfFull() {
    if (mCount < Capacity()) return;
    if (mCount == INT_MAX) [[unlikely]]
      ZT_THROW(ZtErr::MemFullErr);
    const long long wanted = 2LL * mCount + 1;
    ReSize(wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted));
  }

  // Kept as long, not int: a store of an int element through a pointer may
  // not change them, so the compiler keeps them in registers in a loop of
  // additions (the values stay in the int range).
  long mCount = 0;
  long mFirst = 0;
  long mLast = -1;
  // Where the additions at either end may write without a further check:
  // slot last + 1 is free while it lies below mBackLimit, slot first - 1
  // while it lies at or above mFrontLimit. The two free runs never overlap
  // (a list wrapped around the end of its storage gives its one free run to
  // one end only), so a fast addition at one end leaves the other's limit true.
  // Every operation but the fast additions sets them anew.
  long mBackLimit = kInitialCapacity;
  long mFrontLimit = 0;
  ZtArray<T> mStorage;
};

// The new storage is complete before the old one goes: other may live inside
// one of this list's elements, and a failing element copy leaves the list as
// it was. The slots beyond the count keep the values the old storage had
// there, as a resize of the storage to the other's capacity would leave them.
template <class T>
ZtList<T>& ZtList<T>::operator=(const ZtList<T>& other) {
  if (this == &other) return *this;
  const int count = other.mCount;
  const int capacity = other.Capacity();
  const int kept = capacity < Capacity() ? capacity : Capacity();
  ZtArray<T> slots(capacity);
  for (int k = 0; k < count; ++k) slots[k] = other.mStorage[other.Slot(k)];
  for (int k = count; k < kept; ++k) slots[k] = mStorage[k];
  mStorage = std::move(slots);
  mCount = count;
  mFirst = 0;
  mLast = count - 1;
  SetAddLimits();
  return *this;
}

// The common case: the slot behind the back is free, no wrap, no growth.
template <class T>
void ZtList<T>::AddBack(const T& value) {
  const long slot = mLast + 1;
  if (slot < mBackLimit) [[likely]] {
    mStorage.mBlock[slot] = value;
    mLast = slot;
    ++mCount;
    return;
  }
  AddBackSlow(value);
}

// The common case: the slot before the front is free, no wrap, no growth.
// An empty list's last slot already lies just before its first.
template <class T>
void ZtList<T>::AddFront(const T& value) {
  const long slot = mFirst - 1;
  if (slot >= mFrontLimit) [[likely]] {
    mStorage.mBlock[slot] = value;
    mFirst = slot;
    ++mCount;
    return;
  }
  AddFrontSlow(value);
}

// The value is copied before the list grows: it may be one of the list's own
// elements, which the growth moves.
template <class T>
void ZtList<T>::AddBackSlow(const T& value) {
  if (mCount >= Capacity()) {
    T copy;
    copy = value;
    GrowIfFull();
    AddBackSlow(copy);
    return;
  }
  long slot = mLast + 1;
  if (slot == Capacity()) slot = 0;
  mStorage.mBlock[slot] = value;
  mLast = slot;
  ++mCount;
  SetAddLimits();
}

template <class T>
void ZtList<T>::AddFrontSlow(const T& value) {
  if (mCount >= Capacity()) {
    T copy;
    copy = value;
    GrowIfFull();
    AddFrontSlow(copy);
    return;
  }
  const long slot = (mFirst == 0 ? Capacity() : mFirst) - 1;
  mStorage.mBlock[slot] = value;
  mFirst = slot;
  ++mCount;
  if (mLast < 0) mLast = mFirst;
  SetAddLimits(true);
}

template <class T>
void ZtList<T>::Insert(int i, const T& value) {
  if (i < 0 || i > mCount) [[unlikely]]
    ZT_THROW(ZtErr::IndexError);
  T copy;
  copy = value;
  GrowIfFull();
  for (int k = mCount - 1; k >= i; --k) mStorage[Slot(k + 1)] = mStorage[Slot(k)];
  mStorage[Slot(i)] = copy;
  mLast = NextSlot(mLast);
  ++mCount;
  SetAddLimits();
}

// The elements behind i move one place forward; the slot after the back is
// copied into the back slot, which then leaves the list. First stays.
template <class T>
void ZtList<T>::Remove(int i) {
  CheckIndex(i);
  for (int k = i; k < mCount; ++k) mStorage[Slot(k)] = mStorage[Slot(k + 1)];
  mLast = PreviousSlot(mLast);
  --mCount;
  SetAddLimits();
}

template <class T>
void ZtList<T>::RmvFront() {
  CheckNotEmpty();
  --mCount;
  mFirst = NextSlot(mFirst);
  SetAddLimits();
}

template <class T>
void ZtList<T>::RmvBack() {
  CheckNotEmpty();
  --mCount;
  mLast = PreviousSlot(mLast);
  SetAddLimits();
}

template <class T>
int ZtList<T>::Find(const T& value) const {
  for (int k = 0; k < mCount; ++k) {
    if (mStorage[Slot(k)] == value) return k;
  }
  return -1;
}

template <class T>
void ZtList<T>::ReSize(int n) {
  if (n < 0) [[unlikely]]
    ZT_THROW(ZtErr::ArgErr);
  if (n == mCount) return;
  const int kept = n < mCount ? n : mCount;
  // Plain elements already in slots 0 onwards stay where they are: the block
  // grows or shrinks in place where the allocator can, without a copy.
  if constexpr (ZtArray<T>::IsPlain()) {
    if (mFirst == 0) {
      mStorage.ReAllocate(n);
      mCount = kept;
      mLast = kept - 1;
      SetAddLimits();
      return;
    }
  }
  // The kept elements lie in at most two runs of slots: from first to the end
  // of the storage, then from its start. The old storage goes as a whole, so
  // its elements may move into the new one.
  T* from = mStorage.mBlock;
  const int firstRun = static_cast<int>(kept < Capacity() - mFirst ? kept : Capacity() - mFirst);
  T* slots = ZtArray<T>::TakeRuns(from + mFirst, firstRun, from, kept - firstRun, n);
  mStorage.Adopt(slots, n, n);
  mFirst = 0;
  mCount = kept;
  mLast = kept - 1;
  SetAddLimits();
}

template <class T>
void ZtList<T>::Clear() {
  mCount = 0;
  mFirst = 0;
  mLast = -1;
  mStorage.Clear();
  SetAddLimits();
}

#endif
