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

// Files named "valid-…" read as a link block, "trafo-valid-…" as a
// transform block; "bad-…" and "trafo-bad-…" never do. Every file goes to
// both readers.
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
    const linkfuzz::Outcome trafo =
        linkfuzz::CheckTrafoBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(trafo.fault, "") << name << " as a transform block";
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.read) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.read) << name;
    } else if (name.rfind("trafo-valid-", 0) == 0) {
      EXPECT_TRUE(trafo.read) << name;
    } else if (name.rfind("trafo-bad-", 0) == 0) {
      EXPECT_FALSE(trafo.read) << name;
    }
  }
  EXPECT_GE(files, 19);
}

}  // namespace ztlinkgenericcorpus_test
