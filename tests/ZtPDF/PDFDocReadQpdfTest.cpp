// The file reader against qpdf: our files and Ghostscript's in qpdf's forms
// (QDF, object streams, compressed, linearized) and our own incremental
// updates read to the objects qpdf --json lists (also through the tolerant
// reader where it sees every object), the table agrees with
// qpdf --show-xref, and damaged copies fail with an offset but open with the
// tolerant reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"

namespace pdfdocreadqpdf_test {
using zttest::N;
using zttest::Name;

const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-file-corpus";

#define REQUIRE_QPDF()                                         \
  if (!zttest::HavePdfTools() || !zttest::HaveTool("python3")) \
  ZT_SKIP_WITHOUT_TOOL() << "qpdf, poppler-utils or python3 is missing"

class PDFDocReadQpdfTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    PDFTest::SetUp();
    quiet = std::make_unique<zttest::ScopedDebugLevel>(-1);
  }
  void TearDown() override {
    quiet.reset();
    PDFTest::TearDown();
  }
  PDFDoc* Open(const std::string& pdf, bool loadAll, bool easy = false) {
    PDFDoc* doc = NewDoc();
    doc->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, loadAll, easy);
    return doc;
  }
  // The file read whole (object streams too, as qpdf lists them) and saved
  // again.
  std::string ReadAndSave(const std::string& pdf, bool easy = false) {
    return zttest::SavedPDF(Open(pdf, true, easy));
  }
  std::unique_ptr<zttest::ScopedDebugLevel> quiet;
};

const std::vector<std::vector<std::string>> kVariants = {
    {"--qdf"},
    {"--object-streams=generate"},
    {"--compress-streams=y", "--decode-level=none"},
    {"--linearize"},
};

TEST_F(PDFDocReadQpdfTest, EveryObjectOfQpdfVariantsEqualsQpdfJson) {
  REQUIRE_QPDF();
  for (const char* base : {"ours.pdf", "gs.pdf"}) {
    const std::string original = zttest::ReadFile(kCorpus / base);
    for (const auto& arguments : kVariants) {
      const std::string variant = zttest::QpdfRewrite(original, arguments);
      ASSERT_FALSE(variant.empty()) << base << " " << arguments[0];
      for (bool easy : {false, true}) {
        // The tolerant reader sees no object inside object streams. QDF
        // gives each Length in an object after its stream, and data that
        // end in a line feed directly before "endstream": with no length
        // known, that line feed is taken for the end-of-line marker.
        if (easy && (arguments[0] == "--object-streams=generate" || arguments[0] == "--qdf")) continue;
        const std::string compared = zttest::CompareObjects(variant, ReadAndSave(variant, easy));
        EXPECT_NE(compared.find("differences 0"), std::string::npos)
            << base << " " << arguments[0] << (easy ? " tolerant reader" : "") << "\n"
            << compared;
      }
    }
  }
}

TEST_F(PDFDocReadQpdfTest, TableAgreesWithQpdfShowXRef) {
  REQUIRE_QPDF();
  const std::string variant =
      zttest::QpdfRewrite(zttest::ReadFile(kCorpus / "gs.pdf"), {"--object-streams=generate"});
  PDFDoc* doc = Open(variant, false);
  const std::string xref = zttest::QpdfShowXRef(variant).out;
  int compressed = 0;
  for (int n = 1; n < doc->GetObjectCount(); ++n) {
    const IndirectObjectTable::Entry& entry = doc->GetEntry(n);
    if (!entry.Has(IndirectObjectTable::kLocated)) continue;
    const std::string line =
        entry.objStm > 0 ? std::to_string(n) + "/0: compressed; stream = " + std::to_string(entry.objStm) +
                               ", index = " + std::to_string(entry.location)
                         : std::to_string(n) + "/" + std::to_string(entry.generation) +
                               ": uncompressed; offset = " + std::to_string(entry.location);
    EXPECT_NE(xref.find(line + "\n"), std::string::npos) << line << "\n" << xref;
    if (entry.objStm > 0) ++compressed;
  }
  EXPECT_GT(compressed, 3);
}

TEST_F(PDFDocReadQpdfTest, OurIncrementalUpdateReadsAsQpdfSeesIt) {
  REQUIRE_QPDF();
  const std::string original = zttest::ReadFile(kCorpus / "ours.pdf");
  PDFDoc* doc = Open(original, false);
  const PDFObj catalog = doc->GetRoot().Resolved();
  catalog.DictPut(Name("Updated"), doc->NewInteger(false, 7), true);
  doc->SetObjectModified(doc->GetRoot().GetObjNum(), true);
  ZtBuffer out;
  out.Open(kZtReadWriteAccess);
  out.Write(original.data(), original.size(), nullptr);
  doc->Save(&out, true, false, false);
  const std::string updated = zttest::Bytes(out.GetString());
  EXPECT_EQ(zttest::QpdfCheck(updated).exitCode, 0);

  PDFDoc* again = Open(updated, false);
  EXPECT_EQ(again->GetNumberOfUpdates(), 1);
  EXPECT_EQ(again->GetRoot().Resolved().DictGetInt(Name("Updated"), 0), 7);
  const std::string compared = zttest::CompareObjects(updated, ReadAndSave(updated));
  EXPECT_NE(compared.find("differences 0"), std::string::npos) << compared;
}

// The first PDF error met opening pdf and resolving every object.
std::string FirstError(PDFDoc* doc, const std::string& pdf) {
  try {
    doc->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, true, false);
  } catch (const ZtError& e) {
    return e.GetErr() == ZtErr::PDFErr ? e.GetDetail() : "not a PDF error";
  }
  return "";
}

TEST_F(PDFDocReadQpdfTest, DamagedCopiesFailWithAnOffsetAndOpenEasy) {
  REQUIRE_QPDF();
  for (const char* name : {"damaged-shifted.pdf", "damaged-startxref.pdf", "damaged-prev-loop.pdf"}) {
    const std::string damaged = zttest::ReadFile(kCorpus / name);
    EXPECT_EQ(zttest::QpdfCheck(damaged).exitCode, 3) << name;
    const std::string detail = FirstError(NewDoc(), damaged);
    ASSERT_EQ(detail.rfind("byte ", 0), 0u) << name << ": " << detail;
    EXPECT_LT(std::stol(detail.substr(5)), static_cast<long>(damaged.size())) << name;
    const std::string compared = zttest::CompareObjects(damaged, ReadAndSave(damaged, true), true);
    EXPECT_NE(compared.find("differences 0"), std::string::npos) << name << "\n" << compared;
  }
}

}  // namespace pdfdocreadqpdf_test
