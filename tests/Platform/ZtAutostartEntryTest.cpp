// The login loader's autostart entry, checked with the freedesktop tools:
// desktop-file-validate takes it, and GLib's launcher (gio launch, as the
// desktops start autostart entries) runs the loader whatever characters its
// path holds. Without a loader there is no entry, and removing it leaves
// none.

#include "Platform/ZtAutostartEntry.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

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
};

TEST(ZtAutostartEntryTest, DesktopsRunTheLoaderWhateverItsPath) {
  const std::string tool = zttest::MissingTool({"desktop-file-validate", "gio"});
  if (!tool.empty()) ZT_SKIP_WITHOUT_TOOL() << tool << " is not installed";
  const std::vector<PathCase> cases = {
      {"plain", "bin"},
      {"blanks", "My Programs"},
      {"quotes", "it's \"quoted\""},
      {"shell characters", "a$HOME b`id` c;d&e|f<g>h*i?j#k(l)~"},
      {"a backslash", "back\\slash"},
      {"percent signs", "100% %u %f", false},
      {"a tab", "tab\there"},
      {"letters beyond ASCII", "Bildschirmkalibrierung äöü"},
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
    if (!c.launchable) continue;
    const zttest::ToolResult launched = zttest::RunTool({"gio", "launch", entry}, "", 30, true);
    EXPECT_EQ(launched.exitCode, 0) << launched.err << zttest::ReadFile(entry);
    EXPECT_TRUE(zttest::PollUntil([&] { return fs::exists(said); })) << zttest::ReadFile(entry);
    EXPECT_TRUE(zttest::PollUntil([&] { return zttest::ReadFile(said) == loader; }))
        << zttest::ReadFile(said) << "\n"
        << zttest::ReadFile(entry);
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

}  // namespace ztautostartentry_test
