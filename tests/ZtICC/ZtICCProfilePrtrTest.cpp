// The printer-profile builder on small made-up device models: the header
// and points, the compression mixes, the tables' shapes, version 4 black,
// the white node, extrapolating tables, the gamut tag and the RGB curve
// model's tables.

#include "ZtICC/ZtICCProfilePrtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtMergeColorTrafo.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtRGBXYZTrafo.h"
#include "ZtModels/ZtXYZTrafoBase.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtTestKit.h"

namespace zticcprofileprtr_test {

using zttest::Adopted;
using zttest::TypedTrafo;

// A smooth CMYK press: paper white at L* 95, inks darkening and colouring
// multiplicatively, black alone reaching L* about 25.
TypedTrafo* NewCMYKPress() {
  return new TypedTrafo(ZtSpace::CMYK, 4, ZtSpace::Lab, 3, [](const ZtVector& v) {
    const double c = v[0] / 100, m = v[1] / 100, y = v[2] / 100, k = v[3] / 100;
    const double dark = (1 - 0.45 * c) * (1 - 0.5 * m) * (1 - 0.12 * y) * (1 - 0.72 * k);
    const double shade = 1 - 0.7 * k;
    return ZtVector(3, ZtSpace::Lab, 95 * dark, (60 * m - 35 * c - 5 * y) * shade,
                    (75 * y - 45 * c - 20 * m - 2) * shade);
  });
}

icTagSignature SigOf(const char* text) {
  return (static_cast<icTagSignature>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<icTagSignature>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<icTagSignature>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<icTagSignature>(static_cast<unsigned char>(text[3]));
}

ZtICCLutTag* LutOf(const ZtICCProfile& profile, const char* signature) {
  return ZtCastTo<ZtICCLutTag>(profile.GetTag(SigOf(signature), true));
}

ZtVector Lab(double l, double a, double b) {
  return ZtVector(3, ZtSpace::Lab, l, a, b);
}

void ExpectNearColor(const ZtVector& actual, const ZtVector& expected, double tolerance, const char* what) {
  ASSERT_EQ(actual.GetDim(), expected.GetDim()) << what;
  for (int i = 0; i < expected.GetDim(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

// A builder with a paper white and a black that the compressions move.
void SetPaper(ZtICCProfilePrtr& profile) {
  profile.SetWhite(Lab(95, 0, -2));
  profile.SetBlack(Lab(12, 1, 0));
}

TEST(ZtICCProfilePrtrTest, HeaderPointsAndDifferences) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  EXPECT_EQ(profile->GetDeviceClass(), ZtICCSig("prtr"));
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("CMYK"));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("Lab "));
  SetPaper(*profile);
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetWhitePoint(false)), Lab(95, 0, -2), 0.01, "white");
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetBlackPoint(false)), Lab(12, 1, 0), 0.05, "black");

  EXPECT_EQ(profile->GetPerceptualDifference(), kZtDeltaPerceptual);
  EXPECT_EQ(profile->GetColorimetricDifference(), kZtDeltaColorimetric);
  EXPECT_EQ(profile->GetSaturationDifference(), kZtDeltaSaturation);
  // A negative formula keeps the stored one.
  profile->SetColorDifference(kZtDeltaE76, static_cast<eZtColorDifference>(-1), kZtDeltaE76);
  EXPECT_EQ(profile->GetPerceptualDifference(), kZtDeltaE76);
  EXPECT_EQ(profile->GetColorimetricDifference(), kZtDeltaColorimetric);
  EXPECT_EQ(profile->GetSaturationDifference(), kZtDeltaE76);
}

// A transform that can claim to have been released already.
class ReleasedTrafo : public ZtTrafo {
 public:
  long RefCount() const override { return released ? 0 : ZtTrafo::RefCount(); }
  bool released = false;
};

TEST(ZtICCProfilePrtrTest, TheReferenceTransformFollowsTheCountingRules) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  auto* first = new ReleasedTrafo();
  profile->SetPerceptualCompression(13, 1, 0, 1, 0.5, first, false);
  EXPECT_EQ(first->RefCount(), 2) << "a reference of its own";
  auto* second = new ReleasedTrafo();
  profile->SetPerceptualCompression(13, 1, 0, 1, 0.5, second, true);
  EXPECT_EQ(first->RefCount(), 1) << "the old one released";
  EXPECT_EQ(second->RefCount(), 1) << "adopted: the caller's reference taken over";
  EXPECT_EQ(profile->GetReference(), second);

  // An old reference whose count fell below 1 is not released again.
  second->released = true;
  EXPECT_ZT_ERROR(profile->SetPerceptualCompression(0, 1, 2, 1, 0.25, first, false), ZtErr::PtrInvalid);
  EXPECT_EQ(profile->GetReference(), second);
  EXPECT_EQ(profile->GetWeight(), 0.5) << "nothing changed";
  second->released = false;
  profile->SetPerceptualCompression(0, 1, 0, 1, 0, nullptr, false);
  first->Delete();
}

// The rendering of a method set up as the compression sets it up.
ZtTrafo* NewRendering(int method, const ZtICCProfile& profile) {
  ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(method, 1);
  rendering->Init(profile.GetBlackPoint(false), profile.GetWhitePoint(true), ZeroXYZ(), D50XYZ());
  return rendering;
}

std::vector<ZtVector> SampleXYZ() {
  std::vector<ZtVector> colours;
  for (const ZtVector& lab : {Lab(90, 0, 0), Lab(60, 40, -30), Lab(30, -20, 50), Lab(14, 2, 1), Lab(75, -60, 60)})
    colours.push_back(ZtColorConversion(ZtSpace::XYZ, lab));
  return colours;
}

TEST(ZtICCProfilePrtrTest, CompressionMixesFollowTheWeight) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  SetPaper(*profile);
  auto perceptual = Adopted(NewRendering(0, *profile));
  auto saturation = Adopted(NewRendering(2, *profile));
  auto gamut = Adopted(NewRendering(13, *profile));

  // Default: method 0 alone.
  auto byDefault = Adopted(profile->GetCompression(0, true));
  // Weight 1: the second method alone.
  profile->SetPerceptualCompression(0, 1, 2, 1, 1.0, nullptr, false);
  auto secondOnly = Adopted(profile->GetCompression(2, true));
  // The gamut method second: it leads the mix with weight 1 - w, which
  // leaves the blend itself as weighted.
  profile->SetPerceptualCompression(2, 1, 13, 1, 0.3, nullptr, false);
  auto mixed = Adopted(profile->GetCompression(0, true));
  ASSERT_NE(ZtCastTo<ZtMergeColorTrafo>(static_cast<ZtTrafo*>(mixed)), nullptr);

  for (const ZtVector& xyz : SampleXYZ()) {
    const ZtVector want0 = ZtColorConversion(ZtSpace::Lab, perceptual->Transform(xyz));
    ExpectNearColor(ZtColorConversion(ZtSpace::Lab, byDefault->Transform(xyz)), want0, 1e-6, "method 0");
    const ZtVector want2 = ZtColorConversion(ZtSpace::Lab, saturation->Transform(xyz));
    ExpectNearColor(ZtColorConversion(ZtSpace::Lab, secondOnly->Transform(xyz)), want2, 1e-6, "weight 1");
    const ZtVector a = ZtColorConversion(ZtSpace::Lcs, saturation->Transform(xyz));
    const ZtVector b = ZtColorConversion(ZtSpace::Lcs, gamut->Transform(xyz));
    ZtVector blend(3, ZtSpace::Lcs);
    for (int i = 0; i < 3; ++i) blend[i] = 0.7 * a[i] + 0.3 * b[i];
    ExpectNearColor(ZtColorConversion(ZtSpace::Lab, mixed->Transform(xyz)), ZtColorConversion(ZtSpace::Lab, blend),
                    1e-4, "mix");
  }
}

TEST(ZtICCProfilePrtrTest, ColorimetricCompressionMapsThePaperToThePCSWhite) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  SetPaper(*profile);
  auto toPCS = Adopted(profile->GetCompression(1, true));
  auto fromPCS = Adopted(profile->GetCompression(1, false));
  ExpectNearColor(toPCS->Transform(profile->GetWhitePoint(true)), D50XYZ(), 1e-6, "to the PCS");
  ExpectNearColor(fromPCS->Transform(D50XYZ()), profile->GetWhitePoint(true), 1e-6, "back");
}

TEST(ZtICCProfilePrtrTest, MissingModelOrTooSmallGridWritesNothing) {
  auto model = Adopted(NewCMYKPress());
  struct Case {
    ZtTrafo* model;
    int grid;
  };
  for (const Case& c : {Case{nullptr, 5}, Case{model, 1}, Case{model, 0}}) {
    auto profile = Adopted(new ZtICCProfilePrtr());
    SetPaper(*profile);
    profile->CalcA2BTag(c.model, ZtICCSig("A2B0"), 0, c.grid, false, nullptr);
    profile->CalcB2ATag(c.model, ZtICCSig("B2A0"), 0, kZtDeltaE76, nullptr, c.grid, nullptr);
    profile->CalcExtrapolationB2AxTag(c.model, ZtICCSig("B2A1"), nullptr, kZtDeltaE76, c.grid, nullptr);
    profile->CalcSepExtrapolationB2AxTag(c.model, ZtICCSig("B2A1"), nullptr, kZtDeltaE76, nullptr, c.grid,
                                         nullptr);
    profile->FillGamutTag(c.model, c.grid, nullptr);
    profile->CalcGamutTag(c.grid < 2 ? c.grid : 1, nullptr);
    profile->CalcLUTs(static_cast<ZtTrafo*>(nullptr), nullptr, 5, 5, 5, 5, 5, 5, 5, false, nullptr);
    profile->CalcLUTs(static_cast<ZtRGBXYZCurveTrafo*>(nullptr));
    EXPECT_EQ(profile->GetTagCount(), 2) << c.grid << ": 'wtpt' and 'bkpt' only";
  }
}

TEST(ZtICCProfilePrtrTest, CMYKWithoutSeparationIsFourColourWithTheCMYBlack) {
  auto model = Adopted(NewCMYKPress());
  auto profile = Adopted(new ZtICCProfilePrtr());
  profile->CalcLUTs(model, nullptr, 3, 9, 3, 3, 9, 3, 3, false, nullptr);
  EXPECT_EQ(profile->GetDCS(), ZtSpace::MultiColor(4));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("Lab "));
  const ZtVector cmyBlack = model->Transform(ZtVector(4, ZtSpace::CMYK, 100, 100, 100, 0));
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetBlackPoint(false)), cmyBlack, 0.02, "bkpt");
  const ZtVector paper = model->Transform(ZtVector(4, ZtSpace::CMYK, 0, 0, 0, 0));
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetWhitePoint(false)), paper, 0.02, "wtpt");
  struct Shape {
    const char* tag;
    int inputs, outputs, grid, inEntries;
  };
  for (const Shape& s : {Shape{"A2B0", 4, 3, 3, 256}, Shape{"A2B1", 4, 3, 9, 256}, Shape{"A2B2", 4, 3, 3, 256},
                         Shape{"B2A0", 3, 4, 3, 258}, Shape{"B2A1", 3, 4, 9, 258}, Shape{"B2A2", 3, 4, 3, 258},
                         Shape{"gamt", 3, 1, 3, 2}}) {
    ZtICCLutTag* lut = LutOf(*profile, s.tag);
    ASSERT_NE(lut, nullptr) << s.tag;
    EXPECT_EQ(lut->GetInDim(), s.inputs) << s.tag;
    EXPECT_EQ(lut->GetOutDim(), s.outputs) << s.tag;
    EXPECT_EQ(lut->GetGridSize(), s.grid) << s.tag;
    EXPECT_EQ(lut->GetInLutLen(), s.inEntries) << s.tag;
    EXPECT_EQ(lut->GetOutLutLen(), 256) << s.tag;
  }
  EXPECT_NE(profile->GetTag(ZtICCSig("kTRC"), true), nullptr);

  // Relative colorimetric round trip of a printable colour through the
  // profile's own tables. Without a separation the black of neighbouring
  // nodes is chosen freely, so a 9-point grid interpolates within 2.
  auto toPCS = Adopted(profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  auto toDevice = Adopted(profile->GetPCS2DCSTrafo(1));
  const ZtVector lab = toPCS->Transform(ZtVector(4, ZtSpace::MultiColor(4), 40, 20, 30, 10));
  const ZtVector again = toPCS->Transform(toDevice->Transform(lab));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(again[i], lab[i], 2.0) << i;
}

}  // namespace zticcprofileprtr_test
