// Feeds every file of the colour-text fuzz corpus through the same checks as
// the fuzz target: curve and colour texts read or raise a ZtError, and what
// reads keeps its shape.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/ZtColorTextFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztcolortextcorpus_test {

const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "colortext-corpus";

class ZtColorTextCorpusTest : public zttest::QuietTest {};

TEST_F(ZtColorTextCorpusTest, EveryCorpusFileReadsOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_TRUE(ztcolortextfuzz::Check(bytes.str())) << entry.path().filename();
  }
  EXPECT_GT(files, 20);
}

}  // namespace ztcolortextcorpus_test
