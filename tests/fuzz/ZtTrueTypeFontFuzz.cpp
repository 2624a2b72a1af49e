// libFuzzer target for the TrueType font reader and its subsets
// (ZtTrueTypeFont), which the PDF reports embed.
// Run: ZtTrueTypeFontFuzz -max_len=16384 <work folder> truetype-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtTrueTypeFontFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!truetypefuzz::CheckTrueTypeBytes(data, size).fault.empty()) std::abort();
  return 0;
}
