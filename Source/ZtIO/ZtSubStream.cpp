/*
 * Serves reads from a window of a parent stream by mapping its own position to one in the parent.
 * SetPosition only records the new place; the next Read moves the parent.
 */
#include "ZtIO/ZtSubStream.h"

#include <cstdlib>

#include "ZtCore/ZtError.h"

ZtSubStream::ZtSubStream(ZtStream* parent, long offset, long length)
    : mParent(parent), mOffset(offset), mLength(length) {
  if (mParent) mParent->NewRef();
}

ZtSubStream::~ZtSubStream() {
  if (mParent) mParent->Delete();
}

void ZtSubStream::Read(void* dst, unsigned long count, unsigned long* got) {
  if (got) *got = 0;
  if (!mParent || mPosition >= mLength || count == 0) return;
  // A position before the start would read bytes outside the window.
  if (mPosition < 0) ZT_THROW(ZtErr::ArgErr);
  // In a window of 50 bytes at offset 100, a read of 20 from position 40 is cut to 10 and starts
  // at parent position 140.
  const auto left = static_cast<unsigned long>(mLength - mPosition);
  if (count > left) count = left;
  const long at = mOffset + mPosition;
  if (mParent->GetPosition() != at) mParent->SetPosition(at, kZtSeekFromStart);
  unsigned long read = 0;
  mParent->Read(dst, count, &read);
  mPosition += static_cast<long>(read);
  if (got) *got = read;
}

void ZtSubStream::SetPosition(long offset, eZtFileSeekMode mode) {
  switch (mode) {
    case kZtSeekFromStart:
      mPosition = offset;
      break;
    case kZtSeekRelative:
      mPosition += offset;
      break;
    case kZtSeekFromEnd:
      // With a length of 50, both 10 and -10 give position 40.
      mPosition = mLength - std::labs(offset);
      break;
    default:
      break;
  }
}
