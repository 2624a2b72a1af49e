/*
 * Walks real folder trees in a temporary home and checks which items the directory iterator
 * reports, how deep it goes and what data it gives for each. A recording subclass receives the
 * items one by one through ProcessFile(), while ZtIterateDirGetFiles gathers them into a file list
 * and a folder list. The order in which a folder yields its entries is not fixed, so longer lists
 * are sorted before they are compared, by a helper or by the iterator's own Sort(). Start()
 * finishes the walk before it returns, and what was gathered earlier stays in place when it is
 * called again.
 */
#include "ZtIO/ZtIterateDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFile.h"
#include "support/ZtTestKit.h"

namespace ztiteratedir_test {
using zttest::TempHome;


ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

std::vector<std::string> Names(const ZtList<ZtFileSpec>& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list[i].GetName().c_str());
  return names;
}

// Works on its own copy, so the caller's list keeps the order of the walk.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Records every processed item as "kind size path" (folders with size 0),
// the way the find command below prints them.
class RecordingWalker : public ZtIterateDir {
 public:
  void ProcessFile(const ZtFileInfo& info) override {
    items.push_back(std::string(info.IsFile() ? "f " : "d ") + std::to_string(info.GetSize()) + " " +
                    info.GetFullName().c_str());
    infos.push_back(info);
    // The item is recorded before Stop() is called, so a value of 2 leaves exactly two items. Zero
    // switches this off.
    if (stopAfter > 0 && static_cast<int>(items.size()) == stopAfter) Stop();
  }
  std::vector<std::string> items;
  std::vector<ZtFileInfo> infos;
  int stopAfter = 0;
};

class ZtIterateDirTest : public ::testing::Test {
 protected:
  // a.txt, .hidden, sub/b.txt
  std::string SmallTree() {
    mHome.WriteFile("tree/a.txt", "a");
    mHome.WriteFile("tree/.hidden", "h");
    mHome.WriteFile("tree/sub/b.txt", "bb");
    return mHome.Path("tree");
  }
  TempHome mHome;
};

TEST_F(ZtIterateDirTest, LevelsLimitTheDepth) {
  const std::string root = SmallTree();
  ZtIterateDirGetFiles all;
  // Level 0 sets no limit. Neither the hidden file nor the start folder itself is listed.
  all.Start(SpecOf(root), 0);
  EXPECT_EQ(Sorted(Names(all.GetFileList())), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Names(all.GetFolderList()), std::vector<std::string>{"sub"});
  EXPECT_EQ(all.GetFolder(0).GetFullName(), ZtString((root + "/sub").c_str()));

  ZtIterateDirGetFiles top;
  // Level 1 covers the start folder's own entries: sub is reported, but b.txt inside it is not.
  // The slash at the end of the path makes no difference.
  top.Start(SpecOf(root + "/"), 1);
  EXPECT_EQ(Names(top.GetFileList()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Names(top.GetFolderList()), std::vector<std::string>{"sub"});
}

TEST_F(ZtIterateDirTest, WalkMatchesFind) {
  mHome.WriteFile("walk/one.txt", "1");
  mHome.WriteFile("walk/with blank.icc", std::string(300, 'x'));
  mHome.WriteFile("walk/d1/d2/d3/deep.bin", "deep");
  mHome.WriteFile("walk/.git/objects/packed", "hidden folders are walked");
  mHome.WriteFile("walk/d1/.ignored", "");
  std::filesystem::create_directories(mHome.Path("walk/empty"));
  const std::string root = mHome.Path("walk");

  for (int levels : {0, 1, 2, 3}) {
    RecordingWalker walker;
    walker.Start(SpecOf(root), levels);
    // Leaves out the start folder, which the walker does not report either.
    std::vector<std::string> find = {"find", root, "-mindepth", "1"};
    // For find, a maximum depth of 0 would mean the start folder alone, so the option is left off
    // when the walker has no limit.
    if (levels > 0) find.insert(find.end(), {"-maxdepth", std::to_string(levels)});
    // The name test hides .git itself but does not prune it, so find still prints .git/objects and
    // the file in it, as the walker must. Folders get a fixed 0 because %s would print the size of
    // the directory entry.
    find.insert(find.end(), {"!", "-name", ".*", "(", "-type", "f", "-printf", "f %s %p\\n", "-o", "-type", "d",
                             "-printf", "d 0 %p\\n", ")"});
    const std::vector<std::string> expected = zttest::SplitLines(zttest::RunTool(find, std::string(), 60).out);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Sorted(walker.items), Sorted(expected)) << "levels " << levels;
  }
}

TEST_F(ZtIterateDirTest, DatesAreUtcAndFoldersCarryNone) {
  // POSIX states what must be added to local time to get UTC, hence the minus sign for a zone
  // ahead of it.
  mHome.Set("TZ", "XST-2");  // two hours ahead of UTC
  // Makes the C library take up the new zone, so that a date given in local time would differ from
  // the expected one.
  tzset();
  const std::string path = mHome.WriteFile("dated/file.txt", "12345");
  // 2012-12-13 21:30:59.7 UTC, 23:30:59.7 local time.
  const timespec times[2] = {{1355434259, 700000000}, {1355434259, 700000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::filesystem::create_directories(mHome.Path("dated/folder"));

  RecordingWalker walker;
  walker.Start(SpecOf(mHome.Path("dated")), 0);
  tzset();
  ASSERT_EQ(walker.infos.size(), 2u);
  for (const ZtFileInfo& info : walker.infos) {
    if (info.IsFile()) {
      // The fraction is cut off, not rounded: 59.7 seconds read back as 59. The hour is 21 as in
      // UTC, not the local 23.
      EXPECT_EQ(info.GetModificationDate().GetString(), "2012-12-13 21:30:59");
      EXPECT_EQ(info.GetSize(), 5u);
      EXPECT_EQ(info.GetTypeID(), ZtFourCC("TEXT"));
    } else {
      EXPECT_EQ(info.GetName(), "folder");
      EXPECT_EQ(info.GetSize(), 0u);
      // A folder's dates are all zeros, so code that shows or compares dates has to expect this
      // value.
      EXPECT_EQ(info.GetCreationDate().cmp(ZtDate(0, 0, 0, 0, 0, 0)), 0);
      EXPECT_EQ(info.GetModificationDate().cmp(ZtDate(0, 0, 0, 0, 0, 0)), 0);
    }
  }
}

TEST_F(ZtIterateDirTest, StopEndsTheWalkBeforeTheNextItem) {
  for (int i = 0; i < 5; ++i) mHome.WriteFile("many/f" + std::to_string(i), "x");
  RecordingWalker walker;
  walker.stopAfter = 2;
  walker.Start(SpecOf(mHome.Path("many")), 0);
  EXPECT_EQ(walker.items.size(), 2u);
  EXPECT_TRUE(walker.GetStop());
  walker.stopAfter = 0;
  walker.Start(SpecOf(mHome.Path("many")), 0);  // Start clears the flag
  // Two items from the stopped walk plus all five from the new one, since the recorder does not
  // empty its list between walks.
  EXPECT_EQ(walker.items.size(), 7u);
}

TEST_F(ZtIterateDirTest, LinkedFoldersAreReportedButNotEntered) {
  const std::string root = SmallTree();
  ASSERT_EQ(symlink(root.c_str(), (root + "/sub/loop").c_str()), 0);
  // A relative target counts from the folder that holds the link, so this one leads to the tree
  // folder, just as loop does.
  ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
  ASSERT_EQ(symlink("b.txt", (root + "/sub/b-link").c_str()), 0);
  // There is no target to resolve, so this link is listed as a file under its own name.
  ASSERT_EQ(symlink("nowhere", (root + "/sub/dangling").c_str()), 0);

  ZtIterateDirGetFiles walker;
  walker.Start(SpecOf(root), 0);
  // The links resolve to the tree itself and to b.txt; paths are resolved.
  EXPECT_EQ(Sorted(Names(walker.GetFileList())),
            (std::vector<std::string>{"a.txt", "b.txt", "b.txt", "dangling"}));
  // The real sub and the two links, each listed under its target's name. Entering either link
  // would lead back into sub, and the walk would not end.
  EXPECT_EQ(Sorted(Names(walker.GetFolderList())), (std::vector<std::string>{"sub", "tree", "tree"}));
}

TEST_F(ZtIterateDirTest, ListsSortAndGrowUntilClear) {
  mHome.WriteFile("s/B.txt", "");
  mHome.WriteFile("s/a.txt", "");
  mHome.WriteFile("s/c/A.txt", "");
  ZtIterateDirGetFiles walker;
  walker.Start(SpecOf(mHome.Path("s")), 0);
  // The first flag ignores case; the second compares bare names instead of full paths.
  walker.Sort(true, true);
  // a.txt and A.txt are equal without case; B.txt comes after both.
  EXPECT_EQ(walker.GetFileSpec(0).GetName().cmpIgnoreCase("a.txt"), 0);
  // Either of the two may come first, so both are checked without case.
  EXPECT_EQ(walker.GetFileSpec(1).GetName().cmpIgnoreCase("a.txt"), 0);
  EXPECT_EQ(walker.GetFileSpec(2).GetName(), "B.txt");
  walker.Sort(false, true);
  EXPECT_EQ(Names(walker.GetFileList()), (std::vector<std::string>{"A.txt", "B.txt", "a.txt"}));
  // By character code B comes before a, and a before c, so the file in s/c is last although its
  // bare name would sort first.
  walker.Sort(false, false);  // full names: s/B.txt, s/a.txt, s/c/A.txt
  EXPECT_EQ(Names(walker.GetFileList()), (std::vector<std::string>{"B.txt", "a.txt", "A.txt"}));

  EXPECT_ZT_ERROR(walker.GetFileSpec(walker.GetCount()), ZtErr::IndexError);

  walker.Start(SpecOf(mHome.Path("s/c")), 0);
  // The three files from before plus A.txt a second time: repeated files are not merged.
  EXPECT_EQ(walker.GetCount(), 4);
  // A missing start folder, and below it a start path that is a plain file, add nothing and raise
  // no error.
  walker.Start(SpecOf(mHome.Path("nothing/here")), 0);
  walker.Start(SpecOf(mHome.WriteFile("plain.txt", "not a folder")), 0);
  EXPECT_EQ(walker.GetCount(), 4);
  // This is c from the first walk. The second walk began inside it, and a start folder is not
  // listed.
  EXPECT_EQ(walker.GetFolderCount(), 1);
  walker.Clear();
  EXPECT_EQ(walker.GetCount(), 0);
  EXPECT_EQ(walker.GetFolderCount(), 0);
}

}  // namespace ztiteratedir_test
