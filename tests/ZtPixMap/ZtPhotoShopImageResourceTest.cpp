/*
 * Checks the Photoshop image resource list at two levels: the byte form of its blocks, and the
 * typed values kept inside them, such as resolution, alpha channel names and display colours.
 * Blocks pass through a ZtBuffer by way of Written and ReadInto, while Block builds the expected
 * bytes independently of the class. Typed setters are compared with literal bytes and read back by
 * their getters; hand-made data goes in through SetBlockData to reach the getters' limits. The
 * tests build their own lists and share no state.
 */
#include "ZtPixMap/ZtPhotoShopImageResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztphotoshopimageresource_test {

using Resource = ZtPhotoShopImageResource;
using Bytes = std::vector<unsigned char>;

// One block in the serialised form, built from the format's definition.
std::string Block(unsigned short id, const std::string& name, const std::string& data) {
  std::string out = "8BIM";
  out += static_cast<char>(id >> 8);
  out += static_cast<char>(id & 0xFF);
  out += static_cast<char>(name.size());
  out += name;
  // Length byte and name together fill an even number of bytes, so a name of even length needs the
  // NUL: "Path" takes 1 + 4 + 1 = 6 bytes, and an empty name takes two zero bytes.
  if (name.size() % 2 == 0) out += '\0';
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((data.size() >> shift) & 0xFF);
  out += data;
  // This pad is not counted in the size field: one byte of data is announced as 1 but occupies 2.
  if (data.size() % 2 != 0) out += '\0';
  return out;
}

std::string Written(Resource& list) {
  auto* buffer = new ZtBuffer();
  list.Write(buffer);
  const std::string bytes = zttest::Bytes(buffer->GetString());
  buffer->Delete();
  return bytes;
}

// Reads bytes into list; answers the error code (0 when none).
unsigned long ReadInto(Resource& list, const std::string& bytes) {
  auto* buffer = new ZtBuffer(bytes.data(), bytes.size());
  // ErrorCode catches the error, so the buffer is released after a failed read too, and the blocks
  // read before the failure stay in list for the test to look at.
  const unsigned long code = zttest::ErrorCode([&] { list.Read(buffer); });
  buffer->Delete();
  return code;
}

std::string DataOf(Resource& list, int index) {
  const unsigned char* data = list.GetData(index);
  // A block without data yields a null pointer, from which no std::string may be built, so null
  // and empty look the same in the result.
  return data ? std::string(reinterpret_cast<const char*>(data), list.GetSize(index)) : std::string();
}

void SetBlockData(Resource& list, int index, const std::string& data) {
  list.SetData(index, data.size(), reinterpret_cast<const unsigned char*>(data.data()));
}

std::string Names(const ZtList<ZtString>& names) {
  std::string out;
  // The bar after every name keeps empty names visible: "a||" is the name a followed by an empty
  // one.
  for (int i = 0; i < names.GetCount(); ++i) out += std::string(names[i].c_str()) + "|";
  return out;
}

ZtList<ZtString> List(std::initializer_list<const char*> texts) {
  ZtList<ZtString> list;
  for (const char* text : texts) list.AddBack(ZtString(text));
  return list;
}

class ZtPhotoShopImageResourceTest : public zttest::QuietTest {};

TEST_F(ZtPhotoShopImageResourceTest, WriteThenReadKeepsOddDataAndEvenNames) {
  Resource list;
  SetBlockData(list, list.AddBlock(1005, "ResolutionInfo"), std::string(16, '\x01'));
  SetBlockData(list, list.AddBlock(1034, "Copyright Flag"), std::string(1, '\x01'));    // odd data
  SetBlockData(list, list.AddBlock(2000, "Path"), std::string("\0\x7f\x80\xff\0", 5));  // even name, odd data
  list.AddBlock(1040, "");                                                              // empty name and data
  const std::string bytes = Written(list);
  EXPECT_EQ(bytes, Block(1005, "ResolutionInfo", std::string(16, '\x01')) +
                       Block(1034, "Copyright Flag", "\x01") +
                       Block(2000, "Path", std::string("\0\x7f\x80\xff\0", 5)) + Block(1040, "", ""));
  Resource back;
  ASSERT_EQ(ReadInto(back, bytes), 0u);
  ASSERT_EQ(back.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.GetID(i), list.GetID(i));
    EXPECT_EQ(back.GetName(i), list.GetName(i));
    EXPECT_EQ(DataOf(back, i), DataOf(list, i));
  }
  // DataOf would hide the difference, so the block with size 0 is asked directly: it has no data
  // pointer.
  EXPECT_EQ(back.GetData(3), nullptr);
  EXPECT_EQ(Written(back), bytes);
}

TEST_F(ZtPhotoShopImageResourceTest, EmptyAndForeignStreamsReadNothing) {
  // Without the exact upper-case signature at the start, the stream counts as one that holds no
  // blocks, and no error is raised. Once a signature has matched, a short block is an error, as
  // the next test shows.
  for (const std::string& bytes :
       {std::string(), std::string("8BI"), std::string("Photoshop 3.0"), std::string("8bim\x03\xed\0\0")}) {
    Resource list;
    EXPECT_EQ(ReadInto(list, bytes), 0u) << bytes;
    EXPECT_EQ(list.GetCount(), 0) << bytes;
  }
  // Reading stops at what follows the last block, and appends to a list.
  Resource list;
  list.AddBlock(7, "kept");
  EXPECT_EQ(ReadInto(list, Block(1034, "Copyright Flag", "\x01") + "trailing"), 0u);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetID(1), 1034);
}

TEST_F(ZtPhotoShopImageResourceTest, BlockCutShortIsAFormatErrorThatKeepsTheBlocksBefore) {
  const std::string first = Block(1034, "Copyright Flag", "\x01");
  const std::string cut = Block(1005, "ResolutionInfo", std::string(16, '\x02'));
  // Cut inside the id, the name, the size and the data.
  for (size_t keep : {size_t{5}, size_t{9}, size_t{23}, size_t{28}, cut.size() - 1}) {
    // The cut block is 42 bytes: signature 0 to 3, id 4 and 5, name length 6, name 7 to 20, pad
    // 21, size 22 to 25, data 26 to 41. Keeping 5 bytes leaves half an id, 9 two letters of the
    // name, 23 one byte of the size, 28 two bytes of data, and 41 all but the last byte.
    Resource list;
    EXPECT_EQ(ReadInto(list, first + cut.substr(0, keep)), ZtErr::FormatErr) << keep;
    ASSERT_EQ(list.GetCount(), 1) << keep;
    EXPECT_EQ(list.GetID(0), 1034) << keep;
  }
}

TEST_F(ZtPhotoShopImageResourceTest, AnnouncedSizeBeyondTheStreamIsRefusedWithoutAllocatingIt) {
  // A block announcing 4 GiB - 1 bytes with 6 present.
  std::string bytes = std::string("8BIM\x03\xed\0\0", 8) + "\xff\xff\xff\xff" + "abcdef";
  // The first eight bytes are a complete header start, id 1005 with an empty name, so the size
  // field is the first thing that can fail. No half-read block may stay in the list.
  Resource list;
  EXPECT_EQ(ReadInto(list, bytes), ZtErr::FormatErr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ZtPhotoShopImageResourceTest, IndexedOperationsCheckTheIndex) {
  Resource list;
  list.AddBlock(1, "a");
  unsigned char byte = 0;
  // With one block in the list, -1 and 1 are the nearest indices outside it.
  for (int index : {-1, 1}) {
    EXPECT_ZT_ERROR(list.GetData(index), ZtErr::IndexError);
    EXPECT_ZT_ERROR(list.GetSize(index), ZtErr::IndexError);
    EXPECT_ZT_ERROR(list.GetName(index), ZtErr::IndexError);
    EXPECT_ZT_ERROR(list.GetID(index), ZtErr::IndexError);
    EXPECT_ZT_ERROR(list.SetData(index, 1, &byte), ZtErr::IndexError);
    EXPECT_ZT_ERROR(list.RmvBlock(index), ZtErr::IndexError);
  }
  EXPECT_EQ(list.FindBlock(1), 0);
  // The -1 for an id that is not there is itself an index the operations above reject, so an
  // unchecked search result ends in IndexError.
  EXPECT_EQ(list.FindBlock(2), -1);
  list.RmvBlock(0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ZtPhotoShopImageResourceTest, NamesOver255BytesAreWrittenCut) {
  Resource list;
  const std::string longName(300, 'n');
  list.AddBlock(3000, ZtString(longName.c_str()));
  Resource back;
  // The name length is a single byte in the stream, so 255 is the most it can announce. Length and
  // text must be cut alike, or the reader would look for the size field in the wrong place.
  ASSERT_EQ(ReadInto(back, Written(list)), 0u);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(std::string(back.GetName(0).c_str()), longName.substr(0, 255));

  list.SetAlphaChannelNamesASCII(List({longName.c_str(), "b"}));
  // Names in block 1006 have a one-byte length as well. That "b" is found after the cut name shows
  // that the length byte agrees with the bytes written.
  EXPECT_EQ(Names(list.GetAlphaChannelNamesASCII()), longName.substr(0, 255) + "|b|");
}

TEST_F(ZtPhotoShopImageResourceTest, SetResOnAnEmptyList) {
  Resource list;
  list.SetRes(300, 300);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetID(0), 1005);
  EXPECT_EQ(std::string(list.GetName(0).c_str()), "ResolutionInfo");
  // Resolutions are big-endian 16.16 fixed-point numbers: 300 is 0x012C with a zero fraction,
  // giving 01 2C 00 00. Two unit words of 1 follow it, and the vertical value repeats the pattern.
  EXPECT_EQ(DataOf(list, 0), std::string("\x01\x2c\0\0\0\x01\0\x01\x01\x2c\0\0\0\x01\0\x01", 16));
  double h = 0, v = 0;
  EXPECT_TRUE(list.GetRes(&h, &v));
  EXPECT_EQ(h, 300);
  EXPECT_EQ(v, 300);

  list.SetRes(72.5, 72.5);
  // 72.5 * 65536 = 4751360 = 0x00488000: 0x48 is 72 and 0x8000 is the half. The existing block is
  // rewritten in place.
  EXPECT_EQ(DataOf(list, 0).substr(0, 4), std::string("\0\x48\x80\0", 4));  // 4751360
  EXPECT_TRUE(list.GetRes(&h, nullptr));
  EXPECT_EQ(h, 72.5);
}

TEST_F(ZtPhotoShopImageResourceTest, ShortResolutionBlocks) {
  Resource list;
  const int index = list.AddBlock(1005, "ResolutionInfo");
  // Unit words 2 (per centimetre) where the block has them.
  SetBlockData(list, index, std::string("\0\x48\0\0\0\x02\0\x02\0\x48\0\0\0\x02\0", 15));
  double h = -1, v = -1;
  // With 15 of the 16 bytes present, GetRes answers false and leaves both outputs as they were,
  // although the horizontal value could be read in full.
  EXPECT_FALSE(list.GetRes(&h, &v));
  EXPECT_EQ(h, -1);
  EXPECT_EQ(v, -1);
  // Grown to 16 bytes, every unit word 1.
  list.SetRes(150, 96);
  EXPECT_EQ(DataOf(list, index), std::string("\0\x96\0\0\0\x01\0\x01\0\x60\0\0\0\x01\0\x01", 16));
}

TEST_F(ZtPhotoShopImageResourceTest, SevenCharacterAlphaChannelName) {
  Resource list;
  list.SetAlphaChannelNames(List({"Alpha 1"}));
  // One call writes two blocks, the names as ASCII in 1006 and as UTF-16 in 1045, and
  // GetAlphaChannelNames merges them again.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetID(0), 1006);
  EXPECT_EQ(std::string(list.GetName(0).c_str()), "Alpha Channel Names");
  EXPECT_EQ(DataOf(list, 0), "\007Alpha 1");
  EXPECT_EQ(list.GetID(1), 1045);
  EXPECT_EQ(std::string(list.GetName(1).c_str()), "Alpha Channel Unicode Names");
  // The count 9 is in 16-bit units: byte order mark, seven characters and a closing NUL, so the
  // block has 4 + 9 * 2 = 22 bytes. In the literal, "\0001" is a NUL followed by the digit 1,
  // because an octal escape ends after three digits.
  EXPECT_EQ(DataOf(list, 1), std::string("\0\0\0\x09\xfe\xff\0A\0l\0p\0h\0a\0 \0001\0\0", 22));
  EXPECT_EQ(Names(list.GetAlphaChannelNames()), "Alpha 1|");
}

TEST_F(ZtPhotoShopImageResourceTest, UnicodeNamesReplaceTheirASCIIForms) {
  Resource list;
  list.SetAlphaChannelNamesASCII(List({"Gruen", "Blau", "Rot"}));
  ZtList<ZtString> unicode;
  unicode.AddBack(ZtString("Gr\xc3\xbcn").UTF8ToUTF16(kBigEndian, false));
  unicode.AddBack(ZtString());  // an empty name keeps the ASCII one
  list.SetAlphaChannelUnicodeNames(unicode);
  // Names are paired by position and come back as UTF-8. The first takes its Unicode form, the
  // second has an empty one, and the third lies beyond the shorter Unicode list, so both keep
  // their ASCII text.
  EXPECT_EQ(Names(list.GetAlphaChannelNames()), "Gr\xc3\xbcn|Blau|Rot|");
}

TEST_F(ZtPhotoShopImageResourceTest, MalformedNameBlocksEndTheirLists) {
  struct Case {
    const char* what;
    unsigned short id;
    std::string data;
    const char* names;
  };
  // A name that claims more than is left ends the list, and the names before it stay. "\005cd"
  // announces 5 bytes with 2 left; the Unicode count 9 needs 18 bytes with 4 left; the last case
  // has one byte after its count. A zero length is a valid empty name in ASCII, but a Unicode
  // count of 0 ends the list, so y is not reached.
  const Case cases[] = {
      {"ASCII name past the data", 1006, std::string("\002ab\005cd", 6), "ab|"},
      {"ASCII names filling the data", 1006, std::string("\001a\0", 3), "a||"},
      {"Unicode count 0", 1045, std::string("\0\0\0\x02\0x\0\0\0\0\0\0\0y", 14), "x|"},
      {"Unicode name past the data", 1045, std::string("\0\0\0\x02\0x\0\0\0\0\0\x09\0y\0z", 16), "x|"},
      {"Unicode count without room", 1045, std::string("\0\0\0\x02\0x\0\0\xff\xff\xff\xff\0", 13), "x|"},
  };
  for (const Case& c : cases) {
    Resource list;
    SetBlockData(list, list.AddBlock(c.id, ""), c.data);
    const ZtList<ZtString> names =
        c.id == 1006 ? list.GetAlphaChannelNamesASCII() : list.GetAlphaChannelUnicodeNames();
    std::string text;
    for (int i = 0; i < names.GetCount(); ++i) {
      text += (c.id == 1006 ? std::string(names[i].c_str())
                            : std::string(names[i].UTF16ToUTF8(kBigEndian).c_str())) +
              "|";
    }
    EXPECT_EQ(text, c.names) << c.what;
  }
}

TEST_F(ZtPhotoShopImageResourceTest, MoreUnicodeNamesThanASCIINamesIsAnIndexError) {
  Resource list;
  list.SetAlphaChannelNamesASCII(List({"a"}));
  ZtList<ZtString> unicode;
  for (const char* name : {"b", "c"}) unicode.AddBack(ZtString(name).UTF8ToUTF16(kBigEndian, false));
  list.SetAlphaChannelUnicodeNames(unicode);
  EXPECT_EQ(list.GetAlphaChannelUnicodeNames().GetCount(), 2);
  // The second Unicode name has no ASCII partner at its position. The Unicode list can still be
  // read on its own, as the line above shows; merging is what fails.
  EXPECT_ZT_ERROR(list.GetAlphaChannelNames(), ZtErr::IndexError);
}

TEST_F(ZtPhotoShopImageResourceTest, DisplayInfosReplaceBlock1077) {
  Resource list;
  SetBlockData(list, list.AddBlock(1077, "DisplayInfo"), std::string(13, '\x01'));
  ZtList<Resource::DisplayInfo> infos;
  Resource::DisplayInfo red;
  red.colorSpace = 0;
  red.color[0] = 0xFFFF;
  red.opacity = 50;
  red.kind = 1;
  Resource::DisplayInfo lab;
  lab.colorSpace = 7;
  lab.color[0] = 5000;
  lab.color[1] = static_cast<unsigned short>(-2000);
  infos.AddBack(red);
  infos.AddBack(lab);
  list.SetDisplayInfos(infos);
  EXPECT_EQ(list.FindBlock(1077), -1);
  const int index = list.FindBlock(1007);
  ASSERT_GE(index, 0);
  EXPECT_EQ(std::string(list.GetName(index).c_str()), "Alpha Channel Settings");
  // A record is 14 big-endian bytes: colour space, four colour words, opacity, one byte for kind
  // and one zero byte. In the second, 0x1388 is 5000 and 0xF830 is -2000 in two's complement.
  EXPECT_EQ(DataOf(list, index), std::string("\0\0\xff\xff\0\0\0\0\0\0\0\x32\x01\0"
                                             "\0\x07\x13\x88\xf8\x30\0\0\0\0\0\0\0\0",
                                             28));
  // Bytes beyond the last whole record are ignored.
  SetBlockData(list, index, DataOf(list, index) + "\x01\x02\x03");
  // The block now has 31 bytes, which is two records of 14 and a rest of 3 that must not become a
  // third record.
  const ZtList<Resource::DisplayInfo> back = list.GetDisplayInfos();
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back[0].color[0], 0xFFFF);
  EXPECT_EQ(back[0].opacity, 50);
  EXPECT_EQ(back[0].kind, 1);
  EXPECT_EQ(static_cast<short>(back[1].color[1]), -2000);
}

TEST_F(ZtPhotoShopImageResourceTest, DisplayInfoColours) {
  struct Case {
    ZtVector colour;
    short space;
    unsigned short words[4];
  };
  // Gray and Lab are stored times 100; the others are scaled to 65535 and rounded. RGB 127.5 / 255
  // and hue 180 / 360 both give 32767.5, stored as 32768. CMYK is inverted: 25 percent black is
  // 0.75 * 65535 = 49151.25, stored as 49151.
  const Case cases[] = {
      {ZtVector(1, ZtSpace::GRAY, 50), 8, {5000, 0, 0, 0}},
      {ZtVector(3, ZtSpace::Lab, 50, -20, 30), 7, {5000, static_cast<unsigned short>(-2000), 3000, 0}},
      {ZtVector(3, ZtSpace::RGB, 255, 0, 127.5), 0, {65535, 0, 32768, 0}},
      {ZtVector(3, ZtSpace::HSV, 180, 100, 0), 1, {32768, 65535, 0, 0}},
      // No ink is 65535.
      {ZtVector(4, ZtSpace::CMYK, 0, 100, 50, 25), 2, {65535, 0, 32768, 49151}},
  };
  for (const Case& c : cases) {
    Resource::DisplayInfo info;
    // Colours with fewer than four channels must zero the words they do not use, while the
    // opacity, which is no part of the colour, must survive.
    info.color[3] = 77;  // cleared first
    info.opacity = 9;
    Resource::SetDisplayInfoColor(info, c.colour);
    EXPECT_EQ(info.colorSpace, c.space);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(info.color[k], c.words[k]) << c.space << " word " << k;
    EXPECT_EQ(info.opacity, 9);
    const ZtVector back = Resource::GetDisplayInfoColor(info);
    EXPECT_EQ(back.GetType(), c.colour.GetType());
    ASSERT_EQ(back.GetDim(), c.colour.GetDim());
    // The tolerance covers the rounding to 16 bits: half a step of hue is 180 / 65535, about
    // 0.003.
    for (int k = 0; k < back.GetDim(); ++k)
      EXPECT_NEAR(back[k], c.colour[k], 0.01) << c.space << " channel " << k;
  }
  Resource::DisplayInfo unknown;
  unknown.colorSpace = 3;
  // An unknown colour space gives a vector of dimension 0 and no error, so a caller has to look at
  // the dimension before using the channels.
  EXPECT_EQ(Resource::GetDisplayInfoColor(unknown).GetDim(), 0);
}

TEST_F(ZtPhotoShopImageResourceTest, OtherColourTypesAreStoredAsCMYK) {
  Resource::DisplayInfo info;
  Resource::SetDisplayInfoColor(info, ZtVector(3, ZtSpace::CMY, 100, 0, 0));
  EXPECT_EQ(info.colorSpace, 2);
  EXPECT_LT(info.color[0], 1000);  // much cyan
  EXPECT_EQ(info.color[1], 65535);
  EXPECT_EQ(info.color[2], 65535);
  // A colour without a route to CMYK.
  EXPECT_ZT_ERROR(Resource::SetDisplayInfoColor(info, ZtVector(3, ZtSpace::NoSpace)), ZtErr::WrongDataType);
  // A colour whose dimension does not fit its type.
  EXPECT_ZT_ERROR(Resource::SetDisplayInfoColor(info, ZtVector(2, ZtSpace::RGB, 1, 2)), ZtErr::ArgErr);
}

TEST_F(ZtPhotoShopImageResourceTest, ShortReadsOfTheValueReaders) {
  auto* buffer = new ZtBuffer("\x12\x34\x56", 3);
  // Values are big-endian, and with the flag false a missing byte counts as zero: 12 34 56 becomes
  // 0x12345600. With true, the same three bytes are an error.
  EXPECT_EQ(Resource::ReadULong(buffer, false), 0x12345600ul);
  buffer->SetPosition(0, kZtSeekFromStart);
  EXPECT_ZT_ERROR(Resource::ReadULong(buffer, true), ZtErr::FormatErr);
  buffer->SetPosition(1, kZtSeekFromStart);
  unsigned char bytes[4] = {9, 9, 9, 9};
  Resource::ReadData(buffer, 4, bytes, false);
  // From position 1 two bytes are left, so two of the four requested are stored.
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x34, 0x56, 9, 9}));  // the rest left alone
  buffer->Delete();
}

}  // namespace ztphotoshopimageresource_test
