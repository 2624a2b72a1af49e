// Text encodings, hexadecimal forms and signatures of ZtString.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"

namespace {

// Sequence length by lead byte >> 2: 0 marks a continuation byte.
const uint8_t UTF8EncodingLength[64] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6,
};

// Value bits of a lead byte by sequence length.
const uint8_t UTF8StartByteMask[7] = {0x3F, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

constexpr uint32_t kReplacementChar = 0xFFFD;

// ISO 8859-1 byte for each Mac Roman byte from 0x80: a permutation, so the two
// conversions undo each other.
const uint8_t MacRomanToISO8859Table[128] = {
    0xc4, 0xc5, 0xc7, 0xc9, 0xd1, 0xd6, 0xdc, 0xe1, 0xe0, 0xe2, 0xe4, 0xe3, 0xe5, 0xe7, 0xe9, 0xe8,  // 0x80
    0xea, 0xeb, 0xed, 0xec, 0xee, 0xef, 0xf1, 0xf3, 0xf2, 0xf4, 0xf6, 0xf5, 0xfa, 0xf9, 0xfb, 0xfc,  // 0x90
    0xbe, 0xb0, 0xa2, 0xa3, 0xa7, 0x82, 0xb6, 0xdf, 0xae, 0xa9, 0x8e, 0xb4, 0xa8, 0xad, 0xc6, 0xd8,  // 0xa0
    0x8d, 0xb1, 0xb2, 0xb3, 0xa5, 0xb5, 0xa6, 0x87, 0x9f, 0xb9, 0xbc, 0xaa, 0xba, 0xbd, 0xe6, 0xf8,  // 0xb0
    0xbf, 0xa1, 0xac, 0x92, 0x80, 0x81, 0x8c, 0xab, 0xbb, 0x83, 0xa0, 0xc0, 0xc3, 0x90, 0x91, 0x93,  // 0xc0
    0xd0, 0x84, 0x96, 0x94, 0x95, 0xd5, 0xf7, 0xd7, 0xff, 0x99, 0x98, 0xa4, 0x86, 0xdd, 0xde, 0x97,  // 0xd0
    0x88, 0xb7, 0x89, 0x8b, 0x8a, 0xc2, 0xca, 0xc1, 0xcb, 0xc8, 0xcd, 0xce, 0xcf, 0xcc, 0xd3, 0xd4,  // 0xe0
    0xf0, 0xd2, 0xda, 0xdb, 0xd9, 0x9b, 0x9a, 0x85, 0xaf, 0x9d, 0x9c, 0x9e, 0xb8, 0xfd, 0xfe, 0x8f,  // 0xf0
};

// ASCII look-alike for each ISO 8859-1 byte from 0x80.
const uint8_t ISO8859_1To7bitTable[128] = {
    0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f,  // 0x80
    0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f,  // 0x90
    0x20, 0x3f, 0x63, 0x4c, 0x6f, 0x59, 0x7c, 0x53, 0x3f, 0x63, 0x61, 0x3f, 0x2d, 0x20, 0x52, 0x2d,  // 0xa0
    0x6f, 0x3f, 0x32, 0x33, 0x27, 0x6d, 0x3f, 0x2e, 0x20, 0x31, 0x6f, 0x3e, 0x3f, 0x3f, 0x3f, 0x3f,  // 0xb0
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,  // 0xc0
    0x44, 0x4e, 0x4f, 0x4f, 0x4f, 0x4f, 0x4f, 0x78, 0x4f, 0x55, 0x55, 0x55, 0x55, 0x59, 0x3f, 0x73,  // 0xd0
    0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x63, 0x65, 0x65, 0x65, 0x65, 0x69, 0x69, 0x69, 0x69,  // 0xe0
    0x6f, 0x6e, 0x6f, 0x6f, 0x6f, 0x6f, 0x6f, 0x2f, 0x6f, 0x75, 0x75, 0x75, 0x75, 0x79, 0x70, 0x79,  // 0xf0
};

// Unicode for each Mac Roman byte from 0x80 (the apple sign 0xF0 takes the
// private-use code point that the C library's converter uses).
const uint16_t MacRomanToUnicodeTable[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  //
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  //
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xa0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  //
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xb0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  //
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0394, 0x00AB,  // 0xc0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  //
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xd0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  //
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xe0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  //
    0xE01E, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xf0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  //
};

const uint8_t* ISO8859ToMacRomanTable() {
  static const struct Inverse {
    uint8_t table[128];
    Inverse() {
      for (int k = 0; k < 128; ++k) table[MacRomanToISO8859Table[k] - 0x80] = static_cast<uint8_t>(0x80 + k);
    }
  } inverse;
  return inverse.table;
}

// The Mac Roman byte of a character, or '?' when the set lacks it.
char UnicodeToMacRoman(uint32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (int k = 0; k < 128; ++k) {
    if (MacRomanToUnicodeTable[k] == c) return static_cast<char>(0x80 + k);
  }
  return '?';
}

// Reads UTF-8 one character per step, never failing and never reading past
// the first NUL or the end. Malformed input still gives one character per
// step; a step that would decode to 0 gives U+FFFD, so no NUL enters a text.
class Utf8Reader {
 public:
  Utf8Reader(const char* text, long n) : mText(reinterpret_cast<const uint8_t*>(text)), mEnd(n) {}

  bool AtEnd() const { return mPos >= mEnd || mText[mPos] == 0; }
  long Position() const { return mPos; }
  // Set by the last Next(): the lead byte was a continuation byte, or the
  // sequence was cut short by a byte that starts something new (at CutAt()).
  bool BadStart() const { return mBadStart; }
  long CutAt() const { return mCutAt; }

  uint32_t Next() {
    mBadStart = false;
    mCutAt = -1;
    uint8_t b = mText[mPos++];
    int len = UTF8EncodingLength[b >> 2];
    uint32_t value = b & UTF8StartByteMask[len];
    int wanted = len >= 2 ? len - 1 : (len == 0 ? 4 : 0);
    mBadStart = len == 0;
    while (wanted > 0) {
      if (mPos >= mEnd || mText[mPos] == 0) break;
      uint8_t next = mText[mPos];
      if ((next & 0xC0) != 0x80) {
        mCutAt = mPos;
        break;
      }
      value = (value << 6) | (next & 0x3F);
      ++mPos;
      --wanted;
    }
    return value == 0 ? kReplacementChar : value;
  }

 private:
  const uint8_t* mText;
  long mEnd;
  long mPos = 0;
  bool mBadStart = false;
  long mCutAt = -1;
};

// UTF-8 of a value up to 0x1FFFFF.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

uint16_t Swap16(uint16_t u) {
  return static_cast<uint16_t>((u << 8) | (u >> 8));
}

// A text string of the bytes up to the first NUL (a decoded NUL ends a text).
ZtString TextOf(const std::string& bytes) {
  return ZtString(bytes.c_str());
}

// A binary string holding bytes, followed by a zero unit of unitSize bytes.
ZtString BinaryOf(const std::string& bytes, long unitSize) {
  const long n = static_cast<long>(bytes.size());
  ZtString result(n + unitSize, true);
  long capacity = 0;
  char* out = static_cast<char*>(result.Get(&capacity));
  std::memcpy(out, bytes.data(), static_cast<size_t>(n));
  std::memset(out + n, 0, static_cast<size_t>(unitSize));
  result.SetLength(n);
  return result;
}

// Each byte up to the first NUL mapped through map.
template <class Map>
ZtString MapBytes(const ZtString& s, Map map) {
  std::string out;
  for (const char* p = s.c_str(); *p; ++p) out += map(static_cast<uint8_t>(*p));
  return TextOf(out);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// --- UTF-8 checks and wide characters --------------------------------------------

int ZtString::CheckUTF8() const {
  const auto* text = reinterpret_cast<const uint8_t*>(c_str());
  const long n = length();
  int bad = 0;
  long pos = 0;
  while (pos < n && text[pos] != 0) {
    int len = UTF8EncodingLength[text[pos] >> 2];
    ++pos;
    if (len == 0) {
      ++bad;
      continue;
    }
    for (int k = 1; k < len && pos < n && text[pos] != 0; ++k, ++pos) {
      if ((text[pos] & 0xC0) != 0x80) ++bad;
    }
  }
  return bad;
}

ZtString ZtString::UTF8ToWCHAR() const {
  if (!mData) return ZtString();
  std::string units;
  Utf8Reader reader(c_str(), length());
  while (!reader.AtEnd()) {
    uint32_t c = reader.Next();
    units.append(reinterpret_cast<const char*>(&c), 4);
  }
  return BinaryOf(units, 4);
}

ZtString ZtString::WCHARToUTF8() const {
  if (!mData) return ZtString();
  const long units = length() / 4;
  std::string out;
  for (long k = 0; k < units; ++k) {
    int32_t c;
    std::memcpy(&c, c_str() + 4 * k, 4);
    // A negative value is written as its low byte; values past 0x1FFFFF have
    // no form of four bytes and are dropped.
    if (c < 0) {
      out += static_cast<char>(c & 0xFF);
    } else if (c <= 0x1FFFFF) {
      AppendUtf8(out, static_cast<uint32_t>(c));
    }
  }
  return TextOf(out);
}

ZtString::ZtString(const wchar_t* wide, long n) {
  static_assert(sizeof(wchar_t) == 4, "wide characters are 32-bit units");
  if (!wide) return;
  if (n < 0) {
    n = 0;
    while (wide[n] != 0) ++n;
  }
  if (n == 0) return;
  if (n > LONG_MAX / 8) ZT_THROW(ZtErr::ArgErr);
  std::string bytes(reinterpret_cast<const char*>(wide), static_cast<size_t>(n) * 4);
  *this = BinaryOf(bytes, 4);
}

// --- UTF-16 ---------------------------------------------------------------------------

ZtString ZtString::UTF16ToUTF8(eEndian order) const {
  if (!mData) return ZtString();
  const long units = length() / 2;
  const char* bytes = c_str();
  auto unitAt = [bytes](long k) {
    uint16_t u;
    std::memcpy(&u, bytes + 2 * k, 2);
    return u;
  };
  bool swap = static_cast<int>(order) != ZtGetEndian();
  long k = 0;
  if (units > 0 && (unitAt(0) == 0xFFFE || unitAt(0) == 0xFEFF)) {
    swap = unitAt(0) == 0xFFFE;
    k = 1;
  }
  auto valueAt = [&](long i) -> uint32_t { return swap ? Swap16(unitAt(i)) : unitAt(i); };
  std::string out;
  for (; k < units; ++k) {
    uint32_t u = valueAt(k);
    if (IsHighSurrogate(u) && k + 1 < units && IsLowSurrogate(valueAt(k + 1))) {
      u = 0x10000 + ((u - 0xD800) << 10) + (valueAt(k + 1) - 0xDC00);
      ++k;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      u = kReplacementChar;
    }
    AppendUtf8(out, u);
  }
  return TextOf(out);
}

ZtString ZtString::UTF8ToUTF16(eEndian order, bool byteOrderMark, ZtString* problems) const {
  if (!mData) {
    if (problems) *problems = ZtString();
    return ZtString();
  }
  const bool swap = static_cast<int>(order) != ZtGetEndian();
  std::string units;
  auto put = [&](uint32_t u) {
    uint16_t unit = static_cast<uint16_t>(u);
    if (swap) unit = Swap16(unit);
    units.append(reinterpret_cast<const char*>(&unit), 2);
  };
  if (byteOrderMark) put(0xFEFF);
  std::string report;
  Utf8Reader reader(c_str(), length());
  while (!reader.AtEnd()) {
    long start = reader.Position();
    uint32_t c = reader.Next();
    if (reader.BadStart()) report += ZtFormat("Bad UTF8 start character at %ld\n", start);
    if (reader.CutAt() >= 0) report += ZtFormat("Unexpected UTF8 start character at %ld\n", reader.CutAt());
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      put(kReplacementChar);
    } else {
      put(c);
    }
  }
  ZtString result = BinaryOf(units, 2);
  if (problems) *problems = TextOf(report);
  return result;
}

// --- Single-byte sets -----------------------------------------------------------------

ZtString& ZtString::AppendUTF8Char(uint32_t c) {
  std::string bytes;
  AppendUtf8(bytes, c);
  return *this += TextOf(bytes);
}

ZtString ZtString::ISO8859_1ToUTF8() const {
  if (!mData) return ZtString();
  std::string out;
  for (const char* p = c_str(); *p; ++p) AppendUtf8(out, static_cast<uint8_t>(*p));
  return TextOf(out);
}

ZtString ZtString::UTF8ToISO8859_1() const {
  if (!mData) return ZtString();
  std::string out;
  Utf8Reader reader(c_str(), length());
  while (!reader.AtEnd()) {
    uint32_t c = reader.Next();
    if (c <= 0xFF) {
      out += static_cast<char>(c);
    } else {
      out += c == 0x394 ? 'd' : '?';  // Greek capital delta, as in "dE"
    }
  }
  return TextOf(out);
}

ZtString ZtString::ISO8859_1To7bit() const {
  if (!mData) return ZtString();
  return MapBytes(*this,
                  [](uint8_t b) { return static_cast<char>(b < 0x80 ? b : ISO8859_1To7bitTable[b - 0x80]); });
}

ZtString ZtString::MacRomanToISO8859_1() const {
  if (!mData) return ZtString();
  return MapBytes(
      *this, [](uint8_t b) { return static_cast<char>(b < 0x80 ? b : MacRomanToISO8859Table[b - 0x80]); });
}

ZtString ZtString::ISO8859_1ToMacRoman() const {
  if (!mData) return ZtString();
  const uint8_t* table = ISO8859ToMacRomanTable();
  return MapBytes(*this, [table](uint8_t b) { return static_cast<char>(b < 0x80 ? b : table[b - 0x80]); });
}

ZtString ZtString::MacRomanToUTF8() const {
  if (!mData) return ZtString();
  std::string out;
  for (const char* p = c_str(); *p; ++p) {
    uint8_t b = static_cast<uint8_t>(*p);
    AppendUtf8(out, b < 0x80 ? b : MacRomanToUnicodeTable[b - 0x80]);
  }
  return TextOf(out);
}

ZtString ZtString::UTF8ToMacRoman() const {
  if (!mData) return ZtString();
  std::string out;
  Utf8Reader reader(c_str(), length());
  while (!reader.AtEnd()) out += UnicodeToMacRoman(reader.Next());
  return TextOf(out);
}

// --- Escapes ----------------------------------------------------------------------------

ZtString ZtString::UTF8_7bitEncode() const {
  if (!mData) return ZtString();
  return MapBytes(*this, [](uint8_t b) {
    if (b >= 0x80 || b == '%' || b == '&') return ZtFormat("%%%02X", b);
    return std::string(1, static_cast<char>(b));
  });
}

ZtString ZtString::URIEncode() const {
  if (!mData) return ZtString();
  static const char* const kEscapes[][2] = {
      {"$", "%24"}, {"&", "%26"}, {"+", "%2b"}, {",", "%2c"}, {"/", "%2f"},
      {":", "%3a"}, {";", "%3b"}, {"=", "%3d"}, {"?", "%3f"}, {"@", "%40"},
  };
  ZtString result = UTF8_7bitEncode().replace(" ", "%20").replace("\t", "%20");
  result = result.adjustLineFeed("\n").replace("\n", "%0a");
  for (const auto& escape : kEscapes) result = result.replace(escape[0], escape[1]);
  return result;
}

// --- Hexadecimal text ------------------------------------------------------------------

ZtString& ZtString::Bin2Str(const void* bytes, long n) {
  if (!bytes || n <= 0) {
    *this = ZtString();
    return *this;
  }
  if (n > LONG_MAX / 4) ZT_THROW(ZtErr::ArgErr);
  static const char kDigits[] = "0123456789ABCDEF";
  const auto* src = static_cast<const uint8_t*>(bytes);
  std::string hex(static_cast<size_t>(n) * 2, '0');
  for (long k = 0; k < n; ++k) {
    hex[2 * k] = kDigits[src[k] >> 4];
    hex[2 * k + 1] = kDigits[src[k] & 0x0F];
  }
  // Made before the old block goes: bytes may be this string's own.
  ZtString text(hex.data(), static_cast<long>(hex.size()), false);
  *this = text;
  return *this;
}

ZtString ZtString::BinStr2Str() const {
  ZtString hex;
  hex.Bin2Str(c_str(), length());
  return hex;
}

long ZtString::BinSize() const {
  const long n = length();
  if (n % 2 != 0) ZT_THROW(ZtErr::FormatErr);
  return n / 2;
}

void ZtString::Str2Bin(void* bytes, long* n) const {
  const long size = BinSize();
  if (bytes) {
    // Checked in full before anything is written.
    const char* text = c_str();
    long pairs = 0;
    while (pairs < size && text[2 * pairs] != '\0') {
      if (HexDigit(text[2 * pairs]) < 0 || HexDigit(text[2 * pairs + 1]) < 0) ZT_THROW(ZtErr::FormatErr);
      ++pairs;
    }
    auto* out = static_cast<uint8_t*>(bytes);
    for (long k = 0; k < pairs; ++k) {
      out[k] = static_cast<uint8_t>((HexDigit(text[2 * k]) << 4) | HexDigit(text[2 * k + 1]));
    }
  }
  if (n) *n = size;
}

ZtString ZtString::Str2BinStr() const {
  const long size = BinSize();
  if (size == 0) return ZtString();
  ZtString result(size, true);
  void* bytes = result.Get(nullptr);
  std::memset(bytes, 0, static_cast<size_t>(size));
  Str2Bin(bytes, nullptr);
  return result;
}

// --- Signatures ------------------------------------------------------------------------

uint32_t ZtString::ToSig() const {
  const long n = length();
  if (n == 0) return 0;
  const auto* text = reinterpret_cast<const uint8_t*>(c_str());
  uint32_t sig = 0;
  for (long k = 0; k < 4; ++k) sig = (sig << 8) | (k < n ? text[k] : 0x20u);
  return sig;
}

ZtString ZtString::FromSig(unsigned long signature) {
  char bytes[4];
  for (int k = 0; k < 4; ++k) {
    char b = static_cast<char>((signature >> (24 - 8 * k)) & 0xFF);
    bytes[k] = b == '\0' ? ' ' : b;
  }
  Set(bytes, 4);
  return *this;
}
