// libFuzzer target for the TIFF module's reader: each input is a file read
// whole (ReadFile) and strip by strip (BeginRead, ReadStrip, EndRead).
// Run: ZtPixMapTiffFuzz -max_len=8192 <work folder> tiff-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPixMapTiffFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckTiffInput(data, size).empty()) std::abort();
  return 0;
}
