// libFuzzer target for the ICC profile reader at every level and the text
// getters: any bytes must read or raise a ZtError, and a profile that reads
// must be written in a form that reads back the same. The display-profile
// layer's check of whole profiles runs on the same bytes: bytes it takes as
// whole declare their own length and carry the profile signature.
//
// Seeds: tests/fuzz/icc-corpus and Debian's profiles, e.g.
//   ZtICCProfileFuzz -max_len=65536 <work folder> icc-corpus/ /usr/share/color/icc/

#include <cstdlib>
#include <vector>

#include "Platform/ZtDisplayProfiles.h"
#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtICCProfileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!zticcfuzz::CheckProfileBytes(data, size).fault.empty()) std::abort();
  if (ZtDisplayProfileDefect(std::vector<unsigned char>(data, data + size)).empty()) {
    const size_t declared = size >= 4 ? (size_t{data[0]} << 24 | size_t{data[1]} << 16 | size_t{data[2]} << 8 |
                                         size_t{data[3]})
                                      : 0;
    if (size < 132 || declared != size || data[36] != 'a' || data[39] != 'p') std::abort();
  }
  return 0;
}
