// libFuzzer target for the JPEG readers: the JPEG module's ReadFile and the
// segment file's ReadFile, each input passed through a temporary file.
// Run: ZtPixMapJpegFuzz -max_len=65536 -rss_limit_mb=4096 <work folder> jpeg-corpus/
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtPixMapJpegFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    // The segment file lists every segment on standard output; libjpeg's
    // messages stay on standard error.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-jpeg-fuzz-" + std::to_string(getpid()) + ".jpg";
  }();
  gDebugLevel = -1;
  if (!zttest::CheckJpegInput(data, size, path).empty()) std::abort();
  return 0;
}
