// Feeds the seeds of the PDF writer's text fuzz target
// (tests/fuzz/pdfwritertext-corpus) to the writer as an ordinary test:
// right-to-left and mixed text flowed into a report stays inside the
// margins and reads back through pdftotext as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/ZtPDFWriterTextFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwritertextcorpus_test {

class ZtPDFWriterTextCorpusTest : public zttest::QuietTest {};

TEST_F(ZtPDFWriterTextCorpusTest, EverySeedStaysInsideTheMarginsAndReadsBack) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  const std::vector<zttest::CorpusSeed> seeds = zttest::FuzzCorpusSeeds("pdfwritertext-corpus");
  for (const zttest::CorpusSeed& seed : seeds)
    EXPECT_EQ(ztpdfwritertextfuzz::CheckWrittenText(seed.data(), seed.size()).fault, "") << seed.name;
  EXPECT_GE(seeds.size(), 5u);
}

}  // namespace ztpdfwritertextcorpus_test
