#include "MCLib/MCHWProfileSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/MCHWProfileSettingsFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace mchwprofilesettings_test {

// tests/fuzz/hwsettings-corpus, beside this folder's fixtures.
const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "hwsettings-corpus";

// The fuzz target's seed corpus and findings run here without the fuzzer:
// a ZtError is an accepted answer to a malformed record; anything else (a
// broken invariant, another exception, a crash) is a fault.
TEST(MCHWProfileSettingsTest, EveryCorpusRecordReadsOrRaisesAZtError) {
  zttest::ScopedDebugLevel quiet(-1);
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    bool settingsRead = false;
    EXPECT_TRUE(mchwprofilesettingsfuzz::Check(zttest::ReadFile(entry.path().string()), &settingsRead));
    read += settingsRead ? 1 : 0;
  }
  EXPECT_GE(files, 10);
  EXPECT_GE(read, 4);
}

}  // namespace mchwprofilesettings_test
