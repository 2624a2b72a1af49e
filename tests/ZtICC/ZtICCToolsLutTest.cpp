// Profile tools for table curves and colour data: clipping and combining a
// table's curves, tables of an RGB display model, the relative-lightness
// white, colour data of chart files and profiles (lcms2 for the profile's
// own colours), and merging data sets.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtVectorLinearization.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "support/ZtTestKit.h"

namespace zticctoolslut_test {

// These paths belong to an installed package, so the tests that open them look for the files first
// and skip when they are absent.
const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";
const char kFogra39[] = "/usr/share/color/icc/FOGRA39L.ti3";
const char kFogra40[] = "/usr/share/color/icc/FOGRA40L.ti3";
// L* of the first patch in the second chart. It differs from the 95.0 that opens the first chart,
// so the merge test can tell which chart a column came from.
constexpr double kFogra40PaperL = 89.15;

// Owns one reference to a profile and gives it back with Delete. A copy would Delete the same
// profile a second time, so it is passed by reference.
struct Profile {
  ZtICCProfile* p = new ZtICCProfile();
  ~Profile() { p->Delete(); }
  ZtICCProfile* operator->() const { return p; }
  // The array type admits just four characters and the closing zero, so a signature of another
  // length does not compile. The tag stays the profile's, and callers do not Delete it.
  ZtICCLutTag* Tag(const char (&signature)[5]) const {
    return ZtCastTo<ZtICCLutTag>(p->GetTag(ZtICCSig(signature), true));
  }
};

// An RGB display profile (XYZ PCS) with an identity lut16 'A2B0'.
void AddIdentityTable(Profile& profile) {
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("XYZ ");
  // Two grid points per channel are enough, because interpolating between the corners of an
  // identity gives the identity again. The 256-entry tables put entry i at x = i / 255, which the
  // expected values below rely on.
  profile->AddTag(ZtNewLut16Tag(ZtICCSig("A2B0"), 3, 3, 256, 256, 2, ZtSpace::RGB, ZtSpace::XYZ));
}

ZtVectorLinearization Gammas(double gamma, int n) {
  ZtVectorLinearization curves;
  // The curves exist only once the dimension is set, so SetDim comes before GetCurve.
  curves.SetDim(n);
  for (int c = 0; c < n; ++c) curves.GetCurve(c).SetCurve(gamma);
  return curves;
}

TEST(ZtICCToolsLutTest, ClipLimitsTheInputTables) {
  const struct {
    double lower, upper;
    int entry;  // of 256, x = entry / 255
    double value;
  } cases[] = {
      {0.1, 1, 0, 0.1},   {0.1, 1, 128, 128 / 255.0}, {-0.1, 1, 13, 0.0},
      {-0.1, 1, 51, 0.2}, {0, 0.9, 255, 0.9},         {0, 0.9, 128, 128 / 255.0},
      {0, 1.1, 242, 1.0}, {0, 1.1, 204, 0.8},         {0, 1, 77, 77 / 255.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << " " << c.upper << " at " << c.entry);
    // Clipping changes the table in place, so each case needs a new profile; otherwise the limits
    // of earlier cases would still be in the curves.
    Profile profile;
    AddIdentityTable(profile);
    const ZtVector lower(3, 0, c.lower, c.lower, c.lower), upper(3, 0, c.upper, c.upper, c.upper);
    // The flag picks the side of the table: true for the input tables, false for the output
    // tables, as in ApplyCurveToLUTTag.
    ClipICCLutCurve(*profile.p, ZtICCSig("A2B0"), true, lower, upper);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(profile.Tag("A2B0")->GetInTable(ch)[c.entry], c.value, 2e-3);
  }
  // Limits 0 and 1 leave curves as they were.
  Profile profile;
  AddIdentityTable(profile);
  ZtVectorLinearization gamma = Gammas(2.2, 3);
  // The output curves are bent first, so that a call which reset them to straight lines would not
  // pass for one that left them alone.
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("A2B0"), false, gamma);
  const ZtVector before = profile.Tag("A2B0")->GetOutTable(1);
  ClipICCLutCurve(*profile.p, ZtICCSig("A2B0"), false, ZtVector(3, 0, 0.0, 0.0, 0.0),
                  ZtVector(3, 0, 1.0, 1.0, 1.0));
  const ZtVector after = profile.Tag("A2B0")->GetOutTable(1);
  // Steps of 15 take in both ends, since 17 * 15 = 255.
  for (int i = 0; i < 256; i += 15) EXPECT_NEAR(after[i], before[i], 1e-3) << i;
}

TEST(ZtICCToolsLutTest, CurvesActInFrontOfTheInputAndBehindTheOutput) {
  Profile profile;
  AddIdentityTable(profile);
  // The checks below build on each other in one profile: the root gives back a straight line only
  // because the square is already in the input tables.
  ZtVectorLinearization square = Gammas(2.0, 3), root = Gammas(0.5, 3);
  // Identity input tables: the given curves themselves.
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("A2B0"), true, square);
  // 128/255 is 0.502, and its square 0.252 is what the entry must hold.
  EXPECT_NEAR(profile.Tag("A2B0")->GetInTable(0)[128], std::pow(128 / 255.0, 2), 1e-3);
  // Input side: the given curve first, then the present one:
  // (x^0.5)^2 = x.
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("A2B0"), true, root);
  // For entry 100, x = 0.392 goes through the root to 0.626 and through the square back to 0.392.
  EXPECT_NEAR(profile.Tag("A2B0")->GetInTable(2)[100], 100 / 255.0, 2e-3);
  // Output side: present (identity) then given.
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("A2B0"), false, root);
  // The output tables are still straight here, because the two calls before changed the input
  // side; sqrt(64/255) is 0.501.
  EXPECT_NEAR(profile.Tag("A2B0")->GetOutTable(1)[64], std::sqrt(64 / 255.0), 2e-3);
  ZtVectorLinearization two = Gammas(2.0, 2);
  // Two curves cannot serve three channels. The same pair is used in the calls below without an
  // error, so the kind of tag is settled before the curves are counted.
  EXPECT_ZT_ERROR(ApplyCurveToLUTTag(*profile.p, ZtICCSig("A2B0"), true, two), ZtErr::IndexError);
  // Another kind of tag, or none: nothing.
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(1, 0, 2.2));
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("rTRC"), true, two);
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("B2A0"), true, two);
}

// The Lab side of a table is read and written with the same Lab rule:
// identity curves leave its output tables as they were.
TEST(ZtICCToolsLutTest, LabSideKeepsItsTablesUnderIdentityCurves) {
  Profile profile;
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("Lab ");
  profile->AddTag(ZtNewLut16Tag(ZtICCSig("A2B0"), 3, 3, 256, 256, 2, ZtSpace::RGB, ZtSpace::Lab));
  // GetOutWords fills one 16-bit word for each output channel, which is why the vectors have three
  // places. Words are compared, not values, so that a tolerance of 1 is the smallest step of the
  // table. Reading on the FF00 scale of ICC Lab and writing on the FFFF scale would move a word of
  // 50000 by about 200.
  std::vector<unsigned short> before(3), after(3);
  profile.Tag("A2B0")->GetOutWords(200, before.data());
  ZtVectorLinearization identity;
  // No curve is set after SetDim; the test relies on new curves being the identity.
  identity.SetDim(3);
  ApplyCurveToLUTTag(*profile.p, ZtICCSig("A2B0"), false, identity);
  profile.Tag("A2B0")->GetOutWords(200, after.data());
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(after[c], before[c], 1) << c;
}

// A2B0 and B2A0 from one display model carry RGB through XYZ and back.
TEST(ZtICCToolsLutTest, ModelTablesTakeRGBThroughXYZAndBack) {
  ZtRGBXYZCurveTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  // The three colorants add up to (96.4, 100.0, 82.5), so full RGB gives a D50 white with Y 100.
  model.SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4), ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                     ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  // The argument is 0.5^2.2, about 0.218, the height of a 2.2 curve at half input, and not the
  // exponent itself.
  model.SetGamma(std::pow(0.5, 2.2));
  Profile profile;
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("XYZ ");
  for (const icTagSignature signature : {ZtICCSig("A2B0"), ZtICCSig("B2A0")}) {
    ZtICCLutTag* tag = ZtRGBXYZTrafoToLUTTag(model, signature);
    profile->AddTag(tag);
    // The profile keeps its own hold on the tag, so the reference returned by
    // ZtRGBXYZTrafoToLUTTag is given up here.
    tag->Delete();
  }
  // The way back has to undo the gamma, whose inverse is steep near black, so its input tables are
  // finer. In the forward table two grid points suffice, because the mixing of the colorants is
  // linear and the curves sit in the one-dimensional tables.
  EXPECT_EQ(profile.Tag("B2A0")->GetInLutLen(), 1024);
  EXPECT_EQ(profile.Tag("A2B0")->GetGridSize(), 2);
  ZtTrafo* forward = profile->GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled);
  ZtTrafo* back = profile->GetPCS2DCSTrafo(0);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(back, nullptr);
  for (const double v : {20.0, 64.0, 128.0, 230.0}) {
    // The channels move against each other, from (20, 235, 50) to (230, 25, 155), so swapped
    // channels would show.
    const ZtVector rgb(3, ZtSpace::RGB, v, 255 - v, v / 2 + 40);
    const ZtVector xyz = forward->Transform(rgb);
    // The model's own conversion is the reference for the forward table. The way back is then fed
    // the table's XYZ, not the model's, so the last check covers the pair of tables together.
    const ZtVector expected = model.Convert(ZtSpace::XYZ, rgb);
    const ZtVector ours = ZtColorConversion(ZtSpace::XYZ, xyz);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[k], expected[k], 0.1) << v;
    const ZtVector again = ZtColorConversion(ZtSpace::RGB, back->Transform(xyz));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], rgb[k], 1.0) << v;  // 1024-entry input tables
  }
  forward->Delete();
  back->Delete();
}

TEST(ZtICCToolsLutTest, RelativeLightnessWhite) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  Profile source, display;
  source->ReadFile(ZtFileSpec(ZtString(kSRGB)), ZtICCProfileBasic::kReadAll);
  display->ReadFile(ZtFileSpec(ZtString(kSRGB)), ZtICCProfileBasic::kReadAll);
  // A null result means there is no mapping to apply, so callers have to test for it before use.
  EXPECT_EQ(CalcSrcToDstPCS(*source.p, *display.p, 1), nullptr);
  // A display: the source white scaled onto the display's boundary.
  ZtWhiteXYZTrafo* mapping = CalcSrcToDstPCS(*source.p, *display.p, 19);
  ASSERT_NE(mapping, nullptr);
  const ZtVector white = ZtColorConversion(ZtSpace::XYZ, source->GetWhitePoint(true));
  const ZtVector target = mapping->Transform(white);
  // Equal ratios in X, Y and Z mean that the white was only scaled and kept its chromaticity.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(target[k] / white[k], target[1] / white[1], 1e-6) << k;
  ZtTrafo* toDevice = display->GetPCS2DCSTrafo(3);
  const ZtVector device = ZtColorConversion(ZtSpace::RGB, toDevice->Transform(target));
  // On the boundary at least one channel is at its full value; the tolerance allows 0.02 * 255 + 1
  // = 6.1 steps.
  EXPECT_NEAR(std::max({device[0], device[1], device[2]}), 255, 0.02 * 255 + 1);
  toDevice->Delete();
  mapping->Delete();
  // Another class: under the destination's white.
  Profile abstract;
  abstract->Header()->deviceClass = ZtICCSig("abst");
  abstract->Header()->pcs = ZtICCSig("XYZ ");
  // The Z of this white is not lowered along with X and Y, so the three ratios differ and the
  // choice of the smallest matters.
  abstract->AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 48.21, 50.0, 82.49));
  ZtWhiteXYZTrafo* under = CalcSrcToDstPCS(*source.p, *abstract.p, 19);
  ASSERT_NE(under, nullptr);
  const ZtVector scaled = under->Transform(white);
  // The largest scale at which no component exceeds the destination's white. A source white of
  // (96.42, 100, 82.49) has the ratios 0.5, 0.5 and 1, so the factor is 0.5.
  const double factor = std::min({48.21 / white[0], 50.0 / white[1], 82.49 / white[2]});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(scaled[k], white[k] * factor, 1e-3) << k;
  under->Delete();
}

// A printer whose paper is darker than the source white: the target white
// lies on the printer's boundary along the source white.
TEST(ZtICCToolsLutTest, RelativeLightnessWhiteOnAPrintersBoundary) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  Profile source, printer;
  source->ReadFile(ZtFileSpec(ZtString(kSRGB)), ZtICCProfileBasic::kReadAll);
  printer->Header()->deviceClass = ZtICCSig("prtr");
  printer->Header()->colorSpace = ZtICCSig("CMYK");
  printer->Header()->pcs = ZtICCSig("Lab ");
  // Relative to the paper (Y 100 in the tables, 85 absolute, 'wtpt'), ink
  // coverage (the channels' sum) darkens Y linearly; the separation spreads
  // it evenly over C, M and Y.
  class Ink : public ZtColorTrafo {
   public:
    Ink() : ZtColorTrafo(ZtSpace::CMYK, ZtSpace::Lab) {}
    ZtVector Transform(const ZtVector& cmyk) override {
      // Cover stops at 1, so Y runs from 100 on bare paper through 55 at a sum of 50 down to 10,
      // and more ink changes nothing.
      const double cover = std::min(1.0, (cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3]) / 100);
      const double y = 100 * (1 - 0.9 * cover);
      // X and Z follow Y in the ratios of the D50 white, which keeps every ink mixture neutral.
      return ZtColorConversion(ZtSpace::Lab, ZtVector(3, ZtSpace::XYZ, 0.9642 * y, y, 0.8249 * y));
    }
  };
  class Separation : public ZtColorTrafo {
   public:
    Separation() : ZtColorTrafo(ZtSpace::Lab, ZtSpace::CMYK) {}
    ZtVector Transform(const ZtVector& lab) override {
      const double y = ZtColorConversion(ZtSpace::XYZ, lab)[1];
      // Solves the ink formula for the sum: Y 55 gives k = 50, or 16.7 in each of three inks,
      // which prints as Y 55 again. Below Y 10 the sum passes 100, where the cover is already at
      // its limit.
      const double k = (1 - y / 100) / 0.9 * 100;
      return ZtVector(4, ZtSpace::CMYK, k / 3, k / 3, k / 3, 0.0);
    }
  };
  Ink ink;
  Separation separation;
  // Both tables of a direction get the same content, so the result does not depend on which one is
  // used. Five points suffice for four inks, 5^4 = 625 nodes; the Lab side has 17^3 = 4913.
  for (const char* name : {"A2B1", "A2B0"}) {
    ZtSmartPtr<ZtICCLutTag> tag =
        ZtNewLut16Tag(zttest::Text(name).ToSig(), 4, 3, 256, 256, 5, ZtSpace::CMYK, ZtSpace::Lab);
    ZtFillLutGrid(*tag, {&ink}, nullptr);
    printer->AddTag(tag);
  }
  for (const char* name : {"B2A1", "B2A0"}) {
    ZtSmartPtr<ZtICCLutTag> tag =
        ZtNewLut16Tag(zttest::Text(name).ToSig(), 3, 4, 256, 256, 17, ZtSpace::Lab, ZtSpace::CMYK);
    ZtFillLutGrid(*tag, {&separation}, nullptr);
    printer->AddTag(tag);
  }
  // The tables call the paper Y 100, and this tag places it at 85 in absolute terms; the 0.85
  // expected at the end comes from here.
  printer->AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 0.9642 * 85, 85.0, 0.8249 * 85));
  ZtWhiteXYZTrafo* mapping = CalcSrcToDstPCS(*source.p, *printer.p, 19);
  ASSERT_NE(mapping, nullptr);
  const ZtVector white = ZtColorConversion(ZtSpace::XYZ, source->GetWhitePoint(true));
  const ZtVector target = mapping->Transform(white);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(target[k] / white[k], target[1] / white[1], 1e-6) << k;
  // The paper: the lightest colour the printer has, Y 85 of 100.
  EXPECT_NEAR(target[1] / white[1], 0.85, 0.02);
  mapping->Delete();
}

TEST(ZtICCToolsLutTest, ColourDataFromChartFilesAndProfiles) {
  if (!std::filesystem::exists(kSRGB) || !std::filesystem::exists(kFogra39))
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  ZtMatrix rgb(3, 3, ZtSpace::RGB);
  // Each column is one colour and the rows are its channels, so Width counts colours.
  rgb.SetColVector(0, ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  rgb.SetColVector(1, ZtVector(3, ZtSpace::RGB, 200.0, 30.0, 90.0));
  rgb.SetColVector(2, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0));
  // A profile without data: its absolute colorimetric colours, as lcms2's.
  const ZtMatrix xyz = ZtFileToColorData(ZtFileSpec(ZtString(kSRGB)), ZtSpace::CIESpace, rgb, nullptr);
  ASSERT_EQ(xyz.Width(), 3);
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  cmsHTRANSFORM absolute =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
  for (int i = 0; i < 3; ++i) {
    const ZtVector v = rgb.GetColVector(i);
    // The lcms2 double format takes RGB from 0 to 1 and gives a white Y near 1, while the profile
    // library uses 255 and 100; hence the divisions here and below.
    const double in[3] = {v[0] / 255, v[1] / 255, v[2] / 255};
    cmsCIEXYZ out;
    cmsDoTransform(absolute, in, &out, 1);
    const ZtVector ours = ZtColorConversion(ZtSpace::XYZ, xyz.GetColVector(i));
    EXPECT_NEAR(ours[0] / 100, out.X, 2e-3) << i;
    EXPECT_NEAR(ours[1] / 100, out.Y, 2e-3) << i;
    EXPECT_NEAR(ours[2] / 100, out.Z, 2e-3) << i;
  }
  cmsDeleteTransform(absolute);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(srgb);
  // A CGATS file: its own CIE data whatever the device values, its keywords.
  ZtDataBase keywords;
  // An entry set beforehand shows that the file's keywords replace the old contents and are not
  // added to them.
  keywords.SetString("STALE", "1");
  const ZtMatrix lab = ZtFileToColorData(ZtFileSpec(ZtString(kFogra39)), ZtSpace::CIESpace, rgb, &keywords);
  // The chart gives its own 1617 colours; the three RGB columns passed in have no influence.
  EXPECT_EQ(lab.Width(), 1617);
  EXPECT_EQ(lab.GetType(), ZtSpace::Lab);
  EXPECT_EQ(zttest::Bytes(keywords.GetString("DESCRIPTOR", ZtString())), "FOGRA39L");
  EXPECT_FALSE(keywords.Exists("STALE"));
  // A file that does not exist yields an empty matrix and no error, so callers have to look at the
  // width.
  EXPECT_EQ(ZtFileToColorData(ZtFileSpec(ZtString("/nonexistent/chart.txt")), 0, rgb, nullptr).Width(), 0);
}

TEST(ZtICCToolsLutTest, MergeAppendsDataOfTheSameDeviceSpace) {
  if (!std::filesystem::exists(kFogra39) || !std::filesystem::exists(kFogra40))
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  // Empty matrices are a valid start: the first merge gives them their colour types along with the
  // data.
  ZtMatrix device, measured;
  MergeColorData(device, measured, ZtFileSpec(ZtString(kFogra39)), nullptr);
  ASSERT_EQ(device.Width(), 1617);
  EXPECT_EQ(device.GetType(), ZtSpace::CMYK);
  MergeColorData(device, measured, ZtFileSpec(ZtString(kFogra40)), nullptr);
  ASSERT_EQ(device.Width(), 3234);
  ASSERT_EQ(measured.Width(), 3234);
  // The second chart's first patch follows the first chart's.
  EXPECT_EQ(measured.GetType(), ZtSpace::Lab);
  // Row 0 is L*, and with columns counted from 0, column 1617 is the first one behind the first
  // chart's 1617.
  EXPECT_NEAR(measured.Value(0, 1617), kFogra40PaperL, 1e-9);
  EXPECT_NEAR(measured.Value(0, 0), 95.0, 1e-9);
}

TEST(ZtICCToolsLutTest, MergeRefusesUnequalCountsAndOtherDeviceSpaces) {
  if (!std::filesystem::exists(kFogra39)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  const ZtFileSpec fogra{ZtString(kFogra39)};
  // Two device colours against one measurement. The RGB space does not fit the CMYK chart either,
  // so the error expected here shows that the counts are compared first.
  ZtMatrix device(3, 2, ZtSpace::RGB), measured(3, 1, ZtSpace::Lab);
  EXPECT_ZT_ERROR(MergeColorData(device, measured, fogra, nullptr), ZtErr::ArgErr);
  // With equal counts the merge gets as far as the device space, where RGB meets the chart's CMYK.
  // The width checked afterwards shows that a refused merge appends nothing.
  ZtMatrix rgb(3, 1, ZtSpace::RGB), lab(3, 1, ZtSpace::Lab);
  EXPECT_ZT_ERROR(MergeColorData(rgb, lab, fogra, nullptr), ZtErr::WrongDataType);
  EXPECT_EQ(rgb.Width(), 1);
}

}  // namespace zticctoolslut_test
