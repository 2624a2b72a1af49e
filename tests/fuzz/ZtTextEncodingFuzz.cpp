// libFuzzer target for the UTF-8 decoder and the text conversions: any bytes
// decode as the C library's converter reads UTF-8 and convert as it
// converts (ZtTextEncodingFuzzCheck.h).
//
// Seeds: tests/fuzz/textencoding-corpus, e.g.
//   ZtTextEncodingFuzz -max_len=512 <work folder> textencoding-corpus/

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtTextEncodingFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  const zttextencodingfuzz::Outcome outcome = zttextencodingfuzz::CheckTextBytes(data, size);
  if (!outcome.fault.empty()) {
    std::fprintf(stderr, "%s\n", outcome.fault.c_str());
    std::abort();
  }
  return 0;
}
