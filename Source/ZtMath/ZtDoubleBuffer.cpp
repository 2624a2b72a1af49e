#include "ZtMath/ZtDoubleBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtMemory.h"
#include "ZtCore/ZtProcessRecord.h"

namespace {

// The pool is the only shared state of the numerics: free blocks wait
// in ten slots. A thread that finds the pool busy does not wait, it goes to
// the heap instead, so the lock never blocks.
std::atomic<int32_t> gPoolLock{0};
ZtDoubleBuffer* gSlots[ZtDoubleBufferPool::kSlotCount] = {};
int gReplacePosition = 0;

// Largest value count a block may be made for: the byte size must fit.
constexpr long kMaxCount = (static_cast<long>(INT64_MAX) - static_cast<long>(sizeof(ZtDoubleBuffer))) /
                           static_cast<long>(sizeof(double));

ZtDoubleBuffer* AllocateBlock(long count) {
  if (count > kMaxCount) ZT_THROW(ZtErr::MemFullErr);
  const long capacity = std::max(count, 4L);
  void* memory = nullptr;
  try {
    memory = ZtAlloc(sizeof(ZtDoubleBuffer) + static_cast<unsigned long>(capacity) * sizeof(double));
  } catch (const std::bad_alloc&) {
    ZT_THROW(ZtErr::MemFullErr);
  }
  return static_cast<ZtDoubleBuffer*>(memory);
}

ZtDoubleBuffer* TakeFromPool(long count) {
  for (ZtDoubleBuffer*& slot : gSlots) {
    if (slot && (count <= 4 || slot->mCount == count)) {
      ZtDoubleBuffer* block = slot;
      slot = nullptr;
      return block;
    }
  }
  return nullptr;
}

// Frees the pooled blocks when the process-wide records are released.
void EmptyPool(ZtProcessRelease& /*release*/) {
  if (ZtDoubleBufferPool::TryLock()) {
    for (ZtDoubleBuffer*& slot : gSlots) {
      ZtFree(slot);
      slot = nullptr;
    }
    gReplacePosition = 0;
  }
  ZtDoubleBufferPool::Unlock();
}

constinit ZtProcessRelease gPoolRelease(&EmptyPool);

void PutIntoPool(ZtDoubleBuffer* block) {
  gPoolRelease.Arm();
  for (ZtDoubleBuffer*& slot : gSlots) {
    if (!slot) {
      slot = block;
      return;
    }
  }
  // Full: replace a block, walking downwards from slot 0 (0, 9, 8, ..., 1).
  ZtFree(gSlots[gReplacePosition]);
  gSlots[gReplacePosition] = block;
  gReplacePosition = (gReplacePosition + ZtDoubleBufferPool::kSlotCount - 1) % ZtDoubleBufferPool::kSlotCount;
}

}  // namespace

namespace ZtDoubleBufferPool {

bool TryLock() {
  return gPoolLock.fetch_add(1, std::memory_order_seq_cst) + 1 == 1;
}

void Unlock() {
  gPoolLock.fetch_sub(1, std::memory_order_seq_cst);
}

ZtDoubleBuffer* Slot(int slot) {
  if (slot < 0 || slot >= kSlotCount) ZT_THROW(ZtErr::IndexError);
  return gSlots[slot];
}

int ReplacePosition() {
  return gReplacePosition;
}

}  // namespace ZtDoubleBufferPool

ZtDoubleBuffer* ZtNewDoubleBuffer(long count, const double* values) {
  if (count < 0) ZT_THROW(ZtErr::ArgErr);
  ZtDoubleBuffer* block = nullptr;
  if (ZtDoubleBufferPool::TryLock()) block = TakeFromPool(count);
  ZtDoubleBufferPool::Unlock();
  if (!block) block = AllocateBlock(count);
  block->mRefCount = 1;
  block->mCount = count;
  if (values && count > 0)
    ZtCopy(block->Values(), values, static_cast<unsigned long>(count) * sizeof(double));
  return block;
}

void ZtDeleteDoubleBuffer(ZtDoubleBuffer* block) {
  if (!block) return;
  if (ZtDoubleBufferPool::TryLock()) {
    PutIntoPool(block);
  } else {
    ZtFree(block);
  }
  ZtDoubleBufferPool::Unlock();
}

void ZtClearDoubleBufferCache() {
  if (ZtDoubleBufferPool::TryLock()) {
    for (ZtDoubleBuffer*& slot : gSlots) {
      ZtFree(slot);
      slot = nullptr;
    }
  }
  ZtDoubleBufferPool::Unlock();
}
