/*
 * Checks the colorant table tag both in memory and as big-endian file bytes. The tests either fill
 * a tag through its setters and inspect the bytes, or build a block by hand, possibly with a false
 * count, and read it through the accessors. Bad indexes and bad counts must raise an error and
 * leave the bytes as they were. The last test passes tables through whole profiles in both
 * directions with lcms2 as the independent reader and writer.
 */
#include "ZtICC/ZtColorantTableTag.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztcoloranttabletag_test {

using zticc_test::Be16;
using zticc_test::Be32;

// A 'clrt' data block as a file holds it.
std::string ClrtData(uint32_t count,
                     const std::vector<std::pair<std::string, std::array<uint16_t, 3>>>& entries) {
  // The count is stored as given, not taken from entries, so a test can claim more colorants than
  // the block holds.
  std::string data = Be32(count);
  for (const auto& [name, codes] : entries) {
    // Cutting and then padding makes every name field exactly 32 bytes. A name of 32 or more
    // characters leaves no room for a NUL.
    std::string field = name.substr(0, 32);
    field.resize(32, '\0');
    data += field + Be16(codes[0]) + Be16(codes[1]) + Be16(codes[2]);
  }
  return data;
}

// The caller gives the returned tag up with Delete().
ZtColorantTableTag* ReadClrt(const std::string& data) {
  return zticc_test::ReadTag<ZtColorantTableTag>(ZtICCSig("clrt"), data, ZtICCSig("clrt"));
}

TEST(ZtColorantTableTag, NamesValuesAndInfo) {
  ZtColorantTableTag tag(ZtICCSig("clrt"));
  EXPECT_EQ(tag.GetColorantCount(), 0);
  // An empty table is the 8-byte tag header plus the 4-byte count. FileData leaves that header
  // out, so two colorants give 4 + 2 * 38 = 80 bytes below.
  EXPECT_EQ(tag.GetSize(), 12u);
  EXPECT_EQ(std::string(tag.GetInfo().c_str()), "");
  tag.SetColorantCount(2);
  tag.SetColorantName(0, "Cyan");
  tag.SetColorantName(1, "Gr\xc3\xbcn \xc3\xa9t\xc3\xa9");  // UTF-8 accents
  tag.SetColorantValue(0, ZtVector(3, ZtSpace::XYZ, 15.0, 20.0, 50.0));
  EXPECT_EQ(std::string(tag.GetInfo().c_str()), "Cyan, Grun ete");
  const ZtVector back = tag.GetColorantValue(0, ZtSpace::XYZ);
  EXPECT_NEAR(back.Value(1), 20.0, 0.01);
  EXPECT_EQ(back.GetType(), ZtSpace::XYZ);

  // Big-endian as a file holds it, 38 bytes a colorant.
  const std::string data = zticc_test::FileData(tag);
  ASSERT_EQ(data.size(), 4u + 2 * 38u);
  EXPECT_EQ(zticc_test::Read32(data, 0), 2u);
  // The explicit length keeps the NUL in the expected string, which shows that the padding starts
  // right after the name.
  EXPECT_EQ(data.substr(4, 5), std::string("Cyan\0", 5));
  ZtColorantTableTag* read = ReadClrt(data);
  EXPECT_EQ(std::string(read->GetColorantName(1).c_str()), "Grun ete");
  EXPECT_NEAR(read->GetColorantValue(0, ZtSpace::XYZ).Value(2), 50.0, 0.01);
  read->Delete();
}

TEST(ZtColorantTableTag, ThirtyTwoCharacterNamesHaveNoTerminator) {
  const std::string name(40, 'x');
  ZtColorantTableTag* tag = ReadClrt(ClrtData(1, {{name, {0, 0, 0}}}));
  EXPECT_EQ(std::string(tag->GetColorantName(0).c_str()), std::string(32, 'x'));
  tag->Delete();
}

TEST(ZtColorantTableTag, IndexOutsideTheTableLeavesTheDataUnchanged) {
  ZtColorantTableTag tag(ZtICCSig("clrt"));
  tag.SetColorantCount(1);
  tag.SetColorantName(0, "Black");
  const std::string before = zticc_test::FileData(tag);
  // With one colorant only index 0 is valid, so these are the nearest misses on either side.
  for (int index : {-1, 1}) {
    EXPECT_ZT_ERROR(tag.SetColorantName(index, "x"), ZtErr::IndexError);
    EXPECT_ZT_ERROR(tag.GetColorantName(index), ZtErr::IndexError);
    EXPECT_ZT_ERROR(tag.SetColorantValue(index, ZtVector(3, ZtSpace::Lab, 50.0, 0.0, 0.0)),
                    ZtErr::IndexError);
    EXPECT_ZT_ERROR(tag.GetColorantValue(index, ZtSpace::Lab), ZtErr::IndexError);
  }
  EXPECT_EQ(zticc_test::FileData(tag), before);
}

// A stored count beyond the data: the accessors and the swap refuse it and
// write nothing.
TEST(ZtColorantTableTag, CountBeyondTheDataIsInvalid) {
  // One entry is present, 42 bytes with the count, while a count of 2 needs 80. The two large
  // counts are negative as 32-bit signed numbers, and 0x80000000 * 38 wraps to 0 in 32 bits, so a
  // size check must not multiply in that width.
  for (uint32_t count : {2u, 11u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    const std::string data = ClrtData(count, {{"Cyan", {1, 2, 3}}});
    ZtColorantTableTag* tag = ReadClrt(data);
    EXPECT_ZT_ERROR(tag->GetColorantCount(), ZtErr::InvalidICCTag);
    // Entry 0 is wholly present, yet it is refused too, because the count is wrong for the table
    // as a whole.
    EXPECT_ZT_ERROR(tag->GetColorantName(0), ZtErr::InvalidICCTag);
    EXPECT_ZT_ERROR(tag->SwapData(), ZtErr::InvalidICCTag);
    EXPECT_EQ(zticc_test::FileData(*tag), data);
    tag->Delete();
  }
}

// lcms2 reads our table with our names and values, and we read its table.
TEST(ZtColorantTableTag, Lcms2ReadsOursAndWeReadLcms2s) {
  ZtICCProfileBasic profile;
  profile.Header()->colorSpace = ZtICCSig("CMYK");
  profile.Header()->pcs = ZtICCSig("Lab ");
  profile.Header()->deviceClass = ZtICCSig("prtr");
  auto* tag = new ZtColorantTableTag(ZtICCSig("clrt"));
  tag->SetColorantCount(2);
  tag->SetColorantName(0, "Cyan");
  tag->SetColorantName(1, "Magenta");
  tag->SetColorantValue(0, ZtVector(3, ZtSpace::Lab, 55.0, -37.0, -50.0));
  tag->SetColorantValue(1, ZtVector(3, ZtSpace::Lab, 48.0, 74.0, -3.0));
  profile.AddTag(tag);
  // This drops the test's own hold on the tag; the profile still writes it on the next line.
  tag->Delete();
  const std::string bytes = zticc_test::WrittenProfile(profile, ZtICCProfileBasic::kFormatVersion4);

  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);
  // The list belongs to the open profile and must not be freed here.
  auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(peer, cmsSigColorantTableTag));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(cmsNamedColorCount(list), 2u);
  char name[256];
  cmsUInt16Number pcs[3];
  ASSERT_TRUE(cmsNamedColorInfo(list, 1, name, nullptr, nullptr, pcs, nullptr));
  EXPECT_STREQ(name, "Magenta");
  // Our codes span this system's 16-bit Lab ranges (a*, b* over -128..128);
  // lcms2 reads them with the version 4 encoding (a*, b* over -128..127).
  const auto code = [](double ab) { return std::lround((ab + 128) * 65535 / 256); };
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, pcs);
  EXPECT_NEAR(lab.L, 48.0, 0.01);
  EXPECT_NEAR(lab.a, code(74.0) / 257.0 - 128, 0.01);
  EXPECT_NEAR(lab.b, code(-3.0) / 257.0 - 128, 0.01);

  // lcms2 writes a table of its own; we read it back.
  cmsNAMEDCOLORLIST* mine = cmsAllocNamedColorList(nullptr, 1, 3, "", "");
  cmsCIELab yellow = {89.0, -5.0, 93.0};
  cmsUInt16Number encoded[3];
  cmsFloat2LabEncoded(encoded, &yellow);
  cmsAppendNamedColor(mine, "Yellow", encoded, nullptr);
  // lcms2 stores a duplicate, so mine is freed afterwards. The write replaces the tag read above,
  // so list must not be used from here on.
  cmsWriteTag(peer, cmsSigColorantTableTag, mine);
  cmsFreeNamedColorList(mine);
  cmsUInt32Number size = 0;
  // With no buffer this call only reports the size needed; the second call fills the string.
  cmsSaveProfileToMem(peer, nullptr, &size);
  std::string theirs(size, '\0');
  cmsSaveProfileToMem(peer, theirs.data(), &size);
  cmsCloseProfile(peer);

  ZtICCProfileBasic back;
  ZtBuffer in(theirs.data(), static_cast<unsigned long>(theirs.size()));
  back.ReadStream(in, ZtICCProfileBasic::kReadAll);
  auto* table = ZtCastTo<ZtColorantTableTag>(back.GetTag(ZtICCSig("clrt"), false));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetColorantCount(), 1);
  EXPECT_EQ(std::string(table->GetColorantName(0).c_str()), "Yellow");
  EXPECT_NEAR(table->GetColorantValue(0, ZtSpace::Lab).Value(0), 89.0, 0.01);
  // The same difference in scale, the other way round: b* 93 is encoded as 56797, which our range
  // reads as about 93.87.
  EXPECT_NEAR(table->GetColorantValue(0, ZtSpace::Lab).Value(2), encoded[2] * 256.0 / 65535 - 128, 0.01);
}

}  // namespace ztcoloranttabletag_test
