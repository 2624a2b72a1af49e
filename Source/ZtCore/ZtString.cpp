/*
 * Keeps a string as a pointer to a reference-counted heap block with a header, the bytes and a
 * closing zero; a null pointer reads as the empty string. Whole-value assignments build a new
 * block and hand it to Adopt, while edits in place call WriteAccess first, which separates a
 * shared block. Appends then go to CatStringData, which needs a sole holder. A text block may
 * carry length -1, not counted yet, and BlockLength counts it on demand; a binary block has an
 * explicit length and may contain zeros.
 */
#include "ZtCore/ZtString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtStringTools.h"

namespace {

// String blocks live in the C heap, so that a block held by one string can
// grow in place (realloc) when an append needs room.
size_t BlockBytes(long capacity) {
  // The extra byte is for the closing zero: capacity 10 takes the header plus 11 bytes.
  return sizeof(ZtStringData) + static_cast<size_t>(capacity) + 1;
}

ZtStringData* AllocateStringData(long capacity) {
  void* block = std::malloc(BlockBytes(capacity));
  if (!block) throw std::bad_alloc();
  return static_cast<ZtStringData*>(block);
}

void FreeStringData(ZtStringData* block) {
  std::free(block);
}

// The length of a block, counting a text block's unknown length first.
long BlockLength(ZtStringData* block) {
  if (!block) return 0;
  // The count is stored, so it is not repeated until the length is marked unknown again. In a
  // binary block zeros are content, and strlen would stop at the first.
  if (block->length < 0 && !block->binary) block->length = static_cast<int64_t>(std::strlen(block->Bytes()));
  return static_cast<long>(block->length);
}

// The text of a length-prefixed string: its length byte and the bytes after it.
long CountedLength(const unsigned char* counted) {
  return counted ? counted[0] : 0;
}

}  // namespace

// The block starts with one holder, the caller, who must pass it to a string. Without src the
// bytes stay unset: a binary block still reports n bytes, a text block starts as "" with room for
// n.
ZtStringData* NewStringData(const char* src, long n, bool binary) {
  if (n < 0) ZT_THROW(ZtErr::ArgErr);
  // Header, n and closing zero together stay within LONG_MAX, so the sum in BlockBytes cannot
  // wrap.
  if (static_cast<unsigned long>(n) > LONG_MAX - sizeof(ZtStringData) - 1) ZT_THROW(ZtErr::MemFullErr);
  ZtStringData* block = AllocateStringData(n);
  block->refCount = 1;
  block->capacity = n;
  block->binary = binary ? 1 : 0;
  char* bytes = block->Bytes();
  bytes[n] = '\0';
  if (src) {
    std::memcpy(bytes, src, static_cast<size_t>(n));
    block->length = n;
  } else if (binary) {
    block->length = n;
  } else {
    block->length = 0;
    bytes[0] = '\0';
  }
  return block;
}

// --- Construction and release ------------------------------------------------

ZtString::ZtString(long capacity, bool binary) {
  if (capacity < 0) ZT_THROW(ZtErr::ArgErr);
  if (capacity > 0) mData = NewStringData(nullptr, capacity, binary);
}

ZtString::ZtString(const char* text) {
  if (text) mData = NewStringData(text, static_cast<long>(std::strlen(text)), false);
}

ZtString::ZtString(const unsigned char* counted) {
  if (counted)
    mData = NewStringData(reinterpret_cast<const char*>(counted + 1), CountedLength(counted), false);
}

ZtString::ZtString(const void* bytes, long n, bool binary) {
  if (n < 0) ZT_THROW(ZtErr::ArgErr);
  if (n > 0) mData = NewStringData(static_cast<const char*>(bytes), n, binary);
}

void ZtString::FreeBlock(ZtStringData* block) noexcept {
  FreeStringData(block);
}

void ZtString::Release() {
  if (mData && --mData->refCount <= 0) FreeStringData(mData);
  mData = nullptr;
}

// Takes over a block that already counts this string as a holder. The old
// block is released only now, so the new one may have been made from it.
void ZtString::Adopt(ZtStringData* block) {
  ZtStringData* old = mData;
  mData = block;
  if (old && --old->refCount <= 0) FreeStringData(old);
}

// --- Assignment ----------------------------------------------------------------

ZtString& ZtString::operator=(const char* text) {
  // The new block is filled before Adopt lets the old one go, so text may point into this string's
  // own bytes.
  Adopt(text ? NewStringData(text, static_cast<long>(std::strlen(text)), false) : nullptr);
  return *this;
}

ZtString& ZtString::operator=(char c) {
  Adopt(NewStringData(&c, 1, false));
  return *this;
}

ZtString& ZtString::operator=(const unsigned char* counted) {
  Adopt(counted ? NewStringData(reinterpret_cast<const char*>(counted + 1), CountedLength(counted), false)
                : nullptr);
  return *this;
}

void ZtString::Set(const void* bytes, long n) {
  if (n < 0) ZT_THROW(ZtErr::ArgErr);
  Adopt(n == 0 ? nullptr : NewStringData(static_cast<const char*>(bytes), n, false));
}

void ZtString::ReplaceWithText(const char* bytes, long n) {
  // Unlike Set, an n of 0 still leaves a block, holding an empty text.
  Adopt(NewStringData(bytes, n, false));
}

// --- Access ----------------------------------------------------------------------

const char* ZtString::c_str() const {
  return mData ? mData->Bytes() : "";
}

long ZtString::length() const {
  return BlockLength(mData);
}

bool ZtString::isEmpty() const {
  return length() < 1;
}

void ZtString::CheckIndex(long i) const {
  // The bound is the capacity, not the length, so a string made with room for 10 bytes can be
  // filled by index before its length is known.
  if (!mData || i < 0 || i >= mData->capacity) ZT_THROW(ZtErr::IndexError);
}

char ZtString::operator[](int i) const {
  return (*this)[static_cast<long>(i)];
}

char ZtString::operator[](long i) const {
  CheckIndex(i);
  return mData->Bytes()[i];
}

char& ZtString::WriteAt(long i) {
  CheckIndex(i);
  // A shared block is copied at its length: an index past the content would
  // lie outside the copy, so it is refused before anything changes.
  if (mData->refCount > 1 && i >= length()) ZT_THROW(ZtErr::IndexError);
  // The caller may store a zero and so shorten the text, hence the length is marked unknown.
  WriteAccess(true);
  return mData->Bytes()[i];
}

void* ZtString::Get(long* lengthOut) {
  if (!mData) return nullptr;
  // Taken before WriteAccess marks a text length unknown; a later count would stop at the first
  // zero.
  long n = length();
  WriteAccess(true);
  if (lengthOut) *lengthOut = n;
  return mData->Bytes();
}

void ZtString::SetLength(long n) {
  if (!mData) ZT_THROW(ZtErr::IndexError);
  // -1 marks a text length as unknown; a binary block needs an explicit one.
  if (n < -1 || (n == -1 && mData->binary)) ZT_THROW(ZtErr::ArgErr);
  // WriteAccess copies a shared block at its content length, so spare room is lost: with capacity
  // 20 and 5 bytes of content, n may reach 5 when shared and 20 when not.
  long room = mData->refCount > 1 ? length() : static_cast<long>(mData->capacity);
  if (n > room) ZT_THROW(ZtErr::IndexError);
  // The length belongs to this string's content only: never change a block
  // that other strings still hold.
  WriteAccess(false);
  mData->length = n;
}

// Writes a length byte and then the bytes, without a closing zero, so buffer needs up to max + 1
// bytes. "hello" with max 3 becomes 3, 'h', 'e', 'l'.
unsigned char* ZtString::p_str(unsigned char* buffer, long max) const {
  if (max < 0 || max > 255) ZT_THROW(ZtErr::ArgErr);
  if (!buffer) return nullptr;
  long n = length() < max ? length() : max;
  buffer[0] = static_cast<unsigned char>(n);
  std::memcpy(buffer + 1, c_str(), static_cast<size_t>(n));
  return buffer;
}

// Makes this string the sole holder of a block, creating an empty one if there is none, so callers
// can use mData afterwards. Pass true when bytes will be written without setting the length; a
// binary block keeps its length, as it cannot be counted.
void ZtString::WriteAccess(bool lengthUnknown) {
  if (!mData) {
    mData = NewStringData(nullptr, 0, false);
  } else if (mData->refCount > 1) {
    long n = length();
    ZtStringData* copy = NewStringData(mData->Bytes(), n, mData->binary != 0);
    // The copy exists by now, so a failed allocation has changed nothing. The count was above 1
    // and cannot reach 0 here.
    --mData->refCount;
    mData = copy;
  }
  if (lengthUnknown && !mData->binary) mData->length = -1;
}

// --- Appending ---------------------------------------------------------------------

// Appends n bytes to a block held only by this string. The bytes may lie in
// the block itself (s += s): they are found again after the block moved.
void ZtString::CatStringData(const char* bytes, long n) {
  if (n < 0) ZT_THROW(ZtErr::ArgErr);
  if (!mData) {
    mData = NewStringData(bytes, n, false);
    return;
  }
  // The bytes are changed in place below, which other holders would see; callers run WriteAccess
  // first.
  if (mData->refCount != 1) ZT_THROW(ZtErr::UnexpectedErr);
  if (mData->length < 0 && mData->binary) ZT_THROW(ZtErr::GeneralErr);
  long len = length();
  if (n > LONG_MAX / 2 - len) ZT_THROW(ZtErr::MemFullErr);
  long needed = len + n;
  if (needed > mData->capacity) {
    // Growing by half spares repeated small appends a reallocation each time. Capacity 20 with 18
    // bytes and 5 more needs 23 and gets 30; capacity 4, full, with 2 more needs 6 and is raised
    // to 10.
    long grown = static_cast<long>((3 * mData->capacity) / 2);
    long capacity = needed > grown ? needed : grown;
    if (capacity < 10) capacity = 10;
    const char* oldBytes = mData->Bytes();
    // The position is worked out before realloc, as the old pointers are invalid after it. Bytes
    // that began 2 into the old text are found 2 into the new one.
    const uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t start = reinterpret_cast<uintptr_t>(oldBytes);
    const bool inBlock = at >= start && at <= start + static_cast<uintptr_t>(mData->capacity);
    const uintptr_t offset = at - start;
    void* block = std::realloc(mData, BlockBytes(capacity));
    if (!block) throw std::bad_alloc();
    mData = static_cast<ZtStringData*>(block);
    mData->capacity = capacity;
    mData->Bytes()[capacity] = '\0';
    if (inBlock) bytes = mData->Bytes() + offset;
  }
  if (n > 0) std::memmove(mData->Bytes() + len, bytes, static_cast<size_t>(n));
  mData->length = needed;
  mData->Bytes()[needed] = '\0';
}

// If text lies in this string's shared block, the other holders keep it alive after WriteAccess.
// Null appends nothing but still gives an empty string a block.
ZtString& ZtString::AppendSlow(const char* text) {
  WriteAccess(false);
  if (text) CatStringData(text, static_cast<long>(std::strlen(text)));
  return *this;
}

ZtString& ZtString::operator+=(const ZtString& other) {
  // Hold other's block: when other is a copy of this string, WriteAccess
  // would otherwise leave its bytes without a holder.
  ZtString keep(other);
  WriteAccess(false);
  CatStringData(keep.c_str(), keep.length());
  return *this;
}

ZtString& ZtString::AppendCharSlow(char c) {
  WriteAccess(false);
  // A zero byte adds nothing, in a binary string too.
  if (c != '\0') CatStringData(&c, 1);
  return *this;
}

ZtString& ZtString::operator+=(const unsigned char* counted) {
  WriteAccess(false);
  if (counted) CatStringData(reinterpret_cast<const char*>(counted + 1), CountedLength(counted));
  return *this;
}

ZtString& operator<<(ZtString& s, const char* text) {
  return s += text;
}
ZtString& operator<<(ZtString& s, const ZtString& other) {
  return s += other;
}
ZtString& operator<<(ZtString& s, int v) {
  return s << static_cast<long>(v);
}
ZtString& operator<<(ZtString& s, long v) {
  return s += ZtFormat("%ld", v).c_str();
}
ZtString& operator<<(ZtString& s, unsigned long v) {
  return s += ZtFormat("%lu", v).c_str();
}
ZtString& operator<<(ZtString& s, unsigned int v) {
  return s += ZtFormat("%u", v).c_str();
}
ZtString& operator<<(ZtString& s, double v) {
  // Six decimals in the C locale: 0.15 is appended as "0.150000".
  return s += ZtFormat("%f", v).c_str();
}

ZtString operator+(const ZtString& a, const ZtString& b) {
  ZtString result(a);
  result += b;
  return result;
}

ZtString operator+(const ZtString& a, char c) {
  ZtString result(a);
  result += c;
  return result;
}

ZtString operator+(char c, const ZtString& b) {
  ZtString result(c);
  result += b;
  return result;
}

// --- Comparison ------------------------------------------------------------------

bool operator==(const ZtString& a, const ZtString& b) {
  if (a.mData == b.mData) return true;
  if (!a.mData || !b.mData) return std::strcmp(a.c_str(), b.c_str()) == 0;
  if (!a.mData->binary && !b.mData->binary) return std::strcmp(a.c_str(), b.c_str()) == 0;
  // With a binary side, zeros are content, so the lengths and all bytes must match; strcmp would
  // stop at the first zero.
  long n = a.length();
  return n == b.length() && std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(n)) == 0;
}

bool operator!=(const ZtString& a, const ZtString& b) {
  return !(a == b);
}

bool operator==(const char* a, const ZtString& b) {
  // A null pointer equals any string without content, with or without a block.
  if (!a) return b.isEmpty();
  return std::strcmp(a, b.c_str()) == 0;
}

bool operator==(const ZtString& a, const char* b) {
  return b == a;
}
bool operator!=(const char* a, const ZtString& b) {
  return !(a == b);
}
bool operator!=(const ZtString& a, const char* b) {
  return !(b == a);
}
bool operator<(const ZtString& a, const ZtString& b) {
  // The order is that of strcmp for binary strings too: by unsigned byte, up to the first zero.
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}
bool operator<=(const ZtString& a, const ZtString& b) {
  return std::strcmp(a.c_str(), b.c_str()) <= 0;
}
bool operator>(const ZtString& a, const ZtString& b) {
  return std::strcmp(a.c_str(), b.c_str()) > 0;
}
bool operator>=(const ZtString& a, const ZtString& b) {
  return std::strcmp(a.c_str(), b.c_str()) >= 0;
}

int ZtString::cmp(const char* text) const {
  if (!text) ZT_THROW(ZtErr::ArgErr);
  return std::strcmp(c_str(), text);
}

int ZtString::cmp(const ZtString& other) const {
  return std::strcmp(c_str(), other.c_str());
}

int ZtString::cmpIgnoreCase(const char* text) const {
  if (!text) ZT_THROW(ZtErr::ArgErr);
  return Ztstricmp(c_str(), text);
}

int ZtString::cmpIgnoreCase(const ZtString& other) const {
  return Ztstricmp(c_str(), other.c_str());
}

// --- Numbers -------------------------------------------------------------------------

long ZtString::atol() const {
  // Reading stops at the first character that is no digit: "12mm" gives 12, a text without a
  // number 0, and a value out of range the nearest limit of long.
  return std::strtol(c_str(), nullptr, 10);
}

double ZtString::atof() const {
  std::string text(c_str());
  size_t comma = text.find(',');
  // The first comma becomes the decimal point, in a copy, so the string itself stays as it is:
  // "0,15" gives 0.15.
  if (comma != std::string::npos) text[comma] = '.';
  return ZtParseDouble(text.c_str(), nullptr);
}

bool ZtString::atob() const {
  // Any nonzero leading number is true, such as "2" or "-1"; a text without one reads as 0 and is
  // left to the two words.
  return atol() != 0 || cmpIgnoreCase("true") == 0 || cmpIgnoreCase("yes") == 0;
}

void ZtString::AssignFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZtFormatV(format, args);
  va_end(args);
  ReplaceWithText(text.data(), static_cast<long>(text.size()));
}

// Changes this string and returns a copy, so further calls on the result do not reach this string.
ZtString ZtString::ltoa(long v) {
  AssignFormatted("%ld", v);
  return *this;
}

ZtString ZtString::ftoa(double v, const char* format) {
  std::string text = ZtFormat(format ? format : "%f", v);
  ReplaceWithText(text.data(), static_cast<long>(text.size()));
  return *this;
}

ZtString ZtString::btoa(bool v) {
  *this = v ? "1" : "0";
  return *this;
}

// --- Formatting ----------------------------------------------------------------------

ZtString& ZtString::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsprintf(format, args);
  va_end(args);
  return *this;
}

ZtString& ZtString::vsprintf(const char* format, va_list args) {
  if (!format) ZT_THROW(ZtErr::ArgErr);
  // Formatted first and assigned after: the arguments may be this string's
  // own text.
  std::string text = ZtFormatV(format, args);
  ReplaceWithText(text.data(), static_cast<long>(text.size()));
  return *this;
}

// --- Case and order ---------------------------------------------------------------

namespace {

// A copy of s's bytes with every byte in [from, to] shifted by delta.
ZtString ShiftLetters(const ZtString& s, bool binary, char from, char to, int delta) {
  // The explicit length keeps bytes after an embedded zero. An empty s gives a result without a
  // block, for which Get returns null.
  ZtString result(s.c_str(), s.length(), binary);
  long n = 0;
  char* bytes = static_cast<char*>(result.Get(&n));
  if (!bytes) return result;
  for (long i = 0; i < n; ++i) {
    // For hiCase delta is -32, so 'b' (98) becomes 'B' (66); bytes outside the range stay.
    if (bytes[i] >= from && bytes[i] <= to) bytes[i] = static_cast<char>(bytes[i] + delta);
  }
  // Get marked the text length unknown; storing n again saves a count and keeps embedded zeros in
  // the content.
  if (!binary) result.SetLength(n);
  return result;
}

}  // namespace

ZtString ZtString::hiCase() const {
  if (!mData) return ZtString();
  return ShiftLetters(*this, mData->binary != 0, 'a', 'z', 'A' - 'a');
}

ZtString ZtString::loCase() const {
  if (!mData) return ZtString();
  return ShiftLetters(*this, mData->binary != 0, 'A', 'Z', 'a' - 'A');
}

ZtString ZtString::reverse() const {
  if (!mData) return ZtString();
  long n = length();
  ZtString result(NewStringData(nullptr, n, mData->binary != 0));
  const char* src = c_str();
  char* dst = result.mData->Bytes();
  // Works by byte from the far end: for "abc", dst[0] takes src[2], giving "cba".
  for (long i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
  dst[n] = '\0';
  // A text block made without src starts at length 0, so the real length must be stored.
  result.mData->length = n;
  return result;
}
