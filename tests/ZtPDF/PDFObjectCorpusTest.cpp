// Feeds the PDF object fuzz target's seeds (tests/fuzz/pdf-object-corpus:
// our files, qpdf's and Ghostscript's, damaged copies and parser texts)
// through the parser and the tolerant reader as an ordinary test: each reads
// or raises a ZtError, a file that saved reads back to the same objects, and
// no PDF value is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPDFObjectFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace pdfobjectcorpus_test {

const std::filesystem::path kObjectCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-object-corpus";

class PDFObjectCorpusTest : public zttest::QuietTest {};

TEST_F(PDFObjectCorpusTest, EverySeedReadsOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kObjectCorpus)) << kObjectCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kObjectCorpus)) {
    ++files;
    const std::string bytes = zttest::ReadFile(entry.path());
    EXPECT_EQ(ztpdfobjectfuzz::CheckObjectBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              "")
        << entry.path().filename();
  }
  EXPECT_GE(files, 10);
}

}  // namespace pdfobjectcorpus_test
