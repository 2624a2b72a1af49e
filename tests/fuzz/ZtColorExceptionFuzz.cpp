// libFuzzer target for the colour-exception rule text ("GridSize", "Spot",
// "Range", "TAC" lines). Run: ZtColorExceptionFuzz -max_len=4096 <work folder>
// exception-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtColorExceptionFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!colorexceptionfuzz::CheckRuleText(data, size).fault.empty()) std::abort();
  return 0;
}
