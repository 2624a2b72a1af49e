// Launching, shell commands, time, system information, and the X services
// without an X server.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"

namespace ztsystemprocess_test {

namespace fs = std::filesystem;

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// The size is passed on, so zero bytes in the output are kept; a null buffer becomes an empty
// string.
std::string Captured(ZtBuffer& buffer) {
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return bytes ? std::string(bytes, size) : std::string();
}

// Programs that record their arguments instead of opening anything: an
// "xdg-open" first on PATH and a stand-in application.
class LaunchTest : public zttest::QuietTest {
 protected:
  // The old folder is saved before the change. Tests then run inside "work", so a "touch X"
  // carried out by a shell by mistake would leave its file where they look for it.
  void SetUp() override {
    opener.Install("apps/viewer");
    fs::create_directories(home.Path("work"));
    saved = fs::current_path();
    ASSERT_EQ(chdir(home.Path("work").c_str()), 0);
  }
  // TearDown runs before the members are destroyed, so the process has left the temporary home by
  // the time it goes.
  void TearDown() override { ASSERT_EQ(chdir(saved.c_str()), 0); }

  std::vector<std::vector<std::string>> Launches() const { return opener.Launches(); }

  // The order of the members matters: opener is built from home, so home has to come first, and it
  // is destroyed after it.
  zttest::TempHome home;
  zttest::RecordingOpener opener{home};
  zttest::ScopedEnv env;
  std::string saved;
};

using Args = std::vector<std::string>;

TEST_F(LaunchTest, URLsReachTheOpenerUnchanged) {
  ZtSystem::LaunchURL("https://example.org/a b?x=1&y=$(touch X)");
  ASSERT_EQ(Launches().size(), 1u);
  // The whole URL arrives as one argument, with the space and the "$(...)" untouched; a shell
  // would have split it and run the command.
  EXPECT_EQ(Launches()[0], Args{"https://example.org/a b?x=1&y=$(touch X)"});
  EXPECT_FALSE(fs::exists(home.Path("work/X")));
}

TEST_F(LaunchTest, MailPartsArePercentEncoded) {
  ZtSystem::LaunchMail("a b&c@example.org", "Hi & bye", "x=1; $y");
  ASSERT_EQ(Launches().size(), 1u);
  // '&' and '=' separate the fields of a mailto URL, so those inside a part must be encoded: '&'
  // becomes %26 and '=' becomes %3d, while the '@' of the address stays.
  EXPECT_EQ(Launches()[0], Args{"mailto:a%20b%26c@example.org?subject=Hi%20%26%20bye&body=x%3d1%3b%20%24y"});
}

TEST_F(LaunchTest, FilesOpenAsEncodedFileURLs) {
  const std::string name = home.WriteFile("work/a b \"q\" 'r' $(touch X).txt", "x");
  ZtSystem::LaunchFile(SpecOf(name));
  ZtSystem::LaunchFile(SpecOf("relative.txt"));
  ASSERT_EQ(Launches().size(), 2u);
  // The relative name is completed from the process's working folder, which the system reports
  // with links resolved, hence canonical here and the plain path for the absolute name.
  const std::string folder = fs::canonical(home.Path("work")).string();
  EXPECT_EQ(Launches()[0],
            Args{"file://" + home.Path("work") + "/a%20b%20%22q%22%20%27r%27%20%24%28touch%20X%29.txt"});
  EXPECT_EQ(Launches()[1], Args{"file://" + folder + "/relative.txt"});
  EXPECT_FALSE(fs::exists(home.Path("work/X")));
}

TEST_F(LaunchTest, DocumentsOpenWithTheGivenProgram) {
  const std::string doc = home.WriteFile("work/my doc.txt", "x");
  // The program may come as a string or as a spec, and then gets the plain path. With neither, the
  // document goes to the desktop's opener as a file URL.
  ZtSystem::LaunchFile(SpecOf(doc), ZtFileSpec(), ZtString(home.Path("apps/viewer").c_str()), nullptr);
  ZtSystem::LaunchFile(SpecOf(doc), SpecOf(home.Path("apps/viewer")), ZtString(), nullptr);
  ZtSystem::LaunchFile(SpecOf(doc), ZtFileSpec(), ZtString(), nullptr);
  ASSERT_EQ(Launches().size(), 3u);
  EXPECT_EQ(Launches()[0], Args{doc});
  EXPECT_EQ(Launches()[1], Args{doc});
  EXPECT_EQ(Launches()[2], Args{"file://" + home.Path("work") + "/my%20doc.txt"});
}

TEST_F(LaunchTest, RevealFileOpensTheFolderWithoutAShell) {
  const std::string folder = home.Path("work/$(touch X) \"q\" `touch Y`");
  const std::string file = zttest::WriteFile(folder + "/$(touch X).txt", "x");
  ZtSystem::RevealFile(SpecOf(file));
  ASSERT_EQ(Launches().size(), 1u);
  // The opener gets the folder with its trailing slash, not the file.
  EXPECT_EQ(Launches()[0], Args{folder + "/"});
  EXPECT_FALSE(fs::exists(home.Path("work/X")));
  EXPECT_FALSE(fs::exists(home.Path("work/Y")));
}

TEST_F(LaunchTest, AMissingOpenerReportsNothing) {
  // No program can be found on this PATH, and both calls still have to return without throwing.
  env.Set("PATH", home.Path("empty"));
  ZtSystem::LaunchURL("https://example.org");
  ZtSystem::RevealFile(SpecOf(home.Path("work/x")));
  EXPECT_TRUE(Launches().empty());
}

TEST(ZtSystemCommandTest, CapturesAllOutputAndTheExitStatus) {
  ZtBuffer output;
  // 204800 bytes are more than a Linux pipe holds by default, so the output has to be read while
  // the command runs. The result is a wait status with the exit code in its high byte: 3 * 256 =
  // 768.
  EXPECT_EQ(ZtSystem::ExecuteCommandLine("head -c 204800 /dev/zero | tr '\\0' 'a'; exit 3", ZtFileSpec(),
                                         &output, 5000),
            3 * 256);
  EXPECT_EQ(Captured(output), std::string(204800, 'a'));
}

TEST(ZtSystemCommandTest, EveryCommandOfTheTextIsCaptured) {
  ZtBuffer output;
  // Capture has to cover the whole text, not just its last command. "1>&2" sends c to the original
  // error output before "2>" redirects that, so c is not captured.
  EXPECT_EQ(ZtSystem::ExecuteCommandLine("echo a; echo b >&1; echo c 1>&2 2>/dev/null", ZtFileSpec(), &output,
                                         5000),
            0);
  EXPECT_EQ(Captured(output), "a\nb\n");
  EXPECT_EQ(ZtSystem::ExecuteCommandLine("exit 0", ZtFileSpec(), nullptr, 5000), 0);
  // 127 is the shell's status for a command it cannot find.
  EXPECT_EQ(ZtSystem::ExecuteCommandLine("no-such-command-here 2>/dev/null", ZtFileSpec(), nullptr, 5000),
            127 * 256);
}

TEST(ZtSystemCommandTest, AfterTheReadTimeoutOutputIsDrainedUntilTheEnd) {
  // The command writes more than a pipe holds only after the read timed out:
  // it must not block on the full pipe.
  ZtBuffer output;
  // The read gives up after 20 ms, while the command first sleeps for 200. Its late output is
  // dropped, but its exit status is still waited for.
  EXPECT_EQ(
      ZtSystem::ExecuteCommandLine("sleep 0.2; head -c 300000 /dev/zero; exit 4", ZtFileSpec(), &output, 20),
      4 * 256);
  EXPECT_EQ(Captured(output), "");
}

TEST(ZtSystemCommandTest, TimeoutZeroReturnsAtOnce) {
  zttest::TempFolder folder;
  const uint64_t start = ZtSystem::TickCount();
  // 0 is returned without waiting, so it says nothing about how the command ends. The limit of
  // 4000 ms lies below the sleep of 5 seconds.
  EXPECT_EQ(ZtSystem::ExecuteCommandLine("sleep 5", ZtFileSpec(), nullptr, 0), 0);
  EXPECT_LT(ZtSystem::TickCount() - start, 4000u);
}

namespace delay {
// A clock that moves only when Sleep is called, so the tests get exact times without waiting. The
// tests share it, and each sets it before use.
uint64_t gNow = 0;
std::vector<unsigned long> gSleeps;
uint64_t Clock() {
  return gNow;
}
void Sleep(unsigned long ms) {
  gSleeps.push_back(ms);
  gNow += ms;
}
}  // namespace delay

TEST(ZtSystemTimeTest, DelaySleepsWholeTicks) {
  zttest::ScopedTickSource clock(delay::Clock);
  const ZtSystem::SleepFunc previous = ZtSystem::SetSleepFunc(delay::Sleep);
  delay::gNow = 1000;
  delay::gSleeps.clear();
  EXPECT_EQ(ZtSystem::Delay(0), 0u);
  EXPECT_EQ(ZtSystem::Delay(-5), 0u);
  EXPECT_TRUE(delay::gSleeps.empty());
  // Times are rounded up to ticks of a sixtieth of a second: 1 ms gives one tick, 16.67 ms, slept
  // as 17. The result is the clock after the sleep, 1000 + 17.
  EXPECT_EQ(ZtSystem::Delay(1), 1017u);         // one tick
  EXPECT_EQ(ZtSystem::Delay(50), 1017u + 50u);  // three ticks
  EXPECT_EQ(ZtSystem::Delay(1000), 1067u + 1000u);
  EXPECT_EQ(delay::gSleeps, (std::vector<unsigned long>{17, 50, 1000}));
  // The sleep function is global, so the real one has to be put back for later tests.
  ZtSystem::SetSleepFunc(previous);
}

TEST(ZtSystemTimeTest, TimeMeasurementLogsTheDuration) {
  zttest::ScopedTickSource clock(delay::Clock);
  zttest::ScopedDebugLevel level(1);
  delay::gNow = 5000;
  const unsigned long start = ZtSystem::StartTimeMeasurement();
  EXPECT_EQ(ZtSystem::CPUTime(), 5000u);
  delay::gNow = 6250;
  zttest::DebugCapture capture;
  // 6250 - 5000 = 1250 ms, written as seconds with three decimals.
  ZtSystem::EndTimeMeasurement(start, "fit");
  EXPECT_NE(capture.Text().find("'fit' duration:  1.250s"), std::string::npos) << capture.Text();
}

TEST(ZtSystemInfoTest, MemoryAndVersion) {
  unsigned long resident = 0;
  unsigned long other = 0;
  ZtSystem::GetMemoryInfo(&resident, &other);
  EXPECT_GT(resident, 100u);  // KiB
  EXPECT_GT(other, 0u);
  ZtSystem::GetMemoryInfo(nullptr, &other);  // nothing
  // Reset, so that the value from the first call cannot satisfy the check below.
  resident = 0;
  ZtSystem::GetMemoryInfo(&resident, nullptr);
  EXPECT_GT(resident, 100u);

  const zttest::ToolResult uname = zttest::RunTool({"uname", "-sr"}, std::string(), 10);
  ASSERT_EQ(uname.exitCode, 0);
  // uname ends its line with a newline, which the string does not have.
  EXPECT_EQ(std::string(ZtSystem::GetSystemVersionStr().c_str()) + "\n", uname.out);
  EXPECT_EQ(ZtSystem::GetCPUCount(), 1);
}

TEST(ZtSystemInfoTest, MenuBarModeAndContrastPreference) {
  // Each call returns the state before it, so the order counts: shown, hidden, hidden, shown. The
  // last two calls also leave the bar shown again.
  EXPECT_TRUE(ZtSystem::ShowMenuBar(false));
  EXPECT_FALSE(ZtSystem::ShowMenuBar(false));
  EXPECT_FALSE(ZtSystem::ShowMenuBar(true));
  EXPECT_TRUE(ZtSystem::ShowMenuBar(true));
  EXPECT_EQ(GetMacContrastEnhancement(), 0.0);
  EXPECT_FALSE(SetMacContrastEnhancement(0.5));
}

TEST(ZtSystemNoDisplayTest, WithoutXNothingIsDownOrHeld) {
  zttest::ScopedEnv env;
  env.Unset("DISPLAY");
  // With both arguments 0 nothing is asked for, so the answer is true even without a display.
  EXPECT_TRUE(ZtSystem::TestKey(0, 0));
  EXPECT_FALSE(ZtSystem::TestKey(0, 2));
  EXPECT_FALSE(ZtSystem::TestKey(1, 0));
  EXPECT_EQ(ZtSystem::GetNativeKey(), -1);
  EXPECT_FALSE(ZtSystem::KeyBreak());
  EXPECT_FALSE(ZtSystem::ClipboardHasData());
  EXPECT_TRUE(ZtSystem::CopyFromClipboard().isEmpty());
  // These calls return nothing to compare; the check is that they come back without an X server.
  ZtSystem::CopyToClipboard("ignored");
  ZtSystem::Beep(0);
  ZtSystem::SystemActive(true);
  ZtSystem::SystemActive(false);
}

}  // namespace ztsystemprocess_test
