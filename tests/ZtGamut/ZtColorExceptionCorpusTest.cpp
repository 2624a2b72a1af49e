// Feeds the colour-exception rule-text fuzz target's seeds
// (tests/fuzz/exception-corpus) to the reader as an ordinary test.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fuzz/ZtColorExceptionFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztcolorexceptioncorpus_test {

class ZtColorExceptionCorpusTest : public zttest::QuietTest {};

// "valid-…" seeds make boxes, "bad-…" seeds none; no seed raises anything.
TEST_F(ZtColorExceptionCorpusTest, EverySeedReadsWithoutAnError) {
  const size_t seeds = zttest::ExpectSeedsReadAsNamed("exception-corpus", [](const zttest::CorpusSeed& seed) {
    const auto outcome = colorexceptionfuzz::CheckRuleText(seed.data(), seed.size());
    return std::make_pair(outcome.fault, outcome.ranges >= 1);
  });
  EXPECT_GE(seeds, 8u);
}

}  // namespace ztcolorexceptioncorpus_test
