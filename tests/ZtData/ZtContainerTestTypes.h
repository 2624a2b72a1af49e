#ifndef TESTS_ZTDATA_ZTCONTAINERTESTTYPES_H
#define TESTS_ZTDATA_ZTCONTAINERTESTTYPES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtList.h"

// Reads the containers' private state, for tests only (outside the test
// namespace: the containers name them as friends).
template <class T>
struct ZtArrayProbe {
  static const T* Block(const ZtArray<T>& a) { return a.mBlock; }
};

template <class T>
struct ZtListProbe {
  static int First(const ZtList<T>& l) { return l.mFirst; }
  static int Last(const ZtList<T>& l) { return l.mLast; }
  static int Capacity(const ZtList<T>& l) { return l.mStorage.GetCount(); }
  static const T& Slot(const ZtList<T>& l, int slot) { return l.mStorage[slot]; }
};

namespace zttest {

// An element that counts how it is made, copied and destroyed, and can be
// told to fail its next assignments.
struct ZtCountedElement {
  static inline int defaultMade = 0;  // also those made from a value
  static inline int copyMade = 0;
  static inline int assigned = 0;
  static inline int destroyed = 0;
  static inline int failAfter = -1;  // assignments left before one throws; -1 never
  static inline std::vector<int>* destroyLog = nullptr;

  static void Reset() {
    defaultMade = copyMade = assigned = destroyed = 0;
    failAfter = -1;
    destroyLog = nullptr;
  }

  ZtCountedElement() { ++defaultMade; }
  explicit ZtCountedElement(int v) : value(v) { ++defaultMade; }
  ZtCountedElement(const ZtCountedElement& other) : value(other.value) { ++copyMade; }
  ZtCountedElement& operator=(const ZtCountedElement& other) {
    if (failAfter == 0) ZT_THROW(ZtErr::MemFullErr);
    if (failAfter > 0) --failAfter;
    ++assigned;
    value = other.value;
    return *this;
  }
  ~ZtCountedElement() {
    ++destroyed;
    if (destroyLog) destroyLog->push_back(value);
  }
  bool operator==(const ZtCountedElement& other) const { return value == other.value; }

  int value = -1;
};

}  // namespace zttest

#endif
