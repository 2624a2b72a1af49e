// libFuzzer target for the Spyder 3 driver's reading of replies (EEPROM
// bytes and tables, measurement replies and counts blocks, light-sensor
// registers, their lengths and stalls).
// Run: Spyder3ReplyFuzz -max_len=2048 <work folder> spyder3-corpus/
#include <cstdlib>

#include "fuzz/Spyder3ReplyFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zttest::CheckSpyder3Replies(data, size).empty()) std::abort();
  return 0;
}
