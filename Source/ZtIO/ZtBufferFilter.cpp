/*
 * Serves reads and seeks from one heap block that is refilled from the attached stream. The
 * position callers see is the block's source offset plus the place inside the block, so a seek
 * within the block moves only the latter. Read loads the next block when the current one is used
 * up, relying on the source standing just behind it. Attach resets this shared state, and
 * operations that need the source go through Attached, which throws when there is none.
 */
#include "ZtIO/ZtBufferFilter.h"

#include <cstring>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtMemory.h"

namespace {

// Runs inside the initialiser list, so a bad size throws before anything is allocated. The
// allocation reads mBlockSize, which therefore has to stay declared before mBlock.
int CheckedBlockSize(int size) {
  if (size < 1) ZT_THROW(ZtErr::ArgErr);
  return size;
}

}  // namespace

ZtBufferFilter::ZtBufferFilter(int size)
    : mBlockSize(CheckedBlockSize(size)), mBlock(static_cast<unsigned char*>(ZtAlloc(mBlockSize))) {}

ZtBufferFilter::~ZtBufferFilter() {
  ZtFree(mBlock);
}

ZtStream& ZtBufferFilter::Attached() const {
  if (!mStream) ZT_THROW(ZtErr::PtrInvalid);
  return *mStream;
}

void ZtBufferFilter::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  mHeld = 0;
  mBlockPos = 0;
  mSourceOffset = 0;
  mSourceLength = -1;
}

void ZtBufferFilter::LoadBlock(long sourceOffset) {
  unsigned long got = 0;
  // Until the read succeeds the block holds nothing that could be mistaken
  // for data of the new offset.
  mHeld = 0;
  mSourceOffset = sourceOffset;
  Attached().Read(mBlock, static_cast<unsigned long>(mBlockSize), &got);
  mHeld = static_cast<int>(got);
}

void ZtBufferFilter::Read(void* dst, unsigned long count, unsigned long* got) {
  ZtStream& source = Attached();
  unsigned char* bytes = static_cast<unsigned char*>(dst);
  unsigned long delivered = 0;
  while (delivered < count) {
    if (mBlockPos >= mHeld) {
      if (mBlockPos == mHeld) {
        // Used up: the source is at the end of this block, the next follows.
        LoadBlock(mSourceOffset + mHeld);
        // The old place equalled the old block's length, so resetting it after the load leaves
        // GetPosition unchanged, also when the source is at its end and delivers nothing.
        mBlockPos = 0;
      } else {
        // Positioned beyond what the block holds (a short block, or no read
        // yet): read the block again from its start.
        source.SetPosition(mSourceOffset, kZtSeekFromStart);
        LoadBlock(mSourceOffset);
      }
      if (mBlockPos >= mHeld) break;
    }
    unsigned long n = static_cast<unsigned long>(mHeld - mBlockPos);
    if (n > count - delivered) n = count - delivered;
    // With a null destination the bytes are skipped: position and delivered count still advance.
    if (bytes) std::memcpy(bytes + delivered, mBlock + mBlockPos, n);
    mBlockPos += static_cast<int>(n);
    delivered += n;
  }
  if (got) *got = delivered;
}

void ZtBufferFilter::Write(const void* src, unsigned long count, unsigned long* written) {
  Attached().Write(src, count, written);
}

long ZtBufferFilter::GetPosition() {
  return mSourceOffset + mBlockPos;
}

void ZtBufferFilter::SetPosition(long offset, eZtFileSeekMode mode) {
  ZtStream& source = Attached();
  long target = 0;
  bool overflow = false;
  switch (mode) {
    case kZtSeekFromStart:
      target = offset;
      break;
    case kZtSeekRelative:
      overflow = __builtin_add_overflow(GetPosition(), offset, &target);
      break;
    case kZtSeekFromEnd:
      // The length is measured once and kept until the next Attach. The source goes back to where
      // it was, because the next sequential load continues from there.
      if (mSourceLength < 0) {
        const long here = source.GetPosition();
        source.SetPosition(0, kZtSeekFromEnd);
        mSourceLength = source.GetPosition();
        source.SetPosition(here, kZtSeekFromStart);
      }
      overflow = __builtin_sub_overflow(mSourceLength, offset, &target);
      break;
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
  if (overflow || target < 0) ZT_THROW(ZtErr::ArgErr);
  if (target == GetPosition()) return;
  // With a block size of 256, target 600 gives block start 512 and place 88. On a fresh filter,
  // target 10 gives block start 0, which equals the initial offset, so nothing is loaded here and
  // Read fetches the block later.
  const long blockStart = target - target % mBlockSize;
  if (blockStart != mSourceOffset) {
    source.SetPosition(blockStart, kZtSeekFromStart);
    LoadBlock(blockStart);
  }
  mBlockPos = static_cast<int>(target % mBlockSize);
}
