#ifndef ZTIO_ZTBUFFER_H
#define ZTIO_ZTBUFFER_H

#include "ZtIO/ZtStream.h"

// A growable byte array in memory that can be read, written and positioned.
// Writing past the size grows the block to count + 2 x position bytes, so a
// run of small writes at the end costs amortised constant time; the block
// never shrinks by itself. Answers as "ZtStream".
class ZtBuffer : public ZtStream {
 public:
  // No block yet; read and write access.
  ZtBuffer();
  // A block of exactly n bytes holding a copy of bytes (left zero when bytes
  // is null); read only until opened with another mode.
  ZtBuffer(const void* bytes, unsigned long n);
  ~ZtBuffer() override;

  // Throws "ZtFileNotOpen" when the buffer has no block.
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // Throws "ZtBufferTooSmall" past the size of a read-only buffer.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  // Throws "ZtArgErr" for an unknown mode or a target before the start.
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  bool IsPositionable() override;

  // Sets the access mode and gives a buffer without block one of 256 bytes;
  // the content is kept.
  virtual void Open(eZtFileAccess mode);
  // Frees the block; size and position are kept.
  virtual void Close();
  // Empties the buffer and gives it a block of 256 bytes.
  virtual void Clear();
  // The block (null when there is none); its content size goes through size.
  virtual const char* GetBuffer(unsigned long* size) const;
  // size - position; 0 when the position is at or beyond the size.
  virtual unsigned long BytesAvailable() const;
  // The content as a binary string.
  virtual ZtString GetString() const;
  // Reallocates the block to capacity bytes, keeping what fits.
  virtual void ReSizeBuffer(unsigned long capacity);
  virtual unsigned long GetBufferSize() const;
  // The size becomes min(n, capacity).
  virtual void SetSize(unsigned long n);
  virtual unsigned long GetSize() const;

 private:
  unsigned char* mBlock = nullptr;
  unsigned long mSize = 0;
  unsigned long mCapacity = 0;
  long mPosition = 0;
  int mAccess = kZtReadWriteAccess;
};

#endif
