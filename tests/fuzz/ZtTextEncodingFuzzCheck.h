#ifndef TESTS_FUZZ_ZTTEXTENCODINGFUZZCHECK_H
#define TESTS_FUZZ_ZTTEXTENCODINGFUZZCHECK_H

// What the UTF-8 decoder's fuzz target and its corpus test ask of any bytes:
// the bytes are valid UTF-8 exactly when the C library's converter takes
// them; the decoder's characters cover the bytes one after another, each a
// well-formed sequence that encodes its own character back or one byte read
// as its Latin-1 character; the text made well-formed is UTF-8 the converter
// takes, equal to the input where that was UTF-8; and each conversion
// (the single-byte sets, UTF-16 both ways) writes what the converter writes
// for the well-formed text, a character the set lacks as its stated
// replacement, counted; UTF-16 reads back whole, a first U+FEFF or U+FFFE
// too, and so does UTF-16 with a byte-order mark before it; PDFDocEncoding,
// which the converter lacks, writes each character it has as the byte that
// reads back as it, and the others as their replacement.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTextEncoding.h"
#include "ZtCore/ZtUTF8.h"
#include "support/ZtIconv.h"

namespace zttextencodingfuzz {

struct Outcome {
  std::string fault;
  bool valid = false;  // the input was UTF-8
};

inline std::string Hex(uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 20; shift >= 0; shift -= 4) hex += kDigits[(value >> shift) & 0xF];
  return hex;
}

// The characters of the well-formed text through the converter, one by
// one: each the set's byte, or the replacement where the converter has
// none ('d' for the Greek capital delta, '?' else), with the count.
inline std::string ExpectedSingleBytes(const std::string& wellFormed, const char* set, long& replaced) {
  const std::string utf32 = zttest::Iconv("UTF-8", "UTF-32LE", wellFormed).value_or(std::string());
  std::string bytes;
  replaced = 0;
  for (size_t k = 0; k + 4 <= utf32.size(); k += 4) {
    const uint32_t c = static_cast<uint32_t>(static_cast<unsigned char>(utf32[k])) |
                       static_cast<uint32_t>(static_cast<unsigned char>(utf32[k + 1])) << 8 |
                       static_cast<uint32_t>(static_cast<unsigned char>(utf32[k + 2])) << 16;
    const std::optional<std::string> one = zttest::Iconv("UTF-32LE", set, utf32.substr(k, 4));
    // Windows-1252's unused codes stand for the C1 controls of their value.
    const bool unusedCode =
        std::string(set) == "CP1252" && (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D);
    if (one && one->size() == 1) {
      bytes += *one;
    } else if (unusedCode) {
      bytes += static_cast<char>(c);
    } else {
      bytes += c == 0x394 ? 'd' : '?';
      ++replaced;
    }
  }
  return bytes;
}

// PDFDocEncoding, which no C library converter has: one byte for each
// character of the well-formed text, the byte that reads back as the
// character, or the stated replacement for a character the encoding lacks
// (counted); empty when all is well, else the fault.
inline std::string CheckPDFDoc(const std::string& input, const std::string& wellFormed, long malformed) {
  const ZtEncodedText doc =
      ZtTextEncoding::FromUTF8(input.data(), static_cast<long>(input.size()), ZtEncoding::kPDFDoc);
  size_t k = 0;
  long replaced = 0;
  for (long at = 0; at < static_cast<long>(wellFormed.size()); ++k) {
    const ZtUTF8Char c = ZtUTF8::At(wellFormed.data(), static_cast<long>(wellFormed.size()), at);
    at += c.length;
    if (k >= doc.bytes.size()) return "the PDFDocEncoding form is short";
    const auto byte = static_cast<unsigned char>(doc.bytes[k]);
    const int own = ZtTextEncoding::ByteOf(ZtEncoding::kPDFDoc, c.code);
    if (own < 0) {
      ++replaced;
      if (byte != static_cast<unsigned char>(ZtTextEncoding::Replacement(c.code)))
        return "U+" + Hex(c.code) + " is not replaced in PDFDocEncoding";
    } else if (byte != own || ZtTextEncoding::CharacterOf(ZtEncoding::kPDFDoc, byte) != c.code) {
      return "U+" + Hex(c.code) + " does not read back from PDFDocEncoding";
    }
  }
  if (k != doc.bytes.size() || replaced != doc.replaced || malformed != doc.malformed)
    return "the PDFDocEncoding form's length or counts differ";
  return std::string();
}

inline Outcome CheckTextBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const long n = static_cast<long>(size);
  const bool iconvValid = zttest::Iconv("UTF-8", "UTF-32LE", input).has_value();
  outcome.valid = ZtUTF8::FirstMalformed(input.data(), n) < 0;
  if (outcome.valid != iconvValid)
    return {std::string("the decoder calls the bytes ") + (outcome.valid ? "UTF-8" : "no UTF-8") +
                ", the C library does not",
            outcome.valid};

  // The characters, one after another over every byte.
  std::string wellFormed;
  long malformed = 0;
  for (long at = 0; at < n;) {
    const ZtUTF8Char c = ZtUTF8::At(input.data(), n, at);
    if (c.length < 1 || at + c.length > n) return {"a character's length leaves the bytes", outcome.valid};
    const std::string bytes = input.substr(static_cast<size_t>(at), static_cast<size_t>(c.length));
    std::string again;
    ZtUTF8::Append(again, c.code);
    if (c.wellFormed) {
      if (again != bytes || c.code > 0x10FFFF || (c.code >= 0xD800 && c.code <= 0xDFFF))
        return {"U+" + Hex(c.code) + " at byte " + std::to_string(at) + " is no well-formed character",
                outcome.valid};
      if (!zttest::Iconv("UTF-8", "UTF-32LE", bytes))
        return {"the C library refuses the character at byte " + std::to_string(at), outcome.valid};
    } else {
      ++malformed;
      if (c.length != 1 || c.code != static_cast<unsigned char>(input[static_cast<size_t>(at)]))
        return {"the byte at " + std::to_string(at) + " is not read as its Latin-1 character", outcome.valid};
    }
    wellFormed += again;
    at += c.length;
  }
  if (malformed != ZtUTF8::MalformedBytes(input.data(), n))
    return {"the malformed bytes are not counted as read", outcome.valid};
  if (!zttest::Iconv("UTF-8", "UTF-32LE", wellFormed))
    return {"the well-formed text is no UTF-8", outcome.valid};
  if (outcome.valid && wellFormed != input) return {"well-formed text changed", outcome.valid};

  // The string's own form, up to its first NUL.
  const std::string text = input.substr(0, input.find('\0'));
  const ZtString asText(text.c_str());
  std::string textWellFormed;
  for (long at = 0; at < static_cast<long>(text.size());) {
    const ZtUTF8Char c = ZtUTF8::At(text.data(), static_cast<long>(text.size()), at);
    ZtUTF8::Append(textWellFormed, c.code);
    at += c.length;
  }
  const ZtString made = asText.WellFormedUTF8();
  if (std::string(made.c_str(), static_cast<size_t>(made.length())) != textWellFormed)
    return {"WellFormedUTF8 differs from the characters read", outcome.valid};

  // UTF-16 holds every character, both ways.
  for (const auto& [encoding, name] : {std::pair{ZtEncoding::kUTF16BigEndian, "UTF-16BE"},
                                       std::pair{ZtEncoding::kUTF16LittleEndian, "UTF-16LE"}}) {
    const ZtEncodedText units = ZtTextEncoding::FromUTF8(input.data(), n, encoding);
    if (units.bytes != zttest::Iconv("UTF-8", name, wellFormed).value_or("?") || units.replaced != 0 ||
        units.malformed != malformed)
      return {std::string("the ") + name + " form differs from the C library's", outcome.valid};
    // Every unit is a character's, a first U+FEFF or U+FFFE too; with a
    // byte-order mark before them the marked reader gives the same text.
    if (ZtTextEncoding::ToUTF8(units.bytes.data(), static_cast<long>(units.bytes.size()), encoding) !=
        wellFormed)
      return {std::string("the ") + name + " form does not read back", outcome.valid};
    const std::string marked =
        (encoding == ZtEncoding::kUTF16BigEndian ? std::string("\xfe\xff") : std::string("\xff\xfe")) +
        units.bytes;
    if (ZtTextEncoding::MarkedUTF16ToUTF8(marked.data(), static_cast<long>(marked.size()), encoding) !=
        wellFormed)
      return {std::string("the ") + name + " form with its mark does not read back", outcome.valid};
  }

  // The single-byte sets.
  for (const auto& [encoding, set] :
       {std::pair{ZtEncoding::kISO8859_1, "ISO-8859-1"}, std::pair{ZtEncoding::kMacRoman, "MACINTOSH"},
        std::pair{ZtEncoding::kWinAnsi, "CP1252"}}) {
    long replaced = 0;
    const std::string expected = ExpectedSingleBytes(wellFormed, set, replaced);
    const ZtEncodedText encoded = ZtTextEncoding::FromUTF8(input.data(), n, encoding);
    if (encoded.bytes != expected || encoded.replaced != replaced || encoded.malformed != malformed)
      return {std::string("the ") + set + " form differs from the C library's", outcome.valid};
  }
  if (const std::string fault = CheckPDFDoc(input, wellFormed, malformed); !fault.empty())
    return {fault, outcome.valid};
  return outcome;
}

}  // namespace zttextencodingfuzz

#endif
