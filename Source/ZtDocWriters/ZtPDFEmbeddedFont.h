#ifndef ZTTOOLS_ZTPDFEMBEDDEDFONT_H
#define ZTTOOLS_ZTPDFEMBEDDEDFONT_H

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtDocWriters/ZtTrueTypeFont.h"
#include "ZtPDF/PDFObj.h"

class SimplePDF;
struct hb_font_t;

// A TrueType font that a PDF report embeds for the characters its standard
// fonts cannot show: a composite font (Type0 over a CIDFontType2, codes of
// two bytes, Identity-H) holding only the glyphs shown, with a ToUnicode map
// by which a reader gets every character back as it was written.
//
// Text is shaped by the font (HarfBuzz with the font's own tables: Arabic
// letters in their joined forms, ligatures, marks placed on their letters),
// and each glyph with the characters it stands for gets a code of its own,
// in the order first shown, which the ToUnicode map gives back. A
// character the font has no glyph for is shown as the font's replacement
// character U+FFFD (its .notdef glyph when it has none either), still under
// a code of its own that the ToUnicode map gives back as the character
// itself: the page shows that something could not be drawn, and copying or
// searching the text finds what was there.
class ZtPDFEmbeddedFont {
 public:
  // A glyph of shaped text, in font units: the characters it stands for
  // (its cluster's, given to the cluster's first glyph; empty for the
  // others), its advance and its offset from the pen's position.
  struct Glyph {
    uint16_t glyph = 0;
    std::u32string text;
    int advance = 0;
    int xOffset = 0;
    int yOffset = 0;
  };

  // name: the font's PostScript name (DejaVuSans); bytes: its file.
  // "ZtFormatErr" from ZtTrueTypeFont for bytes that are not a font.
  ZtPDFEmbeddedFont(const ZtString& name, std::string bytes);
  ~ZtPDFEmbeddedFont();
  ZtPDFEmbeddedFont(const ZtPDFEmbeddedFont&) = delete;
  ZtPDFEmbeddedFont& operator=(const ZtPDFEmbeddedFont&) = delete;

  const ZtString& Name() const { return mName; }
  // Whether the font has a glyph of its own for the character.
  bool Covers(uint32_t character) const;
  // The glyphs that show characters (in the order they are read) shaped by
  // the font, in the order they are drawn from left to right: for
  // right-to-left text the last character's glyph first. A character the
  // font lacks is its replacement glyph.
  std::vector<Glyph> Shape(const std::vector<uint32_t>& characters, bool rightToLeft) const;
  // The shaped glyphs' width in thousandths of the font size: the sum of
  // their advances.
  double Width(const std::vector<Glyph>& glyphs) const;
  // The show operators of shaped glyphs at a text size: a TJ array whose
  // numbers move each glyph from its declared width to its shaped advance
  // and offset (a vertical offset as a text rise around the glyph), so that
  // the glyphs take exactly Width; a code for each glyph and text not shown
  // before.
  ZtString ShowGlyphs(const std::vector<Glyph>& glyphs, double size);
  // Characters shown that the font has no glyph for, in the order first
  // shown.
  const std::vector<uint32_t>& Uncovered() const { return mUncovered; }
  bool Used() const { return mTexts.size() > 1; }

  // Characters as UTF-16BE in hexadecimal digits (a PDF text string's or a
  // ToUnicode map's form).
  static ZtString UTF16Hex(const std::vector<uint32_t>& characters);
  static ZtString UTF16Hex(const std::u32string& characters);

  // The Type0 font with its descendant font, font descriptor, font program
  // (subset) and ToUnicode map as objects of pdf; the font's reference.
  PDFObj AddTo(SimplePDF& pdf) const;

 private:
  // A glyph's width in the font's W array, in thousandths of the font
  // size, rounded.
  double DeclaredWidth(uint16_t glyph) const;
  // A shaped glyph's advance in thousandths of the font size.
  double Advance(const Glyph& glyph) const;
  // The code that shows glyph as text, given on first use; 0xFFFF once
  // every code is taken. A glyph set without an advance of its own (a mark
  // on its letter) gets a code that declares no width, so that readers
  // take it to stand where it is drawn, not beyond.
  uint16_t CodeFor(uint16_t glyph, const std::u32string& text, bool zeroWidth);
  // The shaper's font over the font's bytes, made on first use.
  hb_font_t* ShaperFont() const;
  // Six capital letters that tell this subset from any other of the same
  // font, made from the characters it holds.
  ZtString SubsetTag() const;
  ZtString WidthArray() const;
  ZtString ToUnicodeMap() const;

  ZtString mName;
  ZtTrueTypeFont mFont;
  uint16_t mReplacement = 0;  // glyph of U+FFFD, or .notdef
  // Code i shows mTexts[i] with glyph mGlyphs[i], declaring no width where
  // mZeroWidth[i]; code 0 is .notdef.
  std::vector<std::u32string> mTexts;
  std::vector<uint16_t> mGlyphs;
  std::vector<bool> mZeroWidth;
  std::map<std::tuple<uint16_t, std::u32string, bool>, uint16_t> mCodes;
  std::vector<uint32_t> mUncovered;
  mutable hb_font_t* mShaperFont = nullptr;
};

#endif
