// libFuzzer target for the print references of the gamut tests: any bytes
// must read or raise a ZtError, and a reference that reads must build a model
// that answers finite colours or raises a ZtError.
//
// Seeds: tests/fuzz/reference-corpus, e.g.
//   ZtPrintReferenceFuzz -max_len=16384 <work folder> reference-corpus/

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPrintReferenceFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!referencefuzz::CheckReferenceBytes(data, size).fault.empty()) __builtin_trap();
  return 0;
}
