// libFuzzer target for the graph script player without a toolkit: any text
// a peer may send to a graph pane, played into a sink that only counts the
// calls (ZtGraphScriptFuzzCheck.h).
//
// Seeds: tests/fuzz/graph-corpus (shared with ZtGraphPlaybackFuzz), e.g.
//   ZtGraphScriptFuzz -max_len=4096 <work folder> graph-corpus/

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtGraphScriptFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  if (!ztgraphscriptfuzz::Check(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
