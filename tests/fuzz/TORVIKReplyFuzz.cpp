// libFuzzer target for the TORVIK colorimeter class's reading of replies
// (framing, checksum, error codes, echo, lengths and the records).
// Run: TORVIKReplyFuzz -max_len=2048 <work folder> torvik-corpus/
#include <cstdlib>

#include "fuzz/TORVIKReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zttest::CheckTORVIKReplies(data, size).empty()) std::abort();
  return 0;
}
