// libFuzzer target for the fit of a display's response to its readings
// (ZtDisplayResponseFuzzCheck.h). Run: ZtDisplayResponseFuzz -max_len=4096
// <work folder> response-corpus/
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtDisplayResponseFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // refusals are expected here; keep the output quiet
  if (!displayresponsefuzz::Check(data, size).fault.empty()) std::abort();
  return 0;
}
