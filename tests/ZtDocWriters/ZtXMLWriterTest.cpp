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
// written; a line still open at a table or at the end is. A headline is a
// title.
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
                                    "<Title level=\"1\" val=\"Headline\"/>\n"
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

// Titles are marked as titles, so a program tells a section from its
// text: a headline (level 1) with its lines joined, a section (level 2) and
// a bold heading of a section (level 3), each in its place among the text.
TEST_F(ZtXMLWriterTest, HeadlinesSectionsAndBoldHeadingsAreTitles) {
  ZtXMLWriter w;
  w.Begin();
  w.Headline("PELM\nVarnholm\nReport");
  w.Section("Gray balance", true);
  w.Text("The steps from 20 % on count.\n\n");
  w.SetOption("Bold", "1");
  w.Text("Calibration\n\n");
  w.SetOption("Bold", "0");
  zttest::WriteTable(w, 2, {"White Point", "yes"});
  w.End();
  EXPECT_EQ(Bytes(w.GetText()), std::string(kHead) +
                                    "<Title level=\"1\" val=\"PELM Varnholm Report\"/>\n"
                                    "<Title level=\"2\" val=\"Gray balance\"/>\n"
                                    "<Text val=\"The steps from 20 % on count.\"/>\n"
                                    "<Title level=\"3\" val=\"Calibration\"/>\n"
                                    "<Table columns=\"2\">\n<Entry key=\"White Point\" val=\"yes\"/>\n"
                                    "</Table>\n</doc>\n");
}

// A cell's value is its data, not the blanks that lay it out in columns for
// a reader: trimmed, inner runs of blanks made one, empty lines at its ends
// dropped; the key also without the colon of a label. A column can be
// given its own attribute name (a unit column).
TEST_F(ZtXMLWriterTest, CellValuesAreTrimmedAndKeysAreNames) {
  const struct {
    const char* cell;
    const char* value;
    const char* key;
  } cases[] = {
      {" 95.03  99.90 108.90 ", "95.03 99.90 108.90", "95.03 99.90 108.90"},
      {"Date: ", "Date:", "Date"},
      {"Assumed Target White Point :", "Assumed Target White Point :", "Assumed Target White Point"},
      {"\n 99.90 \n100 %\n\n", "99.90\n100 %", "99.90\n100 %"},
      {"a\n\nb", "a\n\nb", "a\n\nb"},
      {"   ", "", ""},
      {"tab\tkept ", "tab\tkept", "tab\tkept"},
      {"ratio 1:2", "ratio 1:2", "ratio 1:2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(Bytes(ZtXMLWriter::CellValue(c.cell)), c.value);
    EXPECT_EQ(Bytes(ZtXMLWriter::KeyValue(c.cell)), c.key);
  }
  ZtXMLWriter w;
  w.Begin();
  w.SetOption("ColElementName2", "unit");
  zttest::WriteTable(w, 3, {"Luminance: ", "  99.9", "cd/m\xc2\xb2"});
  w.End();
  EXPECT_EQ(Bytes(w.GetText()), std::string(kHead) +
                                    "<Table columns=\"3\">\n"
                                    "<Entry key=\"Luminance\" val=\"99.9\" unit=\"cd/m\xc2\xb2\"/>\n"
                                    "</Table>\n</doc>\n");
}

// Text that XML cannot carry as it is (control characters, bytes that are
// not UTF-8, the non-characters U+FFFE and U+FFFF) is converted or replaced,
// so that the report parses: libxml2 (xmllint) reads it, and python3's
// parser reads each cell and text back as its documented form.
TEST_F(ZtXMLWriterTest, TextXMLCannotCarryIsConvertedSoTheReportParses) {
  ZT_REQUIRE_TOOL("xmllint");
  ZT_REQUIRE_TOOL("python3");
  const struct {
    const char* name;
    std::string text;
    std::string read;  // as a parser gives it back, UTF-8
  } cases[] = {
      {"control characters",
       std::string("a\x01"
                   "b\x0b\x1b[0m\x7f",
                   9),
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd\xef\xbf\xbd[0m\xef\xbf\xbd"},
      {"C1 control from Latin-1 and UTF-8",
       "\x9b"
       "2J \xc2\x9b"
       "2J",
       "\xef\xbf\xbd"
       "2J \xef\xbf\xbd"
       "2J"},
      {"NUL", std::string("a\0b", 3),
       "a\xef\xbf\xbd"
       "b"},
      {"Latin-1 description", "caf\xe9 \xb2", "caf\xc3\xa9 \xc2\xb2"},
      {"UTF-8 kept", "caf\xc3\xa9 cd/m\xc2\xb2 \xf0\x9f\x96\xa5",
       "caf\xc3\xa9 cd/m\xc2\xb2 \xf0\x9f\x96\xa5"},
      // Latin-1's 0x80 to 0x9F are control characters.
      {"cut sequence", "\xe2\x82", "\xc3\xa2\xef\xbf\xbd"},
      {"overlong slash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
      {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xef\xbf\xbd"},
      {"non-characters", "\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  zttest::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        Bytes(ZtXMLWriter::XMLCharacters(ZtString(c.text.data(), static_cast<long>(c.text.size()), false))),
        c.read);
    ZtXMLWriter w;
    w.Begin();
    w.Text(ZtString(c.text.data(), static_cast<long>(c.text.size()), false) + "\n");
    w.BeginTable(2);
    w.TableCell("Profile");
    w.TableCell(ZtString(c.text.data(), static_cast<long>(c.text.size()), false));
    w.EndTable();
    w.End();
    const std::string path = folder.WriteFile("report.xml", Bytes(w.GetText()));
    const zttest::ToolResult lint =
        zttest::RunTool({"python3", "-c", zttest::kStderrOfScript, "xmllint", "--noout", path}, "", 60);
    EXPECT_EQ(lint.exitCode, 0);
    EXPECT_EQ(lint.out, "");
    const char* script = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.stdout.buffer.write(root.find("Text").get("val").encode() + b"|" + root.find("Table/Entry").get("val").encode())
)PY";
    const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", script, path}, "", 60);
    ASSERT_EQ(parsed.exitCode, 0) << parsed.out;
    EXPECT_EQ(parsed.out, c.read + "|" + c.read);
  }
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
    if table.tag in ("Text", "Title"):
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
