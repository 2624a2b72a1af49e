// Runs the seed corpus of the Photoshop resource and data-base form fuzz
// target (tests/fuzz/ZtPixMapFuzzCheck.h) as an ordinary test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPixMapFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztpixmapcorpus_test {

class ZtPixMapCorpusTest : public zttest::QuietTest {};

TEST_F(ZtPixMapCorpusTest, SeedsHoldTheFuzzChecks) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pixmap-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckPixMapInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace ztpixmapcorpus_test
