// libFuzzer target for the AFM font-metric reader (ZtFontMetric::ReadAFM).
// Run: ZtAFMFuzz -max_len=8192 <work folder> afm-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtAFMFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!afmfuzz::CheckAFMBytes(data, size).fault.empty()) std::abort();
  return 0;
}
