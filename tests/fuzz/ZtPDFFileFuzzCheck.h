#ifndef TESTS_FUZZ_ZTPDFFILEFUZZCHECK_H
#define TESTS_FUZZ_ZTPDFFILEFUZZCHECK_H

// What the PDF file fuzz target and its corpus test ask of any bytes: opened
// as a PDF file through its cross-reference data (every object then
// resolved, stream data decoded) and through the tolerant reader, they give
// a document or raise a ZtError, never crash, hang or throw anything else,
// and leave no PDF value behind once the document is gone. Encrypted files
// are opened with a password list.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFObj.h"
#include "ZtPDF/PDFReport.h"
#include "ZtTools/ZtReport.h"

namespace ztpdffilefuzz {

// Reads the decoded data of a stream to its end, or up to a limit.
inline void DrainStream(PDFObj stream) {
  ZtStream* data = stream.StreamOpenStream(PDFStreamOpenDecoded);
  try {
    unsigned char chunk[4096];
    unsigned long total = 0;
    for (;;) {
      unsigned long got = 0;
      data->Read(chunk, sizeof chunk, &got);
      total += got;
      if (got == 0 || total > (1ul << 22)) break;
    }
  } catch (...) {
    data->Delete();
    throw;
  }
  data->Delete();
}

// Opens data one way and resolves every object; errors end the reading.
inline void OpenAndResolve(const uint8_t* data, size_t size, bool easy) {
  PDFDocInterface* doc = NewPDFDoc();
  try {
    // The owner password of the encrypted seeds opens nothing, the user
    // password then decrypts them.
    doc->SetPasswords("o;u");
    auto* source = new ZtBuffer(data, static_cast<unsigned long>(size));
    doc->Open(source, true, false, easy);
    for (int number = 1; number < doc->GetObjectCount(); ++number) {
      try {
        const PDFObj object = doc->Resolve(number);
        if (object.GetType() == kPDFStream) DrainStream(object);
      } catch (const ZtError&) {
      }
    }
    ZtReport report;
    PDFReport analysis;
    analysis.Analyze(doc, &report, "");
  } catch (const ZtError&) {
  } catch (...) {
    doc->Delete();
    throw;
  }
  doc->Delete();
}

// The fault found for data, or "" when there is none.
inline std::string CheckFileBytes(const uint8_t* data, size_t size) {
  const int liveBefore = PDFComplexObject::gCount.load();
  try {
    OpenAndResolve(data, size, false);
    OpenAndResolve(data, size, true);
  } catch (...) {
    return "an exception other than ZtError";
  }
  if (PDFComplexObject::gCount.load() != liveBefore) return "PDF values left alive";
  return "";
}

}  // namespace ztpdffilefuzz

#endif
