// Profile display lists: separators, look-ups, sorting, storing in a data
// base, filling from folders, and the system profile folders.

#include "ZtICC/ZtProfileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfileFiles.h"
#include "support/ZtTestKit.h"

namespace ztprofilelist_test {

using zticc_test::FolderSpec;
using zticc_test::Name;
using zticc_test::Spec;
using zticc_test::WriteProfileFile;

// Separators come back like profiles, as their padded title, so one vector comparison checks
// count, order and titles together.
std::vector<std::string> Names(const ZtProfileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(Name(list.GetProfile(i)));
  return names;
}

// A plain separator is 23 hyphens. A titled one is padded to the same width as long as the title
// leaves room for it.
const std::string kHyphens(23, '-');

// An empty string asks for a plain separator. It is dropped when the list is empty and again when
// the last entry is already a separator, so three calls leave a single one, at index 1.
TEST(ZtProfileListTest, PlainSeparatorsNeverLeadOrRepeat) {
  ZtProfileList list;
  list.AddSeparator(ZtString());
  EXPECT_EQ(list.GetCount(), 0);
  list.AddProfile(Spec("/p/a.icc"), false);
  list.AddSeparator(ZtString());
  list.AddSeparator(ZtString());
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.IsSeparator(1));
  EXPECT_FALSE(list.IsSeparator(0));
  // A separator is stored as a file spec whose folder and file name are both the hyphens, hence 23
  // hyphens, a slash and 23 more.
  EXPECT_EQ(zttest::Bytes(list.GetProfile(1).GetFullName()), kHyphens + "/" + kHyphens);
  EXPECT_EQ(zttest::Bytes(ZtProfileList::SeparatorString()), kHyphens);
}

struct TitleCase {
  const char* title;
  std::string name;
};

class ZtProfileListTitleTest : public ::testing::TestWithParam<TitleCase> {};

// The second AddSeparator finds a separator at the end and renames it instead of adding another,
// so the count stays 2.
TEST_P(ZtProfileListTitleTest, ATitleReplacesTheSeparatorAtTheEnd) {
  ZtProfileList list;
  list.AddProfile(Spec("/p/a.icc"), false);
  list.AddSeparator(ZtString());
  list.AddSeparator(ZtString(GetParam().title));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.IsSeparator(1));
  EXPECT_EQ(Name(list.GetProfile(1)), GetParam().name);
  // The title goes into the name part alone. The folder part keeps its plain hyphens whatever the
  // title is.
  EXPECT_EQ(zttest::Bytes(list.GetProfile(1).GetPath()), kHyphens + "/");
}

// The name is two hyphens, the title in brackets, then hyphens up to 23 characters but at least
// two. "Display" makes 11 characters and gets 12 hyphens; 17 bytes make 21 and get exactly two;
// the 24-byte title still gets two, so the name grows to 30.
INSTANTIATE_TEST_SUITE_P(Titles, ZtProfileListTitleTest,
                         ::testing::Values(TitleCase{"Display", "--[Display]------------"},
                                           TitleCase{"RGB", "--[RGB]" + std::string(16, '-')},
                                           TitleCase{"SixteenBytes1234", "--[SixteenBytes1234]---"},
                                           TitleCase{"Seventeen bytes!!", "--[Seventeen bytes!!]--"},
                                           TitleCase{"A much longer title here",
                                                     "--[A much longer title here]--"}));

// Unlike a plain separator, a titled one may open the list. After a profile there is no separator
// to replace, so "Next" becomes a new entry and "Top" stays as it was.
TEST(ZtProfileListTest, ATitledSeparatorAfterAProfileIsAppended) {
  ZtProfileList list;
  list.AddSeparator(ZtString("Top"));
  list.AddProfile(Spec("/p/a.icc"), false);
  list.AddSeparator(ZtString("Next"));
  EXPECT_EQ(Names(list),
            (std::vector<std::string>{"--[Top]----------------", "a.icc", "--[Next]---------------"}));
}

// With false, AddProfile refuses a profile whose file name is already listed, even from another
// folder. With true it compares full names, so /two/a.icc joins /one/a.icc.
TEST(ZtProfileListTest, AddingAndInsertingKeepNamesAndEntriesOnce) {
  ZtProfileList list;
  list.AddProfile(Spec("/one/a.icc"), false);
  list.AddProfile(Spec("/two/a.icc"), false);
  EXPECT_EQ(list.GetCount(), 1);
  list.AddProfile(Spec("/two/a.icc"), true);
  EXPECT_EQ(list.GetCount(), 2);
  // InsertProfile refuses a full name that is already in the list, so nothing moves and the count
  // stays 2.
  list.InsertProfile(0, Spec("/two/a.icc"));
  EXPECT_EQ(list.GetCount(), 2);
  list.InsertProfile(0, Spec("/three/b.icc"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b.icc", "a.icc", "a.icc"}));
  // The list is now /three/b.icc, /one/a.icc, /two/a.icc. Index 2 is overwritten in place, then
  // removing index 1 moves c.icc down.
  list.SetProfile(2, Spec("/two/c.icc"));
  list.RemoveProfile(1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b.icc", "c.icc"}));
}

// FindName minds case, while FindFullName minds it only when its second argument is true. A miss
// gives -1 and raises no error.
TEST(ZtProfileListTest, FindsByNameAndFullName) {
  ZtProfileList list;
  list.AddProfile(Spec("/one/Alpha.icc"), false);
  list.AddProfile(Spec("/two/beta.icc"), false);
  EXPECT_EQ(list.FindName(ZtString("beta.icc")), 1);
  EXPECT_EQ(list.FindName(ZtString("BETA.icc")), -1);
  EXPECT_EQ(list.FindFullName(ZtString("/ONE/alpha.ICC"), false), 0);
  EXPECT_EQ(list.FindFullName(ZtString("/ONE/alpha.ICC"), true), -1);
  EXPECT_EQ(list.FindFullName(ZtString("/one/Alpha.icc"), true), 0);
}

// With one entry, 0 is the only index that can be read, replaced or removed. The count at the end
// shows that the refused calls changed nothing.
TEST(ZtProfileListTest, BadIndexesRaiseIndexError) {
  ZtProfileList list;
  list.AddProfile(Spec("/one/a.icc"), false);
  EXPECT_ZT_ERROR(list.GetProfile(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(list.GetProfile(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(list.IsSeparator(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(list.SetProfile(1, Spec("/x.icc")), ZtErr::IndexError);
  EXPECT_ZT_ERROR(list.RemoveProfile(2), ZtErr::IndexError);
  EXPECT_ZT_ERROR(list.InsertProfile(3, Spec("/x.icc")), ZtErr::IndexError);
  EXPECT_EQ(list.GetCount(), 1);
}

// The first flag of Sort ignores case, the second compares file names instead of full names.
// Minding case puts "Beta" before "alpha", as capitals have lower byte values; by full name the
// folders /a, /b and /c decide.
TEST(ZtProfileListTest, SortsByNameOrFullNameWithOrWithoutCase) {
  ZtProfileList list;
  for (const char* path : {"/b/zeta.icc", "/a/Beta.icc", "/c/alpha.icc"}) list.AddProfile(Spec(path), false);
  list.Sort(true, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha.icc", "Beta.icc", "zeta.icc"}));
  list.Sort(false, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Beta.icc", "alpha.icc", "zeta.icc"}));
  list.Sort(true, false);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Beta.icc", "zeta.icc", "alpha.icc"}));
}

TEST(ZtProfileListTest, SavesAndLoadsThroughADataBase) {
  ZtProfileList list;
  list.AddProfile(Spec("/one/a.icc"), false);
  list.AddSeparator(ZtString("T"));
  list.AddProfile(Spec("/two/b.icc"), false);
  ZtDataBase db;
  // Save must empty the data base first. If this entry survived, the count below would be 4.
  db.SetString("stale", "x");
  list.Save(&db, false);
  ASSERT_EQ(db.GetCount(), 3);
  // Each entry is stored under its index in decimal, and its value is the file name or, with true,
  // the full name.
  EXPECT_EQ(zttest::Bytes(db.GetIndexedName(2)), "2");
  EXPECT_EQ(zttest::Bytes(db.GetIndexedValue(0)), "a.icc");
  ZtProfileList names;
  // Saving without folders loses them for good: the loaded entry has "a.icc" as its full name.
  names.Load(&db);
  EXPECT_EQ(zttest::Bytes(names.GetProfile(0).GetFullName()), "a.icc");

  list.Save(&db, true);
  ZtProfileList full;
  // Load replaces what the list held, so this profile must not show up among the three loaded
  // ones.
  full.AddProfile(Spec("/old.icc"), false);
  full.Load(&db);
  ASSERT_EQ(full.GetCount(), 3);
  EXPECT_EQ(zttest::Bytes(full.GetProfile(2).GetFullName()), "/two/b.icc");
  // Saved with full names, the separator keeps its folder of hyphens and is still known as one
  // after loading.
  EXPECT_TRUE(full.IsSeparator(1));
  // A null data base empties the list on Load, and Save simply returns.
  full.Load(nullptr);
  EXPECT_EQ(full.GetCount(), 0);
  list.Save(nullptr, true);
}

class ZtProfileListFolderTest : public zttest::QuietTest {
 protected:
  // Each file tests one rule: a profile with other signatures, a profile name with unusable
  // contents, a foreign extension, a hidden file, a name repeated in a sub-folder, and a profile
  // two levels down.
  void SetUp() override {
    WriteProfileFile(mFolder.Path("top/display.icc"));
    WriteProfileFile(mFolder.Path("top/printer.icm"),
                     {.deviceClass = ZtICCSig("prtr"), .colorSpace = ZtICCSig("CMYK")});
    mFolder.WriteFile("top/broken.icc", "not a profile");
    mFolder.WriteFile("top/notes.txt", "text");
    WriteProfileFile(mFolder.Path("top/.hidden.icc"));
    WriteProfileFile(mFolder.Path("top/sub/display.icc"));
    WriteProfileFile(mFolder.Path("top/sub/second.icc"));
    WriteProfileFile(mFolder.Path("top/sub/deeper/third.icc"));
  }
  zttest::TempFolder mFolder;
};

// Zero means no filter, and the last argument is the depth, here no sub-folders. Nothing needs
// opening, so broken.icc is listed on its extension alone. Sorting comes first because the order
// in which a folder is read is not fixed.
TEST_F(ZtProfileListFolderTest, WithoutFiltersEveryProfileFileIsAddedUnopened) {
  ZtProfileList list;
  list.AppendFolder(FolderSpec(mFolder.Path("top")), 0, 0, 0, 0, 0, 0, 0);
  list.Sort(true, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"broken.icc", "display.icc", "printer.icm"}));
}

// Any filter makes the files be opened, which is when broken.icc drops out. Depth 2 reaches
// third.icc in sub/deeper, and the second display.icc is left out because its name is already
// listed.
TEST_F(ZtProfileListFolderTest, AFilterOpensEachFileAndSkipsBrokenOnes) {
  ZtProfileList list;
  list.AppendFolder(FolderSpec(mFolder.Path("top")), ZtICCSig("mntr"), 0, 0, 0, 0, 0, 2);
  list.Sort(true, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"display.icc", "second.icc", "third.icc"}));
  ZtProfileList cmyk;
  cmyk.AppendFolder(FolderSpec(mFolder.Path("top")), 0, ZtICCSig("CMYK"), 0, 0, 0, 0, 2);
  EXPECT_EQ(Names(cmyk), (std::vector<std::string>{"printer.icm"}));
}

// Depth 1 takes in sub but not sub/deeper, so third.icc is missing. A folder that does not exist
// adds nothing and raises no error.
TEST_F(ZtProfileListFolderTest, DepthLimitsTheSubFolders) {
  ZtProfileList list;
  list.AppendFolder(FolderSpec(mFolder.Path("top")), ZtICCSig("mntr"), 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(list.GetCount(), 2);  // display.icc once, second.icc
  ZtProfileList missing;
  missing.AppendFolder(FolderSpec(mFolder.Path("nowhere")), 0, 0, 0, 0, 0, 0, 2);
  EXPECT_EQ(missing.GetCount(), 0);
}

// The system profile folders are found once per process; each test here
// empties the list so that they are looked for in its own temporary home.
class ZtProfileListSystemTest : public zttest::QuietTest {
 protected:
  // The variable holds a trailing slash, a relative entry and sys1 twice. The search must cope
  // with the slash, skip the relative entry and take sys1 once.
  void SetUp() override {
    ZtProfileList::ProfileFolders().Clear();
    mHome.Set("XDG_DATA_DIRS",
              mHome.Path("sys1") + ":" + mHome.Path("sys2") + "/:relative:" + mHome.Path("sys1"));
  }
  // The folder list is shared by the whole process, so a later test would otherwise look in
  // folders of this temporary home.
  void TearDown() override { ZtProfileList::ProfileFolders().Clear(); }
  std::vector<std::string> Folders() {
    std::vector<std::string> folders;
    const ZtList<ZtFileSpec>& list = ZtProfileList::ProfileFolders();
    for (int i = 0; i < list.GetCount(); ++i) folders.push_back(list[i].GetFullName().c_str());
    return folders;
  }
  zttest::TempHome mHome;
};

// The order of the folders decides which of two equal names is met first: the user's own, the
// local profiles, then the system folders as the variable names them.
TEST_F(ZtProfileListSystemTest, FindsTheFoldersOnceInOrderAndFilters) {
  WriteProfileFile(mHome.Path("home/data/icc/mine.icc"));
  WriteProfileFile(mHome.Path("local-profiles/shared.icc"), {.creator = ZtICCSig("XJT ")});
  WriteProfileFile(mHome.Path("sys1/color/icc/mine.icc"));
  WriteProfileFile(mHome.Path("sys1/color/icc/sub/inner.icc"));
  WriteProfileFile(mHome.Path("sys1/color/icc/sub/deeper/two.icc"));
  WriteProfileFile(mHome.Path("sys1/color/icc/sub/deeper/deepest/three.icc"));  // beyond two levels
  WriteProfileFile(mHome.Path("sys2/color/icc/printer.icc"), {.deviceClass = ZtICCSig("prtr")});
  WriteProfileFile(mHome.Path("sys2/color/icc/mine.icc"));
  mHome.WriteFile("sys2/color/icc/broken.icc", "broken");

  // The capture has to be in place before AppendProfiles, which reports the broken file while it
  // collects. Here files are opened even without a filter, unlike in AppendFolder.
  zttest::DebugCapture capture;
  const zttest::ScopedDebugLevel level(0);
  ZtProfileList all;
  all.AppendProfiles(0, 0, 0, 0, 0, 0);
  // Each folder with two levels of its sub-folders (where packages put
  // their profiles).
  EXPECT_EQ(Folders(), (std::vector<std::string>{
                           mHome.Path("home/data/icc/"), mHome.Path("local-profiles/"),
                           mHome.Path("sys1/color/icc/"), mHome.Path("sys1/color/icc/sub/"),
                           mHome.Path("sys1/color/icc/sub/deeper/"), mHome.Path("sys2/color/icc/")}));
  // The user's mine.icc does not hide the system's file of that name: both
  // are listed, the user's first; of the system's two, the first.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"mine.icc", "shared.icc", "mine.icc", "inner.icc",
                                                  "two.icc", "printer.icc"}));
  EXPECT_NE(capture.Text().find("Broken profile: " + mHome.Path("sys2/color/icc/broken.icc") + "\n"),
            std::string::npos);

  // The first, second and fourth arguments are device class, colour space and creator. A profile
  // must match each one that is not zero, and shared.icc alone was written with this creator.
  ZtProfileList filtered;
  filtered.AppendProfiles(ZtICCSig("mntr"), ZtICCSig("RGB "), 0, ZtICCSig("XJT "), 0, 0);
  EXPECT_EQ(Names(filtered), (std::vector<std::string>{"shared.icc"}));

  // Found once: a folder made later is not walked.
  WriteProfileFile(mHome.Path("other/color/icc/late.icc"));
  // The folder list is no longer empty, so the new value of the variable is not looked at.
  mHome.Set("XDG_DATA_DIRS", mHome.Path("other"));
  ZtProfileList again;
  again.AppendProfiles(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Names(again), Names(all));
}

// A folder added while the list is empty fills it, and a filled list stops the search, so y.icc in
// sys1 is not found. Adding the same folder again changes nothing.
TEST_F(ZtProfileListSystemTest, AddedFoldersAreKeptOnceAndUsedInsteadOfDiscovery) {
  WriteProfileFile(mHome.Path("extra/x.icc"));
  WriteProfileFile(mHome.Path("sys1/color/icc/y.icc"));
  ZtProfileList::AddProfileFolder(FolderSpec(mHome.Path("extra")));
  ZtProfileList::AddProfileFolder(FolderSpec(mHome.Path("extra")));
  ZtProfileList list;
  list.AppendProfiles(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Folders(), (std::vector<std::string>{mHome.Path("extra/")}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"x.icc"}));
}

}  // namespace ztprofilelist_test
