// libFuzzer target for the XML report writer: any text written into a
// report (a paragraph, a heading and a table's cells) gives a report that
// libxml2 parses, every text read back as written or as its documented
// replacement (ZtXMLWriterFuzzCheck.h).
//
// Seeds: tests/fuzz/xmlwriter-corpus, e.g.
//   ZtXMLWriterFuzz -max_len=4096 <work folder> xmlwriter-corpus/

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "fuzz/ZtXMLWriterFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  const ztxmlwriterfuzz::Outcome outcome = ztxmlwriterfuzz::CheckWrittenText(data, size);
  if (!outcome.fault.empty()) {
    std::fprintf(stderr, "%s\n", outcome.fault.c_str());
    std::abort();
  }
  return 0;
}
