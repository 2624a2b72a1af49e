// libFuzzer target for the DDC/CI controller's reading of display replies.
// Run: ZtDDCReplyFuzz -max_len=2048 <work folder> ddc-corpus/
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtDDCReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!zttest::CheckDDCReplies(data, size).empty()) std::abort();
  return 0;
}
