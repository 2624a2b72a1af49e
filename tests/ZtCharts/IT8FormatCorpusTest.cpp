// Feeds the IT8/CGATS fuzz target's seeds to the readers and the writer as an
// ordinary test: the cases of tests/fuzz/it8-corpus and Debian's measurement
// files. A ZtError is an accepted answer to damaged text; anything else
// (another exception, a crash, a hang, a part of a colour left in a matrix,
// a written set that does not read back the same) is a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/IT8FormatFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace it8formatcorpus_test {

namespace fs = std::filesystem;

// tests/fuzz/it8-corpus, beside this folder's fixtures.
const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "it8-corpus";

it8fuzz::Outcome Check(const fs::path& path) {
  const std::string bytes = zttest::ReadFile(path);
  return it8fuzz::CheckIT8Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class IT8FormatCorpusTest : public zttest::QuietTest {};

// Files named "valid-…" read; "bad-…" never read a set.
TEST_F(IT8FormatCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const it8fuzz::Outcome outcome = Check(entry.path());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_GT(outcome.setsRead, 0) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_EQ(outcome.setsRead, 0) << name;
    }
  }
  EXPECT_GE(files, 20);
}

TEST_F(IT8FormatCorpusTest, EveryDebianMeasurementFileReadsAndRewrites) {
  int files = 0;
  for (const char* folder : {"/usr/share/color/icc", "/usr/share/colord"}) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() ||
          (extension != ".ti3" && extension != ".ti1" && extension != ".sp" && extension != ".cmf")) {
        continue;
      }
      ++files;
      const it8fuzz::Outcome outcome = Check(entry.path());
      EXPECT_EQ(outcome.fault, "") << entry.path();
      EXPECT_GT(outcome.setsRead, 0) << entry.path();
    }
  }
  EXPECT_GE(files, 30);
}

}  // namespace it8formatcorpus_test
