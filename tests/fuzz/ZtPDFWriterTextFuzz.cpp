// libFuzzer target for the PDF writer's text flow: right-to-left and mixed
// text written into a report stays inside the margins and reads back
// through pdftotext as written (ZtPDFWriterTextFuzzCheck.h). pdftotext
// (poppler-utils) must be on the PATH.
//
// Seeds: tests/fuzz/pdfwritertext-corpus, e.g.
//   ZtPDFWriterTextFuzz -max_len=1024 <work folder> pdfwritertext-corpus/

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPDFWriterTextFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  const ztpdfwritertextfuzz::Outcome outcome = ztpdfwritertextfuzz::CheckWrittenText(data, size);
  if (!outcome.fault.empty()) {
    std::fprintf(stderr, "%s\n", outcome.fault.c_str());
    std::abort();
  }
  return 0;
}
