// libFuzzer target for the recorder's simple file form: any bytes loaded,
// played into a null writer, written and read back (ZtRecorderFuzzCheck.h).
//
// Seeds: tests/fuzz/recorder-corpus, e.g.
//   ZtRecorderFuzz -max_len=4096 <work folder> recorder-corpus/

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtRecorderFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!ztrecorderfuzz::CheckRecorderBytes(data, size).fault.empty()) std::abort();
  return 0;
}
