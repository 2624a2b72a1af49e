// Runs the seed corpus of the CP210x reply fuzz target through its check
// (tests/fuzz/Cp210xReplyFuzzCheck.h).
#include <filesystem>
#include <string>

#include "fuzz/Cp210xReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace cp210xreplycorpus_test {

TEST(Cp210xReplyCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "cp210x-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckCP210xReplies(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace cp210xreplycorpus_test
