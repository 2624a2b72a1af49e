// The login loader's autostart entry, checked with the freedesktop tools:
// desktop-file-validate takes it, GLib's launcher (gio launch, as the
// desktops start autostart entries) runs the loader whatever characters its
// path holds, and openbox's session starter (sh -c on the raw Exec key) all
// but those a shell reads inside double quotes. A path that no entry can
// hold is refused in words. Without a loader there is no entry, and
// removing it leaves none.

#include "Platform/ZtAutostartEntry.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtKeptFileChecks.h"
#include "support/ZtTestKit.h"

namespace ztautostartentry_test {

namespace fs = std::filesystem;

// A loader that writes the path it was started as into a file beside it.
std::string RecordingLoader(const zttest::TempHome& home, const std::string& folder,
                            const std::string& said) {
  const std::string path = home.WriteFile("programs/" + folder + "/OrvaneProfileLoader",
                                          "#!/bin/sh\nprintf '%s' \"$0\" > '" + said + "'\n");
  chmod(path.c_str(), 0755);
  return path;
}

struct PathCase {
  const char* what;
  const char* folder;
  // GLib's launcher looks for the Exec key's program before it reads "%%"
  // as "%" (the entry is valid, and other desktops start it).
  bool launchable = true;
  // Openbox's session starter hands the raw Exec key to "sh -c": inside
  // the key's double quotes the shell reads a backslash, '"', '`' and '$'
  // itself (docs/running.md names them), and takes "%%" as it stands.
  bool underShell = true;
};

// Debian's openbox-session runs the user's autostart entries through this
// starter (Python, with PyXDG).
constexpr const char* kOpenboxStarter = "/usr/lib/x86_64-linux-gnu/openbox-xdg-autostart";

// The starter run on the home's autostart folder alone (no folder of the
// machine's own entries).
zttest::ToolResult RunOpenboxStarter(const zttest::TempHome& home) {
  zttest::ScopedEnv env;
  env.Set("XDG_CONFIG_DIRS", home.Path("no-system-config"));
  return zttest::RunTool({kOpenboxStarter}, "", 30, true);
}

TEST(ZtAutostartEntryTest, DesktopsRunTheLoaderWhateverItsPath) {
  const std::string tool = zttest::MissingTool({"desktop-file-validate", "gio"});
  if (!tool.empty()) ZT_SKIP_WITHOUT_TOOL() << tool << " is not installed";
  if (!fs::exists(kOpenboxStarter))
    ZT_SKIP_WITHOUT_TOOL() << kOpenboxStarter << " (openbox) is not installed";
  const std::vector<PathCase> cases = {
      {"plain", "bin"},
      {"blanks", "My Programs"},
      {"an apostrophe", "it's mine"},
      {"quotes", "it's \"quoted\"", true, false},
      {"shell characters", "a;b&c|d<e>f*g?h#i(j)k~l 'm'"},
      {"dollar and backquote", "a$HOME b`id`", true, false},
      {"a backslash", "back\\slash", true, false},
      {"percent signs", "100% %u %f", false, false},
      {"letters beyond ASCII", "Bildschirmkalibrierung \xc3\xa4\xc3\xb6\xc3\xbc"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    zttest::TempHome home;
    const std::string said = home.Path("said.txt");
    const std::string loader = RecordingLoader(home, c.folder, said);
    ASSERT_EQ(ZtAutostartEntry::Install(loader), "");
    const std::string entry = ZtAutostartEntry::Path();
    EXPECT_EQ(entry, home.Path("home/config/autostart/orvane-profile-loader.desktop"));
    const zttest::ToolResult valid = zttest::RunTool({"desktop-file-validate", entry}, "", 30, true);
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err << zttest::ReadFile(entry);
    EXPECT_EQ(valid.out + valid.err, "") << zttest::ReadFile(entry);
    if (c.launchable) {
      const zttest::ToolResult launched = zttest::RunTool({"gio", "launch", entry}, "", 30, true);
      EXPECT_EQ(launched.exitCode, 0) << launched.err << zttest::ReadFile(entry);
      EXPECT_TRUE(zttest::PollUntil([&] { return zttest::ReadFile(said) == loader; }))
          << zttest::ReadFile(said) << "\n"
          << zttest::ReadFile(entry);
      fs::remove(said);
    }
    if (c.underShell) {
      const zttest::ToolResult started = RunOpenboxStarter(home);
      EXPECT_EQ(started.exitCode, 0) << started.out << started.err;
      EXPECT_TRUE(zttest::PollUntil([&] { return zttest::ReadFile(said) == loader; }))
          << zttest::ReadFile(said) << "\n"
          << zttest::ReadFile(entry);
    }
  }
}

// A path that desktops would refuse (not valid UTF-8: overlong forms,
// surrogates, code points beyond U+10FFFF, a sequence cut short) or whose
// control character no entry keeps gets no entry; the reason is said.
TEST(ZtAutostartEntryTest, APathNoEntryCanHoldIsRefusedInWords) {
  const struct {
    const char* what;
    std::string folder;
    const char* reason;
  } cases[] = {
      {"an overlong slash", "a\xc0\xaf", "it is not valid UTF-8 text (byte "},
      {"an overlong three-byte form", "a\xe0\x80\xaf", "it is not valid UTF-8 text (byte "},
      {"a surrogate", "a\xed\xa0\x80", "it is not valid UTF-8 text (byte "},
      {"beyond U+10FFFF", "a\xf4\x90\x80\x80", "it is not valid UTF-8 text (byte "},
      {"a sequence cut short", "a\xc3", "it is not valid UTF-8 text (byte "},
      {"Latin-1", "Bildschirm\xe4", "it is not valid UTF-8 text (byte "},
      {"a tab", "tab\there", "it holds a control character (byte "},
      {"a line feed", "line\nfeed", "it holds a control character (byte "},
      {"an escape", "esc\x1b[0m", "it holds a control character (byte "},
      {"a delete", std::string("del\x7f"), "it holds a control character (byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zttest::TempHome home;
    const std::string loader = RecordingLoader(home, c.folder, home.Path("said.txt"));
    const std::string said = ZtAutostartEntry::Install(loader);
    const std::string refused = "the login loader's path cannot go into an autostart entry: ";
    EXPECT_EQ(said.rfind(refused + c.reason, 0), 0u) << said;
    EXPECT_FALSE(fs::exists(ZtAutostartEntry::Path()));
  }
}

// The loader the entry names is the one installed with the program (its
// tree's bin folder, or ZT_PROFILE_LOADER); without one no entry is written
// and the reason is said.
TEST(ZtAutostartEntryTest, NoLoaderNoEntry) {
  zttest::TempHome home;
  home.Set("ZT_PROFILE_LOADER", home.Path("nowhere/OrvaneProfileLoader"));
  EXPECT_EQ(ZtAutostartEntry::LoaderPath(), "");
  EXPECT_EQ(ZtAutostartEntry::Install(), "the login loader is not installed beside the program");
  EXPECT_FALSE(fs::exists(ZtAutostartEntry::Path()));
  const std::string loader = RecordingLoader(home, "bin", home.Path("said.txt"));
  home.Set("ZT_PROFILE_LOADER", loader);
  EXPECT_EQ(ZtAutostartEntry::LoaderPath(), loader);
  EXPECT_EQ(ZtAutostartEntry::Install(), "");
  EXPECT_NE(zttest::ReadFile(ZtAutostartEntry::Path()).find("\nExec=" + loader + "\n"), std::string::npos)
      << zttest::ReadFile(ZtAutostartEntry::Path());
}

TEST(ZtAutostartEntryTest, RemovedEntryIsGone) {
  zttest::TempHome home;
  const std::string loader = RecordingLoader(home, "bin", home.Path("said.txt"));
  EXPECT_TRUE(ZtAutostartEntry::Remove());  // none there: nothing left either
  ASSERT_EQ(ZtAutostartEntry::Install(loader), "");
  ASSERT_TRUE(fs::exists(ZtAutostartEntry::Path()));
  EXPECT_TRUE(ZtAutostartEntry::Remove());
  EXPECT_FALSE(fs::exists(ZtAutostartEntry::Path()));
  // Other entries of the folder stay.
  const std::string other = home.WriteFile("home/config/autostart/other.desktop", "[Desktop Entry]\n");
  ASSERT_EQ(ZtAutostartEntry::Install(loader), "");
  EXPECT_TRUE(ZtAutostartEntry::Remove());
  EXPECT_TRUE(fs::exists(other));
}

// An entry that cannot be written whole (a file size limit stands for a
// full disk) leaves the earlier entry as it was and nothing beside it, and
// says so in words.
TEST(ZtAutostartEntryTest, AnEntryThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  zttest::TempHome home;
  const std::string loader = RecordingLoader(home, "bin", home.Path("said.txt"));
  const std::string earlier = "[Desktop Entry]\nType=Application\nExec=/earlier/loader\n";
  std::string said;
  const zttest::FailedWrite failed = zttest::WriteOverWithLimit(
      ZtAutostartEntry::Path(), earlier, 100, [&] { said = ZtAutostartEntry::Install(loader); });
  EXPECT_EQ(failed.error.GetErr(), 0u) << failed.error.what();
  EXPECT_EQ(said.rfind("the autostart entry cannot be written: ", 0), 0u) << said;
  EXPECT_EQ(failed.content, earlier);
  EXPECT_EQ(failed.names, std::vector<std::string>{ZtAutostartEntry::kFileName});
  ASSERT_EQ(ZtAutostartEntry::Install(loader), "");
  EXPECT_NE(zttest::ReadFile(ZtAutostartEntry::Path()).find("\nExec=" + loader + "\n"), std::string::npos);
}

}  // namespace ztautostartentry_test
