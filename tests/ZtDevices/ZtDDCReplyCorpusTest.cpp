// Runs the seed corpus of the DDC/CI reply fuzz target through its check
// (tests/fuzz/ZtDDCReplyFuzzCheck.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtDDCReplyFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztddcreplycorpus_test {

class ZtDDCReplyCorpusTest : public zttest::QuietTest {
 protected:
  zttest::TempHome mHome;  // the check points the data folder elsewhere
};

TEST_F(ZtDDCReplyCorpusTest, Seeds) {
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "ddc-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    EXPECT_EQ(zttest::CheckDDCReplies(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  EXPECT_GT(files, 0);
}

// The check's simulation folder goes into the temporary folder and is
// removed with its holder, a static one at the end of the process (a
// fuzzing process left one per run in /tmp).
TEST_F(ZtDDCReplyCorpusTest, SimulationFolderIsTemporaryAndGoesWithItsHolder) {
  std::string folder;
  {
    const zttest::DDCFuzzSimulation simulation;
    folder = simulation.Folder();
    EXPECT_EQ(folder.rfind(mHome.Path("tmp/"), 0), 0u) << folder;
    EXPECT_TRUE(std::filesystem::exists(folder + "/data/Zeltra/MonitorSimulation.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace ztddcreplycorpus_test
