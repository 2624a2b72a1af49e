// Feeds the colour-exception rule-text fuzz target's seeds
// (tests/fuzz/exception-corpus) to the reader as an ordinary test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtColorExceptionFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztcolorexceptioncorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "exception-corpus";

class ZtColorExceptionCorpusTest : public zttest::QuietTest {};

// "valid-…" seeds make boxes, "bad-…" seeds none; no seed raises anything.
TEST_F(ZtColorExceptionCorpusTest, EverySeedReadsWithoutAnError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path());
    const colorexceptionfuzz::Outcome outcome =
        colorexceptionfuzz::CheckRuleText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_GE(outcome.ranges, 1) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_EQ(outcome.ranges, 0) << name;
    }
  }
  EXPECT_GE(files, 8);
}

}  // namespace ztcolorexceptioncorpus_test
