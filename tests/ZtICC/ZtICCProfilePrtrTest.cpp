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
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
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
  // The inputs are ink percentages, the result Lab. No ink gives 95, 0, -2. Black alone gives 95 *
  // 0.28 = 26.6 for L*. Full C, M and Y without K give 95 * 0.55 * 0.5 * 0.88, about 23.0, so that
  // mixture is darker than black alone. The black point test further down relies on it.
  return new TypedTrafo(ZtSpace::CMYK, 4, ZtSpace::Lab, 3, [](const ZtVector& v) {
    const double c = v[0] / 100, m = v[1] / 100, y = v[2] / 100, k = v[3] / 100;
    const double dark = (1 - 0.45 * c) * (1 - 0.5 * m) * (1 - 0.12 * y) * (1 - 0.72 * k);
    // Black pulls a* and b* towards zero as well as lowering L*: at full K only 0.3 of the colour
    // is left.
    const double shade = 1 - 0.7 * k;
    return ZtVector(3, ZtSpace::Lab, 95 * dark, (60 * m - 35 * c - 5 * y) * shade,
                    (75 * y - 45 * c - 20 * m - 2) * shade);
  });
}

// Packs four characters with the first in the highest byte, so "A2B0" becomes 0x41324230. The text
// must hold at least four characters. Going through unsigned char keeps a character above 127 from
// sign-extending into the bytes above it.
icTagSignature SigOf(const char* text) {
  return (static_cast<icTagSignature>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<icTagSignature>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<icTagSignature>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<icTagSignature>(static_cast<unsigned char>(text[3]));
}

// The result is used without being adopted. Some callers dereference it at once, so they may only
// ask for tags the test has just built; the others check it for null first.
ZtICCLutTag* LutOf(const ZtICCProfile& profile, const char* signature) {
  return ZtCastTo<ZtICCLutTag>(profile.GetTag(SigOf(signature), true));
}

ZtVector Lab(double l, double a, double b) {
  return ZtVector(3, ZtSpace::Lab, l, a, b);
}

// ASSERT returns from this helper only: on a dimension mismatch the components are not compared,
// but the calling test runs on.
void ExpectNearColor(const ZtVector& actual, const ZtVector& expected, double tolerance, const char* what) {
  ASSERT_EQ(actual.GetDim(), expected.GetDim()) << what;
  for (int i = 0; i < expected.GetDim(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

// A builder with a paper white and a black that the compressions move.
void SetPaper(ZtICCProfilePrtr& profile) {
  // Both points are given in Lab and become the 'wtpt' and 'bkpt' tags, which is why the tests
  // that count tags start from 2 after this call.
  profile.SetWhite(Lab(95, 0, -2));
  profile.SetBlack(Lab(12, 1, 0));
}

// The points go in as Lab and are converted back to Lab for the comparison, so the tolerances
// allow for what storing them costs.
TEST(ZtICCProfilePrtrTest, HeaderPointsAndDifferences) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  EXPECT_EQ(profile->GetDeviceClass(), ZtICCSig("prtr"));
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("CMYK"));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("Lab "));
  SetPaper(*profile);
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetWhitePoint(false)), Lab(95, 0, -2), 0.01,
                  "white");
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetBlackPoint(false)), Lab(12, 1, 0), 0.05,
                  "black");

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
  // Only the reported count changes. The real count of the base class stays as it was, so clearing
  // the flag makes the object an ordinary counted one again.
  long RefCount() const override { return released ? 0 : ZtTrafo::RefCount(); }
  bool released = false;
};

TEST(ZtICCProfilePrtrTest, TheReferenceTransformFollowsTheCountingRules) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  auto* first = new ReleasedTrafo();
  // With false as the last argument the profile adds a reference of its own: 1 from new plus 1
  // makes 2. With true, as for the second transform below, the count stays at 1 because the
  // caller's reference changes hands.
  profile->SetPerceptualCompression(13, 1, 0, 1, 0.5, first, false);
  EXPECT_EQ(first->RefCount(), 2) << "a reference of its own";
  auto* second = new ReleasedTrafo();
  profile->SetPerceptualCompression(13, 1, 0, 1, 0.5, second, true);
  EXPECT_EQ(first->RefCount(), 1) << "the old one released";
  EXPECT_EQ(second->RefCount(), 1) << "adopted: the caller's reference taken over";
  EXPECT_EQ(profile->GetReference(), second);

  // An old reference whose count fell below 1 is not released again.
  second->released = true;
  // The call has to fail before it stores anything: it brings a new reference and the weight 0.25,
  // yet the old reference and the weight 0.5 must still be there afterwards.
  EXPECT_ZT_ERROR(profile->SetPerceptualCompression(0, 1, 2, 1, 0.25, first, false), ZtErr::PtrInvalid);
  EXPECT_EQ(profile->GetReference(), second);
  EXPECT_EQ(profile->GetWeight(), 0.5) << "nothing changed";
  // The count must read as valid again before the next call, which replaces this reference by none
  // and would otherwise fail in the same way.
  second->released = false;
  profile->SetPerceptualCompression(0, 1, 0, 1, 0, nullptr, false);
  // Drops the reference the test got from new. The second transform needs no such call, as its
  // only reference was handed to the profile.
  first->Delete();
}

// The rendering of a method set up as the compression sets it up.
ZtTrafo* NewRendering(int method, const ZtICCProfile& profile) {
  // Maps the profile's black to zero and its white to D50. The flags of the two point getters
  // differ, and both must match what the compression uses, since the results are compared to
  // within 1e-6. The caller owns the returned object.
  ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(method, 1);
  rendering->Init(profile.GetBlackPoint(false), profile.GetWhitePoint(true), ZeroXYZ(), D50XYZ());
  return rendering;
}

std::vector<ZtVector> SampleXYZ() {
  std::vector<ZtVector> colours;
  // The colours are converted to XYZ because the compressions are fed XYZ. The fourth, at L* 14,
  // lies just above the black of L* 12 that SetPaper sets, where the black mapping matters most.
  for (const ZtVector& lab :
       {Lab(90, 0, 0), Lab(60, 40, -30), Lab(30, -20, 50), Lab(14, 2, 1), Lab(75, -60, 60)})
    colours.push_back(ZtColorConversion(ZtSpace::XYZ, lab));
  return colours;
}

TEST(ZtICCProfilePrtrTest, CompressionMixesFollowTheWeight) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  // The points must be set before the renderings are made, because NewRendering reads them from
  // the profile at once.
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
  // Equal numbers alone would not show that two renderings are merged, so the type is checked too;
  // ASSERT stops the test if it is another kind of transform.
  ASSERT_NE(ZtCastTo<ZtMergeColorTrafo>(static_cast<ZtTrafo*>(mixed)), nullptr);

  for (const ZtVector& xyz : SampleXYZ()) {
    const ZtVector want0 = ZtColorConversion(ZtSpace::Lab, perceptual->Transform(xyz));
    ExpectNearColor(ZtColorConversion(ZtSpace::Lab, byDefault->Transform(xyz)), want0, 1e-6, "method 0");
    const ZtVector want2 = ZtColorConversion(ZtSpace::Lab, saturation->Transform(xyz));
    ExpectNearColor(ZtColorConversion(ZtSpace::Lab, secondOnly->Transform(xyz)), want2, 1e-6, "weight 1");
    // The expected mix is linear in Lcs, so both renderings are converted to it before they are
    // weighted. The same weights applied in Lab or XYZ would give other colours.
    const ZtVector a = ZtColorConversion(ZtSpace::Lcs, saturation->Transform(xyz));
    const ZtVector b = ZtColorConversion(ZtSpace::Lcs, gamut->Transform(xyz));
    ZtVector blend(3, ZtSpace::Lcs);
    // The weight belongs to the second method: with w = 0.3, components of 50 from method 2 and 40
    // from method 13 give 0.7 * 50 + 0.3 * 40 = 47.
    for (int i = 0; i < 3; ++i) blend[i] = 0.7 * a[i] + 0.3 * b[i];
    ExpectNearColor(ZtColorConversion(ZtSpace::Lab, mixed->Transform(xyz)),
                    ZtColorConversion(ZtSpace::Lab, blend), 1e-4, "mix");
  }
}

TEST(ZtICCProfilePrtrTest, ColorimetricCompressionMapsThePaperToThePCSWhite) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  SetPaper(*profile);
  // The second argument of GetCompression picks the direction: true leads from the device side to
  // the PCS, false leads back. The two must carry the same pair of whites into each other.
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
  // The first case has a usable grid but no model, the other two a model but fewer than the two
  // grid points an axis needs for interpolation.
  for (const Case& c : {Case{nullptr, 5}, Case{model, 1}, Case{model, 0}}) {
    auto profile = Adopted(new ZtICCProfilePrtr());
    SetPaper(*profile);
    profile->CalcA2BTag(c.model, ZtICCSig("A2B0"), 0, c.grid, false, nullptr);
    profile->CalcB2ATag(c.model, ZtICCSig("B2A0"), 0, kZtDeltaE76, nullptr, c.grid, nullptr);
    profile->CalcExtrapolationB2AxTag(c.model, ZtICCSig("B2A1"), nullptr, kZtDeltaE76, c.grid, nullptr);
    profile->CalcSepExtrapolationB2AxTag(c.model, ZtICCSig("B2A1"), nullptr, kZtDeltaE76, nullptr, c.grid,
                                         nullptr);
    profile->FillGamutTag(c.model, c.grid, nullptr);
    // This call takes no model, so only the grid can stop it: the case with grid 5 is turned into
    // 1, while 1 and 0 are passed on as they are.
    profile->CalcGamutTag(c.grid < 2 ? c.grid : 1, nullptr);
    // The casts choose between the overloads of CalcLUTs, which a bare nullptr would leave
    // ambiguous. Both calls have a null model in each case.
    profile->CalcLUTs(static_cast<ZtTrafo*>(nullptr), nullptr, 5, 5, 5, 5, 5, 5, 5, false, nullptr);
    profile->CalcLUTs(static_cast<ZtRGBXYZCurveTrafo*>(nullptr));
    EXPECT_EQ(profile->GetTagCount(), 2) << c.grid << ": 'wtpt' and 'bkpt' only";
  }
}

TEST(ZtICCProfilePrtrTest, CMYKWithoutSeparationIsCMYKWithTheCMYBlack) {
  auto model = Adopted(NewCMYKPress());
  auto profile = Adopted(new ZtICCProfilePrtr());
  // The grid sizes run A2B0, A2B1, A2B2, B2A0, B2A1, B2A2, gamut. Giving the two colorimetric
  // tables 9 and the rest 3 makes a swapped argument show up in the shapes below.
  profile->CalcLUTs(model, nullptr, 3, 9, 3, 3, 9, 3, 3, false, nullptr);
  EXPECT_EQ(profile->GetDCS(), ZtSpace::CMYK);
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("Lab "));
  // For this press the mixture gives Lab of about 23, 20, 8. Black alone would give L* 26.6, so
  // the tolerance of 0.02 tells the two apart.
  const ZtVector cmyBlack = model->Transform(ZtVector(4, ZtSpace::CMYK, 100, 100, 100, 0));
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetBlackPoint(false)), cmyBlack, 0.02, "bkpt");
  const ZtVector paper = model->Transform(ZtVector(4, ZtSpace::CMYK, 0, 0, 0, 0));
  ExpectNearColor(ZtColorConversion(ZtSpace::Lab, profile->GetWhitePoint(false)), paper, 0.02, "wtpt");
  struct Shape {
    const char* tag;
    int inputs, outputs, grid, inEntries;
  };
  for (const Shape& s :
       {Shape{"A2B0", 4, 3, 3, 256}, Shape{"A2B1", 4, 3, 9, 256}, Shape{"A2B2", 4, 3, 3, 256},
        Shape{"B2A0", 3, 4, 3, 258}, Shape{"B2A1", 3, 4, 9, 258}, Shape{"B2A2", 3, 4, 3, 258},
        Shape{"gamt", 3, 1, 3, 2}}) {
    ZtICCLutTag* lut = LutOf(*profile, s.tag);
    // ASSERT ends the test on a missing table, as the lines below dereference it.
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
  // The comparison is made in Lab, not in ink amounts: four inks describe three coordinates, so a
  // different mixture may come back for the same colour.
  const ZtVector again = toPCS->Transform(toDevice->Transform(lab));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(again[i], lab[i], 2.0) << i;
}

// The six tables of both versions from one CMYK press.
ZtSmartPtr<ZtICCProfilePrtr> PressTables(ZtTrafo& model, bool version4) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  // The version has to be in the header before any table is calculated, because the perceptual and
  // saturation tables depend on it. The value stands for version 4.2.
  if (version4) profile->Header()->version = 0x04200000;
  // The points also come before the tables, since the compressions are built from them.
  profile->SetWhite(model.Transform(GetWhite(ZtSpace::CMYK)));
  profile->SetBlack(model.Transform(GetBlack(ZtSpace::CMYK, 0)));
  for (int intent = 0; intent < 3; ++intent) {
    static const char* const kA2B[] = {"A2B0", "A2B1", "A2B2"};
    static const char* const kB2A[] = {"B2A0", "B2A1", "B2A2"};
    // The intent number matches the last digit of the tag name. With 3 points per axis an A2B
    // table has 3^4 = 81 nodes and a B2A table 3^3 = 27.
    profile->CalcA2BTag(&model, SigOf(kA2B[intent]), intent, 3, false, nullptr);
    profile->CalcB2ATag(&model, SigOf(kB2A[intent]), intent, kZtDeltaE76, nullptr, 3, nullptr);
  }
  return profile;
}

bool SameGrid(ZtICCLutTag& a, ZtICCLutTag& b) {
  // The node count is the grid size to the power of the inputs, for example 3^4 = 81, and is taken
  // from the first table alone. Both tables must therefore have the same shape.
  const int nodes = static_cast<int>(std::pow(a.GetGridSize(), a.GetInDim()));
  for (int node = 0; node < nodes; ++node) {
    const ZtVector x = a.GetLutVector(node), y = b.GetLutVector(node);
    for (int i = 0; i < x.GetDim(); ++i)
      if (std::fabs(x[i] - y[i]) > 1e-9) return false;
  }
  return true;
}

bool SameTable(const ZtVector& a, const ZtVector& b) {
  for (int i = 0; i < a.GetDim(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-9) return false;
  return a.GetDim() == b.GetDim();
}

TEST(ZtICCProfilePrtrTest, Version4BlackChangesThePerceptualAndSaturationTablesOnly) {
  auto model = Adopted(NewCMYKPress());
  auto v2 = PressTables(*model, false);
  auto v4 = PressTables(*model, true);
  for (const char* tag : {"A2B0", "A2B2"}) EXPECT_FALSE(SameGrid(*LutOf(*v2, tag), *LutOf(*v4, tag))) << tag;
  EXPECT_TRUE(SameGrid(*LutOf(*v2, "A2B1"), *LutOf(*v4, "A2B1")));
  // For the B2A direction the change is looked for in the input table of the first channel, the
  // lightness, rather than in the grid.
  for (const char* tag : {"B2A0", "B2A2"})
    EXPECT_FALSE(SameTable(LutOf(*v2, tag)->GetInTable(0), LutOf(*v4, tag)->GetInTable(0))) << tag;
  EXPECT_TRUE(SameTable(LutOf(*v2, "B2A1")->GetInTable(0), LutOf(*v4, "B2A1")->GetInTable(0)));
  EXPECT_TRUE(SameGrid(*LutOf(*v2, "B2A1"), *LutOf(*v4, "B2A1")));
  // The darkest node of A2B0 lies on the version 4 reference black, not on
  // zero.
  const long darkest = 3 * 3 * 3 * 3 - 1;
  // Node 80 is the last of 81, with all four inks at full. Its first output is the normalised
  // lightness.
  EXPECT_LT(LutOf(*v2, "A2B0")->GetLutVector(darkest)[0], 0.005);
  EXPECT_GT(LutOf(*v4, "A2B0")->GetLutVector(darkest)[0], 0.02);
}

TEST(ZtICCProfilePrtrTest, AnOddGridHoldsTheDeviceWhiteAtTheTopOfTheLightnessAxis) {
  auto model = Adopted(NewCMYKPress());
  auto profile = PressTables(*model, false);
  ZtICCLutTag* table = LutOf(*profile, "B2A0");
  // The first input varies slowest, so the index 9 * 2 + 3 * 1 + 1 = 22 is the top of L* with a*
  // and b* in the middle. Only an odd grid has such a middle node on the neutral axis.
  const ZtVector white = table->GetLutVector(3 * 3 * 2 + 3 * 1 + 1);
  // The comparison is exact: the white node must hold no ink at all, as even a trace would tint
  // the paper.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(white[i], 0.0) << i;
}

TEST(ZtICCProfilePrtrTest, ASeparatedTableHoldsTheSeparationsBlackAtTheBottomOfTheLightnessAxis) {
  auto model = Adopted(NewCMYKPress());
  auto separation = Adopted(ZtColorSeparationBase::New("GCR", ZtVector(), 0, 100, 400));
  auto profile = PressTables(*model, false);
  // B2A0 already exists from PressTables; this call puts the separated table in its place, so the
  // lookup has to come after it.
  profile->CalcSepExtrapolationB2AxTag(model, ZtICCSig("B2A0"), nullptr, kZtDeltaE76, separation, 3, nullptr);
  ZtICCLutTag* table = LutOf(*profile, "B2A0");
  // Device values on the scale pulled in by 16/255, normalised.
  auto onTableScale = [](const ZtVector& cmyk) {
    ZtVector v(4);
    // No ink becomes 16/255, about 0.063, and full ink 239/255, about 0.937; 50 percent lands on
    // exactly 0.5.
    for (int i = 0; i < 4; ++i) v[i] = (16.0 + cmyk[i] / 100.0 * 223.0) / 255.0;
    return v;
  };
  double total = 0;
  const ZtVector black = onTableScale(separation->GetBlackPoint(total));
  const ZtVector white = onTableScale(ZtVector(4, ZtSpace::CMYK, 0, 0, 0, 0));
  // With 3 points per axis, node 4 = 9 * 0 + 3 * 1 + 1 is the neutral node at the bottom of L*,
  // and node 22 the neutral one at its top.
  const ZtVector bottom = table->GetLutVector(4), top = table->GetLutVector(3 * 3 * 2 + 3 + 1);
  for (int i = 0; i < 4; ++i) {
    // The tolerance is one step of a 16-bit table entry.
    EXPECT_NEAR(bottom[i], black[i], 1.0 / 65535) << i;
    EXPECT_NEAR(top[i], white[i], 1.0 / 65535) << i;
  }
}

// An RGB device of curved response, its white and black as the points.
ZtSmartPtr<ZtICCProfilePrtr> RGBDevice(ZtTrafo& model) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  // A new builder is set to CMYK, so the colour space must be changed to RGB before the tables are
  // calculated.
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->SetWhite(model.Transform(GetWhite(ZtSpace::RGB)));
  profile->SetBlack(model.Transform(GetBlack(ZtSpace::RGB, 0)));
  return profile;
}

TEST(ZtICCProfilePrtrTest, AThreeChannelB2A1ExtrapolatesAndItsOutputTablesExpand) {
  auto model = Adopted(zttest::NewCurvedRGBToLab());
  auto profile = RGBDevice(*model);
  profile->CalcA2BTag(model, ZtICCSig("A2B1"), 1, 9, false, nullptr);
  profile->CalcB2ATag(model, ZtICCSig("B2A1"), 1, kZtDeltaE76, nullptr, 9, nullptr);
  ZtICCLutTag* table = LutOf(*profile, "B2A1");
  ASSERT_NE(table, nullptr);
  // The grid holds device values pulled in by 16/255; the output tables
  // give them back their full range.
  for (int c = 0; c < 3; ++c) {
    const ZtVector out = table->GetOutTable(c);
    ASSERT_EQ(out.GetDim(), 256);
    for (int k = 0; k < 256; ++k) {
      // Entry 16 gives 0 and entry 239 gives 1, while entry 128 gives 112/223, about 0.502.
      // Entries outside 16 to 239 are room for extrapolated values beyond the device range, which
      // are cut off only here, after the grid has been interpolated.
      const double expanded = std::clamp((k - 16.0) / 223.0, 0.0, 1.0);
      ASSERT_NEAR(out[k], expanded, 1.0 / 65535) << c << " " << k;
    }
  }
  // The white node: the device white on the compressed scale.
  const ZtVector white = table->GetLutVector(9 * 9 * 8 + 9 * 4 + 4);
  // Full RGB on the pulled-in scale is (16 + 223) / 255.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], 239.0 / 255.0, 1.0 / 65535) << i;

  auto toPCS = Adopted(profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  auto toDevice = Adopted(profile->GetPCS2DCSTrafo(1));
  for (const ZtVector& rgb : {ZtVector(3, ZtSpace::RGB, 200, 60, 90), ZtVector(3, ZtSpace::RGB, 30, 180, 120),
                              ZtVector(3, ZtSpace::RGB, 128, 128, 128)}) {
    const ZtVector lab = toPCS->Transform(rgb);
    const ZtVector again = toPCS->Transform(toDevice->Transform(lab));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(again[i], lab[i], 1.5) << rgb[0] << " " << i;
  }
}

TEST(ZtICCProfilePrtrTest, TheGamutTagReadsDifferencesUpTo5AsInGamut) {
  // A test whose difference is a fifth of L*: 0 to 20.
  auto test = Adopted(new TypedTrafo(ZtSpace::Lab, 3, ZtSpace::GRAY, 1,
                                     [](const ZtVector& v) { return ZtVector(1, ZtSpace::GRAY, v[0] / 5); }));
  auto profile = Adopted(new ZtICCProfilePrtr());
  // The difference transform is passed in directly, so this test needs neither a device model nor
  // white and black points.
  profile->FillGamutTag(test, 5, nullptr);
  ZtICCLutTag* gamut = LutOf(*profile, "gamt");
  ASSERT_NE(gamut, nullptr);
  EXPECT_EQ(gamut->GetInLutLen(), 2);
  EXPECT_EQ(gamut->GetGridSize(), 5);
  // The node of L* 100 holds the normalised difference 0.2.
  EXPECT_NEAR(gamut->GetLutVector(25 * 4 + 5 * 2 + 2)[0], 0.2, 1e-4);
  const ZtVector curve = gamut->GetOutTable(0);
  ASSERT_EQ(curve.GetDim(), 256);
  for (int k = 0; k < 256; ++k) {
    const double x = k / 255.0;
    // On this scale a difference of 5 is 0.05 and still gives 0, 7.5 gives 0.5, and 10 or more
    // gives 1. Entry 12 (0.047) is thus the last at zero and entry 26 (0.102) the first at one.
    const double expected = std::clamp((x - 0.05) / 0.05, 0.0, 1.0);
    // Neighbouring entries on the ramp differ by about 0.078, so a curve shifted by a single entry
    // would fail.
    EXPECT_NEAR(curve[k], expected, 0.01) << k;
  }
}

TEST(ZtICCProfilePrtrTest, ARGBCurveModelGivesSixTablesOfXYZ) {
  ZtRGBXYZCurveTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  // The three colorants add up to XYZ 96.4, 100.0, 82.5, which is the D50 white on a scale of 100.
  model.SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4), ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                     ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  // The argument is not the exponent 2.2 but 0.5 raised to it, about 0.218.
  model.SetGamma(std::pow(0.5, 2.2));
  auto profile = Adopted(new ZtICCProfilePrtr());
  profile->CalcLUTs(&model);
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("RGB "));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("XYZ "));
  // No white or black point is set in this test, so the six tables are the only tags.
  EXPECT_EQ(profile->GetTagCount(), 6);
  for (const char* name : {"A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2"}) {
    // The expected table comes straight from the conversion function, with the signature choosing
    // the direction. It belongs to the test, hence Adopted, unlike the table looked up in the
    // profile.
    auto expected = Adopted(ZtRGBXYZTrafoToLUTTag(model, SigOf(name)));
    ZtICCLutTag* table = LutOf(*profile, name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->GetInLutLen(), expected->GetInLutLen()) << name;
    EXPECT_EQ(table->GetGridSize(), expected->GetGridSize()) << name;
    EXPECT_TRUE(SameGrid(*table, *expected)) << name;
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(SameTable(table->GetInTable(c), expected->GetInTable(c))) << name;
      EXPECT_TRUE(SameTable(table->GetOutTable(c), expected->GetOutTable(c))) << name;
    }
  }
}

}  // namespace zticcprofileprtr_test
