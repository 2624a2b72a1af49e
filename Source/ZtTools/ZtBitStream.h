#ifndef ZTTOOLS_ZTBITSTREAM_H
#define ZTTOOLS_ZTBITSTREAM_H

#include <cstdint>

class ZtStream;

// Reads bit fields of up to 32 bits from a stream, most significant bit
// first. Holds one reference to its stream.
class ZtBitStream {
 public:
  ZtBitStream() = default;
  ~ZtBitStream();
  ZtBitStream(const ZtBitStream&) = delete;
  ZtBitStream& operator=(const ZtBitStream&) = delete;

  // Releases the stream held before and takes s (adopt true takes over the
  // caller's reference, false adds one); the bit position starts afresh.
  void SetStream(ZtStream* s, bool adopt);
  // The next n bits as a non-negative number. complete (when not null) tells
  // whether all n came; a read cut by the end of the stream returns the bits
  // it got as the low bits. No stream, or n above 32: "ZtArgErr".
  int64_t ReadBits(int n, bool* complete);
  // Drops the unread bits of the current byte.
  void DoPadding();

 private:
  ZtStream* mStream = nullptr;
  uint8_t mByte = 0;
  int mBitsLeft = 0;
};

#endif
