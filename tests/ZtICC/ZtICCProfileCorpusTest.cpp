// Feeds the profile fuzz target's seeds to the reader as an ordinary test:
// the damaged profiles of tests/fuzz/icc-corpus and Debian's profiles. A
// ZtError is an accepted answer to damaged bytes; anything else (another
// exception, a crash, a hang, a written profile that does not read back) is
// a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/ZtICCProfileFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace zticcprofilecorpus_test {

// tests/fuzz/icc-corpus, beside this folder's fixtures.
const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "icc-corpus";

// How many of the levels 0, 1, 2 read each file: a broken header reads at
// none, a broken table at level 0 only, a broken element at levels 0 and 1;
// damaged text, numeric and curve tags read at every level (their getters
// raise the error); header texts are no profiles and feed the text parser.
const std::map<std::string, int> kExpectedLevels = {
    {"valid-v2.icc", 3},
    {"valid-v4-mluc.icc", 3},
    {"empty.icc", 0},
    {"short-header.icc", 0},
    {"wrong-magic.icc", 0},
    {"huge-tag-count.icc", 1},
    {"table-past-end.icc", 1},
    {"offset-past-end.icc", 1},
    {"size-past-end.icc", 1},
    {"offset-wraps.icc", 1},
    {"size-below-8.icc", 1},
    {"size-zero.icc", 1},
    // An element under 8 bytes: a private tag's is left out, the profile
    // reads; one the ICC defines refuses it.
    {"private-tag-under-8.icc", 3},
    {"defined-tag-under-8.icc", 1},
    {"cut-in-table.icc", 1},
    {"cut-in-element.icc", 1},
    {"desc-under-5.icc", 3},
    {"mluc-no-record.icc", 3},
    {"mluc-text-past-element.icc", 3},
    {"mluc-count-past-data.icc", 3},
    {"curves-valid.icc", 3},
    {"curv-count-past-data.icc", 3},
    {"curv-under-4.icc", 3},
    {"para-type-5.icc", 3},
    {"para-short.icc", 3},
    {"xyz-under-12.icc", 3},
    {"chad-under-36.icc", 3},
    {"vcgt-short.icc", 3},
    // Lookup-table tags: a block its counts do not describe (or of no
    // entries) cannot transform and refuses the profile when the elements
    // are read (level 2, the tag table, reads).
    {"lut16-valid.icc", 3},
    {"lut8-valid.icc", 3},
    {"lut16-counts-past-data.icc", 2},
    {"lut16-grid-0.icc", 2},
    {"lut16-grid-1.icc", 2},
    {"lut16-entries-0.icc", 2},
    {"lut16-entries-1.icc", 3},
    {"lut16-entries-65535.icc", 2},
    {"lut16-15-inputs.icc", 2},
    {"lut16-47-bytes.icc", 2},
    {"lut8-43-bytes.icc", 2},
    {"lut8-lab.icc", 3},  // lut8 tables both ways on a Lab connection space
    // Version 4 tables: a body whose grid or offsets do not hold refuses
    // the profile; damaged curves read, their accessors raise the error.
    {"lut4-mab-16bit.icc", 3},
    {"lut4-mba-8bit.icc", 3},
    {"lut4-mab-b-curves-only.icc", 3},
    {"lut4-offset-past-data.icc", 2},
    {"lut4-curve-past-element.icc", 3},
    {"lut4-grid-0.icc", 2},
    {"lut4-grid-1.icc", 2},
    {"lut4-grid-16x255.icc", 2},
    {"lut4-para-type-5.icc", 3},
    {"lut4-precision-3.icc", 2},
    {"clrt-valid.icc", 3},
    {"clrt-count-11.icc", 3},
    {"clrt-count-2e31.icc", 3},
    {"psid-valid.icc", 3},
    {"psid-count-11.icc", 3},
    {"psid-count-2e31.icc", 3},
    {"psid-offset-past-data.icc", 3},
    {"ncl2-valid.icc", 3},
    {"ncl2-count-2e31.icc", 3},
    {"ncl2-m-2e31.icc", 3},
    // Outside profiles: colorants all zero read (and transform to black);
    // an A2B0 of one input entry and no output entries refuses the profile.
    {"zero-colorants.icc", 3},
    {"lut16-a2b0-1-in-0-out.icc", 2},
    {"header-text.icc", 0},
    {"header-text-bad-date.icc", 0},
};

int LevelsRead(const std::filesystem::path& path) {
  const std::string bytes = zttest::ReadFile(path);
  const zticcfuzz::Outcome outcome =
      zticcfuzz::CheckProfileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(outcome.fault, "") << path;
  return outcome.levelsRead;
}

class ZtICCProfileCorpusTest : public zttest::QuietTest {};

TEST_F(ZtICCProfileCorpusTest, EveryDamagedProfileReadsOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    ++files;
    const std::string name = entry.path().filename().string();
    const int levels = LevelsRead(entry.path());
    const auto expected = kExpectedLevels.find(name);
    if (expected != kExpectedLevels.end()) {
      EXPECT_EQ(levels, expected->second) << name;
    }
  }
  EXPECT_GE(files, 20);
}

TEST_F(ZtICCProfileCorpusTest, EveryDebianProfileReadsAtEveryLevel) {
  int files = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/color/icc", error)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".icc" && extension != ".ICM")) continue;
    ++files;
    EXPECT_EQ(LevelsRead(entry.path()), 3) << entry.path();
  }
  EXPECT_GE(files, 30);
}

}  // namespace zticcprofilecorpus_test
