// libFuzzer target for the ICC profile reader at every level and the text
// getters: any bytes must read or raise a ZtError, and a profile that reads
// must be written in a form that reads back the same.
//
// Seeds: tests/fuzz/icc-corpus and Debian's profiles, e.g.
//   ZtICCProfileFuzz -max_len=65536 <work folder> icc-corpus/ /usr/share/color/icc/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtICCProfileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!zticcfuzz::CheckProfileBytes(data, size).fault.empty()) std::abort();
  return 0;
}
