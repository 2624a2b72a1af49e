#ifndef ZTTOOLS_ZTPDFEMBEDDEDFONT_H
#define ZTTOOLS_ZTPDFEMBEDDEDFONT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtDocWriters/ZtTrueTypeFont.h"
#include "ZtPDF/PDFObj.h"

class SimplePDF;

// A TrueType font that a PDF report embeds for the characters its standard
// fonts cannot show: a composite font (Type0 over a CIDFontType2, codes of
// two bytes, Identity-H) holding only the glyphs shown, with a ToUnicode map
// by which a reader gets every character back as it was written.
//
// Each character gets a code of its own, in the order first shown, whose
// glyph is the font's glyph of the character. A character the font has no
// glyph for is shown as the font's replacement character U+FFFD (its
// .notdef glyph when it has none either), still under a code of its own
// that the ToUnicode map gives back as the character itself: the page shows
// that something could not be drawn, and copying or searching the text
// finds what was there.
class ZtPDFEmbeddedFont {
 public:
  // name: the font's PostScript name (DejaVuSans); bytes: its file.
  // "ZtFormatErr" from ZtTrueTypeFont for bytes that are not a font.
  ZtPDFEmbeddedFont(const ZtString& name, std::string bytes);

  const ZtString& Name() const { return mName; }
  // Whether the font has a glyph of its own for the character.
  bool Covers(uint32_t character) const;
  // The characters' codes as a PDF hexadecimal string ("<00010002>"),
  // giving a code to each character not shown before.
  ZtString Show(const std::vector<uint32_t>& characters);
  // The characters' width in thousandths of the font size.
  double Width(const std::vector<uint32_t>& characters) const;
  // Characters shown that the font has no glyph for, in the order first
  // shown.
  const std::vector<uint32_t>& Uncovered() const { return mUncovered; }
  bool Used() const { return mCharacters.size() > 1; }

  // Characters as UTF-16BE in hexadecimal digits (a PDF text string's or a
  // ToUnicode map's form).
  static ZtString UTF16Hex(const std::vector<uint32_t>& characters);

  // The Type0 font with its descendant font, font descriptor, font program
  // (subset) and ToUnicode map as objects of pdf; the font's reference.
  PDFObj AddTo(SimplePDF& pdf) const;

 private:
  uint16_t GlyphFor(uint32_t character) const;
  // Six capital letters that tell this subset from any other of the same
  // font, made from the characters it holds.
  ZtString SubsetTag() const;
  ZtString WidthArray() const;
  ZtString ToUnicodeMap() const;

  ZtString mName;
  ZtTrueTypeFont mFont;
  uint16_t mReplacement = 0;  // glyph of U+FFFD, or .notdef
  // Code i shows mCharacters[i] with glyph mGlyphs[i]; code 0 is .notdef.
  std::vector<uint32_t> mCharacters;
  std::vector<uint16_t> mGlyphs;
  std::map<uint32_t, uint16_t> mCodes;
  std::vector<uint32_t> mUncovered;
};

#endif
