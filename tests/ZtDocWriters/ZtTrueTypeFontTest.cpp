#include "ZtDocWriters/ZtTrueTypeFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace zttruetypefont_test {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class ZtTrueTypeFontTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSerif-Bold.ttf"})
      if (!std::filesystem::exists(kDejaVu + font)) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
    mPython = zttest::FontToolsPython();
    if (mPython.empty()) ZT_SKIP_WITHOUT_TOOL() << "python3-fonttools is needed";
  }

  // fontTools' answer to a script given the arguments.
  std::string FontTools(const char* script, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {mPython, "-c", script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const zttest::ToolResult result = zttest::RunTool(argv, "", 120, true);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }

  std::string mPython;
};

// Characters every script of a report may hold, and some no DejaVu font has.
const std::vector<uint32_t> kCharacters = {0,      ' ',    'A',    'z',     0xE9,    0xFF,   0x152,   0x394,
                                           0x3B1,  0x41C,  0x44F,  0x5D0,   0x2013,  0x20AC, 0x2265,  0x2713,
                                           0xFFFD, 0x663E, 0xAC00, 0x1D538, 0x1F600, 0xFFFF, 0x10FFFF};

// For each character "<code> <glyph> <advance>" as fontTools reads the font
// (glyph 0 and its advance for a character without one), then its metrics.
const char* const kReadScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
cmap = f.getBestCmap()
for c in sys.argv[2:]:
    name = cmap.get(int(c), ".notdef")
    print(c, f.getGlyphID(name), f["hmtx"][name][0])
h, hh, post = f["head"], f["hhea"], f["post"]
cap = f["OS/2"].sCapHeight if f["OS/2"].version >= 2 else hh.ascent
print(f["maxp"].numGlyphs, h.unitsPerEm, h.xMin, h.yMin, h.xMax, h.yMax, hh.ascent, hh.descent, cap,
      "%g" % post.italicAngle, int(post.isFixedPitch != 0))
)PY";

// The same font with only its Windows basic-plane map (format 4), as
// fontTools writes it.
const char* const kFormat4Script = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
f["cmap"].tables = [t for t in f["cmap"].tables if (t.platformID, t.platEncID, t.format) == (3, 1, 4)]
f.save(sys.argv[2])
)PY";

std::string OurReading(const std::string& path) {
  const ZtTrueTypeFont font(zttest::ReadFile(path));
  std::ostringstream out;
  for (const uint32_t c : kCharacters) {
    const uint16_t glyph = font.GlyphOf(c);
    out << c << " " << glyph << " " << font.AdvanceWidth(glyph) << "\n";
  }
  const ZtTrueTypeFont::Metrics& m = font.GetMetrics();
  out << font.GlyphCount() << " " << font.UnitsPerEm() << " " << m.xMin << " " << m.yMin << " " << m.xMax
      << " " << m.yMax << " " << m.ascent << " " << m.descent << " " << m.capHeight << " " << m.italicAngle
      << " " << (m.fixedPitch ? 1 : 0) << "\n";
  return out.str();
}

// Glyphs by character (both kinds of map), advance widths (a monospaced
// font keeps one full metric for all its glyphs after the first few) and
// the metrics of the font descriptor, as fontTools reads the same files.
TEST_F(ZtTrueTypeFontTest, CharactersWidthsAndMetricsAsFontToolsReadThem) {
  zttest::TempFolder folder;
  const std::string format4 = folder.Path("format4.ttf");
  FontTools(kFormat4Script, {kDejaVu + "DejaVuSerif-Bold.ttf", format4});
  std::vector<std::string> arguments;
  for (const uint32_t c : kCharacters) arguments.push_back(std::to_string(c));
  for (const std::string& path : {kDejaVu + "DejaVuSans.ttf", kDejaVu + "DejaVuSansMono.ttf", format4}) {
    SCOPED_TRACE(path);
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(OurReading(path), FontTools(kReadScript, argv));
  }
}

// A subset's glyph i is glyphs[i] (repeated glyphs too) and the parts of
// its composite glyphs follow, each once: fontTools checks every table's
// checksum and the whole file's, and finds each glyph's outline (drawn
// out) and advance as the whole font has them, the counts of 'maxp' and
// 'hhea' those of the subset.
TEST_F(ZtTrueTypeFontTest, ASubsetHoldsTheGlyphsAskedForAndTheirParts) {
  const std::string path = kDejaVu + "DejaVuSans.ttf";
  const ZtTrueTypeFont font(zttest::ReadFile(path));
  // "é", "½" and "Ǻ" are composite glyphs in DejaVu Sans; "é" twice.
  std::vector<uint16_t> glyphs = {0};
  for (const uint32_t c : {0x41u, 0xE9u, 0xBDu, 0x1FAu, 0x416u, 0xE9u, 0xFFFDu})
    glyphs.push_back(font.GlyphOf(c));
  zttest::TempFolder folder;
  const std::string subset = folder.WriteFile("subset.ttf", font.Subset(glyphs));
  std::vector<std::string> arguments = {subset, path};
  for (const uint16_t glyph : glyphs) arguments.push_back(std::to_string(glyph));
  const char* script = R"PY(
import struct, sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen
data = open(sys.argv[1], "rb").read()
words = sum(struct.unpack(">%dI" % (len(data) // 4), data[:len(data) // 4 * 4]))
print("file checksum", hex(words & 0xFFFFFFFF))
sub, whole = TTFont(sys.argv[1], checkChecksums=2), TTFont(sys.argv[2])
asked = [int(g) for g in sys.argv[3:]]
def outline(f, name):
    pen = DecomposingRecordingPen(f.getGlyphSet())
    f.getGlyphSet()[name].draw(pen)
    return pen.value
order, worder = sub.getGlyphOrder(), whole.getGlyphOrder()
print("glyphs", sub["maxp"].numGlyphs, len(order), sub["hhea"].numberOfHMetrics, sorted(sub.keys()))
for i, g in enumerate(asked):
    same = outline(sub, order[i]) == outline(whole, worder[g]) and sub["hmtx"][order[i]] == whole["hmtx"][worder[g]]
    print(i, "same" if same else "differs", "composite" if sub["glyf"][order[i]].isComposite() else "simple")
for name in order[len(asked):]:
    print("part", "composite" if sub["glyf"][name].isComposite() else "simple")
)PY";
  const std::string out = FontTools(script, arguments);
  EXPECT_NE(out.find("file checksum 0xb1b0afba\n"), std::string::npos) << out;
  EXPECT_NE(out.find("['GlyphOrder', 'cvt ', 'fpgm', 'glyf', 'head', 'hhea', 'hmtx', 'loca', 'maxp', 'post', "
                     "'prep']"),
            std::string::npos)
      << out;
  EXPECT_EQ(Count(out, "differs"), 0u) << out;
  EXPECT_EQ(Count(out, " same composite"), 4u) << out;  // é twice, ½, Ǻ
  const size_t parts = Count(out, "part ");
  EXPECT_GE(parts, 4u) << out;  // e, the acute, the fraction's digits and bar, Å's ring ...
  const std::string counts = "glyphs " + std::to_string(glyphs.size() + parts) + " " +
                             std::to_string(glyphs.size() + parts) + " " +
                             std::to_string(glyphs.size() + parts);
  EXPECT_NE(out.find(counts), std::string::npos) << out;
}

// The offset of a table of a font file; 0 when it has none.
uint32_t TableOffset(const std::string& font, const char* tag, uint32_t* length = nullptr) {
  const auto u32 = [&font](size_t at) {
    return static_cast<uint32_t>(
        static_cast<uint8_t>(font[at]) << 24 | static_cast<uint8_t>(font[at + 1]) << 16 |
        static_cast<uint8_t>(font[at + 2]) << 8 | static_cast<uint8_t>(font[at + 3]));
  };
  const size_t count = static_cast<uint8_t>(font[4]) << 8 | static_cast<uint8_t>(font[5]);
  for (size_t i = 0; i < count; ++i) {
    if (font.compare(12 + i * 16, 4, tag) != 0) continue;
    if (length) *length = u32(12 + i * 16 + 12);
    return u32(12 + i * 16 + 8);
  }
  return 0;
}

void Put16(std::string& bytes, size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// Bytes that are not a font this reader takes are refused with a
// "ZtFormatErr" that says what is wrong, when the font is read or, for a
// glyph that lies outside its table, when a subset reads it; nothing is
// read outside the bytes.
TEST_F(ZtTrueTypeFontTest, BadBytesAreRefusedInWords) {
  const std::string good = zttest::ReadFile(kDejaVu + "DejaVuSansMono.ttf");
  const uint32_t head = TableOffset(good, "head");
  const uint32_t maxp = TableOffset(good, "maxp");
  const uint32_t hhea = TableOffset(good, "hhea");
  uint32_t locaLength = 0;
  const uint32_t loca = TableOffset(good, "loca", &locaLength);
  ASSERT_GT(head * maxp * hhea * loca, 0u);
  struct Case {
    std::string name;
    std::string bytes;
    const char* message;
  };
  std::vector<Case> cases = {
      {"empty", "", "shorter than its table directory"},
      {"PostScript outlines", std::string("OTTO\0\0\0\0\0\0\0\0", 12), "PostScript outlines"},
      {"a collection", std::string("ttcf\0\0\0\0\0\0\0\0", 12), "collection"},
      {"unknown version", std::string("ABCD\0\0\0\0\0\0\0\0", 12), "unknown version"},
      {"directory cut", good.substr(0, 40), "table directory runs past the file"},
      {"a table past the end", good.substr(0, good.size() / 2), "lies outside the file"},
  };
  std::string units = good;
  Put16(units, head + 18, 0);
  cases.push_back({"no units per em", units, "units per em"});
  std::string glyphs = good;
  Put16(glyphs, maxp + 4, 0);
  cases.push_back({"no glyph", glyphs, "no glyph"});
  std::string metrics = good;
  Put16(metrics, hhea + 34, 0xFFFF);
  cases.push_back({"more metrics than glyphs", metrics, "horizontal metrics count"});
  std::string noHead = good;
  noHead.replace(noHead.find("head"), 4, "hea_");
  cases.push_back({"no head", noHead, "no table head"});
  for (const Case& k : cases) {
    const ZtError e = zttest::ErrorOf([&] { ZtTrueTypeFont font(k.bytes); });
    EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::FormatErr)) << k.name;
    EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << k.name << ": " << e.what();
  }

  // A glyph whose place in 'loca' lies past 'glyf' is read, and refused,
  // only when a subset takes it.
  std::string outside = good;
  const ZtTrueTypeFont whole(good);
  const uint16_t a = whole.GlyphOf('A');
  for (int k = 0; k < 4; ++k) outside[loca + (a + 1u) * 4 + k] = '\x7F';
  const ZtTrueTypeFont font(outside);
  EXPECT_EQ(font.GlyphOf('A'), a);
  const ZtError e = zttest::ErrorOf([&] { font.Subset({0, a}); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::FormatErr));
  EXPECT_NE(std::string(e.what()).find("outside 'glyf'"), std::string::npos) << e.what();
  EXPECT_FALSE(font.Subset({0, whole.GlyphOf('z')}).empty());
}

}  // namespace zttruetypefont_test
