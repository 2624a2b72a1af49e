// Feeds the recorder fuzz target's seeds (tests/fuzz/recorder-corpus) to the
// simple-form reader as an ordinary test: "valid-…" seeds load, "bad-…"
// seeds raise a ZtError and keep the old recording.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtRecorderFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztrecordercorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "recorder-corpus";

class ZtRecorderCorpusTest : public zttest::QuietTest {};

TEST_F(ZtRecorderCorpusTest, EverySeedLoadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path());
    const ztrecorderfuzz::Outcome outcome =
        ztrecorderfuzz::CheckRecorderBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.loaded) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.loaded) << name;
    }
  }
  EXPECT_GE(files, 5);
}

}  // namespace ztrecordercorpus_test
