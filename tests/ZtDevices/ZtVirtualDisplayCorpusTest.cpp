// Runs the seed corpus of the Virtual Device's description fuzz target
// through its check (tests/fuzz/ZtVirtualDisplayFuzzCheck.h): every
// description loads or is refused with "ZtFormatErr" or "ZtIOErr".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtVirtualDisplayFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztvirtualdisplaycorpus_test {

class ZtVirtualDisplayCorpusTest : public zttest::QuietTest {};

TEST_F(ZtVirtualDisplayCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "vdisplay-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(
        zttest::CheckVirtualDisplayDescription(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace ztvirtualdisplaycorpus_test
