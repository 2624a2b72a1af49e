// libFuzzer target for the hardware settings of a display profile's 'Info'
// record: any bytes must read or raise a ZtError, and settings that read
// must hold the shapes the controller families send (MCHWProfileSettingsFuzzCheck.h).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MCHWProfileSettingsFuzzCheck.h"
#include "ZtCore/ZtDebug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!mchwprofilesettingsfuzz::Check(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
