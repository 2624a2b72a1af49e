// Feeds the print-reference fuzz target's seeds to the reference reader and
// its model as an ordinary test (tests/fuzz/reference-corpus). A ZtError is
// an accepted answer to damaged text; anything else is a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPrintReferenceFuzzCheck.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztprintreferencecorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "reference-corpus";

class ZtPrintReferenceCorpusTest : public zttest::QuietTest {};

// Files named "valid-…" read; "bad-…" do not.
TEST_F(ZtPrintReferenceCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = zttest::ReadFile(entry.path().string());
    const referencefuzz::Outcome outcome =
        referencefuzz::CheckReferenceBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(outcome.fault, "") << name;
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.read) << name;
    } else if (name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.read) << name;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace ztprintreferencecorpus_test
