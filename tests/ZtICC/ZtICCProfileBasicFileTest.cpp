// Reading and writing profiles: levels, layout, format conversion, sorting,
// the profile ID, and damaged input.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace zticcprofilebasicfile_test {

using zticc_test::Be32;
using zticc_test::Contents;
using zticc_test::Element;
using zticc_test::Profile;
using zticc_test::Put32;
using zticc_test::Read32;

// Builds profiles as byte strings, damages or edits them at fixed offsets, and checks what
// ZtICCProfileBasic reads from them and writes back. Most tests go from bytes through ReadBytes
// into a profile and through this function back to bytes, with format 0 and no sorting unless a
// test asks otherwise. The offsets follow the ICC layout: a 128-byte header, a 4-byte tag count,
// then 12-byte entries of signature, offset and size. Tests of files work in a temporary folder of
// their own. The later tests feed damaged input and separate what refuses a whole profile from
// what is left out with a note.
std::string Written(ZtICCProfileBasic& profile, int format = 0, bool sort = false) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, format, 0, sort);
  return Contents(out);
}

// Level 2, the default, loads the tags' data too; tests that need the header or the tag table
// alone pass 0 or 1.
void ReadBytes(ZtICCProfileBasic& profile, const std::string& bytes, int level = 2) {
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  profile.ReadStream(in, level);
}

// Keeps the order of the profile's list, so comparing the result checks the order of the tags as
// well as their presence.
std::vector<std::string> Signatures(const ZtICCProfileBasic& profile) {
  std::vector<std::string> out;
  for (int i = 0; i < profile.GetTagCount(); ++i)
    out.push_back(zttest::Bytes(ZtString().FromSig(profile.GetIndexedTag(i)->GetSignature())));
  return out;
}

// A small canonical profile: description, a copyright text and a private tag.
std::string SampleProfile() {
  // Tests address these tags by position: entry n starts at byte 132 + 12 * n, so 'Priv', the
  // third, is at 156. Its five data bytes make an element of 8 + 5 = 13 bytes, padded to 16.
  // Reordering or resizing the tags here changes what those tests edit and expect.
  return Profile({{ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("Sample")},
                  {ZtICCSig("cprt"), ZtICCSig("text"), std::string("No copyright") + '\0'},
                  {ZtICCSig("Priv"), ZtICCSig("sig "), "abcde"}});
}

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(zttest::Text(path));
}

void AddDescription(ZtICCProfileBasic& profile, const char* text) {
  auto* desc = new ZtICCDescriptionTag(ZtICCSig("desc"));
  desc->SetText(text);
  profile.AddTag(desc);
  // Gives up the creator's hold only: the tag remains usable through the profile after AddTag.
  desc->Delete();
}

TEST(ZtICCProfileBasicFileTest, AnEmptyProfileIs132BytesWithD50AndNoID) {
  ZtICCProfileBasic profile;
  const std::string bytes = Written(profile);
  // 128 bytes of header and the 4-byte tag count, which is 0.
  ASSERT_EQ(bytes.size(), 132u);
  EXPECT_EQ(Read32(bytes, 0), 132u);
  EXPECT_EQ(Read32(bytes, 8), 0x02100000u);
  EXPECT_EQ(Read32(bytes, 36), ZtICCSig("acsp"));
  // The D50 white point in 16.16 fixed point: 0xF6D6 / 65536 = 0.9642 for X, 1 for Y, and 0xD32D /
  // 65536 = 0.8249 for Z.
  EXPECT_EQ(Read32(bytes, 68), 0x0000F6D6u);
  EXPECT_EQ(Read32(bytes, 72), 0x00010000u);
  EXPECT_EQ(Read32(bytes, 76), 0x0000D32Du);
  EXPECT_EQ(Read32(bytes, 128), 0u);
  EXPECT_EQ(bytes.substr(84, 16), std::string(16, '\0'));
}

TEST(ZtICCProfileBasicFileTest, TheWrittenIDIsZeroWhateverTheHeaderHolds) {
  ZtICCProfileBasic profile;
  unsigned char id[16];
  // A pattern other than zero, so that zeros in the output can come only from the writing.
  std::memset(id, 0xAB, sizeof id);
  profile.SetProfileID(id);
  EXPECT_EQ(Written(profile).substr(84, 16), std::string(16, '\0'));
  unsigned char back[16];
  profile.GetProfileID(back);
  // The zeros go into the output alone; the ID held in memory survives the write.
  EXPECT_EQ(std::memcmp(back, id, 16), 0);
}

TEST(ZtICCProfileBasicFileTest, ReadLevelsDecideHowMuchIsRead) {
  const std::string bytes = SampleProfile();
  struct Case {
    int level;
    int tags;
    bool data;
  };
  // Levels outside 0 to 2 behave as the nearest one: -1 reads the header alone, as 0 does, and 5
  // reads everything, as 2 does.
  const Case cases[] = {{-1, 0, false}, {0, 0, false}, {1, 3, false}, {2, 3, true}, {5, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ZtICCProfileBasic profile;
    ReadBytes(profile, bytes, c.level);
    EXPECT_EQ(profile.Header()->date.year, 2020);
    // The position named is where the header ends and the tag table begins, not where the profile
    // starts.
    EXPECT_EQ(zttest::Bytes(profile.GetDataSource()), "ZtStream\tPos:128");
    ASSERT_EQ(profile.GetTagCount(), c.tags);
    if (c.tags == 0) continue;
    ZtICCTag* priv = profile.GetIndexedTag(2);
    // Type, size and offset are known from level 1 on, although the type is stored in the element
    // and not in the table's entry.
    EXPECT_EQ(priv->GetType(), ZtICCSig("sig "));
    EXPECT_EQ(priv->GetSize(), 16u);
    EXPECT_EQ(priv->GetOffset(), Read32(bytes, 132 + 2 * 12 + 4));
    unsigned long length = 0;
    // GetData is null at level 1, so code that needs a tag's content must read the profile at
    // level 2.
    EXPECT_EQ(priv->GetData(length, kBigEndian) != nullptr, c.data);
    if (c.data) {
      EXPECT_EQ(zttest::Bytes(profile.GetName()), "Sample");
    }
  }
}

TEST(ZtICCProfileBasicFileTest, ACanonicalProfileIsRewrittenByteForByte) {
  const std::string bytes = SampleProfile();
  ZtICCProfileBasic profile;
  ReadBytes(profile, bytes);
  // Holds because nothing is asked to change: format 0 keeps version and types, and without
  // sorting the tags stay in their order.
  EXPECT_EQ(Written(profile), bytes);
  // Reading the written bytes gives the same again.
  ZtICCProfileBasic again;
  ReadBytes(again, bytes);
  EXPECT_EQ(Written(again), bytes);
}

TEST(ZtICCProfileBasicFileTest, AnEmbeddedProfileReadsAsAtTheStart) {
  const std::string bytes = SampleProfile();
  const std::string embedded = std::string(1000, 'J') + bytes + "trailer";
  ZtBuffer stream(embedded.data(), static_cast<unsigned long>(embedded.size()));
  // Offsets in the tag table count from the profile's own first byte, so the reader has to add the
  // stream's starting position, 1000 here. Without that it would look for the elements among the
  // filler bytes.
  stream.SetPosition(1000, kZtSeekFromStart);
  ZtICCProfileBasic profile;
  profile.ReadStream(stream, 2);
  EXPECT_EQ(zttest::Bytes(profile.GetDataSource()), "ZtStream\tPos:1128");
  // The trailing bytes after the profile are not taken into it.
  EXPECT_EQ(Written(profile), bytes);
}

TEST(ZtICCProfileBasicFileTest, ARepeatedSignatureKeepsTheLastEntry) {
  const std::string bytes = Profile({{ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("First")},
                                     {ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("Second")}});
  ZtICCProfileBasic profile;
  ReadBytes(profile, bytes);
  // The second entry replaces the first instead of joining it, so a signature is unique in the
  // list after reading.
  EXPECT_EQ(profile.GetTagCount(), 1);
  EXPECT_EQ(zttest::Bytes(profile.GetName()), "Second");
}

TEST(ZtICCProfileBasicFileTest, EntriesSharingAnElementEachReadTheirOwnCopy) {
  std::string bytes = Profile({{ZtICCSig("rXYZ"), ZtICCSig("XYZ "), std::string(12, '\x01')},
                               {ZtICCSig("gXYZ"), ZtICCSig("XYZ "), std::string(12, '\x02')}});
  // The second entry starts at 144, and its offset field is 4 bytes in, at 148.
  Put32(bytes, 132 + 12 + 4, Read32(bytes, 132 + 4));  // gXYZ points at rXYZ's element
  ZtICCProfileBasic profile;
  ReadBytes(profile, bytes);
  unsigned long length = 0;
  const char* green = static_cast<const char*>(profile.GetIndexedTag(1)->GetData(length, kBigEndian));
  EXPECT_EQ(std::string(green, length), std::string(12, '\x01'));
  // Different addresses show that the data is not shared between the two tags, even though the
  // file stores it once.
  EXPECT_NE(green, profile.GetIndexedTag(0)->GetData(length, kBigEndian));
}

TEST(ZtICCProfileBasicFileTest, MultichannelSpacesReadAsNColourSpaces) {
  // The fourth character is a hex digit giving the number of channels, and it moves to the front:
  // MCHA becomes ACLR. Only 1 to F are converted; MCH0 and MCHG name no such count and pass
  // through unchanged.
  const std::pair<const char*, const char*> cases[] = {{"MCH1", "1CLR"}, {"MCH6", "6CLR"}, {"MCH9", "9CLR"},
                                                       {"MCHA", "ACLR"}, {"MCHF", "FCLR"}, {"MCHG", "MCHG"},
                                                       {"MCH0", "MCH0"}, {"RGB ", "RGB "}};
  for (const auto& [stored, read] : cases) {
    std::string header = zticc_test::Header(zttest::Text(stored).ToSig());
    // Byte 20 holds the PCS, which is converted by the same rule as the device space.
    Put32(header, 20, zttest::Text(stored).ToSig());
    ZtICCProfileBasic profile;
    ReadBytes(profile, Profile({}, header), 0);
    EXPECT_EQ(profile.GetDCS(), zttest::Text(read).ToSig()) << stored;
    EXPECT_EQ(profile.GetPCS(), zttest::Text(read).ToSig()) << stored;
  }
}

TEST(ZtICCProfileBasicFileTest, SortingPutsTheKnownTagsFirst) {
  struct Case {
    std::vector<const char*> before;
    std::vector<std::string> after;
  };
  // Tags outside the known order go last, and their own order is not kept: in the second case
  // 'desc' and 'PPPP' have changed places around 'QQQQ', which stays in the middle.
  const Case cases[] = {
      {{"A2B0", "rXYZ", "desc"}, {"desc", "rXYZ", "A2B0"}},
      {{"PPPP", "QQQQ", "desc"}, {"desc", "QQQQ", "PPPP"}},
      {{"gamt", "B2A2", "bTRC", "cprt", "wtpt"}, {"cprt", "wtpt", "bTRC", "B2A2", "gamt"}},
  };
  for (const Case& c : cases) {
    ZtICCProfileBasic profile;
    for (const char* signature : c.before) {
      auto* tag = new ZtICCTag(zttest::Text(signature).ToSig());
      profile.AddTag(tag);
      tag->Delete();
    }
    const std::string bytes = Written(profile, 0, true);
    std::vector<std::string> table;
    // The signature is the first 4 of an entry's 12 bytes, so this reads the order from the
    // written table itself.
    for (size_t i = 0; i < c.before.size(); ++i) table.push_back(bytes.substr(132 + 12 * i, 4));
    EXPECT_EQ(table, c.after);
    // Sorting on write also reorders the list in memory, so an index into the tags taken before
    // the write may name another tag after it.
    EXPECT_EQ(Signatures(profile), c.after);
  }
}

TEST(ZtICCProfileBasicFileTest, Format4TurnsTheTextTagsIntoMluc) {
  ZtICCProfileBasic profile;
  ReadBytes(profile, SampleProfile());
  const std::string bytes = Written(profile, ZtICCProfileBasic::kFormatVersion4);
  // Version 4.2 is written into the header along with the new tag types, so the two agree for a
  // reader.
  EXPECT_EQ(Read32(bytes, 8), 0x04200000u);
  ZtICCProfileBasic back;
  ReadBytes(back, bytes);
  // The converted tags move to the end of the list.
  EXPECT_EQ(Signatures(back), (std::vector<std::string>{"Priv", "desc", "cprt"}));
  EXPECT_EQ(back.GetTag(ZtICCSig("desc"), true)->GetType(), ZtICCSig("mluc"));
  EXPECT_EQ(back.GetTag(ZtICCSig("cprt"), true)->GetType(), ZtICCSig("mluc"));
  // The name has to survive the change of type, since GetName now finds it in a 'mluc' tag.
  EXPECT_EQ(zttest::Bytes(back.GetName()), "Sample");
  EXPECT_EQ(zttest::Bytes(ZtCastTo<ZtICCMLUCTag>(back.GetTag(ZtICCSig("cprt"), true))->GetText()),
            "No copyright");
}

TEST(ZtICCProfileBasicFileTest, Format2TurnsMlucIntoAWholeVersion2Description) {
  // Both letters lie outside ASCII, and λ lies outside Latin-1 as well, so a path that narrows the
  // text to either would change it.
  const ZtString text = "Café λ";
  ZtICCProfileBasic profile;
  // Starts from version 4.3, so the 2.4 read back below can come only from the conversion.
  profile.Header()->version = 0x04300000;
  for (uint32_t signature : {ZtICCSig("desc"), ZtICCSig("cprt")}) {
    auto* mluc = new ZtICCMLUCTag(signature);
    mluc->SetText(text, 0);
    profile.AddTag(mluc);
    mluc->Delete();
  }
  ZtICCProfileBasic back;
  ReadBytes(back, Written(profile, ZtICCProfileBasic::kFormatVersion2));
  EXPECT_EQ(back.Header()->version, 0x02400000u);
  // The type depends on the tag: 'desc' turns into a version 2 description, while 'cprt' turns
  // into plain 'text'.
  EXPECT_EQ(back.GetTag(ZtICCSig("desc"), true)->GetType(), ZtICCSig("desc"));
  EXPECT_EQ(back.GetName(), text);
  // Readers of the ASCII part alone find the whole name in 'dscm'.
  auto* mirror = ZtCastTo<ZtICCMLUCTag>(back.GetTag(ZtICCSig("dscm"), true));
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->GetText(), text);
  auto* copyright = ZtCastTo<ZtICCTextTag>(back.GetTag(ZtICCSig("cprt"), true));
  ASSERT_NE(copyright, nullptr);
  EXPECT_EQ(copyright->GetText(), text);  // 'text' keeps the UTF-8 bytes
}

// Renamed and written again, a profile's 'dscm' follows its new name: in
// version 2 the name beyond ASCII, in version 4 or for an ASCII name none.
TEST(ZtICCProfileBasicFileTest, TheMirrorOfTheNameFollowsARenaming) {
  struct Case {
    const char* name;
    int format;
    const char* mirror;  // null: no 'dscm'
  };
  const Case cases[] = {
      {"Монитор", ZtICCProfileBasic::kFormatVersion2, "Монитор"},
      {"Plain", ZtICCProfileBasic::kFormatVersion2, nullptr},
      {"Écran", ZtICCProfileBasic::kFormatVersion4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCProfile first;
    first.AddDescriptionTag("Café", 0);
    ZtICCProfile renamed;
    ReadBytes(renamed, Written(first, ZtICCProfileBasic::kFormatVersion2));
    // Precondition of every case: the profile read already carries a mirror of the old name, so a
    // stale 'dscm' would be seen below.
    ASSERT_NE(renamed.GetTag(ZtICCSig("dscm"), true), nullptr);
    // Renaming needs no separate call for 'dscm'. The test looks at the result after a write and a
    // read, so it holds whichever of the two steps updates the mirror.
    renamed.AddDescriptionTag(c.name, 0);
    ZtICCProfile back;
    ReadBytes(back, Written(renamed, c.format));
    EXPECT_EQ(zttest::Bytes(back.GetName()), c.name);
    auto* mirror = ZtCastTo<ZtICCMLUCTag>(back.GetTag(ZtICCSig("dscm"), true));
    if (c.mirror) {
      ASSERT_NE(mirror, nullptr);
      EXPECT_EQ(zttest::Bytes(mirror->GetText()), c.mirror);
    } else {
      // An old mirror left behind would still say "Café" beside the new name, so it has to be gone
      // and not merely ignored.
      EXPECT_EQ(mirror, nullptr);
    }
  }
}

TEST(ZtICCProfileBasicFileTest, Format0KeepsVersionAndTypes) {
  ZtICCProfileBasic profile;
  ReadBytes(profile, SampleProfile());
  // 0 means no conversion, so the version stays 2.1 and both text tags keep their version 2 types.
  profile.SetFormat(0);
  EXPECT_EQ(profile.Header()->version, 0x02100000u);
  EXPECT_EQ(profile.GetTag(ZtICCSig("desc"), true)->GetType(), ZtICCSig("desc"));
  EXPECT_EQ(profile.GetTag(ZtICCSig("cprt"), true)->GetType(), ZtICCSig("text"));
}

TEST(ZtICCProfileBasicFileTest, WriteFileOfVersion4CarriesTheProfileID) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("v4.icc");
  ZtICCProfileBasic profile;
  AddDescription(profile, "Display");
  profile.WriteFile(Spec(path), ZtICCProfileBasic::kFormatVersion4, 0, false);
  std::string bytes = zttest::ReadFile(path);
  EXPECT_EQ(Read32(bytes, 8), 0x04200000u);
  // The ID takes 16 bytes at offset 84 of the header.
  const std::string id = bytes.substr(84, 16);
  EXPECT_NE(id, std::string(16, '\0'));
  // The ID is the digest of the file with flags, intent and ID zeroed: the
  // same bytes with other flags and intent give the same ID.
  Put32(bytes, 44, 0xFFFFFFFF);
  // Bytes 44 and 64 hold the flags and the rendering intent. The ID itself is still in the bytes
  // at this point, so the calculation has to leave it out on its own.
  Put32(bytes, 64, 3);
  unsigned char again[16];
  ZtBuffer changed(bytes.data(), static_cast<unsigned long>(bytes.size()));
  ZtICCProfileBasic::CalcProfileIDFromStream(&changed, again, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 16), id);
  // The calculation moves the stream and leaves it at the end, so a caller that goes on reading
  // must set the position again.
  EXPECT_EQ(changed.GetPosition(), static_cast<long>(bytes.size()));
  // The profile in memory keeps its own (zero) ID.
  unsigned char own[16];
  profile.GetProfileID(own);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(own), 16), std::string(16, '\0'));
  // One entry in the folder: the write leaves no temporary file beside the profile.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST(ZtICCProfileBasicFileTest, WriteFileOfVersion2LeavesTheIDZero) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("v2.icc");
  ZtICCProfileBasic profile;
  AddDescription(profile, "Display");
  profile.WriteFile(Spec(path), 0, 0, false);
  const std::string bytes = zttest::ReadFile(path);
  EXPECT_EQ(Read32(bytes, 8), 0x02100000u);
  // Below version 4 those 16 bytes are still reserved, so they stay zero.
  EXPECT_EQ(bytes.substr(84, 16), std::string(16, '\0'));
  ZtICCProfileBasic back;
  back.ReadFile(Spec(path), 2);
  EXPECT_EQ(zttest::Bytes(back.GetName()), "Display");
  // For a file the source text holds the path between tabs, where a plain stream gives just its
  // kind and position.
  EXPECT_EQ(zttest::Bytes(back.GetDataSource()), "ZtFile\t" + path + "\tPos:128");
}

TEST(ZtICCProfileBasicFileTest, UpdateProfileIDAndTheFileDigestWorkOnFiles) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("id.icc");
  ZtICCProfileBasic profile;
  AddDescription(profile, "Display");
  // The version is set by hand and the write below uses format 0, so the ID is seen to follow the
  // header's version and not the format argument.
  profile.Header()->version = 0x04200000;
  profile.WriteFile(Spec(path), 0, 0, false);
  const std::string withID = zttest::ReadFile(path);
  std::string zeroed = withID;
  // Clears just the ID, so UpdateProfileID has to restore the file exactly: a wrong ID or any
  // other changed byte fails the comparison.
  zeroed.replace(84, 16, std::string(16, '\0'));
  zttest::WriteFile(path, zeroed);
  ZtICCProfileBasic::UpdateProfileID(Spec(path));
  EXPECT_EQ(zttest::ReadFile(path), withID);

  unsigned char id[16];
  unsigned char digest[16];
  ZtICCProfileBasic::CalcProfileIDFromFileSpec(Spec(path), id, digest);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(id), 16), withID.substr(84, 16));
  // The ID is computed with some header fields zeroed, so it cannot stand in for the file's
  // digest, and the two outputs must not be swapped.
  EXPECT_NE(std::memcmp(id, digest, 16), 0);
  ZtICCProfileBasic::CalcProfileIDFromFileSpec(Spec(path), nullptr, nullptr);  // nothing asked, nothing done
}

TEST(ZtICCProfileBasicFileTest, AFailedWriteLeavesTheInstalledProfile) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("installed.icc", "the installed profile");
  ZtICCProfileBasic profile;
  auto* broken = new ZtICCDescriptionTag(ZtICCSig("desc"));
  broken->SetData("abc", 3, kBigEndian);  // its text cannot be taken for 'mluc'
  profile.AddTag(broken);
  broken->Delete();
  // The failure comes from the conversion to version 4, in the middle of a write. The file already
  // at that path must be neither truncated nor replaced by a partial profile.
  EXPECT_ZT_ERROR(profile.WriteFile(Spec(path), ZtICCProfileBasic::kFormatVersion4, 0, false),
                  ZtErr::InvalidICCTag);
  EXPECT_EQ(zttest::ReadFile(path), "the installed profile");
  // The failed attempt also cleans up after itself: the old profile is the folder's only entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
  // Missing folders are not created; the write fails as a file that cannot be opened, as does
  // reading a missing file below.
  EXPECT_ZT_ERROR(profile.WriteFile(Spec(folder.Path("no/folder/x.icc")), 0, 0, false), ZtErr::FileNotOpen);
  ZtICCProfileBasic reader;
  EXPECT_ZT_ERROR(reader.ReadFile(Spec(folder.Path("missing.icc")), 2), ZtErr::FileNotOpen);
}

TEST(ZtICCProfileBasicFileTest, SwapHeaderConvertsTheNumbersOnly) {
  ZtICCProfileBasic profile;
  // Works on a copy, so the profile's own header stays unswapped and can serve as the reference
  // for the year below.
  icHeader header = *profile.Header();
  header.profileID[0] = 0x12;
  header.reserved[27] = 0x34;
  header.attributes[0] = 0x01020304;
  // Taken after the marker values are set, so the whole-struct comparison at the end covers them
  // too.
  const icHeader original = header;
  ZtICCProfileBasic::Swap_icHeader(&header);
  EXPECT_EQ(header.magic, ZtICCSig("psca"));
  // Version 2.1 is 0x02100000; its bytes 02 10 00 00 reversed are 00 00 10 02.
  EXPECT_EQ(header.version, 0x00001002u);
  EXPECT_EQ(header.attributes[0], 0x04030201u);
  // The year has 16 bits and is swapped within them. The mask drops the sign extension that a
  // swapped value with its top bit set would bring into the comparison.
  EXPECT_EQ(header.date.year, SwapShort(static_cast<int16_t>(profile.Header()->date.year)) & 0xFFFF);
  // 0x0000F6D6 becomes 0xD6F60000, which is negative in the signed field, hence the cast.
  EXPECT_EQ(header.illuminant.X, static_cast<int32_t>(0xD6F60000u));
  // The ID and the reserved area are plain bytes without an order, so reversing them would corrupt
  // them.
  EXPECT_EQ(header.profileID[0], 0x12);
  EXPECT_EQ(header.reserved[27], 0x34);
  ZtICCProfileBasic::Swap_icHeader(&header);
  EXPECT_EQ(header.attributes[0], 0x01020304u);
  // Swapping twice gives back the whole header, so the same function serves for reading and for
  // writing.
  EXPECT_EQ(std::memcmp(&header, &original, sizeof header), 0);
  EXPECT_EQ(ZtICCProfileBasic::Swap_icHeader(nullptr), nullptr);
}

// --- Damaged input ---------------------------------------------------------------------------

class ZtICCProfileBasicBadInputTest : public zttest::QuietTest {};

TEST_F(ZtICCProfileBasicBadInputTest, NoProfileHeaderIsAFormatErrorNamingTheStream) {
  std::string wrongMagic = SampleProfile();
  Put32(wrongMagic, 36, ZtICCSig("acsx"));
  // An empty stream, a header one byte short of 128, and a full header without the 'acsp' mark at
  // byte 36.
  const std::string cases[] = {"", SampleProfile().substr(0, 127), wrongMagic};
  for (const std::string& bytes : cases) {
    ZtICCProfileBasic profile;
    EXPECT_ZT_ERROR(ReadBytes(profile, bytes), ZtErr::FormatErr);
    EXPECT_EQ(profile.GetTagCount(), 0);
  }
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("short.icc", "too short");
  ZtICCProfileBasic profile;
  const ZtError error = zttest::ErrorOf([&] { profile.ReadFile(Spec(path), 2); });
  EXPECT_EQ(error.GetErr(), ZtErr::FormatErr);
  // The error's name carries the path, so a user can tell which of several files was refused.
  EXPECT_NE(std::string(error.GetErrName()).find(path), std::string::npos) << error.GetErrName();
}

TEST_F(ZtICCProfileBasicBadInputTest, TablesAndElementsOutsideTheStreamAreInvalidTags) {
  const std::string good = SampleProfile();
  // The damage goes to the entry of 'desc', a tag the ICC defines, so it refuses the whole
  // profile; a private tag would be left out instead.
  const size_t firstEntry = 132;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int level;
  };
  // In the wrap-around case 0xFFFFFFF8 plus the size passes 2^32, and in 32 bits the sum would be
  // the size minus 8, which looks as if it lay inside the file. The bounds check must therefore
  // not add the two in 32 bits.
  const Case cases[] = {
      {"huge tag count", 128, 0xFFFFFFFFu, 1},
      {"one entry too many", 128, 4, 1},
      {"offset beyond the end", firstEntry + 4, static_cast<uint32_t>(good.size()), 1},
      {"size beyond the end", firstEntry + 8, static_cast<uint32_t>(good.size()), 1},
      {"offset and size wrap around", firstEntry + 4, 0xFFFFFFF8u, 1},
      {"size below 8", firstEntry + 8, 7, 1},
      {"size 0", firstEntry + 8, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    Put32(bytes, c.at, c.value);
    ZtICCProfileBasic profile;
    EXPECT_ZT_ERROR(ReadBytes(profile, bytes, c.level), ZtErr::InvalidICCTag);
    // Tags read before the bad entry do not stay behind in a refused profile.
    EXPECT_EQ(profile.GetTagCount(), 0);
    ZtICCProfileBasic header;  // the header alone still reads
    // Level 0 does not look at the tag table, so damage there cannot stop it.
    ReadBytes(header, bytes, 0);
  }
  // A table cut off by the end of the stream.
  ZtICCProfileBasic profile;
  // 130 bytes end in the middle of the tag count, and 150 in the middle of the second entry, which
  // runs from 144 to 156.
  EXPECT_ZT_ERROR(ReadBytes(profile, good.substr(0, 130)), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(ReadBytes(profile, good.substr(0, 150)), ZtErr::InvalidICCTag);
}

// An element that cannot be read: under a tag the ICC defines it refuses the
// profile, naming the tag, its offset and why; under a private tag it is
// left out with a note (logged, and kept for callers) and the rest reads.
TEST_F(ZtICCProfileBasicBadInputTest, AnUnreadablePrivateTagIsLeftOutAndADefinedOneNamed) {
  const std::string good = SampleProfile();  // 'desc', 'cprt', 'Priv'
  const std::string size = std::to_string(good.size());
  struct Problem {
    size_t field;  // 4 offset, 8 size
    uint32_t value;
    std::string text;
  };
  const Problem problems[] = {
      {8, 7, "element of 7 bytes, under 8"},
      {8, 0, "element of 0 bytes, under 8"},
      {8, static_cast<uint32_t>(good.size()),
       "element of " + size + " bytes beyond the end of the profile's " + size + " bytes"},
      {4, static_cast<uint32_t>(good.size()) - 8,
       "element of 16 bytes beyond the end of the profile's " + size +
           " bytes"},  // 'Priv' is 8 + 5 bytes, padded to 16
  };
  for (const Problem& problem : problems) {
    for (const char* name : {"desc", "Priv"}) {
      // 'desc' is the first entry, at 132, and 'Priv' the third, at 156.
      const size_t entry = 132 + (name[0] == 'd' ? 0 : 2) * 12;
      SCOPED_TRACE(std::string(name) + ": " + problem.text);
      std::string bytes = good;
      Put32(bytes, entry + problem.field, problem.value);
      // Gives both tags the size 16 that the expected text names. An element starting 8 bytes
      // before the end then runs 8 bytes past it.
      if (problem.field == 4) Put32(bytes, entry + 8, 16);
      const std::string place =
          std::string("ICC tag '") + name + "' at offset " + std::to_string(Read32(bytes, entry + 4));
      ZtICCProfileBasic profile;
      if (name[0] == 'd') {
        const ZtError error = zttest::ErrorOf([&] { ReadBytes(profile, bytes); });
        EXPECT_EQ(error.GetErr(), ZtErr::InvalidICCTag);
        // The reason is worded the same for both kinds of tag; what surrounds it tells a refusal
        // from an omission.
        EXPECT_EQ(std::string(error.GetErrName()),
                  place + ": " + problem.text + "; the ICC defines this tag, so it is not left out");
        EXPECT_EQ(profile.GetTagCount(), 0);
        continue;
      }
      // The log is captured with the debug level set to 0 for this scope, so the note can be
      // looked for there as well as in GetReadNotes.
      zttest::ScopedDebugLevel level(0);
      zttest::DebugCapture log;
      ReadBytes(profile, bytes);
      const std::string note = place + " left out: " + problem.text;
      EXPECT_EQ(zttest::Bytes(profile.GetReadNotes()), note);
      EXPECT_NE(log.Text().find(note), std::string::npos) << log.Text();
      // The tags before the damaged one are read in full and keep their order.
      EXPECT_EQ(Signatures(profile), (std::vector<std::string>{"desc", "cprt"}));
      EXPECT_EQ(zttest::Bytes(profile.GetName()), "Sample");
      // Written again the profile holds the tags it read, and reads without a note.
      ZtICCProfileBasic again;
      // The tag left out is gone from the new bytes for good: reading and writing a profile with
      // notes drops that data.
      ReadBytes(again, Written(profile));
      EXPECT_EQ(again.GetTagCount(), 2);
      EXPECT_EQ(zttest::Bytes(again.GetReadNotes()), "");
      // The next read of the same object starts without the old notes.
      ReadBytes(profile, good);
      EXPECT_EQ(zttest::Bytes(profile.GetReadNotes()), "");
    }
  }
}

// A damaged calibration table is not left out: the profile would pass for
// one without a calibration, and its display would be loaded linear.
TEST_F(ZtICCProfileBasicBadInputTest, AnUnreadableCalibrationTableRefusesTheProfile) {
  std::string bytes = Profile({{ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("Two")},
                               {ZtICCSig("vcgt"), ZtICCSig("vcgt"), "abcd"}});
  const size_t entry = 132 + 12;
  // The size field of the second entry, at 144 + 8; 7 bytes cannot even hold an element's type and
  // reserved word.
  Put32(bytes, entry + 8, 7);
  const std::string place = "ICC tag 'vcgt' at offset " + std::to_string(Read32(bytes, entry + 4));
  ZtICCProfileBasic profile;
  const ZtError error = zttest::ErrorOf([&] { ReadBytes(profile, bytes); });
  EXPECT_EQ(error.GetErr(), ZtErr::InvalidICCTag);
  // 'vcgt' is not among the tags the ICC defines, so it would otherwise count as private. Its
  // refusal gives its own reason, which keeps the exception apart from the general rule.
  EXPECT_EQ(std::string(error.GetErrName()),
            place + ": element of 7 bytes, under 8; it holds the display's calibration, so it is not left out");
  EXPECT_EQ(profile.GetTagCount(), 0);
}

TEST_F(ZtICCProfileBasicBadInputTest, NotesNameEveryPrivateTagLeftOutAndUnprintableSignaturesInHex) {
  const std::string bytes = Profile({{ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("Two")},
                                     {0x00000001u, ZtICCSig("sig "), "abcd"},
                                     {ZtICCSig("Zeta"), ZtICCSig("sig "), "abcd"}});
  std::string damaged = bytes;
  // Entries 1 and 2 get sizes 3 and 6, both under 8 but different, so each note can be matched to
  // its tag.
  Put32(damaged, 132 + 12 + 8, 3);
  Put32(damaged, 132 + 24 + 8, 6);
  ZtICCProfileBasic profile;
  ReadBytes(profile, damaged);
  // One line for each tag in the order of the table, with a line break between notes and none
  // after the last.
  EXPECT_EQ(zttest::Bytes(profile.GetReadNotes()),
            "ICC tag 0x00000001 at offset " + std::to_string(Read32(damaged, 132 + 12 + 4)) +
                " left out: element of 3 bytes, under 8\n"
                "ICC tag 'Zeta' at offset " +
                std::to_string(Read32(damaged, 132 + 24 + 4)) + " left out: element of 6 bytes, under 8");
  EXPECT_EQ(Signatures(profile), (std::vector<std::string>{"desc"}));
  // The header alone and the table alone read as well; the table leaves the
  // same tags out.
  ZtICCProfileBasic table;
  ReadBytes(table, damaged, 1);
  EXPECT_EQ(table.GetTagCount(), 1);
  // The sizes are checked when the table is read, so level 1 gives the same notes as level 2
  // without loading any data.
  EXPECT_EQ(table.GetReadNotes(), profile.GetReadNotes());
}

// A stream that knows its length but stops delivering bytes at a limit, as a
// file cut while it is read does.
class ShortReadStream : public ZtBuffer {
 public:
  // The limit is a position counted from the stream's start. The buffer still holds all the bytes,
  // so its length passes the bounds checks and the shortage appears only during a read.
  ShortReadStream(const std::string& bytes, long limit)
      : ZtBuffer(bytes.data(), static_cast<unsigned long>(bytes.size())), mLimit(limit) {}
  void Read(void* dst, unsigned long count, unsigned long* got) override {
    const long position = GetPosition();
    // Past the limit this is 0 and not negative, since a negative number cast to unsigned long
    // would ask for a huge count.
    const long left = position < mLimit ? mLimit - position : 0;
    // Asks for the smaller of the wanted and the remaining bytes. With the limit at 100, a read of
    // 16 at position 90 asks for 10.
    ZtBuffer::Read(dst, count < static_cast<unsigned long>(left) ? count : static_cast<unsigned long>(left),
                   got);
  }

 private:
  long mLimit;
};

TEST_F(ZtICCProfileBasicBadInputTest, AShortElementReadIsAnInvalidTag) {
  const std::string bytes = SampleProfile();
  ShortReadStream stream(bytes, static_cast<long>(bytes.size()) - 6);
  ZtICCProfileBasic profile;
  // Running out of bytes refuses the profile even though the last tag, 'Priv', is private: leaving
  // a tag out is for entries whose size or place is wrong, not for a stream that fails.
  EXPECT_ZT_ERROR(profile.ReadStream(stream, 2), ZtErr::InvalidICCTag);
  // Level 1 needs the table and the types only.
  ShortReadStream typesOnly(bytes, static_cast<long>(Read32(bytes, 132 + 2 * 12 + 4)) + 4);
  profile.ReadStream(typesOnly, 1);
  EXPECT_EQ(profile.GetTagCount(), 3);
}

}  // namespace zticcprofilebasicfile_test
