// The profile tools: the 'Info' record, the save place in the profile folders,
// comparing profiles, embedding one profile in another, and loading a
// profile's 'vcgt' into a (simulated) video card.

#include "ZtICC/ZtICCTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtCharts/ZtMCChannelInfo.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtColorantTableTag.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCGammaEntries.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtICCServices.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace zticctools_test {

namespace fs = std::filesystem;
using zttest::Text;

// Profiles are reference counted, so the smart pointer has to give up its reference through Delete
// instead of destroying the object with the delete operator.
struct ProfileDeleter {
  void operator()(ZtICCProfile* profile) const {
    if (profile) profile->Delete();
  }
};
using ProfilePtr = std::unique_ptr<ZtICCProfile, ProfileDeleter>;

using zticc_test::Entries;
using zticc_test::GammaPtr;

// A small display profile: description, copyright, white and colorants,
// gamma curves and a curved 'vcgt'.
ProfilePtr SmallDisplayProfile(const char* description = "Small display") {
  auto* profile = new ZtICCProfileMntr();
  // The owner takes the profile before any tag is added, so an exception further down does not
  // leak it.
  ProfilePtr owner(profile);
  profile->AddDescriptionTag(ZtString(description), 0);
  profile->AddCopyrightTag(ZtString("No copyright"), 0);
  profile->SetWhite(D50XYZ(), true);
  // The three colorants add up to D50: X is 43.6 + 38.5 + 14.3 = 96.4, Y is 22.2 + 71.7 + 6.1 =
  // 100.0 and Z is 1.4 + 9.7 + 71.4 = 82.5. Changing one alone would break the agreement with the
  // white set above.
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4),
                        ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->SetGamma(ZtVector(3, 0, 2.2, 2.2, 2.2));
  GammaPtr gamma(ZtGamma::New());
  // Start, end and exponent differ for each channel, so swapped channels or a table left linear
  // would show in the video card tests.
  gamma->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 2.0, 4.0), ZtVector(3, ZtSpace::RGB, 255.0, 250.0, 245.0),
              ZtVector(3, 0, 0.9, 1.0, 1.1));
  profile->SetGammaTable(*gamma);
  return owner;
}

// Holds what the text form could damage: a key with a folder part, and a value with blanks, an
// equals sign and quotes. Tests compare against a fresh copy of it.
ZtDataBase SampleRecord() {
  ZtDataBase record;
  record.SetString("Whitepoint", "6500");
  record.SetString("Luminance", "120");
  record.SetString("Gamma", "2.2");
  record.SetString("Calibration/Device", "Virtual Device");
  record.SetString("Note", ZtString("blanks, = signs and \"quotes\""));
  return record;
}

// Records are compared through their text form, so the keys, the values and their order in the
// text all count.
std::string Dump(const ZtDataBase& record) {
  return zttest::Bytes(record.WriteToString());
}

// Shows that writing a tag again replaced the old one. Looking a tag up by its signature could not
// reveal a second one behind it.
int CountTags(const ZtICCProfile& profile, icTagSignature signature) {
  int count = 0;
  for (int i = 0; i < profile.GetTagCount(); ++i)
    count += profile.GetIndexedTag(i)->GetSignature() == signature;
  return count;
}

// Gives the stored text as it is, still scrambled where it was written so, whereas
// ZtGetProfileInfoDB returns the record read from it.
std::string InfoTagBytes(const ZtICCProfile& profile) {
  return zttest::Bytes(profile.GetText(kZtInfoTagSignature));
}

// --- The 'Info' record --------------------------------------------------------------

TEST(ZtICCToolsTest, InfoRecordRoundTripsPlainAndScrambledThroughAFile) {
  zttest::TempFolder folder;
  for (const bool scramble : {false, true}) {
    for (const int format : {ZtICCProfileBasic::kFormatVersion2, ZtICCProfileBasic::kFormatVersion4}) {
      SCOPED_TRACE(testing::Message() << "scramble " << scramble << " format " << format);
      ProfilePtr profile = SmallDisplayProfile();
      ZtSetProfileInfoDB(*profile, SampleRecord(), scramble);
      // Scrambled, the keys are out of plain sight in the tag.
      EXPECT_EQ(InfoTagBytes(*profile).find("Whitepoint") == std::string::npos, scramble);

      const ZtFileSpec file(Text(folder.Path("info.icc")));
      profile->WriteFile(file, format, 0, true);
      ProfilePtr back(new ZtICCProfile());
      back->ReadFile(file, ZtICCProfileBasic::kReadAll);
      // Starts as the opposite of the expected value, so a call that leaves the flag alone would
      // fail.
      bool wasScrambled = !scramble;
      const ZtDataBase record = ZtGetProfileInfoDB(*back, &wasScrambled);
      EXPECT_EQ(wasScrambled, scramble);
      EXPECT_EQ(Dump(record), Dump(SampleRecord()));
      // The dumps could agree even if the key's folder part were mishandled on both sides, so this
      // value is also fetched by its full key.
      EXPECT_EQ(zttest::Bytes(record.GetString("Calibration/Device", "")), "Virtual Device");
    }
  }
}

TEST(ZtICCToolsTest, InfoWrittenTwiceKeepsOneTagWithTheSecondRecord) {
  ProfilePtr profile = SmallDisplayProfile();
  ZtSetProfileInfoDB(*profile, SampleRecord(), true);
  ZtDataBase second;
  // The second record has a single key. If the records were merged, the old keys would appear in
  // the dump; the tag must hold this record alone and follow its scramble setting, not the first
  // one's.
  second.SetString("Gamma", "1.8");
  ZtSetProfileInfoDB(*profile, second, false);
  EXPECT_EQ(CountTags(*profile, kZtInfoTagSignature), 1);
  bool wasScrambled = true;
  EXPECT_EQ(Dump(ZtGetProfileInfoDB(*profile, &wasScrambled)), Dump(second));
  EXPECT_FALSE(wasScrambled);
}

TEST(ZtICCToolsTest, ProfileWithoutInfoGivesAnEmptyRecord) {
  ProfilePtr profile = SmallDisplayProfile();
  bool wasScrambled = true;
  // A profile without the tag is no error: the record is empty and the flag is set to false. The
  // flag pointer may be null.
  EXPECT_EQ(ZtGetProfileInfoDB(*profile, &wasScrambled).GetCount(), 0);
  EXPECT_FALSE(wasScrambled);
  EXPECT_EQ(ZtGetProfileInfoDB(*profile, nullptr).GetCount(), 0);
}

// A foreign 'Info' text is untrusted: what does not parse raises the
// reader's error; a text that only looks scrambled is read as it stands.
TEST(ZtICCToolsTest, ForeignInfoTextsAreParsedOrRefused) {
  // A code of 0 means that the text is parsed and its dump compared; any other value is the error
  // expected from the reader, and the dump is then unused.
  const struct {
    const char* name;
    std::string text;
    unsigned long code;
    std::string dump;
  } cases[] = {
      {"plain record", "SrcProfile = a.icc\nDstProfile = b.icc\n", 0,
       "SrcProfile = a.icc\nDstProfile = b.icc\n"},
      {"empty text", "", 0, ""},
      {"no equals", "just words\n", ZtErr::FormatErr, ""},
      {"opener first", "{\nk = 1\n}\n", ZtErr::IndexError, ""},
      {"binary bytes", std::string("\x01\x02\xFF{", 4), ZtErr::FormatErr, ""},
  };
  for (const auto& c : cases) {
    ProfilePtr profile = SmallDisplayProfile();
    // The text goes in directly, past ZtSetProfileInfoDB, which would only write texts that it
    // made from a record.
    profile->AddTextTag(kZtInfoTagSignature, Text(c.text));
    const int tags = profile->GetTagCount();
    if (c.code == 0) {
      bool wasScrambled = true;
      EXPECT_EQ(Dump(ZtGetProfileInfoDB(*profile, &wasScrambled)), c.dump) << c.name;
      EXPECT_FALSE(wasScrambled) << c.name;
    } else {
      EXPECT_EQ(zttest::ErrorCode([&] { ZtGetProfileInfoDB(*profile, nullptr); }), c.code) << c.name;
    }
    // Reading must leave the profile as it was, after a success as well as after an error: the
    // same text and the same number of tags.
    EXPECT_EQ(InfoTagBytes(*profile), c.text) << c.name;
    EXPECT_EQ(profile->GetTagCount(), tags) << c.name;
  }
}

// A 'text' element ends at its first zero byte: a record holding one is
// refused instead of being stored cut short.
TEST(ZtICCToolsTest, RecordWithAZeroByteIsRefusedAndTheProfileKept) {
  ProfilePtr profile = SmallDisplayProfile();
  ZtSetProfileInfoDB(*profile, SampleRecord(), false);
  ZtDataBase record;
  // The length of 3 is given because a string built from the bare literal would end at the zero
  // byte and hold only the x.
  record.SetString("bare", Text(std::string("x\0y", 3)));
  for (const bool scramble : {false, true}) {
    // Scrambling does not get the record past the check. The earlier record must still be readable
    // after each refusal, so the old tag may not be removed before the new text is known to be
    // good.
    EXPECT_ZT_ERROR(ZtSetProfileInfoDB(*profile, record, scramble), ZtErr::FormatErr);
    EXPECT_EQ(Dump(ZtGetProfileInfoDB(*profile, nullptr)), Dump(SampleRecord()));
  }
}

// --- The save place ----------------------------------------------------------------------

class ZtICCToolsSaveTest : public zttest::QuietTest {
 protected:
  // Returns the full path as a string. An error from GetSaveICCProfileSpec passes through to the
  // caller.
  std::string Saved(const std::string& name, ZtFolderType folder, bool* exists = nullptr) {
    return zttest::Bytes(GetSaveICCProfileSpec(Text(name), folder, exists).GetFullName());
  }
  // Local is the folder for all users, which does not exist until a test makes it. User is the one
  // in the user's own data folder.
  std::string Local(const std::string& name) const { return mHome.Path("local-profiles/" + name); }
  std::string User(const std::string& name) const { return mHome.Path("home/data/icc/" + name); }

  zttest::TempHome mHome;
};

TEST_F(ZtICCToolsSaveTest, SharedFolderIsUsedWhenWritableElseTheUsers) {
  // Asked before the folder for all users exists, so the choice falls on the user's own. The same
  // request gives the other folder in the first case below, once it has been made.
  EXPECT_EQ(Saved("Display", kZtFolderProfiles), User("Display.icc"));  // no all-users folder
  EXPECT_FALSE(fs::exists(User("Display.icc")));
  fs::create_directories(mHome.Path("local-profiles"));
  // An extension is added only where there is none: Display becomes Display.icc, while Display.ICM
  // keeps its own ending and its capitals. A full path is taken as it is, whatever the folder
  // argument.
  const struct {
    std::string name;
    ZtFolderType folder;
    std::string expected;
  } cases[] = {
      {"Display", kZtFolderProfiles, Local("Display.icc")},
      {"Display.icc", kZtFolderProfiles, Local("Display.icc")},
      {"Display.ICM", kZtFolderProfiles, Local("Display.ICM")},
      {"Display", kZtFolderNone, Local("Display.icc")},  // a bare name: folder 1
      {"Display", kZtFolderLocalProfiles, Local("Display.icc")},
      {"Display", kZtFolderUserProfiles, User("Display.icc")},
      {mHome.Path("elsewhere/Mine.icc"), kZtFolderNone, mHome.Path("elsewhere/Mine.icc")},
  };
  // The parent folder of a full path has to exist, since the call does not create it; a missing
  // one is an error, as a later test shows.
  fs::create_directories(mHome.Path("elsewhere"));
  for (const auto& c : cases) {
    // Set to true before each call, so that false must come from the call.
    bool exists = true;
    EXPECT_EQ(Saved(c.name, c.folder, &exists), c.expected) << c.name << " " << c.folder;
    EXPECT_FALSE(exists) << c.name;
    EXPECT_FALSE(fs::exists(c.expected)) << c.name;  // the writability probe leaves nothing
  }
}

TEST_F(ZtICCToolsSaveTest, ExistsTellsWhetherTheFileIsThereAlready) {
  mHome.WriteFile("local-profiles/Old.icc", "old profile");
  bool exists = false;
  // The flag speaks of the place that is returned. Old.icc exists in the shared folder, so it is
  // true here, and false below for the user's folder, where there is no such file.
  EXPECT_EQ(Saved("Old", kZtFolderProfiles, &exists), Local("Old.icc"));
  EXPECT_TRUE(exists);
  // Testing whether the place can be written must not shorten or change a file that is already
  // there.
  EXPECT_EQ(zttest::ReadFile(Local("Old.icc")), "old profile");
  EXPECT_EQ(Saved("Old", kZtFolderUserProfiles, &exists), User("Old.icc"));
  EXPECT_FALSE(exists);
}

// A place that cannot be written: 18, and nothing made on the way.
TEST_F(ZtICCToolsSaveTest, UnwritablePlacesRaiseFileAccessErr) {
  // An ordinary file used as a folder in the third case, so that no path below it can be opened.
  mHome.WriteFile("plain-file", "x");
  // Asking for the all-users folder by its own type raises an error when it is missing. Only the
  // general kZtFolderProfiles falls back to the user's folder, so the two types are not
  // interchangeable.
  const struct {
    std::string name;
    ZtFolderType folder;
  } cases[] = {
      {"Display", kZtFolderLocalProfiles},  // the all-users folder is missing
      {mHome.Path("missing/folder/Display.icc"), kZtFolderNone},
      {mHome.Path("plain-file/Display.icc"), kZtFolderNone},
  };
  for (const auto& c : cases) {
    bool exists = true;
    EXPECT_ZT_ERROR(GetSaveICCProfileSpec(Text(c.name), c.folder, &exists), ZtErr::FileAccessErr) << c.name;
  }
  // The failed calls must not have made the missing folders on their way.
  EXPECT_FALSE(fs::exists(mHome.Path("local-profiles")));
  EXPECT_FALSE(fs::exists(mHome.Path("missing")));
}

// --- Comparing -------------------------------------------------------------------------------

TEST(ZtICCToolsTest, CompareProfilesWeighsHeaderAndDescriptionByTheFullFlag) {
  ProfilePtr a = SmallDisplayProfile();
  // Each change is applied to a fresh copy and compared twice. Rendering intent, version and the
  // form of the description count only in the full comparison, while device class, text, values
  // and the set of tags count in both.
  const struct {
    const char* name;
    std::function<void(ZtICCProfile&)> change;
    bool equalFull;
    bool equalPartly;
  } cases[] = {
      {"the same content", [](ZtICCProfile&) {}, true, true},
      {"another intent", [](ZtICCProfile& b) { b.Header()->renderingIntent = 1; }, false, true},
      {"another version", [](ZtICCProfile& b) { b.Header()->version = 0x04200000; }, false, true},
      {"another class", [](ZtICCProfile& b) { b.Header()->deviceClass = ZtICCSig("scnr"); }, false, false},
      {"the same text in a 'desc' of version 2",
       [](ZtICCProfile& b) {
         // The text is the same but the tag is of another type. The partial comparison looks at
         // the text and finds them equal, the full one does not.
         auto* desc = new ZtICCDescriptionTag(ZtICCSig("desc"));
         desc->SetText(ZtString("Small display"));
         b.AddTag(desc);
         // Gives up the reference that came with new. The profile goes on using the tag after
         // AddTag, so the two references are separate.
         desc->Delete();
       },
       false, true},
      {"another description", [](ZtICCProfile& b) { b.AddDescriptionTag(ZtString("Other display"), 0); },
       false, false},
      {"another white",
       [](ZtICCProfile& b) {
         b.AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 95.0, 100.0, 108.9));
       },
       false, false},
      {"one tag more", [](ZtICCProfile& b) { b.AddTextTag(ZtICCSig("targ"), ZtString("x")); }, false, false},
      {"a tag in place of another",
       [](ZtICCProfile& b) {
         // One tag goes and one comes, so the number of tags stays the same. Comparing counts
         // would miss this; the signatures have to be matched.
         b.DeleteTag(ZtICCSig("cprt"));
         b.AddTextTag(ZtICCSig("targ"), ZtString("No copyright"));
       },
       false, false},
  };
  for (const auto& c : cases) {
    // The copy then takes over the header of a, so header fields that could differ between two
    // profiles built one after the other do not disturb the comparison. The change made next is
    // the only difference.
    ProfilePtr b = SmallDisplayProfile();
    *b->Header() = *a->Header();
    c.change(*b);
    EXPECT_EQ(CompareProfiles(a.get(), b.get(), true), c.equalFull) << c.name;
    EXPECT_EQ(CompareProfiles(a.get(), b.get(), false), c.equalPartly) << c.name;
  }
  // Null equals nothing, not even another null, and is not an error on either side.
  EXPECT_FALSE(CompareProfiles(a.get(), nullptr, false));
  EXPECT_FALSE(CompareProfiles(nullptr, a.get(), true));
  EXPECT_FALSE(CompareProfiles(nullptr, nullptr, true));
}

// A profile read back from its file equals the one written, though the
// tags it reads are big-endian and ours were built in host order.
TEST(ZtICCToolsTest, ProfileEqualsItsFileImage) {
  zttest::TempFolder folder;
  ProfilePtr profile = SmallDisplayProfile();
  const ZtFileSpec file(Text(folder.Path("p.icc")));
  profile->WriteFile(file, ZtICCProfileBasic::kFormatKeep, 0, false);
  ProfilePtr back(new ZtICCProfile());
  back->ReadFile(file, ZtICCProfileBasic::kReadAll);
  // The comparison is run with the sides exchanged as well, so that a tag present on one side only
  // could not go unnoticed. The second run uses the full flag, which also requires the headers to
  // agree.
  EXPECT_TRUE(CompareProfiles(profile.get(), back.get(), false));
  EXPECT_TRUE(CompareProfiles(back.get(), profile.get(), true));
}

// --- Embedding ---------------------------------------------------------------------------------

TEST(ZtICCToolsTest, EmbeddedProfileComesBackWithTheSameTags) {
  zttest::TempFolder folder;
  const icTagSignature kEmbedded = ZtICCSig("Zemb");
  for (const int format : {ZtICCProfileBasic::kFormatVersion2, ZtICCProfileBasic::kFormatVersion4}) {
    ProfilePtr inner = SmallDisplayProfile("Inner display");
    // The full comparison further down includes the version, so the inner profile is put into the
    // format under test before it is embedded.
    inner->SetFormat(format);
    ZtSetProfileInfoDB(*inner, SampleRecord(), true);
    ProfilePtr outer = SmallDisplayProfile("Outer display");
    SetProfileAsTag(*outer, kEmbedded, inner.get());
    SetProfileAsTag(*outer, kEmbedded, inner.get());  // replaces the first
    EXPECT_EQ(CountTags(*outer, kEmbedded), 1);

    const ZtFileSpec file(Text(folder.Path("outer.icc")));
    outer->WriteFile(file, format, 0, true);
    ProfilePtr read(new ZtICCProfile());
    read->ReadFile(file, ZtICCProfileBasic::kReadAll);
    // Taken from the outer profile after its trip through a file, so the embedded bytes have been
    // written and read back like any other tag.
    ProfilePtr back(GetProfileFromTag(*read, kEmbedded));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(CompareProfiles(inner.get(), back.get(), true)) << format;
    EXPECT_EQ(back->GetDescription(), ZtString("Inner display"));
    // The inner profile carries its own scrambled 'Info' record, which must come out readable and
    // must not be mixed up with tags of the outer one.
    EXPECT_EQ(Dump(ZtGetProfileInfoDB(*back, nullptr)), Dump(SampleRecord()));

    // Passing null removes the tag. Asking for the profile afterwards gives null and no error,
    // unlike data that is present but is no profile.
    SetProfileAsTag(*outer, kEmbedded, nullptr);
    EXPECT_EQ(outer->GetTag(kEmbedded, false), nullptr);
    EXPECT_EQ(GetProfileFromTag(*outer, kEmbedded), nullptr);
  }
}

// A data tag made from a profile file holds the standard 'data' flag before
// the file image; that form is read too.
TEST(ZtICCToolsTest, ProfileIsTakenFromADataTagWithItsFlag) {
  zttest::TempFolder folder;
  ProfilePtr inner = SmallDisplayProfile("Inner display");
  const ZtFileSpec innerFile(Text(folder.Path("inner.icc")));
  inner->WriteFile(innerFile, ZtICCProfileBasic::kFormatKeep, 0, true);
  ProfilePtr outer = SmallDisplayProfile();
  // Stores the file itself as tag data, by another route than SetProfileAsTag, so
  // GetProfileFromTag has to cope with two layouts.
  outer->AddDataTag(ZtICCSig("Zemb"), innerFile);
  ProfilePtr back(GetProfileFromTag(*outer, ZtICCSig("Zemb")));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(CompareProfiles(inner.get(), back.get(), false));
}

TEST(ZtICCToolsTest, DataThatIsNoProfileRaisesTheReadError) {
  // The last case has a plausible header: 36 + 4 + 88 = 128 bytes with 'acsp' at offset 36, then a
  // tag count of 9 and nothing more. The length is passed for the count because its first byte is
  // zero.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no data", ""},
      {"a short text", "not a profile"},
      {"a header that promises more tags than follow",
       std::string(36, '\0') + "acsp" + std::string(88, '\0') + std::string("\x00\x00\x00\x09", 4)},
  };
  for (const auto& c : cases) {
    ProfilePtr outer = SmallDisplayProfile();
    auto* tag = new ZtDataTag(ZtICCSig("Zemb"));
    tag->SetData(c.bytes.data(), static_cast<unsigned long>(c.bytes.size()), kBigEndian);
    outer->AddTag(tag);
    tag->Delete();
    // Wrapping the result in ProfilePtr releases a profile that is returned against expectation,
    // so the failing case does not leak.
    const unsigned long code =
        zttest::ErrorCode([&] { ProfilePtr(GetProfileFromTag(*outer, ZtICCSig("Zemb"))); });
    // Either code is accepted, because the point at which reading fails depends on how far the
    // data looks like a profile.
    EXPECT_TRUE(code == ZtErr::FormatErr || code == ZtErr::InvalidICCTag) << c.name << ": " << code;
  }
}

// --- Colorants and the gray curve ----------------------------------------------------------

// A CMYK printer profile with a Lab PCS and, when given, a 'clrt' table.
ProfilePtr CMYKProfile(const std::vector<const char*>& colorants) {
  // Only the header is filled in, and there are no lookup tables, so nothing can convert colours
  // with this profile. The test of the failing gray conversion depends on that.
  auto* profile = new ZtICCProfile();
  ProfilePtr owner(profile);
  profile->Header()->deviceClass = ZtICCSig("prtr");
  profile->Header()->colorSpace = ZtICCSig("CMYK");
  profile->Header()->pcs = ZtICCSig("Lab ");
  if (!colorants.empty()) {
    auto* table = new ZtColorantTableTag(ZtICCSig("clrt"));
    table->SetColorantCount(static_cast<int>(colorants.size()));
    for (int i = 0; i < static_cast<int>(colorants.size()); ++i) {
      table->SetColorantName(i, colorants[static_cast<size_t>(i)]);
      // The colours depend on the index so that each can be recognised: entry 0 is Lab 50, 0, 0
      // and entry 1 is 51, -10, 5.
      table->SetColorantValue(i, ZtVector(3, ZtSpace::Lab, 50.0 + i, -10.0 * i, 5.0 * i));
    }
    profile->AddTag(table);
    table->Delete();
  }
  return owner;
}

TEST(ZtICCToolsTest, ColorantsFallBackToTheColourTypeWithoutATable) {
  ProfilePtr profile = CMYKProfile({});
  // The type of the returned colour tells where it came from: CMYK for a primary of the colour
  // type, Lab for an entry of the table.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(zttest::Bytes(ZtGetColorantName(*profile, c, false)), zttest::Bytes(ZtColorType::GetChannelName(ZtSpace::CMYK, c, 0)));
    const ZtVector primary = GetPrimaryColor(ZtSpace::CMYK, c);
    const ZtVector colour = ZtGetColorant(*profile, c, false);
    EXPECT_EQ(colour.GetType(), ZtSpace::CMYK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colour[i], primary[i]);
  }
  // The output side of a profile that is no device link: the PCS's names
  // and the device primaries.
  EXPECT_EQ(zttest::Bytes(ZtGetColorantName(*profile, 0, true)), zttest::Bytes(ZtColorType::GetChannelName(ZtSpace::Lab, 0, 0)));
  EXPECT_EQ(ZtGetColorant(*profile, 0, true).GetType(), ZtSpace::CMYK);
  ZtDataBase target;
  target.SetString("kept", "1");
  // Without a table nothing is stored and 0 is returned. The record must keep what it held, which
  // the comparison with an identical fresh record shows.
  EXPECT_EQ(ZtGetColorantInfo(target, *profile, false), 0);
  EXPECT_EQ(Dump(target), Dump([] {
              ZtDataBase kept;
              kept.SetString("kept", "1");
              return kept;
            }()));
}

TEST(ZtICCToolsTest, ColorantsComeFromTheTableUpToItsCount) {
  // The table names two colorants while the profile has four channels, so index 1 comes from the
  // table and index 2 does not.
  ProfilePtr profile = CMYKProfile({"Cyan ink", "Magenta ink"});
  EXPECT_EQ(zttest::Bytes(ZtGetColorantName(*profile, 1, false)), "Magenta ink");
  const ZtVector magenta = ZtGetColorant(*profile, 1, false);
  EXPECT_EQ(magenta.GetType(), ZtSpace::Lab);
  // 50 + 1 = 51 and -10 * 1 = -10. The small tolerance is for the rounding when the values are
  // encoded in the tag.
  EXPECT_NEAR(magenta[0], 51.0, 0.01);
  EXPECT_NEAR(magenta[1], -10.0, 0.01);
  // Index at or above the table's count: the colour type's name and primary.
  EXPECT_EQ(zttest::Bytes(ZtGetColorantName(*profile, 2, false)), zttest::Bytes(ZtColorType::GetChannelName(ZtSpace::CMYK, 2, 0)));
  EXPECT_EQ(ZtGetColorant(*profile, 2, false).GetType(), ZtSpace::CMYK);

  ZtDataBase target;
  // Returns the number of colorants taken over. They are stored as channel information, so the
  // names and colours are read back through the ZtMCChannelInfo functions.
  EXPECT_EQ(ZtGetColorantInfo(target, *profile, false), 2);
  EXPECT_EQ(zttest::Bytes(ZtGetMCChannelName(&target, 0)), "Cyan ink");
  const ZtVector stored = ZtGetMCChannelColor(&target, 1);
  ASSERT_EQ(stored.GetDim(), 3);
  EXPECT_NEAR(stored[0], 51.0, 0.01);
  // A device link's table colours are Lab; its output side falls back to
  // the PCS's primaries.
  profile->Header()->deviceClass = ZtICCSig("link");
  profile->Header()->pcs = ZtICCSig("RGB ");
  EXPECT_EQ(ZtGetColorant(*profile, 0, false).GetType(), ZtSpace::Lab);
  EXPECT_EQ(ZtGetColorant(*profile, 0, true).GetType(), ZtSpace::RGB);
}

TEST(ZtICCToolsTest, GrayCurveFollowsTheGivenTransformOrTheProfilesOwn) {
  ProfilePtr profile = SmallDisplayProfile();
  // With null the curve is worked out from the profile's own transform. All three channels have
  // gamma 2.2, so gray must follow it too: an input of 0.5 should give about 0.218.
  ZtCalcProfilekTRC(*profile, nullptr);
  ZtCurveLinearization curve;
  profile->InitCurveLinearizationFromTag(curve, ZtICCSig("kTRC"));
  // The display's gray is the gamma 2.2 of its curves.
  for (double x : {0.25, 0.5, 0.75}) EXPECT_NEAR(curve.Linearize(x), std::pow(x, 2.2), 2e-3) << x;
}

TEST(ZtICCToolsTest, ProfileToGrayKeepsTheRestAndDropsTheColourTags) {
  ProfilePtr profile = SmallDisplayProfile();
  // Changes the profile in place: the RGB colorants and curves give way to a single kTRC, while
  // the white, the texts and the 'vcgt' stay.
  ZtProfileToGrayProfile(*profile);
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("GRAY"));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("XYZ "));
  for (const char* kept : {"wtpt", "desc", "cprt", "kTRC", "vcgt"})
    EXPECT_NE(profile->GetTag(Text(kept).ToSig(), true), nullptr) << kept;
  for (const char* gone : {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"})
    EXPECT_EQ(profile->GetTag(Text(gone).ToSig(), false), nullptr) << gone;
  // Gray already: nothing changes.
  const int tags = profile->GetTagCount();
  ZtProfileToGrayProfile(*profile);
  EXPECT_EQ(profile->GetTagCount(), tags);
}

TEST(ZtICCToolsTest, ProfileToGrayWithoutATransformChangesNothing) {
  ProfilePtr profile = CMYKProfile({});
  // Gives the profile a curve that the conversion would normally remove. If the colour tags were
  // dropped before the gray curve is known to be computable, this one would be gone after the
  // error.
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(1, 0, 2.2));
  EXPECT_ZT_ERROR(ZtProfileToGrayProfile(*profile), ZtErr::MissingICCTag);
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("CMYK"));
  EXPECT_NE(profile->GetTag(ZtICCSig("rTRC"), false), nullptr);
  EXPECT_EQ(profile->GetTag(ZtICCSig("kTRC"), false), nullptr);
}

// --- The video card --------------------------------------------------------------------------

class ZtICCToolsVideoCardTest : public zttest::QuietTest {
 protected:
  // Runs before each test, after the simulated displays have been built, since members are
  // constructed before the constructor's body.
  ZtICCToolsVideoCardTest() { ZtInstallICCServices(); }

  zttest::SimulatedDisplays mDisplays;

  // Writes the profile into the simulated home and returns its location, since the loading
  // functions take files and not profile objects.
  ZtFileSpec Written(ZtICCProfile& profile, const std::string& name) {
    const ZtFileSpec file(Text(mDisplays.Home().Path(name)));
    profile.WriteFile(file, ZtICCProfileBasic::kFormatKeep, 0, true);
    return file;
  }
  // A recognisable table in display 1's card.
  std::vector<unsigned short> LoadMarker() {
    GammaPtr marker(ZtGamma::New());
    // Differs both from a linear table and from the one in SmallDisplayProfile, so each possible
    // outcome on the card can be told apart.
    marker->Fill(ZtVector(3, ZtSpace::RGB, 10.0, 0.0, 0.0), ZtVector(3, ZtSpace::RGB, 200.0, 255.0, 255.0),
                 ZtVector(3, 0, 1.5, 1.0, 0.7));
    // The display is chosen before Set sends the table to the card. The returned entries are what
    // the card should hold as long as nothing else is loaded.
    marker->SetMonitorIndex(1);
    marker->Set();
    return Entries(*marker);
  }
};

TEST_F(ZtICCToolsVideoCardTest, ProfileVcgtIsLoadedIntoTheDisplaysCard) {
  ProfilePtr profile = SmallDisplayProfile();
  GammaPtr expected(ZtGamma::New());
  // The cast is valid because SmallDisplayProfile creates a ZtICCProfileMntr, although it returns
  // a pointer to the base type.
  static_cast<ZtICCProfileMntr&>(*profile).GetGammaTable(*expected);
  LoadMarker();
  const ZtFileSpec file = Written(*profile, "display.icc");
  ZtSetIndexedICCVideoCardTag(&file, 1);
  EXPECT_EQ(zticc_test::CardEntries(1), Entries(*expected));
  // The marker is loaded again so that the second function has to do the work itself; otherwise
  // the check would pass on the table left by the first one.
  LoadMarker();
  ZtLoadIndexedProfileCalibration(file, 1);
  EXPECT_EQ(zticc_test::CardEntries(1), Entries(*expected));
}

// Loading a profile's 'vcgt' leaves the card alone for a profile without
// one; loading the calibration a profile describes gives the card a linear
// table then. A bad tag or file changes the card in neither.
TEST_F(ZtICCToolsVideoCardTest, CardIsUntouchedWithoutAGoodVcgt) {
  mDisplays.Home().WriteFile("garbage.icc", "this is no profile at all, only some text");
  // The code is expected from both loading functions, and 0 stands for success. The files are made
  // by functions, so each is written only when its case runs.
  const struct {
    const char* name;
    std::function<ZtFileSpec()> file;
    unsigned long code;
  } cases[] = {
      {"no 'vcgt'",
       [&] {
         ProfilePtr profile = SmallDisplayProfile();
         profile->DeleteTag(ZtICCSig("vcgt"));
         return Written(*profile, "plain.icc");
       },
       0},
      {"a short 'vcgt'",
       [&] {
         ProfilePtr profile = SmallDisplayProfile();
         auto* tag = new ZtICCGammaTag(ZtICCSig("vcgt"));
         // A table cut off after six bytes. It must be refused before anything reaches the card.
         const unsigned char shortTable[6] = {0, 0, 0, 0, 0, 3};
         tag->SetData(shortTable, sizeof shortTable, kBigEndian);
         profile->AddTag(tag);
         tag->Delete();
         return Written(*profile, "short.icc");
       },
       ZtErr::FormatErr},
      {"an empty 'vcgt'",
       [&] {
         ProfilePtr profile = SmallDisplayProfile();
         auto* tag = new ZtICCGammaTag(ZtICCSig("vcgt"));
         // The tag is present but has had no data set. That is an error, unlike a profile with no
         // such tag at all.
         profile->AddTag(tag);
         tag->Delete();
         return Written(*profile, "empty.icc");
       },
       ZtErr::FormatErr},
      {"a file that is no profile", [&] { return ZtFileSpec(Text(mDisplays.Home().Path("garbage.icc"))); },
       ZtErr::FormatErr},
  };
  // Not filled, so it stands for the linear table that is expected after loading the calibration
  // of a profile without a 'vcgt'.
  GammaPtr identity(ZtGamma::New());
  for (const auto& c : cases) {
    std::vector<unsigned short> before = LoadMarker();
    const ZtFileSpec file = c.file();
    EXPECT_EQ(zttest::ErrorCode([&] { ZtSetIndexedICCVideoCardTag(&file, 1); }), c.code) << c.name;
    EXPECT_EQ(zticc_test::CardEntries(1), before) << c.name;
    before = LoadMarker();
    EXPECT_EQ(zttest::ErrorCode([&] { ZtLoadIndexedProfileCalibration(file, 1); }), c.code) << c.name;
    // The one place where the two functions differ: with no 'vcgt' the calibration replaces the
    // marker by the linear table. In the failing cases the marker stays.
    EXPECT_EQ(zticc_test::CardEntries(1), c.code == 0 ? Entries(*identity) : before) << c.name;
  }
  const ZtFileSpec missing(Text(mDisplays.Home().Path("missing.icc")));
  const std::vector<unsigned short> before = LoadMarker();
  // For a missing file only some error is required, not a particular code. One check of the card
  // after both calls is enough, as neither may change it.
  EXPECT_NE(zttest::ErrorCode([&] { ZtSetIndexedICCVideoCardTag(&missing, 1); }), 0u);
  EXPECT_NE(zttest::ErrorCode([&] { ZtLoadIndexedProfileCalibration(missing, 1); }), 0u);
  EXPECT_EQ(zticc_test::CardEntries(1), before);
}

}  // namespace zticctools_test
