// Feeds the recorder fuzz target's seeds (tests/fuzz/recorder-corpus) to the
// simple-form reader as an ordinary test: "valid-…" seeds load, "bad-…"
// seeds raise a ZtError and keep the old recording.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fuzz/ZtRecorderFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztrecordercorpus_test {

class ZtRecorderCorpusTest : public zttest::QuietTest {};

TEST_F(ZtRecorderCorpusTest, EverySeedLoadsOrRaisesAZtError) {
  const size_t seeds = zttest::ExpectSeedsReadAsNamed("recorder-corpus", [](const zttest::CorpusSeed& seed) {
    const auto outcome = ztrecorderfuzz::CheckRecorderBytes(seed.data(), seed.size());
    return std::make_pair(outcome.fault, outcome.loaded);
  });
  EXPECT_GE(seeds, 5u);
}

}  // namespace ztrecordercorpus_test
