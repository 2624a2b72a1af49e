// The table of tone curves: the code a parameter selects, the name and the
// file-name part of every curve and gamma, the driver's words, and that a
// gamma's name reads back as the gamma it names.

#include "ZtModels/ZtToneCurves.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "ZtCore/ZtFormat.h"
#include "support/ZtTestKit.h"

namespace zttonecurves_test {

using Shape = ZtToneCurves::Shape;

TEST(ZtToneCurvesTest, EveryParameterHasOneNameAndOneFilePart) {
  const struct {
    double parameter;
    const char* name;
    const char* suffix;
  } cases[] = {
      {2.2, "2.2", "22"},
      {2.0, "2.0", "20"},
      {2.35, "2.35", "235"},
      {2.009, "2.009", "2009"},
      {1.6, "1.6", "16"},
      {0.3, "0.3", "03"},  // code 0 by its truncation, but a gamma
      {0, "L*", "L"},
      {-2, "L*", "L"},
      {-22, "L*", "L"},  // the L* curve under its older code
      {-21.6, "L*", "L"},
      {-1.2, "auto", "auto"},
      {-3, "L* inverse", "Linverse"},
      {-4, "sRGB", "sRGB"},
      {-5, "sRGB inverse", "sRGBinverse"},
      {-6, "CIECAM02 average", "CIECAM02average"},
      {-8, "CIECAM02 dim", "CIECAM02dim"},
      {-10, "CIECAM02 dark", "CIECAM02dark"},
      {-12, "DICOM", "DICOM"},
      {-14, "HDTV", "HDTV"},
      {-16, "NTSC", "NTSC"},
      {-18, "PAL/SECAM", "PALSECAM"},
      {-20, "Rec. 709", "REC709"},
      // Codes no curve has: their number, no file part.
      {-7, "-7", ""},
      {-30, "-30", ""},
      {-1e300, "-1e+300", ""},
      {std::nan(""), "-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    EXPECT_EQ(ZtToneCurves::Name(c.parameter), c.name);
    EXPECT_EQ(ZtToneCurves::FileSuffix(c.parameter), c.suffix);
  }
}

// The pages carry a gamma in thousandths: the name shown reads back as the
// same thousandths (what the GUI sends when the user picks it), and the
// file part is that name's digits.
TEST(ZtToneCurvesTest, AGammasNameReadsBackAsTheGamma) {
  for (long setting = 1; setting <= 10000; ++setting) {
    const std::string name = ZtToneCurves::Name(ZtToneCurves::ParameterOf(setting));
    ASSERT_NE(name.find('.'), std::string::npos) << setting;
    ASSERT_EQ(ZtToneCurves::SettingOfGamma(ZtParseDouble(name.c_str(), nullptr)), setting) << name;
    std::string digits = name;
    digits.erase(digits.find('.'), 1);
    ASSERT_EQ(ZtToneCurves::FileSuffix(ZtToneCurves::ParameterOf(setting)), digits) << name;
  }
  EXPECT_EQ(ZtToneCurves::ParameterOf(-14), -14);
  EXPECT_EQ(ZtToneCurves::ParameterOf(0), 0);
}

// A file part holds letters and digits only (a profile's file name takes
// them on every system); the driver's words name the curves the targets
// page offers, each its own, in the page's order.
TEST(ZtToneCurvesTest, FilePartsAreFileNamesAndWordsAreTheDriversOwn) {
  std::set<std::string> words;
  std::set<int> codes;
  for (const ZtToneCurves::Curve& curve : ZtToneCurves::All()) {
    SCOPED_TRACE(curve.code);
    EXPECT_TRUE(codes.insert(curve.code).second);
    ASSERT_NE(curve.name, nullptr);
    ASSERT_NE(curve.suffix, nullptr);
    EXPECT_NE(std::string(curve.suffix), "");
    for (const char c : std::string(curve.suffix)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
    EXPECT_EQ(ZtToneCurves::Find(curve.code), &curve);
    if (!curve.word) continue;
    EXPECT_TRUE(words.insert(curve.word).second);
    EXPECT_EQ(ZtToneCurves::FindWord(curve.word), &curve);
  }
  EXPECT_EQ(words, (std::set<std::string>{"auto", "lstar", "srgb", "hdtv"}));
  EXPECT_EQ(ZtToneCurves::FindWord("dicom"), nullptr);
  EXPECT_EQ(ZtToneCurves::FindWord(""), nullptr);
}

TEST(ZtToneCurvesTest, ACodeNoCurveHasIsRefusedInWords) {
  EXPECT_EQ(ZtToneCurves::ShapeOf(0.3), Shape::kGamma);
  EXPECT_EQ(ZtToneCurves::ShapeOf(-22), Shape::kLStar);
  EXPECT_EQ(ZtToneCurves::ShapeOf(-16), Shape::kVideoGamma);
  EXPECT_ZT_ERROR(ZtToneCurves::ShapeOf(-7), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtToneCurves::ShapeOf(std::nan("")), ZtErr::ArgErr);
  try {
    ZtToneCurves::ShapeOf(-7);
  } catch (const ZtError& e) {
    EXPECT_NE(std::string(e.what()).find("no tone curve has the code -7"), std::string::npos) << e.what();
  }
}

}  // namespace zttonecurves_test
