// Feeds the PDF image and shading fuzz target's seeds
// (tests/fuzz/pdf-image-corpus) through the image and patch-mesh readers as
// an ordinary test: each converts or raises a ZtError and leaves no PDF
// value behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPDFImageFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace pdfimagecorpus_test {

const std::filesystem::path kImageCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-image-corpus";

class PDFImageCorpusTest : public zttest::QuietTest {};

TEST_F(PDFImageCorpusTest, EverySeedConvertsOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kImageCorpus)) << kImageCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kImageCorpus)) {
    ++files;
    const std::string bytes = zttest::ReadFile(entry.path());
    EXPECT_EQ(ztpdfimagefuzz::CheckImageBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename();
  }
  EXPECT_GE(files, 10);
}

}  // namespace pdfimagecorpus_test
