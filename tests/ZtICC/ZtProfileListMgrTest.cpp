// The installed-profile registry: scanning own and system folders, the
// look-ups, installing, filling display lists and the dump; checked against
// lcms2 on Debian's profiles.

#include "ZtICC/ZtProfileListMgr.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCProfileFiles.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"

namespace ztprofilelistmgr_test {

namespace fs = std::filesystem;
using zticc_test::FolderSpec;
using zticc_test::Name;
using zticc_test::ProfileFileSpec;
using zticc_test::Spec;
using zticc_test::WriteProfileFile;

// Own folders "own1" and "own2", the system folders in the temporary home:
// the user's profile folder and "sys/color/icc" of the system data folders.
class ZtProfileListMgrTest : public zttest::QuietTest {
 protected:
  // The folder list of ZtProfileList is static and outlives a test, so it is cleared first to make
  // the search run again with the new environment. own1 and own2 are registered without being
  // created; the tests make them when they write files there.
  void SetUp() override {
    ZtProfileList::ProfileFolders().Clear();
    mHome.Set("XDG_DATA_DIRS", mHome.Path("sys"));
    fs::create_directories(mHome.Path("sys/color/icc"));
    ZtList<ZtFileSpec> own;
    own.AddBack(FolderSpec(mHome.Path("own1")));
    own.AddBack(FolderSpec(mHome.Path("own2")));
    mMgr.SetProfileFolders(own);
  }
  // Later tests in the same process would otherwise still see the folders of a temporary home that
  // is gone.
  void TearDown() override { ZtProfileList::ProfileFolders().Clear(); }

  std::string Own(const std::string& name, const ProfileFileSpec& spec = {}) {
    return WriteProfileFile(mHome.Path("own1/" + name), spec);
  }
  std::string System(const std::string& name, const ProfileFileSpec& spec = {}) {
    return WriteProfileFile(mHome.Path("sys/color/icc/" + name), spec);
  }
  std::vector<std::string> Registered() {
    std::vector<std::string> files;
    for (int i = 0; i < mMgr.GetCount(); ++i) files.push_back(mMgr.GetProfileSpec(i).GetFullName().c_str());
    return files;
  }
  std::vector<std::string> Names(const ZtProfileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(Name(list.GetProfile(i)));
    return names;
  }

  // Declared ahead of mMgr, so the manager is destroyed first, while the temporary home still
  // exists.
  zttest::TempHome mHome;
  ZtProfileListMgr mMgr;
};

TEST_F(ZtProfileListMgrTest, OwnFoldersComeFirstSortedThenTheSystemFolders) {
  Own("b.icc");
  Own("sub/A.icc");
  Own("sub/deeper/c.icc");
  // Third level below own1: the scan goes two subfolders deep, so this file is missing from the
  // list below.
  Own("sub/deeper/too/deep.icc");
  WriteProfileFile(mHome.Path("own2/a.icc"));
  System("z.icc");
  System("y.icc");
  mHome.WriteFile("sys/color/icc/broken.icc", "not a profile");
  // Within own1 the files are ordered by name without regard to case or subfolder: A, b, c. The
  // sort does not cross folders, since own2/a.icc follows own1's c.icc, and the system files come
  // last.
  EXPECT_EQ(Registered(),
            (std::vector<std::string>{mHome.Path("own1/sub/A.icc"), mHome.Path("own1/b.icc"),
                                      mHome.Path("own1/sub/deeper/c.icc"), mHome.Path("own2/a.icc"),
                                      mHome.Path("sys/color/icc/y.icc"), mHome.Path("sys/color/icc/z.icc")}));
}

// Files named as profiles whose header does not read are not registered
// but kept, own and system folders alike, and found again at each rebuild.
TEST_F(ZtProfileListMgrTest, FilesThatAreNoProfileAreKeptAsUnreadable) {
  Own("good.icc");
  mHome.WriteFile("own1/empty.icc", "");
  // 200 bytes are more than the 128 of an ICC header, so this file is refused for its content,
  // whereas empty.icc has no header at all.
  mHome.WriteFile("sys/color/icc/broken.icc", std::string(200, 'x'));
  mHome.WriteFile("sys/color/icc/notes.txt", "not named as a profile");
  const auto unreadable = [&] {
    std::vector<std::string> files;
    const ZtList<ZtFileSpec> found = mMgr.GetUnreadableProfiles();
    for (int i = 0; i < found.GetCount(); ++i) files.push_back(found[i].GetFullName().c_str());
    return files;
  };
  EXPECT_EQ(Registered(), std::vector<std::string>{mHome.Path("own1/good.icc")});
  EXPECT_EQ(unreadable(),
            (std::vector<std::string>{mHome.Path("own1/empty.icc"), mHome.Path("sys/color/icc/broken.icc")}));
  fs::remove(mHome.Path("own1/empty.icc"));
  mMgr.SetDirty(true);
  EXPECT_EQ(unreadable(), std::vector<std::string>{mHome.Path("sys/color/icc/broken.icc")});
}

// Update returns whether the registered list changed, in files or in order. Its first argument
// forces a rescan; without it a clean registry is left as it is.
TEST_F(ZtProfileListMgrTest, SortModesAndChangeReports) {
  Own("b.icc");
  Own("sub/a.icc");
  mMgr.SetSortMode(2);  // full path
  EXPECT_TRUE(mMgr.Update(false, true));
  // By path, own1/b.icc comes before own1/sub/a.icc; by name, as in mode 1 below, a.icc comes
  // first.
  EXPECT_EQ(Name(mMgr.GetProfileSpec(0)), "b.icc");
  EXPECT_FALSE(mMgr.Update(false, true));  // clean: nothing done
  EXPECT_FALSE(mMgr.Update(true, true));   // same files
  mMgr.SetSortMode(1);
  EXPECT_TRUE(mMgr.Update(true, true));  // same files, other order
  EXPECT_EQ(Name(mMgr.GetProfileSpec(0)), "a.icc");
  Own("c.icc");
  EXPECT_EQ(mMgr.GetCount(), 2);  // not dirty: no rescan
  mMgr.SetDirty(true);
  EXPECT_EQ(mMgr.GetCount(), 3);
}

TEST_F(ZtProfileListMgrTest, SameNamesInOwnAndSystemFolders) {
  Own("same.icc");
  WriteProfileFile(mHome.Path("own2/same.icc"));
  System("SAME.icc");
  System("other.icc");
  EXPECT_EQ(mMgr.GetCount(), 4);
  // With false as second argument a system file is left out when an own folder has a file of that
  // name, whatever the case: SAME.icc goes, so four files become three. Equal names in two own
  // folders both stay.
  EXPECT_TRUE(mMgr.Update(true, false));
  EXPECT_EQ(Registered(), (std::vector<std::string>{mHome.Path("own1/same.icc"), mHome.Path("own2/same.icc"),
                                                    mHome.Path("sys/color/icc/other.icc")}));
}

TEST_F(ZtProfileListMgrTest, AScanWithoutSystemFilesKeepsThePreviousOnes) {
  System("kept.icc");
  EXPECT_EQ(mMgr.GetCount(), 1);
  // The folders are looked for again, now in an empty place.
  ZtProfileList::ProfileFolders().Clear();
  mHome.Set("XDG_DATA_DIRS", mHome.Path("empty"));
  // kept.icc is still on disk but no longer in a searched folder. As the rescan finds no system
  // files at all, the registry keeps the system entries it had.
  mMgr.SetDirty(true);
  EXPECT_EQ(Registered(), (std::vector<std::string>{mHome.Path("sys/color/icc/kept.icc")}));
}

TEST_F(ZtProfileListMgrTest, LooksUpByNameFileAndDescription) {
  // The indexes follow from the scan order: Display One.icc is 0, other.icc 1, and after the own
  // folder gray.icc 2 and sRGB-like.icc 3. gray.icc shares the description of the first file, so
  // the colour space filter is what picks it.
  Own("Display One.icc", {.description = "Display One"});
  Own("other.icc", {.description = "Display-One"});
  System("sRGB-like.icc", {.description = "sRGB like", .format = 4});
  ProfileFileSpec colorSpec{.description = "Display One", .colorSpace = ZtICCSig("GRAY")};
  System("gray.icc", colorSpec);

  // The first look-up of a fresh manager scans.
  EXPECT_EQ(mMgr.FindProfile(ZtString("Display-One"), nullptr, nullptr, 0, 0), 1);
  EXPECT_EQ(Name(mMgr.GetProfileSpec(mMgr.FindProfile(ZtString("Display One"), nullptr, nullptr, 0, 0))),
            "Display One.icc");
  EXPECT_EQ(Name(mMgr.GetProfileSpec(
                mMgr.FindProfile(ZtString("Display One"), nullptr, nullptr, ZtICCSig("GRAY"), 0))),
            "gray.icc");
  EXPECT_EQ(mMgr.FindProfile(ZtString("nothing"), nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(mMgr.FindProfileByName(ZtString("OTHER.ICC")), 1);
  EXPECT_EQ(mMgr.FindProfileBySpec(Spec(mHome.Path("own1/OTHER.icc"))), 1);
  EXPECT_EQ(mMgr.FindProfileByName(ZtString("missing.icc")), -1);

  // By profile ID: a version 4 file carries the ID of its bytes.
  const int v4 = mMgr.FindProfileByName(ZtString("sRGB-like.icc"));
  unsigned char id[16];
  mMgr.GetProfileID(v4, id);
  EXPECT_FALSE(ZtProfileListMgr::ProfileIDIsZero(id));
  // A matching nonzero ID is enough: the description fits no file here and the profile is still
  // found. An all-zero ID counts as none given, so the next look-up goes by description.
  EXPECT_EQ(mMgr.FindProfile(ZtString("any description"), id, nullptr, 0, 0), v4);
  unsigned char zero[16] = {};
  EXPECT_EQ(mMgr.FindProfile(ZtString("sRGB like"), zero, nullptr, 0, 0), v4);
  // Nonzero in its first byte, so it counts as an ID; the matching description does not make up
  // for the mismatch.
  unsigned char wrong[16] = {1};
  EXPECT_EQ(mMgr.FindProfile(ZtString("sRGB like"), wrong, nullptr, 0, 0), -1);
  EXPECT_EQ(mMgr.FindProfile(ZtString("sRGB like"), nullptr, nullptr, 0, 0x02000000), -1);
}

TEST_F(ZtProfileListMgrTest, DetailsAreReadOnceAndFailuresKept) {
  // The characterization name is the word after ICCHDAT, here FOGRA39; the text of b.icc starts
  // otherwise and gives an empty name.
  Own("a.icc", {.description = "Alpha", .targ = "ICCHDAT FOGRA39 more words"});
  Own("b.icc", {.description = "Beta", .targ = "CGATS.17 data"});
  Own("c.icc", {.description = "Gamma"});
  ASSERT_EQ(mMgr.GetCount(), 3);
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileDescription(0)), "Alpha");
  EXPECT_EQ(zttest::Bytes(mMgr.GetICCCharacterizationName(0)), "FOGRA39");
  EXPECT_EQ(zttest::Bytes(mMgr.GetICCCharacterizationName(1)), "");
  const auto* header = static_cast<const icHeader*>(mMgr.GetProfileHeader(1));
  EXPECT_EQ(header->deviceClass, ZtICCSig("mntr"));

  // Details are read once: a changed file shows after UpdateProfile only.
  Own("a.icc", {.description = "Changed"});
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileDescription(0)), "Alpha");

  // Damage c.icc's tags after its header was registered: the full read fails
  // once and is not tried again.
  std::string bytes = zttest::ReadFile(mHome.Path("own1/c.icc"));
  // 140 bytes keep the 128-byte header and the tag count but cut the first 12-byte tag table entry
  // after 8 bytes, so the header is whole while the tags cannot be read.
  bytes.resize(140);
  zttest::WriteFile(mHome.Path("own1/c.icc"), bytes);
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileDescription(2)), "");
  Own("c.icc", {.description = "Gamma"});
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileDescription(2)), "");
  mMgr.UpdateProfile(Spec(mHome.Path("own1/c.icc")));
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileDescription(2)), "Gamma");
}

TEST_F(ZtProfileListMgrTest, RegistersSingleFiles) {
  Own("a.icc");
  // The count is asked first so that the folder scan is done and a.icc holds index 0 before files
  // are appended.
  EXPECT_EQ(mMgr.GetCount(), 1);
  const std::string elsewhere = WriteProfileFile(mHome.Path("elsewhere/e.icc"));
  mMgr.AppendProfile(Spec(elsewhere));
  // A file already registered is not added twice, and notes.txt is passed over for its name
  // without an error; bad.icc has a profile's name, so its unreadable header raises one.
  mMgr.AppendProfile(Spec(elsewhere));
  mMgr.AppendProfile(Spec(mHome.WriteFile("elsewhere/notes.txt", "x")));
  EXPECT_EQ(mMgr.GetCount(), 2);
  EXPECT_NE(zttest::ErrorCode([&] { mMgr.AppendProfile(Spec(mHome.WriteFile("elsewhere/bad.icc", "x"))); }),
            0u);
  mMgr.UpdateProfile(Spec(mHome.Path("elsewhere/unknown.icc")));  // not registered: nothing
  mMgr.RemoveProfile(0);
  EXPECT_EQ(Name(mMgr.GetProfileSpec(0)), "e.icc");
}

TEST_F(ZtProfileListMgrTest, BadIndexesRaiseIndexError) {
  Own("a.icc");
  ASSERT_EQ(mMgr.GetCount(), 1);
  unsigned char id[16];
  // With a single profile, 1 is the first index past the end, and -1 lies below the range.
  // GetICCSequenceIdentifierTag must tell a valid index without the tag, which gives null, from a
  // bad index, which is an error.
  EXPECT_ZT_ERROR(mMgr.GetProfileSpec(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mMgr.GetProfileHeader(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mMgr.GetProfileDescription(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mMgr.GetProfileID(5, id), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mMgr.RemoveProfile(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mMgr.ReadProfile(1), ZtErr::IndexError);
  EXPECT_EQ(mMgr.GetICCSequenceIdentifierTag(0), nullptr);  // no 'psid'
  EXPECT_ZT_ERROR(mMgr.GetICCSequenceIdentifierTag(1), ZtErr::IndexError);
}

TEST_F(ZtProfileListMgrTest, ResolvesAndMapsFilesByName) {
  const std::string registered = Own("known.icc");
  EXPECT_EQ(zttest::Bytes(mMgr.ResolveProfile(Spec("/somewhere/KNOWN.icc")).GetFullName()), registered);
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileSpec(Spec("/somewhere/known.icc")).GetFullName()), registered);
  // An unknown file comes back from GetProfileSpec as it was given, while ResolveProfile raises an
  // error whose text carries the file name without its folder.
  EXPECT_EQ(zttest::Bytes(mMgr.GetProfileSpec(Spec("/somewhere/unknown.icc")).GetFullName()),
            "/somewhere/unknown.icc");
  const ZtError error = zttest::ErrorOf([&] { mMgr.ResolveProfile(Spec("/somewhere/unknown.icc")); });
  EXPECT_EQ(error.GetErr(), 9u);
  EXPECT_STREQ(error.GetErrName(), "ICC profile not found: unknown.icc");
}

TEST_F(ZtProfileListMgrTest, InstallsIntoOwnFoldersOrTheSystemFolder) {
  Own("known.icc");
  const std::string source = WriteProfileFile(mHome.Path("incoming/new.icc"));
  const std::string known = WriteProfileFile(mHome.Path("incoming/known.icc"));
  // known.icc already lies in own1, the folder of index 0, so the returned path is that file and
  // the count stays one.
  EXPECT_EQ(zttest::Bytes(mMgr.InstallProfile(Spec(known), 0).GetFullName()), mHome.Path("own1/known.icc"));
  EXPECT_EQ(mMgr.GetCount(), 1);

  fs::create_directories(mHome.Path("own2"));
  EXPECT_EQ(zttest::Bytes(mMgr.InstallProfile(Spec(source), 1).GetFullName()), mHome.Path("own2/new.icc"));
  EXPECT_EQ(zttest::ReadFile(mHome.Path("own2/new.icc")), zttest::ReadFile(source));
  EXPECT_EQ(mMgr.FindProfileByName(ZtString("new.icc")), 1);  // dirty: rescanned

  // Index -1: the all-users folder when it can be written, else the user's.
  const std::string second = WriteProfileFile(mHome.Path("incoming/second.icc"));
  EXPECT_EQ(zttest::Bytes(mMgr.InstallProfile(Spec(second), -1).GetFullName()),
            mHome.Path("home/data/icc/second.icc"));
  // Once local-profiles exists it serves as the all-users folder. Index 7 names no own folder and
  // is treated like -1.
  fs::create_directories(mHome.Path("local-profiles"));
  const std::string third = WriteProfileFile(mHome.Path("incoming/third.icc"));
  EXPECT_EQ(zttest::Bytes(mMgr.InstallProfile(Spec(third), 7).GetFullName()),
            mHome.Path("local-profiles/third.icc"));
  EXPECT_NE(zttest::ErrorCode([&] { mMgr.InstallProfile(Spec(mHome.Path("incoming/missing.icc")), -1); }),
            0u);
}

TEST_F(ZtProfileListMgrTest, AppendsFilteredProfilesToALists) {
  Own("mine.icc", {.creator = ZtICCSig("XJT ")});
  Own("printer.icc", {.deviceClass = ZtICCSig("prtr"), .colorSpace = ZtICCSig("CMYK")});
  WriteProfileFile(mHome.Path("own2/mine.icc"), {.manufacturer = ZtICCSig("ABCD")});
  System("sys.icc");

  ZtProfileList list;
  // Both own folders have a mine.icc that passes the filter, but the second file of the same name
  // is left out unless option 8 is set, as below.
  mMgr.AppendProfiles(&list, ZtICCSig("mntr"), 0, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"mine.icc", "sys.icc"}));
  list.Clear();
  mMgr.AppendProfiles(&list, ZtICCSig("mntr"), 0, 0, 0, 0, 0, 8, -1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"mine.icc", "mine.icc", "sys.icc"}));
  list.Clear();
  mMgr.AppendProfiles(&list, 0, ZtICCSig("CMYK"), 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"printer.icc"}));

  // Stored defaults fill the zero filters.
  mMgr.SetAppendProfilesOptions(ZtICCSig("mntr"), 0, 0, ZtICCSig("XJT "), 0, 0, 8, -1);
  list.Clear();
  mMgr.AppendProfiles(&list, 0, 0, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(zttest::Bytes(list.GetProfile(0).GetFullName()), mHome.Path("own1/mine.icc"));
  EXPECT_EQ(list.GetCount(), 1);
  // Without this reset the stored class, creator and option would still apply to the next call.
  mMgr.SetAppendProfilesOptions(0, 0, 0, 0, 0, 0, 0, -1);
  list.Clear();
  // own1/mine.icc fails the manufacturer filter and so does not hide its namesake in own2: names
  // are compared among the files that pass.
  mMgr.AppendProfiles(&list, 0, 0, 0, 0, ZtICCSig("ABCD"), 0, 0, -1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(zttest::Bytes(list.GetProfile(0).GetFullName()), mHome.Path("own2/mine.icc"));

  mMgr.AppendProfiles(nullptr, 0, 0, 0, 0, 0, 0, 0, -1);
}

// A profile of the class whose 'psid' names the given entries: an ID of 16
// bytes of idByte (0: all zero) and a description each.
struct SequenceEntry {
  unsigned char idByte;
  const char* description;
};

// Builds the psid entries one by one: an entry without an ID is added by its description, one with
// an ID through a temporary profile that carries the ID and a desc tag. firstID, when given,
// replaces the ID of the first entry. The profile's own description is the stem of its file name.
std::string WriteSequenceProfile(const std::string& path, unsigned long deviceClass,
                                 const std::vector<SequenceEntry>& entries,
                                 const unsigned char* firstID = nullptr) {
  fs::create_directories(fs::path(path).parent_path());
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = deviceClass;
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  // In a device link this header field holds the output colour space, so RGB stands there and not
  // a connection space.
  profile->Header()->pcs = deviceClass == ZtICCSig("link") ? ZtICCSig("RGB ") : ZtICCSig("XYZ ");
  profile->AddDescriptionTag(ZtString(fs::path(path).stem().c_str()), 0);
  auto* psid = new ZtICCSequenceIdentifierTag(ZtICCSig("psid"));
  psid->Init();
  for (size_t k = 0; k < entries.size(); ++k) {
    unsigned char id[16];
    std::memset(id, entries[k].idByte, sizeof id);
    if (k == 0 && firstID) std::memcpy(id, firstID, sizeof id);
    // Looking at one byte is enough as long as all sixteen are equal. An ID copied from firstID
    // may begin with a zero byte, so with firstID every entry takes the path below, even one whose
    // ID is all zero.
    if (id[0] == 0 && !firstID) {
      psid->AddProfileByDescription(entries[k].description);
      continue;
    }
    ZtICCProfileBasic source;
    source.SetProfileID(id);
    auto* desc = new ZtICCMLUCTag(ZtICCSig("desc"));
    desc->SetText(entries[k].description, 0);
    source.AddTag(desc);
    desc->Delete();
    // source is destroyed at the end of this pass, so AddProfile has to take over the ID and
    // description during the call.
    psid->AddProfile(&source);
  }
  profile->AddTag(psid);
  psid->Delete();
  profile->WriteFile(Spec(path), 4, 0, false);
  profile->Delete();
  return path;
}

// The sequence options: links that join a profile to itself (by ID or by
// description), profiles made from a source profile (by its ID or its
// description).
TEST_F(ZtProfileListMgrTest, SequenceOptionsReadTheProfileSequenceIdentifiers) {
  const unsigned long link = ZtICCSig("link");
  const unsigned long mntr = ZtICCSig("mntr");
  Own("src.icc", {.description = "Source", .format = 4});
  Own("other.icc", {.description = "Other"});
  WriteSequenceProfile(mHome.Path("own1/self-id.icc"), link, {{7, "A"}, {7, "B"}});
  WriteSequenceProfile(mHome.Path("own1/self-desc.icc"), link, {{0, "Same"}, {0, "Same"}});
  WriteSequenceProfile(mHome.Path("own1/cross.icc"), link, {{7, "A"}, {8, "B"}});
  WriteSequenceProfile(mHome.Path("own1/three.icc"), link, {{7, "A"}, {7, "A"}, {7, "A"}});
  WriteProfileFile(mHome.Path("own1/nopsid.icc"), {.deviceClass = link});
  WriteSequenceProfile(mHome.Path("own1/from-src-desc.icc"), mntr, {{0, "Source"}, {0, "Display"}});
  WriteSequenceProfile(mHome.Path("own1/from-other.icc"), mntr, {{0, "Other"}, {0, "Display"}});
  ASSERT_EQ(mMgr.GetCount(), 9);
  const int source = mMgr.FindProfileByName("src.icc");
  ASSERT_GE(source, 0);
  unsigned char sourceID[16];
  mMgr.GetProfileID(source, sourceID);
  ASSERT_FALSE(ZtProfileListMgr::ProfileIDIsZero(sourceID));
  // The description Renamed is not that of src.icc, so this file can be matched to it by the
  // copied ID alone.
  WriteSequenceProfile(mHome.Path("own1/from-src-id.icc"), mntr, {{1, "Renamed"}, {0, "Display"}}, sourceID);
  mMgr.SetDirty(true);
  ASSERT_EQ(mMgr.GetCount(), 10);
  // from-src-id.icc sorts ahead of src.icc and moves it from index 7 to 8, so the index found
  // before the rescan no longer fits.
  const int fromSource = mMgr.FindProfileByName("src.icc");

  // Option 2 takes links with two entries that have equal IDs, whatever their descriptions, or no
  // IDs and equal descriptions. Option 4 takes the other links, here also those with three entries
  // or no psid. 0x20 and 0x40 split the display profiles in the same way, by whether their psid
  // names the source profile; src.icc itself falls under 0x40.
  const struct {
    unsigned long deviceClass;
    unsigned long option;
    std::vector<std::string> names;
  } cases[] = {
      {link, 2, {"self-desc.icc", "self-id.icc"}},
      {link, 4, {"cross.icc", "nopsid.icc", "three.icc"}},
      {mntr, 0x20, {"from-src-desc.icc", "from-src-id.icc"}},
      {mntr, 0x40, {"from-other.icc", "other.icc", "src.icc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    ZtProfileList list;
    mMgr.AppendProfiles(&list, c.deviceClass, 0, 0, 0, 0, 0, c.option, fromSource);
    EXPECT_EQ(Names(list), c.names);
  }

  // The registry keeps the tag of a read profile.
  const int selfID = mMgr.FindProfileByName("self-id.icc");
  ZtICCSequenceIdentifierTag* psid = mMgr.GetICCSequenceIdentifierTag(selfID);
  ASSERT_NE(psid, nullptr);
  EXPECT_EQ(psid->GetProfileCount(), 2);
  EXPECT_EQ(mMgr.GetICCSequenceIdentifierTag(fromSource), nullptr);

  // A bad source index fails at the first two-entry 'psid', list unchanged.
  ZtProfileList list;
  list.AddProfile(Spec(mHome.Path("own1/other.icc")), false);
  EXPECT_ZT_ERROR(mMgr.AppendProfiles(&list, mntr, 0, 0, 0, 0, 0, 0x20, 99), ZtErr::IndexError);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"other.icc"}));
}

// Each reading of this clock is 7 later than the one before, so a dump that reads it once at the
// start and once at the end reports 7ms. A further reading in between would give 14ms.
uint64_t gNow = 1000;
uint64_t SteppingClock() {
  return gNow += 7;
}

TEST_F(ZtProfileListMgrTest, DumpsFoldersAndProfiles) {
  const zttest::ScopedTickSource clock(SteppingClock);
  Own("display.icc");
  ProfileFileSpec printer{.deviceClass = ZtICCSig("prtr"), .colorSpace = ZtICCSig("CMYK")};
  printer.format = 4;
  System("printer.icc", printer);
  ZtBuffer buffer;
  mMgr.Dump(buffer);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  const std::string expected = "Profile folders:\n0: " + mHome.Path("own1/") + "\n1: " + mHome.Path("own2/") +
                               "\nNumber of profiles: 2\n0: " + mHome.Path("own1/display.icc") +
                               " (mntr-RGB-XYZ)\n1: " + mHome.Path("sys/color/icc/printer.icc") +
                               " (prtr-CMYK-XYZ)\nTime used for dump: 7ms\n";
  EXPECT_EQ(std::string(bytes, size), expected);

  ZtProfileListMgr bare;
  ZtBuffer second;
  bare.Dump(second);
  const char* text = second.GetBuffer(&size);
  // A manager without own folders still finds printer.icc in the system folder. rfind from
  // position 0 checks just the start of the text.
  EXPECT_EQ(std::string(text, size).rfind("No profile folders\nProfile folders:\nNumber of profiles: 1\n", 0),
            0u);
}

TEST(ZtProfileListMgrInstanceTest, OneInstanceAtATime) {
  ZtProfileListMgr::DeleteInstance();  // one an earlier test made
  ZtProfileListMgr* instance = ZtProfileListMgr::Instance();
  EXPECT_EQ(ZtProfileListMgr::Instance(), instance);
  {
    // A manager made while an instance exists must neither replace it nor, when destroyed, clear
    // it.
    ZtProfileListMgr other;
    EXPECT_EQ(ZtProfileListMgr::Instance(), instance);
  }
  EXPECT_EQ(ZtProfileListMgr::Instance(), instance);
  ZtProfileListMgr::DeleteInstance();
  // With no instance, a manager made directly becomes the instance, and deleting it must clear the
  // pointer, or the next Instance call would return a destroyed object.
  auto* fresh = new ZtProfileListMgr();
  EXPECT_EQ(ZtProfileListMgr::Instance(), fresh);
  delete fresh;
  ZtProfileListMgr* made = ZtProfileListMgr::Instance();
  EXPECT_NE(made, nullptr);
  ZtProfileListMgr::DeleteInstance();
  ZtProfileListMgr::DeleteInstance();
}

// lcms2's opinion on every profile of Debian's profile folders, copied into
// the manager's folders with some broken files beside them: the registry
// lists exactly the files lcms2 opens.
TEST_F(ZtProfileListMgrTest, RegistersExactlyTheProfilesLcms2Opens) {
  std::vector<std::string> opened;
  int copied = 0;
  for (const char* root : {"/usr/share/color/icc"}) {
    if (!fs::is_directory(root)) ZT_SKIP_WITHOUT_TOOL() << "no profiles in " << root;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      std::string lower(ext);
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      if (lower != ".icc" && lower != ".icm") continue;
      // The files land in one flat folder, so the counter keeps equal names from different
      // subfolders apart.
      const std::string name = std::to_string(copied++) + "-" + entry.path().filename().string();
      const std::string target = mHome.Path("own1/" + name);
      fs::create_directories(mHome.Path("own1"));
      fs::copy_file(entry.path(), target);
      cmsHPROFILE peer = cmsOpenProfileFromFile(target.c_str(), "r");
      if (peer) {
        opened.push_back(target);
        cmsCloseProfile(peer);
      }
    }
  }
  for (const char* bad : {"zz-empty.icc", "zz-short.icc", "zz-text.icm"}) {
    // The fourth character is e just for zz-empty.icc; the other two get 100 bytes, fewer than a
    // 128-byte ICC header.
    mHome.WriteFile(std::string("own1/") + bad, bad[3] == 'e' ? "" : std::string(100, 'x'));
    EXPECT_EQ(cmsOpenProfileFromFile(mHome.Path(std::string("own1/") + bad).c_str(), "r"), nullptr);
  }
  ASSERT_GT(opened.size(), 20u);
  std::vector<std::string> registered = Registered();
  // Both lists are sorted alike because the registry orders by name without case, while the
  // directory walk has no fixed order.
  std::sort(registered.begin(), registered.end());
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(registered, opened);
}

}  // namespace ztprofilelistmgr_test
