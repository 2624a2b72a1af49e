// Feeds the AFM fuzz target's seeds (tests/fuzz/afm-corpus) and the
// installed URW AFM files to the font-metric reader as an ordinary test: a
// filled metric or a ZtError, nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtAFMFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztafmcorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "afm-corpus";
const fs::path kURW = "/usr/share/fonts/type1/urw-base35";

class ZtAFMCorpusTest : public zttest::QuietTest {};

afmfuzz::Outcome Check(const fs::path& path) {
  const std::string bytes = zttest::ReadFile(path);
  return afmfuzz::CheckAFMBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// "valid-…" seeds read, "bad-…" seeds raise the error.
TEST_F(ZtAFMCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const afmfuzz::Outcome outcome = Check(entry.path());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.read) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.read) << name;
    }
  }
  EXPECT_GE(files, 10);
}

TEST_F(ZtAFMCorpusTest, InstalledURWMetricsRead) {
  if (!fs::is_directory(kURW)) {
    ZT_SKIP_WITHOUT_TOOL() << "fonts-urw-base35 is not installed";
  }
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kURW)) {
    if (entry.path().extension() != ".afm") continue;
    ++files;
    const afmfuzz::Outcome outcome = Check(entry.path());
    EXPECT_TRUE(outcome.read) << entry.path();
    EXPECT_EQ(outcome.fault, "") << entry.path();
  }
  EXPECT_GE(files, 35);
}

}  // namespace ztafmcorpus_test
