#include "ZtDocWriters/ZtDocWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtDocWriters/ZtXMLWriter.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztdocwriter_test {

using zttest::Bytes;
using zttest::RGB;

std::string Option(ZtDocWriter& w, const char* name, const char* def = "unset") {
  return Bytes(w.GetOption(name, def));
}

// The recorded calls of a recorder, one "Command a1 a2 ..." text per entry.
std::vector<std::string> Entries(ZtDocWriterRecorder& r) {
  std::vector<std::string> entries;
  for (long i = 0; i < r.GetCount(); ++i) {
    ZtString command;
    ZtString args[6];
    r.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
    std::string entry = Bytes(command);
    for (const ZtString& a : args) {
      if (!a.isEmpty()) entry += " " + Bytes(a);
    }
    entries.push_back(entry);
  }
  return entries;
}

class ZtDocWriterTest : public zttest::QuietTest {};

TEST_F(ZtDocWriterTest, OptionStackShadowsAndRestores) {
  ZtNullWriter w;
  EXPECT_EQ(Option(w, "TextSize", "10"), "10");
  w.RestoreState();  // no set yet: nothing happens
  w.SetOption("TextSize", "12");
  w.SaveState();
  w.SetOption("TextSize", "20");
  w.SetOption("Bold", "1");
  EXPECT_EQ(Option(w, "TextSize"), "20");
  w.RestoreState();
  EXPECT_EQ(Option(w, "TextSize"), "12");
  EXPECT_EQ(Option(w, "Bold"), "unset");
  w.RestoreState();
  w.RestoreState();
  EXPECT_EQ(Option(w, "TextSize"), "unset");
  w.SetOption("TextSize", "8");  // makes a set again
  EXPECT_EQ(Option(w, "TextSize"), "8");
}

struct PrefixCase {
  const char* writer;
  const char* name;
  const char* storedAs;
};

std::unique_ptr<ZtDocWriter, void (*)(ZtDocWriter*)> MakeWriter(const std::string& kind) {
  ZtDocWriter* w = nullptr;
  if (kind == "html") w = new ZtHTMLWriter;
  if (kind == "text") w = new ZtTextWriter;
  if (kind == "xml") w = new ZtXMLWriter;
  if (kind == "null") w = new ZtNullWriter;
  if (kind == "recorder") w = new ZtDocWriterRecorder;
  return {w, [](ZtDocWriter* p) { p->Delete(); }};
}

TEST_F(ZtDocWriterTest, WriterPrefixesApplyToTheirOwnKindOnly) {
  const PrefixCase cases[] = {
      {"html", "html.StyleSheet", "StyleSheet"},
      {"html", "HTML.Text.Size", "Text.Size"},  // the rest is set again, its prefix is not the HTML one
      {"text", "html.StyleSheet", "html.StyleSheet"},
      {"text", "TEXT.Width", "Width"},
      {"xml", "Xml.TableName", "TableName"},
      {"xml", "PDF.Margin", "PDF.Margin"},
      {"null", "Text.Width", "Text.Width"},
      {"recorder", "HTML.Bold", "HTML.Bold"},
      {"html", "Other.Thing", "Other.Thing"},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " " + c.name);
    auto w = MakeWriter(c.writer);
    w->SetOption(c.name, "v");
    EXPECT_EQ(Option(*w, c.storedAs), "v");
    if (std::string(c.name) != c.storedAs) {
      EXPECT_EQ(Option(*w, c.name), "unset");
    }
  }
}

TEST_F(ZtDocWriterTest, StylesAreDefinedByOptionAndApplied) {
  ZtHTMLWriter w;
  w.SetOption("Style.Heading.TextSize.ignored", "20");
  w.SetOption("style.Heading.html.Bold", "1");  // not a word of its own: "html" becomes the option name
  w.SetStyleOption("Heading", "HTML.Font", "serif");
  EXPECT_EQ(Option(w, "TextSize"), "unset");
  w.SaveState();
  w.SetStyle("Heading");
  EXPECT_EQ(Option(w, "TextSize"), "20");
  EXPECT_EQ(Option(w, "html"), "1");
  EXPECT_EQ(Option(w, "Font"), "serif");  // a style may hold writer prefixes
  EXPECT_EQ(Option(w, "Style"), "Heading");
  w.RestoreState();
  w.SetStyle("Missing");
  EXPECT_EQ(Option(w, "Style"), "Missing");
  EXPECT_EQ(Option(w, "TextSize"), "unset");
}

TEST_F(ZtDocWriterTest, IndexedOptionReadsOneWordPerColumn) {
  ZtNullWriter w;
  EXPECT_EQ(Bytes(w.GetIndexedOption("CellAlign", 0, "dflt")), "dflt");
  EXPECT_EQ(Bytes(w.GetIndexedOption("CellAlign", -1, "dflt")), "dflt");
  w.SetOption("CellAlign", " Left\tCenter ");
  const std::pair<int, const char*> cases[] = {
      {0, "Left"}, {1, "Center"}, {2, "dflt"}, {9, "dflt"}, {-1, ""}};
  for (const auto& [index, expected] : cases) {
    EXPECT_EQ(Bytes(w.GetIndexedOption("CellAlign", index, "dflt")), expected) << index;
  }
}

TEST_F(ZtDocWriterTest, ColorOptionsReadTypeAndComponents) {
  struct Case {
    const char* value;
    unsigned long type;
    std::vector<double> components;
  };
  const Case cases[] = {
      {"255 0 0", ZtSpace::RGB, {255, 0, 0}},
      {"Lab 50 10", ZtSpace::Lab, {50, 10, 0}},
      {"CMYK 10 20 30 40", ZtSpace::CMYK, {10, 20, 30, 40}},
      {"RGB 12,5 x 7", ZtSpace::RGB, {12.5, 0, 7}},  // comma as decimal point; unreadable reads 0
      {"128 128 128", ZtSpace::RGB, {128, 128, 128}},
  };
  ZtNullWriter w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    w.SetOption("Color", c.value);
    const ZtVector colour = w.GetColor("Color", ZtVector());
    EXPECT_EQ(colour.GetType(), c.type);
    ASSERT_EQ(colour.GetDim(), static_cast<int>(c.components.size()));
    for (int i = 0; i < colour.GetDim(); ++i) EXPECT_DOUBLE_EQ(colour[i], c.components[i]);
  }
  const ZtVector fallback = w.GetColor("Unset", RGB(1, 2, 3));
  EXPECT_EQ(fallback.GetType(), ZtSpace::RGB);
  EXPECT_DOUBLE_EQ(fallback[2], 3);
}

TEST_F(ZtDocWriterTest, TextExAppliesAStyleOnlyForTheExactName) {
  ZtDocWriterRecorder r;
  r.SetStyleOption("Note", "TextSize", "9");
  r.TextEx("a", "Style", "Note", "Bold", "1");
  r.TextEx("b", "style", "Note");
  r.TextEx("c");
  EXPECT_EQ(Entries(r),
            (std::vector<std::string>{"SaveState", "Option TextSize 9", "Option Style Note", "Option Bold 1",
                                      "Text a", "RestoreState", "SaveState", "Option style Note", "Text b",
                                      "RestoreState", "SaveState", "Text c", "RestoreState"}));
  EXPECT_EQ(Option(r, "style"), "unset");  // the temporary options are gone
}

TEST_F(ZtDocWriterTest, HeadlineAndSectionOrder) {
  ZtDocWriterRecorder r;
  r.Headline("H");
  r.Section("S 1", true);
  r.Section("T", false);
  EXPECT_EQ(Entries(r),
            (std::vector<std::string>{"SaveState", "Option Bold 1", "Option TextSize 24",
                                      "Option Font sans-serif", "Text H", "Text \n", "RestoreState",
                                      // the section's line end follows its style
                                      "SaveState", "Option Bold 1", "Option TextSize 16",
                                      "Option Font sans-serif", "Label S 1 S 1", "Text S 1", "RestoreState",
                                      "Text \n", "SaveState", "Option Bold 1", "Option TextSize 16",
                                      "Option Font sans-serif", "Text T", "RestoreState", "Text \n"}));
}

TEST_F(ZtDocWriterTest, ColoredCellPicksTextColourByLightness) {
  struct Case {
    const char* name;
    ZtVector text;
    ZtVector cell;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"black on yellow",
       ZtVector(),
       RGB(255, 255, 0),
       {"SaveState", "Option TableCellColor 255 255 0", "BeginTableCell", "Option Color RGB 0 0 0", "Text x",
        "EndTableCell", "RestoreState"}},
      {"white on navy",
       ZtVector(),
       RGB(0, 0, 128),
       {"SaveState", "Option TableCellColor 0 0 128", "BeginTableCell", "Option Color RGB 255 255 255",
        "Text x", "EndTableCell", "RestoreState"}},
      {"text colour given, rounded",
       RGB(191.6, 0.4, 0),
       RGB(254.5, 255, 255),
       {"SaveState", "Option TableCellColor 255 255 255", "BeginTableCell", "Option Color RGB 192 0 0",
        "Text x", "EndTableCell", "RestoreState"}},
      {"text colour only",
       RGB(0, 0, 0),
       ZtVector(),
       {"SaveState", "BeginTableCell", "Option Color RGB 0 0 0", "Text x", "EndTableCell", "RestoreState"}},
      {"no colours, and a Lab cell colour is no RGB one",
       ZtVector(),
       ZtVector(3, ZtSpace::Lab, 50, 0, 0),
       {"SaveState", "BeginTableCell", "Text x", "EndTableCell", "RestoreState"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtDocWriterRecorder r;
    r.ColoredTableCell("x", c.text, c.cell);
    EXPECT_EQ(Entries(r), c.entries);
    EXPECT_EQ(Option(r, "TableCellColor"), "unset");
  }
}

TEST_F(ZtDocWriterTest, ComplexCellPlaysTheRecordingAndReleasesIt) {
  ZtDocWriterRecorder target;
  auto* cell = new ZtDocWriterRecorder;
  cell->Text("one");
  cell->TextEx("two", "Bold", "1");
  cell->NewRef();
  target.ComplexTableCell(cell, true);
  EXPECT_EQ(cell->RefCount(), 1);
  target.ComplexTableCell(cell, false);
  EXPECT_EQ(cell->RefCount(), 1);
  EXPECT_EQ(Entries(target).size(), 2u * 7u);
  EXPECT_EQ(Entries(target)[1], "Text one");
  cell->Delete();
  EXPECT_ZT_ERROR(target.ComplexTableCell(nullptr, true), ZtErr::ArgErr);
}

TEST_F(ZtDocWriterTest, BufferAppendInsertClear) {
  ZtNullWriter w;
  w.Append("Hello");
  w.Append(" world");
  w.Insert(5, ",");
  EXPECT_EQ(Bytes(w.GetText()), "Hello, world");
  w.Insert(0, ">");
  w.Insert(999, "!");  // clipped to the end
  EXPECT_EQ(Bytes(w.GetText()), ">Hello, world!");
  w.Clear();
  EXPECT_EQ(Bytes(w.GetText()), "");
}

TEST_F(ZtDocWriterTest, EveryWriterRefusesATableWithoutColumns) {
  for (const char* kind : {"html", "text", "xml", "null", "recorder"}) {
    SCOPED_TRACE(kind);
    auto w = MakeWriter(kind);
    w->Begin();
    EXPECT_ZT_ERROR(w->BeginTable(0), ZtErr::ArgErr);
    EXPECT_ZT_ERROR(w->BeginTable(-3), ZtErr::ArgErr);
  }
}

TEST_F(ZtDocWriterTest, TypeNamesAndCasts) {
  for (const char* kind : {"html", "text", "xml", "null", "recorder"}) {
    auto w = MakeWriter(kind);
    EXPECT_NE(w->Cast("ZtDocWriter"), nullptr);
    EXPECT_NE(w->Cast("ZtObject"), nullptr);
    EXPECT_EQ(w->Cast(w->GetTypeName()), w.get());
    EXPECT_EQ(w->Cast("ZtPDFWriter"), nullptr);
  }
  EXPECT_STREQ(ZtHTMLWriter().GetTypeName(), "ZtHTMLWriter");
  EXPECT_STREQ(ZtNullWriter().GetTypeName(), "ZtNullWriter");
}

TEST_F(ZtDocWriterTest, UnwritableFileNamesErrnoAndPath) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("missing/report.html");
  ZtHTMLWriter w;
  w.Begin();
  w.End();
  const ZtError error = zttest::ErrorOf([&] { w.WriteToFile(ZtFileSpec(path.c_str())); });
  EXPECT_EQ(error.GetErr(), ZtErr::FileNotOpen);
  EXPECT_EQ(std::string(error.GetErrName()), "No such file or directory (errno=2)");
  EXPECT_EQ(std::string(error.GetConcernedFile()), path);
}

// A report that meets the file size limit over an earlier one, in a process
// with SIGXFSZ's standard handling as the programs have it: in every format
// the write fails naming the report and the cause instead of ending the
// program, the earlier report stays whole and no temporary file is left.
TEST_F(ZtDocWriterTest, AReportPastTheSizeLimitFailsNamingItsFileAndKeepsTheEarlierOne) {
  const std::pair<const char*, std::function<ZtDocWriter*()>> kinds[] = {
      {"r.pdf", [] { return new ZtPDFWriter; }},
      {"r.html", [] { return new ZtHTMLWriter; }},
      {"r.txt", [] { return new ZtTextWriter; }},
      {"r.xml", [] { return new ZtXMLWriter; }},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    std::unique_ptr<ZtDocWriter, void (*)(ZtDocWriter*)> w(make(), [](ZtDocWriter* p) { p->Delete(); });
    w->Begin();
    for (int i = 0; i < 300; ++i) w->Text(ZtString().printf("line %d of the new report, %x\n", i, i * 7919));
    w->End();
    zttest::TempFolder folder;
    const std::string path = folder.Path(name);
    const zttest::FailedWrite failed = zttest::WriteOverWithLimitInChild(
        path, "the earlier report\n", 2048, [&] { w->WriteToFile(ZtFileSpec(path.c_str())); });
    EXPECT_EQ(failed.signal, 0);
    EXPECT_TRUE(failed.handlingBack);
    EXPECT_EQ(failed.error.GetErr(), ZtErr::FileWriteFailed);
    EXPECT_EQ(std::string(failed.error.GetConcernedFile()), path);
    EXPECT_NE(std::string(failed.error.GetErrName()).find("File too large"), std::string::npos)
        << failed.error.GetErrName();
    EXPECT_EQ(failed.content, "the earlier report\n");
    EXPECT_EQ(failed.names, std::vector<std::string>{name});
  }
}

// One rule for NUL and the other control characters in every writer: each
// becomes U+FFFD, the replacement character, wherever the text goes (a
// title, the flow, a table cell, a chart's label); a NUL is not dropped. The
// written files are read by their own readers: the text file as UTF-8,
// the HTML page and its SVG picture by python3's parsers, the XML file by
// python3's XML parser, the PDF file by pdftotext.
TEST_F(ZtDocWriterTest, NulAndTheOtherControlCharactersAreReplacedInEveryWriter) {
  ZT_REQUIRE_TOOL("python3");
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  const std::string r = "\xef\xbf\xbd";  // U+FFFD
  const ZtString title("T\0itle", 6, false);
  const ZtString flow(
      "a\0b\x01"
      "c\x7f"
      "d\n",
      9, false);
  const ZtString cell(
      "e\0"
      "f\xc2\x85g",
      7, false);  // NUL and C1's NEL
  const ZtString label("h\0i", 3, false);
  const std::vector<std::string> expected = {"T" + r + "itle", "a" + r + "b" + r + "c" + r + "d",
                                             "e" + r + "f" + r + "g"};
  zttest::TempFolder folder;
  const auto write = [&](ZtDocWriter& w, const std::string& name) {
    w.Begin();
    w.Headline(title);
    w.Text(flow);
    w.BeginTable(1);
    w.TableCell(cell);
    w.EndTable();
    w.BeginGraphic(100, 20, -2, -4);
    w.DrawText(label, 5, 5);
    w.EndGraphic(2);
    w.End();
    const std::string path = folder.Path(name);
    w.WriteToFile(ZtFileSpec(path.c_str()));
    return zttest::ReadFile(path);
  };
  const char* xmlValues = R"PY(
import sys, xml.etree.ElementTree as ET
for e in ET.parse(sys.argv[1]).iter():
    for v in e.attrib.values():
        print(v)
)PY";

  struct Written {
    std::string writer;
    std::string read;  // as its reader reads it
  };
  std::vector<Written> written;
  ZtTextWriter text;
  written.push_back({"text", write(text, "report.txt")});
  ZtHTMLWriter html;
  const std::string page = write(html, "report.html");
  const zttest::ToolResult parsed = zttest::RunTool({"python3", "-c", zttest::kHTMLCheckScript}, page, 60);
  const zttest::ToolResult pictures =
      zttest::RunTool({"python3", "-c", zttest::kPageImagesScript, folder.Path("")}, page, 60);
  written.push_back({"HTML", parsed.out + zttest::ReadFile(folder.Path("picture-1.svg"))});
  ZtXMLWriter xml;
  write(xml, "report.xml");
  written.push_back(
      {"XML", zttest::RunTool({"python3", "-c", xmlValues, folder.Path("report.xml")}, "", 60).out});
  ZtPDFWriter pdf;
  written.push_back({"PDF", zttest::PdfToText(write(pdf, "report.pdf"), false).out});

  for (const Written& w : written) {
    EXPECT_EQ(w.read.find('\0'), std::string::npos) << w.writer;
    for (const std::string& piece : expected)
      EXPECT_NE(w.read.find(piece), std::string::npos) << w.writer << ": " << piece << "\n" << w.read;
    // The text and XML reports show no chart.
    if (w.writer == "HTML" || w.writer == "PDF") {
      EXPECT_NE(w.read.find("h" + r + "i"), std::string::npos) << w.writer << "\n" << w.read;
    }
  }
}

}  // namespace ztdocwriter_test
