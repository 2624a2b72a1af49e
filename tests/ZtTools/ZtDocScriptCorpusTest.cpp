// Feeds the script fuzz target's seeds (tests/fuzz/script-corpus) to the
// interpreter as an ordinary test: each runs or raises a ZtError, with the
// handlers left and the writer detached.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtDocScriptFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztdocscriptcorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "script-corpus";

class ZtDocScriptCorpusTest : public zttest::QuietTest {};

TEST_F(ZtDocScriptCorpusTest, EverySeedRunsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path());
    const ztdocscriptfuzz::Outcome outcome =
        ztdocscriptfuzz::CheckScriptBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name == "every-command.zds") {
      EXPECT_TRUE(outcome.ran) << name;
    }
  }
  EXPECT_GE(files, 5);
}

}  // namespace ztdocscriptcorpus_test
