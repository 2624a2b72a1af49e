// Feeds the PDF file fuzz target's seeds (tests/fuzz/pdf-file-corpus: our
// files and Ghostscript's in qpdf's forms, with object streams, linearized,
// encrypted by qpdf (RC4, AES-128, AES-256), damaged copies and the
// fuzzer's findings) through the file reader as an ordinary test: each
// opens or raises a ZtError, every object resolves or raises one, and no
// PDF value is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPDFFileFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace pdffilecorpus_test {

const std::filesystem::path kFileCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-file-corpus";

class PDFFileCorpusTest : public zttest::QuietTest {};

TEST_F(PDFFileCorpusTest, EverySeedOpensOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kFileCorpus)) << kFileCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFileCorpus)) {
    ++files;
    const std::string bytes = zttest::ReadFile(entry.path());
    EXPECT_EQ(ztpdffilefuzz::CheckFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename();
  }
  EXPECT_GE(files, 10);
}

}  // namespace pdffilecorpus_test
