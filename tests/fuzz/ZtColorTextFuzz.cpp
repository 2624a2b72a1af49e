// libFuzzer target for the texts that come from profiles and data files: the
// per-channel curve text (ZtVectorLinearization::SetString) and the colour
// text (ZtString2ZtColor). See ZtColorTextFuzzCheck.h for what must hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtColorTextFuzzCheck.h"
#include "ZtCore/ZtDebug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!ztcolortextfuzz::Check(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
