// Feeds the script fuzz target's seeds (tests/fuzz/script-corpus) to the
// interpreter as an ordinary test: each runs or raises a ZtError, with the
// handlers left and the writer detached.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/ZtDocScriptFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztdocscriptcorpus_test {

class ZtDocScriptCorpusTest : public zttest::QuietTest {};

TEST_F(ZtDocScriptCorpusTest, EverySeedRunsOrRaisesAZtError) {
  const std::vector<zttest::CorpusSeed> seeds = zttest::FuzzCorpusSeeds("script-corpus");
  for (const zttest::CorpusSeed& seed : seeds) {
    const ztdocscriptfuzz::Outcome outcome = ztdocscriptfuzz::CheckScriptBytes(seed.data(), seed.size());
    EXPECT_EQ(outcome.fault, "") << seed.name;
    if (seed.name == "every-command.zds") {
      EXPECT_TRUE(outcome.ran) << seed.name;
    }
  }
  EXPECT_GE(seeds.size(), 5u);
}

}  // namespace ztdocscriptcorpus_test
