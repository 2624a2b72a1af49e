// libFuzzer target for the chart file readers: CSC gamut files, PSN patch
// files and the colour chart's IT8/CGATS text. Any bytes must read or raise a
// ZtError, and what reads must write and read back (ZtChartFormatsFuzzCheck.h).
//
// Seeds: tests/fuzz/chart-corpus, e.g.
//   ZtChartFormatsFuzz -max_len=8192 <work folder> chart-corpus/

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtChartFormatsFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!chartfuzz::CheckChartBytes(data, size).fault.empty()) std::abort();
  return 0;
}
