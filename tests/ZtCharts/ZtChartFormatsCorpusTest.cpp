// Feeds the chart-file fuzz target's seeds (tests/fuzz/chart-corpus) to the
// CSC and PSN readers and the colour chart as an ordinary test. A ZtError is
// an accepted answer to damaged input; anything else (another exception, a
// crash, a hang, a part of a colour, more made than the text holds, what is
// written not reading back) is a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtChartFormatsFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztchartformatscorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "chart-corpus";

class ZtChartFormatsCorpusTest : public zttest::QuietTest {};

// Files named "valid-…" give at least one set; "bad-…" none.
TEST_F(ZtChartFormatsCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path());
    const chartfuzz::Outcome outcome =
        chartfuzz::CheckChartBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_GT(outcome.setsRead, 0) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_EQ(outcome.setsRead, 0) << name;
    }
  }
  EXPECT_GE(files, 10);
}

}  // namespace ztchartformatscorpus_test
