// libFuzzer target for the PDF stream decoders: the first byte picks Flate,
// LZW, LZW under a predictor, DCT or JPEG 2000, the second their options;
// any bytes must decode or raise a ZtError.
//
// Seeds: tests/fuzz/pdf-filter-corpus, e.g.
//   ZtPDFFilterFuzz -max_len=65536 -rss_limit_mb=2048 <work folder> pdf-filter-corpus/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPDFFilterFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztpdffilterfuzz::CheckFilterBytes(data, size).empty()) std::abort();
  return 0;
}
