#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <source_location>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFFontMetric.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwritertext_test {

using zttest::Bytes;

class Probe : public ZtPDFWriter {
 public:
  std::string Content() { return Bytes(GetText()); }
  int PageCount() const { return mPages.GetCount(); }
  int FontCount() const { return mFonts.GetCount(); }
  bool TextOpen() const { return mTextObjectOpen; }
};

// Width in points of bytes in a core font at a size as Tj draws them (no
// kerning), from the font metric.
double Width(const char* font, const std::string& bytes, int size = 10) {
  return ZtFontMetric::GetFontMetric(font, false)->AdvanceWidth(ZtString(bytes.c_str())) / 1000.0 * size;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// A narrow layout area: a box 40 points wide whose top is at 750.
void NarrowArea(Probe& w) {
  w.BeginBox(40, 100, 0, 600);
}

// Debian's place of fonts-dejavu-core, whose fonts the writer embeds.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu";

bool HaveDejaVu() {
  for (const char* font : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif", "DejaVuSerif-Bold",
                           "DejaVuSansMono", "DejaVuSansMono-Bold"})
    if (!std::filesystem::exists(std::string(kDejaVu) + "/" + font + ".ttf")) return false;
  return true;
}

// Debian's places of the fallback fonts for what DejaVu lacks:
// fonts-droid-fallback (Chinese, Japanese) and fonts-nanum (Korean).
const char* const kDroid = "/usr/share/fonts/truetype/droid";
const char* const kNanum = "/usr/share/fonts/truetype/nanum";

bool HaveFallbackFonts() {
  return std::filesystem::exists(std::string(kDroid) + "/DroidSansFallbackFull.ttf") &&
         std::filesystem::exists(std::string(kNanum) + "/NanumGothic.ttf") &&
         std::filesystem::exists(std::string(kNanum) + "/NanumGothicBold.ttf");
}

// The embedded fonts as fontTools finds them (zttest::EmbeddedFonts):
// count subsets, each of few glyphs, every glyph the whole font's own and
// no character drawn by a stand-in.
std::string SubsetsOfWholeFonts(const std::string& pdf, size_t count,
                                const std::source_location where = std::source_location::current()) {
  const std::string subsets = zttest::EmbeddedFonts(pdf, {kDejaVu, kDroid, kNanum}, where);
  const std::string at = std::string(where.file_name()) + ":" + std::to_string(where.line()) + "\n";
  EXPECT_EQ(subsets.find("differs"), std::string::npos) << at << subsets;
  EXPECT_EQ(subsets.find("replaced"), std::string::npos) << at << subsets;
  EXPECT_EQ(Count(subsets, "font "), count) << at << subsets;
  for (const std::string& line : zttest::SplitLines(subsets)) {
    int glyphs = 0;
    if (std::sscanf(line.c_str(), "font %*s glyphs=%d", &glyphs) == 1) {
      EXPECT_LT(glyphs, 40) << at << line;
    }
  }
  return subsets;
}

// The strings a content stream shows ("(...)Tj"), in order.
std::vector<std::string> Shown(const std::string& content) {
  std::vector<std::string> shown;
  const std::regex tj(R"(\(((?:[^()\\]|\\.)*)\)Tj)");
  for (std::sregex_iterator it(content.begin(), content.end(), tj), end; it != end; ++it)
    shown.push_back((*it)[1].str());
  return shown;
}

// Another folder of fonts for every writer, for one scope.
class ScopedUnicodeFontFolder {
 public:
  explicit ScopedUnicodeFontFolder(const std::string& folder) {
    ZtPDFWriter::SetUnicodeFontFolder(folder.c_str());
  }
  ~ScopedUnicodeFontFolder() { ZtPDFWriter::SetUnicodeFontFolder(ZtString()); }
  ScopedUnicodeFontFolder(const ScopedUnicodeFontFolder&) = delete;
  ScopedUnicodeFontFolder& operator=(const ScopedUnicodeFontFolder&) = delete;
};

TEST(ZtPDFWriterTextTest, HelloWithDefaultOptions) {
  Probe w;
  w.Begin();
  w.Text("Hello");
  const std::string c = w.Content();
  EXPECT_EQ(c.rfind("BT 50.0 792.0 Td\n /F1 10 Tf ", 0), 0u) << c;
  EXPECT_NE(c.find(" rg\n"), std::string::npos) << c;  // the fill colour of text
  EXPECT_EQ(c.substr(c.size() - 10), "(Hello)Tj\n");
  EXPECT_EQ(w.GetX(), 50 + static_cast<int>(Width("Times-Roman", "Hello") + 0.5));
  EXPECT_TRUE(w.TextOpen());
}

TEST(ZtPDFWriterTextTest, StringsEscapeBracketsAndBackslashOnly) {
  EXPECT_EQ(Bytes(ZtPDFWriter::String2PDF("a(b)\\c")), "(a\\(b\\)\\\\c)");
  EXPECT_EQ(Bytes(ZtPDFWriter::String2PDF("\xe9%")), "(\xe9%)");
}

TEST(ZtPDFWriterTextTest, FontFromFamilyAndBold) {
  struct Case {
    const char* font;
    const char* bold;
    const char* name;
  };
  const Case cases[] = {{"sans-serif", "1", "Helvetica-Bold"}, {"Times-Roman", "1", "Times-Bold"},
                        {"Courier", "2", "Courier-Bold"},      {"mono", "0", "Courier"},
                        {"serif", "0", "Times-Roman"},         {"Symbol", "0", "Symbol"}};
  for (const Case& c : cases) {
    Probe w;
    w.SetOption("Font", c.font);
    w.SetOption("Bold", c.bold);
    EXPECT_STREQ(w.GetCurrentFontName().c_str(), c.name) << c.font << " " << c.bold;
  }
}

TEST(ZtPDFWriterTextTest, FontsKeepTheirNumbers) {
  Probe w;
  w.Begin();
  for (const char* font : {"Times-Roman", "Helvetica", "Times-Roman"}) {
    w.SetOption("Font", font);
    w.Text("x ");
  }
  const std::string c = w.Content();
  const size_t f1 = c.find("/F1 10 Tf");
  const size_t f2 = c.find("/F2 10 Tf");
  const size_t again = c.find("/F1 10 Tf", f2);
  EXPECT_LT(f1, f2);
  EXPECT_NE(again, std::string::npos) << c;
  EXPECT_EQ(w.FontCount(), 2);
}

TEST(ZtPDFWriterTextTest, WordThatDoesNotFitGoesToTheNextLine) {
  Probe w;
  w.Begin();
  NarrowArea(w);
  w.Text("Hello World");
  const std::string c = w.Content();
  EXPECT_NE(c.find("BT 50.0 750.0 Td\n"), std::string::npos) << c;
  // The blank at which the line breaks is not drawn.
  EXPECT_NE(c.find("(Hello)Tj\n0 -12 Td\n"), std::string::npos) << c;
  EXPECT_EQ(c.substr(c.size() - 10), "(World)Tj\n");
  EXPECT_EQ(w.GetY(), 738);
  EXPECT_EQ(w.GetX(), 50 + static_cast<int>(Width("Times-Roman", "World") + 0.5));
}

// A word wider than the line is broken between its characters: each line
// holds as much of it as fits, none runs past the right edge, and together
// they hold the word; text that stood before it keeps its line.
TEST(ZtPDFWriterTextTest, AWordWiderThanTheLineIsBrokenBetweenItsCharacters) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Extraordinarily", {"Extraordi", "narily"}},
      {"An Extraordinarily", {"An", "Extraordi", "narily"}},
      {"W", {"W"}},
  };
  for (const Case& k : cases) {
    Probe w;
    w.Begin();
    NarrowArea(w);
    w.Text(k.text);
    const std::vector<std::string> shown = Shown(w.Content());
    EXPECT_EQ(shown, k.lines) << k.text << "\n" << w.Content();
    for (const std::string& line : shown) EXPECT_LE(Width("Times-Roman", line), 40) << line;
    EXPECT_EQ(w.Content().find("()Tj"), std::string::npos) << w.Content();
  }
}

TEST(ZtPDFWriterTextTest, CentredLinesEachInATextObjectEmptyLinesDropped) {
  Probe w;
  w.Begin();
  w.SetOption("Align", "Center");
  w.Text("A\n\nB");
  const std::string c = w.Content();
  EXPECT_EQ(Count(c, "BT "), 2u) << c;
  EXPECT_EQ(Count(c, "ET\n"), 2u) << c;
  const int ax = static_cast<int>(50 + (495 - Width("Times-Roman", "A")) / 2 + 0.5);
  const int bx = static_cast<int>(50 + (495 - Width("Times-Roman", "B")) / 2 + 0.5);
  EXPECT_NE(c.find("BT " + std::to_string(ax) + ".0 792.0 Td\n"), std::string::npos) << c;
  EXPECT_NE(c.find("(A)Tj\n0 -12 Td\nET\n"), std::string::npos) << c;
  EXPECT_NE(c.find("BT " + std::to_string(bx) + ".0 780.0 Td\n"), std::string::npos) << c;
  EXPECT_EQ(w.GetX(), 50);
}

// Aligned lines are measured on the bytes written: a character beyond ASCII
// counts once, not as its two UTF-8 bytes.
TEST(ZtPDFWriterTextTest, AlignmentMeasuresTheWrittenBytes) {
  struct Case {
    const char* align;
    const char* text;
    const char* written;
  };
  const Case cases[] = {{"Right", "\xc3\xa9t\xc3\xa9", "\xe9t\xe9"}, {"Center", "\xc3\x84rger", "\xc4rger"}};
  for (const Case& k : cases) {
    Probe w;
    w.Begin();
    w.SetOption("Align", k.align);
    w.Text(k.text);
    const double width = Width("Times-Roman", k.written);
    const int x = std::string(k.align) == "Right" ? static_cast<int>(545 - width)
                                                  : static_cast<int>(50 + (495 - width) / 2 + 0.5);
    EXPECT_NE(w.Content().find("BT " + std::to_string(x) + ".0 792.0 Td\n"), std::string::npos)
        << k.align << "\n"
        << w.Content();
  }
}

// A right-aligned line wider than the area starts at its left edge and is
// broken there, never left of the area.
TEST(ZtPDFWriterTextTest, RightAlignedOverWideLineStartsAtTheAreasLeftEdge) {
  Probe w;
  w.Begin();
  NarrowArea(w);
  w.SetOption("Align", "Right");
  w.Text("Extraordinarily");
  EXPECT_NE(w.Content().find("BT 50.0 750.0 Td\n"), std::string::npos) << w.Content();
  EXPECT_EQ(Shown(w.Content()), (std::vector<std::string>{"Extraordi", "narily"})) << w.Content();
}

TEST(ZtPDFWriterTextTest, UnderlineAndTheTextObjectRestartsBehindTheString) {
  Probe w;
  w.Begin();
  w.SetOption("Underline", "1");
  w.Text("Hi");
  const double width = Width("Times-Roman", "Hi");
  const std::string line =
      ZtString().printf("(Hi)Tj\nET\nq 0.50 w 50.0 791.3 m %.1f 791.3 l s Q\n", 50 + width).c_str();
  EXPECT_NE(w.Content().find(line), std::string::npos) << w.Content();
  w.SetOption("Underline", "");
  w.Text("more");
  const int behind = 50 + static_cast<int>(width + 0.5);
  EXPECT_NE(w.Content().find("BT " + std::to_string(behind) + ".0 792.0 Td\n"), std::string::npos)
      << w.Content();
}

// Characters beyond WinAnsi are shown in the embedded font, each under a
// code of its own (a TJ array, which would carry the shaping's
// adjustments), and the standard font is set again after them.
TEST(ZtPDFWriterTextTest, CharactersBeyondWinAnsiInTheEmbeddedFont) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  Probe w;
  w.Begin();
  w.Text(
      "\xce\x94"
      "E 2 \xe2\x82\xac \xe2\x89\xa5 \xce\x94");
  EXPECT_NE(w.Content().find(
                " /U1 10 Tf [<0001>]TJ\n /F1 10 Tf (E 2 \x80 )Tj\n /U1 10 Tf [<0002>]TJ\n /F1 10 Tf ( )Tj\n"
                " /U1 10 Tf [<0001>]TJ\n /F1 10 Tf "),
            std::string::npos)
      << w.Content();
}

// Without a font for them the characters are shown as "?" (the capital
// delta as "d"), each run marked with the characters themselves, which
// pdftotext reads in its place; the log says once why.
TEST(ZtPDFWriterTextTest, WithoutTheFontCharactersBeyondWinAnsiAreMarked) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  zttest::TempFolder empty;
  ScopedUnicodeFontFolder folder(empty.Path("fonts"));
  zttest::DebugCapture log;
  ZtPDFWriter w;
  w.Begin();
  w.Text(
      "Caf\xc3\xa9 \xe2\x89\xa5 2 \xce\x94"
      "E\n");
  w.Text("\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80\n");
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  const std::string text = zttest::PdfToText(pdf).out;
  EXPECT_NE(text.find("Caf\xc3\xa9 \xe2\x89\xa5 2 \xce\x94"
                      "E"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80"), std::string::npos) << text;
  EXPECT_EQ(zttest::PdfFonts(pdf).out.find("CID"), std::string::npos);
  EXPECT_EQ(Count(log.Text(), "no font for characters beyond WinAnsi"), 1u) << log.Text();
}

// The bytes WinAnsiEncoding shows a text by: Latin-1's range as its own
// bytes, Windows-1252's characters at 0x80 to 0x9F there, a Latin-1 byte
// of an older profile's name as its character, a tab as a blank, and "?"
// for what WinAnsi lacks (≥, a control character's U+FFFD) — never a
// misread byte such as the tab an undecodable "é" used to become.
TEST(ZtPDFWriterTextTest, WinAnsiBytesOfTexts) {
  const struct {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"Caf\xe9 display.icc", "Caf\xe9 display.icc"},
      {"Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac", "Caf\xe9 \x96 Bildschirm ? 2 \x80"},
      {"\xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x94 \xe2\x80\xa6 \xe2\x84\xa2 \xc5\x92 \xc5\xa0",
       "\x93q\x94 \x97 \x85 \x99 \x8c \x8a"},
      {"cd/m\xc2\xb2 \xc2\xb1 \xc3\xbf", "cd/m\xb2 \xb1 \xff"},
      {"\xce\x94"
       "E \xce\xb1",
       "dE ?"},
      {"a\tb\x1b[0m\x01", "a b?[0m?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bytes(ZtPDFWriter::WinAnsiText(c.text)), c.bytes) << c.text;
}

// pdftotext reads every character back as written, those beyond WinAnsi
// too; a text cut to a width is cut between characters.
TEST(ZtPDFWriterTextTest, PopplerReadsEveryCharacterBack) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  ZtPDFWriter w;
  w.Begin();
  w.Text("Caf\xe9 display.icc\n");
  w.Text("Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac.icc\n");
  w.End();
  const std::string text = zttest::PdfToText(Bytes(w.GetText())).out;
  EXPECT_NE(text.find("Caf\xc3\xa9 display.icc"), std::string::npos) << text;
  EXPECT_NE(text.find("Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac.icc"),
            std::string::npos)
      << text;
  const double width = ZtFontMetric::GetFontMetric("Times-Roman", false)->CalcTextWidth("Caf\xe9") / 100.0;
  EXPECT_EQ(Bytes(w.ShortenTextOneLine("Caf\xc3\xa9s", width + 0.01)), "Caf\xc3\xa9");
  EXPECT_EQ(Bytes(w.ShortenTextOneLine("Caf\xc3\xa9s", width - 0.01)), "Caf");
}

TEST(ZtPDFWriterTextTest, UnknownFontFailsAndIsListed) {
  Probe w;
  w.Begin();
  w.SetOption("Font", "NoSuchFont");
  const ZtError e = zttest::ErrorOf([&] { w.Text("x"); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::NotFound));
  EXPECT_NE(std::string(e.what()).find("Font metric not found: NoSuchFont"), std::string::npos) << e.what();
  EXPECT_EQ(w.FontCount(), 1);
}

TEST(ZtPDFWriterTextTest, TextHeight) {
  Probe w;
  EXPECT_EQ(w.CalcTextHeight(""), 0);
  EXPECT_DOUBLE_EQ(w.CalcTextHeight("one"), 12);
  EXPECT_DOUBLE_EQ(w.CalcTextHeight("a\nb\n"), 24);
  w.SetOption("LineHeight", "1.5");
  EXPECT_DOUBLE_EQ(w.CalcTextHeight("a"), 15);
}

TEST(ZtPDFWriterTextTest, DrawTextAtAPositionInsideTheGraphic) {
  Probe w;
  w.Begin();
  w.BeginGraphic(200, 100, 0, 0);  // lower left corner at (50, 50)
  w.DrawText("Hi", 10, 20);
  EXPECT_NE(w.Content().find("BT 60.00 70.00 Td  /F1 10 Tf (Hi)Tj\nET\n"), std::string::npos) << w.Content();

  w.SetOption("Rotate", "90");
  w.SetOption("Align", "Right");
  w.DrawText("Hi", 10, 20);
  const std::string rotated =
      ZtString()
          .printf("q 1 0 0 1 60.00 70.00 cm 0 1 -1 0 0 0 cm BT %.2f 0.00 Td ", -Width("Times-Roman", "Hi"))
          .c_str();
  EXPECT_NE(w.Content().find(rotated), std::string::npos) << w.Content();
  EXPECT_EQ(w.Content().substr(w.Content().size() - 5), "ET\nQ\n");
}

// Line ends and texts wider than the area are laid out by DrawText itself,
// one baseline per line, never wrapped and never broken across pages.
TEST(ZtPDFWriterTextTest, DrawTextOfSeveralLinesNearTheBottom) {
  Probe w;
  w.Begin();
  w.SetX(530);
  w.DrawText("first line that is far wider than what is left\nsecond\nthird", 100, 20);
  const std::string c = w.Content();
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(Count(c, "BT "), 3u) << c;
  EXPECT_EQ(Count(c, "ET\n"), 3u) << c;
  EXPECT_NE(c.find("BT 100.00 20.00 Td  /F1 10 Tf (first line that is far wider than what is left)Tj\n"),
            std::string::npos)
      << c;
  EXPECT_NE(c.find("BT 100.00 8.00 Td  /F1 10 Tf (second)Tj\n"), std::string::npos) << c;
  EXPECT_NE(c.find("BT 100.00 -4.00 Td  /F1 10 Tf (third)Tj\n"), std::string::npos) << c;
  EXPECT_EQ(w.GetY(), 792);
}

TEST(ZtPDFWriterTextTest, ShortenTextOneLineAndShortenText) {
  Probe w;
  const double full = Width("Times-Roman", "abcdef");
  EXPECT_EQ(Bytes(w.ShortenTextOneLine("abcdef", 0)), "");
  EXPECT_EQ(Bytes(w.ShortenTextOneLine("abcdef", -5)), "");
  EXPECT_EQ(Bytes(w.ShortenTextOneLine("abcdef", full + 0.01)), "abcdef");
  const ZtString cut = w.ShortenTextOneLine("abcdef", full - 0.01);
  EXPECT_EQ(Bytes(cut), "abcde");
  const double three = Width("Times-Roman", "abc");
  EXPECT_EQ(Bytes(w.ShortenTextOneLine("abcdef", three)), "ab");  // strictly narrower
  EXPECT_EQ(Bytes(w.ShortenText("abcdef\n\nabc\n", three + 0.01)), "abc\n\nabc");
  EXPECT_EQ(Bytes(w.ShortenText("", 100)), "");
}

// A path is written whole, never cut in the middle (which would name no
// file): wrapped where the line cannot hold it, each line within the right
// margin.
TEST(ZtPDFWriterTextTest, ShortenPathWritesThePathWholeWithinTheLines) {
  Probe w;
  w.Begin();
  w.SetX(450);
  const std::string path =
      "/home/user/.local/share/icc/Display-Profile-Calibrated-For-Print-Proofing-With-A-Very-Long-Name-"
      "Calibrated-For-Print-Proofing-.icc";
  w.ShortenPath(path.c_str());
  const std::vector<std::string> shown = Shown(w.Content());
  std::string whole;
  for (const std::string& line : shown) {
    whole += line;
    EXPECT_LE(Width("Times-Roman", line), 495 + 0.01) << line;
  }
  EXPECT_EQ(whole, path);
  EXPECT_EQ(whole.find("..."), std::string::npos);
  EXPECT_GE(shown.size(), 2u);
}

TEST(ZtPDFWriterTextTest, ShortenPathInATableWithoutCell) {
  Probe w;
  w.Begin();
  w.BeginTable(2);
  EXPECT_ZT_ERROR(w.ShortenPath("/a/b/c"), ZtErr::IndexError);
}

// Flowing text read back by poppler: wrapped lines in order, "ΔE", and
// exactly the fonts used.
class PDFWriterTextToolsTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    zttest::PDFTest::SetUp();
    if (!zttest::HavePdfTools() || !zttest::HaveTool("pdffonts"))
      ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  }
};

TEST_F(PDFWriterTextToolsTest, PopplerReadsTheFlowAndTheFonts) {
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("Font", "sans-serif");
  w.Text("Report header\n");
  w.SetOption("Font", "serif");
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  w.Text(words.c_str());
  w.Text(
      "\n\xce\x94"
      "E 1.5 costs 3 \xe2\x82\xac\n");
  w.End();
  const bool embedded = HaveDejaVu();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  const std::string text = zttest::PdfToText(pdf).out;
  EXPECT_NE(text.find("Report header"), std::string::npos) << text;
  EXPECT_NE(text.find("\xce\x94"
                      "E 1.5 costs 3 \xe2\x82\xac"),
            std::string::npos)
      << text;
  size_t last = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string word = "word" + std::to_string(i);
    size_t at = text.find(word + " ", last);
    const size_t atEnd = text.find(word + "\n", last);
    if (atEnd < at) at = atEnd;
    ASSERT_NE(at, std::string::npos) << i << "\n" << text;
    last = at;
  }
  EXPECT_GT(Count(text, "\n"), 4u) << text;  // the words wrapped
  const std::string fonts = zttest::PdfFonts(pdf).out;
  EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Times-Roman"), std::string::npos) << fonts;
  EXPECT_EQ(Count(fonts, "Type 1"), 2u) << fonts;
  EXPECT_EQ(Count(fonts, "CID TrueType"), embedded ? 1u : 0u) << fonts;
}

// Every character of a name reads back, in every font family and bold,
// in flowing text, a table cell and a chart's label: the characters
// beyond WinAnsi are set in the DejaVu font of the family, embedded as a
// subset (a CID TrueType font with Identity-H and a ToUnicode map, as
// pdffonts lists it), each glyph the whole font's own (fontTools compares
// outline and widths), and poppler draws the page without a complaint. The
// characters no DejaVu font has (CJK) are drawn by the fallback font.
TEST_F(PDFWriterTextToolsTest, EveryCharacterOfANameIsShownAndReadBack) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  if (!zttest::HaveTool("pdftoppm")) ZT_SKIP_WITHOUT_TOOL() << "poppler-utils is needed";
  if (zttest::FontToolsPython().empty()) ZT_SKIP_WITHOUT_TOOL() << "python3-fonttools is needed";
  if (!HaveFallbackFonts()) ZT_SKIP_WITHOUT_TOOL() << "fonts-droid-fallback and fonts-nanum are needed";
  struct Case {
    const char* font;
    const char* bold;
    const char* name;
    const char* embedded;
  };
  const Case cases[] = {
      {"serif", "0", "Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac.icc", "DejaVuSerif"},
      {"sans-serif", "1",
       "\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 "
       "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8.icc",
       "DejaVuSans-Bold"},
      {"mono", "0",
       "\xce\x9f\xce\xb8\xcf\x8c\xce\xbd\xce\xb7 \xce\x94"
       "E \xe2\x89\xa4 1.5 \xe2\x9c\x93",
       "DejaVuSansMono"},
      {"Helvetica", "0",
       "\xc5\x81\xc3\xb3"
       "d\xc5\xba \xe2\x86\x92 \xc2\xbd \xe2\x88\x9e",
       "DejaVuSans"},
  };
  ZtPDFWriter w;
  w.Begin();
  for (const Case& k : cases) {
    w.SetOption("Font", k.font);
    w.SetOption("Bold", k.bold);
    w.Text(std::string("Profile: ").append(k.name).append("\n").c_str());
  }
  w.SetOption("Font", "serif");
  w.SetOption("Bold", "0");
  w.SetOption("CellWidths", "100 395");
  w.BeginTable(2);
  w.TableCell("Name");
  w.TableCell(cases[1].name);
  w.EndTable();
  w.BeginGraphic(200, 40, -2, -4);
  w.DrawText(cases[2].name, 10, 10);
  w.EndGraphic(2);
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);

  const std::string text = zttest::PdfToText(pdf, false).out;
  for (const Case& k : cases) EXPECT_NE(text.find(k.name), std::string::npos) << k.name << "\n" << text;
  EXPECT_EQ(Count(text, cases[1].name), 2u) << text;
  EXPECT_EQ(Count(text, cases[2].name), 2u) << text;

  // pdffonts: name, type, encoding, emb, sub, uni.
  const std::string fonts = zttest::PdfFonts(pdf).out;
  for (const Case& k : cases) {
    const std::regex line("(^|\n)[A-Z]{6}\\+" + std::string(k.embedded) +
                          " +CID TrueType +Identity-H +yes +yes +yes ");
    EXPECT_TRUE(std::regex_search(fonts, line)) << k.embedded << "\n" << fonts;
  }
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\nTimes-Roman +Type 1 +WinAnsi +no +no +no "))) << fonts;

  const std::string subsets = SubsetsOfWholeFonts(pdf, 5);
  EXPECT_NE(subsets.find("+DejaVuSans-Bold glyphs="), std::string::npos) << subsets;

  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("names.pdf", pdf);
  const zttest::ToolResult drawn =
      zttest::RunPoppler({"pdftoppm", "-r", "50", "-png", path, folder.Path("page")}, 120);
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "");
}

// Chinese, Japanese and Korean next to Cyrillic: each character is drawn by
// the first font of the chain that has it (DejaVu, then Droid Sans Fallback,
// then Nanum Gothic, bold where asked), each font embedded as a subset of
// its own only where a page uses it; no character the fonts hold is drawn
// by a stand-in glyph, as fontTools finds comparing each embedded glyph with
// the whole font's; pdftotext reads every text back as written, in the
// flow, a table cell and a chart's label.
TEST_F(PDFWriterTextToolsTest, EachScriptIsDrawnByTheFirstFontThatHasIt) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  if (!HaveFallbackFonts()) ZT_SKIP_WITHOUT_TOOL() << "fonts-droid-fallback and fonts-nanum are needed";
  if (zttest::FontToolsPython().empty()) ZT_SKIP_WITHOUT_TOOL() << "python3-fonttools is needed";
  const std::string name =
      "\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 "
      "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8";  // Монитор 显示器
  const std::string korean = "\xeb\xaa\xa8\xeb\x8b\x88\xed\x84\xb0 \xeb\xb3\xb4\xec\xa0\x95";  // 모니터 보정
  const std::string japanese =
      "\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc\xe8\xa1\xa8\xe7\xa4\xba";  // モニター表示
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("Font", "serif");
  w.Text(("Profile: " + name + ".icc\n").c_str());
  w.SetOption("Font", "sans-serif");
  w.SetOption("Bold", "1");
  w.Text(("Bold: " + korean + "\n").c_str());
  w.SetOption("Bold", "0");
  w.Text(("Plain: " + korean + " / " + japanese + "\n").c_str());
  w.SetOption("CellWidths", "100 395");
  w.BeginTable(2);
  w.TableCell("Name");
  w.TableCell(japanese.c_str());
  w.EndTable();
  w.BeginGraphic(200, 40, -2, -4);
  w.DrawText(name.c_str(), 10, 10);
  w.EndGraphic(2);
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);

  const std::string text = zttest::PdfToText(pdf, false).out;
  for (const std::string& written :
       {"Profile: " + name + ".icc", "Bold: " + korean, "Plain: " + korean + " / " + japanese, japanese})
    EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;
  EXPECT_EQ(Count(text, name), 2u) << text;

  // pdffonts: name, type, encoding, emb, sub, uni.
  const std::string fonts = zttest::PdfFonts(pdf).out;
  for (const char* embedded :
       {"DejaVuSerif", "DejaVuSans", "DroidSansFallbackFull", "NanumGothic", "NanumGothicBold"}) {
    const std::regex line("(^|\n)[A-Z]{6}\\+" + std::string(embedded) +
                          " +CID TrueType +Identity-H +yes +yes +yes ");
    EXPECT_TRUE(std::regex_search(fonts, line)) << embedded << "\n" << fonts;
  }
  EXPECT_EQ(Count(fonts, "CID TrueType"), 5u) << fonts;

  const std::string subsets = SubsetsOfWholeFonts(pdf, 5);
  // The Korean syllables are Nanum's (Droid has next to none), the
  // ideographs and kana Droid's, the Cyrillic DejaVu's.
  EXPECT_TRUE(std::regex_search(subsets, std::regex("\\+NanumGothicBold glyphs=\\d+ " + korean.substr(0, 9))))
      << subsets;
  EXPECT_TRUE(std::regex_search(
      subsets, std::regex("\\+DroidSansFallbackFull glyphs=\\d+ \xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8")))
      << subsets;
}

// A page without characters DejaVu lacks embeds no fallback font, and
// without the fallback fonts installed a CJK character keeps DejaVu's
// replacement glyph, read back as itself, the fonts' absence probed without
// a word in the log.
TEST_F(PDFWriterTextToolsTest, FallbackFontsOnlyWhereUsedAndTheirAbsenceIsQuiet) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  if (zttest::FontToolsPython().empty()) ZT_SKIP_WITHOUT_TOOL() << "python3-fonttools is needed";
  {
    ZtPDFWriter w;
    w.Begin();
    w.Text("\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 \xe2\x89\xa5 2\n");
    w.End();
    const std::string fonts = zttest::PdfFonts(Bytes(w.GetText())).out;
    EXPECT_EQ(Count(fonts, "CID TrueType"), 1u) << fonts;
    EXPECT_EQ(fonts.find("Droid"), std::string::npos) << fonts;
  }

  zttest::TempFolder root;
  std::filesystem::create_directories(root.Path("fonts"));
  std::filesystem::create_directory_symlink(kDejaVu, root.Path("fonts/dejavu"));
  ScopedUnicodeFontFolder folder(root.Path("fonts"));
  zttest::DebugCapture log;
  ZtPDFWriter w;
  w.Begin();
  const std::string name =
      "\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 "
      "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8 \xeb\xaa\xa8\xeb\x8b\x88\xed\x84\xb0";
  w.Text((name + "\n").c_str());
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  EXPECT_NE(zttest::PdfToText(pdf, false).out.find(name), std::string::npos);
  const std::string fonts = zttest::PdfFonts(pdf).out;
  EXPECT_EQ(Count(fonts, "CID TrueType"), 1u) << fonts;
  const std::string subsets = zttest::EmbeddedFonts(pdf, {kDejaVu});
  for (const char* stood : {"U+663E", "U+793A", "U+5668", "U+BAA8", "U+B2C8", "U+D130"})
    EXPECT_NE(subsets.find(std::string("replaced: ") + stood), std::string::npos) << stood << "\n" << subsets;
  EXPECT_EQ(subsets.find("differs"), std::string::npos) << subsets;
  for (const char* quiet : {"droid", "Droid", "nanum", "Nanum", "cannot be used", "no font"})
    EXPECT_EQ(log.Text().find(quiet), std::string::npos) << quiet << "\n" << log.Text();
}

// The lines pdftotext finds right of x = fromX, page by page, top to
// bottom: each the words whose middles lie within a few points of each other (fonts of several
// scripts reach up and down differently), left to right, joined without
// blanks; with the line's leftmost and rightmost edge.
struct FoundLine {
  int page = 0;
  double middle = 0, left = 1e9, right = -1e9;
  std::string text;
};

std::vector<FoundLine> FoundLines(const std::string& pdf, double fromX = 0) {
  std::vector<zttest::PdfBox> words = zttest::PdfWords(pdf);
  std::erase_if(words, [fromX](const zttest::PdfBox& w) { return w.left < fromX; });
  const auto middle = [](const zttest::PdfBox& w) { return (w.top + w.bottom) / 2; };
  std::stable_sort(words.begin(), words.end(), [&](const zttest::PdfBox& a, const zttest::PdfBox& b) {
    return a.page != b.page ? a.page < b.page : middle(a) < middle(b);
  });
  std::vector<std::vector<zttest::PdfBox>> groups;
  for (const zttest::PdfBox& word : words) {
    if (groups.empty() || groups.back().front().page != word.page ||
        middle(word) - middle(groups.back().front()) > 4)
      groups.emplace_back();
    groups.back().push_back(word);
  }
  std::vector<FoundLine> lines;
  for (std::vector<zttest::PdfBox>& group : groups) {
    std::stable_sort(group.begin(), group.end(),
                     [](const zttest::PdfBox& a, const zttest::PdfBox& b) { return a.left < b.left; });
    FoundLine line{group.front().page, middle(group.front()), 1e9, -1e9, std::string()};
    for (const zttest::PdfBox& word : group) {
      line.left = std::min(line.left, word.left);
      line.right = std::max(line.right, word.right);
      line.text += word.text;
    }
    lines.push_back(line);
  }
  return lines;
}

// Chinese and Japanese set no blanks between words: a long run of them is
// broken between any two of its characters, in the flow and in a table
// cell, measured with the font that draws each character, so no line runs
// past its area's right edge; the line a run begins on is filled, and no
// line begins with a closing mark ("。", "、") or ends with an opening one
// ("「"). Every character is there, in order.
TEST_F(PDFWriterTextToolsTest, CJKRunsBreakBetweenTheirCharacters) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  if (!HaveFallbackFonts()) ZT_SKIP_WITHOUT_TOOL() << "fonts-droid-fallback and fonts-nanum are needed";
  // 显示器的颜色、「校正」。 and モニターの表示。
  const std::string phrase =
      "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8\xe7\x9a\x84\xe9\xa2\x9c\xe8\x89\xb2\xe3\x80\x81\xe3\x80\x8c"
      "\xe6\xa0\xa1\xe6\xad\xa3\xe3\x80\x8d\xe3\x80\x82\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc"
      "\xe3\x81\xae\xe8\xa1\xa8\xe7\xa4\xba\xe3\x80\x82";
  std::string run;
  for (int i = 0; i < 12; ++i) run += phrase;
  const std::string paragraph = "Name: " + run;
  const std::string cell = run;

  ZtPDFWriter w;
  w.Begin();
  w.BeginBox(150, 600, 0, 100);  // 50 .. 200, 150 .. 750
  w.Text((paragraph + "\n").c_str());
  w.EndBox(0);
  w.NewPage(-1);
  w.SetOption("CellWidths", "60 140");  // the second cell's text: 113 .. 247
  w.BeginTable(2);
  w.TableCell("Name");
  w.TableCell(cell.c_str());
  w.EndTable();
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);

  // The flow on page 1 (50 .. 200), the table's second column on page 2
  // (113 .. 247; the column begins at x = 110).
  const std::vector<FoundLine> flowLines = FoundLines(pdf, 0);
  const std::vector<FoundLine> cellLines = FoundLines(pdf, 110);
  std::string flow;
  std::string table;
  const auto check = [](const FoundLine& line, double right) {
    EXPECT_LE(line.right, right + 0.5) << line.text << " on page " << line.page;
    for (const char* closing : {"\xe3\x80\x82", "\xe3\x80\x81", "\xe3\x80\x8d"})
      EXPECT_NE(line.text.rfind(closing, 0), 0u) << "a line begins with a closing mark: " << line.text;
    const std::string opening = "\xe3\x80\x8c";
    EXPECT_FALSE(line.text.size() >= 3 && line.text.compare(line.text.size() - 3, 3, opening) == 0)
        << "a line ends with an opening mark: " << line.text;
  };
  for (const FoundLine& line : flowLines) {
    if (line.page != 1) continue;
    check(line, 200);
    flow += line.text;
  }
  for (const FoundLine& line : cellLines) {
    if (line.page != 2) continue;
    check(line, 247);
    table += line.text;
  }
  EXPECT_EQ(flow, "Name:" + run);
  EXPECT_EQ(table, cell);
  EXPECT_GT(flowLines.size(), 10u);
  EXPECT_GT(cellLines.size(), 10u);
  ASSERT_FALSE(flowLines.empty());
  // "Name: " and the run's first characters share the first line.
  EXPECT_EQ(flowLines.front().text.rfind("Name:\xe6\x98\xbe", 0), 0u) << flowLines.front().text;
  EXPECT_EQ(zttest::WordsTouchingFrames(pdf, 2.5), std::vector<std::string>{});
}

// Lines are measured as Tj draws them, without the kerning Tj does not
// apply: text full of kerned pairs ("AV", "Wa", "To") never runs past the
// right margin (545) or the page's edge, in the flow and as one word wider
// than the line, as poppler finds each word.
TEST_F(PDFWriterTextToolsTest, KernedPairsDoNotCarryALinePastTheRightMargin) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "WAVY AVATAR Tawny Yacht VoTe AWAY ";
  std::string avav;
  for (int i = 0; i < 150; ++i) avav += "AV";
  ZtPDFWriter w;
  w.Begin();
  for (const char* font : {"serif", "sans-serif"}) {
    w.SetOption("Font", font);
    w.Text((words + "\n").c_str());
    w.Text((avav + "\n").c_str());
  }
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  const std::vector<zttest::PdfBox> found = zttest::PdfWords(pdf);
  ASSERT_GT(found.size(), 100u);
  std::string avavRead;
  for (const zttest::PdfBox& word : found) {
    EXPECT_LE(word.right, 545.05) << word.text << " on page " << word.page;
    EXPECT_GE(word.left, 49.95) << word.text;
    if (word.text.find_first_not_of("AV") == std::string::npos) avavRead += word.text;
  }
  EXPECT_EQ(avavRead, avav + avav);
}

// A table that ends near the bottom: the line after it begins the next
// page instead of standing below the bottom margin (50), for every number
// of rows and every start of the table (lines before it).
TEST(ZtPDFWriterTextTest, TheLineAfterATableNeverStandsBelowTheBottomMargin) {
  for (int lines = 0; lines < 13; ++lines) {
    for (int rows = 40; rows <= 62; ++rows) {
      Probe w;
      w.Begin();
      for (int i = 0; i < lines; ++i) w.Text("Line\n");
      w.BeginTable(2);
      for (int r = 0; r < rows; ++r) {
        w.TableCell(("Row " + std::to_string(r)).c_str());
        w.TableCell("value");
      }
      w.EndTable();
      EXPECT_GE(w.GetY(), 50) << lines << " lines, " << rows << " rows";
    }
  }
}

// The same as poppler finds it: two lines, 56 rows (the line after them
// stood at y 38) and 57 rows alone (y 49); every baseline at the margin or
// above it (a word's box ends a descent below its baseline, measured on the
// first line, whose baseline is the page area's top, 50 below the page's
// top).
TEST_F(PDFWriterTextToolsTest, TextAfterATableNearTheBottomGoesOnTheNextPage) {
  for (const auto& [lines, rows] : {std::pair{2, 56}, std::pair{1, 57}}) {
    SCOPED_TRACE(rows);
    ZtPDFWriter w;
    w.Begin();
    for (int i = 0; i < lines; ++i) w.Text("First\n");
    w.BeginTable(2);
    for (int r = 0; r < rows; ++r) {
      w.TableCell(("Row " + std::to_string(r)).c_str());
      w.TableCell("value");
    }
    w.EndTable();
    w.Text("Paragraph after the table\n");
    w.End();
    const std::vector<zttest::PdfBox> words = zttest::PdfWords(Bytes(w.GetText()));
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words.front().text, "First");
    const double descent = words.front().bottom - 50;
    bool after = false;
    for (const zttest::PdfBox& word : words) {
      EXPECT_LE(word.bottom - descent, 842 - 50 + 0.01) << word.text << " on page " << word.page;
      if (word.text == "Paragraph") after = true;
    }
    EXPECT_TRUE(after);
  }
}

// A soft hyphen is invisible where the line does not break at it, and a
// hyphen at the line's end where it does: the page shows "Kalibrier-" over
// "ung", which pdftotext joins again, and nowhere the soft hyphen itself.
TEST(ZtPDFWriterTextTest, ASoftHyphenShowsOnlyWhereTheLineBreaksAtIt) {
  Probe w;
  w.Begin();
  w.Text("Wide: Kalibrier\xC2\xADung\n");
  w.BeginBox(60, 100, 0, 100);
  w.Text("Box Kalibrier\xC2\xADung\n");
  w.EndBox(2);
  w.BeginBox(60, 100, 0, 300);
  w.Text("Box \xC2\xAD\xC2\xADKalibrierung\n");
  w.EndBox(2);
  EXPECT_EQ(Shown(w.Content()),
            (std::vector<std::string>{"Wide: Kalibrierung", "Box Kalibrier-", "ung", "Box", "Kalibrierung"}));
}

TEST_F(PDFWriterTextToolsTest, PopplerReadsASoftHyphenedWordWhole) {
  const std::string word = "Kalibrier\xC2\xADung";
  ZtPDFWriter w;
  w.Begin();
  w.Text(("Wide: " + word + "\n").c_str());
  w.BeginBox(60, 100, 0, 100);
  w.Text(("Box " + word + "\n").c_str());
  w.EndBox(2);
  w.End();
  const std::string pdf = Bytes(w.GetText());
  const std::string text = zttest::PdfToText(pdf, false).out;
  EXPECT_NE(text.find("Wide: Kalibrierung\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Box Kalibrierung"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xC2\xAD"), std::string::npos) << text;
  for (const zttest::PdfBox& found : zttest::PdfWords(pdf)) {
    if (found.top > 600) {
      EXPECT_LE(found.right, 110.05) << found.text;
    }
  }
}

// A profile's long path in a table cell, as the evaluation report writes
// it: whole, its lines within the cell and the page, as poppler reads it.
TEST_F(PDFWriterTextToolsTest, ALongPathInATableCellIsWrittenWhole) {
  const std::string path =
      "/home/user/.local/share/icc/Display-Profile-Calibrated-For-Print-Proofing-With-A-Very-Long-Name-"
      "Calibrated-For-Print-Proofing-And-More-Words-Than-A-Line-Holds-.icc";
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("CellWidths", "100 395");
  w.BeginTable(2);
  w.TableCell("Profile:");
  w.BeginTableCell();
  w.ShortenPath(path.c_str());
  w.EndTableCell();
  w.EndTable();
  w.End();
  const std::string pdf = Bytes(w.GetText());
  std::string text = zttest::PdfToText(pdf, false).out;
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_EQ(text.find("..."), std::string::npos) << text;
  for (const zttest::PdfBox& word : zttest::PdfWords(pdf)) EXPECT_LE(word.right, 545.05) << word.text;
}

// The outlines of the glyphs a page draws in its embedded fonts, in the
// order drawn, compared with the whole font's glyphs of the given
// characters (Arabic presentation forms: the joined letters): prints
// "found" where those glyphs stand side by side among the drawn ones.
const char* const kDrawnGlyphsScript = R"PY(
import base64, io, json, re, sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen
objs = json.load(sys.stdin)["qpdf"][1]
def entry(ref): return objs["obj:" + ref]
def value(ref):
    o = entry(ref)
    return o["value"] if "value" in o else o["stream"]["dict"]
def data(ref): return base64.b64decode(entry(ref)["stream"]["data"])
def outline(font, name):
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return pen.value
whole = TTFont(sys.argv[1])
best = whole.getBestCmap()
expected = [outline(whole, best[int(c, 16)]) for c in sys.argv[2:]]
subsets = {}
def resources(v):
    if isinstance(v, list):
        for item in v:
            resources(item)
    if not isinstance(v, dict):
        return
    for k, item in v.items():
        resources(item)
    if "/Font" not in v:
        return
    fonts = v["/Font"] if isinstance(v["/Font"], dict) else value(v["/Font"])
    for name, ref in fonts.items():
        font = value(ref)
        if font.get("/Subtype") == "/Type0":
            descriptor = value(value(font["/DescendantFonts"][0])["/FontDescriptor"])
            subsets[name[1:]] = TTFont(io.BytesIO(data(descriptor["/FontFile2"])))
for o in objs.values():
    resources(o.get("value"))
drawn = []
for key, o in objs.items():
    v = o.get("value")
    if not isinstance(v, dict) or v.get("/Type") != "/Page":
        continue
    contents = v["/Contents"] if isinstance(v["/Contents"], list) else [v["/Contents"]]
    text = b"".join(data(c) for c in contents).decode("latin-1")
    text = re.sub(r"/ActualText\s*<[0-9A-Fa-f]*>", "", text)
    current = None
    for m in re.finditer(r"/(\w+)\s+[\d.]+\s+Tf|<([0-9A-Fa-f]*)>", text):
        if m.group(1):
            current = subsets.get(m.group(1))
        elif current is not None:
            order = current.getGlyphOrder()
            for k in range(0, len(m.group(2)), 4):
                drawn.append(outline(current, order[int(m.group(2)[k:k + 4], 16)]))
n = len(expected)
print("found" if any(drawn[i:i + n] == expected for i in range(len(drawn) - n + 1)) else "missing")
)PY";

std::string DrawnGlyphs(const std::string& pdf, const std::string& font,
                        const std::vector<std::string>& forms) {
  const zttest::ToolResult json = zttest::RunOnPdf(
      "qpdf", {"--json=2", "--json-key=qpdf", "--json-stream-data=inline", "--decode-level=generalized"},
      pdf);
  std::vector<std::string> argv = {zttest::FontToolsPython(), "-c", kDrawnGlyphsScript, font};
  argv.insert(argv.end(), forms.begin(), forms.end());
  const zttest::ToolResult found = zttest::RunTool(argv, json.out, 120, true);
  EXPECT_EQ(found.exitCode, 0) << found.err;
  return found.out;
}

// Names in right-to-left scripts: each line is drawn in the order it is
// read from right to left (the Unicode bidirectional algorithm), the
// Arabic letters in their joined forms as the font shapes them (the glyphs
// drawn are DejaVu's presentation forms of the word, left to right:
// final teh marbuta, initial sheen, final alef, initial sheen), and
// pdftotext reads the name back as written, in the flow, a table cell and
// a chart's label, alone and after a left-to-right label; poppler draws
// the page without a complaint.
TEST_F(PDFWriterTextToolsTest, RightToLeftNamesAreDrawnInTheirOrderWithJoinedLetters) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  if (zttest::FontToolsPython().empty()) ZT_SKIP_WITHOUT_TOOL() << "python3-fonttools is needed";
  if (!zttest::HaveTool("pdftoppm")) ZT_SKIP_WITHOUT_TOOL() << "poppler-utils is needed";
  // شاشة المكتب – מסך 2
  const std::string name =
      "\xd8\xb4\xd8\xa7\xd8\xb4\xd8\xa9 \xd8\xa7\xd9\x84\xd9\x85\xd9\x83\xd8\xaa\xd8\xa8 \xe2\x80\x93 "
      "\xd7\x9e\xd7\xa1\xd7\x9a 2";
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("Font", "sans-serif");
  w.Text((name + "\n").c_str());
  w.Text(("Profile: " + name + "\n").c_str());
  w.SetOption("CellWidths", "100 395");
  w.BeginTable(2);
  w.TableCell("Name");
  w.TableCell(name.c_str());
  w.EndTable();
  w.BeginGraphic(200, 40, -2, -4);
  w.DrawText(name.c_str(), 10, 10);
  w.EndGraphic(2);
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);

  // pdftotext marks the embedded runs it finds (U+202A to U+202C); the
  // characters between are in the order written.
  std::string text = zttest::PdfToText(pdf, false).out;
  for (const char* mark : {"\xe2\x80\xaa", "\xe2\x80\xab", "\xe2\x80\xac"})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
  EXPECT_EQ(Count(text, name + "\n"), 3u) << text;
  // The line that begins with a left-to-right label is drawn as the
  // algorithm orders it: the label at the left, the name's number next to
  // it and the name's words from right to left after it, each word's
  // letters drawn from its last (pdftotext -bbox gives them in the order
  // drawn).
  // Its baseline 62 points below the page's top, the first line's 50.
  std::vector<zttest::PdfBox> line;
  for (const zttest::PdfBox& word : zttest::PdfWords(pdf))
    if (word.bottom > 56 && word.bottom < 68) line.push_back(word);
  std::sort(line.begin(), line.end(),
            [](const zttest::PdfBox& a, const zttest::PdfBox& b) { return a.left < b.left; });
  std::vector<std::string> words;
  for (const zttest::PdfBox& word : line) words.push_back(word.text);
  EXPECT_EQ(words, (std::vector<std::string>{"Profile:", "2", "\xd7\x9a\xd7\xa1\xd7\x9e", "\xe2\x80\x93",
                                             "\xd8\xa8\xd8\xaa\xd9\x83\xd9\x85\xd9\x84\xd8\xa7",
                                             "\xd8\xa9\xd8\xb4\xd8\xa7\xd8\xb4"}));

  EXPECT_EQ(DrawnGlyphs(pdf, std::string(kDejaVu) + "/DejaVuSans.ttf", {"FE94", "FEB7", "FE8E", "FEB7"}),
            "found\n");
  // "المكتب": final beh, medial teh, kaf and meem, initial lam, alef.
  EXPECT_EQ(DrawnGlyphs(pdf, std::string(kDejaVu) + "/DejaVuSans.ttf",
                        {"FE90", "FE98", "FEDC", "FEE4", "FEDF", "FE8D"}),
            "found\n");

  zttest::TempFolder folder;
  const zttest::ToolResult drawn = zttest::RunPoppler(
      {"pdftoppm", "-r", "50", "-png", folder.WriteFile("rtl.pdf", pdf), folder.Path("page")}, 120);
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "");
}

// Arabic with its vowel marks: each mark is placed on its letter as the
// font's shaping places it (moved within the TJ array, raised by a text
// rise), the line keeps its measured width, and pdftotext reads every
// letter and mark back; poppler draws it without a complaint.
TEST_F(PDFWriterTextToolsTest, ArabicVowelMarksArePlacedAndReadBack) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  if (!zttest::HaveTool("pdftoppm")) ZT_SKIP_WITHOUT_TOOL() << "poppler-utils is needed";
  // مَرْحَبًا
  const std::string word = "\xd9\x85\xd9\x8e\xd8\xb1\xd9\x92\xd8\xad\xd9\x8e\xd8\xa8\xd9\x8b\xd8\xa7";
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("Font", "sans-serif");
  w.Text((word + "\n").c_str());
  w.SetOption("Align", "Right");
  w.Text((word + "\n").c_str());
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  std::string text = zttest::PdfToText(pdf, false).out;
  for (const char* mark : {"\xe2\x80\xaa", "\xe2\x80\xab", "\xe2\x80\xac"})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
  for (const char* letter :
       {"\xd9\x85", "\xd8\xb1", "\xd8\xad", "\xd8\xa8", "\xd8\xa7", "\xd9\x8e", "\xd9\x92", "\xd9\x8b"})
    EXPECT_NE(text.find(letter), std::string::npos) << text;
  // The right-aligned line ends at the right margin, measured as drawn.
  double right = 0;
  for (const zttest::PdfBox& found : zttest::PdfWords(pdf)) right = std::max(right, found.right);
  EXPECT_LE(right, 545.05);
  EXPECT_GE(right, 544);
  zttest::TempFolder folder;
  const zttest::ToolResult drawn = zttest::RunPoppler(
      {"pdftoppm", "-r", "50", "-png", folder.WriteFile("marks.pdf", pdf), folder.Path("page")}, 120);
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "");
}

// The words poppler finds on each line of a page (pdftotext -bbox), line by
// line from the top, each line's words from left to right: the order they
// are drawn in.
std::vector<std::vector<zttest::PdfBox>> WordsByLine(
    const std::string& pdf, const std::source_location where = std::source_location::current()) {
  std::vector<zttest::PdfBox> words = zttest::PdfWords(pdf, where);
  const auto middle = [](const zttest::PdfBox& w) { return (w.top + w.bottom) / 2; };
  std::stable_sort(words.begin(), words.end(), [&](const zttest::PdfBox& a, const zttest::PdfBox& b) {
    return a.page != b.page ? a.page < b.page : middle(a) < middle(b);
  });
  std::vector<std::vector<zttest::PdfBox>> lines;
  for (const zttest::PdfBox& word : words) {
    if (lines.empty() || lines.back().front().page != word.page ||
        middle(word) - middle(lines.back().front()) > 4)
      lines.emplace_back();
    lines.back().push_back(word);
  }
  for (std::vector<zttest::PdfBox>& line : lines)
    std::stable_sort(line.begin(), line.end(),
                     [](const zttest::PdfBox& a, const zttest::PdfBox& b) { return a.left < b.left; });
  return lines;
}

std::string Texts(const std::vector<zttest::PdfBox>& words) {
  std::string texts;
  for (const zttest::PdfBox& word : words) texts += (texts.empty() ? "" : " ") + word.text;
  return texts;
}

// Hebrew words of the cases below, as written and as poppler gives a word
// drawn from right to left (its letters in the order drawn).
const std::string kShalom = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
const std::string kShalomDrawn = "\xd7\x9d\xd7\x95\xd7\x9c\xd7\xa9";
const std::string kOlam = "\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d";
const std::string kOlamDrawn = "\xd7\x9d\xd7\x9c\xd7\x95\xd7\xa2";

// A paragraph takes its direction once, from its first strong letter, and
// keeps it on every line it is wrapped into: the right-to-left paragraph's
// second line, which begins with Latin words, is still set from right to
// left (the Latin words at its right end, in their own order), and the
// left-to-right paragraph's second line, which begins with Hebrew, is
// still set from left to right.
TEST_F(PDFWriterTextToolsTest, AWrappedParagraphKeepsItsDirectionOnEveryLine) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  struct Case {
    std::string text;
    std::vector<std::string> second;  // the second line's words, left to right
  };
  const Case cases[] = {
      {kShalom + " " + kOlam + " " + kShalom + " " + kOlam + " Zeta Beta " + kShalom,
       {kShalomDrawn, "Zeta", "Beta"}},
      {"Zeta Beta Gamma " + kShalom + " " + kOlam + " Zeta", {kOlamDrawn, kShalomDrawn, "Zeta"}},
  };
  for (const Case& k : cases) {
    ZtPDFWriter w;
    w.Begin();
    w.BeginBox(95, 100, 0, 600);
    w.Text((k.text + "\n").c_str());
    w.EndBox(2);
    w.End();
    const std::vector<std::vector<zttest::PdfBox>> lines = WordsByLine(Bytes(w.GetText()));
    ASSERT_EQ(lines.size(), 2u) << k.text;
    std::vector<std::string> second;
    for (const zttest::PdfBox& word : lines[1]) second.push_back(word.text);
    EXPECT_EQ(second, k.second) << k.text << "\nfirst line: " << Texts(lines[0])
                                << "\nsecond: " << Texts(lines[1]);
  }
}

// The blanks at which a right-to-left paragraph is wrapped are not drawn:
// each line begins at the left margin and none stands past the right one,
// at any text size.
TEST_F(PDFWriterTextToolsTest, WrappedRightToLeftLinesStayInsideTheMargins) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  std::string text;
  for (int i = 0; i < 120; ++i) text += "\xd7\xa9\xd7\xa9\xd7\xa9\xd7\xa9 ";
  for (const char* size : {"10", "20"}) {
    ZtPDFWriter w;
    w.Begin();
    w.SetOption("Font", "sans-serif");
    w.SetOption("TextSize", size);
    w.Text((text + "\n").c_str());
    w.End();
    const std::vector<std::vector<zttest::PdfBox>> lines = WordsByLine(Bytes(w.GetText()));
    ASSERT_GT(lines.size(), 3u) << size;
    for (const std::vector<zttest::PdfBox>& line : lines) {
      EXPECT_GE(line.front().left, 49.95) << size << ": " << Texts(line);
      EXPECT_LE(line.front().left, 51) << size << ": " << Texts(line);
      EXPECT_LE(line.back().right, 545.3) << size << ": " << Texts(line);
    }
  }
}

// A path whose folders are Latin and whose file name is Hebrew, in a table
// cell as the evaluation writes its profile: a left-to-right paragraph (its
// first letter is Latin), so on whichever line ".icc" is wrapped to, it
// stands at the line's right end behind the Hebrew words, as a browser
// shows the same path.
TEST_F(PDFWriterTextToolsTest, AWrappedPathEndsAtTheRightOnEveryLine) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  // /home/user/Reports/מסך המשרד הראשי בקומה השלישית ליד החלון הגדול מספר 2.icc
  const std::string path =
      "/home/user/Reports/\xd7\x9e\xd7\xa1\xd7\x9a \xd7\x94\xd7\x9e\xd7\xa9\xd7\xa8\xd7\x93 "
      "\xd7\x94\xd7\xa8\xd7\x90\xd7\xa9\xd7\x99 \xd7\x91\xd7\xa7\xd7\x95\xd7\x9e\xd7\x94 "
      "\xd7\x94\xd7\xa9\xd7\x9c\xd7\x99\xd7\xa9\xd7\x99\xd7\xaa \xd7\x9c\xd7\x99\xd7\x93 "
      "\xd7\x94\xd7\x97\xd7\x9c\xd7\x95\xd7\x9f \xd7\x94\xd7\x92\xd7\x93\xd7\x95\xd7\x9c "
      "\xd7\x9e\xd7\xa1\xd7\xa4\xd7\xa8 2.icc";
  for (const char* widths : {"100 150", "100 200", "100 260"}) {
    ZtPDFWriter w;
    w.Begin();
    w.SetOption("CellWidths", widths);
    w.SetOption("CellAlign", "Left");
    w.BeginTable(2);
    w.TableCell("Profile:");
    w.TableCell(path.c_str());
    w.EndTable();
    w.End();
    const std::string pdf = Bytes(w.GetText());
    bool found = false;
    for (const std::vector<zttest::PdfBox>& line : WordsByLine(pdf)) {
      const auto icc = std::find_if(line.begin(), line.end(), [](const zttest::PdfBox& word) {
        return word.text.find("icc") != std::string::npos;
      });
      if (icc == line.end()) continue;
      found = true;
      EXPECT_EQ(icc - line.begin(), static_cast<long>(line.size()) - 1) << widths << ": " << Texts(line);
    }
    EXPECT_TRUE(found) << widths;
  }
}

// The lines pdftotext reads from a file, in its reading order or its
// layout, without the direction marks it puts around runs (U+202A to
// U+202C) and the blanks at either end of a line.
std::vector<std::string> ReadLines(const std::string& pdf, bool layout,
                                   const std::source_location where = std::source_location::current()) {
  std::string text = zttest::PdfToText(pdf, layout, where).out;
  for (const char* mark : {"\xe2\x80\xaa", "\xe2\x80\xab", "\xe2\x80\xac"})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
  std::vector<std::string> lines;
  for (std::string line : zttest::SplitLines(text)) {
    line.erase(0, line.find_first_not_of(" \f"));
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Copying right-to-left text gives the text written: a bracket drawn
// mirrored is the bracket written, a ligature's letters and a letter's
// vowel marks come back in their order and on their line, on a page that
// poppler reads from right to left (its text mostly Hebrew and Arabic)
// and, the lines that keep to one direction, on a page of mostly Latin text
// that it reads from left to right.
TEST_F(PDFWriterTextToolsTest, CopiedRightToLeftTextIsTheTextWritten) {
  if (!HaveDejaVu()) ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  const std::vector<std::string> written =
      {
          "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d (\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d) "
          "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",  // brackets inside a right-to-left run
          "\xd8\xb9\xd8\xb1\xd8\xb6 (\xd8\xa7\xd9\x84\xd8\xb4\xd8\xa7\xd8\xb4\xd8\xa9) "
          "\xd8\xac\xd9\x8a\xd8\xaf",
          "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd8\xb9\xd9\x84\xd9\x8a\xd9\x83\xd9\x85",  // lam-alef, one glyph
                                                                                        // for two letters
          "\xd9\x84\xd8\xa7\xd8\xa8\xd8\xaa\xd9\x88\xd8\xa8",
          "\xd8\xb4\xd9\x8e\xd8\xa7\xd8\xb4\xd9\x8e\xd8\xa9\xd9\x8f",  // vowel marks placed on their letters
      };
  const std::string latin = "The quick brown fox jumps over the lazy dog and keeps running far away";
  for (const bool mostlyLatin : {false, true}) {
    ZtPDFWriter w;
    w.Begin();
    w.SetOption("Font", "sans-serif");
    std::vector<std::string> expected;
    if (mostlyLatin)
      for (int i = 0; i < 10; ++i) {
        w.Text((latin + "\n").c_str());
        expected.push_back(latin);
      }
    for (const std::string& line : written) {
      // A vowel mark that ends a word stands at the left end of its run,
      // which poppler reads as left to right on a left-to-right page.
      if (mostlyLatin && line == written.back()) continue;
      w.Text((line + "\n").c_str());
      expected.push_back(line);
    }
    w.End();
    const std::string pdf = Bytes(w.GetText());
    EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
    EXPECT_EQ(ReadLines(pdf, false), expected) << "mostly Latin: " << mostlyLatin;
    EXPECT_EQ(ReadLines(pdf, true), expected) << "mostly Latin: " << mostlyLatin;
  }
}

}  // namespace ztpdfwritertext_test
