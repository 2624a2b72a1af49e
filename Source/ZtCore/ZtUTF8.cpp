/*
 * Reads and writes UTF-8 one character at a time. SequenceLength alone decides what is well
 * formed; decoding, counting and searching all ask it and step by its answer, or by one byte where
 * it gives 0, so they agree on where characters begin. Append goes the other way and writes only
 * forms that SequenceLength accepts.
 */
#include "ZtCore/ZtUTF8.h"

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

int ZtUTF8::SequenceLength(const char* bytes, long length, long at) {
  const auto byte = [&](long k) { return static_cast<unsigned char>(bytes[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The bounds of the second byte rule out the overlong forms (E0, F0), the
  // surrogates (ED) and what lies past U+10FFFF (F4); C0, C1 and F5 to FF
  // begin nothing.
  int count = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // This must come before the other bytes are read: a sequence cut off by the end gives 0 without
  // touching a byte past the length.
  if (length - at < count) return 0;
  // The bounds lie within 0x80 to 0xBF, so the second byte needs no separate continuation test.
  if (byte(1) < low || byte(1) > high) return 0;
  for (int k = 2; k < count; ++k) {
    if (!IsContinuation(byte(k))) return 0;
  }
  return count;
}

ZtUTF8Char ZtUTF8::At(const char* bytes, long length, long at) {
  const auto byte = [&](long k) { return static_cast<unsigned char>(bytes[at + k]); };
  ZtUTF8Char c;
  c.length = SequenceLength(bytes, length, at);
  if (c.length == 0) {
    c.code = byte(0);
    // A length of 1, not 0, keeps a caller moving that steps by it.
    c.length = 1;
    return c;
  }
  c.wellFormed = true;
  // Indexed by sequence length, the mask strips the length marker from the lead byte. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  static constexpr unsigned char kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  c.code = byte(0) & kLeadBits[c.length];
  for (int k = 1; k < c.length; ++k) c.code = (c.code << 6) | (byte(k) & 0x3Fu);
  return c;
}

long ZtUTF8::MalformedBytes(const char* bytes, long length) {
  long malformed = 0;
  for (long at = 0; at < length;) {
    const int n = SequenceLength(bytes, length, at);
    if (n == 0) ++malformed;
    at += n == 0 ? 1 : n;
  }
  return malformed;
}

long ZtUTF8::FirstMalformed(const char* bytes, long length) {
  for (long at = 0; at < length;) {
    const int n = SequenceLength(bytes, length, at);
    if (n == 0) return at;
    at += n;
  }
  return -1;
}

long ZtUTF8::CharacterCount(const char* bytes, long length) {
  long count = 0;
  for (long at = 0; at < length; ++count) {
    const int n = SequenceLength(bytes, length, at);
    at += n == 0 ? 1 : n;
  }
  return count;
}

long ZtUTF8::BytesOfCharacters(const char* bytes, long length, long count) {
  long at = 0;
  // A negative count is never met, so it takes the whole text.
  for (long seen = 0; at < length && seen != count; ++seen) {
    const int n = SequenceLength(bytes, length, at);
    at += n == 0 ? 1 : n;
  }
  return at;
}

void ZtUTF8::Append(std::string& out, uint32_t c) {
  // Replacing first leaves only encodable values for the branches below.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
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
