/*
 * Answers type questions by comparing class names up the chain of bases, and counts the holders of
 * shared heap objects. A ZtObject starts with one holder; Delete drops one and destroys the object
 * with the last. ZtMemoryObject adds a raw block that it owns, copies deeply and gives back with
 * ZtFree.
 */
#include "ZtCore/ZtObject.h"

#include <cstring>

#include "ZtCore/ZtMemory.h"

void* ZtCastBase::Cast(const char* className) {
  return StringsEqual(className, "ZtCastBase") ? this : nullptr;
}

const char* ZtCastBase::GetTypeName() const { return "ZtCastBase"; }

ZtCastBase::~ZtCastBase() = default;

// Null equals only null, and strcmp never sees it.
bool ZtCastBase::StringsEqual(const char* a, const char* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return std::strcmp(a, b) == 0;
}

std::atomic<int32_t> ZtObject::gCount{0};

ZtObject::ZtObject() { gCount.fetch_add(1, std::memory_order_relaxed); }

ZtObject::ZtObject(const ZtObject&) : ZtCastBase() { gCount.fetch_add(1, std::memory_order_relaxed); }

// Copies nothing: the reference count belongs to the object, not to its value.
ZtObject& ZtObject::operator=(const ZtObject&) { return *this; }

ZtObject::~ZtObject() {
  mRefCount.store(0, std::memory_order_relaxed);
  gCount.fetch_sub(1, std::memory_order_relaxed);
}

void* ZtObject::Cast(const char* className) {
  return StringsEqual(className, "ZtObject") ? this : ZtCastBase::Cast(className);
}

const char* ZtObject::GetTypeName() const { return "ZtObject"; }

long ZtObject::RefCount() const { return static_cast<long>(mRefCount.load(std::memory_order_acquire)); }

void ZtObject::NewRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }

void ZtObject::Delete() {
  // The last holder sees every write of the others before it destroys.
  if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void ZtObject::ResetCounter() { gCount = 0; }

ZtMemoryObject::ZtMemoryObject() = default;

ZtMemoryObject::ZtMemoryObject(unsigned long size) : mBlock(ZtAlloc(size)), mSize(size) {}

// Takes ownership, so block must come from the allocator that ZtFree serves.
ZtMemoryObject::ZtMemoryObject(void* block, unsigned long size) : mBlock(block), mSize(size) {}

ZtMemoryObject::ZtMemoryObject(const ZtMemoryObject& other)
    : ZtObject(other), mBlock(ZtClone(other.mBlock, other.mSize)), mSize(other.mSize) {}

ZtMemoryObject& ZtMemoryObject::operator=(const ZtMemoryObject& other) {
  if (this == &other) return *this;
  // Cloned before the old block is freed, so a failed allocation leaves this object unchanged.
  void* copy = ZtClone(other.mBlock, other.mSize);
  ZtFree(mBlock);
  mBlock = copy;
  mSize = other.mSize;
  return *this;
}

// Delete arrives here with count 0, a directly destroyed object with its initial 1.
ZtMemoryObject::~ZtMemoryObject() {
  // A block still referenced elsewhere is not freed.
  if (RefCount() <= 1) ZtFree(mBlock);
}

void ZtMemoryObject::SetPtr(void* block, unsigned long size) {
  ZtFree(mBlock);
  if (block && size != 0) {
    mBlock = block;
    mSize = size;
  } else {
    mBlock = nullptr;
    mSize = 0;
  }
}
