#ifndef ZTTOOLS_ZTTRUETYPEFONT_H
#define ZTTOOLS_ZTTRUETYPEFONT_H

#include <cstdint>
#include <string>
#include <vector>

// A TrueType font program (outlines in 'glyf') read from the bytes of its
// file: the glyph of a character (its 'cmap'), the advance widths, the
// metrics a PDF font descriptor names, and subsets that keep only the
// glyphs a document shows. Fonts with PostScript outlines ("OTTO") and font
// collections are refused.
//
// Every read is checked against the table it reads: bytes that are not such
// a font raise "ZtFormatErr" saying what is wrong, at construction (the
// table directory, the tables every font has, the character map) or when a
// subset reads a glyph (a glyph outside 'glyf', a cut composite glyph).
class ZtTrueTypeFont {
 public:
  // What a PDF font descriptor says of the font, in font units.
  struct Metrics {
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    double italicAngle = 0;
    bool fixedPitch = false;
  };

  explicit ZtTrueTypeFont(std::string bytes);

  // The font file's bytes, as given.
  const std::string& Bytes() const { return mBytes; }
  int GlyphCount() const { return mGlyphCount; }
  int UnitsPerEm() const { return mUnitsPerEm; }
  const Metrics& GetMetrics() const { return mMetrics; }
  // The glyph of a character, 0 (.notdef) when the font has none.
  uint16_t GlyphOf(uint32_t character) const;
  // The advance width of a glyph in font units; 0 outside the glyphs.
  int AdvanceWidth(uint16_t glyph) const;

  // A font program of the given glyphs, renumbered: glyph i of the result is
  // glyphs[i] (a glyph may stand more than once), and the parts of
  // composite glyphs follow them, each once. It holds the tables a PDF
  // reader needs of an embedded TrueType font ('head', 'hhea', 'maxp',
  // 'hmtx', 'loca', 'glyf', the hinting tables 'cvt ', 'fpgm' and 'prep'
  // and 'post' where the font has them), its checksums made again.
  std::string Subset(const std::vector<uint16_t>& glyphs) const;

 private:
  struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present = false;
  };
  Table Find(const char* tag) const;
  Table Require(const char* tag, uint32_t minimum) const;
  void ReadCharacterMap();
  // The bytes of a glyph's outline (empty for a glyph without one).
  std::string GlyphData(uint16_t glyph) const;
  int LeftSideBearing(uint16_t glyph) const;
  uint16_t Format4Glyph(uint32_t character) const;
  uint16_t Format12Glyph(uint32_t character) const;

  std::string mBytes;
  std::vector<std::pair<std::string, Table>> mTables;
  int mGlyphCount = 0;
  int mUnitsPerEm = 0;
  int mHMetricCount = 0;
  bool mLongOffsets = false;
  Table mHead, mHhea, mMaxp, mHmtx, mLoca, mGlyf;
  Metrics mMetrics;
  // The character map in use: its offset in the file, format (4 or 12) and
  // length; format 0 when the font has none that maps Unicode.
  uint32_t mCmapOffset = 0;
  uint32_t mCmapLength = 0;
  int mCmapFormat = 0;
};

#endif
