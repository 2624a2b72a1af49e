#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtPDFFontMetric.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwritertable_test {

using zttest::Bytes;

class Probe : public ZtPDFWriter {
 public:
  std::string Content() { return Bytes(GetText()); }
  std::string Page(int i) const { return Bytes(mPages[i]); }
  int PageCount() const { return mPages.GetCount(); }
  std::vector<int> Widths() const {
    std::vector<int> out;
    for (int i = 0; i < mColumnWidths.GetCount(); ++i) out.push_back(mColumnWidths[i]);
    return out;
  }
  double RowTop() const { return mRowTop; }
  double RowBottom() const { return mRowBottom; }
};

class HeaderCallback : public ZtDocWriterCallback {
 public:
  void OnPageBegin(ZtDocWriter* writer, int) override { writer->Cmd("PDFWrite", "% page header"); }
};

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

void Row(ZtDocWriter& w, const std::vector<const char*>& cells) {
  for (const char* cell : cells) w.TableCell(cell);
}

TEST(ZtPDFWriterTableTest, ColumnWidths) {
  struct Case {
    const char* cellWidths;
    std::vector<int> widths;
  };
  const Case cases[] = {{nullptr, {165, 165, 165}},
                        {"100 200", {100, 200, 195}},
                        {"100", {100, 197, 197}},
                        {"100\t50\n20 999", {100, 50, 20}}};
  for (const Case& c : cases) {
    Probe w;
    w.Begin();
    if (c.cellWidths) w.SetOption("CellWidths", c.cellWidths);
    w.BeginTable(3);
    EXPECT_EQ(w.Widths(), c.widths) << (c.cellWidths ? c.cellWidths : "none");
  }
  Probe w;
  w.Begin();
  w.SetOption("TableWidth", "300");
  w.BeginTable(4);
  EXPECT_EQ(w.Widths(), (std::vector<int>{75, 75, 75, 75}));
}

TEST(ZtPDFWriterTableTest, BelowOneColumnIsRefused) {
  Probe w;
  w.Begin();
  EXPECT_ZT_ERROR(w.BeginTable(0), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(w.BeginTable(-3), ZtErr::ArgErr);
}

TEST(ZtPDFWriterTableTest, RowHeights) {
  Probe w;
  w.Begin();
  w.SetOption("CellWidths", "40");
  w.BeginTable(2);
  Row(w, {"one", "two"});
  EXPECT_EQ(w.RowTop(), 802);
  EXPECT_EQ(w.RowBottom(), 789);
  EXPECT_NE(w.Content().find(" 791.0 Td\n"), std::string::npos) << w.Content();  // 11 below the top
  Row(w, {"wraps into two", "x"});
  EXPECT_EQ(w.RowTop(), 789);
  EXPECT_EQ(w.RowBottom(), 764);  // 25 high
  w.SetOption("TableCellHeightFactor", "2");
  Row(w, {"a", "b"});
  EXPECT_EQ(w.RowBottom() - w.RowTop(), -26);
  EXPECT_NE(w.Content().find(" 753.0 Td\n"), std::string::npos) << w.Content();
  w.EndTable();
  EXPECT_EQ(w.GetY(), 738 - 12);
}

TEST(ZtPDFWriterTableTest, BorderOptions) {
  struct Case {
    const char* border;
    const char* v;
    const char* h;
    size_t rectangles;
    size_t lines;  // single sides drawn
    bool rule;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 4, 0, true},      // a closed rectangle per cell
      {"1", nullptr, "0", 0, 3 + 3 + 2 + 2, true},  // first row: top and outer sides; then sides only
      {"0", "1", "1", 0, 0, false},
      {"2", "1", "0", 0, 8, false},  // only the vertical lines
      {"2", "0", "1", 0, 8, false},  // only the horizontal lines
  };
  for (const Case& c : cases) {
    Probe w;
    w.Begin();
    if (c.border) w.SetOption("TableBorder", c.border);
    if (c.v) w.SetOption("TableCellBorderV", c.v);
    if (c.h) w.SetOption("TableCellBorderH", c.h);
    w.BeginTable(2);
    Row(w, {"a", "b"});
    Row(w, {"c", "d"});
    const std::string rows = w.Content();
    w.EndTable();
    const std::string all = w.Content();
    const std::string label = std::string(c.border ? c.border : "-") + (c.v ? c.v : "-") + (c.h ? c.h : "-");
    EXPECT_EQ(Count(rows, " re s\n"), c.rectangles) << label << "\n" << rows;
    EXPECT_EQ(Count(rows, " l s\n"), c.lines) << label << "\n" << rows;
    EXPECT_EQ(all.size() > rows.size() && all.find(" l s Q\n", rows.size()) != std::string::npos, c.rule)
        << label;
  }
}

TEST(ZtPDFWriterTableTest, BackgroundsLieUnderTheTextAndShadeEvenRows) {
  Probe w;
  w.Begin();
  w.SetOption("TableCellColorEven", "230 230 230");
  w.BeginTable(1);
  Row(w, {"row0"});
  Row(w, {"row1"});
  w.SetOption("TableCellColor", "255 0 0");
  w.TableCell("row2");
  const std::string c = w.Content();
  EXPECT_EQ(Count(c, "q 0.902 0.902 0.902 rg\n"), 1u) << c;
  EXPECT_EQ(Count(c, "q 1.000 0.000 0.000 rg\n"), 1u) << c;
  EXPECT_NE(c.find("q 0.902 0.902 0.902 rg\n50.0 802.0 495.0 -13.0 re f Q\n"), std::string::npos) << c;
  EXPECT_LT(c.find("re f Q"), c.find("(row0)Tj"));
  EXPECT_LT(c.find("1.000 0.000 0.000 rg"), c.find("(row2)Tj"));
}

TEST(ZtPDFWriterTableTest, CellColourNotOfThreeNumbers) {
  for (const char* colour : {"RGB 255 0 0", "255 0", "red"}) {
    Probe w;
    w.Begin();
    w.BeginTable(1);
    w.SetOption("TableCellColor", colour);
    EXPECT_ZT_ERROR(w.TableCell("x"), ZtErr::ArgErr) << colour;
  }
}

// Rows are painted while they end above the bottom margin (a row's last
// baseline 2 points above its bottom); the row that would not goes on to a
// new page whole, and the table begins again there under the page header.
TEST(ZtPDFWriterTableTest, ARowThatDoesNotFitGoesOnToTheNextPage) {
  Probe w;
  HeaderCallback header;
  w.SetCallback(&header);
  w.Begin();
  w.SetOption("TableCellColorEven", "230 230 230");
  w.BeginTable(1);
  for (int row = 0; row < 57; ++row) w.TableCell(ZtString().printf("r%d", row));
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(w.RowBottom(), 802 - 57 * 13);  // 61: above the bottom margin
  w.TableCell("r57");
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_NE(w.Page(0).find("(r56)Tj"), std::string::npos);
  EXPECT_EQ(w.Page(0).find("(r57)Tj"), std::string::npos);
  const std::string next = w.Content();
  EXPECT_EQ(next.rfind("% page header\n", 0), 0u) << next;
  EXPECT_NE(next.find("(r57)Tj"), std::string::npos);
  EXPECT_EQ(w.RowTop(), 802);                            // the table begun again at the top
  EXPECT_EQ(Count(next, "q 0.902 0.902 0.902 rg"), 1u);  // first row of the new page is even again
}

// A first row painted with "TableHeaderRow" set stands again at the top of
// each page the table is carried on to, under the page header; without the
// option a carried table starts with its next row.
TEST(ZtPDFWriterTableTest, AHeaderRowIsRepeatedOnEachPageTheTableIsCarriedOnTo) {
  for (const bool header : {true, false}) {
    SCOPED_TRACE(header);
    Probe w;
    HeaderCallback callback;
    w.SetCallback(&callback);
    w.Begin();
    w.BeginTable(2);
    w.SaveState();
    if (header) w.SetOption("TableHeaderRow", "1");
    w.TableCell("head");
    w.ColoredTableCell("recorded head", zttest::RGB(255, 255, 255), zttest::RGB(128, 128, 128));
    w.RestoreState();
    for (int row = 0; row < 120; ++row) Row(w, {"cell", ZtString().printf("r%d", row).c_str()});
    w.EndTable();
    ASSERT_EQ(w.PageCount(), 2);
    const std::vector<std::string> pages = {w.Page(0), w.Page(1), w.Content()};
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(Count(pages[p], "(head)Tj"), p == 0 || header ? 1u : 0u) << p;
      EXPECT_EQ(Count(pages[p], "(recorded head)Tj"), p == 0 || header ? 1u : 0u) << p;
      if (p > 0 && header) {
        EXPECT_LT(pages[p].find("% page header"), pages[p].find("(head)Tj")) << p;
        EXPECT_LT(pages[p].find("(head)Tj"), pages[p].find("(cell)Tj")) << p;
      }
    }
    // A new table forgets the header.
    w.BeginTable(1);
    for (int row = 0; row < 70; ++row) w.TableCell("x");
    EXPECT_EQ(Count(w.Content(), "(head)Tj"), 0u);
  }
}

// A table carried on to a new page keeps the columns it began with, even
// when the report has restored the options it set for its first rows.
TEST(ZtPDFWriterTableTest, ACarriedTableKeepsItsColumns) {
  Probe w;
  w.Begin();
  w.SetOption("CellWidths", "150 70");
  w.SaveState();
  w.SetOption("CellWidths", "150 45 45");
  w.SetOption("TableHeaderRow", "1");
  w.BeginTable(3);
  Row(w, {"Color", "L", "dE94"});
  w.RestoreState();
  const std::vector<int> begun = w.Widths();
  ASSERT_EQ(begun, (std::vector<int>{150, 45, 45}));
  for (int row = 0; row < 70; ++row) Row(w, {"gray", "50.0", "0.4"});
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.Widths(), begun);
  const std::string next = w.Content();
  EXPECT_EQ(Count(next, "(dE94)Tj"), 1u) << "the header on the new page";
  // The cells' frames on the new page stand where those of the first did.
  const auto frames = [](const std::string& page) {
    std::vector<std::string> x;
    for (size_t at = page.find(" re s"); at != std::string::npos; at = page.find(" re s", at + 1)) {
      const size_t line = page.rfind('\n', at) + 1;
      std::istringstream words(page.substr(line, at - line));
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() >= 4) x.push_back(w[w.size() - 4] + " " + w[w.size() - 2]);
    }
    return std::set<std::string>(x.begin(), x.end());
  };
  EXPECT_EQ(frames(next), frames(w.Page(0)));
  w.EndTable();
}

// Between rows a conditional page break counts the space below the last
// row; it carries the table on to the next page under its header. Inside a
// row it does nothing.
TEST(ZtPDFWriterTableTest, APageBreakBetweenRowsCarriesTheTableOn) {
  Probe w;
  w.Begin();
  w.SetOption("TableCellColorEven", "230 230 230");
  w.BeginTable(2);
  w.SaveState();
  w.SetOption("TableHeaderRow", "1");
  Row(w, {"head", "er"});
  w.RestoreState();
  for (int row = 0; row < 10; ++row) Row(w, {"a", "b"});
  // 11 rows of 13 below 802: 659 is left to the bottom margin at 50.
  EXPECT_EQ(w.RowBottom(), 802 - 11 * 13);
  w.NewPage(609);
  EXPECT_EQ(w.PageCount(), 0) << "609 points still fit";
  w.TableCell("inside");
  w.NewPage(-1);
  EXPECT_EQ(w.PageCount(), 0) << "no break inside a row";
  w.TableCell("row");
  w.NewPage(610);
  ASSERT_EQ(w.PageCount(), 1);
  const std::string next = w.Content();
  EXPECT_EQ(Count(next, "(head)Tj"), 1u) << next;
  EXPECT_EQ(w.RowBottom(), 802 - 13) << "the header row at the top";
  Row(w, {"last", "row"});
  EXPECT_LT(next.find("(head)Tj"), w.Content().find("(last)Tj"));
  w.EndTable();
}

TEST(ZtPDFWriterTableTest, RecordedCellsAndDroppedText) {
  Probe w;
  w.Begin();
  w.BeginTable(2);
  w.Text("dropped before the first cell");
  auto* kept = new ZtDocWriterRecorder();
  kept->Text("first ");
  kept->TextEx("bold", "Bold", "1");
  w.ComplexTableCell(kept, false);
  auto* adopted = new ZtDocWriterRecorder();
  adopted->Text("second");
  w.ComplexTableCell(adopted, true);
  w.Text("dropped after the row");
  const std::string c = w.Content();
  EXPECT_EQ(c.find("dropped"), std::string::npos) << c;
  EXPECT_NE(c.find("(first )Tj"), std::string::npos) << c;
  EXPECT_NE(c.find("/F2 10 Tf (bold)Tj"), std::string::npos) << c;
  EXPECT_NE(c.find("(second)Tj"), std::string::npos) << c;
  kept->Delete();  // the caller's own reference is still there
}

// An odd number of cells in two columns: the last cell is painted in a row
// of its own, its empty neighbour framed like the other cells.
TEST(ZtPDFWriterTableTest, AnIncompleteLastRowIsPaintedWithEmptyCells) {
  Probe w;
  w.Begin();
  w.BeginTable(2);
  Row(w, {"a", "b", "c"});
  w.EndTable();
  const std::string c = w.Content();
  EXPECT_NE(c.find("(c)Tj"), std::string::npos) << c;
  EXPECT_EQ(Count(c, " re s\n"), 4u) << c;  // two rows of two framed cells
  EXPECT_EQ(w.RowBottom(), 802 - 2 * 13);
}

TEST(ZtPDFWriterTableTest, NoLineBreakCutsEachLine) {
  Probe w;
  w.Begin();
  w.SetOption("CellWidths", "50");
  w.SetOption("TableNoLineBreak", "1");
  w.BeginTable(2);
  Row(w, {"a rather long text\nsecond line here", "x"});
  const std::string c = w.Content();
  EXPECT_EQ(c.find("0 -12 Td\n(a"), std::string::npos) << c;
  const size_t open = c.find("(a ");
  ASSERT_NE(open, std::string::npos) << c;
  const std::string shown = c.substr(open + 1, c.find(")Tj", open) - open - 1);
  EXPECT_LT(ZtFontMetric::GetFontMetric("Times-Roman", false)->CalcTextWidth(shown.c_str()) / 100.0, 50);
  EXPECT_NE(std::string("a rather long text").find(shown), std::string::npos) << shown;
}

// A row whose cell is taller than the space left goes on to the next page
// whole; one taller than a whole page is split between pages, each line
// whole on one of them, the header row above each part. A cell's text
// stays in its column: a word wider than the column is broken.
TEST(ZtPDFWriterTableTest, ATallRowIsCarriedOnOrSplitBetweenPages) {
  struct Case {
    int lines;        // of the tall cell
    int rowsBefore;   // one-line rows before it
    int pages;        // that the table ends on (finished ones + 1)
    int firstOnPage;  // the first page that shows a line of the tall cell (0-based)
  };
  const Case cases[] = {{5, 54, 2, 1}, {5, 10, 1, 0}, {100, 10, 2, 0}, {130, 0, 3, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.lines) + " lines after " + std::to_string(k.rowsBefore) + " rows");
    Probe w;
    w.Begin();
    w.BeginTable(2);
    w.SaveState();
    w.SetOption("TableHeaderRow", "1");
    Row(w, {"Head", "Lines"});
    w.RestoreState();
    for (int row = 0; row < k.rowsBefore; ++row) Row(w, {"short", "row"});
    std::string tall;
    for (int line = 1; line <= k.lines; ++line) tall += "line" + std::to_string(line) + "\n";
    Row(w, {"tall", tall.c_str()});
    w.EndTable();
    std::vector<std::string> pages;
    for (int p = 0; p < w.PageCount(); ++p) pages.push_back(w.Page(p));
    pages.push_back(w.Content());
    EXPECT_EQ(static_cast<int>(pages.size()), k.pages);
    int next = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(Count(pages[p], "(Head)Tj"), 1u) << p;
      // The lines in order, each once, none left out.
      for (const std::string& shown : zttest::SplitLines(pages[p])) {
        const size_t at = shown.find("(line");
        if (at == std::string::npos) continue;
        EXPECT_EQ(shown.substr(at), "(line" + std::to_string(next) + ")Tj") << p;
        if (next == 1) {
          EXPECT_EQ(static_cast<int>(p), k.firstOnPage);
        }
        ++next;
      }
    }
    EXPECT_EQ(next, k.lines + 1);
  }
}

// A header row that does not fit what is left of a page goes on to the next
// page and stands there once, above the rows that follow it.
TEST(ZtPDFWriterTableTest, AHeaderRowThatDoesNotFitStandsOnceOnTheNextPage) {
  Probe w;
  w.Begin();
  w.SetY(52);  // the row's first baseline would lie 1 point above the margin
  w.BeginTable(2);
  w.SaveState();
  w.SetOption("TableHeaderRow", "1");
  Row(w, {"Head", "Value"});
  w.RestoreState();
  for (int row = 0; row < 3; ++row) Row(w, {"name", ZtString().printf("v%d", row).c_str()});
  w.EndTable();
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_EQ(Count(w.Page(0), "(Head)Tj"), 0u) << w.Page(0);
  const std::string next = w.Content();
  EXPECT_EQ(Count(next, "(Head)Tj"), 1u) << next;
  EXPECT_LT(next.find("(Head)Tj"), next.find("(v0)Tj"));
  EXPECT_EQ(Count(next, "(v2)Tj"), 1u);
}

class PDFWriterTableToolsTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    zttest::PDFTest::SetUp();
    if (!zttest::HavePdfTools() || !zttest::HaveTool("pdftoppm"))
      ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  }
};

// The cells in reading order through pdftotext, the even rows' background
// at a cell's centre through pdftoppm.
TEST_F(PDFWriterTableToolsTest, CellsReadInOrderAndBackgroundsShow) {
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("TableCellColorEven", "0 0 255");
  w.SetOption("CellWidths", "100 100");
  w.BeginTable(2);
  Row(w, {"alpha", "beta"});
  Row(w, {"gamma", "delta"});
  w.EndTable();
  w.Text("after the table");
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  const std::string text = zttest::PdfToText(pdf).out;
  const size_t a = text.find("alpha");
  const size_t b = text.find("beta");
  const size_t g = text.find("gamma");
  const size_t d = text.find("delta");
  ASSERT_NE(d, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_LT(b, g);
  EXPECT_LT(g, d);
  EXPECT_LT(d, text.find("after the table"));

  // 72 dpi: one pixel per point, y counted from the top of the 842-point page.
  const zttest::PpmImage image = zttest::PdfToPpm(pdf, 72);
  ASSERT_GT(image.width, 0);
  // The first row is 802 to 789: its first cell's left part near (55, 795).
  EXPECT_EQ(image.At(55, 842 - 796), "0 0 255");
  EXPECT_EQ(image.At(55, 842 - 783), "255 255 255");  // the second row is odd: no background
}

// No text below the bottom margin or past the right edge, as poppler finds
// the words: a cell of 100 lines (taller than a page), a row that does not
// fit what is left of a page, a file path with a component of 150
// characters in a cell and in the flow, and coloured (recorded) cells. All
// of the text is there, in order.
TEST_F(PDFWriterTableToolsTest, NoTextBelowTheBottomMarginOrPastTheRightEdge) {
  ZtPDFWriter w;
  w.Begin();
  std::string component;
  for (int i = 0; i < 15; ++i) component += "abcdefghi" + std::to_string(i % 10);
  const std::string path = "/home/user/reports/" + component + "/result.pdf";
  w.Text(("Saved as " + path + "\n").c_str());
  w.SetOption("CellWidths", "120 375");
  w.BeginTable(2);
  std::string tall;
  std::vector<std::string> written = {"Saved", "as", path};
  for (int line = 1; line <= 100; ++line) {
    tall += "line" + std::to_string(line) + "\n";
    written.push_back("line" + std::to_string(line));
  }
  Row(w, {"Lines", tall.c_str()});
  Row(w, {"Path", path.c_str()});
  written.push_back(path);
  w.EndTable();
  for (int row = 0; row < 40; ++row) {
    w.ColoredTableCell(ZtString().printf("colour%d first\ncolour%d second\ncolour%d third", row, row, row),
                       zttest::RGB(0, 0, 0), zttest::RGB(230, 230, 230));
    w.TableCell("x");
  }
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);

  // pdftotext's boxes reach below the baseline by the font's descent.
  constexpr double kDescent = 0.25 * 10;
  for (const zttest::PdfBox& word : zttest::PdfWords(pdf)) {
    EXPECT_LE(word.bottom - kDescent, 842 - 50) << word.text << " on page " << word.page;
    EXPECT_LE(word.right, 545.5) << word.text << " on page " << word.page;
    EXPECT_GE(word.left, 50) << word.text << " on page " << word.page;
  }
  const std::string text = zttest::PdfToText(pdf, false).out;
  EXPECT_EQ(zttest::MissingInOrder(text, written), std::vector<std::string>{}) << text;
  for (int row = 0; row < 40; ++row)
    for (const char* part : {"first", "second", "third"})
      EXPECT_NE(text.find("colour" + std::to_string(row) + " " + part), std::string::npos) << row << part;
}

}  // namespace ztpdfwritertable_test
