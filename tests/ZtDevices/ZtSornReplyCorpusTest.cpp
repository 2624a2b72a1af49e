// Runs the seed corpus of the controller board's reply fuzz target through
// its check (tests/fuzz/ZtSornReplyFuzzCheck.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtSornReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztsornreplycorpus_test {

// Passes each file of the corpus folder to CheckSornReply, which answers with an empty text when
// the bytes pass; a failure is reported with the file's name and the loop goes on to the rest.
class ZtSornReplyCorpusTest : public zttest::QuietTest {};

TEST_F(ZtSornReplyCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "sorn-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckSornReply(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  // Without this count an empty folder would check nothing and still pass.
  EXPECT_GT(files, 0);
}

}  // namespace ztsornreplycorpus_test
