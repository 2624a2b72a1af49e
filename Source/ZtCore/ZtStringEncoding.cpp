// Text encodings, hexadecimal forms and signatures of ZtString.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTextEncoding.h"
#include "ZtCore/ZtUTF8.h"

namespace {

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

const uint8_t* ISO8859ToMacRomanTable() {
  static const struct Inverse {
    uint8_t table[128];
    Inverse() {
      for (int k = 0; k < 128; ++k) table[MacRomanToISO8859Table[k] - 0x80] = static_cast<uint8_t>(0x80 + k);
    }
  } inverse;
  return inverse.table;
}

// The length of a text's characters: up to its first NUL, within its
// length (a binary string's block may hold no NUL of its own).
long TextLength(const ZtString& s) {
  const void* nul = std::memchr(s.c_str(), 0, static_cast<size_t>(s.length()));
  return nul ? static_cast<const char*>(nul) - s.c_str() : s.length();
}

// UTF-8 text in another encoding through the one conversion.
ZtEncodedText Encoded(const ZtString& s, ZtEncoding to) {
  return ZtTextEncoding::FromUTF8(s.c_str(), TextLength(s), to);
}

ZtString DecodedText(const ZtString& s, ZtEncoding from) {
  const std::string text = ZtTextEncoding::ToUTF8(s.c_str(), TextLength(s), from);
  return ZtString(text.c_str());
}

ZtEncoding UTF16In(eEndian order) {
  return order == kBigEndian ? ZtEncoding::kUTF16BigEndian : ZtEncoding::kUTF16LittleEndian;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// One line for each byte of UTF-8 text that begins no character, counted
// from 0: a byte that cannot begin one (a continuation byte, C0, C1, F5 to
// FF) is a bad start; a lead byte whose sequence a byte that is no
// continuation cuts short says where that byte starts something new; any
// other lead byte (its sequence overlong, a surrogate, past U+10FFFF or cut
// by the end) begins a bad sequence.
std::string UTF8Problems(const char* text, long n) {
  std::string report;
  for (long at = 0; at < n;) {
    const ZtUTF8Char c = ZtUTF8::At(text, n, at);
    if (!c.wellFormed) {
      const auto lead = static_cast<unsigned char>(text[at]);
      if (IsContinuation(lead) || lead < 0xC2 || lead > 0xF4) {
        report += ZtFormat("Bad UTF8 start character at %ld\n", at);
      } else {
        const long wanted = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        long cut = at + 1;
        while (cut < n && cut < at + wanted && IsContinuation(static_cast<unsigned char>(text[cut]))) ++cut;
        if (cut < n && cut < at + wanted) {
          report += ZtFormat("Unexpected UTF8 start character at %ld\n", cut);
        } else {
          report += ZtFormat("Bad UTF8 sequence at %ld\n", at);
        }
      }
    }
    at += c.length;
  }
  return report;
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
  return static_cast<int>(ZtUTF8::MalformedBytes(c_str(), TextLength(*this)));
}

ZtString ZtString::WellFormedUTF8() const {
  if (!mData) return ZtString();
  const long n = TextLength(*this);
  if (ZtUTF8::FirstMalformed(c_str(), n) < 0) return *this;
  std::string out;
  for (long at = 0; at < n;) {
    const ZtUTF8Char c = ZtUTF8::At(c_str(), n, at);
    at += c.length;
    ZtUTF8::Append(out, c.code);
  }
  return TextOf(out);
}

ZtString ZtString::UTF8ToWCHAR() const {
  if (!mData) return ZtString();
  std::string units;
  const long n = TextLength(*this);
  for (long at = 0; at < n;) {
    const ZtUTF8Char c = ZtUTF8::At(c_str(), n, at);
    at += c.length;
    units.append(reinterpret_cast<const char*>(&c.code), 4);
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
    // A value that is no character (a negative one, a surrogate, one past
    // U+10FFFF) becomes U+FFFD, as ZtUTF8::Append writes it.
    ZtUTF8::Append(out, static_cast<uint32_t>(c));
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

ZtString ZtString::UTF16ToUTF8(eEndian order, bool byteOrderMark) const {
  if (!mData) return ZtString();
  if (byteOrderMark) return TextOf(ZtTextEncoding::MarkedUTF16ToUTF8(c_str(), length(), UTF16In(order)));
  return TextOf(ZtTextEncoding::ToUTF8(c_str(), length(), UTF16In(order)));
}

ZtString ZtString::UTF8ToUTF16(eEndian order, bool byteOrderMark, ZtString* problems) const {
  if (!mData) {
    if (problems) *problems = ZtString();
    return ZtString();
  }
  std::string units;
  if (byteOrderMark) units = order == kBigEndian ? "\xfe\xff" : "\xff\xfe";
  units += Encoded(*this, UTF16In(order)).bytes;
  ZtString result = BinaryOf(units, 2);
  if (problems) *problems = TextOf(UTF8Problems(c_str(), TextLength(*this)));
  return result;
}

// --- Single-byte sets -----------------------------------------------------------------

ZtString& ZtString::AppendUTF8Char(uint32_t c) {
  std::string bytes;
  ZtUTF8::Append(bytes, c);
  return *this += TextOf(bytes);
}

ZtString ZtString::ISO8859_1ToUTF8() const {
  if (!mData) return ZtString();
  return DecodedText(*this, ZtEncoding::kISO8859_1);
}

ZtString ZtString::UTF8ToISO8859_1() const {
  if (!mData) return ZtString();
  return TextOf(Encoded(*this, ZtEncoding::kISO8859_1).bytes);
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
  return DecodedText(*this, ZtEncoding::kMacRoman);
}

ZtString ZtString::UTF8ToMacRoman() const {
  if (!mData) return ZtString();
  return TextOf(Encoded(*this, ZtEncoding::kMacRoman).bytes);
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
