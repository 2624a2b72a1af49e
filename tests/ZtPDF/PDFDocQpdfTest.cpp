// What the writer saves and the tolerant reader reads, checked by qpdf,
// poppler and Ghostscript: files check clean, offsets agree, values read
// back as set, updates chain, and files of other writers (qpdf's QDF form,
// damaged copies, Ghostscript's pdfwrite) read to the objects qpdf sees.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ZtData/ZtList.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFTools.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"

namespace pdfdocqpdf_test {
using zttest::N;
using zttest::Name;
using zttest::RunTool;
using zttest::SampleDocument;

// The level in quiet starts after the base SetUp and ends before the base TearDown, which a plain
// member could not do; hence the pointer.
class PDFDocQpdfTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    PDFTest::SetUp();
    quiet = std::make_unique<zttest::ScopedDebugLevel>(-1);
  }
  void TearDown() override {
    quiet.reset();
    PDFTest::TearDown();
  }
  std::unique_ptr<zttest::ScopedDebugLevel> quiet;
};

#define REQUIRE_PDF_TOOLS()                                    \
  if (!zttest::HavePdfTools() || !zttest::HaveTool("python3")) \
  ZT_SKIP_WITHOUT_TOOL() << "qpdf, poppler-utils or python3 is missing"

// Saves the whole file to memory; the first flag is false here and true where a test appends an
// update. The result is a string of its own and outlives the local buffer.
std::string Saved(PDFDocInterface* doc) {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  doc->Save(&buffer, false, false, false);
  return zttest::Bytes(buffer.GetString());
}

// The tolerant reader's document of pdf, saved again.
std::string ReadEasyAndSave(PDFDoc* doc, const std::string& pdf) {
  auto* data = new ZtBuffer(pdf.data(), pdf.size());
  doc->ReadEasy(data);
  data->Delete();
  return Saved(doc);
}

TEST_F(PDFDocQpdfTest, SavedFilesCheckCleanAndOffsetsAgree) {
  REQUIRE_PDF_TOOLS();
  const std::string pdf = Saved(SampleDocument(NewDoc()));
  const zttest::ToolResult check = zttest::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;

  // Every in-use line of our table is where qpdf finds the object.
  const zttest::ToolResult xref = zttest::QpdfShowXRef(pdf);
  // The "0 " of the subsection header keeps the search from stopping at startxref, which ends in
  // the same letters but is followed by an offset.
  const size_t table = pdf.rfind("xref\r\n0 ");
  int number = 0;
  int listed = 0;
  // Adding 6 steps over xref and its line end; the next line end closes the subsection header.
  // Entries are 20 bytes: ten digits, a blank, five digits, a blank, the keyword at byte 17 and a
  // two-byte line end. The first line with neither f nor n there ends the loop.
  for (size_t at = pdf.find("\r\n", table + 6) + 2;
       pdf.compare(at + 17, 1, "f") == 0 || pdf.compare(at + 17, 1, "n") == 0; at += 20, ++number) {
    if (pdf[at + 17] != 'n') continue;
    const long offset = std::stol(pdf.substr(at, 10));
    // The 6 is the length of " 0 obj", so for object 4 the seven bytes "4 0 obj" must stand at the
    // offset.
    EXPECT_EQ(pdf.compare(static_cast<size_t>(offset), std::to_string(number).size() + 6,
                          std::to_string(number) + " 0 obj"),
              0);
    // The line end belongs to the search, so an offset of 15 cannot match a listed 150.
    EXPECT_NE(
        xref.out.find(std::to_string(number) + "/0: uncompressed; offset = " + std::to_string(offset) + "\n"),
        std::string::npos)
        << number << "\n"
        << xref.out;
    ++listed;
  }
  // Guards against a loop that ended at once and compared nothing.
  EXPECT_EQ(listed, 6);

  const std::vector<std::string> info = zttest::SplitLines(zttest::PdfInfo(pdf).out);
  // rfind at position 0 tests for a prefix. The value starts at the first non-blank after the
  // colon, so "Pages:   1" gives "1"; an absent label gives "(missing)", which then shows in the
  // failure.
  auto field = [&](const std::string& name) {
    for (const std::string& line : info) {
      if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', name.size() + 1));
    }
    return std::string("(missing)");
  };
  EXPECT_EQ(field("Pages"), "1");
  EXPECT_EQ(field("Title"), "Sample");
  EXPECT_EQ(field("PDF version"), "1.4");
  EXPECT_NE(zttest::PdfToText(pdf).out.find("Hello qpdf"), std::string::npos);
  EXPECT_NE(zttest::PdfFonts(pdf).out.find(" Type 1 "), std::string::npos);
}

TEST_F(PDFDocQpdfTest, EscapedValuesReadBackAsSet) {
  REQUIRE_PDF_TOOLS();
  const std::string pdf = Saved(SampleDocument(NewDoc()));
  const zttest::ToolResult json = zttest::QpdfJson(pdf);
  ASSERT_EQ(json.exitCode, 0);
  // The pieces are searched in the raw JSON, where qpdf marks text strings with u: and binary ones
  // with b:. The comma after 1.5, -2.25 and 100 marks the number's end, so 1.50 or 1000 would not
  // pass.
  for (const char* expected :
       {"\"/A B\": 1", "\"/x(y)\": \"/caf\xe9\"", "\"/H\": \"b:0aff\"",
        // a ( b ) \ c TAB d, then E9 and FF as PDFDocEncoding text
        "\"/S\": \"u:a(b)\\\\c\\td\xc3\xa9\xc3\xbf\"", "1.5,", "-2.25,", "100,", "0.125"}) {
    EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\n" << json.out.substr(0, 3000);
  }
}

TEST_F(PDFDocQpdfTest, AnUpdateAppendedToAQdfFileChecksClean) {
  REQUIRE_PDF_TOOLS();
  const std::string qdf = zttest::QpdfRewrite(Saved(SampleDocument(NewDoc())), {"--qdf"});
  ASSERT_FALSE(qdf.empty());
  PDFDoc* doc = NewDoc();
  // One buffer is the source for ReadEasy and the target of both updates, so it needs both kinds
  // of access and is given up only after the last Save.
  auto* file = new ZtBuffer();
  file->Open(kZtReadWriteAccess);
  file->Write(qdf.data(), qdf.size(), nullptr);
  doc->ReadEasy(file);
  // The 10 covers the nine letters and one line feed. The number is handed to the document as the
  // place of the newest table, and the last check expects it behind /Prev.
  const long qdfXRef = std::stol(qdf.substr(qdf.rfind("startxref") + 10));
  doc->SetLastXRefOffset(qdfXRef);
  doc->GetRoot().DictPut(Name("Updated"), doc->NewString(false, ZtString("yes")), true);
  // An update has to follow the bytes already there, so each Save is preceded by a move to the
  // end; the prefix comparison below fails if the QDF part is overwritten.
  file->SetPosition(0, kZtSeekFromEnd);
  doc->Save(file, true, false, false);
  // No offset is set by hand this time, so the second link depends on what the first Save left in
  // the document.
  doc->GetRoot().DictPut(Name("Second"), doc->NewInteger(false, 2), true);
  file->SetPosition(0, kZtSeekFromEnd);
  doc->Save(file, true, false, false);
  const std::string updated = zttest::Bytes(file->GetString());
  file->Delete();

  EXPECT_EQ(updated.compare(0, qdf.size(), qdf), 0);
  const zttest::ToolResult check = zttest::QpdfCheck(updated);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  const zttest::ToolResult catalog = zttest::QpdfShowObject(updated, doc->GetRoot().GetObjNum());
  EXPECT_NE(catalog.out.find("/Updated (yes)"), std::string::npos) << catalog.out;
  EXPECT_NE(catalog.out.find("/Second 2"), std::string::npos) << catalog.out;
  // qpdf follows the chain of /Prev links back to the QDF table.
  EXPECT_NE(updated.find("/Prev " + std::to_string(qdfXRef) + "\n"), std::string::npos);
}

TEST_F(PDFDocQpdfTest, ReadEasyOfQdfFilesGivesTheObjectsQpdfShows) {
  REQUIRE_PDF_TOOLS();
  const std::string qdf = zttest::QpdfRewrite(Saved(SampleDocument(NewDoc())), {"--qdf"});
  ASSERT_FALSE(qdf.empty());
  const std::string compared = zttest::CompareObjects(qdf, ReadEasyAndSave(NewDoc(), qdf));
  EXPECT_NE(compared.find("differences 0"), std::string::npos) << compared;
}

TEST_F(PDFDocQpdfTest, DamagedCopiesReadToTheObjectsQpdfRecovers) {
  REQUIRE_PDF_TOOLS();
  const std::string qdf = zttest::QpdfRewrite(Saved(SampleDocument(NewDoc())), {"--qdf"});
  ASSERT_FALSE(qdf.empty());
  // Wrong offsets: every table line moved by 3 bytes; a wrong Length: the
  // first "/Length" value replaced by a larger number.
  std::string damaged = qdf;
  const size_t table = damaged.rfind("xref\n");
  for (size_t at = damaged.find(" 00000 n", table); at != std::string::npos;
       at = damaged.find(" 00000 n", at + 8)) {
    char moved[32];
    std::snprintf(moved, sizeof moved, "%010ld", std::stol(damaged.substr(at - 10, 10)) + 3);
    damaged.replace(at - 10, 10, moved);
  }
  // The Length object of the first stream says 999.
  const size_t length = damaged.find("/Length ");
  ASSERT_NE(length, std::string::npos);
  // QDF keeps Length in an object of its own, so the entry reads like "/Length 5 0 R" and stol
  // gives the object number 5. The leading line feed keeps "15 0 obj" from matching.
  const std::string lengthObject = "\n" + std::to_string(std::stol(damaged.substr(length + 8))) + " 0 obj\n";
  const size_t value = damaged.find(lengthObject) + lengthObject.size();
  // If the old value had two digits, the file grows by a byte and everything behind it moves as
  // well.
  damaged.replace(value, damaged.find('\n', value) - value, "999");
  const zttest::ToolResult check = zttest::QpdfCheck(damaged);
  EXPECT_EQ(check.exitCode, 3) << check.out;  // recovered with warnings

  const std::string ours = ReadEasyAndSave(NewDoc(), damaged);
  // The damaged input leaves qpdf with warnings, but the copy saved from what we read must give
  // none.
  EXPECT_EQ(zttest::QpdfCheck(ours).exitCode, 0);
  const std::string compared = zttest::CompareObjects(damaged, ours, true);
  EXPECT_NE(compared.find("differences 0"), std::string::npos) << compared;
}

TEST_F(PDFDocQpdfTest, GhostscriptFilesReadToTheObjectsQpdfShows) {
  REQUIRE_PDF_TOOLS();
  if (!zttest::HaveTool("gs")) ZT_SKIP_WITHOUT_TOOL() << "ghostscript is missing";
  zttest::TempFolder folder;
  const std::string path = folder.Path("gs.pdf");
  // The program draws two pages, each ended by showpage; the page count and the text of the second
  // are checked below.
  const zttest::ToolResult made =
      RunTool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-o", path, "-c",
               "/Helvetica findfont 20 scalefont setfont 72 700 moveto (Page one) show showpage "
               "72 700 moveto (Page two) show showpage"},
              "", 120);
  ASSERT_EQ(made.exitCode, 0);
  const std::string gs = zttest::ReadFile(path);
  PDFDoc* doc = NewDoc();
  const std::string ours = ReadEasyAndSave(doc, gs);
  ZtList<PDFObj> pages;
  PDFTools::GetPages(doc, pages);
  EXPECT_EQ(pages.GetCount(), 2);
  EXPECT_EQ(zttest::QpdfCheck(ours).exitCode, 0);
  const std::string compared = zttest::CompareObjects(gs, ours);
  EXPECT_NE(compared.find("differences 0"), std::string::npos) << compared;
  EXPECT_NE(zttest::PdfToText(ours).out.find("Page two"), std::string::npos);
}

}  // namespace pdfdocqpdf_test
