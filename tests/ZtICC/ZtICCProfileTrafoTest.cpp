// The profile transforms over real tags: matrix/TRC and gray profiles by
// intent, table chains and their version 4 members, the grid of a sampled
// transform, the gamut warning and the transform from profiling data.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
#include "ZtICC/ZtICCTools.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"
#include "ZtTools/ZtProgress.h"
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
  ExpectNear(Through(profile->GetDCS2PCSTrafo(3, ZtICCProfile::kUnsampled), RGB(255, 255, 255)), D50XYZ(), 0.05);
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

bool Holds(ZtTrafoList& chain, const char* className) {
  for (int i = 0; i < chain.Size(); ++i)
    if (chain.GetTrafo(i)->Cast(className)) return true;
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

TEST(ZtICCProfileTrafoTest, MissingOrBrokenTableIsAMissingTag) {
  ZtICCProfile* profile = MatrixProfile();
  Owned owner(profile);
  EXPECT_ZT_ERROR(Owned(profile->GetLutTrafo(ZtICCSig("A2B0"))), ZtErr::MissingICCTag);
  // A lut16 body shorter than its counts fails its own check.
  auto* broken = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  broken->SetData("\x03\x03\x11\x00", 4, kBigEndian);
  profile->AddTag(broken);
  broken->Delete();
  EXPECT_ZT_ERROR(Owned(profile->GetLutTrafo(ZtICCSig("A2B0"))), ZtErr::MissingICCTag);
  // The perceptual builder then takes the matrix/TRC chain.
  Owned(profile->GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled));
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
    text += std::to_string(i + 1) + " " + std::to_string(v) + " " + std::to_string(v) + " " + std::to_string(v);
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

TEST(ZtICCProfileTrafoTest, DataTransformFallsBackToTheTables) {
  const struct {
    const char* name;
    std::string targ;
  } cases[] = {
      {"no profiling data", ""},
      {"text that does not parse", "CGATS.17\nBEGIN_DATA\n1 2\n"},
      {"device and measured sets of different counts", Targ(5, 3)},
      {"profiling data without a model to interpolate it", Targ(5, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCProfile* profile = MatrixProfile();
    Owned owner(profile);
    if (!c.targ.empty()) profile->AddTextTag(ZtICCSig("targ"), ZtString(c.targ.c_str()));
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
