// Runs the seed corpus of the TORVIK reply fuzz target through its check
// (tests/fuzz/TORVIKReplyFuzzCheck.h).
#include <filesystem>
#include <string>

#include "fuzz/TORVIKReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace torvikreplycorpus_test {

TEST(TORVIKReplyCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "torvik-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckTORVIKReplies(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace torvikreplycorpus_test
