// libFuzzer target for the Virtual Device's reading of a monitor-simulation
// description. Run: ZtVirtualDisplayFuzz -max_len=2048 <work folder> vdisplay-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtVirtualDisplayFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckVirtualDisplayDescription(data, size).empty()) std::abort();
  return 0;
}
