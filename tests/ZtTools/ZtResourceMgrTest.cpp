/*
 * Checks how a resource manager finds, lists, loads, saves and removes resources named by a group
 * and a name. Lookups go through the data bases first and then the folders, the last one added
 * first in both. Saving has targets of its own, so tests that save and load back set the same base
 * or folder for both. Data bases are reference counted, and several tests follow who holds a
 * reference; the matrix reader and the singleton are shared by all managers and are reset after
 * use.
 */
#include "ZtTools/ZtResourceMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtTestKit.h"

namespace ztresourcemgr_test {

namespace fs = std::filesystem;

std::vector<std::string> Names(const ZtList<ZtString>& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.emplace_back(list[i].c_str());
  return names;
}

// The length is passed along so that a zero byte inside the text would not cut it short.
std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// Gives each test two empty folders, a manager and, on request, a data base. The manager is
// destroyed after TearDown, so a base added to it stays alive through its own reference until
// then.
class ZtResourceMgrTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    older = folder.Path("older");
    newer = folder.Path("newer");
    fs::create_directories(older);
    fs::create_directories(newer);
  }
  void TearDown() override {
    if (db) db->Delete();
    // The reader is static, so one left registered would reach later tests and spoil the check
    // that LoadMatrix fails without it.
    ZtResourceMgr::SetMatrixReader(nullptr);
  }
  // A data base holding Observer/CIE1931 and the bare key "X".
  ZtDataBase* MakeDB() {
    // Call this once per test: TearDown releases the one base that db points to.
    db = new ZtDataBase();
    db->SetString("Observer/CIE1931", "from the data base");
    db->SetString("Observer/CIE1964", "second");
    db->SetString("X", "bare");
    return db;
  }

  zttest::TempFolder folder;
  std::string older;
  std::string newer;
  ZtDataBase* db = nullptr;
  ZtResourceMgr mgr;
};

// "older" is added first and "newer" second, so the newer Judd wins. The folder's CIE1931 stays
// hidden behind the data base's.
TEST_F(ZtResourceMgrTest, DataBasesComeBeforeFoldersAndNewFoldersBeforeOld) {
  folder.WriteFile("older/Observer/CIE1931", "from a folder");
  folder.WriteFile("older/Observer/Judd", "older Judd");
  folder.WriteFile("newer/Observer/Judd", "newer Judd");
  mgr.AddPath(older.c_str());
  mgr.AddPath(newer.c_str());
  mgr.AddDB(MakeDB());
  EXPECT_EQ(Str(mgr.LoadString("Observer", "CIE1931")), "from the data base");
  EXPECT_EQ(Str(mgr.LoadString("Observer", "Judd")), "newer Judd");
  EXPECT_EQ(Str(mgr.LoadString("AnyGroup", "X")), "bare");  // the bare key answers any group
  ZtString key;
  EXPECT_EQ(mgr.FindDB("Observer", "CIE1931", key), db);
  EXPECT_EQ(Str(key), "Observer/CIE1931");
  // The key still holds the earlier hit here, so finding it empty afterwards shows that a miss
  // clears it.
  EXPECT_EQ(mgr.FindDB("Observer", "Judd", key), nullptr);
  EXPECT_TRUE(key.isEmpty());

  const ZtError missing = zttest::ErrorOf([&] { mgr.LoadString("Observer", "None"); });
  EXPECT_EQ(missing.GetErr(), ZtErr::ResourceErr);
  EXPECT_STREQ(missing.GetErrName(), "Observer/None");
  EXPECT_ZT_ERROR(mgr.LoadDB("Observer", "None"), ZtErr::ResourceErr);
}

TEST_F(ZtResourceMgrTest, FilesAreFoundWithOrWithoutTheirExtension) {
  folder.WriteFile("older/FontMetrics/Times-Roman.afm", "metrics");
  folder.WriteFile("older/Loose.afm", "loose");
  // The name would match "Folder" without its extension, but a directory must not be returned as a
  // resource.
  folder.WriteFile("older/FontMetrics/Folder.afm/inner", "a folder is no resource");
  // The trailing slash must not show up doubled in the full names below.
  mgr.AddPath((older + "/").c_str());
  EXPECT_EQ(Str(mgr.FindFS("FontMetrics", "Times-Roman").GetFullName()),
            older + "/FontMetrics/Times-Roman.afm");
  EXPECT_EQ(Str(mgr.FindFS("FontMetrics", "Times-Roman.afm").GetFullName()),
            older + "/FontMetrics/Times-Roman.afm");
  EXPECT_EQ(Str(mgr.FindFS("FontMetrics", "Loose").GetFullName()),
            older + "/Loose.afm");  // the folder's own files
  EXPECT_EQ(Str(mgr.FindFS("", "Loose.afm").GetFullName()), older + "/Loose.afm");
  EXPECT_FALSE(mgr.FindFS("", "Times-Roman").IsFile());  // an empty group looks only at the folder itself
  EXPECT_FALSE(mgr.FindFS("FontMetrics", "Folder").IsFile());
  EXPECT_FALSE(mgr.FindFS("Missing", "Nothing").IsFile());
}

TEST_F(ZtResourceMgrTest, FileReferencesAreFollowed) {
  const std::string target = folder.WriteFile("data/x.icc", "profile bytes");
  // SetSaveDB says where saves go and AddDB what lookups search, so the base is given to both.
  // MakeDB has to run first, since it sets db.
  mgr.SetSaveDB(MakeDB());
  mgr.AddDB(db);
  // With true the save goes to the data base, as a reference and not as the file's bytes. The
  // resource is named after the file without its extension: "x.icc" becomes "x".
  mgr.SaveFileSpec("Profiles", ZtFileSpec(ZtString(target.c_str())), true);
  EXPECT_EQ(Str(db->GetString("Profiles/x", "")), "file:" + target);
  EXPECT_EQ(Str(mgr.LoadString("Profiles", "x")), "profile bytes");
  EXPECT_EQ(Str(mgr.LoadStringRaw("Profiles", "x")), "file:" + target);
  // A prefix with no path behind it is plain text and comes back unchanged.
  mgr.SaveString("Profiles", "bare", "file:", true);
  EXPECT_EQ(Str(mgr.LoadString("Profiles", "bare")), "file:");
  mgr.SaveString("Profiles", "gone", ("file:" + folder.Path("none")).c_str(), true);
  // The resource itself is found, so the error is about opening its file and is not ResourceErr.
  EXPECT_ZT_ERROR(mgr.LoadString("Profiles", "gone"), ZtErr::FileNotOpen);
}

// Two names from the data base, one from the newer folder and two from the older make five,
// repeats kept. The bare key "X", the subfolder and the missing folder add nothing.
TEST_F(ZtResourceMgrTest, EnumResourcesListsDataBasesThenFoldersWithRepeats) {
  folder.WriteFile("older/Observer/CIE1931.txt", "x");
  folder.WriteFile("older/Observer/Old.txt", "x");
  folder.WriteFile("newer/Observer/CIE1931.txt", "x");
  fs::create_directories(newer + "/Observer/SubFolder");
  mgr.AddPath(older.c_str());
  mgr.AddPath(newer.c_str());
  mgr.AddPath(folder.Path("missing").c_str());
  mgr.AddDB(MakeDB());
  std::vector<std::string> names = Names(mgr.EnumResources("Observer"));
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "CIE1931");
  EXPECT_EQ(names[1], "CIE1964");
  EXPECT_EQ(names[2], "CIE1931");  // the newer folder
  // The older folder's files in the walk's order.
  std::sort(names.begin() + 3, names.end());
  EXPECT_EQ(names[3], "CIE1931");
  EXPECT_EQ(names[4], "Old");
}

TEST_F(ZtResourceMgrTest, DataBasesAndFoldersComeOffNewestFirst) {
  auto* a = new ZtDataBase();
  a->SetString("G/n", "A");
  auto* b = new ZtDataBase();
  b->SetString("G/n", "B");
  mgr.AddDB(a);
  mgr.AddDB(b);
  EXPECT_EQ(Str(mgr.LoadString("G", "n")), "B");
  mgr.RemoveDB();
  // One reference is left, the test's own, which it gives up with Delete at the end.
  EXPECT_EQ(b->RefCount(), 1);  // released
  EXPECT_EQ(Str(mgr.LoadString("G", "n")), "A");
  mgr.RemoveDB();
  EXPECT_ZT_ERROR(mgr.RemoveDB(), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mgr.RemovePath(), ZtErr::IndexError);
  mgr.AddPath(older.c_str());
  mgr.RemovePath();
  a->Delete();
  b->Delete();
}

TEST_F(ZtResourceMgrTest, LoadDBBorrowsOrReads) {
  mgr.AddDB(MakeDB());
  db->GetDB("Settings/Nested", true)->SetString("k", "v");
  // This base lives inside db and is only borrowed, so the test does not delete it.
  ZtDataBase* borrowed = mgr.LoadDB("Settings", "Nested");
  ASSERT_NE(borrowed, nullptr);
  EXPECT_EQ(Str(borrowed->GetString("k", "")), "v");

  ZtDataBase onDisk;
  onDisk.SetString("a", "1");
  fs::create_directories(older + "/Settings");
  onDisk.WriteToFile(ZtFileSpec(ZtString((older + "/Settings/Stored.txt").c_str())));
  mgr.AddPath(older.c_str());
  // Read from a file, the base is a new one that belongs to the caller, hence the Delete below.
  ZtDataBase* read = mgr.LoadDB("Settings", "Stored");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Str(read->GetString("a", "")), "1");
  read->Delete();
}

TEST_F(ZtResourceMgrTest, SavingNeedsItsTargetAndRemovingOnlyFiles) {
  // Neither target is set yet, so saving fails both to a data base (true) and to a folder (false).
  EXPECT_ZT_ERROR(mgr.SaveString("G", "n", "v", true), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(mgr.SaveString("G", "n", "v", false), ZtErr::ArgErr);
  fs::create_directories(older + "/G");
  mgr.SetSavePath(older.c_str());
  mgr.AddPath(older.c_str());
  EXPECT_EQ(Str(mgr.SaveString("G", "n.txt", "saved", false)), "n.txt");
  EXPECT_EQ(zttest::ReadFile(older + "/G/n.txt"), "saved");
  EXPECT_EQ(Str(mgr.LoadString("G", "n")), "saved");
  mgr.RemoveResource("G", "n");
  EXPECT_FALSE(fs::exists(older + "/G/n.txt"));
  mgr.RemoveResource("G", "n");  // none left: nothing

  mgr.AddDB(MakeDB());
  // Only files can be removed; a resource held in a data base raises an error.
  EXPECT_ZT_ERROR(mgr.RemoveResource("Observer", "CIE1931"), ZtErr::UndefProc);
}

// A small reader that puts the text's length into the first cell, so a test can tell which text it
// was given: "from the data base" gives 18.
ZtMatrix TwoColumns(const ZtString& text) {
  ZtMatrix m(1, 2, 0);
  m(0, 0) = static_cast<double>(text.length());
  return m;
}

TEST_F(ZtResourceMgrTest, LoadMatrixNeedsARegisteredReader) {
  mgr.AddDB(MakeDB());
  EXPECT_ZT_ERROR(mgr.LoadMatrix("Observer", "CIE1931"), ZtErr::UndefProc);
  ZtResourceMgr::SetMatrixReader(TwoColumns);
  const ZtMatrix m = mgr.LoadMatrix("Observer", "CIE1931");
  EXPECT_EQ(m.Width(), 2);
  EXPECT_EQ(m(0, 0), 18);  // the text reached the reader
  // With a reader registered, a missing resource still raises the lookup's own error.
  EXPECT_ZT_ERROR(mgr.LoadMatrix("Observer", "None"), ZtErr::ResourceErr);
}

TEST(ZtResourceMgrSingletonTest, TheFirstManagerIsTheSingleton) {
  // Start without an instance, whatever ran before in this process.
  ZtResourceMgr::DeleteInstance();
  ZtResourceMgr* instance = ZtResourceMgr::Instance();
  EXPECT_EQ(ZtResourceMgr::Instance(), instance);
  ZtDataBase* shared = new ZtDataBase();
  {
    // A manager made later does not take the singleton's place. It adds its own reference to the
    // base, making 2, and gives it back when the scope ends.
    ZtResourceMgr privateOne(shared);
    EXPECT_EQ(ZtResourceMgr::Instance(), instance);
    EXPECT_EQ(shared->RefCount(), 2);
  }
  EXPECT_EQ(shared->RefCount(), 1);
  shared->Delete();
  ZtResourceMgr::DeleteInstance();
}

}  // namespace ztresourcemgr_test
