/*
 * Checks the XYZ rendering transforms from three sides: the functions that turn a rendering code
 * into a name and a standard intent, the shift that moves one black point onto another, and the
 * factory that makes a transform for a code. Expected values come from two tables, from short hand
 * calculations, or from a second implementation of the fading formula. Transforms keep their
 * default points or get them through Init or the setters, and then map colours with Transform.
 * Objects made by the factory are released with Delete, and the factory test also removes the
 * custom intents from the global data.
 */
#include "ZtModels/ZtXYZTrafoBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtModels/ZtCompressionTrafoBase.h"
#include "ZtModels/ZtCustomRenderingXYZTrafo.h"
#include "support/ZtTestKit.h"

namespace ztxyztrafobase_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// The size check comes first because a fatal assertion leaves this helper before a component that
// one vector lacks is read. It leaves only the helper, so the calling test goes on. The colour
// types are not compared; tests that care check GetType themselves.
void ExpectNear(const ZtVector& a, const ZtVector& b, double tol) {
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

struct RenderingRow {
  int code;
  const char* name;
  int standard;
  bool relativeBlack;
  bool relativeWhite;
};

// In these rows relativeWhite is false exactly where the standard intent is 3. relativeBlack does
// not follow from the intent alone: codes 11 and 26 have intent 3 like code 18, yet count as
// relative for black. Codes without a name answer like intent 0.
const RenderingRow kRenderings[] = {
    {0, "Perceptual", 0, true, true},
    {1, "RelativeColorimetric", 1, false, true},
    {2, "Saturation", 2, true, true},
    {3, "AbsoluteColorimetric", 3, false, false},
    {10, "BlackCompensation", 0, true, true},
    {11, "AbsolutePerceptual", 3, true, false},
    {12, "AbsLightenerCompensation", 3, false, false},
    {13, "GamutCompression", 0, true, true},
    {14, "PerceptualCompression", 0, true, true},
    {15, "RelativeCompression", 0, true, true},
    {16, "AbsoluteCompression", 0, true, true},
    {17, "ZtRelative", 1, false, true},
    {18, "ZtAbsolute", 3, false, false},
    {19, "RelativeLightness", 1, false, true},
    {21, "CustomRendering1", 0, true, true},
    {22, "CustomRendering2", 0, true, true},
    {23, "CustomRendering3", 0, true, true},
    {24, "CustomRendering4", 0, true, true},
    {25, "CustomRendering5", 0, true, true},
    {26, "MinimumBlackCompression", 3, true, false},
    {27, "MinimumWhiteCompression", 1, false, true},
    {28, "MinimumCompression", 0, true, true},
    {30, "ZtTestCompression", 0, true, true},
    // Codes without a name.
    {4, "Unknown RI", 0, true, true},
    {9, "Unknown RI", 0, true, true},
    {20, "Unknown RI", 0, true, true},
    {29, "Unknown RI", 0, true, true},
    {31, "Unknown RI", 0, true, true},
    {-1, "Unknown RI", 0, true, true},
};

TEST(ZtXYZTrafoBaseTest, RenderingTableOfNamesIntentsAndRelativeTests) {
  for (const RenderingRow& row : kRenderings) {
    SCOPED_TRACE(row.code);
    EXPECT_STREQ(ZtGetRenderingName(row.code), row.name);
    EXPECT_EQ(ZtGetStandardRendering(row.code), row.standard);
    EXPECT_EQ(ZtIsStandardRendering(row.code), row.code >= 0 && row.code <= 3);
    EXPECT_EQ(ZtIsRelativeBlackRendering(row.code), row.relativeBlack);
    EXPECT_EQ(ZtIsRelativeWhiteRendering(row.code), row.relativeWhite);
    // Several codes share the placeholder name, so it cannot lead back to one code. The way from
    // name to code is checked only for the real names.
    const bool named = std::strcmp(row.name, "Unknown RI") != 0;
    if (named) {
      EXPECT_EQ(ZtRenderingNameToValue(row.name), row.code);
    }
  }
}

// A difference in case or a trailing space is enough to miss, the placeholder for unnamed codes is
// not a name either, and a null pointer is answered like an unknown name.
TEST(ZtXYZTrafoBaseTest, NameLookupIsExactAndAnswersMinusOneOtherwise) {
  EXPECT_EQ(ZtRenderingNameToValue("perceptual"), -1);
  EXPECT_EQ(ZtRenderingNameToValue("Perceptual "), -1);
  EXPECT_EQ(ZtRenderingNameToValue("Unknown RI"), -1);
  EXPECT_EQ(ZtRenderingNameToValue(""), -1);
  EXPECT_EQ(ZtRenderingNameToValue(nullptr), -1);
  EXPECT_EQ(ZtRenderingNameToValue("MinimumCompression"), 28);
}

TEST(ZtXYZTrafoBaseTest, CompensateBlackWithEqualBlacksChangesNothing) {
  const ZtVector colour = XYZ(10, 12, 9);
  const ZtVector black = XYZ(1, 1.1, 0.9);
  // Tolerance 0 demands exact equality: with equal blacks the shift is zero in each channel, so no
  // rounding may creep in.
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(colour, black, black, D50XYZ()), colour, 0.0);
}

// A colour equal to the source black has t = 0 and so the full weight of 1. Zero lies below that
// black and gets the whole shift as well, which gives (-0.5, -0.7, -0.1): negative results are
// kept, not clipped.
TEST(ZtXYZTrafoBaseTest, CompensateBlackMovesTheSourceBlackExactlyOntoTheDestinationBlack) {
  const ZtVector from = XYZ(1, 1.1, 0.9), to = XYZ(0.5, 0.4, 0.8);
  const ZtVector out = ZtXYZTrafoBase::CompensateBlack(from, from, to, D50XYZ());
  ExpectNear(out, to, 1e-12);
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  // Below the black the shift is complete too.
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(ZeroXYZ(), from, to, D50XYZ()),
             XYZ(to[0] - from[0], to[1] - from[1], to[2] - from[2]), 1e-12);
}

TEST(ZtXYZTrafoBaseTest, CompensateBlackFadesOutWithinTheDarkestTenthForAFourPercentBlack) {
  const ZtVector white = D50XYZ();
  ZtVector from = white;
  from *= 0.04;  // f = 0.5 / (0.04 + 0.01) = 10: the weight is 0 at t = 1
  const ZtVector to = XYZ(0, 0, 0);
  // The fraction runs from 0 at the source black to 1 at the white, so t is simply fraction x 10
  // here: 0.1 ends the fade and 0.05 lies in its middle.
  auto at = [&](double fraction) {  // a grey at that fraction of the black-to-white range
    ZtVector c = white;
    c -= from;
    c *= fraction;
    c += from;
    return c;
  };
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(at(0.1), from, to, white), at(0.1), 1e-12);
  // Half way into the fade: weight (1 - 0.5)^2.
  ZtVector expected = from;
  // The destination black is zero, so the full shift is minus the source black; a quarter of it is
  // added to the colour.
  expected *= -0.25;
  expected += at(0.05);
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(at(0.05), from, to, white), expected, 1e-9);
}

TEST(ZtXYZTrafoBaseTest, BaseTransformWithZeroBlacksAndEqualWhitesIsTheIdentity) {
  // No Init call: the transform works with its default points.
  ZtXYZTrafoBase trafo(0);
  const ZtVector lab = ZtVector(3, ZtSpace::Lab, 50, 20, -30);
  ExpectNear(trafo.Transform(lab), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-9);
  EXPECT_EQ(trafo.GetSrcType(), ZtSpace::XYZ);
  EXPECT_EQ(trafo.GetDstType(ZtSpace::Lab), ZtSpace::XYZ);
}

TEST(ZtXYZTrafoBaseTest, BaseTransformMapsBlackToBlackAndWhiteToWhite) {
  ZtXYZTrafoBase trafo(1);
  const ZtVector srcBlack = XYZ(1, 1.2, 0.8), srcWhite = XYZ(95, 100, 108);
  const ZtVector dstBlack = XYZ(0.3, 0.35, 0.3), dstWhite = D50XYZ();
  trafo.Init(srcBlack, srcWhite, dstBlack, dstWhite);
  EXPECT_EQ(trafo.GetOptions(), 1);
  ExpectNear(trafo.Transform(srcBlack), dstBlack, 1e-9);
  ExpectNear(trafo.Transform(srcWhite), dstWhite, 1e-9);
  EXPECT_FALSE(trafo.IsDirty());
  ZtVector neutral = srcWhite;
  // The neutral black has the proportions of the white and the size of the source black. Here the
  // sums are 3 and 303, so the white is scaled by 3 / 303 to about (0.94, 0.99, 1.07), which
  // differs from the source black (1, 1.2, 0.8).
  neutral *= srcBlack.Sum() / srcWhite.Sum();
  ExpectNear(trafo.GetNeutralSrcBlack(), neutral, 1e-12);
}

TEST(ZtXYZTrafoBaseTest, SettersStoreOtherCIESpacesAsXYZ) {
  ZtXYZTrafoBase trafo(0);
  const ZtVector lab(3, ZtSpace::Lab, 90, 2, -3);
  const ZtVector yxy(3, ZtSpace::Yxy, 5, 0.3, 0.32);
  // The points are given in Lab and Yxy, but the getters must return them converted, so that later
  // calculations can rely on XYZ.
  trafo.SetDstWhite(lab);
  trafo.SetSrcBlack(yxy);
  ExpectNear(trafo.GetDstWhite(), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-12);
  ExpectNear(trafo.GetSrcBlack(), ZtCIEConversion(ZtSpace::XYZ, yxy), 1e-12);
  EXPECT_EQ(trafo.GetSrcBlack().GetType(), ZtSpace::XYZ);
}

TEST(ZtXYZTrafoBaseTest, AWhiteChannelOnItsNeutralBlackIsOnlyOffsetNeverNaN) {
  ZtXYZTrafoBase trafo(0);
  // A source white with Z = 0 and a zero black: the neutral black's Z is 0 too.
  trafo.Init(ZeroXYZ(), XYZ(90, 100, 0), ZeroXYZ(), D50XYZ());
  // Scaling Z by the distance from neutral black to white would divide by 0 here. The channel is
  // only offset instead, and as both blacks are zero, Z = 3 comes out as 3.
  const ZtVector out = trafo.Transform(XYZ(40, 50, 3));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(out[i])) << i;
  EXPECT_DOUBLE_EQ(out[2], 3.0);
}

TEST(ZtXYZTrafoBaseTest, DummyRenderingOnlyConvertsToXYZ) {
  ZtDummyXYZTrafo trafo;
  // Black and white points that would change a colour in other renderings are set on purpose: the
  // result must not depend on them.
  trafo.Init(XYZ(1, 1, 1), XYZ(90, 100, 80), ZeroXYZ(), D50XYZ());
  const ZtVector lab(3, ZtSpace::Lab, 30, 10, 10);
  ExpectNear(trafo.Transform(lab), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-12);
}

// The fading of the black shift as documented: f = 0.5 / (m / |white| + 0.01)
// held to 10..50 (10 when not a number), m the larger black size (0 below 0),
// t = (|colour| - |from|) f / (|white| - |from|), weight 1 below t = 0,
// (1 - t)^2 up to t = 1, then 0; |v| = X + Y + Z.
double DocumentedWeight(const ZtVector& colour, const ZtVector& from, const ZtVector& to,
                        const ZtVector& white) {
  auto size = [](const ZtVector& v) { return v[0] + v[1] + v[2]; };
  double m = std::max(size(to), size(from));
  // Written as a negated comparison so that a NaN becomes 0 as well as a negative size.
  if (!(m >= 0)) m = 0;
  // A black of size 0 gives f = 50, so the shift ends after 1/50 of the range from black to white.
  // At 4% of the white f is 10, and larger blacks stay at 10, so the fade never reaches beyond a
  // tenth of the range.
  double f = 0.5 / (m / size(white) + 0.01);
  f = std::isnan(f) ? 10 : std::min(50.0, std::max(10.0, f));
  const double t = (size(colour) - size(from)) * f / (size(white) - size(from));
  // If t is not a number, both comparisons fail and the weight is 0.
  return t < 0 ? 1 : t < 1 ? (1 - t) * (1 - t) : 0;
}

TEST(ZtXYZTrafoBaseTest, BlackShiftOfFixedBlacksIsCompensateBlack) {
  const ZtVector white = XYZ(95, 100, 108);
  // The pairs reach different parts of the formula. The first has m = 1.27 and f of about 35; in
  // the second the destination is the larger black and f is raised from about 9.6 to 10; the third
  // has f = 50 but nothing to shift; the last has a source black of negative size.
  const ZtVector blacks[][2] = {{XYZ(0.4, 0.42, 0.45), XYZ(0.1, 0.1, 0.2)},
                                {XYZ(0.1, 0.1, 0.2), XYZ(4, 4.2, 4.5)},  // lifting the black
                                {XYZ(0, 0, 0), XYZ(0, 0, 0)},
                                {XYZ(-1, -1, -1), XYZ(0.2, 0.2, 0.2)}};
  std::mt19937 random(41);
  // Sums run from -3 to 36. For the first pair that covers all three branches: full shift below
  // 1.27, fading up to about 9.8, and none above.
  std::uniform_real_distribution<double> value(-1, 12);
  for (const auto& pair : blacks) {
    // One shift object serves all 500 colours of a pair, so applying it must not depend on the
    // colours before.
    const ZtBlackShift shift(pair[0], pair[1], white);
    for (int n = 0; n < 500; ++n) {
      const ZtVector colour = XYZ(value(random), value(random), value(random));
      double shifted[3] = {colour[0], colour[1], colour[2]};
      shift.Apply(shifted);
      const ZtVector compensated = ZtXYZTrafoBase::CompensateBlack(colour, pair[0], pair[1], white);
      const double weight = DocumentedWeight(colour, pair[0], pair[1], white);
      for (int i = 0; i < 3; ++i) {
        // The two ways to the shift must agree to the last bit, while the formula recomputed here
        // may differ by rounding.
        ASSERT_EQ(shifted[i], compensated[i]) << n << " " << i;
        ASSERT_NEAR(shifted[i], colour[i] + weight * (pair[1][i] - pair[0][i]), 1e-12) << n << " " << i;
      }
    }
  }
  double unchanged[3] = {0.1, 0.2, 0.3};
  // A default shift adds nothing.
  ZtBlackShift().Apply(unchanged);
  EXPECT_EQ(unchanged[0], 0.1);
  EXPECT_EQ(unchanged[2], 0.3);
}

class ZtXYZTrafoBaseErrorTest : public zttest::QuietTest {};

TEST_F(ZtXYZTrafoBaseErrorTest, BlackShiftTakesOnlyThreeXYZValues) {
  // The shift itself does not convert: a Lab black is refused here, whereas CompensateBlack
  // accepts a Lab colour.
  EXPECT_ZT_ERROR(ZtBlackShift(ZtVector(3, ZtSpace::Lab, 1.0, 0.0, 0.0), XYZ(0, 0, 0), D50XYZ()),
                  ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtBlackShift(XYZ(0, 0, 0), ZtVector(4, 0, 1.0, 1.0, 1.0, 1.0), D50XYZ()),
                  ZtErr::WrongDataType);
  // Untyped values are XYZ.
  ZtBlackShift(ZtVector(3, 0, 1.0, 1.0, 1.0), XYZ(0, 0, 0), D50XYZ());
}

TEST_F(ZtXYZTrafoBaseErrorTest, CompensateBlackConvertsOtherTypesAndRefusesOtherSizes) {
  const ZtVector from = XYZ(1, 1.1, 0.9), to = XYZ(0.2, 0.2, 0.3);
  const ZtVector lab(3, ZtSpace::Lab, 8, 2, -3);
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(lab, from, to, D50XYZ()),
             ZtXYZTrafoBase::CompensateBlack(ZtToXYZ(lab), from, to, D50XYZ()), 0.0);
  // Four untyped values: a dark colour gets a shift of three, which it cannot
  // take; a bright one needs none and comes back as it is.
  EXPECT_ZT_ERROR(ZtXYZTrafoBase::CompensateBlack(ZtVector(4, 0, 0.1, 0.1, 0.1, 0.1), from, to, D50XYZ()),
                  ZtErr::DimMismatch);
  const ZtVector bright =
      ZtXYZTrafoBase::CompensateBlack(ZtVector(4, 0, 50.0, 50.0, 50.0, 1.0), from, to, D50XYZ());
  EXPECT_EQ(bright.GetDim(), 4);
  // The result is marked as XYZ even when no shift was needed and the input came untyped.
  EXPECT_EQ(bright.GetType(), ZtSpace::XYZ);
  EXPECT_EQ(bright[3], 1.0);
}

struct FactoryRow {
  int code;
  const char* type;
  long options;  // made with options 1
};

// The last column is what GetOptions must return after 1 was passed in: some renderings keep the
// options, others report 0. Unnamed codes get the dummy transform, although the name functions
// treat them like intent 0.
const FactoryRow kFactory[] = {
    {0, "ZtPercCompressionTrafo", 1},
    {1, "ZtWhiteXYZTrafo", 0},
    {2, "ZtAbsCompressionTrafo", 1},
    {3, "ZtDummyXYZTrafo", 0},
    {10, "ZtBlackCompensationTrafo", 1},
    {11, "ZtWhiteXYZTrafo", 0},
    {12, "ZtBrightenerCorrectionTrafo", 0},
    {13, "ZtPercCompressionTrafo", 1},
    {14, "ZtPercCompressionTrafo", 1},
    {15, "ZtRelCompressionTrafo", 1},
    {16, "ZtAbsCompressionTrafo", 1},
    {17, "ZtWhiteXYZTrafo", 0},
    {18, "ZtDummyXYZTrafo", 0},
    {19, "ZtWhiteYTrafo", 0},
    {21, "ZtCustomRenderingXYZTrafo", 1},
    {22, "ZtCustomRenderingXYZTrafo", 1},
    {23, "ZtCustomRenderingXYZTrafo", 1},
    {24, "ZtCustomRenderingXYZTrafo", 1},
    {25, "ZtCustomRenderingXYZTrafo", 1},
    {26, "ZtMinCompressionTrafo", 1},
    {27, "ZtMinCompressionTrafo", 1},
    {28, "ZtMinCompressionTrafo", 1},
    {30, "ZtTestCompressionTrafo", 1},
    // Codes without a rendering of their own.
    {4, "ZtDummyXYZTrafo", 0},
    {9, "ZtDummyXYZTrafo", 0},
    {20, "ZtDummyXYZTrafo", 0},
    {29, "ZtDummyXYZTrafo", 0},
    {31, "ZtDummyXYZTrafo", 0},
    {99, "ZtDummyXYZTrafo", 0},
    {-5, "ZtDummyXYZTrafo", 0},
};

TEST_F(ZtXYZTrafoBaseErrorTest, FactoryMakesTheRenderingOfEveryCode) {
  const ZtVector lab(3, ZtSpace::Lab, 40, 10, -20);
  for (const FactoryRow& row : kFactory) {
    SCOPED_TRACE(row.code);
    // The new object starts with a reference count of 1, which belongs to the caller, hence the
    // Delete at the end of each pass.
    ZtXYZTrafoBase* t = ZtXYZTrafoBase::New(row.code, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetTypeName(), row.type);
    EXPECT_EQ(t->GetOptions(), row.options);
    EXPECT_EQ(t->RefCount(), 1);
    EXPECT_EQ(t->GetDstType(ZtSpace::Remission), ZtSpace::XYZ) << "no spectral white yet";
    // Default points, D50 to D50: every rendering leaves colours as they are.
    ExpectNear(t->Transform(lab), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-9);
    t->Delete();
  }
  // The custom renderings stored their default settings.
  for (int n = 0; n < 5; ++n) ZtGlobalData::Remove(("CustomIntent" + std::to_string(n)).c_str());
}

TEST_F(ZtXYZTrafoBaseErrorTest, FactorySetsTheSwitchesAndCodesItsRenderingsNeed) {
  struct Switches {
    int code;
    bool black, white;
  };
  // All three codes make the same class, so only the switches tell them apart: 26 for black, 27
  // for white, 28 for both.
  for (const Switches& s : {Switches{26, true, false}, Switches{27, false, true}, Switches{28, true, true}}) {
    ZtXYZTrafoBase* t = ZtXYZTrafoBase::New(s.code, 0);
    auto* min = ZtCastTo<ZtMinCompressionTrafo>(t);
    ASSERT_NE(min, nullptr) << s.code;
    EXPECT_EQ(min->GetBlackSwitch(), s.black) << s.code;
    EXPECT_EQ(min->GetWhiteSwitch(), s.white) << s.code;
    EXPECT_EQ(min->GetOptions(), 0);
    t->Delete();
  }
  for (int code = 21; code <= 25; ++code) {
    ZtXYZTrafoBase* t = ZtXYZTrafoBase::New(code, 1);
    auto* custom = ZtCastTo<ZtCustomRenderingXYZTrafo>(t);
    ASSERT_NE(custom, nullptr) << code;
    // The five custom codes share one class too, and each object must remember which code it was
    // made for.
    EXPECT_EQ(custom->GetCode(), code);
    EXPECT_EQ(custom->GetMode(), -1);
    t->Delete();
  }
}

TEST_F(ZtXYZTrafoBaseErrorTest, AColourWithoutAPathToXYZFailsWithTheConversionsError) {
  const ZtVector cmyk(4, ZtSpace::CMYK, 10.0, 20.0, 30.0, 5.0);
  // The expected error is taken from the direct conversion, so the test holds whatever its number
  // is.
  const unsigned long expected = zttest::ErrorCode([&] { ZtCIEConversion(ZtSpace::XYZ, cmyk); });
  // Without this check a conversion that succeeds would give 0, and the loop would then accept
  // transforms that do not fail.
  ASSERT_NE(expected, 0u);
  for (const FactoryRow& row : kFactory) {
    ZtXYZTrafoBase* t = ZtXYZTrafoBase::New(row.code, 1);
    EXPECT_EQ(zttest::ErrorCode([&] { t->Transform(cmyk); }), expected) << row.code;
    // A transform whose Transform has failed still has to be released.
    t->Delete();
  }
}

}  // namespace ztxyztrafobase_test
