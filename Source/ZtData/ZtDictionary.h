#ifndef ZTDATA_ZTDICTIONARY_H
#define ZTDATA_ZTDICTIONARY_H

#include "ZtCore/ZtArray.h"

// A small map of keys and values in two parallel arrays, searched from the
// front with the key type's ==; keys keep the order in which they were added.
// Adding a key appends to both arrays (amortised constant time); the search
// is linear, so it is meant for a few dozen entries. A char*
// key is compared and stored as the pointer, so equal texts at different
// addresses are different keys.
template <class K, class V>
class ZtDictionary {
 public:
  // Index of the key, or -1.
  int GetIndex(const K& key) const { return mKeys.Find(key); }

  // The value stored under key; a missing key is added at the end with a
  // default-made value. The reference is valid until the next insertion.
  V& operator[](const K& key);

 private:
  // Destroyed in reverse order: the keys first, then the values.
  ZtArray<V> mValues;
  ZtArray<K> mKeys;
};

template <class K, class V>
V& ZtDictionary<K, V>::operator[](const K& key) {
  const int found = GetIndex(key);
  if (found >= 0) return mValues[found];
  const int n = mKeys.GetCount();
  // The key is stored before the values move: it may be one of the values.
  mKeys.Insert(n, key);
  try {
    mValues.ReSize(n + 1);
  } catch (...) {
    mKeys.ReSize(n);
    throw;
  }
  return mValues[n];
}

#endif
