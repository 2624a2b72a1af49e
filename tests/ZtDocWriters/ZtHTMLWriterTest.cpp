#include "ZtDocWriters/ZtHTMLWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtTestKit.h"

namespace zthtmlwriter_test {

using zttest::Bytes;
using zttest::RGB;

const char* const kHead =
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" "
    "content=\"text/html;charset=utf-8\">\n<title></title>\n"
    "</head>\n<body>\n";

// The body of a page: what stands between the head and "</body>".
std::string Body(ZtHTMLWriter& w) {
  const std::string page = Bytes(w.GetText());
  const size_t start = page.find("<body>\n");
  const size_t end = page.rfind("</body>");
  if (start == std::string::npos) return page;
  return page.substr(start + 7, end == std::string::npos ? std::string::npos : end - start - 7);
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
  EXPECT_EQ(Bytes(w.GetText()), std::string(kHead) + "a &lt; b</body>\n</html>\n");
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
       "<b><span style=\"font-size:24\"><span "
       "style=\"font-family:Helvetica,sans-serif\">Head</span></span></b>"
       "<b><span style=\"font-size:24\"><span style=\"font-family:Helvetica,sans-serif\"><br>\n"
       "</span></span></b>"},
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
       "<a name=\"Two_words\"></a><b><span style=\"font-size:16\"><span "
       "style=\"font-family:Helvetica,sans-serif\">Two words<br>\n</span></span></b><br>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtHTMLWriter w;
    w.Begin();
    c.write(w);
    EXPECT_EQ(Body(w), c.body);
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
  EXPECT_EQ(Body(w),
            "<table style=\"BORDER-COLLAPSE: collapse; TEXT-ALIGN: center\" borderColor=\"#000000\"  "
            "width=\"300\" border=\"1\">\n<colgroup>\n<col width=\"60\"><col width=\"40\"></colgroup>\n"
            "<tr><td align=\"left\" valign=\"center\" style=\"border: #000000 1px solid;\" width=\"60\">\n"
            "a</td>\n"
            "<td align=\"center\" valign=\"center\" style=\"border: #000000 1px solid;\" width=\"40\" "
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
            "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\">\n"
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
  SizedImages w;
  w.Begin();
  w.Label(" Two words\n", "ignored");
  w.Link("Two words", "go <there>");
  w.ImageFile(ZtFileSpec("/tmp/x.png"), -1, -1, 5, 5, "opts");
  w.ImageFile(ZtFileSpec("/tmp/x.png"), 200, -1, 0, 0, "");
  w.ImageFile(ZtFileSpec("/tmp/x.png"), -1, 150, 0, 0, "");
  EXPECT_EQ(Body(w),
            "<a name=\"Two_words\"></a><a href=\"#Two_words\">go &lt;there&gt;</a>"
            "<img src=\"/tmp/x.png\" align=\"center\">"
            "<img src=\"/tmp/x.png\" width=\"200\" height=\"150\" align=\"center\">"
            "<img src=\"/tmp/x.png\" width=\"200\" height=\"150\" align=\"center\">");

  // Without a known pixel size the missing size is left out.
  ZtHTMLWriter plain;
  plain.Begin();
  plain.ImageFile(ZtFileSpec("/tmp/x.png"), 200, -1, 0, 0, "");
  EXPECT_EQ(Body(plain), "<img src=\"/tmp/x.png\" width=\"200\" align=\"center\">");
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
  w.ImageFile(ZtFileSpec("/tmp/\"quoted\" <name>.png"), 1, 1, 0, 0, "");
  w.BeginTable(1);
  w.EndTable();
  const std::string page = Bytes(w.GetText());
  EXPECT_NE(page.find("<title>Monitor &quot;A&quot; &lt;1&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<a name=\"a&quot;b\"></a><a  class=\"l&quot;x\" href=\"#a&quot;b\">x</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<img src=\"/tmp/&quot;quoted&quot; &lt;name&gt;.png\" width=\"1\" height=\"1\" "
                      "align=\"center\" class=\"i&lt;x\">"),
            std::string::npos);
  EXPECT_NE(page.find("<table class=\"t&amp;x\">"), std::string::npos);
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

// The pages pass python3's html.parser with every element closed in order
// and every text as written, and xmllint's HTML parser, in both modes.
TEST_F(ZtHTMLWriterTest, OutsideParsersAcceptTheSampleReport) {
  ZT_REQUIRE_TOOL("python3");
  ZT_REQUIRE_TOOL("xmllint");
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
    EXPECT_NE(out.find("@src=/tmp/pictures/a \"b\".png\n"), std::string::npos);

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
  }
}

}  // namespace zthtmlwriter_test
