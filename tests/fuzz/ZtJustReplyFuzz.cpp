// libFuzzer target for the light box's status replies.
// Run: ZtJustReplyFuzz -max_len=512 <work folder> just-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtJustReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckJustReply(data, size).empty()) std::abort();
  return 0;
}
