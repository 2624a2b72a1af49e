// Feeds the XML writer's fuzz target's seeds (tests/fuzz/xmlwriter-corpus)
// to the writer as an ordinary test: each report parses with libxml2 and
// every text written reads back as written or as its documented
// replacement (control characters, bytes that are not UTF-8, padding).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/ZtXMLWriterFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztxmlwritercorpus_test {

class ZtXMLWriterCorpusTest : public zttest::QuietTest {};

TEST_F(ZtXMLWriterCorpusTest, EverySeedReadsBackThroughAParser) {
  const std::vector<zttest::CorpusSeed> seeds = zttest::FuzzCorpusSeeds("xmlwriter-corpus");
  for (const zttest::CorpusSeed& seed : seeds) {
    EXPECT_EQ(ztxmlwriterfuzz::CheckWrittenText(seed.data(), seed.size()).fault, "") << seed.name;
  }
  EXPECT_GE(seeds.size(), 5u);
}

}  // namespace ztxmlwritercorpus_test
