// libFuzzer target for the IT8/CGATS readers and writer: any bytes must read
// or raise a ZtError, and a set that reads must be written in a form that
// reads back with the same count, type, values, header and sample texts.
//
// Seeds: tests/fuzz/it8-corpus and Debian's measurement files, e.g.
//   IT8FormatFuzz -max_len=16384 <work folder> it8-corpus/ /usr/share/color/icc/ /usr/share/colord/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/IT8FormatFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!it8fuzz::CheckIT8Bytes(data, size).fault.empty()) std::abort();
  return 0;
}
