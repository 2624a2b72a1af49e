// libFuzzer target for the Photoshop image resource reader and the pixel
// map's data-base form (ZtPixMap::Load); each input goes to both.
// Run: ZtPixMapFuzz -max_len=4096 <work folder> pixmap-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPixMapFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckPixMapInput(data, size).empty()) std::abort();
  return 0;
}
