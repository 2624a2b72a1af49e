// Runs the seed corpus of the DTP94 and Pulse reply fuzz target through its
// check (tests/fuzz/ZtXdsReplyFuzzCheck.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtXdsReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztxdsreplycorpus_test {

class ZtXdsReplyCorpusTest : public zttest::QuietTest {};

TEST_F(ZtXdsReplyCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "xds-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckXdsReply(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace ztxdsreplycorpus_test
