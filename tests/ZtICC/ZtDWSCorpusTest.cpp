// Feeds the DWS grid fuzz target's seeds (tests/fuzz/dws-corpus) to the
// reader as an ordinary test: a device link or a ZtError, nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtDWSFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztdwscorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "dws-corpus";

class ZtDWSCorpusTest : public zttest::QuietTest {};

// "valid-…" seeds make a link, "bad-…" seeds never do.
TEST_F(ZtDWSCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path());
    const dwsfuzz::Outcome outcome =
        dwsfuzz::CheckDWSBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.read) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.read) << name;
    }
  }
  EXPECT_GE(files, 8);
}

}  // namespace ztdwscorpus_test
