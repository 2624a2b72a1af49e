// Feeds the PDF filter-chain fuzz target's seeds (tests/fuzz/pdf-chain-corpus)
// through the chains as an ordinary test: each decodes or raises a ZtError
// and leaves no PDF value behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPDFChainFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace pdfchaincorpus_test {

const std::filesystem::path kChainCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-chain-corpus";

class PDFChainCorpusTest : public zttest::QuietTest {};

TEST_F(PDFChainCorpusTest, EverySeedDecodesOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kChainCorpus)) << kChainCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kChainCorpus)) {
    ++files;
    const std::string bytes = zttest::ReadFile(entry.path());
    EXPECT_EQ(ztpdfchainfuzz::CheckChainBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              "")
        << entry.path().filename();
  }
  EXPECT_GE(files, 10);
}

}  // namespace pdfchaincorpus_test
