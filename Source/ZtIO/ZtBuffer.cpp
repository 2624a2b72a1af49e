#include "ZtIO/ZtBuffer.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtMemory.h"
#include "ZtCore/ZtString.h"

namespace {

constexpr unsigned long kOpenCapacity = 256;

// A block of n bytes holding the first `kept` bytes of old, the rest zero
// (no stale heap bytes can show through SetSize or a write beyond the size).
// An impossible size becomes "ZtMemFullErr" rather than another exception.
unsigned char* NewBlock(unsigned long n, const void* old, unsigned long kept) {
  // No object can be larger than PTRDIFF_MAX bytes; asking the allocator
  // anyway only fails later (or aborts under a memory checker).
  if (n > static_cast<unsigned long>(PTRDIFF_MAX)) ZT_THROW(ZtErr::MemFullErr);
  void* block = nullptr;
  try {
    block = ZtAlloc(n);
  } catch (const std::bad_alloc&) {
    ZT_THROW(ZtErr::MemFullErr);
  }
  if (old && kept > 0)
    std::memcpy(block, old, kept);
  else
    kept = 0;
  std::memset(static_cast<unsigned char*>(block) + kept, 0, n - kept);
  return static_cast<unsigned char*>(block);
}

}  // namespace

ZtBuffer::ZtBuffer() = default;

ZtBuffer::ZtBuffer(const void* bytes, unsigned long n)
    : mBlock(NewBlock(n, bytes, n)), mSize(n), mCapacity(n), mAccess(kZtReadAccess) {}

ZtBuffer::~ZtBuffer() {
  ZtFree(mBlock);
}

void ZtBuffer::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mBlock) ZT_THROW(ZtErr::FileNotOpen);
  const unsigned long available = BytesAvailable();
  const unsigned long n = count < available ? count : available;
  if (dst && n > 0) std::memcpy(dst, mBlock + mPosition, n);
  mPosition += static_cast<long>(n);
  if (got) *got = n;
}

void ZtBuffer::Write(const void* src, unsigned long count, unsigned long* written) {
  // The position is never negative (SetPosition refuses it), and position +
  // count must stay a valid position.
  if (mPosition < 0 || count > static_cast<unsigned long>(LONG_MAX - mPosition)) ZT_THROW(ZtErr::ArgErr);
  const unsigned long position = static_cast<unsigned long>(mPosition);
  const unsigned long end = position + count;
  // Closed with content: the bytes are gone, a write would pretend otherwise.
  if (!mBlock && mSize > 0) ZT_THROW(ZtErr::FileNotOpen);
  if (end > mSize) {
    if (mAccess == kZtReadAccess) ZT_THROW(ZtErr::BufferTooSmall);
    if (end > mCapacity) {
      if (position > (ULONG_MAX - count) / 2) ZT_THROW(ZtErr::MemFullErr);
      ReSizeBuffer(count + 2 * position);
      mPosition = static_cast<long>(position);  // resizing pulls it back to the old size
    }
    // Bytes between the old size and a write position beyond it read as zero.
    if (position > mSize) std::memset(mBlock + mSize, 0, position - mSize);
    mSize = end;
  }
  if (src && count > 0) std::memcpy(mBlock + position, src, count);
  mPosition = static_cast<long>(end);
  if (written) *written = count;
}

void ZtBuffer::SetPosition(long offset, eZtFileSeekMode mode) {
  long base = 0;
  switch (mode) {
    case kZtSeekFromStart:
      base = 0;
      break;
    case kZtSeekFromEnd:
      if (offset == LONG_MIN) ZT_THROW(ZtErr::ArgErr);
      base = static_cast<long>(mSize);
      offset = -offset;
      break;
    case kZtSeekRelative:
      base = mPosition;
      break;
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
  long target = 0;
  // A position before the start would let the next write land outside the block.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) ZT_THROW(ZtErr::ArgErr);
  mPosition = target;
}

long ZtBuffer::GetPosition() {
  return mPosition;
}

bool ZtBuffer::IsPositionable() {
  return true;
}

void ZtBuffer::Open(eZtFileAccess mode) {
  if (mode != kZtReadAccess && mode != kZtWriteAccess && mode != kZtReadWriteAccess) ZT_THROW(ZtErr::ArgErr);
  mAccess = mode;
  if (!mBlock) ReSizeBuffer(kOpenCapacity);
}

void ZtBuffer::Close() {
  ZtFree(mBlock);
  mBlock = nullptr;
  mCapacity = 0;
}

void ZtBuffer::Clear() {
  mSize = 0;
  mPosition = 0;
  ReSizeBuffer(kOpenCapacity);
}

const char* ZtBuffer::GetBuffer(unsigned long* size) const {
  if (size) *size = mBlock ? mSize : 0;
  return reinterpret_cast<const char*>(mBlock);
}

unsigned long ZtBuffer::BytesAvailable() const {
  const unsigned long position = static_cast<unsigned long>(mPosition);
  return position < mSize ? mSize - position : 0;
}

ZtString ZtBuffer::GetString() const {
  if (!mBlock) return ZtString();
  return ZtString(mBlock, static_cast<long>(mSize), true);
}

void ZtBuffer::ReSizeBuffer(unsigned long capacity) {
  if (capacity == mCapacity) return;
  const unsigned long kept = capacity < mSize ? capacity : mSize;
  unsigned char* block = NewBlock(capacity, mBlock, kept);
  ZtFree(mBlock);
  mBlock = block;
  if (static_cast<unsigned long>(mPosition) > mSize) mPosition = static_cast<long>(mSize);
  mSize = kept;
  mCapacity = capacity;
}

unsigned long ZtBuffer::GetBufferSize() const {
  return mCapacity;
}

void ZtBuffer::SetSize(unsigned long n) {
  mSize = n < mCapacity ? n : mCapacity;
  if (static_cast<unsigned long>(mPosition) > mSize) mPosition = static_cast<long>(mSize);
}

unsigned long ZtBuffer::GetSize() const {
  return mSize;
}
