#include "ZtCore/ZtTextEncoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ZtCore/ZtUTF8.h"

namespace {

// Unicode for each Mac Roman byte from 0x80 (the apple sign 0xF0 takes the
// private-use code point that the C library's converter uses).
constexpr uint16_t kMacRomanHigh[128] = {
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

// Windows-1252's characters at 0x80 to 0x9F; the five codes it leaves
// unused (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of their
// value, so that every byte reads and writes back.
constexpr uint16_t kWinAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  //
};

// PDFDocEncoding where it is not Latin-1: the diacritics at 0x18 to 0x1F,
// and the characters at 0x80 to 0xA0 (0x9F is undefined).
constexpr uint16_t kPDFDocLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr uint16_t kPDFDocHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,  // 0x80
    0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,  //
    0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,  // 0x90
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD,  //
    0x20AC,                                                          // 0xa0
};

constexpr uint32_t kGreekCapitalDelta = 0x394;
constexpr uint32_t kReplacementCharacter = 0xFFFD;

bool IsUTF16(ZtEncoding encoding) {
  return encoding == ZtEncoding::kUTF16BigEndian || encoding == ZtEncoding::kUTF16LittleEndian;
}

// The character of a PDFDocEncoding byte: the controls it leaves undefined
// read as themselves (as poppler reads them), 0x7F, 0x9F and 0xAD as
// U+FFFD.
uint32_t PDFDocCharacter(unsigned char byte) {
  if (byte >= 0x18 && byte <= 0x1F) return kPDFDocLow[byte - 0x18];
  if (byte >= 0x80 && byte <= 0xA0) return kPDFDocHigh[byte - 0x80];
  return byte == 0x7F || byte == 0xAD ? kReplacementCharacter : byte;
}

// The PDFDocEncoding byte of a character below 0x80 or of a diacritic at
// 0x18 to 0x1F; -1 for the other characters below 0x80, those the encoding
// leaves undefined.
int PDFDocLowByte(uint32_t c) {
  if (c < 0x80) {
    const bool undefined = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
    return undefined ? -1 : static_cast<int>(c);
  }
  for (int k = 0; k < 8; ++k)
    if (kPDFDocLow[k] == c) return 0x18 + k;
  return -1;
}

// The bytes 0x80 to 0xFF of a single-byte set sorted by their character,
// for the way back.
using Inverse = std::array<std::pair<uint32_t, unsigned char>, 128>;

Inverse InverseOf(ZtEncoding set) {
  Inverse inverse;
  for (int k = 0; k < 128; ++k) {
    const auto byte = static_cast<unsigned char>(0x80 + k);
    inverse[static_cast<size_t>(k)] = {ZtTextEncoding::CharacterOf(set, byte), byte};
  }
  std::sort(inverse.begin(), inverse.end());
  return inverse;
}

const Inverse& InverseTable(ZtEncoding set) {
  static const Inverse kMacRoman = InverseOf(ZtEncoding::kMacRoman);
  static const Inverse kWinAnsi = InverseOf(ZtEncoding::kWinAnsi);
  static const Inverse kPDFDoc = InverseOf(ZtEncoding::kPDFDoc);
  if (set == ZtEncoding::kPDFDoc) return kPDFDoc;
  return set == ZtEncoding::kMacRoman ? kMacRoman : kWinAnsi;
}

void AppendUnit(std::string& out, uint32_t unit, bool bigEndian) {
  const char high = static_cast<char>((unit >> 8) & 0xFF);
  const char low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

bool IsHighSurrogate(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

bool IsByteOrderMark(const char* bytes, long length, bool& bigEndian) {
  if (length < 2) return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (first == 0xFE && second == 0xFF) {
    bigEndian = true;
    return true;
  }
  if (first == 0xFF && second == 0xFE) {
    bigEndian = false;
    return true;
  }
  return false;
}

// Every unit in the order given: a surrogate pair as its one character, a
// lone surrogate as U+FFFD; an odd last byte is ignored.
std::string UTF16ToUTF8(const char* bytes, long length, bool bigEndian) {
  const long units = length / 2;
  const auto byteAt = [&](long i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  const auto unitAt = [&](long i) -> uint32_t {
    const uint32_t first = byteAt(2 * i);
    const uint32_t second = byteAt(2 * i + 1);
    return bigEndian ? (first << 8) | second : (second << 8) | first;
  };
  std::string out;
  for (long k = 0; k < units; ++k) {
    uint32_t u = unitAt(k);
    if (IsHighSurrogate(u) && k + 1 < units && IsLowSurrogate(unitAt(k + 1))) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unitAt(k + 1) - 0xDC00);
      ++k;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      u = kReplacementCharacter;
    }
    ZtUTF8::Append(out, u);
  }
  return out;
}

}  // namespace

uint32_t ZtTextEncoding::CharacterOf(ZtEncoding set, unsigned char byte) {
  if (set == ZtEncoding::kPDFDoc) return PDFDocCharacter(byte);
  if (byte < 0x80) return byte;
  switch (set) {
    case ZtEncoding::kMacRoman:
      return kMacRomanHigh[byte - 0x80];
    case ZtEncoding::kWinAnsi:
      return byte < 0xA0 ? kWinAnsiHigh[byte - 0x80] : byte;
    default:
      return byte;
  }
}

int ZtTextEncoding::ByteOf(ZtEncoding set, uint32_t c) {
  if (set == ZtEncoding::kPDFDoc) {
    // No character is written as an undefined code, U+FFFD (which three of
    // them read as) included.
    const int low = PDFDocLowByte(c);
    if (low >= 0 || c < 0x80 || c == kReplacementCharacter) return low;
  }
  if (c < 0x80) return static_cast<int>(c);
  if (set == ZtEncoding::kISO8859_1) return c <= 0xFF ? static_cast<int>(c) : -1;
  if (set == ZtEncoding::kWinAnsi && c >= 0xA0 && c <= 0xFF) return static_cast<int>(c);
  if (IsUTF16(set)) return -1;
  const Inverse& inverse = InverseTable(set);
  const auto found =
      std::lower_bound(inverse.begin(), inverse.end(), std::make_pair(c, static_cast<unsigned char>(0)));
  return found != inverse.end() && found->first == c ? found->second : -1;
}

bool ZtTextEncoding::IsControlOrNonCharacter(uint32_t c) {
  return (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE ||
         c == 0xFFFF;
}

char ZtTextEncoding::Replacement(uint32_t c) {
  return c == kGreekCapitalDelta ? 'd' : '?';
}

ZtEncodedText ZtTextEncoding::FromUTF8(const char* text, long length, ZtEncoding to) {
  ZtEncodedText result;
  result.bytes.reserve(static_cast<size_t>(length) * (IsUTF16(to) ? 2 : 1));
  for (long at = 0; at < length;) {
    const ZtUTF8Char c = ZtUTF8::At(text, length, at);
    at += c.length;
    if (!c.wellFormed) ++result.malformed;
    if (IsUTF16(to)) {
      const bool bigEndian = to == ZtEncoding::kUTF16BigEndian;
      if (c.code >= 0x10000) {
        AppendUnit(result.bytes, 0xD800 + ((c.code - 0x10000) >> 10), bigEndian);
        AppendUnit(result.bytes, 0xDC00 + ((c.code - 0x10000) & 0x3FF), bigEndian);
      } else {
        AppendUnit(result.bytes, c.code, bigEndian);
      }
      continue;
    }
    const int byte = ByteOf(to, c.code);
    if (byte < 0) ++result.replaced;
    result.bytes += byte < 0 ? Replacement(c.code) : static_cast<char>(byte);
  }
  return result;
}

std::string ZtTextEncoding::MarkedUTF16ToUTF8(const char* bytes, long length, ZtEncoding order) {
  bool bigEndian = order != ZtEncoding::kUTF16LittleEndian;
  if (IsByteOrderMark(bytes, length, bigEndian)) return UTF16ToUTF8(bytes + 2, length - 2, bigEndian);
  return UTF16ToUTF8(bytes, length, bigEndian);
}

std::string ZtTextEncoding::ToUTF8(const char* bytes, long length, ZtEncoding from) {
  if (IsUTF16(from)) return UTF16ToUTF8(bytes, length, from == ZtEncoding::kUTF16BigEndian);
  std::string out;
  out.reserve(static_cast<size_t>(length) * 2);
  for (long i = 0; i < length; ++i)
    ZtUTF8::Append(out, CharacterOf(from, static_cast<unsigned char>(bytes[i])));
  return out;
}
