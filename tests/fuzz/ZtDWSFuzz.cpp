// libFuzzer target for the DWS grid reader (the bytes through a temporary
// file). Run: ZtDWSFuzz -max_len=65536 <work folder> dws-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtDWSFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!dwsfuzz::CheckDWSBytes(data, size).fault.empty()) std::abort();
  return 0;
}
