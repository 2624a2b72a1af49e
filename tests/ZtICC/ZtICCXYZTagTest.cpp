/*
 * Checks how three kinds of ICC tag turn values into big-endian file bytes and back: XYZ colours,
 * the chromatic adaptation matrix and raw data blocks. Values go in through a setter or Parse, and
 * FileData shows the resulting bytes; in the other direction ReadTag builds a tag from given bytes
 * and the getters decode them. FileData leaves out the type signature and the four zero bytes
 * after it, which Element includes. Tags from ReadTag or the factory are released with Delete,
 * those on the stack are not.
 */
#include "ZtICC/ZtICCXYZTag.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zticcxyztag_test {

using zticc_test::Be32;
using zticc_test::Contents;
using zticc_test::DumpOf;
using zticc_test::Element;
using zticc_test::FileData;
using zticc_test::ReadTag;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST(ZtICCXYZTagTest, ColorIsStoredAsS15Fixed16Words) {
  ZtICCXYZTag tag(ZtICCSig("wtpt"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("XYZ "));
  tag.SetColor(XYZ(0.9642, 1.0, 0.8249));
  // Each word is the value times 65536, rounded to nearest: 0.9642 gives 63189.8, stored as 63190
  // = 0xF6D6, and 0.8249 gives 54060.6, stored as 54061 = 0xD32D.
  EXPECT_EQ(FileData(tag), Be32(0x0000F6D6) + Be32(0x00010000) + Be32(0x0000D32D));
  const ZtVector back = tag.GetColor();
  EXPECT_EQ(back.GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(back[0], 0.9642, 1.0 / 65536);
  EXPECT_NEAR(back[1], 1.0, 1.0 / 65536);
  EXPECT_NEAR(back[2], 0.8249, 1.0 / 65536);
}

TEST(ZtICCXYZTagTest, LabColorIsStoredAsItsXYZ) {
  // The conversion gives XYZ on the scale Y = 100; the tag stores it unscaled.
  ZtICCXYZTag tag(ZtICCSig("wtpt"));
  const ZtVector lab(3, ZtSpace::Lab, 50.0, 20.0, -30.0);
  tag.SetColor(lab);
  const ZtVector expected = ZtColorConversion(ZtSpace::XYZ, lab);
  const ZtVector stored = tag.GetColor();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(stored[i], expected[i], 1.0 / 65536) << i;
  EXPECT_NEAR(stored[1], 18.4187, 1e-3);
}

TEST(ZtICCXYZTagTest, EmptyTagIsZeroAndShortDataIsInvalid) {
  ZtICCXYZTag empty(ZtICCSig("bkpt"));
  const ZtVector zero = empty.GetColor();
  ASSERT_EQ(zero.GetDim(), 3);
  EXPECT_EQ(zero[0] + zero[1] + zero[2], 0.0);

  // Eleven bytes, one short of the three words a colour needs. The read itself succeeds; the error
  // comes when a getter decodes the data.
  ZtICCXYZTag* shortTag = ReadTag<ZtICCXYZTag>(ZtICCSig("XYZ "), Be32(1) + Be32(2) + std::string(3, '\0'));
  EXPECT_ZT_ERROR(shortTag->GetColor(), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(shortTag->GetInfo(), ZtErr::InvalidICCTag);
  shortTag->Delete();
}

TEST(ZtICCXYZTagTest, FewerThanThreeValuesLeaveTheTagUnchanged) {
  ZtICCXYZTag tag(ZtICCSig("rXYZ"));
  tag.SetColor(XYZ(0.5, 0.25, 0.125));
  const std::string before = FileData(tag);
  // Both setters must check the count before they write, or a failed call would leave a
  // half-changed colour.
  EXPECT_ZT_ERROR(tag.SetColor(ZtVector(2, ZtSpace::XYZ, 1.0, 1.0)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag.Parse("0.1 0.2"), ZtErr::IndexError);
  EXPECT_EQ(FileData(tag), before);
}

TEST(ZtICCXYZTagTest, InfoTextIsOnTheScaleOfOneHundredExceptLuminance) {
  struct Case {
    const char* signature;
    ZtVector color;
    const char* info;
  };
  // wtpt is multiplied by 100 for display, 0.9642 to 96.42, while lumi shows 120.0 as it stands.
  // Numbers are padded to five places, so 0.00 has a blank before it.
  const Case cases[] = {
      {"wtpt", XYZ(0.9642, 1.0, 0.8249), "XYZ = 96.42 100.00 82.49"},
      {"lumi", XYZ(0.0, 120.0, 0.0), "XYZ =  0.00 120.00  0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    ZtICCXYZTag tag(zttest::Text(c.signature).ToSig());
    tag.SetColor(c.color);
    EXPECT_EQ(zttest::Bytes(tag.GetInfo()), c.info);
  }
}

TEST(ZtICCXYZTagTest, DumpAndParseUseTheVectorText) {
  ZtICCXYZTag tag(ZtICCSig("wtpt"));
  tag.Parse("0.9642 1 0.8249");
  EXPECT_EQ(DumpOf(tag), "0.964203 1.000000 0.824905");
}

TEST(ZtICCXYZTagTest, ElementWithTwoNumbersIsKeptWholeAndGivesTheFirst) {
  // Two XYZ numbers of 12 bytes each. GetColor decodes the first three words, yet all 24 bytes
  // must be written back so that nothing read from a profile is lost.
  const std::string data = Be32(0x0000F6D6) + Be32(0x00010000) + Be32(0x0000D32D) + Be32(0x00008000) +
                           Be32(0x00004000) + Be32(0x00002000);
  ZtICCXYZTag* tag = ReadTag<ZtICCXYZTag>(ZtICCSig("XYZ "), data, ZtICCSig("wtpt"));
  EXPECT_NEAR(tag->GetColor()[0], 0.9642, 1.0 / 65536);
  EXPECT_EQ(Element(*tag), Be32(ZtICCSig("XYZ ")) + std::string(4, '\0') + data);
  tag->Delete();
}

TEST(ZtICCXYZTagTest, FactoryMakesAdaptationTagsForChadWhateverTheType) {
  struct Case {
    const char* type;
    const char* signature;
    const char* className;
  };
  // For the signature chad even type XYZ gives the matrix class, whereas the same type with lumi
  // gives the plain XYZ tag.
  const Case cases[] = {
      {"XYZ ", "chad", "ZtChromaticAdaptationTag"},
      {"sf32", "chad", "ZtChromaticAdaptationTag"},
      {"XYZ ", "lumi", "ZtICCXYZTag"},
      {"data", "ps2i", "ZtDataTag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    ZtICCTag* tag = ZtICCTag::New(zttest::Text(c.type).ToSig(), zttest::Text(c.signature).ToSig());
    EXPECT_STREQ(tag->GetTypeName(), c.className);
    tag->Delete();
  }
}

TEST(ZtICCXYZTagTest, AdaptationMatrixRoundTripsRowByRow) {
  ZtChromaticAdaptationTag tag(ZtICCSig("chad"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("sf32"));
  EXPECT_TRUE(tag.GetMatrix().IsUnit(0.0));

  ZtMatrix bradford(3, 3);
  const double values[9] = {1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519};
  for (int i = 0; i < 9; ++i) bradford(i / 3, i % 3) = values[i];
  tag.SetMatrix(bradford);
  // The second word shows the order: 0.0229 x 65536 = 1500.8, stored as 1501 = 0x5DD, is row 0,
  // column 1. Storage by columns would put 0.0296 there.
  EXPECT_EQ(FileData(tag).substr(0, 8), Be32(0x00010C43) + Be32(0x000005DD));
  const ZtMatrix back = tag.GetMatrix();
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(back(i / 3, i % 3), values[i], 1.0 / 65536) << i;
}

TEST(ZtICCXYZTagTest, AdaptationMatrixClampsAndRefusesSmallMatrices) {
  ZtChromaticAdaptationTag tag(ZtICCSig("chad"));
  ZtMatrix big(4, 4);
  big.Unit();
  // The s15Fixed16 range ends just below 32768, so 40000 is clamped to the largest word,
  // 0x7FFFFFFF. Of the 4 x 4 matrix nine words are kept, 36 bytes.
  big(0, 0) = 40000.0;
  tag.SetMatrix(big);
  EXPECT_EQ(FileData(tag).size(), 36u);
  EXPECT_EQ(FileData(tag).substr(0, 4), Be32(0x7FFFFFFF));

  const std::string before = FileData(tag);
  EXPECT_ZT_ERROR(tag.SetMatrix(ZtMatrix(2, 3)), ZtErr::IndexError);
  EXPECT_EQ(FileData(tag), before);

  ZtChromaticAdaptationTag* shortTag =
      ReadTag<ZtChromaticAdaptationTag>(ZtICCSig("sf32"), std::string(32, '\0'), ZtICCSig("chad"));
  EXPECT_ZT_ERROR(shortTag->GetMatrix(), ZtErr::InvalidICCTag);
  shortTag->Delete();
}

TEST(ZtICCXYZTagTest, DataTagCarriesTheBufferBehindABinaryFlag) {
  ZtDataTag tag(ZtICCSig("ps2i"));
  ZtBuffer* source = zticc_test::NewBuffer("0123456789");
  tag.SetDataBuffer(source);
  // The test gives up its reference before the tag is used, so the tag must hold the data on its
  // own.
  source->Delete();
  EXPECT_EQ(FileData(tag), Be32(1) + "0123456789");
  EXPECT_EQ(tag.GetSize(), 24u);  // 8 + flag + 10, padded to 4

  ZtBuffer target;
  target.Open(kZtWriteAccess);
  unsigned long written = 0;
  target.Write("ab", 2, &written);
  // GetDataBuffer adds to what the target holds, so the two bytes already there stay in front; the
  // flag word is left out.
  tag.GetDataBuffer(&target);
  EXPECT_EQ(Contents(target), "ab0123456789");
}

TEST(ZtICCXYZTagTest, DataTagReadWithTheAsciiFlagGivesItsBytesAlike) {
  ZtDataTag* tag = ReadTag<ZtDataTag>(ZtICCSig("data"), Be32(0) + "text", ZtICCSig("ps2s"));
  ZtBuffer target;
  target.Open(kZtWriteAccess);
  tag->GetDataBuffer(&target);
  EXPECT_EQ(Contents(target), "text");
  tag->Delete();
}

}  // namespace zticcxyztag_test
