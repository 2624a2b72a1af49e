// Feeds the PDF filter fuzz target's seeds (tests/fuzz/pdf-filter-corpus)
// to the decoders as an ordinary test: each decodes or raises a ZtError;
// anything else (another exception, a crash, a hang) is a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPDFFilterFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace pdffiltercorpus_test {

const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-filter-corpus";

class PDFFilterCorpusTest : public zttest::QuietTest {};

TEST_F(PDFFilterCorpusTest, EverySeedDecodesOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    ++files;
    const std::string bytes = zttest::ReadFile(entry.path());
    EXPECT_EQ(ztpdffilterfuzz::CheckFilterBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename();
  }
  EXPECT_GE(files, 25);
}

}  // namespace pdffiltercorpus_test
