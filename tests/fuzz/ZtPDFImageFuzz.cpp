// libFuzzer target for PDF image samples and patch-mesh shadings: a header
// describes an image or shading dictionary, the rest is its stream's data;
// any bytes must convert or raise a ZtError and leave nothing behind.
//
// Seeds: tests/fuzz/pdf-image-corpus, e.g.
//   ZtPDFImageFuzz -max_len=4096 -rss_limit_mb=2048 <work folder> pdf-image-corpus/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPDFImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztpdfimagefuzz::CheckImageBytes(data, size).empty()) std::abort();
  return 0;
}
