// Runs the seed corpus of the TIFF reader's fuzz target
// (tests/fuzz/ZtPixMapTiffFuzzCheck.h) as an ordinary test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPixMapTiffFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztpixmaptiffcorpus_test {

class ZtPixMapTiffCorpusTest : public zttest::QuietTest {};

TEST_F(ZtPixMapTiffCorpusTest, SeedsHoldTheFuzzChecks) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "tiff-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(zttest::CheckTiffFile(entry.path().string()), "") << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace ztpixmaptiffcorpus_test
