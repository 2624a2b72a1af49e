// libFuzzer target for the preview-profile builder over any profile: a
// profile that reads must give its preview profile (a printer profile built
// through the device's tables) and the device profiles a link names, or
// raise a ZtError.
//
// Seeds: tests/fuzz/icc-corpus and Debian's profiles, e.g.
//   ZtICCPreviewFuzz -max_len=65536 <work folder> icc-corpus/ /usr/share/color/icc/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtICCPreviewFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  zticcfuzz::CheckPreviewBytes(data, size);
  return 0;
}
