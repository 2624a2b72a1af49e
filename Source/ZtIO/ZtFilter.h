#ifndef ZTIO_ZTFILTER_H
#define ZTIO_ZTFILTER_H

#include "ZtIO/ZtStream.h"

// A stream that reads from or writes to another stream, the attached stream,
// and transforms or observes the bytes on the way. The filter holds one
// reference to the attached stream. Reading, writing and positioning throw
// "ZtUndefProc" unless a derived filter implements them.
class ZtFilter : public ZtStream {
  ZT_DECLARE_CAST(ZtFilter, ZtStream)

 public:
  ZtFilter() = default;
  ~ZtFilter() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  bool IsPositionable() override;

  // adopt true hands the caller's reference to the filter; false makes the
  // filter take one of its own. The stream attached before is released. A
  // stream whose chain of attached filters leads back to this filter throws
  // "ZtArgErr" (the caller keeps its reference).
  virtual void Attach(ZtStream* s, bool adopt);
  virtual void Detach();
  // The attached stream, no reference added.
  virtual ZtStream* GetAttachedStream() const;
  // Finishes the output; a plain filter passes the call to an attached filter.
  virtual void End();

 protected:
  ZtStream* mStream = nullptr;
};

// Passes every operation to the attached stream unchanged.
class ZtNoFilter : public ZtFilter {
  ZT_DECLARE_CAST(ZtNoFilter, ZtFilter)

 public:
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;

 protected:
  // The attached stream; "ZtPtrInvalid" when there is none.
  ZtStream& Attached() const;
};

// Discards what is written and reports nothing written.
class ZtNullFilter : public ZtFilter {
  ZT_DECLARE_CAST(ZtNullFilter, ZtFilter)

 public:
  void Write(const void* src, unsigned long count, unsigned long* written) override;
};

// Reads the attached stream and copies every byte read to an output stream.
// Answers as "ZtFilter".
class ZtEchoStream : public ZtFilter {
 public:
  ZtEchoStream() = default;
  ~ZtEchoStream() override;

  // Releases the output set before; adopt as for Attach.
  void SetOutput(ZtStream* out, bool adopt);
  void Read(void* dst, unsigned long count, unsigned long* got) override;

 private:
  ZtStream* mOutput = nullptr;
};

// Gives a reader one step back (SetPosition(-1, relative)) on a stream that
// cannot be positioned. Answers as "ZtFilter".
class ZtSeekableStream : public ZtFilter {
 public:
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // Only a step back by one byte; anything else, or a second step back
  // before the next read, throws "ZtArgErr".
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;

 private:
  unsigned char mLastByte = 0;
  bool mSteppedBack = false;
  long mPosition = 0;
  bool mHaveByte = false;  // a step back needs a byte to return to
};

#endif
