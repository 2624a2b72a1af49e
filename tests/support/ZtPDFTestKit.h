#ifndef TESTS_SUPPORT_ZTPDFTESTKIT_H
#define TESTS_SUPPORT_ZTPDFTESTKIT_H

// Helpers of the PDF object tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZtCore/ZtTemplates.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtTestKit.h"

namespace zttest {

// A fixture that checks that every PDF heap object made by a test was freed
// by the end of it: its direct values destroyed, its documents deleted (those
// made with NewDoc are deleted by the fixture first).
class PDFTest : public ::testing::Test {
 protected:
  void SetUp() override { mLiveBefore = PDFComplexObject::gCount.load(); }
  void TearDown() override {
    for (PDFDoc* document : mDocs) document->Delete();
    mDocs.clear();
    EXPECT_EQ(PDFComplexObject::gCount.load(), mLiveBefore) << "PDF heap objects left alive";
  }

  PDFDoc* NewDoc() {
    auto* document = static_cast<PDFDoc*>(NewPDFDoc());
    mDocs.push_back(document);
    return document;
  }

 private:
  int mLiveBefore = 0;
  std::vector<PDFDoc*> mDocs;
};

// The PDF fixture for tests whose errors are expected: no error log output.
class QuietPDFTest : public PDFTest {
 protected:
  void SetUp() override {
    PDFTest::SetUp();
    mQuiet = std::make_unique<ScopedDebugLevel>(-1);
  }
  void TearDown() override {
    mQuiet.reset();
    PDFTest::TearDown();
  }

 private:
  std::unique_ptr<ScopedDebugLevel> mQuiet;
};

// The predefined name with id, filled on first use.
inline char* N(PDFN::Id id) {
  return gNames[id];
}
// A name interned for the test (not permanent).
inline char* Name(const char* text) {
  return PDFString2Name(text, false);
}

// A one-page document with a Flate content stream that shows text, an Info
// dictionary, and values that need escapes: names, strings, reals.
inline PDFDoc* SampleDocument(PDFDoc* doc) {
  auto obj = [&](const std::string& text) { return doc->Text2Object(zttest::Text(text)); };
  const PDFObj catalog = doc->NewDict(true, 3);
  doc->SetRoot(catalog);
  const PDFObj pages = doc->NewDict(true, 3);
  catalog.DictPut(N(PDFN::Type), obj("/Catalog"), true);
  catalog.DictPut(N(PDFN::Pages), pages, true);
  pages.DictPut(N(PDFN::Type), obj("/Pages"), true);
  pages.DictPut(N(PDFN::MediaBox), obj("[0 0 612 792]"), true);
  const PDFObj page = doc->NewDict(true, 4);
  PDFObj kids = doc->NewArray(false, 1);
  kids.ArrayAppend(page);
  pages.DictPut(N(PDFN::Kids), kids, true);
  pages.DictPut(N(PDFN::Count), doc->NewInteger(false, 1), true);
  page.DictPut(N(PDFN::Type), obj("/Page"), true);
  page.DictPut(N(PDFN::Parent), pages, true);
  const std::string content = "BT /F1 24 Tf 72 700 Td (Hello qpdf) Tj ET";
  page.DictPut(N(PDFN::Contents),
               PDFTools::NewStreamFromMemory(doc, content.data(), static_cast<int>(content.size()), true),
               true);
  PDFObj fonts = PDFTools::FindResourceDict(page, Name("Font"), true);
  fonts.DictPut(Name("F1"),
                doc->MakeIndirect(obj("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"), 0, 0), true);
  // Values that need care.
  PDFObj values = doc->NewDict(false, 6);
  values.DictPut(Name("A B"), doc->NewInteger(false, 1), true);
  values.DictPut(Name("x(y)"), doc->NewName(false, Name("caf\xe9"), true), true);
  values.DictPut(Name("S"), doc->NewString(false, "a(b)\\c\td\xe9\xff", 10), true);
  PDFObj hex = doc->NewString(false, "\x0a\xff", 2);
  hex.SetHexFlag(true);
  values.DictPut(Name("H"), hex, true);
  PDFObj reals = doc->NewArray(false, 4);
  for (float r : {1.5f, -2.25f, 100.0f, 0.125f}) reals.ArrayAppend(doc->NewFloat(false, r));
  values.DictPut(Name("R"), reals, true);
  catalog.DictPut(Name("Values"), values, true);
  doc->GetInfo().DictPut(Name("Title"), doc->NewString(false, ZtString("Sample")), true);
  return doc;
}

// A complete file of the document, saved into memory as the report writer
// saves it.
inline std::string SavedPDF(PDFDocInterface* doc) {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  doc->Save(&buffer, false, true, false);
  return Bytes(buffer.GetString());
}

// An 8-bit image of type whose samples all differ from their neighbours, so
// that a lost or reordered sample shows.
inline ZtSmartPtr<ZtPixMap> PatternPixmap(unsigned long type, unsigned long width, unsigned long height) {
  ZtSmartPtr<ZtPixMap> image;
  image.Set(new ZtPixMap(), true);
  image->Alloc(width, height, type, ZtPixMap::kFormat8, 0, 0);
  auto* bytes = static_cast<unsigned char*>(image->GetPixMapData());
  const unsigned long count = width * height * image->GetChannels();
  for (unsigned long i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>((i * 7 + i / 3) % 251);
  return image;
}

}  // namespace zttest

#endif
