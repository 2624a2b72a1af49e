#include "ZtDocWriters/ZtXMLWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtTestKit.h"

namespace ztxmlwriter_test {

using zttest::Bytes;

const char* const kHead = "<?xml version=\"1.0\" ?>\n<doc>\n";

class ZtXMLWriterTest : public zttest::QuietTest {};

// Text outside tables is kept, a line an element in its place among the
// tables: a verdict or a result line is data too. Blank lines are not
// written; a line still open at a table or at the end is.
TEST_F(ZtXMLWriterTest, TextOutsideTablesIsKeptLineByLine) {
  ZtXMLWriter w;
  w.Begin();
  w.Headline("Headline");
  w.Text("A paragraph \"quoted\" & <marked>.\r\n\n  ");
  w.Text("Tone values");
  w.Text(" = 92.2%\n");
  w.Link("target", "open line");
  zttest::WriteTable(w, 2, {"Gamma", "2.2", "White", "D65"});
  w.Text("after\nthe table");
  w.End();
  EXPECT_EQ(Bytes(w.GetText()), std::string(kHead) +
                                    "<Text val=\"Headline\"/>\n"
                                    "<Text val=\"A paragraph &quot;quoted&quot; &amp; &lt;marked&gt;.\"/>\n"
                                    "<Text val=\"Tone values = 92.2%\"/>\n"
                                    "<Text val=\"open line\"/>\n"
                                    "<Table columns=\"2\">\n<Entry key=\"Gamma\" val=\"2.2\"/>\n"
                                    "<Entry key=\"White\" val=\"D65\"/>\n</Table>\n"
                                    "<Text val=\"after\"/>\n<Text val=\"the table\"/>\n</doc>\n");
}

TEST_F(ZtXMLWriterTest, RowCases) {
  struct Case {
    const char* name;
    std::function<void(ZtXMLWriter&)> options;
    int columns;
    std::initializer_list<const char*> cells;
    const char* table;
  };
  const Case cases[] = {
      {"empty rows dropped, empty cells kept",
       [](ZtXMLWriter&) {},
       3,
       {"", "", "", "", "x", ""},
       "<Table columns=\"3\">\n<Entry key=\"\" val=\"x\" val2=\"\"/>\n</Table>\n"},
      {"incomplete last row gets empty cells",
       [](ZtXMLWriter&) {},
       2,
       {"a", "b", "c"},
       "<Table columns=\"2\">\n<Entry key=\"a\" val=\"b\"/>\n<Entry key=\"c\" val=\"\"/>\n</Table>\n"},
      {"escaped cells",
       [](ZtXMLWriter&) {},
       1,
       {"a \"b\" & <c> 'd'"},
       "<Table columns=\"1\">\n<Entry key=\"a &quot;b&quot; &amp; &lt;c&gt; 'd'\"/>\n</Table>\n"},
      {"cells are inserted literally",
       [](ZtXMLWriter&) {},
       2,
       {"$0 $1", "$RowElementName $ColElementName0"},
       "<Table columns=\"2\">\n<Entry key=\"$0 $1\" val=\"$RowElementName $ColElementName0\"/>\n</Table>\n"},
      {"row format without line feed",
       [](ZtXMLWriter& w) { w.SetOption("RowFormat", "<r a=\"$1\" b=\"$0\" n=\"$9\" $Other/>"); },
       2,
       {"x", "y", "z", ""},
       "<Table columns=\"2\">\n<r a=\"y\" b=\"x\" n=\"$9\" $Other/>\n<r a=\"\" b=\"z\" n=\"$9\" "
       "$Other/>\n</Table>\n"},
      {"renamed first column",
       [](ZtXMLWriter& w) {
         w.SetOption("ColElementName0", "name");
         w.SetOption("RowElementName", "Row");
       },
       3,
       {"a", "b", "c"},
       "<Table columns=\"3\">\n<Row name=\"a\" val=\"b\" val2=\"c\"/>\n</Table>\n"},
      {"table name and attributes",
       [](ZtXMLWriter& w) {
         w.SetOption("TableName", "Patches");
         w.SetOption("TableAttributes", "unit=\"cd\"");
       },
       1,
       {"100"},
       "<Patches unit=\"cd\" columns=\"1\">\n<Entry key=\"100\"/>\n</Patches>\n"},
      {"empty table name writes nothing",
       [](ZtXMLWriter& w) { w.SetOption("TableName", ""); },
       2,
       {"a", "b"},
       ""},
      {"cell names in a one-column format",
       [](ZtXMLWriter& w) { w.SetOption("RowFormat", "<e $ColElementName1=\"$ColElementName2\"/>\n"); },
       1,
       {"a"},
       "<Table columns=\"1\">\n<e val=\"$ColElementName2\"/>\n</Table>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtXMLWriter w;
    w.Begin();
    c.options(w);
    zttest::WriteTable(w, c.columns, c.cells);
    EXPECT_EQ(Bytes(w.GetText()), std::string(kHead) + c.table);
  }
}

// A cell of several lines keeps its line breaks as character references,
// which a parser keeps (a raw line break in an attribute value becomes a
// blank); a row whose cells were begun as header cells ("TableHeaderRow"
// above 0) is a "Header" element, so a program tells it from the data.
TEST_F(ZtXMLWriterTest, LinesOfACellAndHeaderRowsSurviveAParser) {
  ZT_REQUIRE_TOOL("python3");
  ZtXMLWriter w;
  w.Begin();
  w.BeginTable(2);
  for (const char* header : {"Criterion", "Limit"}) {
    w.SaveState();
    w.SetOption("TableHeaderRow", "1");
    w.ColoredTableCell(header, ZtVector(), zttest::RGB(128, 128, 128));
    w.RestoreState();
  }
  w.TableCell("Absolute\nRelative\r\nTab\tend");
  w.TableCell("2.0");
  w.EndTable();
  w.End();
  const std::string text = Bytes(w.GetText());
  EXPECT_NE(text.find("<Header key=\"Criterion\" val=\"Limit\"/>\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<Entry key=\"Absolute&#10;Relative&#13;&#10;Tab&#9;end\" val=\"2.0\"/>\n"),
            std::string::npos)
      << text;

  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("report.xml", text);
  const char* script = R"PY(
import sys, xml.etree.ElementTree as ET
for table in ET.parse(sys.argv[1]).getroot():
    for row in table:
        print(row.tag, repr(row.get("key")), repr(row.get("val")))
)PY";
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", script, path}, "", 60);
  ASSERT_EQ(parsed.exitCode, 0) << parsed.out;
  EXPECT_EQ(parsed.out,
            "Header 'Criterion' 'Limit'\n"
            "Entry 'Absolute\\nRelative\\r\\nTab\\tend' '2.0'\n");
}

TEST_F(ZtXMLWriterTest, CellsOutsideATable) {
  ZtXMLWriter w;
  w.Begin();
  EXPECT_ZT_ERROR(w.BeginTableCell(), ZtErr::IndexError);
  zttest::WriteTable(w, 1, {"a"});
  EXPECT_ZT_ERROR(w.TableCell("after the table"), ZtErr::IndexError);
  w.Text("outside");
  w.EndTableCell();
  w.End();
  EXPECT_EQ(Bytes(w.GetText()), std::string(kHead) +
                                    "<Table columns=\"1\">\n<Entry key=\"a\"/>\n</Table>\n"
                                    "<Text val=\"outside\"/>\n</doc>\n");
}

// xmllint accepts the report, which names no style sheet, and python3's XML
// parser reads every cell back as it was written, quotes, ampersands and
// dollar signs included.
TEST_F(ZtXMLWriterTest, OutsideParsersReadTheCellsBack) {
  ZT_REQUIRE_TOOL("xmllint");
  ZT_REQUIRE_TOOL("python3");
  zttest::TempFolder folder;
  ZtXMLWriter w;
  zttest::WriteSampleReport(w);
  const std::string path = folder.Path("report.xml");
  w.WriteToFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(zttest::ReadFile(path), Bytes(w.GetText()));
  const zttest::ToolResult lint = zttest::RunTool({"xmllint", "--noout", path}, "", 60);
  ASSERT_TRUE(lint.started);
  EXPECT_EQ(lint.exitCode, 0);
  // No style sheet is named, so browsers show the data as it is rather than
  // an error for a sheet that is not there.
  const zttest::ToolResult sheets = zttest::RunTool(
      {"xmllint", "--xpath", "count(/processing-instruction('xml-stylesheet'))", path}, "", 60);
  EXPECT_EQ(sheets.out, "0\n");

  const char* script = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for table in root:
    if table.tag == "Text":
        continue
    print(table.tag, table.get("columns"))
    for row in table:
        print(row.tag, "|".join(row.get(k) for k in ("key", "val")))
)PY";
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", script, path}, "", 60);
  ASSERT_TRUE(parsed.started);
  EXPECT_EQ(parsed.exitCode, 0);
  EXPECT_EQ(parsed.out, "Results 2\nEntry Name|Value\nEntry " + std::string(zttest::kAwkwardCell) +
                            "|2.2\nEntry pass|white on navy\n");
}

}  // namespace ztxmlwriter_test
