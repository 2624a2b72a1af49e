#ifndef ZTIO_ZTSTREAM_H
#define ZTIO_ZTSTREAM_H

#include <cstdarg>

#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtObject.h"

class ZtString;

// How a stream or file is opened.
enum eZtFileAccess { kZtReadAccess = 1, kZtWriteAccess = 2, kZtReadWriteAccess = 3 };

// How SetPosition counts its offset: from the start, back from the end
// (position = size - offset), or relative to the current position.
enum eZtFileSeekMode { kZtSeekFromStart = 0, kZtSeekFromEnd = 1, kZtSeekRelative = 2 };

// The one abstraction of a byte sequence: files, memory buffers, the console,
// filters and codecs are all streams. A short read (fewer bytes than asked) is
// how a stream reports the end of its data; misuse and failures are thrown as
// ZtError. Reference-counted: the creator releases its reference with Delete.
class ZtStream : public ZtObject {
  ZT_DECLARE_CAST(ZtStream, ZtObject)

 public:
  ZtStream() = default;
  ZtStream(const ZtStream&) = delete;
  ZtStream& operator=(const ZtStream&) = delete;
  ~ZtStream() override = default;

  // Reads up to count bytes; the number read goes through got when not null.
  virtual void Read(void* dst, unsigned long count, unsigned long* got) = 0;
  // Writes count bytes; the number written goes through written when not null.
  virtual void Write(const void* src, unsigned long count, unsigned long* written) = 0;
  virtual void SetPosition(long offset, eZtFileSeekMode mode) = 0;
  virtual long GetPosition() = 0;
  // A name for messages.
  virtual ZtString GetName() const;
  // True when a move by nothing (SetPosition(0, relative)) does not throw.
  // The streams of the core answer without raising; this default, for other
  // streams, tries the move with the error log paused.
  virtual bool IsPositionable();
};

// Base of streams that implement only some operations: what is not overridden
// throws "ZtUndefProc".
class ZtStreamImplemented : public ZtStream {
 public:
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
};

// A sink: writes are discarded and reported complete; the position is always 0.
class ZtNullStream : public ZtStreamImplemented {
 public:
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  bool IsPositionable() override { return true; }
};

// Binary values in a chosen byte order. The strict reads throw "ZtFormatErr"
// when the stream delivers fewer bytes than asked; the others return what they
// have (missing bytes read as 0).
void WriteUChar(ZtStream* s, unsigned char b);
void WriteUShort(ZtStream* s, unsigned short v, eEndian order);
// Writes the low 32 bits of v.
void WriteULong(ZtStream* s, unsigned long v, eEndian order);
unsigned char ReadUChar(ZtStream* s, bool strict);
unsigned short ReadUShort(ZtStream* s, bool strict, eEndian order);
// A 32-bit value; the upper bits of the result are 0.
unsigned long ReadULong(ZtStream* s, bool strict, eEndian order);
void ReadData(ZtStream* s, unsigned long n, unsigned char* dst, bool strict);

// One length byte, then that many bytes. Strings longer than 255 bytes throw
// "ZtArgErr" rather than being stored cut.
void WritePascalString(ZtStream* s, const ZtString& t);
ZtString ReadPascalString(ZtStream* s, bool strict);

// The bytes of t, no length or terminator; nothing for a null stream.
void ZtWriteString(ZtStream* s, const ZtString& t);
// The rest of s as a binary string; empty for a null stream.
ZtString ZtReadString(ZtStream* s);

// Copies n bytes, or everything up to the end of src when n <= 0, in blocks of
// block bytes.
void ZtCopyStream(ZtStream& src, ZtStream& dst, long n, unsigned long block);

// printf-style text written to s (C locale, no length limit); nothing for a
// null stream.
void ZtPrintf(ZtStream* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ZtvPrintf(ZtStream* s, const char* format, va_list args);

// Values as text: strings as their bytes, numbers with "%d", "%u", "%ld",
// "%lu" and "%7.2f".
ZtStream& operator<<(ZtStream& s, const ZtString& text);
ZtStream& operator<<(ZtStream& s, const char* text);
ZtStream& operator<<(ZtStream& s, int v);
ZtStream& operator<<(ZtStream& s, unsigned int v);
ZtStream& operator<<(ZtStream& s, long v);
ZtStream& operator<<(ZtStream& s, unsigned long v);
ZtStream& operator<<(ZtStream& s, double v);

#endif
