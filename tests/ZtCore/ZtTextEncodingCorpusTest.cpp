// Feeds the UTF-8 decoder's fuzz target's seeds (tests/fuzz/textencoding-
// corpus) to the decoder and the conversions as an ordinary test: each seed
// decodes as the C library reads UTF-8 and converts as it converts;
// "valid-…" seeds are UTF-8, "bad-…" seeds are not.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fuzz/ZtTextEncodingFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace zttextencodingcorpus_test {

class ZtTextEncodingCorpusTest : public zttest::QuietTest {};

TEST_F(ZtTextEncodingCorpusTest, EverySeedDecodesAndConvertsAsTheCLibraryDoes) {
  const size_t seeds =
      zttest::ExpectSeedsReadAsNamed("textencoding-corpus", [](const zttest::CorpusSeed& seed) {
        const zttextencodingfuzz::Outcome outcome =
            zttextencodingfuzz::CheckTextBytes(seed.data(), seed.size());
        return std::pair<std::string, bool>(outcome.fault, outcome.valid);
      });
  EXPECT_GE(seeds, 10u);
}

}  // namespace zttextencodingcorpus_test
