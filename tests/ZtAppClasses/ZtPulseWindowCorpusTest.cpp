// Runs the seed corpus of the Pulse chart window's fuzz target through its
// check (tests/fuzz/ZtPulseWindowFuzzCheck.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ZtPulseWindowFuzzCheck.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztpulsewindowcorpus_test {

// Holds the simulated displays as a member, so they exist before the test body starts and last
// until it has ended.
class ZtPulseWindowCorpusTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedDisplays mDisplays;
};

TEST_F(ZtPulseWindowCorpusTest, Seeds) {
  zttest::StartPulseWindowDisplays();
  // Two steps up from the fixtures folder, then down into the fuzz folder.
  const std::filesystem::path folder =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pulsewindow-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = zttest::ReadFile(entry.path().string());
    // An empty answer means no fault; otherwise the text is printed with the seed's name.
    EXPECT_EQ(zttest::CheckPulseWindow(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename().string();
    ++files;
  }
  // An empty folder would otherwise pass without a check.
  EXPECT_GT(files, 0);
}

}  // namespace ztpulsewindowcorpus_test
