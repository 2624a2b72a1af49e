#ifndef ZTDATA_ZTARRAY_H
#define ZTDATA_ZTARRAY_H

#include <climits>

#include "ZtCore/ZtError.h"

template <class T>
struct ZtArrayProbe;

// A resizable array that owns its elements by value and keeps no spare
// capacity: the block holds exactly GetCount() elements. Elements are made by
// default construction and filled by the element type's assignment, never by
// copy construction. Every index is checked; a bad one raises "ZtIndexError"
// and leaves the array as it was.
//
// Arrays suit collections that are built once and read often: every size
// change allocates a new block and copies the elements.
template <class T>
class ZtArray {
 public:
  ZtArray() = default;
  explicit ZtArray(int n);
  ZtArray(const ZtArray<T>& other);
  // A moved-from array is left without a block, as after Clear.
  ZtArray(ZtArray<T>&& other) noexcept : mCount(other.mCount), mBlock(other.mBlock) {
    other.mCount = 0;
    other.mBlock = nullptr;
  }
  ~ZtArray() { delete[] mBlock; }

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

  void CheckIndex(int i) const {
    // One unsigned compare also rejects negative indexes.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(mCount)) [[unlikely]]
      ZT_THROW(ZtErr::IndexError);
  }
  // A block of n value-initialised elements: class elements are
  // default-constructed, plain ones zeroed so that no slot is ever read
  // uninitialised.
  static T* NewBlock(int n) { return new T[n](); }
  // A new block of n elements assigned from source in index order. The loop
  // runs on a local count: reading it from a member after the allocation lets
  // g++ 12 at -O2 warn (-Warray-bounds) about copies of empty arrays that it
  // inlines.
  static T* CopyBlock(const T* source, int n) {
    T* block = NewBlock(n);
    try {
      for (int k = 0; k < n; ++k) block[k] = source[k];
    } catch (...) {
      delete[] block;
      throw;
    }
    return block;
  }
  static void CheckSize(int n) {
    if (n < 0) [[unlikely]]
      ZT_THROW(ZtErr::ArgErr);
  }
  // Stores block (of n elements) in place of the current one, which is freed.
  void Adopt(T* block, int n) {
    T* old = mBlock;
    mBlock = block;
    mCount = n;
    delete[] old;
  }

  int mCount = 0;
  T* mBlock = nullptr;
};

template <class T>
ZtArray<T>::ZtArray(int n) {
  CheckSize(n);
  mBlock = NewBlock(n);
  mCount = n;
}

template <class T>
ZtArray<T>::ZtArray(const ZtArray<T>& other)
    : mCount(other.mCount), mBlock(CopyBlock(other.mBlock, other.mCount)) {}

// The new block is filled before the old one goes, so a failing element copy
// leaves the array as it was, and so does a source that lives inside one of
// this array's own elements.
template <class T>
ZtArray<T>& ZtArray<T>::operator=(const ZtArray<T>& other) {
  if (this == &other) return *this;
  const int n = other.mCount;
  Adopt(CopyBlock(other.mBlock, n), n);
  return *this;
}

template <class T>
ZtArray<T>& ZtArray<T>::operator=(ZtArray<T>&& other) noexcept {
  if (this == &other) return *this;
  T* block = other.mBlock;
  const int n = other.mCount;
  other.mBlock = nullptr;
  other.mCount = 0;
  Adopt(block, n);
  return *this;
}

template <class T>
void ZtArray<T>::ReSize(int n) {
  CheckSize(n);
  if (n == mCount) return;
  T* block = NewBlock(n);
  const int kept = n < mCount ? n : mCount;
  try {
    for (int k = 0; k < kept; ++k) block[k] = mBlock[k];
  } catch (...) {
    delete[] block;
    throw;
  }
  Adopt(block, n);
}

// Builds the grown block straight from the old one; value may be one of this
// array's own elements, which stay alive until the new block is complete.
template <class T>
void ZtArray<T>::Insert(int i, const T& value) {
  if (i < 0 || i > mCount) [[unlikely]]
    ZT_THROW(ZtErr::IndexError);
  if (mCount == INT_MAX) [[unlikely]]
    ZT_THROW(ZtErr::MemFullErr);
  T* block = NewBlock(mCount + 1);
  try {
    for (int k = 0; k < i; ++k) block[k] = mBlock[k];
    block[i] = value;
    for (int k = i; k < mCount; ++k) block[k + 1] = mBlock[k];
  } catch (...) {
    delete[] block;
    throw;
  }
  Adopt(block, mCount + 1);
}

template <class T>
void ZtArray<T>::Remove(int i) {
  CheckIndex(i);
  T* block = NewBlock(mCount - 1);
  try {
    for (int k = 0; k < i; ++k) block[k] = mBlock[k];
    for (int k = i + 1; k < mCount; ++k) block[k - 1] = mBlock[k];
  } catch (...) {
    delete[] block;
    throw;
  }
  Adopt(block, mCount - 1);
}

template <class T>
void ZtArray<T>::Clear() {
  Adopt(nullptr, 0);
}

template <class T>
int ZtArray<T>::Find(const T& value) const {
  for (int k = 0; k < mCount; ++k) {
    if (mBlock[k] == value) return k;
  }
  return -1;
}

#endif
