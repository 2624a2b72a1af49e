// libFuzzer target for the document-creation script interpreter: any text
// run as a script into a null writer (ZtDocScriptFuzzCheck.h).
//
// Seeds: tests/fuzz/script-corpus, e.g.
//   ZtDocScriptFuzz -max_len=4096 <work folder> script-corpus/

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtDocScriptFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!ztdocscriptfuzz::CheckScriptBytes(data, size).fault.empty()) std::abort();
  return 0;
}
