// Feeds the link-block fuzz target's seeds (tests/fuzz/link-corpus) to the
// reader as an ordinary test. A ZtError is an accepted answer to damaged
// data; anything else (another exception, a crash, a failed read that changed
// the link, a link that does not write back as it was read) is a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtLinkGenericFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztlinkgenericcorpus_test {

namespace fs = std::filesystem;

// tests/fuzz/link-corpus, beside this folder's fixtures.
const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "link-corpus";

class ZtLinkGenericCorpusTest : public zttest::QuietTest {};

// Files named "valid-…" read; "bad-…" never do.
TEST_F(ZtLinkGenericCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path());
    const linkfuzz::Outcome outcome =
        linkfuzz::CheckLinkBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.read) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.read) << name;
    }
  }
  EXPECT_GE(files, 19);
}

}  // namespace ztlinkgenericcorpus_test
