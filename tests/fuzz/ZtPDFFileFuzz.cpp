// libFuzzer target for the PDF file reader: any bytes opened as a file
// through the cross-reference data and through the tolerant reader, every
// object resolved; see ZtPDFFileFuzzCheck.h.
//
// Seeds: tests/fuzz/pdf-file-corpus, e.g.
//   ZtPDFFileFuzz -max_len=65536 -rss_limit_mb=2048 <work folder> pdf-file-corpus/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPDFFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztpdffilefuzz::CheckFileBytes(data, size).empty()) std::abort();
  return 0;
}
