// libFuzzer target for the EDID decoder. Run: ZtEDIDFuzz -max_len=256 <work folder> edid-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtDisplayFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckEDIDBytes(data, size).empty()) std::abort();
  return 0;
}
