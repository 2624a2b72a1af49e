// File and folder services of ZtSystem, in a temporary home.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"

namespace ztsystemfiles_test {

namespace fs = std::filesystem;

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

class ZtSystemFilesTest : public zttest::QuietTest {
 protected:
  // gtest builds a new fixture for each test, so each starts with its own folder tree and no files
  // from another.
  zttest::TempHome home;
  std::string Path(const std::string& relative) { return home.Path(relative); }
};

TEST_F(ZtSystemFilesTest, ExistenceTestsNeverThrow) {
  home.WriteFile("dir/file.txt", "x");
  EXPECT_TRUE(ZtSystem::DirExists(SpecOf(Path("dir"))));
  // A trailing slash names the same folder, while a regular file, though it exists, is no folder.
  EXPECT_TRUE(ZtSystem::DirExists(SpecOf(Path("dir/"))));
  EXPECT_FALSE(ZtSystem::DirExists(SpecOf(Path("dir/file.txt"))));
  EXPECT_FALSE(ZtSystem::DirExists(SpecOf(Path("missing"))));
  EXPECT_TRUE(ZtSystem::DirIsWritable(SpecOf(Path("dir"))));
  EXPECT_FALSE(ZtSystem::DirIsWritable(SpecOf(Path("missing"))));
}

TEST_F(ZtSystemFilesTest, FileIsWritableLeavesNoFileBehind) {
  fs::create_directories(Path("dir"));
  // The answer for a name that does not exist yet is whether it could be created. A probe that
  // creates the file to find out has to remove it again, which the next line checks.
  EXPECT_TRUE(ZtSystem::FileIsWritable(SpecOf(Path("dir/new.txt"))));
  EXPECT_FALSE(fs::exists(Path("dir/new.txt")));
  home.WriteFile("dir/old.txt", "keep");
  EXPECT_TRUE(ZtSystem::FileIsWritable(SpecOf(Path("dir/old.txt"))));
  // The probe must not truncate a file that is already there: opening it for writing in the usual
  // "w" way would empty it.
  EXPECT_EQ(zttest::ReadFile(Path("dir/old.txt")), "keep");
  EXPECT_FALSE(ZtSystem::FileIsWritable(SpecOf(Path("missing/new.txt"))));
}

// A probe: a place that cannot be written is an answer, not an error in the log.
TEST_F(ZtSystemFilesTest, FileIsWritableLogsNoErrorForAPlaceThatCannotBeWritten) {
  const zttest::ScopedDebugLevel level(0);
  const zttest::DebugCapture log;
  // The folder itself is missing here, so the answer is false. The level and the capture are
  // scoped objects and have to be alive during this call.
  EXPECT_FALSE(ZtSystem::FileIsWritable(SpecOf(Path("missing/new.txt"))));
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ZtSystemFilesTest, CopyFileCopiesLargeFilesWhole) {
  std::string bytes(250000, '\0');
  // 7 is odd, so the low byte of i * 7 runs through all 256 values before it repeats. Zero bytes
  // and bytes above 127 are therefore in the data, and a copy that treats it as text or stops at a
  // zero would be noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  home.WriteFile("a.bin", bytes);
  // The destination exists already and is shorter than the source, so the copy has to replace it
  // rather than append or refuse.
  home.WriteFile("b.bin", "old content that is replaced");
  ZtSystem::CopyFile(SpecOf(Path("a.bin")), SpecOf(Path("b.bin")));
  EXPECT_EQ(zttest::ReadFile(Path("b.bin")), bytes);
}

TEST_F(ZtSystemFilesTest, FailedCopyLeavesTheDestinationAsItWas) {
  home.WriteFile("b.bin", "precious");
  // The source is a folder: reading it fails after the destination was
  // opened for writing.
  fs::create_directories(Path("folder"));
  EXPECT_NE(zttest::ErrorCode([&] { ZtSystem::CopyFile(SpecOf(Path("folder")), SpecOf(Path("b.bin"))); }),
            0u);
  // The second way to fail: here the source cannot be opened at all.
  EXPECT_NE(zttest::ErrorCode([&] { ZtSystem::CopyFile(SpecOf(Path("none")), SpecOf(Path("b.bin"))); }), 0u);
  EXPECT_EQ(zttest::ReadFile(Path("b.bin")), "precious");
  // Nothing is left beside it.
  int entries = 0;
  // The bool adds 0 or 1, so this counts regular files only and ignores the folders of the private
  // home.
  for (const auto& entry : fs::directory_iterator(home.Root() + "/home")) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 0);
  // Path("") is the root of the temporary home. A work file left there by either failed copy would
  // make the count five.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()),
            4);  // home tmp b.bin folder
}

TEST_F(ZtSystemFilesTest, MoveAndRemoveFollowTheRemovalErrorRule) {
  // A missing file: the system's code and "err".
  const ZtError moveMissing =
      zttest::ErrorOf([&] { ZtSystem::MoveFile(SpecOf(Path("none")), SpecOf(Path("other"))); });
  // With no source file there is nothing that stayed behind, so errno itself is the code.
  EXPECT_EQ(moveMissing.GetErr(), static_cast<unsigned long>(ENOENT));
  EXPECT_STREQ(moveMissing.GetErrName(), "err");

  // A file that stays: 18 "System-Error=<errno>" (its folder is read-only).
  home.WriteFile("ro/keep.txt", "x");
  // Removing or renaming an entry needs write permission on its folder, not on the file, so 0500
  // on the folder is what makes the removal fail.
  ASSERT_EQ(chmod(Path("ro").c_str(), 0500), 0);
  if (access(Path("ro/keep.txt").c_str(), W_OK) == 0 && geteuid() == 0) {
    // root ignores the folder's mode; a move into a missing folder fails too.
    const ZtError stays =
        zttest::ErrorOf([&] { ZtSystem::MoveFile(SpecOf(Path("ro/keep.txt")), SpecOf(Path("no/where"))); });
    // errno is ENOENT as in the first case, but now the source still exists. That is what turns
    // the code into FileAccessErr and moves errno into the name.
    EXPECT_EQ(stays.GetErr(), ZtErr::FileAccessErr);
    EXPECT_EQ(std::string(stays.GetErrName()), ZtFormat("System-Error=%d", ENOENT));
  } else {
    const ZtError stays = zttest::ErrorOf([&] { ZtSystem::RemoveFile(SpecOf(Path("ro/keep.txt"))); });
    EXPECT_EQ(stays.GetErr(), ZtErr::FileAccessErr);
    // unlink in a folder without write permission fails with EACCES, and the file stays.
    EXPECT_EQ(std::string(stays.GetErrName()), ZtFormat("System-Error=%d", EACCES));
  }
  // Write permission has to come back before the move below, which takes the file out of this
  // folder.
  chmod(Path("ro").c_str(), 0700);

  ZtSystem::MoveFile(SpecOf(Path("ro/keep.txt")), SpecOf(Path("moved.txt")));
  EXPECT_TRUE(fs::exists(Path("moved.txt")));
  ZtSystem::RemoveFile(SpecOf(Path("moved.txt")));
  EXPECT_FALSE(fs::exists(Path("moved.txt")));
}

// Equal specs have to be recognised before the file is looked at, or the first call would fail on
// the missing file. A real move must leave the content at the new name and nothing at the old one.
TEST_F(ZtSystemFilesTest, MoveFileAcrossVolumes) {
  // Equal specs: nothing, even for a missing file.
  ZtSystem::MoveFileAcrossVolumes(SpecOf(Path("none")), SpecOf(Path("none")));
  home.WriteFile("a.txt", "content");
  ZtSystem::MoveFileAcrossVolumes(SpecOf(Path("a.txt")), SpecOf(Path("b.txt")));
  EXPECT_FALSE(fs::exists(Path("a.txt")));
  EXPECT_EQ(zttest::ReadFile(Path("b.txt")), "content");
  // Neither side writable: "ZtFileAccessErr".
  EXPECT_ZT_ERROR(ZtSystem::MoveFileAcrossVolumes(SpecOf(Path("gone/a")), SpecOf(Path("gone/b"))),
                  ZtErr::FileAccessErr);
}

TEST_F(ZtSystemFilesTest, CreateDirRecursiveBuildsTheChain) {
  fs::create_directories(Path("top"));
  // The chain is built with and without a trailing slash: "third" and "y" both become folders, so
  // the last part is not taken for a file name.
  ZtSystem::CreateDirRecursive(SpecOf(Path("top/second/third/")));
  EXPECT_TRUE(fs::is_directory(Path("top/second/third")));
  ZtSystem::CreateDirRecursive(SpecOf(Path("top/x/y")));  // the last part is a name too
  EXPECT_TRUE(fs::is_directory(Path("top/x/y")));
  // A folder that exists already is a success, reported as 0, not an error.
  EXPECT_EQ(ZtSystem::CreateDirRecursive(SpecOf(Path("top"))), 0);

  // Below a file no folder can be made.
  home.WriteFile("file", "x");
  // "file" is a regular file, so nothing can be created under it. The single and the recursive
  // call report the same code, however deep the failing part lies.
  EXPECT_ZT_ERROR(ZtSystem::CreateDir(SpecOf(Path("file/sub"))), ZtErr::DirCreationError);
  EXPECT_ZT_ERROR(ZtSystem::CreateDirRecursive(SpecOf(Path("file/sub/deeper"))), ZtErr::DirCreationError);
}

TEST_F(ZtSystemFilesTest, CreateDirRecursiveRefusesAnEmptyChain) {
  // A relative name whose folder cannot be made ends at an empty path.
  const std::string saved = fs::current_path();
  home.WriteFile("cwd/blocker", "x");
  // The relative name is resolved against the process's working folder, so the test has to stand
  // beside "blocker".
  ASSERT_EQ(chdir(Path("cwd").c_str()), 0);
  // Going up from "blocker/inner" gives "blocker" and then an empty path. The recursion has to end
  // there with an error instead of calling itself again.
  EXPECT_ZT_ERROR(ZtSystem::CreateDirRecursive(SpecOf("blocker/inner")), ZtErr::DirCreationError);
  // The working folder belongs to the whole process. Left inside the temporary home, it would
  // carry over into the tests that follow.
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(ZtSystemFilesTest, RemoveEmptyDir) {
  fs::create_directories(Path("empty"));
  home.WriteFile("full/f", "x");
  ZtSystem::RemoveEmptyDir(SpecOf(Path("empty/")));
  EXPECT_FALSE(fs::exists(Path("empty")));
  // A folder that still holds a file is refused, and errno is passed on as the code.
  const ZtError full = zttest::ErrorOf([&] { ZtSystem::RemoveEmptyDir(SpecOf(Path("full"))); });
  EXPECT_EQ(full.GetErr(), static_cast<unsigned long>(ENOTEMPTY));
  EXPECT_STREQ(full.GetErrName(), "err");
}

TEST_F(ZtSystemFilesTest, LockIsTheOwnerWriteBit) {
  home.WriteFile("f.txt", "x");
  const ZtFileSpec spec = SpecOf(Path("f.txt"));
  EXPECT_FALSE(ZtSystem::IsFileLocked(spec));
  // 0444 clears the write bits. Root may write to such a file all the same, so only a look at the
  // mode, not a try at access, gives the same answer for every user.
  ASSERT_EQ(chmod(Path("f.txt").c_str(), 0444), 0);
  EXPECT_TRUE(ZtSystem::IsFileLocked(spec));
  ZtSystem::UnLockFile(spec);
  EXPECT_FALSE(ZtSystem::IsFileLocked(spec));
  EXPECT_EQ(fs::status(Path("f.txt")).permissions() & fs::perms::owner_write, fs::perms::owner_write);
  // A missing file counts as not locked, and unlocking it does nothing and throws nothing.
  EXPECT_FALSE(ZtSystem::IsFileLocked(SpecOf(Path("none"))));
  ZtSystem::UnLockFile(SpecOf(Path("none")));
}

TEST_F(ZtSystemFilesTest, FileDateIsTheModificationTime) {
  home.WriteFile("f.txt", "x");
  // 2021-03-04 05:06:07 local time.
  tm when{};
  // tm counts years from 1900 and months from 0, so 121 and 2 stand for 2021 and March.
  when.tm_year = 121;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  // -1 lets mktime find out whether daylight saving time applies; a fixed value could shift the
  // hour.
  when.tm_isdst = -1;
  const time_t stamp = mktime(&when);
  // The first entry is the access time, the second the modification time, which is the one under
  // test.
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("f.txt").c_str(), times, 0), 0);
  const ZtDate date = ZtSystem::GetFileDate(SpecOf(Path("f.txt")));
  EXPECT_EQ(date.cmp(ZtDate(2021, 3, 4, 5, 6, 7)), 0);
  EXPECT_ZT_ERROR(ZtSystem::GetFileDate(SpecOf(Path("none"))), ZtErr::NotFound);
  int version = 0;
  // The file exists, so the error is about the request for a version, not about the file.
  EXPECT_ZT_ERROR(ZtSystem::GetFileVersion(SpecOf(Path("f.txt")), &version), ZtErr::UndefProc);
}

TEST_F(ZtSystemFilesTest, WorkingDirSpecIsRelative) {
  home.WriteFile("cwd/here.txt", "x");
  const std::string saved = fs::current_path();
  ZtSystem::SetWorkingDir(SpecOf(Path("cwd")));
  ZtFileSpec spec = ZtSystem::GetWorkingDir();
  // The spec's full name is empty, so adding a name gives plain "here.txt", which the system
  // resolves against the folder set above.
  EXPECT_TRUE(spec.GetFullName().isEmpty());
  spec.SetName("here.txt");
  EXPECT_TRUE(ZtSystem::FileExists(spec));
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(ZtSystemFilesTest, ProcessFileAndApplicationSpec) {
  EXPECT_EQ(std::string(ZtSystem::GetProcessFile().GetFullName().c_str()),
            fs::canonical("/proc/self/exe").string());

  home.WriteFile("bin/zt-tool", "#!/bin/sh\n");
  // The search accepts executable files only, so the mode has to be set by hand.
  chmod(Path("bin/zt-tool").c_str(), 0755);
  home.WriteFile("bin/not-executable", "x");
  // The first folder does not exist, so the search has to go on past it to reach "bin".
  zttest::ScopedEnv path("PATH", Path("empty") + ":" + Path("bin") + ":relative");
  EXPECT_EQ(std::string(ZtSystem::GetApplicationSpec("zt-tool").GetFullName().c_str()), Path("bin/zt-tool"));
  EXPECT_TRUE(ZtSystem::GetApplicationSpec("not-executable").GetFullName().isEmpty());
  EXPECT_TRUE(ZtSystem::GetApplicationSpec("not-installed").GetFullName().isEmpty());
  // Joined to "bin" this would be an existing program. A name with a slash is not searched for, so
  // the result is empty.
  EXPECT_TRUE(ZtSystem::GetApplicationSpec("../bin/zt-tool").GetFullName().isEmpty());
}

// The freedesktop trash: the file in Trash/files, its record in Trash/info,
// both found by trash-cli.
TEST_F(ZtSystemFilesTest, TrashFileMovesIntoTheFreedesktopTrash) {
  home.WriteFile("docs/a b.txt", "first");
  ZtSystem::TrashFile(SpecOf(Path("docs/a b.txt")));
  // The same path is trashed twice: the second file must not overwrite the first and gets "_2"
  // before its extension.
  home.WriteFile("docs/a b.txt", "second");
  ZtSystem::TrashFile(SpecOf(Path("docs/a b.txt")));
  EXPECT_FALSE(fs::exists(Path("docs/a b.txt")));

  const std::string trash = Path("home/data/Trash");
  EXPECT_EQ(zttest::ReadFile(trash + "/files/a b.txt"), "first");
  EXPECT_EQ(zttest::ReadFile(trash + "/files/a b_2.txt"), "second");
  const std::string info = zttest::ReadFile(trash + "/info/a b.txt.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
  // The record holds the original path percent-encoded, with the space as %20.
  EXPECT_NE(info.find("/docs/a%20b.txt\nDeletionDate="), std::string::npos) << info;

  // The checks above need no tool and have run by now; only the cross-check below is skipped.
  if (!zttest::HaveTool("trash-list")) ZT_SKIP_WITHOUT_TOOL() << "trash-cli is not installed";
  const zttest::ToolResult listed = zttest::RunTool({"trash-list"}, std::string(), 30);
  ASSERT_EQ(listed.exitCode, 0);
  int count = 0;
  // Both records name the same original path, so it has to appear twice in the list.
  for (size_t at = listed.out.find(Path("docs/a b.txt")); at != std::string::npos;
       at = listed.out.find(Path("docs/a b.txt"), at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2) << listed.out;
}

TEST_F(ZtSystemFilesTest, TrashFileOfAMissingFileFails) {
  const ZtError missing = zttest::ErrorOf([&] { ZtSystem::TrashFile(SpecOf(Path("none.txt"))); });
  EXPECT_EQ(missing.GetErr(), static_cast<unsigned long>(ENOENT));
  EXPECT_STREQ(missing.GetErrName(), "err");
  // A record left behind without its file would list something that cannot be restored.
  EXPECT_FALSE(fs::exists(Path("home/data/Trash/info/none.txt.trashinfo")));
}

}  // namespace ztsystemfiles_test
