// The calibration record's fuzz corpus, run without the fuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/MCCalibrationRecordFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace mccalibrationrecordcorpus_test {

// tests/fuzz/record-corpus, beside this folder's fixtures.
const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "record-corpus";

// Each seed and finding, read as stored settings, as a profile's finetuning
// and as typed targets: what reads keeps the record's rules, what does not
// is refused or raises a ZtError; anything else (a broken invariant, another
// exception, a crash) is a fault.
TEST(MCCalibrationRecordCorpusTest, EveryCorpusTextKeepsTheRecordsRules) {
  zttest::ScopedDebugLevel quiet(-1);
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  int stored = 0;
  int finetunings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    bool storedRead = false;
    bool finetuningRead = false;
    EXPECT_TRUE(mccalibrationrecordfuzz::Check(zttest::ReadFile(entry.path().string()), &storedRead,
                                               &finetuningRead));
    stored += storedRead ? 1 : 0;
    finetunings += finetuningRead ? 1 : 0;
  }
  EXPECT_GE(files, 14);
  EXPECT_GE(stored, 5);
  EXPECT_GE(finetunings, 2);
}

}  // namespace mccalibrationrecordcorpus_test
