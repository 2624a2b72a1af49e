// libFuzzer target for the calibration record's readers: stored settings,
// the finetuning of a display profile's 'Info' record and typed targets
// must read, be refused or raise a ZtError, and what reads must keep the
// record's rules (MCCalibrationRecordFuzzCheck.h).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MCCalibrationRecordFuzzCheck.h"
#include "ZtCore/ZtDebug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!mccalibrationrecordfuzz::Check(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
