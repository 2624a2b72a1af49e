#ifndef TESTS_SUPPORT_ZTPDFTESTKIT_H
#define TESTS_SUPPORT_ZTPDFTESTKIT_H

// Helpers of the PDF object tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtTemplates.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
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

// The predefined name with id, filled on first use.
inline char* N(PDFN::Id id) {
  return gNames[id];
}
// A name interned for the test (not permanent).
inline char* Name(const char* text) {
  return PDFString2Name(text, false);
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
