// Runs the seed corpus of the light box's status-reply fuzz target through
// its check (tests/fuzz/ZtJustReplyFuzzCheck.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtJustReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztjustreplycorpus_test {

class ZtJustReplyCorpusTest : public zttest::QuietTest {};

TEST_F(ZtJustReplyCorpusTest, Seeds) {
  // Goes two folders up from the fixtures and then down again: a/b/c leads to a/fuzz/just-corpus.
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "just-corpus";
  // Stops here, because the iterator below throws if the folder is missing.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    // The check returns an empty text when the reply passes, otherwise what went wrong.
    EXPECT_EQ(zttest::CheckJustReply(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  // An empty folder would pass the loop without checking anything.
  EXPECT_GT(files, 0);
}

}  // namespace ztjustreplycorpus_test
