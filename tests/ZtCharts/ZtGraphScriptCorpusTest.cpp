// Plays the graph script fuzz target's seeds (tests/fuzz/graph-corpus) as an
// ordinary test: every seed ends, twice, with the pen inside the pixel
// limits and the drawing in proportion to the text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtGraphScriptFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztgraphscriptcorpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "graph-corpus";

TEST(ZtGraphScriptCorpusTest, EverySeedPlaysToTheEnd) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    ++files;
    EXPECT_TRUE(ztgraphscriptfuzz::Check(zttest::ReadFile(entry.path()))) << entry.path().filename();
  }
  EXPECT_GE(files, 10);
}

}  // namespace ztgraphscriptcorpus_test
