#ifndef TESTS_SUPPORT_ZTPDFTESTKIT_H
#define TESTS_SUPPORT_ZTPDFTESTKIT_H

// Helpers of the PDF object tests.

#include <gtest/gtest.h>

#include <vector>

#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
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

}  // namespace zttest

#endif
