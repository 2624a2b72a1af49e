// The profile as a container: header defaults and accessors, the tag list.

#include "ZtICC/ZtICCProfileBasic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"

namespace zticcprofilebasic_test {

// Adds a raw tag of the signature, type and data length; the profile keeps
// the only reference.
ZtICCTag* AddRaw(ZtICCProfileBasic& profile, uint32_t signature, uint32_t type = ZtICCSig("priv"),
                 unsigned long dataLength = 4) {
  ZtICCTag* tag = new ZtICCTag(signature);
  tag->SetType(type);
  const std::string data(dataLength, 'x');
  tag->SetData(data.data(), dataLength, kBigEndian);
  profile.AddTag(tag);
  // Drops the reference that new gave, once AddTag has taken the profile's own. The returned
  // pointer is therefore borrowed: it is good only while some profile still lists the tag, and a
  // caller must not Delete it.
  tag->Delete();
  return tag;
}

// Signatures in list order, so that a comparison with the result checks the order of the tags as
// well as which ones are there.
std::vector<std::string> Signatures(const ZtICCProfileBasic& profile) {
  std::vector<std::string> out;
  for (int i = 0; i < profile.GetTagCount(); ++i)
    out.push_back(zttest::Bytes(ZtString().FromSig(profile.GetIndexedTag(i)->GetSignature())));
  return out;
}

TEST(ZtICCProfileBasicTest, ANewProfileHasTheDefaultHeader) {
  const ZtDate before = ZtSystem::GetDate();
  ZtICCProfileBasic profile;
  icHeader* h = profile.Header();
  EXPECT_EQ(h->size, 0u);
  EXPECT_EQ(h->cmmId, 0u);  // no preferred CMM
  // The major version is in the top byte and the minor in the next four bits, so this is version
  // 2.1.
  EXPECT_EQ(h->version, 0x02100000u);
  EXPECT_EQ(profile.GetDeviceClass(), ZtICCSig("mntr"));
  EXPECT_EQ(profile.GetDCS(), ZtICCSig("RGB "));
  EXPECT_EQ(profile.GetPCS(), ZtICCSig("XYZ "));
  EXPECT_EQ(h->magic, ZtICCSig("acsp"));
  EXPECT_EQ(h->platform, 0u);  // no primary platform
  EXPECT_EQ(h->flags, 0u);
  EXPECT_EQ(h->renderingIntent, 0u);
  // The D50 white point in 16.16 fixed point: 63190 / 65536 is 0.9642, 65536 is 1.0 and 54061 /
  // 65536 is 0.8249.
  EXPECT_EQ(h->illuminant.X, 63190);
  EXPECT_EQ(h->illuminant.Y, 65536);
  EXPECT_EQ(h->illuminant.Z, 54061);
  EXPECT_EQ(h->creator, ZtICCSig("Vrtq"));
  EXPECT_EQ(profile.GetDate().Year(), before.Year());
  unsigned char id[16];
  // Filled with ones first, so that the zeros below can only come from GetProfileID writing all 16
  // bytes.
  std::memset(id, 0xFF, sizeof id);
  profile.GetProfileID(id);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(id), 16), std::string(16, '\0'));
  EXPECT_EQ(profile.GetTagCount(), 0);
  EXPECT_TRUE(profile.GetDataSource().isEmpty());
  EXPECT_STREQ(profile.GetTypeName(), "ZtICCProfileBasic");
  EXPECT_TRUE(profile.GetName().isEmpty());
}

TEST(ZtICCProfileBasicTest, HeaderAccessorsSetDateRenderingAndID) {
  ZtICCProfileBasic profile;
  profile.SetDate(ZtDate(2013, 4, 5, 6, 7, 8));
  EXPECT_EQ(zttest::Bytes(profile.GetDate().GetString()), "2013-4-5 06:07:08");
  EXPECT_EQ(profile.Header()->date.year, 2013);
  EXPECT_EQ(profile.Header()->date.seconds, 8);
  // Pairs of the rendering passed in and the intent expected in the header. Values from 0 to 3
  // pass unchanged, as 2 and 3 show, but larger ones are not simply cut to their low two bits: 27
  // would then give 3, where 1 is expected, and 30 would give 2 instead of 0.
  const int renderings[][2] = {{3, 3}, {11, 3}, {27, 1}, {2, 2}, {30, 0}, {20, 0}};
  for (const auto& [rendering, intent] : renderings) {
    profile.SetRendering(rendering);
    EXPECT_EQ(profile.Header()->renderingIntent, static_cast<uint32_t>(intent)) << rendering;
  }
  unsigned char id[16];
  // Sixteen different bytes, so that a swapped or shifted one would show in the comparisons.
  for (int i = 0; i < 16; ++i) id[i] = static_cast<unsigned char>(i + 1);
  profile.SetProfileID(id);
  unsigned char back[16] = {};
  profile.GetProfileID(back);
  EXPECT_EQ(std::memcmp(id, back, 16), 0);
  EXPECT_EQ(std::memcmp(profile.Header()->profileID, id, 16), 0);
}

TEST(ZtICCProfileBasicTest, AddTagReplacesTheTagOfTheSameSignatureAtTheEnd) {
  ZtICCProfileBasic profile;
  ZtICCTag* first = new ZtICCTextTag(ZtICCSig("desc"));
  profile.AddTag(first);
  // One reference is the test's own from new, the other the profile's. Keeping the first lets the
  // count be read after the profile has dropped the tag.
  EXPECT_EQ(first->RefCount(), 2);
  AddRaw(profile, ZtICCSig("cprt"));
  ZtICCTag* second = AddRaw(profile, ZtICCSig("desc"));
  // The new 'desc' is appended and not put in the old one's place, so 'cprt' moves to the front.
  EXPECT_EQ(Signatures(profile), (std::vector<std::string>{"cprt", "desc"}));
  EXPECT_EQ(profile.GetTag(ZtICCSig("desc"), false), second);
  EXPECT_EQ(first->RefCount(), 1);  // released by the profile
  first->Delete();
  // A null tag is ignored: the count stays at 2.
  profile.AddTag(nullptr);
  EXPECT_EQ(profile.GetTagCount(), 2);
}

TEST(ZtICCProfileBasicTest, CheckedLookupTreatsAWrongTypeAsMissing) {
  ZtICCProfileBasic profile;
  // A curve tag given the type 'XYZ ', which does not suit its signature. Only a lookup with true
  // as its second argument looks at the type.
  ZtICCTag* trc = AddRaw(profile, ZtICCSig("rTRC"), ZtICCSig("XYZ "));
  EXPECT_EQ(profile.GetTag(ZtICCSig("rTRC"), true), nullptr);
  EXPECT_EQ(profile.GetTag(ZtICCSig("rTRC"), false), trc);
  EXPECT_EQ(profile.GetTag(ZtICCSig("gTRC"), false), nullptr);
  EXPECT_ZT_ERROR(profile.GetIndexedTag(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(profile.GetIndexedTag(-1), ZtErr::IndexError);
  EXPECT_EQ(profile.GetIndexedTag(0), trc);
}

TEST(ZtICCProfileBasicTest, NameComesFromADescriptionOfAnAllowedType) {
  ZtICCProfileBasic profile;
  ZtICCMLUCTag* mluc = new ZtICCMLUCTag(ZtICCSig("desc"));
  mluc->SetText("Monitor", 0);
  profile.AddTag(mluc);
  mluc->Delete();
  EXPECT_EQ(zttest::Bytes(profile.GetName()), "Monitor");
  ZtICCDescriptionTag* desc = new ZtICCDescriptionTag(ZtICCSig("desc"));
  desc->SetText("Display");
  // Takes the place of the tag above, as both are 'desc', so GetName never has two descriptions to
  // choose from.
  profile.AddTag(desc);
  desc->Delete();
  EXPECT_EQ(zttest::Bytes(profile.GetName()), "Display");
  ZtICCTextTag* text = new ZtICCTextTag(ZtICCSig("desc"));  // 'text' is no description type
  text->SetText("Text");
  profile.AddTag(text);
  text->Delete();
  // The tag is still in the list; the name is empty because its type is refused, not because it is
  // missing.
  EXPECT_TRUE(profile.GetName().isEmpty());
}

TEST(ZtICCProfileBasicTest, FilterTagsKeepsOrRemovesTheListedSignaturesInOrder) {
  const uint32_t all[] = {ZtICCSig("wtpt"), ZtICCSig("cprt"), ZtICCSig("rXYZ"), ZtICCSig("desc")};
  struct Case {
    std::vector<uint32_t> listed;
    bool remove;
    std::vector<std::string> left;
  };
  // The first two cases list 'desc' before 'cprt', yet the result keeps the profile's order. An
  // empty list removes nothing when removing and leaves nothing when keeping.
  const Case cases[] = {
      {{ZtICCSig("desc"), ZtICCSig("cprt")}, false, {"cprt", "desc"}},
      {{ZtICCSig("desc"), ZtICCSig("cprt")}, true, {"wtpt", "rXYZ"}},
      {{}, true, {"wtpt", "cprt", "rXYZ", "desc"}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    ZtICCProfileBasic profile;
    for (uint32_t signature : all) AddRaw(profile, signature);
    ZtArray<icTagSignature> listed(static_cast<int>(c.listed.size()));
    for (size_t i = 0; i < c.listed.size(); ++i) listed[static_cast<int>(i)] = c.listed[i];
    profile.FilterTags(listed, c.remove);
    EXPECT_EQ(Signatures(profile), c.left);
  }
}

TEST(ZtICCProfileBasicTest, DeleteTagAndDeleteAllTagsReleaseTheirTags) {
  ZtICCProfileBasic profile;
  ZtICCTag* kept = new ZtICCTag(ZtICCSig("wtpt"));
  profile.AddTag(kept);
  AddRaw(profile, ZtICCSig("desc"));
  // Deleting a signature that is not in the list does nothing.
  profile.DeleteTag(ZtICCSig("none"));
  profile.DeleteTag(ZtICCSig("desc"));
  EXPECT_EQ(Signatures(profile), (std::vector<std::string>{"wtpt"}));
  profile.DeleteAllTags();
  EXPECT_EQ(profile.GetTagCount(), 0);
  EXPECT_EQ(kept->RefCount(), 1);
  kept->Delete();
  AddRaw(profile, ZtICCSig("cprt"));  // the emptied list takes tags again
  EXPECT_EQ(profile.GetTagCount(), 1);
}

TEST(ZtICCProfileBasicTest, UpdateTagsAssignsPaddedOffsetsAndTheSize) {
  ZtICCProfileBasic profile;
  profile.UpdateTags();
  // With no tags the size is the 128 byte header and the 4 byte tag count.
  EXPECT_EQ(profile.Header()->size, 132u);
  AddRaw(profile, ZtICCSig("aaaa"), ZtICCSig("priv"), 12);  // size 20
  AddRaw(profile, ZtICCSig("bbbb"), ZtICCSig("priv"), 6);   // size 14, padded 16
  profile.UpdateTags();
  // The table has 12 bytes per tag, so the first element starts at 132 + 2 * 12 = 156. Its 8 bytes
  // of type and reserved field and 12 of data end at 176, already a multiple of 4. The second
  // takes 14 bytes, padded to 16, and the padding counts in the file size: 176 + 16 = 192.
  EXPECT_EQ(profile.GetIndexedTag(0)->GetOffset(), 156u);
  EXPECT_EQ(profile.GetIndexedTag(1)->GetOffset(), 176u);
  EXPECT_EQ(profile.Header()->size, 192u);
}

TEST(ZtICCProfileBasicTest, CopiesShareTheTagsAndOutliveEachOther) {
  // On the heap, so that the source can be released while its copy lives on.
  auto* source = new ZtICCProfileBasic();
  AddRaw(*source, ZtICCSig("desc"));
  source->SetDataSource("origin");
  // Differs from the default version, so the copy can only have it from the source's header.
  source->Header()->version = 0x04300000;
  ZtICCProfileBasic copy(*source);
  ZtICCTag* shared = copy.GetIndexedTag(0);
  EXPECT_EQ(shared, source->GetIndexedTag(0));
  // One reference for each profile: copying shares the tag object and does not duplicate it, so a
  // change made through one profile shows in the other.
  EXPECT_EQ(shared->RefCount(), 2);
  EXPECT_EQ(zttest::Bytes(copy.GetDataSource()), "origin");
  EXPECT_EQ(copy.Header()->version, 0x04300000u);
  source->Delete();
  EXPECT_EQ(shared->RefCount(), 1);
  EXPECT_EQ(shared->GetSignature(), ZtICCSig("desc"));

  ZtICCProfileBasic assigned;
  ZtICCTag* old = new ZtICCTag(ZtICCSig("wtpt"));
  assigned.AddTag(old);
  assigned = copy;
  // Assignment released the tag that the target held before, leaving the test's own reference.
  EXPECT_EQ(old->RefCount(), 1);
  old->Delete();
  EXPECT_EQ(shared->RefCount(), 2);
  EXPECT_EQ(Signatures(assigned), (std::vector<std::string>{"desc"}));
  // Self-assignment must leave list and counts alone. If it emptied the target before reading the
  // source, the tag would be lost from the list and its count would fall to 1.
  const ZtICCProfileBasic& self = assigned;
  assigned = self;
  EXPECT_EQ(shared->RefCount(), 2);
}

}  // namespace zticcprofilebasic_test
