// Feeds the display-response fuzz target's seeds (tests/fuzz/response-corpus)
// to the fit as an ordinary test: a response that holds, or one of the
// fit's own errors.

#include <gtest/gtest.h>

#include <utility>

#include "fuzz/ZtDisplayResponseFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztdisplayresponsecorpus_test {

class ZtDisplayResponseCorpusTest : public zttest::QuietTest {};

// "valid-…" seeds fit, "bad-…" seeds are refused.
TEST_F(ZtDisplayResponseCorpusTest, EverySeedFitsOrIsRefusedInItsOwnWords) {
  const size_t seeds = zttest::ExpectSeedsReadAsNamed("response-corpus", [](const zttest::CorpusSeed& seed) {
    const displayresponsefuzz::Outcome outcome = displayresponsefuzz::Check(seed.data(), seed.size());
    return std::make_pair(outcome.fault, outcome.read);
  });
  EXPECT_GE(seeds, 7u);
}

}  // namespace ztdisplayresponsecorpus_test
