#include "ZtDocWriters/ZtHTMLWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtTestKit.h"

namespace zthtmlwriter_test {

using zttest::Bytes;
using zttest::RGB;

const char* const kDocType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\n";
const std::string kHead = std::string(kDocType) +
                          "<html lang=\"en\">\n<head>\n<meta http-equiv=\"Content-Type\" "
                          "content=\"text/html;charset=utf-8\">\n<title></title>\n"
                          "</head>\n<body style=\"overflow-wrap: anywhere;\">\n";

// The body of a page: what stands between the head and "</body>".
std::string Body(ZtHTMLWriter& w) {
  const std::string page = Bytes(w.GetText());
  const size_t body = page.find("<body");
  const size_t start = body == std::string::npos ? body : page.find(">\n", body);
  const size_t end = page.rfind("</body>");
  if (start == std::string::npos) return page;
  return page.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// An HTML writer whose images have a known pixel size.
class SizedImages : public ZtHTMLWriter {
 protected:
  bool ImagePixelSize(const ZtFileSpec& /*file*/, double& width, double& height) override {
    width = 400;
    height = 300;
    return true;
  }
};

class ZtHTMLWriterTest : public zttest::QuietTest {};

TEST_F(ZtHTMLWriterTest, APageWithOneText) {
  ZtHTMLWriter w;
  w.Begin();
  w.Text("a < b");
  w.End();
  EXPECT_EQ(Bytes(w.GetText()), kHead + "a &lt; b</body>\n</html>\n");
}

TEST_F(ZtHTMLWriterTest, PlainTextWrappers) {
  struct Case {
    const char* name;
    std::function<void(ZtHTMLWriter&)> write;
    const char* body;
  };
  const Case cases[] = {
      {"size 10, no tags", [](ZtHTMLWriter& w) { w.TextEx("plain", "TextSize", "10"); }, "plain"},
      {"headline", [](ZtHTMLWriter& w) { w.Headline("Head"); },
       "<h1 style=\"font-size:24px; font-family:Helvetica,sans-serif\">Head</h1>\n"},
      {"an empty text, no empty elements",
       [](ZtHTMLWriter& w) { w.TextEx("", "Color", "255 0 0", "Bold", "1"); }, ""},
      {"colour, converted and rounded", [](ZtHTMLWriter& w) { w.TextEx("c", "Color", "0 127.5 255"); },
       "<span style=\"color:#0080ff\"><font color=\"#0080ff\">c</font></span>"},
      {"font names",
       [](ZtHTMLWriter& w) {
         w.TextEx("t", "Font", "Times-Roman");
         w.TextEx("m", "Font", "mono");
         w.TextEx("o", "Font", "Other\"Font");
       },
       "<span style=\"font-family:'Times New Roman',Times,serif\">t</span>"
       "<span style=\"font-family:mono,Courier\">m</span><span "
       "style=\"font-family:Other&quot;Font\">o</span>"},
      {"line ends", [](ZtHTMLWriter& w) { w.Text("a\r\nb\rc&\"'"); }, "a<br>\nb<br>\nc&amp;&quot;'"},
      {"page breaks",
       [](ZtHTMLWriter& w) {
         w.NewPage(100);
         w.NewPage(-1);
       },
       "<br>\n"},
      {"raw code and a rule",
       [](ZtHTMLWriter& w) {
         w.Cmd("HTMLCode", "<i>raw</i>");
         w.Cmd("Separator", "");
         w.SetOption("Color", "255 0 0");
         w.Cmd("Separator", "");
         w.Cmd("Unknown", "x");
       },
       "<i>raw</i><hr><hr style=\"color:#ff0000\">"},
      {"section anchor before the text",
       [](ZtHTMLWriter& w) {
         w.SetOption("Font", "");
         w.SetOption("TextSize", "10");
         w.SetOption("Bold", "0");
         w.Section("Two words\n", true);
       },
       "<a name=\"Two_words\"></a><h2 style=\"font-size:16px; font-family:Helvetica,sans-serif\">Two "
       "words</h2>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtHTMLWriter w;
    w.Begin();
    c.write(w);
    EXPECT_EQ(Body(w), c.body);
  }
}

// A bold text outside a table on a line of its own is a heading element,
// its level by its size as the XML report's titles (24 and up h1, 16 and up
// h2, below h3), its look the options' but bold; the line ends around it
// are its margins'. Bold text within a line, or in a cell, stays bold text.
TEST_F(ZtHTMLWriterTest, BoldLinesOfTheirOwnAreHeadings) {
  struct Case {
    const char* name;
    std::function<void(ZtHTMLWriter&)> write;
    const char* body;
  };
  const Case cases[] = {
      {"a line of its own",
       [](ZtHTMLWriter& w) {
         w.TextEx("Calibration\n\n", "Bold", "1");
         w.Text("\n");
         w.Text("text\n");
       },
       "<h3>Calibration</h3>\ntext<br>\n"},
      {"the reports' frame: a headline of three lines, a section and its anchor",
       [](ZtHTMLWriter& w) {
         w.Headline("PELM\nVarnholm\nReport");
         w.Text("\n");
         w.Section("Basics", true);
         w.Text("\n");
         w.Text("a\n");
       },
       "<h1 style=\"font-size:24px; font-family:Helvetica,sans-serif\">PELM<br>\nVarnholm<br>\nReport</h1>\n"
       "<a name=\"Basics\"></a><h2 style=\"font-size:16px; font-family:Helvetica,sans-serif\">Basics</h2>\n"
       "a<br>\n"},
      {"after a coloured line end",
       [](ZtHTMLWriter& w) {
         w.TextEx("a\n", "Color", "0 0 0");
         w.SetOption("TextSize", "16");
         w.Section("White Point", true);
       },
       "</font></span><a name=\"White_Point\"></a><h2 style=\"font-size:16px; "
       "font-family:Helvetica,sans-serif\">White Point</h2>\n"},
      {"before a table",
       [](ZtHTMLWriter& w) {
         w.TextEx("Gamut", "Bold", "1", "Color", "0 0 255", "TextSize", "12");
         zttest::WriteTable(w, 1, {"x"});
       },
       "<h3 style=\"font-size:12px; color:#0000ff\">Gamut</h3>\n<table"},
      {"before a picture",
       [](ZtHTMLWriter& w) {
         w.TextEx("Diagram", "Bold", "1");
         w.BeginGraphic(10, 10, -2, -4);
         w.FillRect(0, 0, 5, 5);
         w.EndGraphic(2);
       },
       "<h3>Diagram</h3>\n<div"},
      {"at the page's end",
       [](ZtHTMLWriter& w) {
         w.Text("a\n");
         w.TextEx("Last", "Bold", "1");
         w.End();
       },
       "a<br>\n<h3>Last</h3>\n"},
      {"within a line",
       [](ZtHTMLWriter& w) {
         w.Text("Result: ");
         w.TextEx("passed", "Bold", "1");
         w.Text(" today\n");
       },
       "Result: <b>passed</b> today<br>\n"},
      {"at a line's start with more text on the line",
       [](ZtHTMLWriter& w) {
         w.TextEx("Note:", "Bold", "1");
         w.Text(" see below\n");
       },
       "<b>Note:</b> see below<br>\n"},
      {"in a cell",
       [](ZtHTMLWriter& w) {
         w.SetOption("TableBorder", "0");
         w.BeginTable(1);
         w.BeginTableCell();
         w.TextEx("Name\n", "Bold", "1");
         w.EndTableCell();
         w.EndTable();
       },
       "<b>Name<br>\n</b></td>"},
      {"blank bold text",
       [](ZtHTMLWriter& w) {
         w.TextEx(" \n", "Bold", "1");
         w.Text("x");
       },
       "<b> <br>\n</b>x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtHTMLWriter w;
    w.Begin();
    c.write(w);
    const std::string body = Body(w);
    EXPECT_NE(body.find(c.body), std::string::npos) << body;
  }
  // A heading that ends the text so far is in the page without End.
  ZtHTMLWriter open;
  open.Begin();
  open.TextEx("Last", "Bold", "1");
  EXPECT_NE(Bytes(open.GetText()).find("anywhere;\">\n<h3>Last</h3>\n"), std::string::npos)
      << Bytes(open.GetText());
  open.Text(" more\n");
  EXPECT_NE(Bytes(open.GetText()).find("anywhere;\">\n<b>Last</b> more<br>\n"), std::string::npos)
      << Bytes(open.GetText());
  // Style-sheet mode: the heading carries the text's class.
  ZtHTMLWriter sheet;
  sheet.SetOption("StyleSheet", "h3 { color: red }\n");
  sheet.Begin();
  sheet.TextEx("Title\n", "Bold", "1", "class", "head");
  EXPECT_EQ(Body(sheet), "<h3 class=\"head\">Title</h3>\n");
}

// The page names its language (the option "Language", English by default)
// as browsers, screen readers and tidy read it, and its headings outline it.
TEST_F(ZtHTMLWriterTest, ThePageNamesItsLanguageAndIsOutlinedByItsHeadings) {
  ZT_REQUIRE_TOOL("python3");
  const struct {
    const char* language;
    const char* lang;
  } cases[] = {{nullptr, "en"}, {"", "en"}, {"de", "de"}, {"zh", "zh"}, {"x\"y", "x\"y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    ZtHTMLWriter w;
    if (c.language) w.SetOption("Language", c.language);
    zttest::WriteSampleReport(w);
    const zttest::ToolResult outline =
        zttest::RunTool({"python3", "-c", zttest::kPageOutlineScript}, Bytes(w.GetText()), 60);
    ASSERT_EQ(outline.exitCode, 0) << outline.out;
    EXPECT_EQ(outline.out, std::string("lang=") + c.lang + "\nh1 Display check\nh2 White point & gamma\n");
  }
}

TEST_F(ZtHTMLWriterTest, PlainTableWithColoredCells) {
  ZtHTMLWriter w;
  w.Begin();
  w.SetOption("CellAlign", "Left");
  w.SetOption("CellWidths", "60 40");
  w.SetOption("TableWidth", "300");
  w.BeginTable(2);
  w.TableCell("a");
  w.ColoredTableCell("x", ZtVector(), RGB(255, 255, 0));
  w.EndTable();
  EXPECT_EQ(
      Body(w),
      "<table style=\"BORDER-COLLAPSE: collapse; TEXT-ALIGN: center\" borderColor=\"#000000\"  "
      "width=\"300\" border=\"1\">\n<colgroup>\n<col width=\"60\"><col width=\"40\"></colgroup>\n"
      "<tr><td align=\"left\" valign=\"middle\" style=\"border: #000000 1px solid; overflow-wrap: anywhere; "
      "padding: 1px 4px;\" width=\"60\">\n"
      "a</td>\n"
      "<td align=\"center\" valign=\"middle\" style=\"border: #000000 1px solid; overflow-wrap: anywhere; "
      "padding: 1px 4px;\" width=\"40\" "
      "bgcolor=\"#ffff00\">\n"
      "<span style=\"color:#000000\"><font color=\"#000000\">x</font></span></td>\n</tr>\n"
      "</table>\n<br>\n");
}

TEST_F(ZtHTMLWriterTest, StyleSheetModeWritesClassesOnly) {
  ZtHTMLWriter w;
  w.SetOption("html.StyleSheet", "td { color: red }\n");
  w.SetOption("tr_class", "row");
  w.SetOption("td_class", "cell");
  w.SetOption("class", "note");
  w.Begin();
  EXPECT_EQ(Bytes(w.GetText()),
            std::string(kDocType) +
                "<html lang=\"en\">\n<head>\n<meta http-equiv=\"Content-Type\" "
                "content=\"text/html;charset=utf-8\">\n"
                "<title></title>\n<style type=\"text/css\">\ntd { color: red }\n</style>\n</head>\n"
                "<body>\n");
  w.SetOption("class", "");
  w.BeginTable(3);
  for (const char* cell : {"1", "2", "3"}) w.TableCell(cell);
  w.ColoredTableCell("4", RGB(255, 0, 0), RGB(0, 0, 0));
  w.EndTable();
  EXPECT_EQ(
      Body(w),
      "<table>\n"
      "<tr class=\"row oddrow firstrow\"><td  class=\"cell column1 firstrow\">\n1</td>\n"
      "<td  class=\"cell column2 firstrow\">\n2</td>\n<td  class=\"cell column3 firstrow\">\n3</td>\n</tr>\n"
      "<tr class=\"row evenrow\"><td  class=\"cell column1\">\n4</td>\n"
      "<td  class=\"cell column2\">\n</td>\n<td  class=\"cell column3\">\n</td>\n</tr>\n</table>\n<br>\n");
  w.SetOption("class", "a\"b");
  w.Text("x");
  EXPECT_NE(Body(w).find("<span class=\"a&quot;b\">\nx</span>"), std::string::npos);
}

TEST_F(ZtHTMLWriterTest, AnchorsLinksAndImages) {
  zttest::TempFolder folder;
  const ZtFileSpec png(folder.WriteFile("x.png", "PNG").c_str());
  const std::string data = "data:image/png;base64,UE5H";  // the file's bytes
  SizedImages w;
  w.Begin();
  w.Label(" Two words\n", "ignored");
  w.Link("Two words", "go <there>");
  w.ImageFile(png, -1, -1, 5, 5, "opts");
  w.ImageFile(png, 200, -1, 0, 0, "");
  w.SetOption("AltText", "the <display>");
  w.ImageFile(png, -1, 150, 0, 0, "");
  EXPECT_EQ(Body(w),
            "<a name=\"Two_words\"></a><a href=\"#Two_words\">go &lt;there&gt;</a>"
            "<img src=\"" +
                data +
                "\" align=\"middle\" alt=\"x\">"
                "<img src=\"" +
                data +
                "\" width=\"200\" height=\"150\" align=\"middle\" alt=\"x\">"
                "<img src=\"" +
                data + "\" width=\"200\" height=\"150\" align=\"middle\" alt=\"the &lt;display&gt;\">");

  // Without a known pixel size the missing size is left out.
  ZtHTMLWriter plain;
  plain.Begin();
  plain.ImageFile(png, 200, -1, 0, 0, "");
  EXPECT_EQ(Body(plain), "<img src=\"" + data + "\" width=\"200\" align=\"middle\" alt=\"x\">");
}

// Names, paths and titles from outside (a display name, a file name, a
// translation) cannot break out of their element or attribute.
TEST_F(ZtHTMLWriterTest, OutsideTextsAreEscaped) {
  ZtHTMLWriter w;
  w.SetOption("Title", "Monitor \"A\" <1>");
  w.SetOption("StyleSheet", "a {}\n");
  w.SetOption("link_class", "l\"x");
  w.SetOption("img_class", "i<x");
  w.SetOption("table_class", "t&x");
  w.Begin();
  w.Label("a\"b", "");
  w.Link("a\"b", "x");
  zttest::TempFolder folder;
  w.ImageFile(ZtFileSpec(folder.WriteFile("\"quoted\" <name>.png", "PNG").c_str()), 1, 1, 0, 0, "");
  w.BeginTable(1);
  w.EndTable();
  const std::string page = Bytes(w.GetText());
  EXPECT_NE(page.find("<title>Monitor &quot;A&quot; &lt;1&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<a name=\"a&quot;b\"></a><a  class=\"l&quot;x\" href=\"#a&quot;b\">x</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<img src=\"data:image/png;base64,UE5H\" width=\"1\" height=\"1\" "
                      "align=\"middle\" alt=\"&quot;quoted&quot; &lt;name&gt;\" class=\"i&lt;x\">"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<table class=\"t&amp;x\">"), std::string::npos);
}

// A page is UTF-8 throughout, whatever the report's texts hold: a Latin-1
// byte of a profile's name (in a text, a cell, the title and an attribute)
// is its character, a control character U+FFFD; python3 decodes the page
// strictly as UTF-8 and finds each text as written.
TEST_F(ZtHTMLWriterTest, ThePageIsUTF8AndHoldsNoControlCharacter) {
  ZT_REQUIRE_TOOL("python3");
  ZtHTMLWriter w;
  w.SetOption("Title", "Caf\xe9 \x1b[0m");
  w.Begin();
  w.Text("Caf\xe9 \xe2\x80\x93 2 \xe2\x82\xac \x01\n");
  w.BeginTable(1);
  w.TableCell("caf\xe9\x7f");
  w.EndTable();
  w.Link("caf\xe9", "caf\xe9 \x9b");
  w.End();
  const std::string page = Bytes(w.GetText());
  for (char c : page) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("page.html", page);
  const char* script =
      "import sys\n"
      "t = open(sys.argv[1], encoding='utf-8', errors='strict').read()\n"
      "sys.stdout.buffer.write(t.encode())\n";
  const zttest::ToolResult read = zttest::RunTool({"python3", "-c", script, path}, "", 30);
  ASSERT_EQ(read.exitCode, 0) << read.out;
  for (const char* shown :
       {"<title>Caf\xc3\xa9 \xef\xbf\xbd[0m</title>",
        "Caf\xc3\xa9 \xe2\x80\x93 2 \xe2\x82\xac \xef\xbf\xbd<br>", "caf\xc3\xa9\xef\xbf\xbd</td>",
        "href=\"#caf\xc3\xa9\">caf\xc3\xa9 \xef\xbf\xbd</a>"})
    EXPECT_NE(read.out.find(shown), std::string::npos) << shown << "\n" << read.out;
}

TEST_F(ZtHTMLWriterTest, BadCellColourAndCellsWithoutATable) {
  struct Case {
    const char* colour;
    bool fails;
  };
  const Case cases[] = {
      {"255 0", true}, {"red", true}, {"1 2 x", true}, {"10 20.4 30.6", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    ZtHTMLWriter w;
    w.Begin();
    w.BeginTable(1);
    w.SetOption("TableCellColor", c.colour);
    if (c.fails) {
      EXPECT_ZT_ERROR(w.BeginTableCell(), ZtErr::ArgErr);
    } else {
      w.BeginTableCell();
      if (*c.colour) {
        EXPECT_NE(Body(w).find("bgcolor=\"#0a141f\""), std::string::npos);
      }
    }
  }
  ZtHTMLWriter sheet;  // the style-sheet mode writes no colour and reads none
  sheet.SetOption("StyleSheet", "x");
  sheet.Begin();
  sheet.BeginTable(1);
  sheet.SetOption("TableCellColor", "red");
  sheet.BeginTableCell();

  ZtHTMLWriter none;
  none.Begin();
  EXPECT_ZT_ERROR(none.BeginTableCell(), ZtErr::IndexError);
  none.EndTableCell();  // no division by a column count of 0
}

// An odd number of cells in two columns: the last row gets an empty cell
// and is closed, so python3's parser finds every element closed in order
// and every cell's text.
TEST_F(ZtHTMLWriterTest, AnIncompleteLastRowIsClosedWithEmptyCells) {
  ZT_REQUIRE_TOOL("python3");
  ZtHTMLWriter w;
  w.Begin();
  zttest::WriteTable(w, 2, {"a", "b", "c"});
  w.End();
  const std::string page = Bytes(w.GetText());
  EXPECT_EQ(Count(page, "<td "), 4u) << page;
  EXPECT_EQ(Count(page, "</tr>"), 2u) << page;
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", zttest::kHTMLCheckScript}, page, 60);
  ASSERT_TRUE(parsed.started);
  EXPECT_EQ(parsed.exitCode, 0) << parsed.out;
  EXPECT_NE(parsed.out.find("#\nc\n"), std::string::npos) << parsed.out;
}

// A header row's cells ("TableHeaderRow" above 0 while they are begun, as
// the reports mark the row of column names) are th elements and the data
// rows' td, as python3's parser reads the page; plain cells wrap (none
// keeps its text on one line, which would widen the page past the window
// and the printout), a word as long as a path anywhere.
TEST_F(ZtHTMLWriterTest, HeaderRowCellsAreHeaderCells) {
  ZT_REQUIRE_TOOL("python3");
  ZtHTMLWriter w;
  w.Begin();
  w.SetOption("CellWidths", "60 60");
  w.BeginTable(2);
  for (const char* header : {"Criterion", "Limit"}) {
    w.SaveState();
    w.SetOption("TableHeaderRow", "1");
    w.ColoredTableCell(header, RGB(255, 255, 255), RGB(128, 128, 128));
    w.RestoreState();
  }
  w.TableCell("Average");
  w.TableCell("95.03 99.90 108.90");
  w.EndTable();
  w.End();
  const char* script = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__()
        s.row = []
    def handle_starttag(s, tag, attrs):
        if tag in ("td", "th"):
            style = dict(attrs).get("style", "").replace(" ", "")
            nowrap = "white-space:nowrap" in style or "nowrap" in dict(attrs)
            s.row.append(tag + ("(nowrap)" if nowrap else "") + ("(anywhere)" if "overflow-wrap:anywhere" in style else ""))
    def handle_endtag(s, tag):
        if tag == "tr":
            print(" ".join(s.row))
            s.row = []
p = P()
p.feed(sys.stdin.read())
)PY";
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", script}, Bytes(w.GetText()), 60);
  ASSERT_EQ(parsed.exitCode, 0) << parsed.out;
  EXPECT_EQ(parsed.out, "th(anywhere) th(anywhere)\ntd(anywhere) td(anywhere)\n");
}

// Flow text wraps as the cells do: a path longer than the window is wide
// breaks anywhere, in a plain paragraph as in a heading, so that the page
// never grows wider than the window (python3's parser reads the styles of
// the elements around each text).
TEST_F(ZtHTMLWriterTest, FlowTextWrapsALongPathAsTheCellsDo) {
  ZT_REQUIRE_TOOL("python3");
  const std::string path = "/home/user/" + std::string(200, 'p') + "/Evaluation.html";
  ZtHTMLWriter w;
  w.Begin();
  w.Text(ZtString(("Saved as " + path + "\n").c_str()));
  w.Section(ZtString(path.c_str()), false);
  w.BeginTable(1);
  w.TableCell(ZtString(path.c_str()));
  w.EndTable();
  w.End();
  const char* script = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__()
        s.open = []
    def handle_starttag(s, tag, attrs):
        if tag in ("br", "meta", "img"):
            return
        s.open.append("overflow-wrap:anywhere" in dict(attrs).get("style", "").replace(" ", ""))
    def handle_endtag(s, tag):
        if tag not in ("br", "meta", "img") and s.open:
            s.open.pop()
    def handle_data(s, data):
        if "pppp" in data:
            print("wraps" if any(s.open) else "one line")
p = P()
p.feed(sys.stdin.read())
)PY";
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", script}, Bytes(w.GetText()), 60);
  ASSERT_EQ(parsed.exitCode, 0) << parsed.out;
  EXPECT_EQ(parsed.out, "wraps\nwraps\nwraps\n");
}

// A graphic becomes an SVG picture that the page holds itself (a data URI
// in an img element, with the text alternative the report gave it): the
// page alone shows it. python3 decodes it and reads it as XML (xmllint
// too): y grows downwards there, the colours and the line width are the
// options in force, the text is escaped and the image is embedded byte for
// byte. The page passes python3's HTML check and xmllint, and nothing is
// written beside it.
TEST_F(ZtHTMLWriterTest, AGraphicIsAnSVGPictureInThePage) {
  ZT_REQUIRE_TOOL("python3");
  ZT_REQUIRE_TOOL("xmllint");
  zttest::TempFolder folder;
  const std::string jpeg =
      folder.WriteFile("pictures/back ground.jpg", std::string("\xff\xd8\xff\xe0\0JFIF\xff\xd9", 11));
  ZtHTMLWriter w;
  w.Begin();
  w.Text("before");
  w.SaveState();
  w.SetOption("AltText", "Tone curves: red, green and blue <as set>");
  w.BeginGraphic(100, 50, -1, -4);
  w.ImageFile(ZtFileSpec(jpeg.c_str()), -1, -1, -1, -1, "");
  w.SetOption("Color", "RGB 255 0 0");
  w.FillRect(10, 5, 20, 10);
  w.SetOption("Color", "0 0 255");
  w.SetOption("LineWidth", "0.5");
  w.Move(0, 0);
  w.Line(100, 50);
  w.SetOption("Color", "RGB 0 0 0");
  w.DrawText("a<b", 5, 40);
  w.EndGraphic(2);
  w.RestoreState();
  w.Text("after");
  // A legend beside the graphic's box widens the picture to hold it (six
  // characters of 0.6 of the text size each); without "AltText" the texts
  // the graphic draws are its alternative, and without those "Chart".
  w.BeginGraphic(20, 20, -2, -4);
  w.DrawText("beside", 30, 5);
  w.DrawText("x", 0, 10);
  w.EndGraphic(2);
  w.BeginGraphic(10, 10, -2, -4);
  w.FillRect(0, 0, 5, 5);
  w.EndGraphic(2);
  w.End();
  const std::string page = Bytes(w.GetText());
  EXPECT_NE(page.find("before<div style=\"text-align:center\"><img src=\"data:image/svg+xml;base64,"),
            std::string::npos)
      << page;
  EXPECT_NE(
      page.find("\" width=\"100\" height=\"50\" alt=\"Tone curves: red, green and blue &lt;as set&gt;\">"
                "</div>\nafter"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("\" width=\"66\" height=\"20\" alt=\"beside, x\">"), std::string::npos) << page;
  EXPECT_NE(page.find("\" width=\"10\" height=\"10\" alt=\"Chart\">"), std::string::npos) << page;

  const std::string path = folder.Path("out/report.html");
  std::filesystem::create_directories(folder.Path("out"));
  w.WriteToFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(zttest::ReadFile(path), page);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("out")),
                          std::filesystem::directory_iterator()),
            1);
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", zttest::kHTMLCheckScript}, page, 60);
  EXPECT_EQ(parsed.exitCode, 0) << parsed.out;
  const zttest::ToolResult lint = zttest::RunTool(
      {"python3", "-c", zttest::kStderrOfScript, "xmllint", "--html", "--noout", path}, "", 60);
  EXPECT_EQ(lint.out, "");

  const zttest::ToolResult images =
      zttest::RunTool({"python3", "-c", zttest::kPageImagesScript, folder.Path("")}, page, 60);
  ASSERT_EQ(images.exitCode, 0) << images.out;
  EXPECT_EQ(images.out,
            "img data:image/svg+xml alt=Tone curves: red, green and blue <as set>\n"
            "img data:image/svg+xml alt=beside, x\n"
            "img data:image/svg+xml alt=Chart\n");
  for (const char* svg : {"picture-1.svg", "picture-2.svg", "picture-3.svg"}) {
    const zttest::ToolResult svgLint = zttest::RunTool({"xmllint", "--noout", folder.Path(svg)}, "", 60);
    EXPECT_EQ(svgLint.exitCode, 0) << svg << svgLint.out;
  }
  EXPECT_NE(zttest::ReadFile(folder.Path("picture-2.svg")).find("viewBox=\"0 0 66 20\""), std::string::npos);

  const char* script = R"PY(
import base64, sys, xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
print(svg.get("width"), svg.get("height"))
for e in svg:
    tag = e.tag[len(ns):]
    if tag == "image":
        data = e.get("{http://www.w3.org/1999/xlink}href")
        head, payload = data.split(",", 1)
        print(tag, e.get("x"), e.get("y"), e.get("width"), e.get("height"), head,
              base64.b64decode(payload) == open(sys.argv[2], "rb").read())
    elif tag == "rect":
        print(tag, e.get("x"), e.get("y"), e.get("width"), e.get("height"), e.get("fill"))
    elif tag == "line":
        print(tag, e.get("x1"), e.get("y1"), e.get("x2"), e.get("y2"), e.get("stroke"), e.get("stroke-width"))
    elif tag == "text":
        print(tag, e.get("x"), e.get("y"), e.get("fill"), e.text)
)PY";
  const zttest::ToolResult svg =
      zttest::RunTool({"python3", "-c", script, folder.Path("picture-1.svg"), jpeg}, "", 60);
  EXPECT_EQ(svg.exitCode, 0) << svg.out;
  EXPECT_EQ(svg.out,
            "100 50\n"
            "image 0 0 100 50 data:image/jpeg;base64 True\n"
            "rect 10 35 20 10 #ff0000\n"
            "line 0 50 100 0 #0000ff 0.5\n"
            "text 5 10 #000000 a<b\n");
}

// An image placed outside a graphic is in the page too, byte for byte, so
// the page can be sent alone; one that cannot be read, or of a kind
// browsers do not show, is left out rather than linked to where the reader
// has no file.
TEST_F(ZtHTMLWriterTest, ImagesAreHeldInThePage) {
  ZT_REQUIRE_TOOL("python3");
  zttest::TempFolder folder;
  const std::string picture = folder.WriteFile("pictures/ok & fine.png", "\x89PNG picture bytes");
  const std::string tiff = folder.WriteFile("pictures/ok.tif", "II*\0");
  ZtHTMLWriter w;
  w.Begin();
  w.ImageFile(ZtFileSpec(picture.c_str()), 48, 48, -1, -1, "");
  w.ImageFile(ZtFileSpec(folder.Path("pictures/missing.png").c_str()), 48, 48, -1, -1, "");
  w.ImageFile(ZtFileSpec(tiff.c_str()), 48, 48, -1, -1, "");
  w.End();
  const std::string page = Bytes(w.GetText());
  const zttest::ToolResult images =
      zttest::RunTool({"python3", "-c", zttest::kPageImagesScript, folder.Path("")}, page, 60);
  ASSERT_EQ(images.exitCode, 0) << images.out;
  EXPECT_EQ(images.out, "img data:image/png alt=ok & fine\n");
  const size_t at = page.find("base64,") + 7;
  const std::string payload = page.substr(at, page.find('"', at) - at);
  const zttest::ToolResult decoded = zttest::RunTool(
      {"python3", "-c", "import base64,sys; sys.stdout.buffer.write(base64.b64decode(sys.argv[1]))", payload},
      "", 60);
  EXPECT_EQ(decoded.out, "\x89PNG picture bytes");
}

// The lines of tidy's report other than the warnings a plain table carries
// on purpose (no summary, the border colour older browsers draw).
std::vector<std::string> UnexpectedTidyLines(const std::string& report) {
  static const char* const kExpected[] = {"Warning: <table> lacks \"summary\" attribute",
                                          "Warning: <table> proprietary attribute \"bordercolor\""};
  std::vector<std::string> unexpected;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (std::none_of(std::begin(kExpected), std::end(kExpected),
                     [&line](const char* warning) { return line.find(warning) != std::string::npos; }))
      unexpected.push_back(line);
  }
  return unexpected;
}

// The pages pass python3's html.parser with every element closed in order
// and every text as written, xmllint's HTML parser and tidy, in both modes.
TEST_F(ZtHTMLWriterTest, OutsideParsersAcceptTheSampleReport) {
  ZT_REQUIRE_TOOL("python3");
  ZT_REQUIRE_TOOL("xmllint");
  ZT_REQUIRE_TOOL("tidy");
  zttest::TempFolder folder;
  for (const char* sheet : {"", "td { color: red }\n"}) {
    SCOPED_TRACE(*sheet ? "style sheet" : "plain");
    ZtHTMLWriter w;
    w.SetOption("StyleSheet", sheet);
    w.SetOption("class", "c\"1");
    zttest::WriteSampleReport(w);
    const std::string page = Bytes(w.GetText());

    const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", zttest::kHTMLCheckScript}, page, 60);
    ASSERT_TRUE(parsed.started);
    EXPECT_EQ(parsed.exitCode, 0) << parsed.out;
    const std::string& out = parsed.out;
    EXPECT_NE(out.find("#Report <1> & \"all\"\n"), std::string::npos);  // the title
    EXPECT_NE(out.find(std::string("\n") + zttest::kAwkwardCell + "\n"), std::string::npos);
    EXPECT_NE(out.find(zttest::kAccents), std::string::npos);
    EXPECT_NE(out.find("@name=White_point_&_gamma\n"), std::string::npos);
    EXPECT_NE(out.find("@href=#White_point_&_gamma\n"), std::string::npos);
    EXPECT_NE(out.find("#back to <top>\n"), std::string::npos);
    // The sample's image is a file that does not exist: left out, not
    // linked.
    EXPECT_EQ(out.find("@src="), std::string::npos) << out;

    const std::string path = folder.Path(*sheet ? "sheet.html" : "plain.html");
    w.WriteToFile(ZtFileSpec(path.c_str()));
    EXPECT_EQ(zttest::ReadFile(path), page);
    // xmllint's HTML parser ends with 0 even after errors: its messages are
    // the verdict.
    const zttest::ToolResult lint = zttest::RunTool(
        {"python3", "-c", zttest::kStderrOfScript, "xmllint", "--html", "--noout", path}, "", 60);
    ASSERT_TRUE(lint.started);
    EXPECT_EQ(lint.exitCode, 0);
    EXPECT_EQ(lint.out, "");

    // tidy takes the page as the HTML 4.01 Transitional it declares (no
    // missing document type), finds no error (exit status 2) and warns only
    // of what is expected.
    const zttest::ToolResult tidy =
        zttest::RunTool({"python3", "-c", zttest::kStderrOfScript, "tidy", "-q", "-e", path}, "", 60);
    ASSERT_TRUE(tidy.started);
    EXPECT_LT(tidy.exitCode, 2) << tidy.out;
    EXPECT_EQ(UnexpectedTidyLines(tidy.out), std::vector<std::string>{});
  }
}

}  // namespace zthtmlwriter_test
