#ifndef ZTCORE_ZTSTRING_H
#define ZTCORE_ZTSTRING_H

#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "ZtCore/ZtByteOrder.h"

template <class T>
class ZtArray;

// The shared text block behind a ZtString, allocated in one piece: this header
// followed by capacity + 1 content bytes. The byte at index capacity is always
// NUL, and so is the byte at index length after every complete write.
struct ZtStringData {
  int64_t refCount;  // ZtStrings holding the block
  int64_t capacity;  // content bytes available, the terminating NUL not counted
  int64_t length;    // content bytes; -1 = not yet counted (text blocks only)
  uint8_t binary;    // 0 = text block, 1 = binary block (explicit length, may hold NULs)

  char* Bytes() { return reinterpret_cast<char*>(this + 1); }
  const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

// A block of capacity n with count 1. With src, n bytes are copied and the
// length is n; without, a binary block has length n (bytes undefined) and a
// text block length 0. A negative n raises "ZtArgErr".
ZtStringData* NewStringData(const char* src, long n, bool binary);

// The text value of the system: one pointer to a shared, reference-counted
// block, copied on the first write to a shared block. UTF-8 by convention; the
// same class carries binary data with an explicit length. No block means "".
//
// Strings are not synchronised: a string and its copies belong to one thread.
class ZtString {
 public:
  // --- Construction and release -------------------------------------------
  ZtString() noexcept {}
  // Capacity 0: no block. Otherwise an empty text with room for capacity
  // bytes, or a binary string of capacity undefined bytes.
  explicit ZtString(long capacity, bool binary = false);
  explicit ZtString(int capacity, bool binary = false) : ZtString(static_cast<long>(capacity), binary) {}
  ZtString(const char* text);  // implicit: texts are passed where strings are expected
  // A one-byte text block, also for NUL. Implicit for char alone, so that
  // `ZtString s = 'c'` works while other integers do not turn into one byte
  // unnoticed (they would pick this constructor through a narrowing conversion).
  template <std::same_as<char> C>
  ZtString(C c) : mData(NewStringData(&c, 1, false)) {}
  // A length-prefixed string: a length byte followed by that many bytes.
  explicit ZtString(const unsigned char* counted);
  ZtString(const void* bytes, long n, bool binary);
  // Takes the block as it is, count unchanged.
  explicit ZtString(ZtStringData* block) : mData(block) {}
  // A binary string of n wide characters (4 bytes each); a negative n takes
  // the units up to the terminating zero unit.
  ZtString(const wchar_t* wide, long n);
  ZtString(const ZtString& other) noexcept : mData(other.mData) {
    if (mData) ++mData->refCount;
  }
  ZtString(ZtString&& other) noexcept : mData(other.mData) { other.mData = nullptr; }
  ~ZtString() {
    if (mData && --mData->refCount <= 0) FreeBlock(mData);
  }

  // --- Assignment -----------------------------------------------------------
  ZtString& operator=(const ZtString& other) noexcept {
    ZtStringData* block = other.mData;
    if (block != mData) {
      if (block) ++block->refCount;
      ZtStringData* old = mData;
      mData = block;
      if (old && --old->refCount <= 0) FreeBlock(old);
    }
    return *this;
  }
  ZtString& operator=(ZtString&& other) noexcept {
    if (this != &other) {
      ZtStringData* old = mData;
      mData = other.mData;
      other.mData = nullptr;
      if (old && --old->refCount <= 0) FreeBlock(old);
    }
    return *this;
  }
  ZtString& operator=(const char* text);
  ZtString& operator=(char c);
  ZtString& operator=(const unsigned char* counted);
  // n = 0: empty. Otherwise a text block of capacity n holding n copied bytes;
  // null bytes give an empty text with room for n.
  void Set(const void* bytes, long n);

  // --- Access -----------------------------------------------------------------
  const char* c_str() const;
  long length() const;
  bool isEmpty() const;
  // Valid indexes are 0 <= i < capacity (not length); others raise "ZtIndexError".
  char operator[](int i) const;
  char operator[](long i) const;
  char& operator[](int i) { return (*this)[static_cast<long>(i)]; }
  // A block of this string's own is written at once; a shared one is copied
  // first (WriteAccess).
  char& operator[](long i) {
    ZtStringData* block = mData;
    if (block && block->refCount == 1 && i >= 0 && i < block->capacity) [[likely]] {
      if (!block->binary) block->length = -1;
      return block->Bytes()[i];
    }
    return WriteAt(i);
  }
  // The writable bytes (after WriteAccess(true)); null for no block.
  void* Get(long* length = nullptr);
  // Declares how many bytes are valid after writing through Get or operator[].
  void SetLength(long n);
  // Writes a length-prefixed string of at most max (0..255) bytes into buffer.
  unsigned char* p_str(unsigned char* buffer, long max) const;
  // Makes the block this string's own before a write; with lengthUnknown a
  // text block's length is recounted by the next reader.
  void WriteAccess(bool lengthUnknown);

  // --- Appending ------------------------------------------------------------
  // The common case, a block of this string's own with room for the bytes,
  // is written here; the rest (no block, a shared block, growing) goes
  // through WriteAccess and CatStringData.
  ZtString& operator+=(const char* text) {
    if (text) {
      const long n = static_cast<long>(std::strlen(text));
      if (HasRoomOfItsOwn(n)) [[likely]] {
        AppendInPlace(text, n);
        return *this;
      }
    }
    return AppendSlow(text);
  }
  ZtString& operator+=(const ZtString& other);
  ZtString& operator+=(char c) {
    if (c != '\0' && HasRoomOfItsOwn(1)) [[likely]] {
      AppendInPlace(&c, 1);
      return *this;
    }
    return AppendCharSlow(c);
  }
  ZtString& operator+=(const unsigned char* counted);

  // --- Comparison -----------------------------------------------------------
  int cmp(const char* text) const;
  int cmp(const ZtString& other) const;
  int cmpIgnoreCase(const char* text) const;
  int cmpIgnoreCase(const ZtString& other) const;

  // --- Numbers (C locale, whatever the process locale) ----------------------
  long atol() const;
  double atof() const;  // the first ',' is read as '.'
  bool atob() const;
  ZtString ltoa(long v);
  ZtString ftoa(double v, const char* format = nullptr);
  ZtString btoa(bool v);

  // --- Formatting -----------------------------------------------------------
  ZtString& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  ZtString& vsprintf(const char* format, va_list args);

  // --- Case and order (copies) ----------------------------------------------
  ZtString hiCase() const;
  ZtString loCase() const;
  ZtString reverse() const;

  // --- Searching (positions are byte offsets, -1 when nothing is found) -----
  long find(const ZtString& needle, long first = 0, bool ignoreCase = false) const;
  long findreverse(const ZtString& needle, bool ignoreCase = false) const;
  long find(char c, long first = 0) const;
  long findreverse(char c) const;
  long containsChar(const ZtString& set) const;
  bool IsWhiteSpace(char c, const ZtString& set) const;

  // --- Cutting and replacing (copies) ---------------------------------------
  ZtString substr(long pos, long n = -1) const;
  ZtString replace(const ZtString& from, const ZtString& to, bool ignoreCase = false) const;
  ZtString replace_last(const ZtString& from, const ZtString& to, bool ignoreCase = false) const;
  ZtString replace(char from, char to) const;
  ZtString RmvFront(const ZtString& prefix, bool ignoreCase = false) const;
  ZtString RmvBack(const ZtString& suffix, bool ignoreCase = false) const;
  ZtString strip(const ZtString& set, bool front = true, bool back = true) const;
  // Each run of the characters of blanks inside the text made one blank,
  // those at either end left out (a name or a line as a reader says it).
  ZtString CollapsedBlanks(const ZtString& blanks = ZtString(" ")) const;
  ZtString stripTrailingZeros() const;
  ZtString Filter(const ZtString& set, bool remove) const;
  ZtString adjustLineFeed(const ZtString& lineEnd) const;
  ZtString getLineFeed() const;

  // --- Quoting --------------------------------------------------------------
  ZtString QuoteString() const;
  ZtString UnQuoteString() const;

  // --- Words (separators: the delimiter set, or NUL, TAB, LF, CR and blank) -
  ZtString ReadString(long& pos, bool quotes = false, const ZtString& delimiters = ZtString()) const;
  ZtString ReadWord(int index, bool quotes = false, const ZtString& delimiters = ZtString()) const;
  int FindWord(const ZtString& word, bool quotes = false, const ZtString& delimiters = ZtString()) const;
  int CountWords(bool quotes = false, const ZtString& delimiters = ZtString()) const;
  void ReadStrings(ZtArray<ZtString>& words, const ZtString& delimiters = ZtString()) const;
  void Split(ZtArray<ZtString>& pieces, char separator) const;
  ZtString& MergeStrings(const ZtArray<ZtString>& pieces, const ZtString& separator);

  // --- UTF-8 checks and wide characters -------------------------------------
  // Texts are read by ZtUTF8: a byte that begins no well-formed character is
  // the Latin-1 character of its value.
  // The bytes (up to the first NUL) that begin no well-formed character.
  int CheckUTF8() const;
  // The text as well-formed UTF-8: each of those bytes becomes the UTF-8 of
  // its Latin-1 character, the rest stays as it is.
  ZtString WellFormedUTF8() const;
  // Appends the UTF-8 form of one character (U+FFFD for a value that is
  // none: a surrogate, one past U+10FFFF).
  ZtString& AppendUTF8Char(uint32_t c);
  ZtString UTF8ToWCHAR() const;
  ZtString WCHARToUTF8() const;

  // --- UTF-16 ---------------------------------------------------------------
  // UTF-16 in the order given. With byteOrderMark a first unit that is a
  // byte-order mark is read as one (it gives nothing and may turn the
  // order), as UTF8ToUTF16 writes it; without, every unit is a character's.
  ZtString UTF16ToUTF8(eEndian order, bool byteOrderMark = true) const;
  ZtString UTF8ToUTF16(eEndian order, bool byteOrderMark, ZtString* problems = nullptr) const;

  // --- Single-byte sets -----------------------------------------------------
  ZtString ISO8859_1ToUTF8() const;
  ZtString UTF8ToISO8859_1() const;
  ZtString ISO8859_1To7bit() const;
  ZtString MacRomanToISO8859_1() const;
  ZtString ISO8859_1ToMacRoman() const;
  ZtString MacRomanToUTF8() const;
  ZtString UTF8ToMacRoman() const;

  // --- Escapes --------------------------------------------------------------
  ZtString UTF8_7bitEncode() const;
  ZtString URIEncode() const;

  // --- Hexadecimal text -----------------------------------------------------
  ZtString& Bin2Str(const void* bytes, long n);
  ZtString BinStr2Str() const;
  long BinSize() const;
  // bytes must have room for BinSize() bytes.
  void Str2Bin(void* bytes, long* n) const;
  ZtString Str2BinStr() const;

  // --- Signatures -----------------------------------------------------------
  uint32_t ToSig() const;
  ZtString FromSig(unsigned long signature);

 private:
  friend bool operator==(const ZtString& a, const ZtString& b);

  void Release();
  void Adopt(ZtStringData* block);
  static void FreeBlock(ZtStringData* block) noexcept;
  // A block held only by this string, with a known length and room for n
  // more bytes.
  bool HasRoomOfItsOwn(long n) const {
    const ZtStringData* block = mData;
    return block && block->refCount == 1 && block->length >= 0 && n <= block->capacity - block->length;
  }
  void AppendInPlace(const char* bytes, long n) {
    char* end = mData->Bytes() + mData->length;
    std::memcpy(end, bytes, static_cast<size_t>(n));
    end[n] = '\0';
    mData->length += n;
  }
  ZtString& AppendSlow(const char* text);
  ZtString& AppendCharSlow(char c);
  char& WriteAt(long i);
  void CatStringData(const char* bytes, long n);
  void ReplaceWithText(const char* bytes, long n);
  void CheckIndex(long i) const;
  void AssignFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

  ZtStringData* mData = nullptr;
};

// Appending forms; numbers are formatted in the C locale.
ZtString& operator<<(ZtString& s, const char* text);
ZtString& operator<<(ZtString& s, const ZtString& other);
ZtString& operator<<(ZtString& s, int v);
ZtString& operator<<(ZtString& s, long v);
ZtString& operator<<(ZtString& s, unsigned long v);
ZtString& operator<<(ZtString& s, unsigned int v);
ZtString& operator<<(ZtString& s, double v);
// A char would otherwise be promoted to int and appended as its number.
ZtString& operator<<(ZtString& s, char c) = delete;

ZtString operator+(const ZtString& a, const ZtString& b);
ZtString operator+(const ZtString& a, char c);
ZtString operator+(char c, const ZtString& b);

bool operator==(const ZtString& a, const ZtString& b);
bool operator!=(const ZtString& a, const ZtString& b);
bool operator==(const char* a, const ZtString& b);
bool operator==(const ZtString& a, const char* b);
bool operator!=(const char* a, const ZtString& b);
bool operator!=(const ZtString& a, const char* b);
bool operator<(const ZtString& a, const ZtString& b);
bool operator<=(const ZtString& a, const ZtString& b);
bool operator>(const ZtString& a, const ZtString& b);
bool operator>=(const ZtString& a, const ZtString& b);

#endif
