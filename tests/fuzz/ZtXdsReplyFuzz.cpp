// libFuzzer target for the DTP94's and Pulse's replies and events.
// Run: ZtXdsReplyFuzz -max_len=9000 <work folder> xds-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtXdsReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckXdsReply(data, size).empty()) std::abort();
  return 0;
}
