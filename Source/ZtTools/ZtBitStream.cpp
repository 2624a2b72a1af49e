/*
 * Cuts bit fields out of a stream, keeping one byte at a time and a count of its low bits not yet
 * delivered.
 */
#include "ZtTools/ZtBitStream.h"

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtStream.h"

ZtBitStream::~ZtBitStream() {
  if (mStream) mStream->Delete();
}

void ZtBitStream::SetStream(ZtStream* s, bool adopt) {
  if (s && !adopt) s->NewRef();
  if (mStream) mStream->Delete();
  mStream = s;
  mBitsLeft = 0;
}

int64_t ZtBitStream::ReadBits(int n, bool* complete) {
  if (!mStream || n > 32) ZT_THROW(ZtErr::ArgErr);
  uint64_t result = 0;
  int wanted = n;
  while (wanted > 0) {
    if (mBitsLeft == 0) {
      unsigned long got = 0;
      mStream->Read(&mByte, 1, &got);
      if (got == 0) break;
      mBitsLeft = 8;
    }
    const int take = wanted < mBitsLeft ? wanted : mBitsLeft;
    // With 5 bits left and 3 wanted, the byte shifts right by 2 and the mask 7 keeps the field.
    const unsigned bits = (static_cast<unsigned>(mByte) >> (mBitsLeft - take)) & ((1u << take) - 1u);
    result = (result << take) | bits;
    mBitsLeft -= take;
    wanted -= take;
  }
  if (complete) *complete = wanted <= 0;
  return static_cast<int64_t>(result);
}

void ZtBitStream::DoPadding() { mBitsLeft = 0; }
