// libFuzzer target for the link-block and transform-block readers: any
// bytes must read or raise a ZtError, a failed read must leave the link or
// transform alone, a link that reads must be written back as the bytes it
// came from, and a transform that reads must convert and write back stably.
//
// Seeds: tests/fuzz/link-corpus, e.g.
//   ZtLinkGenericFuzz -max_len=80000 <work folder> link-corpus/

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtLinkGenericFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  if (!linkfuzz::CheckLinkBytes(data, size).fault.empty()) std::abort();
  if (!linkfuzz::CheckTrafoBytes(data, size).fault.empty()) std::abort();
  return 0;
}
