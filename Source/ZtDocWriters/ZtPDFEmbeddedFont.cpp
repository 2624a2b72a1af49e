#include "ZtDocWriters/ZtPDFEmbeddedFont.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
  return UTF16Hex(std::u32string(characters.begin(), characters.end()));
}

ZtString ZtPDFEmbeddedFont::UTF16Hex(const std::u32string& characters) {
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
  mTexts.emplace_back();
  mGlyphs.push_back(0);
  mZeroWidth.push_back(false);
}

ZtPDFEmbeddedFont::~ZtPDFEmbeddedFont() {
  if (mShaperFont) hb_font_destroy(mShaperFont);
}

bool ZtPDFEmbeddedFont::Covers(uint32_t character) const {
  return mFont.GlyphOf(character) != 0;
}

uint16_t ZtPDFEmbeddedFont::CodeFor(uint16_t glyph, const std::u32string& text, bool zeroWidth) {
  auto known = mCodes.find({glyph, text, zeroWidth});
  if (known != mCodes.end()) return known->second;
  // Every code taken: the glyph keeps the last one's place.
  if (mTexts.size() > 0xFFFF) return 0xFFFF;
  const auto code = static_cast<uint16_t>(mTexts.size());
  mCodes.emplace(std::make_tuple(glyph, text, zeroWidth), code);
  mTexts.push_back(text);
  mGlyphs.push_back(glyph);
  mZeroWidth.push_back(zeroWidth);
  for (const char32_t c : text)
    if (!Covers(c)) mUncovered.push_back(c);
  return code;
}

hb_font_t* ZtPDFEmbeddedFont::ShaperFont() const {
  if (mShaperFont) return mShaperFont;
  // The blob reads the font's own bytes, which live as long as this font.
  const std::string& bytes = mFont.Bytes();
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned int>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  mShaperFont = hb_font_create(face);
  hb_face_destroy(face);
  // Positions in font units.
  hb_font_set_scale(mShaperFont, mFont.UnitsPerEm(), mFont.UnitsPerEm());
  return mShaperFont;
}

std::vector<ZtPDFEmbeddedFont::Glyph> ZtPDFEmbeddedFont::Shape(const std::vector<uint32_t>& characters,
                                                               bool rightToLeft) const {
  std::vector<Glyph> glyphs;
  if (characters.empty()) return glyphs;
  hb_buffer_t* buffer = hb_buffer_create();
  // Each character its own cluster where the shaper can keep it so, so that
  // a mark reads back as its own character.
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  const auto count = static_cast<int>(characters.size());
  hb_buffer_add_utf32(buffer, characters.data(), count, 0, count);
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  // The run is the whole text the shaper sees: a mark that begins it has no
  // letter and stands on a dotted circle, which takes its room on the line,
  // as a browser shows it.
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_shape(ShaperFont(), buffer, nullptr, 0);
  unsigned int shaped = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &shaped);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &shaped);
  // A cluster's characters run from its first up to the next cluster's.
  std::vector<unsigned int> starts;
  for (unsigned int i = 0; i < shaped; ++i) starts.push_back(infos[i].cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<bool> given(starts.size(), false);
  for (unsigned int i = 0; i < shaped; ++i) {
    Glyph g;
    const auto at = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), infos[i].cluster) -
                                        starts.begin());
    if (!given[at]) {
      given[at] = true;
      const size_t end = at + 1 < starts.size() ? starts[at + 1] : characters.size();
      for (size_t k = starts[at]; k < end && k < characters.size(); ++k)
        g.text += static_cast<char32_t>(characters[k]);
    }
    const uint32_t glyph = infos[i].codepoint;
    const bool missing = glyph == 0 || glyph >= static_cast<uint32_t>(mFont.GlyphCount());
    g.glyph = missing ? mReplacement : static_cast<uint16_t>(glyph);
    g.advance = missing ? mFont.AdvanceWidth(mReplacement) : positions[i].x_advance;
    g.xOffset = missing ? 0 : positions[i].x_offset;
    g.yOffset = missing ? 0 : positions[i].y_offset;
    glyphs.push_back(std::move(g));
  }
  hb_buffer_destroy(buffer);
  return glyphs;
}

double ZtPDFEmbeddedFont::DeclaredWidth(uint16_t glyph) const {
  return static_cast<double>(std::lround(mFont.AdvanceWidth(glyph) * 1000.0 / mFont.UnitsPerEm()));
}

double ZtPDFEmbeddedFont::Advance(const Glyph& glyph) const {
  // A glyph set at its own advance takes the width the font declares for
  // it, so that it needs no adjustment.
  if (glyph.advance == mFont.AdvanceWidth(glyph.glyph)) return DeclaredWidth(glyph.glyph);
  return glyph.advance * 1000.0 / mFont.UnitsPerEm();
}

double ZtPDFEmbeddedFont::Width(const std::vector<Glyph>& glyphs) const {
  double width = 0;
  for (const Glyph& g : glyphs) width += Advance(g);
  return width;
}

namespace ztpdfembeddedfont {

// A TJ array's number; none when it moves nothing.
ZtString Adjustment(double thousandths) {
  if (std::fabs(thousandths) < 0.005) return ZtString();
  return ZtString().printf(" %.2f ", thousandths);
}

}  // namespace ztpdfembeddedfont

ZtString ZtPDFEmbeddedFont::ShowGlyphs(const std::vector<Glyph>& glyphs, double size) {
  using ztpdfembeddedfont::Adjustment;
  const double scale = 1000.0 / mFont.UnitsPerEm();
  ZtString out = "[";
  double pending = 0;  // the move left after the last glyph, in TJ's units
  bool hexOpen = false;
  const auto closeHex = [&]() {
    if (hexOpen) out += ">";
    hexOpen = false;
  };
  for (const Glyph& g : glyphs) {
    const double xOffset = g.xOffset * scale;
    const ZtString before = Adjustment(pending - xOffset);
    if (!before.isEmpty() || g.yOffset != 0) closeHex();
    out += before;
    if (g.yOffset != 0) out += ZtString().printf("]TJ %.2f Ts [", g.yOffset * scale / 1000.0 * size);
    if (!hexOpen) out += "<";
    hexOpen = true;
    const bool zeroWidth = g.advance == 0 && mFont.AdvanceWidth(g.glyph) != 0;
    out += ZtString().printf("%04X", CodeFor(g.glyph, g.text, zeroWidth));
    if (g.yOffset != 0) {
      closeHex();
      out += "]TJ 0 Ts [";
    }
    pending = (zeroWidth ? 0 : DeclaredWidth(g.glyph)) - Advance(g) + xOffset;
  }
  closeHex();
  out += Adjustment(pending);
  out += "]TJ";
  return out;
}

ZtString ZtPDFEmbeddedFont::SubsetTag() const {
  // FNV-1a over the font's name and the characters of its codes.
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](uint32_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (long i = 0; i < mName.length(); ++i) mix(static_cast<unsigned char>(mName[i]));
  for (size_t i = 0; i < mTexts.size(); ++i) {
    mix(mGlyphs[i]);
    for (const char32_t c : mTexts[i]) mix(c);
  }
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
    widths += ZtString().ltoa(mZeroWidth[i] ? 0L : static_cast<long>(DeclaredWidth(mGlyphs[i])));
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
  // At most 100 entries in a block; a glyph that shows no character of its
  // own (a further glyph of a cluster) has none.
  std::vector<size_t> mapped;
  for (size_t i = 1; i < mTexts.size(); ++i)
    if (!mTexts[i].empty()) mapped.push_back(i);
  for (size_t first = 0; first < mapped.size(); first += 100) {
    const size_t last = std::min(first + 100, mapped.size());
    map += ZtString().printf("%d beginbfchar\n", static_cast<int>(last - first));
    for (size_t k = first; k < last; ++k)
      map += ZtString().printf("<%04X> <", static_cast<unsigned>(mapped[k])) + UTF16Hex(mTexts[mapped[k]]) +
             ">\n";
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
