#include "ZtDocWriters/ZtPDFEmbeddedFont.h"

#include <algorithm>
#include <cmath>

#include "ZtCore/ZtByteOrder.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/SimplePDF.h"

namespace ztpdfembeddedfont {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// A stream object over bytes, Flate-compressed.
PDFObj DataStream(SimplePDF& pdf, const std::string& bytes) {
  auto* data = new ZtBuffer(bytes.data(), static_cast<unsigned long>(bytes.size()));
  return pdf.AddData(data, true);
}

}  // namespace ztpdfembeddedfont

ZtString ZtPDFEmbeddedFont::UTF16Hex(const std::vector<uint32_t>& characters) {
  ZtString utf8;
  for (const uint32_t c : characters) utf8.AppendUTF8Char(c);
  const ZtString units = utf8.UTF8ToUTF16(kBigEndian, false);
  ZtString hex(units.length() * 2 + 1);
  for (long i = 0; i < units.length(); ++i)
    hex += ZtString().printf("%02X", static_cast<unsigned char>(units[i]));
  return hex;
}

ZtPDFEmbeddedFont::ZtPDFEmbeddedFont(const ZtString& name, std::string bytes)
    : mName(name), mFont(std::move(bytes)) {
  mReplacement = mFont.GlyphOf(ztpdfembeddedfont::kReplacementCharacter);
  mCharacters.push_back(0);
  mGlyphs.push_back(0);
}

bool ZtPDFEmbeddedFont::Covers(uint32_t character) const {
  return mFont.GlyphOf(character) != 0;
}

uint16_t ZtPDFEmbeddedFont::GlyphFor(uint32_t character) const {
  const uint16_t glyph = mFont.GlyphOf(character);
  return glyph != 0 ? glyph : mReplacement;
}

ZtString ZtPDFEmbeddedFont::Show(const std::vector<uint32_t>& characters) {
  ZtString hex(static_cast<long>(characters.size()) * 4 + 2);
  hex += "<";
  for (const uint32_t c : characters) {
    auto known = mCodes.find(c);
    if (known == mCodes.end()) {
      if (mCharacters.size() > 0xFFFF) {
        // Every code is taken: the character keeps the last one's place.
        hex += "FFFF";
        continue;
      }
      known = mCodes.emplace(c, static_cast<uint16_t>(mCharacters.size())).first;
      mCharacters.push_back(c);
      mGlyphs.push_back(GlyphFor(c));
      if (!Covers(c)) mUncovered.push_back(c);
    }
    hex += ZtString().printf("%04X", known->second);
  }
  hex += ">";
  return hex;
}

double ZtPDFEmbeddedFont::Width(const std::vector<uint32_t>& characters) const {
  double units = 0;
  for (const uint32_t c : characters) units += mFont.AdvanceWidth(GlyphFor(c));
  return units * 1000.0 / mFont.UnitsPerEm();
}

ZtString ZtPDFEmbeddedFont::SubsetTag() const {
  // FNV-1a over the font's name and the characters of its codes.
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](uint32_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (long i = 0; i < mName.length(); ++i) mix(static_cast<unsigned char>(mName[i]));
  for (const uint32_t c : mCharacters) mix(c);
  ZtString tag;
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

// Widths of consecutive codes from 0 on, in thousandths of the font size.
ZtString ZtPDFEmbeddedFont::WidthArray() const {
  ZtString widths = "[0 [";
  for (size_t i = 0; i < mGlyphs.size(); ++i) {
    if (i > 0) widths += " ";
    const double units = mFont.AdvanceWidth(mGlyphs[i]) * 1000.0 / mFont.UnitsPerEm();
    widths += ZtString().ltoa(std::lround(units));
  }
  widths += "]]";
  return widths;
}

ZtString ZtPDFEmbeddedFont::ToUnicodeMap() const {
  ZtString map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most 100 entries in a block.
  for (size_t first = 1; first < mCharacters.size(); first += 100) {
    const size_t last = std::min(first + 100, mCharacters.size());
    map += ZtString().printf("%d beginbfchar\n", static_cast<int>(last - first));
    for (size_t i = first; i < last; ++i)
      map += ZtString().printf("<%04X> <", static_cast<unsigned>(i)) + UTF16Hex({mCharacters[i]}) + ">\n";
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return map;
}

PDFObj ZtPDFEmbeddedFont::AddTo(SimplePDF& pdf) const {
  using ztpdfembeddedfont::DataStream;
  const ZtString baseFont = SubsetTag() + "+" + mName;
  const std::string program = mFont.Subset(mGlyphs);
  const PDFObj file = DataStream(pdf, program);
  file.Resolved().DictPut(PDFString2Name("Length1", true),
                          pdf.GetDoc()->NewInteger(false, static_cast<int>(program.size())), true);

  const ZtTrueTypeFont::Metrics& m = mFont.GetMetrics();
  const double scale = 1000.0 / mFont.UnitsPerEm();
  const auto scaled = [scale](int value) { return std::lround(value * scale); };
  // Symbolic (4): the glyphs are reached by code, not by a standard
  // character set; fixed pitch (1) for a monospaced font.
  const int flags = 4 | (m.fixedPitch ? 1 : 0);
  const PDFObj descriptor = pdf.NewObj(
      true, ZtString().printf("<< /Type /FontDescriptor /FontName /%s /Flags %d /FontBBox [%ld %ld %ld %ld] "
                              "/ItalicAngle %.2f /Ascent %ld /Descent %ld /CapHeight %ld /StemV 80 "
                              "/FontFile2 %d 0 R >>",
                              baseFont.c_str(), flags, scaled(m.xMin), scaled(m.yMin), scaled(m.xMax),
                              scaled(m.yMax), m.italicAngle, scaled(m.ascent), scaled(m.descent),
                              scaled(m.capHeight), file.GetObjNum()));
  const PDFObj descendant = pdf.NewObj(
      true, ZtString().printf("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s "
                              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                              "/FontDescriptor %d 0 R /CIDToGIDMap /Identity /DW 1000 /W ",
                              baseFont.c_str(), descriptor.GetObjNum()) +
                WidthArray() + " >>");
  const ZtString map = ToUnicodeMap();
  const PDFObj toUnicode = DataStream(pdf, std::string(map.c_str(), static_cast<size_t>(map.length())));
  return pdf.NewObj(true,
                    ZtString().printf("<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H "
                                      "/DescendantFonts [%d 0 R] /ToUnicode %d 0 R >>",
                                      baseFont.c_str(), descendant.GetObjNum(), toUnicode.GetObjNum()));
}
