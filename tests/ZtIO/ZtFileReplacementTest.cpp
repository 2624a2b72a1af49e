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
#include "support/ZtKeptFileChecks.h"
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

// A write past the file size limit, in a process that has SIGXFSZ's standard
// handling as the programs do, is not ended by the signal: the write fails
// naming the file and the cause, the earlier file stays whole and the
// temporary file is gone, whether the limit falls in the first write or a
// later one.
TEST(ZtFileReplacementTest, AWritePastTheSizeLimitFailsNamingTheFileAndTheCause) {
  struct Case {
    const char* name;
    size_t chunk;  // the content written in pieces of this size
  };
  const Case cases[] = {{"one write", 8192}, {"many writes", 100}};
  const std::string content(8192, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zttest::TempFolder folder;
    const std::string path = folder.Path("r.pdf");
    const zttest::FailedWrite failed = zttest::WriteOverWithLimitInChild(path, "earlier", 4096, [&] {
      ZtFileReplacement file{ZtFileSpec(zttest::Text(path))};
      for (size_t at = 0; at < content.size(); at += c.chunk)
        file.Write(content.data() + at, c.chunk, nullptr);
      file.Commit();
    });
    EXPECT_EQ(failed.signal, 0);
    EXPECT_TRUE(failed.handlingBack);
    EXPECT_EQ(failed.error.GetErr(), ZtErr::FileWriteFailed);
    EXPECT_EQ(std::string(failed.error.GetConcernedFile()), path);
    EXPECT_NE(std::string(failed.error.GetErrName()).find("File too large"), std::string::npos)
        << failed.error.GetErrName();
    EXPECT_EQ(failed.content, "earlier");
    EXPECT_EQ(failed.names, std::vector<std::string>{"r.pdf"});
  }
}

// A commit whose rename fails (a folder now stands where the file was) names
// the file and the cause, and leaves no temporary file; a write that failed
// is never committed.
TEST(ZtFileReplacementTest, AFailedCommitNamesTheFileAndTheCause) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("r.html");
  ZtFileReplacement file{ZtFileSpec(zttest::Text(path))};
  file.Write("new", 3, nullptr);
  std::filesystem::create_directories(path + "/inside");
  const ZtError error = zttest::ErrorOf([&] { file.Commit(); });
  EXPECT_EQ(error.GetErr(), ZtErr::FileWriteFailed);
  EXPECT_EQ(std::string(error.GetConcernedFile()), path);
  EXPECT_NE(std::string(error.GetErrName()).find("Is a directory"), std::string::npos) << error.GetErrName();
  EXPECT_EQ(FilesIn(folder.Root()), 1);
  EXPECT_TRUE(std::filesystem::is_directory(path));

  const std::string kept = folder.WriteFile("kept.txt", "earlier");
  ZtFileReplacement limited{ZtFileSpec(zttest::Text(kept))};
  const std::string block(8192, 'b');
  {
    zttest::ScopedFileSizeLimit limit(4096);
    EXPECT_ZT_ERROR(limited.Write(block.data(), block.size(), nullptr), ZtErr::FileWriteFailed);
  }
  const ZtError commit = zttest::ErrorOf([&] { limited.Commit(); });
  EXPECT_EQ(commit.GetErr(), ZtErr::FileWriteFailed);
  EXPECT_EQ(std::string(commit.GetConcernedFile()), kept);
  EXPECT_NE(std::string(commit.GetErrName()).find("File too large"), std::string::npos);
  EXPECT_EQ(zttest::ReadFile(kept), "earlier");
  EXPECT_EQ(FilesIn(folder.Root()), 2);
}

}  // namespace ztfilereplacement_test
