// libFuzzer target for the PDF object parser and the tolerant reader: any
// bytes as a source text, a run of tokens and objects, a whole file (read,
// walked, saved and read back) and a PDF date; see ZtPDFObjectFuzzCheck.h.
//
// Seeds: tests/fuzz/pdf-object-corpus, e.g.
//   ZtPDFObjectFuzz -max_len=65536 -rss_limit_mb=2048 <work folder> pdf-object-corpus/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPDFObjectFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztpdfobjectfuzz::CheckObjectBytes(data, size).empty()) std::abort();
  return 0;
}
