// The data-base tests cover replacing, permissions, links and open errors;
// these cover what only the stream form offers.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "support/ZtTestKit.h"

namespace ztfilereplacement_test {

long FilesIn(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

TEST(ZtFileReplacementTest, AnAbandonedReplacementLeavesTheOldFileAndNoTemporaryOne) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("p.icc", "old content");
  {
    ZtFileReplacement file{ZtFileSpec(zttest::Text(path))};
    file.Write("new", 3, nullptr);
  }
  EXPECT_EQ(zttest::ReadFile(path), "old content");
  EXPECT_EQ(FilesIn(folder.Root()), 1);
}

// The process id of a child that has ended: no process runs under it.
long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<long>(child);
}

// A save killed at its rename leaves "<file>.<pid>.<n>.tmp" beside the
// file: such a file of an ended process, beside a file of a kind the
// caller writes there, is removed; one of a running process, of another
// kind of file, a name of another form, a folder or a link stay.
TEST(ZtFileReplacementTest, LeftoversOfEndedProcessesAreRemoved) {
  zttest::TempFolder folder;
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {{"a.icc." + ended + ".1.tmp", true},
                                   {"Orvane3.prefs." + ended + ".17.tmp", true},
                                   {"a.icc." + running + ".2.tmp", false},
                                   {"notes.txt." + ended + ".1.tmp", false},
                                   {"a.icc.tmp", false},
                                   {"a.icc." + ended + ".tmp", false},
                                   {"a.x.icc." + ended + ".1.tmp", true},
                                   {"a.icc." + ended + ".x.tmp", false},
                                   {"a.icc", false}};
  for (const Case& c : cases) folder.WriteFile(c.name, "kept?");
  std::filesystem::create_directory(folder.Path("b.icc." + ended + ".1.tmp"));
  std::filesystem::create_symlink(folder.Path("a.icc"), folder.Path("c.icc." + ended + ".1.tmp"));
  EXPECT_EQ(ZtFileReplacement::RemoveLeftovers(folder.Root(), {".icc", ".prefs"}), 3);
  for (const Case& c : cases) EXPECT_NE(std::filesystem::exists(folder.Path(c.name)), c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("b.icc." + ended + ".1.tmp")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("c.icc." + ended + ".1.tmp")));
  // A folder that cannot be read is no error.
  EXPECT_EQ(ZtFileReplacement::RemoveLeftovers(folder.Path("missing"), {".icc"}), 0);
}

TEST(ZtFileReplacementTest, WrittenBytesCanBeReadAndPatchedBeforeTheCommit) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("p.icc", "old");
  ZtFileReplacement file{ZtFileSpec(zttest::Text(path))};
  file.Write("abcdef", 6, nullptr);
  file.SetPosition(0, kZtSeekFromStart);
  char back[8] = {};
  unsigned long got = 0;
  file.Read(back, sizeof back, &got);
  EXPECT_EQ(std::string(back, got), "abcdef");
  file.SetPosition(2, kZtSeekFromEnd);
  EXPECT_EQ(file.GetPosition(), 4);
  file.Write("XY", 2, nullptr);
  EXPECT_EQ(zttest::ReadFile(path), "old");
  file.Commit();
  EXPECT_EQ(zttest::ReadFile(path), "abcdXY");
  EXPECT_EQ(FilesIn(folder.Root()), 1);
  EXPECT_ZT_ERROR(file.Write("z", 1, nullptr), ZtErr::FileNotOpen);
}

// A file whose name is as long as a file name may be (255 bytes) is written
// and replaced: the temporary file beside it takes a shortened name.
TEST(ZtFileReplacementTest, AFileWithTheLongestNameIsWrittenAndReplaced) {
  zttest::TempFolder folder;
  const std::string path = folder.Root() + "/" + std::string(251, 'n') + ".icc";
  for (const char* content : {"first", "second"}) {
    ZtFileReplacement file{ZtFileSpec(zttest::Text(path))};
    file.Write(content, std::char_traits<char>::length(content), nullptr);
    file.Commit();
    EXPECT_EQ(zttest::ReadFile(path), content);
    EXPECT_EQ(FilesIn(folder.Root()), 1);
  }
}

}  // namespace ztfilereplacement_test
