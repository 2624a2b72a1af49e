#ifndef ZTMATH_ZTDOUBLEBUFFER_H
#define ZTMATH_ZTDOUBLEBUFFER_H

// One reference-counted block of doubles: the storage behind every vector of
// more than four values and every matrix. The values follow the header in the
// same allocation. A block made for n > 4 values has room for exactly n; a
// block made for 4 or fewer has room for 4, so any block serves a request of
// 4 or fewer.
struct ZtDoubleBuffer {
  long mRefCount;  // owners sharing the block; kept by the owners themselves
  long mCount;     // the number of values the block was last handed out for

  double* Values() { return reinterpret_cast<double*>(this + 1); }
  const double* Values() const { return reinterpret_cast<const double*>(this + 1); }
};

// A block with reference count 1 and value count count, taken from the pool
// when one fits, else from the heap. When values is given and count > 0 the
// count values are copied in; otherwise the values are whatever the block held.
ZtDoubleBuffer* ZtNewDoubleBuffer(long count, const double* values);

// Takes back a block whose reference count has reached 0: into the pool, or
// back to the heap when the pool is busy. A null block is ignored.
void ZtDeleteDoubleBuffer(ZtDoubleBuffer* block);

// Frees every block the pool holds; does nothing while another thread holds
// the pool.
void ZtClearDoubleBufferCache();

// Inspection of the pool for tests and diagnostics. TryLock/Unlock take and
// give back the pool's try-lock exactly as the pool functions do; Slot and
// ReplacePosition read the pool unguarded, so call them only while no other
// thread uses it.
namespace ZtDoubleBufferPool {
constexpr int kSlotCount = 10;
bool TryLock();
void Unlock();
ZtDoubleBuffer* Slot(int slot);
int ReplacePosition();
}  // namespace ZtDoubleBufferPool

#endif
