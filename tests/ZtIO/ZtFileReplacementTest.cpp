// The data-base tests cover replacing, permissions, links and open errors;
// these cover what only the stream form offers.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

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
