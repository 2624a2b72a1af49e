#ifndef ZTIO_ZTBUFFERFILTER_H
#define ZTIO_ZTBUFFERFILTER_H

#include "ZtIO/ZtFilter.h"

// Reads the attached stream in blocks aligned on multiples of the block size
// and lets a parser move back and forth inside a block without touching the
// source. Writes pass to the attached stream unbuffered. Answers as
// "ZtFilter"; without an attached stream it throws "ZtPtrInvalid".
class ZtBufferFilter : public ZtFilter {
 public:
  // A block size below 1 throws "ZtArgErr".
  explicit ZtBufferFilter(int size);
  ~ZtBufferFilter() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  // Throws "ZtArgErr" for an unknown mode or a target before the start.
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  // Starts afresh on the new stream: no block read, source length unknown.
  void Attach(ZtStream* s, bool adopt) override;

 private:
  ZtStream& Attached() const;
  // Reads the block that starts at the attached stream's current position.
  void LoadBlock(long sourceOffset);

  int mBlockSize;
  int mHeld = 0;           // bytes in the block
  int mBlockPos = 0;       // read position inside the block
  unsigned char* mBlock;   // owned
  long mSourceOffset = 0;  // source position of the block's first byte
  long mSourceLength = -1;
};

#endif
