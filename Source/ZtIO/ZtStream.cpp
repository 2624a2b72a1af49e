#include "ZtIO/ZtStream.h"

#include <cstring>
#include <memory>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtMemory.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"

// ---------------------------------------------------------------------------
// ZtStream

ZtString ZtStream::GetName() const {
  return ZtString("ZtStream");
}

bool ZtStream::IsPositionable() {
  // A stream that cannot move raises: that is the answer, not an error.
  const ZtErrorLogPause quiet;
  try {
    SetPosition(0, kZtSeekRelative);
  } catch (const ZtError&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// ZtStreamImplemented

void ZtStreamImplemented::Read(void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtStreamImplemented::Write(const void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtStreamImplemented::SetPosition(long, eZtFileSeekMode) {
  ZT_THROW(ZtErr::UndefProc);
}

long ZtStreamImplemented::GetPosition() {
  ZT_THROW(ZtErr::UndefProc);
}

// ---------------------------------------------------------------------------
// ZtNullStream

void ZtNullStream::Write(const void*, unsigned long count, unsigned long* written) {
  if (written) *written = count;
}

void ZtNullStream::SetPosition(long, eZtFileSeekMode) {}

long ZtNullStream::GetPosition() {
  return 0;
}

// ---------------------------------------------------------------------------
// Binary values

namespace {

// The binary helpers need a stream; a null one is a caller's mistake.
ZtStream& Required(ZtStream* s) {
  if (!s) ZT_THROW(ZtErr::ArgErr);
  return *s;
}

// Reads n bytes into dst; a strict read that comes short is a format error.
// Bytes that could not be read are left zero.
void ReadExactly(ZtStream* s, void* dst, unsigned long n, bool strict) {
  unsigned long got = 0;
  Required(s).Read(dst, n, &got);
  if (got < n) {
    if (strict) ZT_THROW(ZtErr::FormatErr);
    std::memset(static_cast<unsigned char*>(dst) + got, 0, n - got);
  }
}

void WriteAll(ZtStream& s, const void* src, unsigned long n) {
  s.Write(src, n, nullptr);
}

}  // namespace

void WriteUChar(ZtStream* s, unsigned char b) {
  WriteAll(Required(s), &b, 1);
}

void WriteUShort(ZtStream* s, unsigned short v, eEndian order) {
  if (order != ZtGetEndian()) v = static_cast<unsigned short>(SwapShort(static_cast<int16_t>(v)));
  WriteAll(Required(s), &v, sizeof v);
}

void WriteULong(ZtStream* s, unsigned long v, eEndian order) {
  uint32_t low = static_cast<uint32_t>(v);
  if (order != ZtGetEndian()) low = SwapLong(low);
  WriteAll(Required(s), &low, sizeof low);
}

unsigned char ReadUChar(ZtStream* s, bool strict) {
  unsigned char b = 0;
  ReadExactly(s, &b, 1, strict);
  return b;
}

unsigned short ReadUShort(ZtStream* s, bool strict, eEndian order) {
  unsigned short v = 0;
  ReadExactly(s, &v, sizeof v, strict);
  if (order != ZtGetEndian()) v = static_cast<unsigned short>(SwapShort(static_cast<int16_t>(v)));
  return v;
}

unsigned long ReadULong(ZtStream* s, bool strict, eEndian order) {
  uint32_t v = 0;
  ReadExactly(s, &v, sizeof v, strict);
  if (order != ZtGetEndian()) v = SwapLong(v);
  return v;
}

void ReadData(ZtStream* s, unsigned long n, unsigned char* dst, bool strict) {
  if (n > 0 && !dst) ZT_THROW(ZtErr::ArgErr);
  ReadExactly(s, dst, n, strict);
}

// ---------------------------------------------------------------------------
// Strings

void WritePascalString(ZtStream* s, const ZtString& t) {
  ZtStream& stream = Required(s);
  const long n = t.length();
  // One length byte cannot announce more; storing the string cut would lose
  // data without a word.
  if (n > 255) ZT_THROW(ZtErr::ArgErr);
  WriteUChar(&stream, static_cast<unsigned char>(n));
  WriteAll(stream, t.c_str(), static_cast<unsigned long>(n));
}

ZtString ReadPascalString(ZtStream* s, bool strict) {
  const unsigned long n = ReadUChar(s, strict);
  if (n == 0) return ZtString();
  unsigned char bytes[255];
  ReadExactly(s, bytes, n, strict);
  return ZtString(bytes, static_cast<long>(n), false);
}

void ZtWriteString(ZtStream* s, const ZtString& t) {
  if (!s) return;
  WriteAll(*s, t.c_str(), static_cast<unsigned long>(t.length()));
}

ZtString ZtReadString(ZtStream* s) {
  if (!s) return ZtString();
  ZtBuffer buffer;
  ZtCopyStream(*s, buffer, 0, 1024);
  return buffer.GetString();
}

// ---------------------------------------------------------------------------
// Copy

void ZtCopyStream(ZtStream& src, ZtStream& dst, long n, unsigned long block) {
  // A block of 0 bytes would never see the short read that ends a full copy.
  if (block == 0) ZT_THROW(ZtErr::ArgErr);
  std::unique_ptr<void, void (*)(void*)> memory(ZtAlloc(block), ZtFree);
  void* bytes = memory.get();
  unsigned long got = 0;
  if (n > 0) {
    unsigned long left = static_cast<unsigned long>(n);
    while (left > 0) {
      const unsigned long want = left < block ? left : block;
      got = 0;
      src.Read(bytes, want, &got);
      if (got == 0) break;
      // A source that reports more than it was asked for must neither make the
      // write read beyond the copy block nor run the count below zero.
      if (got > want) got = want;
      dst.Write(bytes, got, nullptr);
      left -= got;
    }
    return;
  }
  do {
    got = 0;
    src.Read(bytes, block, &got);
    if (got > block) got = block;  // never write from beyond the copy block
    if (got > 0) dst.Write(bytes, got, nullptr);
  } while (got >= block);
}

// ---------------------------------------------------------------------------
// Formatted text

void ZtPrintf(ZtStream* s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ZtvPrintf(s, format, args);
  va_end(args);
}

void ZtvPrintf(ZtStream* s, const char* format, va_list args) {
  if (!s) return;
  const std::string text = ZtFormatV(format, args);
  WriteAll(*s, text.data(), text.size());
}

namespace {

ZtStream& WriteFormatted(ZtStream& s, const std::string& text) {
  WriteAll(s, text.data(), text.size());
  return s;
}

}  // namespace

ZtStream& operator<<(ZtStream& s, const ZtString& text) {
  WriteAll(s, text.c_str(), static_cast<unsigned long>(text.length()));
  return s;
}

ZtStream& operator<<(ZtStream& s, const char* text) {
  if (text) WriteAll(s, text, std::strlen(text));
  return s;
}

ZtStream& operator<<(ZtStream& s, int v) {
  return WriteFormatted(s, ZtFormat("%d", v));
}

ZtStream& operator<<(ZtStream& s, unsigned int v) {
  return WriteFormatted(s, ZtFormat("%u", v));
}

ZtStream& operator<<(ZtStream& s, long v) {
  return WriteFormatted(s, ZtFormat("%ld", v));
}

ZtStream& operator<<(ZtStream& s, unsigned long v) {
  return WriteFormatted(s, ZtFormat("%lu", v));
}

ZtStream& operator<<(ZtStream& s, double v) {
  return WriteFormatted(s, ZtFormat("%7.2f", v));
}
