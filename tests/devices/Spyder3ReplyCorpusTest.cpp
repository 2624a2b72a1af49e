// Runs the seed corpus of the Spyder 3 reply fuzz target through its check
// (tests/fuzz/Spyder3ReplyFuzzCheck.h).
#include <filesystem>
#include <string>

#include "fuzz/Spyder3ReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace spyder3replycorpus_test {

TEST(Spyder3ReplyCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "spyder3-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckSpyder3Replies(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace spyder3replycorpus_test
