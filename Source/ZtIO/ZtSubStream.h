#ifndef ZTIO_ZTSUBSTREAM_H
#define ZTIO_ZTSUBSTREAM_H

#include "ZtIO/ZtStream.h"

// A read-only window of length bytes at offset in a parent stream. Each read
// first moves the parent to the window's place when it is elsewhere, so several
// windows (and other readers) may share one parent. Holds one reference to
// the parent; writing fails with "ZtUndefProc".
class ZtSubStream : public ZtStreamImplemented {
 public:
  ZtSubStream(ZtStream* parent, long offset, long length);
  ~ZtSubStream() override;

  // Nothing at or beyond the end of the window (or without a parent); a
  // position before the window's start raises "ZtArgErr".
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // From the start: offset; relative: position + offset; from the end: the
  // length minus |offset|. Other modes do nothing. The range is checked when
  // reading.
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override { return mPosition; }

 private:
  ZtStream* mParent;
  long mOffset;
  long mLength;
  long mPosition = 0;
};

#endif
