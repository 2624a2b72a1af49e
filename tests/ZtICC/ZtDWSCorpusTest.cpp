// Feeds the DWS grid fuzz target's seeds (tests/fuzz/dws-corpus) to the
// reader as an ordinary test: a device link or a ZtError, nothing else.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fuzz/ZtDWSFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztdwscorpus_test {

class ZtDWSCorpusTest : public zttest::QuietTest {};

// "valid-…" seeds make a link, "bad-…" seeds never do.
TEST_F(ZtDWSCorpusTest, EverySeedReadsOrRaisesAZtError) {
  const size_t seeds = zttest::ExpectSeedsReadAsNamed("dws-corpus", [](const zttest::CorpusSeed& seed) {
    const auto outcome = dwsfuzz::CheckDWSBytes(seed.data(), seed.size());
    return std::make_pair(outcome.fault, outcome.read);
  });
  EXPECT_GE(seeds, 8u);
}

}  // namespace ztdwscorpus_test
