// Preview profiles of Debian's profiles and of linkicc's device links, the
// temporary default printer profiles and the internal profiles, all read
// back by lcms2. The profile folders and the temporary folder live in a
// temporary home with copies of the installed profiles.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCLcmsChecks.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtTestKit.h"

namespace zticctoolspreview_test {

namespace fs = std::filesystem;
using zttest::Adopted;

constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";
// SetUp requires this file to exist but does not install it. It serves as the source of a link
// whose profile must not be found in the profile folders.
constexpr const char* kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
constexpr const char* kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// The result is compared with null by the callers, since a preview may lack a table. The 'gamt'
// checks use that comparison alone as their test.
ZtICCLutTag* LutOf(const ZtICCProfile& profile, icTagSignature signature) {
  return ZtCastTo<ZtICCLutTag>(profile.GetTag(signature, true));
}

// Returns a raw pointer that the caller has to take over; the tests wrap each result in Adopted at
// once.
ZtICCProfile* Read(const std::string& path) {
  return ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(path.c_str())));
}

// A temporary home whose system profile folder holds copies of sRGB and
// Ghostscript's default CMYK profile; the registry rebuilt over it.
class ZtICCToolsPreviewTest : public zttest::QuietTest {
 protected:
  // The order matters: the environment variable and the copies must be in place before Update
  // runs, or the rebuilt registry would not see the temporary folder. A missing system profile
  // skips the test instead of failing it.
  void SetUp() override {
    for (const char* file : {kSRGB, kAdobe, kDefaultCMYK}) {
      if (!fs::exists(file)) ZT_SKIP_WITHOUT_TOOL() << file << ": icc-profiles-free or libgs-common missing";
    }
    mHome.Set("XDG_DATA_DIRS", mHome.Path("sys"));
    fs::create_directories(mHome.Path("sys/color/icc"));
    mSRGB = Install(kSRGB);
    mCMYK = Install(kDefaultCMYK);
    // The folder list and the manager outlive a single test. Both are dropped here, so that
    // nothing found by an earlier test in an older temporary home is used again.
    ZtProfileList::ProfileFolders().Clear();
    ZtProfileListMgr::DeleteInstance();
    ZtProfileListMgr::Instance()->Update(true, true);
  }
  // Runs while mHome still exists, since members are destroyed after TearDown. The next user of
  // the registry therefore starts without paths into a deleted folder.
  void TearDown() override {
    ZtProfileListMgr::DeleteInstance();
    ZtProfileList::ProfileFolders().Clear();
  }
  // Keeps only the file name, so ghostscript/default_cmyk.icc ends up as
  // sys/color/icc/default_cmyk.icc. The returned path is what the link tests expect the lookup to
  // give back.
  std::string Install(const char* file) {
    const std::string copy = mHome.Path("sys/color/icc/" + fs::path(file).filename().string());
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    return copy;
  }
  // A version 4.3 device link of two profile files made by lcms2's linkicc.
  std::string Link(const std::string& source, const std::string& destination, const std::string& name) {
    const std::string path = mHome.Path(name);
    // Intent 1 is relative colorimetric. The revision matters as well: the sequence test needs the
    // 'psid' tag that linkicc writes at 4.3.
    const zttest::ToolResult made =
        zttest::RunTool({"linkicc", "-r", "4.3", "-t", "1", "-o", path, source, destination}, "", 120);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
    // failed run the path is still returned, and the caller's Read meets the missing or broken
    // file.
    EXPECT_TRUE(made.started && made.exitCode == 0) << "linkicc " << source << " " << destination;
    return path;
  }
  // Writes the profile and checks it through lcms2 and our reader.
  void ExpectReadable(ZtICCProfile& profile, const std::string& name) {
    // The file stays in the temporary home after the check. PreviewDifference later opens
    // preview.icc from there, so ExpectReadable has to run first.
    const std::string path = mHome.Path(name);
    profile.WriteFile(ZtFileSpec(ZtString(path.c_str())), ZtICCProfileBasic::kFormatKeep, 0, true);
    EXPECT_EQ(zticc_test::LcmsTagProblems(path), "") << name;
    EXPECT_TRUE(zticc_test::ReadsBackUnchanged(profile, path)) << name;
  }

  zttest::TempHome mHome;
  std::string mSRGB, mCMYK;
};

// One expected lookup table: its tag and the number of grid points along each input axis.
struct Grid {
  icTagSignature tag;
  int grid;
};

// The ASSERT inside leaves only this helper, not the calling test. A missing table is therefore
// reported once and the remaining entries of the list are not looked at.
void ExpectGrids(const ZtICCProfile& profile, const std::vector<Grid>& grids, int deviceChannels) {
  for (const Grid& g : grids) {
    ZtICCLutTag* table = LutOf(profile, g.tag);
    ASSERT_NE(table, nullptr) << std::hex << g.tag;
    EXPECT_EQ(table->GetGridSize(), g.grid) << std::hex << g.tag;
    // Shifting by 8 bits drops the last character of the signature, so A2B0, A2B1 and A2B2 all
    // compare equal as 'A2B'. The device channels are the input side of those tables and the
    // output side of the B2A ones.
    const bool a2b = g.tag >> 8 == ZtICCSig("A2B0") >> 8;
    EXPECT_EQ(a2b ? table->GetInDim() : table->GetOutDim(), deviceChannels) << std::hex << g.tag;
    EXPECT_EQ(table->GetInLutLen(), 256);
  }
}

// Shared by the previews of a printer profile and of a device link. B2A2 has the coarser grid of
// 17 points, while the other two B2A tables have 33.
const std::vector<Grid> kRGBPreviewGrids = {{ZtICCSig("A2B0"), 17}, {ZtICCSig("A2B1"), 17},
                                            {ZtICCSig("A2B2"), 17}, {ZtICCSig("B2A0"), 33},
                                            {ZtICCSig("B2A1"), 33}, {ZtICCSig("B2A2"), 17}};

// sRGB through lcms2 to Lab, once by way of the preview profile and once by
// way of the printer profile itself (relative colorimetric throughout).
double PreviewDifference(const std::string& preview, const std::string& printer) {
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  // A null white point makes lcms2 use D50, so both routes end in the same Lab space and can be
  // compared directly.
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE previewProfile = cmsOpenProfileFromFile(preview.c_str(), "r");
  cmsHPROFILE printerProfile = cmsOpenProfileFromFile(printer.c_str(), "r");
  const int intent = INTENT_RELATIVE_COLORIMETRIC;
  cmsHTRANSFORM toPreview = cmsCreateTransform(srgb, TYPE_RGB_DBL, previewProfile, TYPE_RGB_DBL, intent, 0);
  cmsHTRANSFORM previewToLab = cmsCreateTransform(previewProfile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, intent, 0);
  // TYPE_CMYK_DBL counts ink from 0 to 100, not from 0 to 1. That needs no conversion here,
  // because the values go straight into printerToLab, which uses the same format.
  cmsHTRANSFORM toPrinter = cmsCreateTransform(srgb, TYPE_RGB_DBL, printerProfile, TYPE_CMYK_DBL, intent, 0);
  cmsHTRANSFORM printerToLab =
      cmsCreateTransform(printerProfile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, intent, 0);
  double sum = 0;
  // Counts the colours really compared. If a transform could not be made it stays 0, the check
  // after the loop fails, and the result is 1e9, which no caller's limit lets pass.
  int count = 0;
  if (toPreview && previewToLab && toPrinter && printerToLab) {
    ZtRandom random(133);
    for (; count < 300; ++count) {
      // The elements of a braced list are evaluated from left to right, so the random numbers fall
      // to red, green and blue in a fixed order.
      const double rgb[3] = {random.Random(), random.Random(), random.Random()};
      double previewRGB[3], cmyk[4];
      cmsCIELab viaPreview, viaPrinter;
      cmsDoTransform(toPreview, rgb, previewRGB, 1);
      cmsDoTransform(previewToLab, previewRGB, &viaPreview, 1);
      cmsDoTransform(toPrinter, rgb, cmyk, 1);
      cmsDoTransform(printerToLab, cmyk, &viaPrinter, 1);
      // Each colour adds the distance between its two Lab results. The function returns the mean,
      // so a few larger differences can hide behind many small ones.
      sum += zticc_test::DeltaE2000(viaPreview, viaPrinter);
    }
  }
  // Some handles may be null after a failed step, so each is tested before it is released.
  for (cmsHTRANSFORM t : {toPreview, previewToLab, toPrinter, printerToLab})
    if (t) cmsDeleteTransform(t);
  for (cmsHPROFILE p : {srgb, lab, previewProfile, printerProfile})
    if (p) cmsCloseProfile(p);
  EXPECT_EQ(count, 300) << "lcms2 made every transform";
  return count ? sum / count : 1e9;
}

TEST_F(ZtICCToolsPreviewTest, ThePreviewOfAPrinterProfileShowsWhatItPrints) {
  // The printer profile has CMYK device values, yet its preview is expected to take RGB ones. It
  // stays a printer profile with a Lab connection space, so other programs can convert images to
  // it as to a real printer.
  auto printer = Adopted(Read(mCMYK));
  auto preview = Adopted(ZtCalcPreviewProfile(*printer, nullptr));
  EXPECT_EQ(preview->GetDeviceClass(), ZtICCSig("prtr"));
  EXPECT_EQ(preview->GetDCS(), ZtICCSig("RGB "));
  EXPECT_EQ(preview->GetPCS(), ZtICCSig("Lab "));
  ExpectGrids(*preview, kRGBPreviewGrids, 3);
  EXPECT_NE(LutOf(*preview, ZtICCSig("gamt")), nullptr);
  EXPECT_EQ(preview->GetText(ZtICCSig("cprt")), ZtString("Copyright Zeltra"));
  ExpectReadable(*preview, "preview.icc");
  // Reads the file that ExpectReadable has just written, so the comparison covers the stored
  // profile and not only the object in memory.
  const double difference = PreviewDifference(mHome.Path("preview.icc"), mCMYK);
  std::printf("  sRGB -> preview -> Lab against sRGB -> default_cmyk.icc -> Lab: dE2000 mean %.3f\n",
              difference);
  EXPECT_LE(difference, 1.0);
}

TEST_F(ZtICCToolsPreviewTest, ACMYKPreviewHasElevenPointInputTables) {
  auto printer = Adopted(Read(mCMYK));
  // Asks for the CMYK space directly, where ZtCalcPreviewProfile settled on RGB for the same
  // printer. Four input axes make the grid costly: 11 points give 14641 nodes, while 17 would give
  // 83521.
  auto preview = Adopted(DeviceToPreviewProfile(*printer, ZtSpace::CMYK, nullptr));
  EXPECT_EQ(preview->GetDCS(), ZtICCSig("CMYK"));
  ExpectGrids(*preview,
              {{ZtICCSig("A2B0"), 11},
               {ZtICCSig("A2B1"), 11},
               {ZtICCSig("A2B2"), 11},
               {ZtICCSig("B2A0"), 33},
               {ZtICCSig("B2A1"), 33},
               {ZtICCSig("B2A2"), 17}},
              4);
  ExpectReadable(*preview, "cmyk-preview.icc");
}

TEST_F(ZtICCToolsPreviewTest, ALinkFindsItsInstalledProfilesByTheirSequence) {
  if (!zttest::HaveTool("linkicc")) ZT_SKIP_WITHOUT_TOOL() << "linkicc (liblcms2-utils) is not installed";
  auto link = Adopted(Read(Link(mSRGB, mCMYK, "link.icc")));
  // The lookup below goes by the sequence stored in the link. Without this tag the later failures
  // would say little about the lookup itself, so the test stops here.
  ASSERT_NE(link->GetTag(ZtICCSig("psid"), true), nullptr) << "linkicc 4.3 writes 'psid'";
  bool found = false;
  // The flag in the middle selects the end of the link: false asks for the source profile, true
  // for the destination. The last argument may be null when the caller does not need to know
  // whether the profile was found.
  EXPECT_EQ(ZtGetDeviceProfileFromDL(*link, false, &found), ZtString(mSRGB.c_str()));
  EXPECT_TRUE(found);
  EXPECT_EQ(ZtGetDeviceProfileFromDL(*link, true, &found), ZtString(mCMYK.c_str()));
  EXPECT_TRUE(found);
  EXPECT_EQ(ZtGetDeviceProfileFromDL(*link, true, nullptr), ZtString(mCMYK.c_str()));

  // Both profiles of the link are installed, which the preview needs. The result has the same
  // grids as the preview of a printer profile but no 'gamt' tag.
  auto preview = Adopted(ZtCalcPreviewProfile(*link, nullptr));
  EXPECT_EQ(preview->GetDeviceClass(), ZtICCSig("prtr"));
  EXPECT_EQ(preview->GetDCS(), ZtICCSig("RGB "));
  ExpectGrids(*preview, kRGBPreviewGrids, 3);
  EXPECT_EQ(preview->GetTag(ZtICCSig("gamt"), false), nullptr);
  ExpectReadable(*preview, "link-preview.icc");
}

TEST_F(ZtICCToolsPreviewTest, ALinkOfProfilesNotInstalledIsNotFound) {
  if (!zttest::HaveTool("linkicc")) ZT_SKIP_WITHOUT_TOOL() << "linkicc (liblcms2-utils) is not installed";
  // Adobe RGB was not copied into the profile folders.
  auto link = Adopted(Read(Link(kAdobe, mCMYK, "adobe-link.icc")));
  // Starts as true, so the check for false also proves that the call wrote the flag.
  bool found = true;
  // A source that is not installed still gives a text, namely the entry's description. Callers
  // have to look at the flag, since a result that is not empty does not mean a usable path.
  const ZtString source = ZtGetDeviceProfileFromDL(*link, false, &found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(source.isEmpty()) << "the description of the entry";
  EXPECT_EQ(source.find(ZtString("/")), -1) << "a description, not a path";
  // The destination is installed, so the missing source alone is enough to refuse the preview.
  EXPECT_ZT_ERROR(DLToPreviewProfile(*link, nullptr), ZtErr::NotFound);
}

// A link another program wrote: its profiles named by path in 'Info'.
ZtSmartPtr<ZtICCProfileLink> InfoLink(const std::string& source, const std::string& destination,
                                      bool scramble) {
  auto link = Adopted(new ZtICCProfileLink());
  ZtDataBase info;
  // An empty argument leaves its key out of the record altogether, which differs from storing an
  // empty name.
  if (!source.empty()) info.SetString(ZtString("SrcProfile"), ZtString(source.c_str()));
  if (!destination.empty()) info.SetString(ZtString("DstProfile"), ZtString(destination.c_str()));
  ZtSetProfileInfoDB(*link, info, scramble);
  return link;
}

TEST_F(ZtICCToolsPreviewTest, ALinkNamesItsProfilesInItsInfoRecord) {
  // Only the file name counts: the stored folders are elsewhere.
  const std::string missing = mHome.Path("nowhere/NotInstalled.icc");
  // The source is matched by sRGB.icc alone and comes back as the installed copy. The destination
  // has no installed match, so its stored path comes back unchanged with the flag false.
  auto link = InfoLink("/elsewhere/sRGB.icc", missing, false);
  bool found = false;
  EXPECT_EQ(ZtGetDeviceProfileFromDL(*link, false, &found), ZtString(mSRGB.c_str()));
  EXPECT_TRUE(found);
  EXPECT_EQ(ZtGetDeviceProfileFromDL(*link, true, &found), ZtString(missing.c_str()));
  EXPECT_FALSE(found);
  EXPECT_FALSE(fs::exists(mHome.Path("nowhere"))) << "the stored path is never opened";
  // Here the source is known and the destination is not, the reverse of the Adobe link above.
  // Either missing end stops the preview with the same error.
  EXPECT_ZT_ERROR(DLToPreviewProfile(*link, nullptr), ZtErr::NotFound);

  struct Case {
    const char* what;
    ZtSmartPtr<ZtICCProfileLink> link;
  };
  // Three ways for a link to name nothing. The scrambled record does hold sRGB.icc, which is
  // installed, yet its name is not used: the lookup gives an empty string as for a link with no
  // record.
  const std::vector<Case> unnamed = {{"no key", InfoLink("", "", false)},
                                     {"scrambled", InfoLink("/elsewhere/sRGB.icc", "", true)},
                                     {"no record", Adopted(new ZtICCProfileLink())}};
  for (const Case& c : unnamed) {
    found = true;
    EXPECT_EQ(ZtGetDeviceProfileFromDL(*c.link, false, &found), ZtString()) << c.what;
    EXPECT_FALSE(found) << c.what;
  }
}

TEST_F(ZtICCToolsPreviewTest, TemporaryDefaultProfilesOfEachSpace) {
  struct Case {
    unsigned long space;
    int channels;
  };
  // Channels is the number of device values, checked against the input side of A2B0 and the output
  // side of B2A0.
  for (const Case& c : {Case{ZtSpace::GRAY, 1}, Case{ZtSpace::RGB, 3}, Case{ZtSpace::CMYK, 4}}) {
    const ZtFileSpec spec = GetTempDefaultPrinterProfile(c.space);
    const std::string path = spec.GetFullName().c_str();
    const std::string expectedName =
        "ZtDefault-" + std::string(ZtColorType::GetName(c.space).c_str()) + ".icc";
    EXPECT_EQ(fs::path(path).filename().string(), expectedName);
    // The file lies exactly one folder below tmp: the first parent is the private folder, the
    // second is tmp itself.
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::path(mHome.Path("tmp")));
    EXPECT_EQ(zticc_test::LcmsTagProblems(path), "") << expectedName;
    auto profile = Adopted(Read(path));
    EXPECT_EQ(profile->GetDeviceClass(), ZtICCSig("prtr"));
    EXPECT_EQ(profile->GetDCS(), c.space);
    EXPECT_EQ(profile->GetDescription(), ZtString("DefaultProfile"));
    ZtICCLutTag* a2b = LutOf(*profile, ZtICCSig("A2B0"));
    ZtICCLutTag* b2a = LutOf(*profile, ZtICCSig("B2A0"));
    ASSERT_NE(a2b, nullptr);
    ASSERT_NE(b2a, nullptr);
    EXPECT_EQ(a2b->GetInDim(), c.channels);
    // These tables are tiny. For CMYK, 2 points on 4 axes give 16 nodes, and the way back has 3
    // points on each of the three axes of the connection space, 27 nodes.
    EXPECT_EQ(a2b->GetGridSize(), 2);
    EXPECT_EQ(a2b->GetInLutLen(), 2);
    EXPECT_EQ(b2a->GetOutDim(), c.channels);
    EXPECT_EQ(b2a->GetGridSize(), 3);
    EXPECT_NE(LutOf(*profile, ZtICCSig("gamt")), nullptr);
    // Our reader's view, written again, is the same file.
    const std::string copy = mHome.Path("copy.icc");
    profile->WriteFile(ZtFileSpec(ZtString(copy.c_str())), ZtICCProfileBasic::kFormatKeep, 0, true);
    // Compares the bytes of the two files, a stricter test than comparing tags, since order and
    // padding count too.
    EXPECT_EQ(zttest::ReadFile(copy), zttest::ReadFile(path)) << expectedName;
  }
  // A second call writes the file again over whatever is there.
  const std::string path = GetTempDefaultPrinterProfile(ZtSpace::CMYK).GetFullName().c_str();
  const std::string first = zttest::ReadFile(path);
  // Spoils the file to show that the second call does not simply return an existing one. Equal
  // bytes afterwards also mean that nothing in the content varies from call to call.
  zttest::WriteFile(path, "spoiled");
  EXPECT_EQ(std::string(GetTempDefaultPrinterProfile(ZtSpace::CMYK).GetFullName().c_str()), path);
  EXPECT_EQ(zttest::ReadFile(path), first);
}

// The returned path ends with a separator. The tests below rely on it, both when they append a
// file name and when they cut off the last character.
std::string PrivateFolder() {
  return ZtPrivateTempFolder().GetPath().c_str();
}

TEST_F(ZtICCToolsPreviewTest, ThePrivateFolderIsOursAlone) {
  const std::string folder = PrivateFolder();
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask leaves only the permission bits, which must be exactly read, write and search for the
  // owner.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());

  // Another user could have made the name first: wider rights, a link, or
  // another owner are refused before anything is written.
  fs::remove_all(folder);
  const std::string planted = mHome.Path("planted");
  fs::create_directories(planted);
  // The link needs the folder's name without its trailing separator, hence the shortened string.
  // It points to a real and empty folder, where a file written through the link would show up.
  fs::create_directory_symlink(planted,
                               fs::path(folder).lexically_normal().string().substr(0, folder.size() - 1));
  EXPECT_ZT_ERROR(GetTempDefaultPrinterProfile(ZtSpace::RGB), ZtErr::FileAccessErr);
  EXPECT_TRUE(fs::is_empty(planted));
  // Removes the link itself and not the folder behind it, so a real folder can take the name next.
  fs::remove(folder.substr(0, folder.size() - 1));

  fs::create_directory(folder);
  // Rights 0755: others may look but not write. Even that is refused, and the folder is left
  // empty.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  EXPECT_ZT_ERROR(GetTempDefaultPrinterProfile(ZtSpace::RGB), ZtErr::FileAccessErr);
  EXPECT_TRUE(fs::is_empty(folder));
  // Back to 0700, so that in the next step the owner is the only thing wrong.
  fs::permissions(folder, fs::perms::owner_all);

  // Giving a folder away needs root, so other users skip this part. The owner is set back
  // afterwards.
  if (geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_ZT_ERROR(GetTempDefaultPrinterProfile(ZtSpace::RGB), ZtErr::FileAccessErr);
    EXPECT_TRUE(fs::is_empty(folder));
    ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
  }
}

TEST_F(ZtICCToolsPreviewTest, WriteErrorsOfTheTemporaryProfilePassOn) {
  // A folder in the way of the file: the profile cannot be put there.
  const std::string blocked =
      PrivateFolder() + "ZtDefault-" + ZtColorType::GetName(ZtSpace::RGB).c_str() + ".icc";
  // The child makes the folder non-empty, so it can be neither overwritten by a file nor replaced
  // by renaming one onto it.
  fs::create_directories(blocked + "/inside");
  const ZtError error = zttest::ErrorOf([] { GetTempDefaultPrinterProfile(ZtSpace::RGB); });
  // Only some error is required, not a particular code. What was in the way must survive the
  // failed attempt.
  EXPECT_NE(static_cast<int>(error.GetErr()), 0) << error.what();
  EXPECT_TRUE(fs::exists(blocked + "/inside"));
}

void ExpectNearD50(const ZtICCProfile& profile) {
  const ZtVector white = profile.GetWhitePoint(false);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], D50XYZ()[i], 0.01) << i;
}

TEST(ZtICCInternalProfileTest, TheSameInternalProfileWithOneMoreReferenceEachTime) {
  for (const char* name : {"Default Lab Profile", "InkAmountCMYK.icc"}) {
    ZtICCProfile* first = CalcInternalProfile(ZtString(name));
    ASSERT_NE(first, nullptr) << name;
    // The count is read while the first reference is held, so the second request must raise it by
    // exactly one. Each successful call has to be matched by one Delete.
    const long count = first->RefCount();
    ZtICCProfile* second = CalcInternalProfile(ZtString(name));
    EXPECT_EQ(second, first) << name;
    EXPECT_EQ(first->RefCount(), count + 1) << name;
    EXPECT_EQ(first->GetDescription(), ZtString(name));
    EXPECT_EQ(first->GetText(ZtICCSig("cprt")), ZtString("Copyright Zeltra"));
    second->Delete();
    first->Delete();
  }
  // Names are matched exactly: other capitals or a missing extension give null, as does an empty
  // name, and no error is raised.
  for (const char* unknown : {"", "default lab profile", "InkAmountCMYK"})
    EXPECT_EQ(CalcInternalProfile(ZtString(unknown)), nullptr) << unknown;
}

TEST(ZtICCInternalProfileTest, TwoThreadsAskingFirstGetTheSameProfile) {
  // Each thread writes its own element, and both are read only after the joins, so the array needs
  // no lock. Both calls returned a reference, hence two Delete calls on the one object.
  ZtICCProfile* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = CalcInternalProfile(ZtString("InkAmountCMYK.icc")); });
  std::thread b([&] { seen[1] = CalcInternalProfile(ZtString("InkAmountCMYK.icc")); });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  seen[0]->Delete();
  seen[1]->Delete();
}

// The two internal profiles as files: lcms2 reads them, and through lcms2
// the ink-amount link maps black alone to a quarter of the gray range and
// the Lab profile keeps Lab.
TEST(ZtICCInternalProfileTest, InternalProfilesWorkInLcms2) {
  zttest::TempFolder folder;
  auto lab = Adopted(CalcInternalProfile(ZtString("Default Lab Profile")));
  auto ink = Adopted(CalcInternalProfile(ZtString("InkAmountCMYK.icc")));
  EXPECT_EQ(lab->GetDeviceClass(), ZtICCSig("abst"));
  EXPECT_EQ(ink->GetDeviceClass(), ZtICCSig("link"));
  EXPECT_NE(ink->GetTag(ZtICCSig("pseq"), true), nullptr);
  ExpectNearD50(*lab);
  const std::string labPath = folder.Path("lab.icc"), inkPath = folder.Path("ink.icc");
  // The casts give both pairs the same type, without which the braced list could not be deduced.
  for (const auto& [profile, path] : {std::pair{static_cast<ZtICCProfile*>(lab), labPath},
                                      std::pair{static_cast<ZtICCProfile*>(ink), inkPath}}) {
    profile->WriteFile(ZtFileSpec(ZtString(path.c_str())), ZtICCProfileBasic::kFormatKeep, 0, true);
    EXPECT_EQ(zticc_test::LcmsTagProblems(path), "") << path;
    EXPECT_TRUE(zticc_test::ReadsBackUnchanged(*profile, path)) << path;
  }
  cmsHPROFILE link = cmsOpenProfileFromFile(inkPath.c_str(), "r");
  ASSERT_NE(link, nullptr);
  // A device link contains both ends of the conversion, so lcms2 takes no output profile here.
  cmsHTRANSFORM amount = cmsCreateTransform(link, TYPE_CMYK_16, nullptr, TYPE_GRAY_16, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(amount, nullptr);
  struct Case {
    cmsUInt16Number cmyk[4];
    double share;
  };
  // 65535 is full ink. The expected share is the number of full inks divided by four: black alone
  // 0.25, cyan with yellow 0.5, all four 1.0.
  for (const Case& c : {Case{{0, 0, 0, 65535}, 0.25}, Case{{65535, 65535, 65535, 65535}, 1.0},
                        Case{{0, 0, 0, 0}, 0.0}, Case{{65535, 0, 65535, 0}, 0.5}}) {
    cmsUInt16Number gray = 0;
    cmsDoTransform(amount, c.cmyk, &gray, 1);
    // Gray values count light: more ink is darker.
    EXPECT_NEAR(1.0 - gray / 65535.0, c.share, 0.002) << c.share;
  }
  cmsDeleteTransform(amount);
  cmsCloseProfile(link);
}

}  // namespace zticctoolspreview_test
