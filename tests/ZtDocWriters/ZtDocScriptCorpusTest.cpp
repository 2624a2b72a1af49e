// Feeds the script fuzz target's seeds (tests/fuzz/script-corpus) to the
// interpreter as an ordinary test: each runs or raises a ZtError, with the
// handlers left and the writer detached; the "expansion-" seeds raise
// "ZtOutOfRange" at the word bound, naming their procedure.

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
    // Procedures that pass their arguments on multiplied stop at the word
    // bound, long before the output budget, naming the procedure.
    if (seed.name.rfind("expansion-", 0) == 0) {
      EXPECT_EQ(outcome.error, ZtErr::OutOfRange) << seed.name;
      const char* procedure = seed.name == "expansion-quoted-tail.zds" ? "procedure \"para\"" : "procedure \"p\"";
      EXPECT_EQ(outcome.detail, std::string(procedure) + ": a word grows past 1048576 bytes") << seed.name;
    }
  }
  EXPECT_GE(seeds.size(), 5u);
}

}  // namespace ztdocscriptcorpus_test
