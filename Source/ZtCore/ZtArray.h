#ifndef ZTCORE_ZTARRAY_H
#define ZTCORE_ZTARRAY_H

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "ZtCore/ZtError.h"

template <class T>
struct ZtArrayProbe;
template <class T>
class ZtList;

// A resizable array that owns its elements by value. Elements are made by
// default construction and filled by the element type's assignment, never by
// copy construction. Every index is checked; a bad one raises "ZtIndexError"
// and leaves the array as it was.
//
// Appending (Insert at the count, ReSize to a larger count) keeps spare room
// behind the elements and doubles the block when it is full, so n appends
// cost time linear in n. The spare room holds no objects: exactly GetCount()
// elements live, they are destroyed from the last to the first, and an
// element that leaves the array is destroyed at once. Copies and Clear keep
// no spare room. Element types whose assignment may throw are moved only into
// a new block, so that a failed operation leaves the array as it was.
template <class T>
class ZtArray {
 public:
  ZtArray() = default;
  explicit ZtArray(int n);
  ZtArray(const ZtArray<T>& other);
  // A moved-from array is left without a block, as after Clear.
  ZtArray(ZtArray<T>&& other) noexcept
      : mCount(other.mCount), mCapacity(other.mCapacity), mBlock(other.mBlock) {
    other.mCount = 0;
    other.mCapacity = 0;
    other.mBlock = nullptr;
  }
  ~ZtArray() { Free(mBlock, mCount); }

  ZtArray<T>& operator=(const ZtArray<T>& other);
  ZtArray<T>& operator=(ZtArray<T>&& other) noexcept;

  T& operator[](int i) {
    CheckIndex(i);
    return mBlock[i];
  }
  const T& operator[](int i) const {
    CheckIndex(i);
    return mBlock[i];
  }

  int GetCount() const { return mCount; }

  // Sets the count; the first min(count, n) elements keep their values, new
  // ones are default-made. The same count keeps the block as it is.
  void ReSize(int n);
  // value becomes element i (i == count appends).
  void Insert(int i, const T& value);
  void Remove(int i);
  // No block afterwards, count 0.
  void Clear();
  // Index of the first element equal to value, or -1.
  int Find(const T& value) const;

 private:
  friend struct ZtArrayProbe<T>;
  // The list checks its own indexes and reaches its slots unchecked.
  friend class ZtList<T>;

  // Assignment that cannot fail: elements may then move inside the block.
  static constexpr bool kInPlace = std::is_nothrow_copy_assignable_v<T>;

  void CheckIndex(int i) const {
    // One unsigned compare also rejects negative indexes.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(mCount)) [[unlikely]]
      ZT_THROW(ZtErr::IndexError);
  }
  static void CheckSize(int n) {
    if (n < 0) [[unlikely]]
      ZT_THROW(ZtErr::ArgErr);
  }

  // Plain elements of ordinary alignment: copied as bytes, and kept in
  // malloc blocks, which can grow in place.
  static constexpr bool IsPlain() {
    return std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T> &&
           alignof(T) <= alignof(std::max_align_t);
  }
  static size_t BytesFor(int capacity) {
    return sizeof(T) * static_cast<size_t>(capacity > 0 ? capacity : 1);
  }

  // Room for capacity elements, none made yet; never null, even for 0.
  static T* Allocate(int capacity) {
    const size_t bytes = BytesFor(capacity);
    if constexpr (IsPlain()) {
      void* block = std::malloc(bytes);
      if (!block) throw std::bad_alloc();
      return static_cast<T*>(block);
    } else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
    } else {
      return static_cast<T*>(::operator new(bytes));
    }
  }
  static void Deallocate(T* block) {
    if constexpr (IsPlain()) {
      std::free(block);
    } else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(block, std::align_val_t(alignof(T)));
    } else {
      ::operator delete(block);
    }
  }
  // Destroys elements to - 1 down to from.
  static void Destroy(T* block, int from, int to) {
    for (int k = to; k > from;) block[--k].~T();
  }
  // Value-initialised elements from to to - 1: class elements are
  // default-constructed, plain ones zeroed so that no slot is ever read
  // uninitialised. When one fails, the ones made are destroyed again.
  static void Construct(T* block, int from, int to) {
    int k = from;
    try {
      for (; k < to; ++k) ::new (static_cast<void*>(block + k)) T();
    } catch (...) {
      Destroy(block, from, k);
      throw;
    }
  }
  static void Free(T* block, int count) {
    if (!block) return;
    Destroy(block, 0, count);
    Deallocate(block);
  }
  // A new block with room for capacity elements, n of them value-initialised.
  static T* NewBlock(int n, int capacity) {
    T* block = Allocate(capacity);
    try {
      Construct(block, 0, n);
    } catch (...) {
      Deallocate(block);
      throw;
    }
    return block;
  }
  // A new block of n elements assigned from source in index order. The loop
  // runs on a local count: reading it from a member after the allocation lets
  // g++ 12 at -O2 warn (-Warray-bounds) about copies of empty arrays that it
  // inlines.
  static T* CopyBlock(const T* source, int n) {
    T* block = NewBlock(n, n);
    try {
      for (int k = 0; k < n; ++k) block[k] = source[k];
    } catch (...) {
      Free(block, n);
      throw;
    }
    return block;
  }
  // A new block of n elements; the first ones are taken from two runs of
  // elements, firstRun then secondRun, the rest are value-initialised. The
  // runs' elements are moved when their move cannot fail (their old places
  // are about to be freed), copied otherwise, so that a failure leaves them
  // as they were. Plain elements are copied as bytes.
  static T* TakeRuns(T* firstRun, int firstCount, T* secondRun, int secondCount, int n);
  // Plain elements only: n elements without spare room, the first
  // min(count, n) keeping their values, the block grown or shrunk in place
  // where the allocator can. When that fails, the array stays as it was.
  void ReAllocate(int n) {
    static_assert(IsPlain());
    void* block = std::realloc(mBlock, BytesFor(n));
    if (!block) throw std::bad_alloc();
    mBlock = static_cast<T*>(block);
    if (n > mCount) Construct(mBlock, mCount, n);
    mCount = n;
    mCapacity = n;
  }
  // Stores block (n elements, room for capacity) in place of the current one,
  // which is freed.
  void Adopt(T* block, int n, int capacity) {
    T* old = mBlock;
    const int oldCount = mCount;
    mBlock = block;
    mCount = n;
    mCapacity = capacity;
    Free(old, oldCount);
  }
  // The room after growing to at least n elements: doubled, at least 4.
  int GrownCapacity(int n) const {
    long long grown = 2LL * mCapacity;
    if (grown < 4) grown = 4;
    if (grown < n) grown = n;
    return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
  }

  int mCount = 0;
  int mCapacity = 0;  // room in the block; elements live in the first mCount
  T* mBlock = nullptr;
};

template <class T>
T* ZtArray<T>::TakeRuns(T* firstRun, int firstCount, T* secondRun, int secondCount, int n) {
  const int taken = firstCount + secondCount;
  if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>) {
    T* block = Allocate(n);
    if (firstCount > 0) std::memcpy(block, firstRun, sizeof(T) * static_cast<size_t>(firstCount));
    if (secondCount > 0)
      std::memcpy(block + firstCount, secondRun, sizeof(T) * static_cast<size_t>(secondCount));
    Construct(block, taken, n);
    return block;
  } else if constexpr (std::is_nothrow_default_constructible_v<T> && std::is_nothrow_move_assignable_v<T>) {
    // Nothing here can fail once the block is there. Each element is made and
    // filled in one step, which lets the compiler drop the release of the
    // empty value the move replaces.
    T* block = Allocate(n);
    for (int k = 0; k < firstCount; ++k) {
      ::new (static_cast<void*>(block + k)) T();
      block[k] = std::move(firstRun[k]);
    }
    for (int k = 0; k < secondCount; ++k) {
      ::new (static_cast<void*>(block + firstCount + k)) T();
      block[firstCount + k] = std::move(secondRun[k]);
    }
    Construct(block, taken, n);
    return block;
  } else {
    T* block = NewBlock(n, n);
    try {
      for (int k = 0; k < firstCount; ++k) block[k] = firstRun[k];
      for (int k = 0; k < secondCount; ++k) block[firstCount + k] = secondRun[k];
    } catch (...) {
      Free(block, n);
      throw;
    }
    return block;
  }
}

template <class T>
ZtArray<T>::ZtArray(int n) {
  CheckSize(n);
  mBlock = NewBlock(n, n);
  mCount = n;
  mCapacity = n;
}

template <class T>
ZtArray<T>::ZtArray(const ZtArray<T>& other)
    : mCount(other.mCount), mCapacity(other.mCount), mBlock(CopyBlock(other.mBlock, other.mCount)) {}

// The new block is filled before the old one goes, so a failing element copy
// leaves the array as it was, and so does a source that lives inside one of
// this array's own elements.
template <class T>
ZtArray<T>& ZtArray<T>::operator=(const ZtArray<T>& other) {
  if (this == &other) return *this;
  const int n = other.mCount;
  Adopt(CopyBlock(other.mBlock, n), n, n);
  return *this;
}

template <class T>
ZtArray<T>& ZtArray<T>::operator=(ZtArray<T>&& other) noexcept {
  if (this == &other) return *this;
  T* block = other.mBlock;
  const int n = other.mCount;
  const int capacity = other.mCapacity;
  other.mBlock = nullptr;
  other.mCount = 0;
  other.mCapacity = 0;
  Adopt(block, n, capacity);
  return *this;
}

// Shrinking destroys the elements behind the new count, last first; growing
// within the room makes the new elements there.
template <class T>
void ZtArray<T>::ReSize(int n) {
  CheckSize(n);
  if (n == mCount) return;
  if (n < mCount) {
    Destroy(mBlock, n, mCount);
    mCount = n;
    return;
  }
  if (n <= mCapacity) {
    Construct(mBlock, mCount, n);
    mCount = n;
    return;
  }
  const int capacity = mCount > 0 ? GrownCapacity(n) : n;
  T* block = NewBlock(n, capacity);
  try {
    for (int k = 0; k < mCount; ++k) block[k] = mBlock[k];
  } catch (...) {
    Free(block, n);
    throw;
  }
  Adopt(block, n, capacity);
}

// value may be one of this array's own elements: it is copied before any
// element moves, or the old block stays alive until the new one is complete.
template <class T>
void ZtArray<T>::Insert(int i, const T& value) {
  if (i < 0 || i > mCount) [[unlikely]]
    ZT_THROW(ZtErr::IndexError);
  if (mCount == INT_MAX) [[unlikely]]
    ZT_THROW(ZtErr::MemFullErr);
  if (mCount < mCapacity && (i == mCount || kInPlace)) {
    T copy;
    copy = value;
    Construct(mBlock, mCount, mCount + 1);
    if (i == mCount) {
      // One assignment into the new element: when it fails, it goes again.
      try {
        mBlock[mCount] = copy;
      } catch (...) {
        Destroy(mBlock, mCount, mCount + 1);
        throw;
      }
    } else {
      for (int k = mCount; k > i; --k) mBlock[k] = mBlock[k - 1];
      mBlock[i] = copy;
    }
    ++mCount;
    return;
  }
  const int capacity = mCount < mCapacity ? mCapacity : GrownCapacity(mCount + 1);
  T* block = NewBlock(mCount + 1, capacity);
  try {
    for (int k = 0; k < i; ++k) block[k] = mBlock[k];
    block[i] = value;
    for (int k = i; k < mCount; ++k) block[k + 1] = mBlock[k];
  } catch (...) {
    Free(block, mCount + 1);
    throw;
  }
  Adopt(block, mCount + 1, capacity);
}

template <class T>
void ZtArray<T>::Remove(int i) {
  CheckIndex(i);
  if constexpr (kInPlace) {
    for (int k = i + 1; k < mCount; ++k) mBlock[k - 1] = mBlock[k];
    --mCount;
    Destroy(mBlock, mCount, mCount + 1);
    return;
  }
  T* block = NewBlock(mCount - 1, mCount - 1);
  try {
    for (int k = 0; k < i; ++k) block[k] = mBlock[k];
    for (int k = i + 1; k < mCount; ++k) block[k - 1] = mBlock[k];
  } catch (...) {
    Free(block, mCount - 1);
    throw;
  }
  Adopt(block, mCount - 1, mCount - 1);
}

template <class T>
void ZtArray<T>::Clear() {
  Adopt(nullptr, 0, 0);
}

template <class T>
int ZtArray<T>::Find(const T& value) const {
  for (int k = 0; k < mCount; ++k) {
    if (mBlock[k] == value) return k;
  }
  return -1;
}

#endif
