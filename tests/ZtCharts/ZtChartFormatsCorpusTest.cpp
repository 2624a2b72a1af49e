// Feeds the chart-file fuzz target's seeds (tests/fuzz/chart-corpus) to the
// CSC and PSN readers and the colour chart as an ordinary test. A ZtError is
// an accepted answer to damaged input; anything else (another exception, a
// crash, a hang, a part of a colour, more made than the text holds, what is
// written not reading back) is a fault.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fuzz/ZtChartFormatsFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace ztchartformatscorpus_test {

class ZtChartFormatsCorpusTest : public zttest::QuietTest {};

// Files named "valid-…" give at least one set; "bad-…" none.
TEST_F(ZtChartFormatsCorpusTest, EverySeedReadsOrRaisesAZtError) {
  const size_t seeds = zttest::ExpectSeedsReadAsNamed("chart-corpus", [](const zttest::CorpusSeed& seed) {
    const auto outcome = chartfuzz::CheckChartBytes(seed.data(), seed.size());
    return std::make_pair(outcome.fault, outcome.setsRead > 0);
  });
  EXPECT_GE(seeds, 10u);
}

}  // namespace ztchartformatscorpus_test
