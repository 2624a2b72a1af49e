// libFuzzer target for the phosphor sets file ("DefaultPhosphors.txt"): any
// bytes must read or raise a ZtError, and the sets read must hold three Yxy
// primaries each (ZtPhoshorsFuzzCheck.h).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "ZtPhoshorsFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztphoshorsfuzz::Check(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
