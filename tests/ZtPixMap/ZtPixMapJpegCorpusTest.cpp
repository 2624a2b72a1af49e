// Runs the seed corpus of the JPEG readers' fuzz target
// (tests/fuzz/ZtPixMapJpegFuzzCheck.h) as an ordinary test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPixMapJpegFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztpixmapjpegcorpus_test {

class ZtPixMapJpegCorpusTest : public zttest::QuietTest {};

TEST_F(ZtPixMapJpegCorpusTest, SeedsHoldTheFuzzChecks) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "jpeg-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  zttest::TempFolder work;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    testing::internal::CaptureStdout();  // the segment file's listing
    const std::string problem = zttest::CheckJpegInput(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                       bytes.size(), work.Path("input.jpg"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(problem, "") << entry.path().filename().string();
    // Nothing stays behind: a fuzzing process left its input file.
    EXPECT_TRUE(std::filesystem::is_empty(work.Root())) << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace ztpixmapjpegcorpus_test
