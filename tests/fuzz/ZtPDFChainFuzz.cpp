// libFuzzer target for the PDF filter chains: a header picks the Filter
// entry (names, abbreviations, unknown names) and its DecodeParms, the rest
// is decoded through the chain built from them; any bytes must decode or
// raise a ZtError and leave nothing behind.
//
// Seeds: tests/fuzz/pdf-chain-corpus, e.g.
//   ZtPDFChainFuzz -max_len=65536 -rss_limit_mb=2048 <work folder> pdf-chain-corpus/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPDFChainFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztpdfchainfuzz::CheckChainBytes(data, size).empty()) std::abort();
  return 0;
}
