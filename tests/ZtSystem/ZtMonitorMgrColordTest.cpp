// The display manager and colord (the real colord on a private system bus,
// support/ZtColordBus.h): an assigned profile becomes the display's default
// there, the display's profile follows a default the desktop chose, and an
// assignment without colord stands and says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ZtColord.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtColordBus.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztmonitormgrcolord_test {

namespace fs = std::filesystem;

constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";

// A whole profile of its own bytes: Debian's sRGB with another creator.
std::string ProfileCopy(const zttest::TempHome& home, const std::string& name, char creator) {
  std::string bytes = zttest::ReadFile(kSRGB);
  bytes[80] = creator;
  return home.WriteFile("home/data/icc/" + name, bytes);
}

std::string SystemProfile(int index) {
  ZtFileSpec spec;
  ZtMonitorMgr::Instance()->GetSystemProfile(index, spec);
  return spec.GetNativeFullName().c_str();
}

class ZtMonitorMgrColordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kSRGB)) GTEST_SKIP() << "icc-profiles-free is not installed";
  }
  zttest::SimulatedDisplays mDisplays;
};

// Each assignment becomes the display's default at colord; a default the
// desktop's settings chose afterwards is the display's profile, ahead of
// our own record, and our record stays for the loader.
TEST_F(ZtMonitorMgrColordTest, AssignedProfileIsColordsDefaultAndItsDefaultIsTheDisplays) {
  ZT_REQUIRE_COLORD();
  const std::string ours = ProfileCopy(mDisplays.Home(), "ours.icc", 'O');
  const std::string theirs = ProfileCopy(mDisplays.Home(), "theirs.icc", 'T');
  ZtMonitorMgr& manager = *ZtMonitorMgr::Instance();
  manager.SetSystemProfile(1, ZtFileSpec(zttest::Text(theirs)));
  manager.SetSystemProfile(1, ZtFileSpec(zttest::Text(ours)));
  EXPECT_EQ(std::string(manager.TakeProfileNote(1).c_str()), "");
  EXPECT_EQ(zttest::ColordBus::DefaultFile(zttest::ColordBus::DeviceOf(1)), ours) << zttest::ColordBus::Log();
  EXPECT_EQ(SystemProfile(1), ours);
  // The other display has nothing at colord.
  EXPECT_EQ(zttest::ColordBus::DefaultFile(zttest::ColordBus::DeviceOf(0)), "");

  // The desktop's colour settings choose the other profile.
  const std::string bytes = zttest::ReadFile(theirs);
  const std::string theirsId = ZtColord::ProfileId(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  ASSERT_EQ(
      zttest::RunTool({"colormgr", "device-make-profile-default", zttest::ColordBus::DeviceOf(1), theirsId}, "", 30).exitCode,
      0);
  EXPECT_EQ(SystemProfile(1), theirs);
  EXPECT_EQ(std::string(manager.GetRecordedProfile(1).c_str()), ours);
}

// Without colord the assignment stands (the record, the display's profile)
// and the reason is logged once and noted once.
TEST_F(ZtMonitorMgrColordTest, AssignmentWithoutColordStandsAndSaysWhy) {
  ZT_REQUIRE_COLORD();
  const std::string profile = ProfileCopy(mDisplays.Home(), "unheard.icc", 'U');
  ZtMonitorMgr& manager = *ZtMonitorMgr::Instance();
  zttest::ColordBus::StopColord();
  std::string logged;
  {
    const zttest::DebugCapture log;
    manager.SetSystemProfile(0, ZtFileSpec(zttest::Text(profile)));
    logged = log.Text();
  }
  const std::string note = manager.TakeProfileNote(0).c_str();
  const std::string again = manager.TakeProfileNote(0).c_str();
  const std::string shown = SystemProfile(0);
  ASSERT_EQ(zttest::ColordBus::Restart(), "");
  EXPECT_EQ(note, "colord is not running");
  EXPECT_EQ(again, "");
  EXPECT_EQ(shown, profile);
  EXPECT_EQ(std::string(manager.GetRecordedProfile(0).c_str()), profile);
  EXPECT_NE(logged.find(profile), std::string::npos) << logged;
  EXPECT_NE(logged.find("colord is not running"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("colord is not running", logged.find("colord is not running") + 1), std::string::npos)
      << logged;
}

}  // namespace ztmonitormgrcolord_test
