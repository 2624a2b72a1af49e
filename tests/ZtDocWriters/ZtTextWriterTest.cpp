#include "ZtDocWriters/ZtTextWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtTestKit.h"

namespace zttextwriter_test {

using zttest::Bytes;

std::string Buffer(ZtTextWriter& w) {
  return Bytes(w.ZtDocWriter::GetText());
}

class ZtTextWriterTest : public zttest::QuietTest {};

TEST_F(ZtTextWriterTest, TableColumnsArePaddedWithBlanks) {
  ZtTextWriter w;
  w.Begin();
  zttest::WriteTable(w, 2, {"Name", "Value", "Gamma", "2.2"});
  w.End();
  EXPECT_EQ(Buffer(w), "Name   Value\nGamma  2.2\n");
  EXPECT_EQ(Bytes(w.GetText()), "Name   Value\nGamma  2.2\n");
}

TEST_F(ZtTextWriterTest, TableLayoutCases) {
  struct Case {
    const char* name;
    int columns;
    std::initializer_list<const char*> cells;
    const char* expected;
  };
  const Case cases[] = {
      // An odd number of cells in two columns: the last row keeps its cell.
      {"incomplete last row gets empty cells", 2, {"a", "b", "c", "d", "e"}, "a  b\nc  d\ne\n"},
      {"empty column is two wide", 3, {"", "x", "", "", "y", ""}, "  x\n  y\n"},
      // "µm" is three bytes and two characters: its column is as wide as
      // "abc"'s, so the second column stays straight.
      {"widths in characters", 2, {"\xc2\xb5m", "1", "abc", "2"}, "\xc2\xb5m   1\nabc  2\n"},
      // Padding blanks a cell's text ends with and the blanks after a
      // line's last text are not written; a row of empty cells is an empty
      // line.
      {"no blank at a line's end", 3, {"a ", "b  ", "", "", "", ""}, "a   b\n\n"},
      // A cell of several lines keeps its column on each line of its row.
      {"cell of several lines",
       3,
       {"a\nbb", "c", "d\r\ne\nf", "g", "h", "i"},
       "a   c  d\nbb     e\n       f\ng   h  i\n"},
      {"single column unpadded", 1, {"long text", "x"}, "long text\nx\n"},
      {"no complete row", 3, {"a", "b"}, "a  b\n"},
      {"no cell", 2, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtTextWriter w;
    w.Begin();
    zttest::WriteTable(w, c.columns, c.cells);
    EXPECT_EQ(Buffer(w), c.expected);
  }
}

// Below a header row (cells begun with "TableHeaderRow" set, as the reports
// mark their column names), a column of figures stands right-aligned, the
// header ending where its figures end; a figure's own leading blanks are
// kept, a column with a word besides figures stays left-aligned, and a
// table without a header row keeps every column left-aligned.
TEST_F(ZtTextWriterTest, FiguresStandRightBelowTheirHeader) {
  struct Case {
    const char* name;
    int columns;
    bool header;
    std::initializer_list<const char*> cells;
    const char* expected;
  };
  const Case cases[] = {
      {"figures right with their header",
       3,
       true,
       {"Color", "Kelvin", "Chroma", "gray 50", " 6504", "0.11", "Average", "6503", "n/a"},
       "Color    Kelvin  Chroma\ngray 50    6504    0.11\nAverage    6503     n/a\n"},
      {"several figures in a cell",
       2,
       true,
       {"XYZ", "Y", "white", "95.0 100.0 108.9", "black", "0.1"},
       "XYZ                   Y\nwhite  95.0 100.0 108.9\nblack               0.1\n"},
      {"figures and words",
       2,
       true,
       {"Space", "Fit", "sRGB", "91", "AdobeRGB", "no: not certified"},
       "Space     Fit\nsRGB      91\nAdobeRGB  no: not certified\n"},
      {"no header row",
       2,
       false,
       {"Luminance:", " 100.0", "XYZ:", " 95.0 100.0"},
       "Luminance:   100.0\nXYZ:         95.0 100.0\n"},
      // The reports write three figures each followed by a blank ("%6.2f "):
      // the header ends over the last digit, not over that blank.
      {"figures that end with a blank",
       2,
       true,
       {"RGB", "XYZ", "255 255 255 ", " 95.05 100.00 108.90 ", "  0   0   0 ", "  0.00   0.00   0.00 "},
       "        RGB                   XYZ\n"
       "255 255 255   95.05 100.00 108.90\n"
       "  0   0   0    0.00   0.00   0.00\n"},
      // A CJK character takes two columns of a terminal, as its header does.
      {"wide characters",
       2,
       true,
       {"\xe5\x90\x8d\xe7\xa7\xb0", "\xe4\xba\xae\xe5\xba\xa6",  // 名称 亮度
        "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8", "120.0 ",        // 显示器
        "\xeb\xaa\xa8\xeb\x8b\x88\xed\x84\xb0", "80.5"},         // 모니터
       "\xe5\x90\x8d\xe7\xa7\xb0     \xe4\xba\xae\xe5\xba\xa6\n"
       "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8  120.0\n"
       "\xeb\xaa\xa8\xeb\x8b\x88\xed\x84\xb0   80.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtTextWriter w;
    w.Begin();
    w.BeginTable(c.columns);
    int index = 0;
    for (const char* cell : c.cells) {
      w.SaveState();
      if (c.header && index++ < c.columns) w.SetOption("TableHeaderRow", "1");
      w.TableCell(cell);
      w.RestoreState();
    }
    w.EndTable();
    EXPECT_EQ(Buffer(w), c.expected);
  }
}

// Names in any script keep the columns straight in a terminal: each
// character takes the columns wcwidth gives it (a Chinese, Korean or
// Japanese character two, a combining accent none), so the figures below a
// header end in one column on every line, as python3's Unicode tables
// count the lines' display widths.
TEST_F(ZtTextWriterTest, NamesInAnyScriptKeepTheColumnsStraight) {
  ZT_REQUIRE_TOOL("python3");
  const char* names[] = {
      "Monitor",
      "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8 2",            // 显示器 2
      "\xeb\xaa\xa8\xeb\x8b\x88\xed\x84\xb0",              // 모니터
      "\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf\xe3\x83\xbc",  // モニター
      // écran (an e and a combining accent) Монитор
      "e\xcc\x81"
      "cran \xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80",
  };
  ZtTextWriter w;
  w.Begin();
  w.BeginTable(3);
  for (const char* header : {"Display", "Gamma", "Luminance"}) {
    w.SaveState();
    w.SetOption("TableHeaderRow", "1");
    w.TableCell(header);
    w.RestoreState();
  }
  for (const char* name : names) {
    w.TableCell(name);
    w.TableCell("2.2 ");
    w.TableCell("120.50 ");
  }
  w.EndTable();
  w.End();
  const std::string text = Bytes(w.GetText());
  EXPECT_EQ(text.substr(0, text.find('\n')), "Display        Gamma  Luminance") << text;
  const char* script = R"PY(
import sys, unicodedata
def columns(ch):
    if unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me", "Cf"):
        return 0
    return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1
for line in sys.stdin.buffer.read().decode("utf-8").splitlines():
    # Where the middle column ends (its header or figure) and where the line ends.
    word = "Gamma" if "Gamma" in line else "2.2"
    end = line.index(word) + len(word)
    print(sum(map(columns, line[:end])), sum(map(columns, line)))
)PY";
  const zttest::ToolResult widths = zttest::RunTool({"python3", "-c", script}, text, 60);
  ASSERT_EQ(widths.exitCode, 0) << widths.out;
  EXPECT_EQ(widths.out, "20 31\n20 31\n20 31\n20 31\n20 31\n20 31\n") << text;
}

TEST_F(ZtTextWriterTest, MarkupIsDroppedAndTextKept) {
  ZtTextWriter w;
  w.Begin();
  w.Headline("Title");
  w.Section("Part", true);
  w.TextEx("styled", "Style", "Missing", "Bold", "1");
  w.Link("Part", "link text");
  w.Label("Part", "label text");
  w.ImageFile(ZtFileSpec("/tmp/x.png"), 10, 10, 0, 0, "");
  w.Cmd("HTMLCode", "<b>");
  w.NewPage(-1);
  w.ShortenPath("/a/very/long/path");
  w.ColoredTableCell("outside", zttest::RGB(255, 0, 0), zttest::RGB(0, 0, 0));
  w.End();
  EXPECT_EQ(Buffer(w), "Title\nPart\nstyled/a/very/long/pathoutside");
}

TEST_F(ZtTextWriterTest, TextBetweenCellsIsAnIndexError) {
  ZtTextWriter w;
  w.Begin();
  w.BeginTable(2);
  EXPECT_ZT_ERROR(w.Text("before any cell"), ZtErr::IndexError);
  w.TableCell("a");
  EXPECT_ZT_ERROR(w.Text("after a cell"), ZtErr::IndexError);
  w.BeginTableCell();
  w.Text("b");
  w.EndTableCell();
  w.EndTable();
  w.Text("after the table");
  EXPECT_EQ(Buffer(w), "a  b\nafter the table");
}

// Parts that a printed page spaces out are one blank line apart in the
// text, however many line ends they add; the buffer keeps them.
TEST_F(ZtTextWriterTest, GetTextKeepsAtMostOneBlankLineInARow) {
  ZtTextWriter w;
  w.Begin();
  w.Text("Tone values\n\n\n\n\nSoftproof Quality\r\n\r\n\nText\n\n");
  EXPECT_EQ(Bytes(w.GetText()), "Tone values\n\nSoftproof Quality\n\nText\n\n");
  EXPECT_EQ(Buffer(w), "Tone values\n\n\n\n\nSoftproof Quality\r\n\r\n\nText\n\n");
}

TEST_F(ZtTextWriterTest, GetTextMakesEveryLineEndALineFeed) {
  ZtTextWriter w;
  w.Begin();
  w.Text("a\r\nb\nc\rd\n\ne");
  EXPECT_EQ(Bytes(w.GetText()), "a\nb\nc\nd\n\ne");
  EXPECT_EQ(Buffer(w), "a\r\nb\nc\rd\n\ne");
  EXPECT_EQ(Bytes(w.FillString('-', 3)), "---");
  EXPECT_EQ(Bytes(w.FillString('-', 0)), "");
  EXPECT_EQ(Bytes(w.FillString('-', -2)), "");
}

TEST_F(ZtTextWriterTest, BeginStartsANewDocument) {
  ZtTextWriter w;
  w.Begin();
  w.BeginTable(2);
  w.TableCell("left open");
  w.Begin();
  w.Text("fresh");
  EXPECT_EQ(Buffer(w), "fresh");
}

// A text file is UTF-8 with LF line ends, the buffer's bytes as GetText
// gives them; a second save writes the same bytes.
TEST_F(ZtTextWriterTest, TextFilesAreUTF8WithLineFeeds) {
  zttest::TempFolder folder;
  ZtTextWriter w;
  w.Begin();
  w.Text(zttest::kAccents);
  w.Text("\rsecond\r\nthird");
  w.NewLine();
  w.End();
  const ZtString before = w.GetText();
  const std::string path = folder.Path("report.txt");
  w.WriteToFile(ZtFileSpec(path.c_str()));
  const std::string first = zttest::ReadFile(path);
  w.WriteToFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(zttest::ReadFile(path), first);
  EXPECT_EQ(first, std::string(zttest::kAccents) + "\nsecond\nthird\n");
  EXPECT_EQ(Bytes(w.GetText()), Bytes(before));
}

// The platform's tools read every text report line by line: iconv takes it
// as UTF-8, wc counts its lines and grep finds each line whole.
TEST_F(ZtTextWriterTest, LinuxToolsReadTheFileLineByLine) {
  ZT_REQUIRE_TOOL("iconv");
  zttest::TempFolder folder;
  ZtTextWriter w;
  zttest::WriteSampleReport(w);
  const std::string path = folder.Path("sample.txt");
  w.WriteToFile(ZtFileSpec(path.c_str()));
  const std::string text = Bytes(w.GetText());
  const zttest::ToolResult decoded = zttest::RunTool({"iconv", "-f", "UTF-8", "-t", "UTF-8", path}, "", 30);
  ASSERT_TRUE(decoded.started);
  ASSERT_EQ(decoded.exitCode, 0);
  EXPECT_EQ(decoded.out, text);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const zttest::ToolResult lines = zttest::RunTool({"wc", "-l", path}, "", 30);
  EXPECT_EQ(std::atoi(lines.out.c_str()), 8) << text;
  const std::string row = std::string(zttest::kAwkwardCell) + "  2.2";
  const zttest::ToolResult found = zttest::RunTool({"grep", "-cxF", row, path}, "", 30);
  EXPECT_EQ(found.out, "1\n") << text;
}

// Text as every writer takes it: UTF-8 kept, a byte that is not UTF-8 as
// its Latin-1 character, control characters (an escape sequence among them)
// as U+FFFD, so that the file is UTF-8 to `file` and iconv and shows a
// terminal no control sequence; a tab, in and outside cells, as a blank.
TEST_F(ZtTextWriterTest, TextIsUTF8WithoutControlCharacters) {
  ZT_REQUIRE_TOOL("iconv");
  ZT_REQUIRE_TOOL("file");
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"Caf\xe9 display", "Caf\xc3\xa9 display"},
      {"\x1b[2J\x1b]0;title\x07name", "\xef\xbf\xbd[2J\xef\xbf\xbd]0;title\xef\xbf\xbdname"},
      {"C1 \x9b"
       "2J and \xc2\x9b"
       "2J",
       "C1 \xef\xbf\xbd"
       "2J and \xef\xbf\xbd"
       "2J"},
      {"Caf\xc3\xa9 \xe2\x80\x93 \xe2\x89\xa5 2 \xe2\x82\xac",
       "Caf\xc3\xa9 \xe2\x80\x93 \xe2\x89\xa5 2 \xe2\x82\xac"},
      {"a\tb", "a b"},
  };
  zttest::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    ZtTextWriter w;
    w.Begin();
    w.Text(c.text);
    w.Text("\n");
    w.BeginTable(2);
    w.TableCell(c.text);
    w.TableCell("x");
    w.EndTable();
    w.End();
    EXPECT_EQ(Bytes(w.GetText()), std::string(c.written) + "\n" + c.written + "  x\n");
    const std::string path = folder.Path("report.txt");
    w.WriteToFile(ZtFileSpec(path.c_str()));
    EXPECT_EQ(zttest::RunTool({"iconv", "-f", "UTF-8", "-t", "UTF-8", path}, "", 30).exitCode, 0);
    const std::string encoding = zttest::RunTool({"file", "-b", "--mime-encoding", path}, "", 30).out;
    EXPECT_TRUE(encoding == "utf-8\n" || encoding == "us-ascii\n") << encoding;
  }
}

}  // namespace zttextwriter_test
