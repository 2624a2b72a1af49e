// libFuzzer target for the video-card gamma table's exchange-form reader
// (the body of an ICC 'vcgt' tag). Run: ZtGammaFuzz -max_len=2048 <work folder> vcgt-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtDisplayFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckGammaRecord(data, size).empty()) std::abort();
  return 0;
}
