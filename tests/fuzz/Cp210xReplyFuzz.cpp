// libFuzzer target for the CP210x bridge class's reading of bridge replies
// (records of the vendor requests and bulk data through the padding reads).
// Run: Cp210xReplyFuzz -max_len=1024 <work folder> cp210x-corpus/
#include <cstdlib>

#include "fuzz/Cp210xReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zttest::CheckCP210xReplies(data, size).empty()) std::abort();
  return 0;
}
