// Runs the seed corpora of the EDID and gamma-record fuzz targets through
// their checks (tests/fuzz/ZtDisplayFuzzChecks.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtDisplayFuzzChecks.h"
#include "support/ZtTestKit.h"

namespace ztdisplaycorpus_test {

const std::filesystem::path kFuzzFolder =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz";

// A check takes a byte pointer and a length and answers with a text, empty when the bytes pass. A
// failure is reported under its file's name and the loop goes on, so one bad seed doesn't hide the
// others.
template <class Check>
void RunCorpus(const char* name, Check check) {
  const std::filesystem::path folder = kFuzzFolder / name;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  // An empty folder would run no check at all and still pass, so at least one file has to be seen.
  EXPECT_GT(files, 0);
}

class ZtDisplayCorpusTest : public zttest::QuietTest {};

}  // namespace ztdisplaycorpus_test

using ztdisplaycorpus_test::ZtDisplayCorpusTest;

TEST_F(ZtDisplayCorpusTest, EDIDSeeds) {
  ztdisplaycorpus_test::RunCorpus("edid-corpus", zttest::CheckEDIDBytes);
}

TEST_F(ZtDisplayCorpusTest, GammaRecordSeeds) {
  ztdisplaycorpus_test::RunCorpus("vcgt-corpus", zttest::CheckGammaRecord);
}
