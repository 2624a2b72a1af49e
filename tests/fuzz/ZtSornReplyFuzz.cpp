// libFuzzer target for the controller board's reading of replies.
// Run: ZtSornReplyFuzz -max_len=1024 <work folder> sorn-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtSornReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckSornReply(data, size).empty()) std::abort();
  return 0;
}
