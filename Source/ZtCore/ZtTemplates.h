#ifndef ZTCORE_ZTTEMPLATES_H
#define ZTCORE_ZTTEMPLATES_H

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtObject.h"

// A counted pointer: holds one reference on a ZtObject (T derives from it) and
// gives it back when overwritten or destroyed. Null is allowed; the held
// pointer is read through the conversion to T*.
template <class T>
class ZtSmartPtr {
 public:
  ZtSmartPtr() = default;
  ZtSmartPtr(const ZtSmartPtr<T>& other) : mPtr(other.mPtr) {
    if (mPtr) mPtr->NewRef();
  }
  // Never throws: a release that cannot be made is logged and skipped.
  ~ZtSmartPtr() { Release(mPtr); }

  // Nothing when p is the object already held.
  ZtSmartPtr<T>& operator=(T* p) {
    if (p != mPtr) Set(p, false);
    return *this;
  }
  ZtSmartPtr<T>& operator=(const ZtSmartPtr<T>& other) { return *this = other.mPtr; }

  // Stores p; with adopt the caller's reference is taken over instead of a
  // new one being added. p may be the object already held.
  void Set(T* p, bool adopt) {
    if (p) p->NewRef();
    T* old = mPtr;
    // Stored before the old object goes, whose destruction may reach this
    // pointer again.
    mPtr = p;
    if (old) old->Delete();
    if (p && adopt) p->Delete();
  }

  T* operator->() const {
    if (!mPtr) [[unlikely]]
      ZT_THROW(ZtErr::PtrInvalid);
    return mPtr;
  }

  operator T*() const { return mPtr; }

 private:
  // The count guard catches a release too many. A destructor must not throw,
  // so the fault is logged and the release skipped.
  static void Release(T* p) noexcept {
    if (!p) return;
    const long count = p->RefCount();
    if (count < 1) [[unlikely]] {
      ZtDebugPrintfImpl(0, "Error: %d \"%s\": release of an object whose count is %ld skipped",
                        static_cast<int>(ZtErr::PtrInvalid), ZtErrorName(ZtErr::PtrInvalid), count);
      return;
    }
    p->Delete();
  }

  T* mPtr = nullptr;
};

// A reference-counted binary tree node. Each non-null child holds one
// reference on its child, so a subtree lives as long as its root is
// referenced. The user links nodes by storing them in a parent's child field,
// handing its reference to the parent, and reads the fields directly.
template <class T>
class ZtTree : public ZtObject {
 public:
  // Answered by GetTypeName. Cast is ZtObject's: a node answers only to the
  // names of its bases.
  static constexpr const char* kClassName = "ZtTree<T>";

  explicit ZtTree(const T& v = T()) : value(v) {}
  ~ZtTree() override;

  const char* GetTypeName() const override { return kClassName; }

  ZtTree<T>* left = nullptr;
  ZtTree<T>* right = nullptr;
  T value;

 private:
  static void ReleaseSubtree(ZtTree<T>* node) noexcept;

  ZtTree(const ZtTree<T>&) = delete;
  ZtTree<T>& operator=(const ZtTree<T>&) = delete;
};

// Releases the children, left before right.
template <class T>
ZtTree<T>::~ZtTree() {
  ZtTree<T>* child = left;
  left = nullptr;
  ReleaseSubtree(child);
  child = right;
  right = nullptr;
  ReleaseSubtree(child);
}

// Drops this holder's reference on node; every node that nothing else holds
// goes with it, left subtrees before right ones. A node held elsewhere only
// loses one reference and keeps its children. Sole-held nodes are rotated
// (the left child moves up) instead of recursed into, so a deep, degenerate
// tree is released in a loop with no stack or memory of its own.
template <class T>
void ZtTree<T>::ReleaseSubtree(ZtTree<T>* node) noexcept {
  while (node) {
    if (node->RefCount() != 1) {
      node->Delete();
      return;
    }
    ZtTree<T>* l = node->left;
    if (!l) {
      ZtTree<T>* r = node->right;
      node->right = nullptr;
      node->Delete();
      node = r;
    } else if (l->RefCount() != 1) {
      node->left = nullptr;
      l->Delete();
    } else {
      node->left = l->right;
      l->right = node;
      node = l;
    }
  }
}

#endif
