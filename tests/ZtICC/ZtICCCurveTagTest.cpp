/*
 * Checks the sampled and the parametric curve tags by comparing their exact bytes, the values read
 * back, and the errors for damaged data. Tags are either filled through SetCurve or SetParams, or
 * read from a byte string by ReadCurve or ReadPara. The strings leave out the signature and the
 * reserved field, so a sampled curve's data starts with its count and a parametric one's with its
 * function type. Tags from the read helpers must be released with Delete.
 */
#include "ZtICC/ZtICCCurveTag.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtICC/ZtICCTestBytes.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zticccurvetag_test {

using zticc_test::Be16;
using zticc_test::Be32;
using zticc_test::DumpOf;
using zticc_test::Element;
using zticc_test::FileData;
using zticc_test::ReadTag;

ZtICCCurveTag* ReadCurve(const std::string& data) {
  return ReadTag<ZtICCCurveTag>(ZtICCSig("curv"), data, ZtICCSig("rTRC"));
}

ZtICCParametricCurveTag* ReadPara(const std::string& data) {
  return ReadTag<ZtICCParametricCurveTag>(ZtICCSig("para"), data, ZtICCSig("rTRC"));
}

TEST(ZtICCCurveTagTest, OneValueIsAGammaInEightDotEight) {
  ZtICCCurveTag tag(ZtICCSig("rTRC"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("curv"));
  tag.SetCurve(ZtVector(1, 0, 2.2), 0.0, 1.0);
  EXPECT_EQ(FileData(tag), Be32(1) + Be16(0x0233));
  ZtVector curve;
  tag.GetCurve(curve, 0.0, 1.0);
  ASSERT_EQ(curve.GetDim(), 1);
  EXPECT_EQ(curve[0], 2.19921875);
}

// 0.5 * 65535 = 32767.5 is rounded up to 32768. Read back over the range 0 to 100 this gives 32768
// / 65535 * 100, about 50.0008; the range given when reading need not be the one used for writing.
TEST(ZtICCCurveTagTest, SamplesMapTheRangeOntoSixteenBits) {
  ZtICCCurveTag tag(ZtICCSig("gTRC"));
  tag.SetCurve(ZtVector(3, 0, 0.0, 0.5, 1.0), 0.0, 1.0);
  EXPECT_EQ(FileData(tag), Be32(3) + Be16(0) + Be16(32768) + Be16(65535));
  ZtVector curve;
  tag.GetCurve(curve, 0.0, 100.0);
  ASSERT_EQ(curve.GetDim(), 3);
  EXPECT_EQ(curve[0], 0.0);
  EXPECT_NEAR(curve[1], 50.0008, 1e-4);
  EXPECT_EQ(curve[2], 100.0);
  EXPECT_EQ(DumpOf(tag), "0\t0.00000\n1\t0.50001\n2\t1.00000\n");
}

TEST(ZtICCCurveTagTest, CountZeroIsTheIdentity) {
  ZtICCCurveTag tag(ZtICCSig("bTRC"));
  tag.SetCurve(ZtVector(), 0.0, 1.0);
  EXPECT_EQ(FileData(tag), Be32(0));
  // The vector starts with five entries to show that GetCurve shrinks it to none. A caller has to
  // take dimension 0 as the identity, not as a failure.
  ZtVector curve(5);
  tag.GetCurve(curve, 0.0, 1.0);
  EXPECT_EQ(curve.GetDim(), 0);
}

TEST(ZtICCCurveTagTest, ElementsReadFromFilesAreBigEndianAndChecked) {
  ZtICCCurveTag* table = ReadCurve(Be32(2) + Be16(0x1000) + Be16(0xFFFF));
  ZtVector curve;
  // With 65535 as the upper end the stored 16-bit numbers come back unscaled, so 0x1000 reads as
  // 4096 and a wrong byte order would show at once.
  table->GetCurve(curve, 0.0, 65535.0);
  EXPECT_EQ(curve[0], 4096.0);
  EXPECT_EQ(curve[1], 65535.0);
  EXPECT_EQ(Element(*table),
            Be32(ZtICCSig("curv")) + std::string(4, '\0') + Be32(2) + Be16(0x1000) + Be16(0xFFFF));
  table->Delete();

  struct Case {
    const char* name;
    std::string data;
    unsigned long error;
  };
  // Missing data has its own error, apart from data that is too short. In the last case 4 + 2 *
  // 0xFFFFFFFF wraps to 2 in 32-bit arithmetic, so a length check done that way would accept the
  // eight bytes present.
  const Case cases[] = {
      {"no data", "", ZtErr::MissingICCTagData},
      {"under four bytes", std::string(3, '\0'), ZtErr::InvalidICCTag},
      {"256 announced, 100 held", Be32(256) + std::string(200, '\x10'), ZtErr::InvalidICCTag},
      {"count beyond 2^31", Be32(0xFFFFFFFF) + std::string(8, '\0'), ZtErr::InvalidICCTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCCurveTag* tag = ReadCurve(c.data);
    ZtVector out;
    EXPECT_ZT_ERROR(tag->GetCurve(out, 0.0, 1.0), c.error);
    tag->Delete();
  }
}

// The function type alone fixes the number of parameters, and types outside 0 to 4 are refused
// instead of yielding a count.
TEST(ZtICCCurveTagTest, ParameterCountsByFunctionType) {
  const int counts[] = {1, 3, 4, 5, 7};
  for (int type = 0; type < 5; ++type) EXPECT_EQ(ZtICCParametricCurveTag::CalcParamCount(type), counts[type]);
  EXPECT_ZT_ERROR(ZtICCParametricCurveTag::CalcParamCount(5), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtICCParametricCurveTag::CalcParamCount(-1), ZtErr::ArgErr);
}

TEST(ZtICCCurveTagTest, SRGBParametersRoundTrip) {
  const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  ZtICCParametricCurveTag tag(ZtICCSig("rTRC"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("para"));
  tag.SetParams(3, ZtVector(5, 0, srgb));
  const std::string data = FileData(tag);
  // Two bytes of function type, two reserved bytes and five parameters of four bytes each. The
  // first parameter is 2.4 * 65536 = 157286.4, stored as 157286 or 0x00026666.
  ASSERT_EQ(data.size(), 24u);
  EXPECT_EQ(data.substr(0, 8), Be16(3) + Be16(0) + Be32(0x00026666));
  int type = -1;
  ZtVector params;
  tag.GetParams(type, params);
  EXPECT_EQ(type, 3);
  ASSERT_EQ(params.GetDim(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(params[i], srgb[i], 1.0 / 65536) << i;
}

// The vector must have exactly the count its type needs: four are too few for type 3, two too many
// for type 0. A refused call leaves the former parameters in place, and 2.2 still prints as 144179
// / 65536 = 2.199997.
TEST(ZtICCCurveTagTest, ParameterCountOtherThanTheTypesIsRefused) {
  ZtICCParametricCurveTag tag(ZtICCSig("gTRC"));
  tag.SetParams(0, ZtVector(1, 0, 2.2));
  const std::string before = FileData(tag);
  EXPECT_ZT_ERROR(tag.SetParams(3, ZtVector(4, 0, 2.4, 1.0, 0.0, 1.0)), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(tag.SetParams(0, ZtVector(2, 0, 2.2, 1.0)), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(tag.SetParams(5, ZtVector(7)), ZtErr::ArgErr);
  EXPECT_EQ(FileData(tag), before);
  EXPECT_EQ(DumpOf(tag), "Function type: 0\nParameters: 2.199997\n");
}

// Type 5 comes with 28 bytes, enough for seven parameters, so it is the type that is refused.
// GetParams has already stored the type by then, so the output argument holds 5 despite the error.
TEST(ZtICCCurveTagTest, DamagedParametricElements) {
  ZtICCParametricCurveTag* typeFive = ReadPara(Be16(5) + Be16(0) + std::string(28, '\0'));
  int type = -1;
  ZtVector params;
  EXPECT_ZT_ERROR(typeFive->GetParams(type, params), ZtErr::ArgErr);
  EXPECT_EQ(type, 5);
  typeFive->Delete();

  struct Case {
    const char* name;
    std::string data;
    unsigned long error;
  };
  // Each length is checked against the function type: type 0 needs four bytes after the first four
  // and has none, type 4 needs 28 and has 24.
  const Case cases[] = {
      {"no data", "", ZtErr::MissingICCTagData},
      {"under four bytes", Be16(0), ZtErr::InvalidICCTag},
      {"type 0 without its gamma", Be16(0) + Be16(0), ZtErr::InvalidICCTag},
      {"type 4 with six parameters", Be16(4) + Be16(0) + std::string(24, '\0'), ZtErr::InvalidICCTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCParametricCurveTag* tag = ReadPara(c.data);
    EXPECT_ZT_ERROR(tag->GetParams(type, params), c.error);
    tag->Delete();
  }
}

}  // namespace zticccurvetag_test
