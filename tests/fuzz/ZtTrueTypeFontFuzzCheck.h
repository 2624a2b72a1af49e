#ifndef TESTS_FUZZ_ZTTRUETYPEFONTFUZZCHECK_H
#define TESTS_FUZZ_ZTTRUETYPEFONTFUZZCHECK_H

// What the TrueType fuzz target and its corpus test ask of any bytes given to
// the font reader: it reads them or raises a ZtError; a font read gives a
// glyph within its glyphs for every character, and a subset of its first
// glyphs and of the glyphs of characters is a font file whose checksums
// add up, or a ZtError. Text shaped with it (the PDF writer's embedded
// font: HarfBuzz over the same bytes, left to right and right to left)
// gives glyphs within its glyphs and a finite width.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFEmbeddedFont.h"
#include "ZtDocWriters/ZtTrueTypeFont.h"

namespace truetypefuzz {

struct Outcome {
  bool read = false;
  std::string fault;
};

// The sum of the file's big-endian 32-bit words.
inline uint32_t FileChecksum(const std::string& file) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= file.size(); i += 4)
    sum +=
        static_cast<uint32_t>(static_cast<uint8_t>(file[i]) << 24 | static_cast<uint8_t>(file[i + 1]) << 16 |
                              static_cast<uint8_t>(file[i + 2]) << 8 | static_cast<uint8_t>(file[i + 3]));
  return sum;
}

inline Outcome CheckTrueTypeBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  std::unique_ptr<ZtTrueTypeFont> font;
  try {
    font = std::make_unique<ZtTrueTypeFont>(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const ZtError&) {
    return outcome;
  }
  outcome.read = true;
  std::vector<uint16_t> glyphs;
  for (int glyph = 0; glyph < font->GlyphCount() && glyph < 32; ++glyph)
    glyphs.push_back(static_cast<uint16_t>(glyph));
  for (const uint32_t c : {0u, 0x20u, 0x41u, 0xE9u, 0x416u, 0x2265u, 0x3002u, 0x30E2u, 0x663Eu, 0xAC00u,
                           0xD7A3u, 0xFFFDu, 0xFFFFu, 0x1D538u, 0x20000u, 0x10FFFFu, 0xFFFFFFFFu}) {
    const uint16_t glyph = font->GlyphOf(c);
    if (glyph >= font->GlyphCount()) outcome.fault = "a character's glyph lies past the glyphs";
    font->AdvanceWidth(glyph);
    glyphs.push_back(glyph);
  }
  ZtPDFEmbeddedFont embedded("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<std::vector<uint32_t>> texts = {
      {0x41, 0x56, 0x66, 0x69, 0x301},                   // "AVfi" and a combining acute
      {0x634, 0x627, 0x634, 0x629, 0x20, 0x644, 0x627},  // Arabic: joined forms, lam-alef
      {0x5DE, 0x5E1, 0x5DA, 0x20, 0x32}};                // Hebrew and a digit
  for (const std::vector<uint32_t>& text : texts) {
    for (const bool rightToLeft : {false, true}) {
      const std::vector<ZtPDFEmbeddedFont::Glyph> shaped = embedded.Shape(text, rightToLeft);
      for (const ZtPDFEmbeddedFont::Glyph& g : shaped)
        if (g.glyph >= font->GlyphCount()) outcome.fault = "a shaped glyph lies past the glyphs";
      if (!std::isfinite(embedded.Width(shaped))) outcome.fault = "a shaped text without a finite width";
      embedded.ShowGlyphs(shaped, 10);
    }
  }
  try {
    const std::string subset = font->Subset(glyphs);
    if (subset.size() < 12 || subset.size() % 4 != 0) outcome.fault = "a subset of an odd size";
    if (FileChecksum(subset) != 0xB1B0AFBAu) outcome.fault = "a subset whose checksums do not add up";
  } catch (const ZtError&) {
  }
  return outcome;
}

}  // namespace truetypefuzz

#endif
