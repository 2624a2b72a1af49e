/*
 * Builds the two tags that record which profiles went into a link, 'pseq' and 'psid', and checks
 * their bytes, their texts and their refusal of bad data. A helper makes source profiles with a
 * known ID and description; tests put these, or bare names, into a tag and look at it through our
 * own getters, as raw bytes, and as lcms2 reads it from a written profile. The tests share no
 * state, but order counts within one: a 'psid' is initialised before entries are added, and a
 * tag's bytes are copied into a string before they are asked for again.
 */
#include "ZtICC/ZtICCSequenceTag.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace zticcsequencetag_test {

using zticc_test::Be32;
using zticc_test::FileData;
using zticc_test::Read32;

// A source profile with an ID of bytes 0xA0 + k and a description tag.
ZtICCProfileBasic* Source(const std::string& text, bool mluc) {
  // The caller holds the returned profile and gives it up with Delete().
  auto* profile = new ZtICCProfileBasic();
  unsigned char id[16];
  // Sixteen different bytes show a shifted or reversed ID: byte 15 must be 0xAF, where a reversed
  // ID would have 0xA0.
  for (int k = 0; k < 16; ++k) id[k] = static_cast<unsigned char>(0xA0 + k);
  profile->SetProfileID(id);
  // Both branches use the signature 'desc' but different types: multi-language text as in version
  // 4, or the older description type of version 2. Tests can so mix old and new sources.
  if (mluc) {
    auto* desc = new ZtICCMLUCTag(ZtICCSig("desc"));
    desc->SetText(text.c_str(), 0);
    profile->AddTag(desc);
    // Gives up only the local hold: the profile still has the tag afterwards, as the tests that
    // read its description rely on.
    desc->Delete();
  } else {
    auto* desc = new ZtICCDescriptionTag(ZtICCSig("desc"));
    desc->SetText(text.c_str());
    profile->AddTag(desc);
    desc->Delete();
  }
  return profile;
}

// A device link's sequence as lcms2 reads it back from the file, in both
// versions: each profile's header numbers and technology, its maker's text
// and its model's (its description without 'dmdd'); devices known by no
// profile by their colour spaces.
TEST(ZtICCSequenceTag, LinksCarryASequenceLcmsReads) {
  zttest::TempFolder folder;
  ZtICCProfileBasic* display = Source("Монитор 显示器", true);
  display->Header()->manufacturer = ZtICCSig("DEL ");
  display->Header()->model = 0x4321;
  // lcms2 holds the attributes as one 64-bit number with this second word as its low half, so the
  // 1 set here reads back as 1 and not as 2^32.
  display->Header()->attributes[1] = 1;  // matte
  auto* tech = new ZtICCTag(ZtICCSig("tech"));
  tech->SetType(ZtICCSig("sig "));
  // The temporary string from Be32 lives until the end of this statement, so its bytes are valid
  // for the whole call.
  tech->SetData(Be32(ZtICCSig("CRT ")).data(), 4, kBigEndian);
  display->AddTag(tech);
  tech->Delete();
  auto* maker = new ZtICCTextTag(ZtICCSig("dmnd"));
  maker->SetText("Dell");
  display->AddTag(maker);
  maker->Delete();
  ZtICCProfileBasic* printer = Source("Coated print", false);
  int index = 0;
  for (const int format : {ZtICCProfileBasic::kFormatVersion2, ZtICCProfileBasic::kFormatVersion4}) {
    for (const bool known : {true, false}) {
      SCOPED_TRACE(std::to_string(format) + (known ? " profiles" : " devices"));
      ZtICCProfileLink link;
      // Without source profiles the device names come from these two fields: 'RGB ' becomes "RGB
      // device" and 'CMYK' becomes "CMYK device". They are therefore set before the sequence is
      // added.
      link.Header()->colorSpace = ZtICCSig("RGB ");
      link.Header()->pcs = ZtICCSig("CMYK");
      link.AddDescriptionTag("link", 0);
      if (known) {
        // The null in the middle is skipped and leaves no gap: three pointers give two records,
        // with the printer at index 1.
        link.AddSequenceDescTag({display, nullptr, printer});
      } else {
        link.AddSequenceDescTag();
      }
      const std::string path = folder.Path(std::to_string(index++) + ".icc");
      link.WriteFile(ZtFileSpec(path.c_str()), format, 0, true);

      cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
      ASSERT_NE(peer, nullptr);
      // The sequence belongs to the open lcms2 profile, so its texts are read before
      // cmsCloseProfile.
      const auto* sequence = static_cast<const cmsSEQ*>(cmsReadTag(peer, cmsSigProfileSequenceDescTag));
      ASSERT_NE(sequence, nullptr);
      ASSERT_EQ(sequence->n, 2u);
      wchar_t model[64] = {};
      wchar_t manufacturer[64] = {};
      cmsMLUgetWide(sequence->seq[0].Model, "en", "US", model, 64);
      cmsMLUgetWide(sequence->seq[0].Manufacturer, "en", "US", manufacturer, 64);
      if (known) {
        EXPECT_EQ(sequence->seq[0].deviceMfg, ZtICCSig("DEL "));
        EXPECT_EQ(sequence->seq[0].deviceModel, 0x4321u);
        EXPECT_EQ(sequence->seq[0].attributes, 1u);
        EXPECT_EQ(static_cast<uint32_t>(sequence->seq[0].technology), ZtICCSig("CRT "));
        EXPECT_EQ(std::wstring(manufacturer), L"Dell");
        // Version 2 embeds 'desc', whose Unicode part lcms2 2.14 skips.
        EXPECT_EQ(std::wstring(model), format == ZtICCProfileBasic::kFormatVersion4 || cmsGetEncodedCMMversion() >= 2160
                                           ? L"Монитор 显示器"
                                           : L"??????? ???");
        wchar_t second[64] = {};
        cmsMLUgetWide(sequence->seq[1].Model, "en", "US", second, 64);
        EXPECT_EQ(std::wstring(second), L"Coated print");
      } else {
        EXPECT_EQ(sequence->seq[0].deviceMfg, 0u);
        EXPECT_EQ(std::wstring(model), L"RGB device");
        wchar_t second[64] = {};
        cmsMLUgetWide(sequence->seq[1].Model, "en", "US", second, 64);
        EXPECT_EQ(std::wstring(second), L"CMYK device");
      }
      cmsCloseProfile(peer);
      // Our reader gets the same bytes back as written.
      ZtICCProfileBasic back;
      back.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
      // Fetched after WriteFile, so that the link's own tag is compared in the form that this
      // format put into the file.
      ZtICCTag* written = link.GetTag(ZtICCSig("pseq"), false);
      unsigned long writtenLength = 0, readLength = 0;
      const char* a = static_cast<const char*>(written->GetData(writtenLength, kBigEndian));
      const std::string writtenBytes(a, writtenLength);
      const char* b = static_cast<const char*>(back.GetTag(ZtICCSig("pseq"), false)->GetData(readLength, kBigEndian));
      EXPECT_EQ(writtenBytes, std::string(b, readLength));
    }
  }
  display->Delete();
  printer->Delete();
}

// The numbers of a sequence turn to the other byte order and back.
TEST(ZtICCSequenceTag, SequenceSwapsBackToItsBytes) {
  ZtICCProfileBasic* display = Source("Café", true);
  display->Header()->manufacturer = ZtICCSig("DEL ");
  for (const bool version4 : {false, true}) {
    ZtICCSequenceDescTag tag(ZtICCSig("pseq"));
    // The version changes only the form of the embedded texts. The bytes checked below, the count
    // at 0 and the first maker at 4, lie ahead of any text, so one expectation serves both
    // versions.
    tag.SetVersion4(version4);
    tag.AddProfile(display);
    tag.AddDevice("Lab device");
    const auto bytes = [&tag](eEndian order) {
      unsigned long length = 0;
      const char* data = static_cast<const char*>(tag.GetData(length, order));
      return std::string(data, length);
    };
    const std::string big = bytes(kBigEndian);
    const std::string little = bytes(kLittleEndian);
    EXPECT_NE(big, little);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(little.substr(0, 4), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(little.substr(4, 4), " LED");  // the maker's word turned
    // Asks for big-endian once more after the little-endian call, so a swap that is not its own
    // inverse shows up here.
    EXPECT_EQ(bytes(kBigEndian), big);
  }
  display->Delete();
}

TEST(ZtICCSequenceTag, NewTagsEncodeAnEmptySequence) {
  ZtICCSequenceIdentifierTag psid(ZtICCSig("psid"));
  psid.Init();
  // 12 bytes are the 8 of type signature and reserved word plus a 4-byte count of 0; FileData
  // leaves out the first 8.
  EXPECT_EQ(psid.GetSize(), 12u);
  EXPECT_EQ(FileData(psid), std::string(4, '\0'));
  ZtICCSequenceDescTag pseq(ZtICCSig("pseq"));
  EXPECT_EQ(zticc_test::Element(pseq), "pseq" + std::string(8, '\0'));
}

TEST(ZtICCSequenceTag, OneDescriptionIsPlacedAfterItsPositionRecord) {
  ZtICCSequenceIdentifierTag psid(ZtICCSig("psid"));
  psid.Init();
  psid.AddProfileByDescription("Display");
  const std::string data = FileData(psid);
  ASSERT_EQ(psid.GetProfileCount(), 1);
  unsigned long bodyLength = 0;
  psid.GetProfileDesc(0)->GetData(bodyLength, kBigEndian);
  EXPECT_EQ(Read32(data, 0), 1u);
  // Offsets count from the start of the element, 8 bytes ahead of this data: 8 + 4 for the count +
  // 8 for one position record = 20, which is index 12 here.
  EXPECT_EQ(Read32(data, 4), 20u);
  // An entry is a 16-byte ID, the 8-byte head of its 'mluc' element and the text body, hence 24 +
  // bodyLength. An entry made from a description alone has an ID of zeros.
  EXPECT_EQ(Read32(data, 8), 24u + bodyLength);
  EXPECT_EQ(data.size() % 4, 0u);
  EXPECT_EQ(data.substr(12, 16), std::string(16, '\0'));
  EXPECT_EQ(data.substr(28, 4), "mluc");
  EXPECT_EQ(std::string(psid.GetProfileDesc(0)->GetText().c_str()), "Display");
}

TEST(ZtICCSequenceTag, SourcesGiveTheirIDsAndDescriptions) {
  ZtICCProfileBasic* v2 = Source("Old display", false);
  ZtICCProfileBasic* v4 = Source("New display", true);
  ZtICCProfileBasic* none = new ZtICCProfileBasic();
  ZtICCSequenceIdentifierTag psid(ZtICCSig("psid"));
  psid.Init();
  psid.AddProfile(v2);
  psid.AddProfile(nullptr);
  psid.AddProfile(v4);
  psid.AddProfile(none);
  // Four calls give three entries, since the null profile adds none; index 1 is therefore the
  // version 4 source.
  ASSERT_EQ(psid.GetProfileCount(), 3);
  unsigned char id[16];
  psid.GetProfileID(1, id);
  EXPECT_EQ(id[15], 0xAF);
  EXPECT_EQ(std::string(psid.GetProfileDesc(0)->GetText().c_str()), "Old display");
  // A multi-language description is taken over byte for byte, while the older type at index 0 is
  // carried over as text and a profile without a description gets "UNKNOWN".
  EXPECT_EQ(FileData(*psid.GetProfileDesc(1)), FileData(*v4->GetTag(ZtICCSig("desc"), false)));
  EXPECT_EQ(std::string(psid.GetProfileDesc(2)->GetText().c_str()), "UNKNOWN");
  v2->Delete();
  v4->Delete();
  none->Delete();
}

TEST(ZtICCSequenceTag, LittleEndianDataIsWrittenBigEndian) {
  ZtICCSequenceIdentifierTag made(ZtICCSig("psid"));
  made.Init();
  made.AddProfileByDescription("One");
  made.AddProfileByDescription("Two");
  const std::string big = FileData(made);
  unsigned long length = 0;
  const auto* little = static_cast<const char*>(made.GetData(length, kLittleEndian));
  const std::string littleBytes(little, length);
  EXPECT_NE(littleBytes, big);

  ZtICCSequenceIdentifierTag read(ZtICCSig("psid"));
  // SetData has to turn the count and positions before it can find the entries; reaching "Two"
  // proves that the second position was decoded too.
  read.SetData(littleBytes.data(), static_cast<unsigned long>(littleBytes.size()), kLittleEndian);
  ASSERT_EQ(read.GetProfileCount(), 2);
  EXPECT_EQ(std::string(read.GetProfileDesc(1)->GetText().c_str()), "Two");
  EXPECT_EQ(FileData(read), big);
}

TEST(ZtICCSequenceTag, DumpPrintsLowerCaseIDs) {
  ZtICCProfileBasic* source = Source("Display", true);
  ZtICCSequenceIdentifierTag psid(ZtICCSig("psid"));
  psid.Init();
  psid.AddProfile(source);
  source->Delete();
  const std::string dump = zticc_test::DumpOf(psid);
  // 71 characters are the first line's 34 and the ID line's 37 (4 for "id: ", 32 digits, 1 line
  // end).
  EXPECT_EQ(dump.substr(0, 71), "Number of profiles identifiers: 1\nid: a0a1a2a3a4a5a6a7a8a9aaabacadaeaf\n");
  EXPECT_NE(dump.find("description: "), std::string::npos);
}

TEST(ZtICCSequenceTag, AnEleventhEntryIsRefused) {
  ZtICCSequenceIdentifierTag psid(ZtICCSig("psid"));
  psid.Init();
  for (int k = 0; k < 10; ++k) psid.AddProfileByDescription("Profile");
  const std::string before = FileData(psid);
  // Ten entries is the limit, and both ways of adding refuse the next one before changing
  // anything, so count and bytes stay as they were.
  EXPECT_ZT_ERROR(psid.AddProfileByDescription("Eleventh"), ZtErr::ArgErr);
  ZtICCProfileBasic* source = Source("Eleventh", true);
  EXPECT_ZT_ERROR(psid.AddProfile(source), ZtErr::ArgErr);
  source->Delete();
  EXPECT_EQ(psid.GetProfileCount(), 10);
  EXPECT_EQ(FileData(psid), before);
  EXPECT_ZT_ERROR(psid.GetProfileDesc(10), ZtErr::IndexError);
}

// Counts above 10 and positions outside the data: SetData, Update and the
// swap refuse them and leave the tag as it was.
TEST(ZtICCSequenceTag, DamagedDataIsInvalid) {
  ZtICCSequenceIdentifierTag good(ZtICCSig("psid"));
  good.Init();
  good.AddProfileByDescription("Display");
  const std::string valid = FileData(good);
  std::string offsetPast = valid;
  // In the data, index 4 holds the first entry's offset and index 8 its size.
  zticc_test::Put32(offsetPast, 4, 4000);
  std::string sizePast = valid;
  // Offset 20 plus this size is 2^32 + 4, which wraps to 4 in 32 bits, so a check on a 32-bit sum
  // alone would let it pass.
  zticc_test::Put32(sizePast, 8, 0xFFFFFFF0);
  std::string sizeUnder = valid;
  // One byte less than the 24 that the ID and the head of the description element need.
  zticc_test::Put32(sizeUnder, 8, 23);
  // Several cases isolate one rule: count 11 comes with its full 88 bytes of records, so only the
  // limit can refuse it, while count 2 comes with one record of the two it needs.
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"count 11", Be32(11) + std::string(88, '\0')},
      {"count 2^31", Be32(0x80000000u)},
      {"table past the data", Be32(2) + Be32(28) + Be32(24)},
      {"offset past the data", offsetPast},
      {"size past the data", sizePast},
      {"size below the entry header", sizeUnder},
      {"under 4 bytes", std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCSequenceIdentifierTag psid(ZtICCSig("psid"));
    psid.Init();
    psid.AddProfileByDescription("Kept");
    const std::string before = FileData(psid);
    EXPECT_ZT_ERROR(psid.SetData(c.data.data(), static_cast<unsigned long>(c.data.size()), kBigEndian),
                    ZtErr::InvalidICCTag);
    EXPECT_EQ(FileData(psid), before);
    EXPECT_EQ(psid.GetProfileCount(), 1);

    const std::string element = "psid" + std::string(4, '\0') + c.data;
    ZtICCSequenceIdentifierTag read(ZtICCSig("psid"));
    // The element's size, with its 8 leading bytes, is set before Read.
    read.SetTagSize(static_cast<unsigned long>(element.size()));
    ZtBuffer stream(element.data(), static_cast<unsigned long>(element.size()));
    read.Read(stream, 0);  // kept undecoded, as read
    EXPECT_EQ(read.GetProfileCount(), 0);
    // Reading does not decode, so the count is still 0 and the damage is first reported here; the
    // bytes must survive both refusals unchanged.
    EXPECT_ZT_ERROR(read.Update(), ZtErr::InvalidICCTag);
    EXPECT_ZT_ERROR(read.SwapData(), ZtErr::InvalidICCTag);
    EXPECT_EQ(FileData(read), c.data);
  }
}

// lcms2 reads our 'psid' with our IDs and descriptions.
TEST(ZtICCSequenceTag, Lcms2ReadsOurIdentifiers) {
  ZtICCProfileBasic* source = Source("Studio display", true);
  ZtICCProfileBasic profile;
  profile.Header()->deviceClass = ZtICCSig("link");
  profile.Header()->colorSpace = ZtICCSig("RGB ");
  profile.Header()->pcs = ZtICCSig("RGB ");
  auto* psid = new ZtICCSequenceIdentifierTag(ZtICCSig("psid"));
  psid->Init();
  psid->AddProfile(source);
  psid->AddProfileByDescription("Proof");
  profile.AddTag(psid);
  psid->Delete();
  source->Delete();
  // Written as version 4, because ICC version 2 does not define 'psid'.
  const std::string bytes = zticc_test::WrittenProfile(profile, ZtICCProfileBasic::kFormatVersion4);

  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);
  auto* sequence = static_cast<cmsSEQ*>(cmsReadTag(peer, cmsSigProfileSequenceIdTag));
  ASSERT_NE(sequence, nullptr);
  ASSERT_EQ(sequence->n, 2u);
  EXPECT_EQ(sequence->seq[0].ProfileID.ID8[0], 0xA0);
  EXPECT_EQ(sequence->seq[0].ProfileID.ID8[15], 0xAF);
  // The entry made from a description has a zero ID; 0xA3 here would mean that the first entry's
  // ID had leaked into it.
  EXPECT_EQ(sequence->seq[1].ProfileID.ID8[3], 0);
  char text[256];
  cmsMLUgetASCII(sequence->seq[0].Description, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "Studio display");
  cmsMLUgetASCII(sequence->seq[1].Description, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "Proof");
  cmsCloseProfile(peer);
}

}  // namespace zticcsequencetag_test
