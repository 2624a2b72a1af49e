// The profile transforms over real tags: matrix/TRC and gray profiles by
// intent, table chains and their version 4 members, the grid of a sampled
// transform, the gamut warning and the transform from profiling data.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtGamut/ZtLink.h"
#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtICC4LutTrafo.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcprofiletrafo_test {

struct Owned {
  explicit Owned(ZtObject* object) : p(object) {}
  ~Owned() {
    if (p) p->Delete();
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ZtObject* p;
};

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

ZtVector Through(ZtTrafo* trafo, const ZtVector& colour) {
  Owned owner(trafo);
  return trafo->Transform(colour);
}

void ExpectNear(const ZtVector& a, const ZtVector& b, double tolerance) {
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tolerance) << i;
}

// A matrix/TRC display profile with a D65 media white.
ZtICCProfile* MatrixProfile() {
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("XYZ ");
  profile->Header()->renderingIntent = 0;
  profile->AddColorantTag(ZtICCSig("rXYZ"), ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4));
  profile->AddColorantTag(ZtICCSig("gXYZ"), ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7));
  profile->AddColorantTag(ZtICCSig("bXYZ"), ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 95.05, 100.0, 108.9));
  for (const icTagSignature curve : {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")})
    profile->AddCurveTag(curve, ZtVector(1, 0, 2.2));
  return profile;
}

// A lut16 table of the signature with a grid of the size over the profile's
// types, filled as the identity-like table.
void AddLut16(ZtICCProfile& profile, icTagSignature signature, int grid) {
  auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), signature);
  const unsigned long src = tag->GetSrcType(&profile), dst = tag->GetDstType(&profile);
  tag->NewLut16Data(ZtColorType::GetDim(src), ZtColorType::GetDim(dst), 2, 2, grid);
  tag->InitLut(src, dst);
  profile.AddTag(tag);
  tag->Delete();
}

TEST(ZtICCProfileTrafoTest, MatrixProfileGivesTheSameColoursForIntentsZeroToThree) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  for (const ZtVector& rgb : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 30, 90), RGB(12, 250, 128)}) {
    const ZtVector relative = Through(profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), rgb);
    for (int intent : {0, 2, 3, 20}) {
      SCOPED_TRACE(intent);
      ExpectNear(Through(profile->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled), rgb), relative, 1e-9);
      ExpectNear(Through(profile->GetPCS2DCSTrafo(intent), relative), rgb, 1e-6);
    }
  }
  // The white of a display profile maps to D50 whatever its media white.
  ExpectNear(Through(profile->GetDCS2PCSTrafo(3, ZtICCProfile::kUnsampled), RGB(255, 255, 255)), D50XYZ(),
             0.05);
}

TEST(ZtICCProfileTrafoTest, GamutWarningMarksColoursTheDeviceCannotShow) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  ZtTrafo* warning = profile->GetPCS2DCSTrafo(1 + ZtICCProfile::kGamutWarning);
  Owned warningOwner(warning);
  const ZtVector gray = Through(profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), RGB(128, 128, 128));
  ExpectNear(warning->Transform(gray), RGB(128, 128, 128), 1e-6);
  // A spectral green far outside the primaries comes out as the marking colour.
  ExpectNear(warning->Transform(ZtVector(3, ZtSpace::XYZ, 5.0, 60.0, 2.0)), RGB(255, 0, 255), 1e-9);
  // Without the bit the same colour is clipped into the device range.
  const ZtVector clipped = Through(profile->GetPCS2DCSTrafo(1), ZtVector(3, ZtSpace::XYZ, 5.0, 60.0, 2.0));
  EXPECT_NE(clipped[1], 0.0);
}

TEST(ZtICCProfileTrafoTest, GrayProfileRunsThroughItsCurveBothWays) {
  auto* profile = new ZtICCProfile();
  Owned owner(profile);
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("GRAY");
  profile->Header()->pcs = ZtICCSig("XYZ ");
  profile->AddCurveTag(ZtICCSig("kTRC"), ZtVector(1, 0, 2.2));
  ZtTrafo* forward = profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
  Owned forwardOwner(forward);
  EXPECT_EQ(forward->GetSrcType(), ZtSpace::GRAY);
  ZtTrafo* backward = profile->GetPCS2DCSTrafo(1);
  Owned backwardOwner(backward);
  EXPECT_EQ(backward->GetDstType(ZtSpace::XYZ), ZtSpace::GRAY);
  const ZtVector white = forward->Transform(GetWhite(ZtSpace::GRAY));
  EXPECT_NEAR(white[1], 100.0, 0.01);
  for (double g : {10.0, 50.0, 90.0}) {
    const ZtVector gray(1, ZtSpace::GRAY, g);
    const ZtVector xyz = forward->Transform(gray);
    EXPECT_NEAR(backward->Transform(xyz)[0], g, 1e-3) << g;
  }
}

// Whether the chain, or a chain inside it, holds a member of the class.
bool Holds(ZtTrafoList& chain, const char* className) {
  for (int i = 0; i < chain.Size(); ++i) {
    ZtTrafo* member = chain.GetTrafo(i);
    if (member->Cast(className)) return true;
    auto* inner = ZtCastTo<ZtTrafoList>(member);
    if (inner && Holds(*inner, className)) return true;
  }
  return false;
}

TEST(ZtICCProfileTrafoTest, Version4PerceptualTablesGetTheBlackMembers) {
  struct Case {
    uint32_t version;
    const char* signature;
    const char* member;  // null: neither black member
  };
  const Case cases[] = {
      {0x04200000, "A2B0", "ZtICC4ToZeroPerceptualBlackPointTrafo"},
      {0x04200000, "A2B2", "ZtICC4ToZeroPerceptualBlackPointTrafo"},
      {0x04200000, "B2A0", "ZtZeroToICC4PerceptualBlackPointTrafo"},
      {0x04200000, "A2B1", nullptr},
      {0x04200000, "B2A1", nullptr},
      {0x02100000, "A2B0", nullptr},
      {0x02100000, "B2A0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signature) + " " + std::to_string(c.version));
    auto* profile = new ZtICCProfile();
    Owned owner(profile);
    profile->Header()->colorSpace = ZtICCSig("RGB ");
    profile->Header()->pcs = ZtICCSig("Lab ");
    profile->Header()->version = c.version;
    const icTagSignature signature = zttest::Text(c.signature).ToSig();
    AddLut16(*profile, signature, 5);
    ZtTrafoList* chain = profile->GetLutTrafo(signature);
    Owned chainOwner(chain);
    const bool any = Holds(*chain, "ZtICC4ToZeroPerceptualBlackPointTrafo") ||
                     Holds(*chain, "ZtZeroToICC4PerceptualBlackPointTrafo");
    EXPECT_EQ(any, c.member != nullptr);
    if (c.member) {
      EXPECT_TRUE(Holds(*chain, c.member));
    }
  }
}

// The rendering decides, not the table: a version 4 perceptual table used
// for the relative or absolute rendering (no 'A2B1' or 'B2A1') keeps its own
// black; the perceptual and saturation renderings (and 11, absolute output
// from the perceptual tables) move the reference black to zero.
TEST(ZtICCProfileTrafoTest, Version4PerceptualBlackIsMovedForThePerceptualRenderingsOnly) {
  struct Case {
    uint32_t version;
    const char* signature;  // the profile's only table
    int intent;
    bool moved;
  };
  const Case cases[] = {
      {0x04200000, "A2B0", 0, true},  {0x04200000, "A2B0", 2, true},  {0x04200000, "A2B0", 11, true},
      {0x04200000, "A2B0", 20, true},  // the header's intent, perceptual here
      {0x04200000, "A2B0", 1, false}, {0x04200000, "A2B0", 3, false}, {0x04200000, "A2B0", 10, false},
      {0x04200000, "A2B2", 2, true},  {0x04200000, "B2A0", 0, true},  {0x04200000, "B2A0", 2, true},
      {0x04200000, "B2A0", 1, false}, {0x04200000, "B2A0", 3, false}, {0x04200000, "A2B1", 1, false},
      {0x02100000, "A2B0", 0, false}, {0x02100000, "B2A0", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signature) + " intent " + std::to_string(c.intent) + " version " +
                 std::to_string(c.version >> 24));
    auto* profile = new ZtICCProfile();
    Owned owner(profile);
    profile->Header()->colorSpace = ZtICCSig("CMYK");
    profile->Header()->deviceClass = ZtICCSig("prtr");
    profile->Header()->pcs = ZtICCSig("XYZ ");
    profile->Header()->version = c.version;
    profile->Header()->renderingIntent = 0;
    const icTagSignature signature = zttest::Text(c.signature).ToSig();
    AddLut16(*profile, signature, 3);
    const bool toPCS = c.signature[0] == 'A';
    ZtTrafo* made = toPCS ? profile->GetDCS2PCSTrafo(c.intent, ZtICCProfile::kUnsampled)
                          : profile->GetPCS2DCSTrafo(c.intent);
    Owned chainOwner(made);
    auto* chain = ZtCastTo<ZtTrafoList>(made);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Holds(*chain, toPCS ? "ZtICC4ToZeroPerceptualBlackPointTrafo"
                                  : "ZtZeroToICC4PerceptualBlackPointTrafo"),
              c.moved);
    EXPECT_FALSE(Holds(
        *chain, toPCS ? "ZtZeroToICC4PerceptualBlackPointTrafo" : "ZtICC4ToZeroPerceptualBlackPointTrafo"));
    if (!toPCS) continue;
    // The table's black (K alone, whose node the identity-like table fills
    // with XYZ zero) comes out as the table holds it, or moved below zero.
    const ZtVector black = chain->Transform(ZtVector(4, ZtSpace::CMYK, 0.0, 0.0, 0.0, 100.0));
    EXPECT_EQ(ZtColorConversion(ZtSpace::XYZ, black)[1] < -0.1, c.moved) << black[1];
  }
}

// A table the profile lacks is a missing tag, one it holds that cannot
// transform an invalid one (it was "ZtMissingICCTag" too), each named.
TEST(ZtICCProfileTrafoTest, MissingOrBrokenTableIsRefusedByName) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  const ZtError missing = zttest::ErrorOf([&] { Owned(profile->GetLutTrafo(ZtICCSig("A2B0"))); });
  EXPECT_EQ(missing.GetErr(), static_cast<unsigned long>(ZtErr::MissingICCTag));
  EXPECT_NE(std::string(missing.what()).find("'A2B0'"), std::string::npos) << missing.what();
  // A lut16 body shorter than its counts fails its own check.
  auto* broken = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  broken->SetData("\x03\x03\x11\x00", 4, kBigEndian);
  profile->AddTag(broken);
  broken->Delete();
  const ZtError invalid = zttest::ErrorOf([&] { Owned(profile->GetLutTrafo(ZtICCSig("A2B0"))); });
  EXPECT_EQ(invalid.GetErr(), static_cast<unsigned long>(ZtErr::InvalidICCTag));
  EXPECT_NE(std::string(invalid.what()).find("'A2B0'"), std::string::npos) << invalid.what();
  // The perceptual builder then takes the matrix/TRC chain.
  Owned(profile->GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled));
  // A tone curve whose parameters leave its range is named too (it was
  // "ZtOutOfRange"): 'para' type 1 with a X + b below 0 over the curve.
  auto* curve = new ZtICCParametricCurveTag(ZtICCSig("gTRC"));
  curve->SetParams(1, ZtVector(3, 0, 2.2, -1.0, 0.5));
  profile->AddTag(curve);
  curve->Delete();
  const ZtError unusable =
      zttest::ErrorOf([&] { Owned(profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled)); });
  EXPECT_EQ(unusable.GetErr(), static_cast<unsigned long>(ZtErr::InvalidICCTag)) << unusable.what();
  EXPECT_NE(std::string(unusable.what()).find("'gTRC'"), std::string::npos) << unusable.what();
}

// An abstract Lab profile whose 'mBA ' perceptual table has identity B curves
// and a matrix offset on a* and b*.
ZtICCProfile* AbstractLabProfile(long offset) {
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = ZtICCSig("abst");
  profile->Header()->colorSpace = ZtICCSig("Lab ");
  profile->Header()->pcs = ZtICCSig("Lab ");
  profile->Header()->version = 0x04200000;
  ZtArray<ZtICCTag*> curves;
  for (int i = 0; i < 3; ++i) {
    auto* identity = new ZtICCCurveTag(ZtICCSig("curv"));
    identity->SetCurve(ZtVector(1, 0, 1.0), 0.0, 1.0);
    curves.Insert(i, identity);
  }
  ZtArray<long> matrix;
  for (long value : {65536L, 0L, 0L, 0L, 65536L, 0L, 0L, 0L, 65536L, 0L, offset, offset})
    matrix.Insert(matrix.GetCount(), value);
  auto* tag = new ZtICC4LutTag(ZtICCSig("mBA "), ZtICCSig("B2A0"));
  tag->Set(3, 3, nullptr, &curves, &curves, &matrix, nullptr);
  for (int i = 0; i < 3; ++i) curves[i]->Delete();
  profile->AddTag(tag);
  tag->Delete();
  return profile;
}

int CountAdaptations(ZtTrafoList& chain, bool toTable) {
  int count = 0;
  for (int i = 0; i < chain.Size(); ++i) {
    auto* adapt = ZtCastTo<ZtAdaptICC4LabNorm>(chain.GetTrafo(i));
    if (adapt && (adapt->GetFactor() > 1.0) == toTable) ++count;
  }
  return count;
}

TEST(ZtICCProfileTrafoTest, LabInputGetsTheVersion4EncodingWhenItsWhiteFitsBetter) {
  // Normalised a* 0 is 128/255 here; adapted to the version 4 encoding it
  // becomes 128/255 x 256/255, 129/65536 more. A matrix offset of -129/65536
  // brings the adapted white back onto the neutral, so the adaptation goes
  // in; without offset the plain white already lies there (a tie or better:
  // none).
  const struct {
    long offset;
    int expected;
  } cases[] = {{0, 0}, {-129, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    ZtICCProfile* profile = AbstractLabProfile(c.offset);
    Owned owner(profile);
    ZtTrafoList* chain = profile->GetLutTrafo(ZtICCSig("B2A0"));
    Owned chainOwner(chain);
    EXPECT_EQ(CountAdaptations(*chain, true), c.expected);
    EXPECT_EQ(CountAdaptations(*chain, false), 1);  // the Lab output
  }
}

int LinkGrid(ZtTrafo* trafo) {
  Owned owner(trafo);
  auto* link = ZtCastTo<ZtLinkGenericTrafo>(trafo);
  return link ? link->GetLink().GetGridSize() : -100;
}

TEST(ZtICCProfileTrafoTest, SampledGridIsFittedToTheTable) {
  const struct {
    int table;
    int grid;
    int expected;
  } cases[] = {{17, 33, 17}, {17, 9, 9}, {33, -1, ZtLink::GetGridSize(3, -1)}, {9, 9, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + " " + std::to_string(c.grid));
    ZtICCProfile* profile = MatrixProfile();
    Owned owner(profile);
    AddLut16(*profile, ZtICCSig("A2B1"), c.table);
    EXPECT_EQ(LinkGrid(profile->GetDCS2PCSTrafo(1, c.grid)), c.expected);
  }
  // Without a table the caller's grid stays; below -3 is refused.
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  EXPECT_EQ(LinkGrid(profile->GetDCS2PCSTrafo(1, 5)), 5);
  EXPECT_ZT_ERROR(Owned(profile->GetDCS2PCSTrafo(1, -4)), ZtErr::ArgErr);
}

TEST(ZtICCProfileTrafoTest, SampledTransformFollowsTheChain) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  ZtTrafo* link = profile->GetDCS2PCSTrafo(1, 33);
  Owned linkOwner(link);
  ZtTrafo* chain = profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
  Owned chainOwner(chain);
  for (const ZtVector& rgb : {RGB(10, 20, 30), RGB(128, 200, 64), RGB(255, 255, 255)})
    ExpectNear(ZtColorConversion(ZtSpace::XYZ, link->Transform(rgb)), chain->Transform(rgb), 0.05);
}

TEST(ZtICCProfileTrafoTest, ExtendedRenderingsWorkOnTheConnectionSpace) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  for (int intent : {10, 11, 12, 14, 18}) {
    SCOPED_TRACE(intent);
    const ZtVector white =
        Through(profile->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled), RGB(255, 255, 255));
    EXPECT_EQ(white.GetType(), ZtSpace::XYZ);
    const ZtVector back = Through(profile->GetPCS2DCSTrafo(intent), white);
    ExpectNear(back, RGB(255, 255, 255), 0.5);
  }
}

class ProgressLog : public ZtProgress {
 public:
  void DoProgress(double fraction) override { last = fraction; }
  double last = -1.0;
};

// A 'targ' text with device and measured columns.
std::string Targ(int rows, int measuredRows) {
  std::string text =
      "CGATS.17\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\n"
      "END_DATA_FORMAT\nNUMBER_OF_SETS " +
      std::to_string(rows) + "\nBEGIN_DATA\n";
  for (int i = 0; i < rows; ++i) {
    const int v = 255 * i / (rows - 1);
    text +=
        std::to_string(i + 1) + " " + std::to_string(v) + " " + std::to_string(v) + " " + std::to_string(v);
    text += i < measuredRows ? " 40.0 42.0 35.0\n" : "\n";
  }
  return text + "END_DATA\n";
}

TEST(ZtICCProfileTrafoTest, ProfilingDataIsReadFromTarg) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  EXPECT_EQ(GetProfilingDCSData(*profile, nullptr).Width(), 0);
  profile->AddTextTag(ZtICCSig("targ"), ZtString(Targ(5, 5).c_str()));
  const ZtMatrix device = GetProfilingDCSData(*profile, nullptr);
  const ZtMatrix measured = GetProfilingPCSData(*profile, nullptr);
  ASSERT_EQ(device.Width(), 5);
  EXPECT_EQ(device.GetType(), ZtSpace::RGB);
  EXPECT_EQ(device(0, 4), 255.0);
  ASSERT_EQ(measured.Width(), 5);
  EXPECT_EQ(measured(1, 2), 42.0);
}

// A display of its own, unlike MatrixProfile's: primaries of a D65 display
// at 120 cd/m², gamma 2.2 over a black of 0.5 cd/m² at the white's
// chromaticity. Absolute XYZ on the scale of cd/m².
ZtVector DisplayXYZ(const ZtVector& rgb) {
  const double primaries[3][3] = {{49.5, 25.5, 2.3}, {42.9, 85.8, 14.3}, {21.6, 8.7, 113.8}};
  const double blackScale = 0.5 / 120.0;
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int c = 0; c < 3; ++c) {
    const double level = std::pow(rgb[c] / 255.0, 2.2);
    for (int i = 0; i < 3; ++i) xyz[i] += primaries[c][i] * (blackScale + (1 - blackScale) * level);
  }
  return xyz;
}

// CIE L*a*b* relative to the white.
ZtVector LabOf(const ZtVector& xyz, const ZtVector& white) {
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
  return ZtVector(3, ZtSpace::Lab, 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz));
}

double DeltaE76(const ZtVector& a, const ZtVector& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The display's patch set: a 6 x 6 x 6 grid.
ZtVector Patch(int k) {
  return RGB(51.0 * (k % 6), 51.0 * (k / 6 % 6), 51.0 * (k / 36));
}
constexpr int kPatches = 216;

// The profile with the display's measurements of the patch set as its 'targ'
// text, written as the calibration writes it.
ZtICCProfile* MeasuredDisplayProfile() {
  ZtMatrix rgb(3, kPatches), xyz(3, kPatches);
  rgb.SetType(ZtSpace::RGB);
  xyz.SetType(ZtSpace::XYZ);
  for (int k = 0; k < kPatches; ++k) {
    rgb.SetColVector(k, Patch(k));
    xyz.SetColVector(k, DisplayXYZ(Patch(k)));
  }
  ZtICCProfile* profile = MatrixProfile();
  IT8FormatMatrixWriter writer(rgb, xyz, ZtMatrix(), nullptr, 5);
  profile->AddTextTag(ZtICCSig("targ"), writer.Write2String());
  return profile;
}

// The transform follows the display the profiling data measured, not the
// profile's tables: relative colorimetric scales X, Y and Z so that the
// measured white becomes D50, absolute keeps the measurements as they are.
// On the measured patches the models give the rendered measurements; between
// them they interpolate the gamma curve from six steps per channel, which
// costs up to 6.7 ΔE76 in the darks (RGB 6, 11, 75).
TEST(ZtICCProfileTrafoTest, DataTransformInterpolatesTheProfilingData) {
  ZtICCProfile* profile = MeasuredDisplayProfile();
  Owned owner(profile);
  const ZtVector white = DisplayXYZ(RGB(255, 255, 255)), d50 = D50XYZ();
  auto expected = [&](int intent, const ZtVector& rgb) {
    ZtVector xyz = DisplayXYZ(rgb);
    if (intent == 3) return LabOf(xyz, d50);
    for (int i = 0; i < 3; ++i) xyz[i] *= d50[i] / white[i];
    return LabOf(xyz, d50);
  };
  std::vector<ZtVector> between;
  for (int k = 0; k < 200; ++k)
    between.push_back(RGB((k * 37) % 256, (k * 91 + 17) % 256, (k * 53 + 101) % 256));
  for (int intent : {1, 3}) {
    for (int method : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "intent " << intent << " method " << method);
      ProgressLog progress;
      ZtTrafo* trafo = profile->GetDCS2PCSDataTrafo(intent, method, &progress);
      Owned trafoOwner(trafo);
      EXPECT_EQ(progress.last, 1.0);
      EXPECT_EQ(trafo->GetSrcType(), ZtSpace::RGB);
      auto error = [&](const ZtVector& rgb) {
        return DeltaE76(ZtColorConversion(ZtSpace::Lab, trafo->Transform(rgb)), expected(intent, rgb));
      };
      // The fast ink transform's tables hold Lab in its 16-bit range (L* up
      // to 100, a* and b* from -128 to 127): absolute data brighter than the
      // D50 white (Y above 100) or bluer than b* -128 clip there, and so do
      // the grid cells around them.
      const bool clips = method == 1 && intent == 3;
      auto insideTables = [&](const ZtVector& rgb) {
        const ZtVector lab = expected(intent, rgb);
        return lab[0] <= 95.0 && std::fabs(lab[1]) <= 120.0 && std::fabs(lab[2]) <= 120.0;
      };
      double onPatches = 0.0, worst = 0.0, sum = 0.0;
      for (int k = 0; k < kPatches; ++k) {
        if (!clips || insideTables(Patch(k))) onPatches = std::max(onPatches, error(Patch(k)));
      }
      for (const ZtVector& rgb : between) {
        worst = std::max(worst, error(rgb));
        sum += error(rgb);
      }
      std::printf("intent %d method %d: dE76 on the patches %.4f; between them mean %.3f, worst %.3f\n",
                  intent, method, onPatches, sum / between.size(), worst);
      // Method 1 samples the model on a 17-point grid (0.87 ΔE76 on the
      // patches at most).
      EXPECT_LE(onPatches, method == 1 ? 1.0 : 0.05);
      EXPECT_LE(sum / between.size(), 1.2);
      EXPECT_LE(worst, 7.5);
      const ZtVector whiteLab = ZtColorConversion(ZtSpace::Lab, trafo->Transform(RGB(255, 255, 255)));
      if (intent == 1) {
        ExpectNear(whiteLab, WhiteLab(), 0.05);
      } else if (clips) {
        EXPECT_NEAR(whiteLab[0], 100.0, 0.01);
      }
      // The profile's own tables describe another display.
      ZtTrafo* tables = profile->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled);
      Owned tablesOwner(tables);
      EXPECT_GT(DeltaE76(ZtColorConversion(ZtSpace::Lab, tables->Transform(RGB(0, 0, 255))),
                         ZtColorConversion(ZtSpace::Lab, trafo->Transform(RGB(0, 0, 255)))),
                5.0);
    }
  }
}

TEST(ZtICCProfileTrafoTest, DataTransformFallsBackToTheTables) {
  const struct {
    const char* name;
    std::vector<std::pair<icTagSignature, std::string>> tags;
  } cases[] = {
      {"no profiling data", {}},
      {"text that does not parse", {{ZtICCSig("targ"), "CGATS.17\nBEGIN_DATA\n1 2\n"}}},
      {"device and measured sets of different counts",
       {{ZtICCSig("DevD"), Targ(5, 5)}, {ZtICCSig("CIED"), Targ(3, 3)}}},
      {"profiling data that give no model (every patch measures alike)", {{ZtICCSig("targ"), Targ(5, 5)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCProfile* profile = MatrixProfile();
    Owned owner(profile);
    for (const auto& [signature, text] : c.tags) profile->AddTextTag(signature, ZtString(text.c_str()));
    for (int method : {0, 1}) {
      ProgressLog progress;
      const ZtVector rgb = RGB(100, 150, 200);
      ExpectNear(Through(profile->GetDCS2PCSDataTrafo(1, method, &progress), rgb),
                 Through(profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), rgb), 1e-12);
      EXPECT_EQ(progress.last, 1.0);
    }
  }
}

}  // namespace zticcprofiletrafo_test

namespace zticcprofiletrafo_test {

using zticc_test::Be16;
using zticc_test::Be32;

std::string XYZData(double x, double y, double z) {
  return Be32(static_cast<uint32_t>(std::lround(x * 65536))) +
         Be32(static_cast<uint32_t>(std::lround(y * 65536))) +
         Be32(static_cast<uint32_t>(std::lround(z * 65536)));
}

// A version 2 matrix/TRC display profile as bytes, gamma 2.2 curves, with
// the colorants and extra elements given.
std::string MatrixProfileBytes(const std::string& red, const std::string& green, const std::string& blue,
                               const std::vector<struct zticc_test::Element>& extra = {}) {
  const std::string gamma = Be32(1) + Be16(0x0233) + Be16(0);
  std::vector<struct zticc_test::Element> elements = {
      {ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("Outside")},
      {ZtICCSig("wtpt"), ZtICCSig("XYZ "), XYZData(0.9642, 1.0, 0.8249)},
      {ZtICCSig("rXYZ"), ZtICCSig("XYZ "), red},
      {ZtICCSig("gXYZ"), ZtICCSig("XYZ "), green},
      {ZtICCSig("bXYZ"), ZtICCSig("XYZ "), blue},
      {ZtICCSig("rTRC"), ZtICCSig("curv"), gamma},
      {ZtICCSig("gTRC"), ZtICCSig("curv"), gamma},
      {ZtICCSig("bTRC"), ZtICCSig("curv"), gamma},
  };
  elements.insert(elements.end(), extra.begin(), extra.end());
  return zticc_test::Profile(elements);
}

ZtICCProfile* ReadProfile(const std::string& bytes) {
  auto* profile = new ZtICCProfile();
  ZtBuffer* stream = zticc_test::NewBuffer(bytes);
  try {
    stream->Open(kZtReadAccess);
    profile->ReadStream(*stream, ZtICCProfileBasic::kReadAll);
  } catch (...) {
    stream->Delete();
    profile->Delete();
    throw;
  }
  stream->Delete();
  return profile;
}

bool Finite(const ZtVector& v) {
  for (int i = 0; i < v.GetDim(); ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// A profile whose colorants are all zero (found in the wild) describes a
// display that shows black: every colour reads as XYZ 0 (lcms2: L* 0) in
// every rendering, never NaN; no way leads back (lcms2 makes no transform
// towards the device either), which is refused naming the tags.
TEST(ZtICCProfileTrafoTest, ZeroColorantsGiveBlackNotNaN) {
  const std::string zero = XYZData(0, 0, 0);
  const std::string bytes = MatrixProfileBytes(zero, zero, zero);
  ZtICCProfile* profile = ReadProfile(bytes);
  Owned owner(profile);
  // lcms2's answer for white: L* 0.
  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(peer, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(toLab, nullptr);
  const double white[3] = {1, 1, 1};
  cmsCIELab peerWhite;
  cmsDoTransform(toLab, white, &peerWhite, 1);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(peer);
  EXPECT_NEAR(peerWhite.L, 0.0, 1e-3);
  for (const int intent : {0, 1, 2, 3}) {
    SCOPED_TRACE(intent);
    for (const ZtVector& rgb : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 30, 90)}) {
      const ZtVector xyz = Through(profile->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled), rgb);
      ASSERT_TRUE(Finite(xyz)) << xyz.GetString("%g ").c_str();
      EXPECT_NEAR(ZtColorConversion(ZtSpace::Lab, xyz)[0], peerWhite.L, 1e-3);
    }
    const ZtError back = zttest::ErrorOf([&] { Owned(profile->GetPCS2DCSTrafo(intent)); });
    EXPECT_EQ(back.GetErr(), static_cast<unsigned long>(ZtErr::InvalidICCTag)) << back.what();
    EXPECT_NE(std::string(back.what()).find("'rXYZ'"), std::string::npos) << back.what();
  }
}

// A version 4 table whose curve leaves its range (a 'para' of type 1 whose
// a X + b falls below 0) cannot be made: the refusal names the table (it
// was "ZtOutOfRange").
TEST(ZtICCProfileTrafoTest, AVersion4TableWhoseCurveCannotBeMadeIsNamed) {
  ZtICCProfile* profile = AbstractLabProfile(0);
  Owned owner(profile);
  auto* table = ZtCastTo<ZtICC4LutTag>(profile->GetTag(ZtICCSig("B2A0"), false));
  ASSERT_NE(table, nullptr);
  ZtArray<ZtICCTag*> curves;
  for (int i = 0; i < 3; ++i) {
    auto* curve = new ZtICCParametricCurveTag(ZtICCSig("para"));
    curve->SetParams(1, ZtVector(3, 0, 2.2, -1.0, 0.5));
    curves.Insert(i, curve);
  }
  table->Set(3, 3, nullptr, &curves, &curves, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) curves[i]->Delete();
  const ZtError error = zttest::ErrorOf([&] { Owned(profile->GetLutTrafo(ZtICCSig("B2A0"))); });
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::InvalidICCTag)) << error.what();
  EXPECT_NE(std::string(error.what()).find("'B2A0'"), std::string::npos) << error.what();
}

// A lookup table that cannot transform (a lut16 A2B0 of one input entry and
// no output entries) is refused when the profile is read, the error naming
// the tag; so is a lut8 or lut16 whose entries its counts cannot hold.
TEST(ZtICCProfileTrafoTest, ATableThatCannotTransformIsRefusedWhenRead) {
  const std::string r = XYZData(0.436, 0.222, 0.014), g = XYZData(0.385, 0.717, 0.097),
                    b = XYZData(0.143, 0.061, 0.714);
  // Counts 3 in, 3 out, grid 2, the unit matrix, 1 input entry, 0 output
  // entries: three input words and 8 x 3 grid words.
  std::string lut = std::string{3, 3, 2, 0};
  for (int i = 0; i < 9; ++i) lut += Be32(i % 4 == 0 ? 0x10000 : 0);
  lut += Be16(1) + Be16(0) + std::string(2 * 3 + 2 * 24, '\0');
  const std::string bytes = MatrixProfileBytes(r, g, b, {{ZtICCSig("A2B0"), ZtICCSig("mft2"), lut}});
  const ZtError error = zttest::ErrorOf([&] { Owned(ReadProfile(bytes)); });
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::InvalidICCTag)) << error.what();
  EXPECT_NE(std::string(error.what()).find("'A2B0'"), std::string::npos) << error.what();
}

}  // namespace zticcprofiletrafo_test
