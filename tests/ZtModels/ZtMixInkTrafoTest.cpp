/*
 * Checks the ink mixing models by hand-computed colours: tints of one ink over the paper, two inks
 * filtering each other, and mixtures of a whole ink list. Amounts arrive as percentages in a
 * device vector with one component per ink, while tint calls take an ink index and an amount from
 * 0 to 1. Spectral colours stay spectral as long as paper and inks are, and otherwise the work
 * moves to XYZ or another colorimetric space. The surface reflection starts from a process-wide
 * default, so a test that changes it restores it on leaving.
 */
#include "ZtModels/ZtMixInkTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtTestKit.h"

namespace ztmixinktrafo_test {

ZtVector Reflectance(double value) {
  return EqualSpectrum(ZtSpace::Remission, value);
}

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

void ExpectNear(const ZtVector& a, const ZtVector& b, double tolerance) {
  // The fatal assertion leaves this helper before the loop could index past the shorter vector;
  // the calling test goes on. A tolerance of 0 asks for exact equality.
  ASSERT_EQ(a.GetDim(), b.GetDim());
  EXPECT_EQ(a.GetType(), b.GetType());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tolerance) << i;
}

// The default surface reflection changed for the object's lifetime.
class ScopedDefaultReflection {
 public:
  // Reads the old value before the body overwrites it, so that the destructor can put it back even
  // when a failed assertion leaves the test early.
  explicit ScopedDefaultReflection(double value) : mPrevious(gMixInkDefaultReflection.load()) {
    gMixInkDefaultReflection = value;
  }
  ~ScopedDefaultReflection() { gMixInkDefaultReflection = mPrevious; }

 private:
  double mPrevious;
};

class ZtMixInkTrafoErrors : public zttest::QuietTest {};

TEST(ZtMixInkTrafo, ANewModelHasNoInksAndTheDefaultReflection) {
  // Set before the model is built, so that the model starts out under the changed default.
  ScopedDefaultReflection reflection(0.02);
  ZtSubstractiveInkTrafo mix;
  EXPECT_EQ(mix.GetSrcDim(), 0);
  EXPECT_EQ(mix.GetSrcType(), 0u);
  EXPECT_DOUBLE_EQ(mix.GetReflection(), 0.02);
  ExpectNear(mix.GetWhiteBase(), Reflectance(1), 0);
  // The source type follows the number of inks: four make CMYK, and clearing the list takes the
  // dimension back to 0.
  for (int i = 0; i < 4; ++i) mix.AddColor(Reflectance(0.5));
  EXPECT_EQ(mix.GetSrcDim(), 4);
  EXPECT_EQ(mix.GetSrcType(), ZtSpace::CMYK);
  mix.ClearColors();
  EXPECT_EQ(mix.GetSrcDim(), 0);
}

TEST(ZtMixInkTrafo, TintEndsAreThePaperAndTheInkInTheDomainsType) {
  struct Case {
    int curveType;
    ZtVector ink;
    unsigned long domain;
  };
  // Curve type 0 picks its domain from the colours: reflectance when ink and paper are both
  // spectral, Lcs when they are XYZ. The other types fix the domain whatever the ink is.
  const Case cases[] = {
      {0, Reflectance(0.3), ZtSpace::Remission}, {0, XYZ(20, 30, 10), ZtSpace::Lcs},
      {1, XYZ(20, 30, 10), ZtSpace::Lab},        {2, Reflectance(0.3), ZtSpace::XYZ},
      {3, Reflectance(0.3), ZtSpace::Remission}, {4, Reflectance(0.3), ZtSpace::Lcs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curveType);
    ZtSubstractiveInkTrafo mix;
    mix.SetWhiteBase(XYZ(96.42, 100, 82.49));
    // A reflectance domain needs a spectral paper, so the XYZ paper set above is replaced for
    // those cases.
    if (c.domain == ZtSpace::Remission) mix.SetWhiteBase(Reflectance(0.9));
    mix.AddColor(c.ink);
    mix.SetCurveType(c.curveType);
    ExpectNear(mix.CalcColorAmount(0, 0), ZtColorConversion(c.domain, mix.GetWhiteBase()), 1e-9);
    ExpectNear(mix.CalcColorAmount(0, 1), ZtColorConversion(c.domain, c.ink), 1e-9);
  }
}

TEST(ZtMixInkTrafo, TintsFollowTheCorrectedAmountInTheirDomain) {
  ZtSubstractiveInkTrafo mix;
  mix.SetWhiteBase(ZtVector(3, ZtSpace::Lab, 100.0, 0.0, 0.0));
  mix.AddColor(ZtVector(3, ZtSpace::Lab, 50.0, 20.0, -40.0));
  mix.SetCurveType(ZtMixInkTrafo::kLabCurve);
  mix.SetCurveCorrection(0.5);  // f(0.5) = 0.5 + 0.5 * 0.25 = 0.625
  // The corrected amount 0.625 moves the tint from paper to ink: L = 68.75, a = 12.5, b = -25.
  ExpectNear(mix.CalcColorAmount(0, 0.5),
             ZtVector(3, ZtSpace::Lab, 100 - 0.625 * 50, 0.625 * 20, -0.625 * 40), 1e-9);

  // Square root of reflectance: (0.5 * 1 + 0.5 * 0.2)^2 for an ink of 0.04.
  ZtSubstractiveInkTrafo spectral;
  spectral.AddColor(Reflectance(0.04));
  ExpectNear(spectral.CalcColorAmount(0, 0.5), Reflectance(0.36), 1e-12);
}

TEST_F(ZtMixInkTrafoErrors, CurveTypeOutsideTheFiveThrows) {
  ZtSubstractiveInkTrafo mix;
  mix.AddColor(Reflectance(0.3));
  for (int type : {-1, 5}) {
    // The setter takes the bad value without complaint; the error comes when a tint is calculated.
    mix.SetCurveType(type);
    EXPECT_ZT_ERROR(mix.CalcColorAmount(0, 0.5), ZtErr::ArgErr) << type;
  }
}

TEST_F(ZtMixInkTrafoErrors, UntypedColoursAreRefusedAndChangeNothing) {
  ZtSubstractiveInkTrafo mix;
  mix.AddColor(Reflectance(0.3));
  const ZtVector untyped(3, 0, 1.0, 2.0, 3.0);
  EXPECT_ZT_ERROR(mix.AddColor(untyped), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(mix.SetColor(0, untyped), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(mix.SetWhiteBase(untyped), ZtErr::ArgErr);
  // The refused calls must leave the list at one ink, with ink and paper as they were.
  EXPECT_EQ(mix.GetColorCount(), 1);
  ExpectNear(mix.GetColor(0), Reflectance(0.3), 0);
  ExpectNear(mix.GetWhiteBase(), Reflectance(1), 0);
}

TEST_F(ZtMixInkTrafoErrors, InkIndexesBeyondTheListThrow) {
  ZtSubstractiveInkTrafo mix;
  // One amount against an empty ink list is already an index too many.
  EXPECT_ZT_ERROR(mix.MixSubstractive(ZtVector(1, ZtSpace::GRAY, 50.0)), ZtErr::IndexError);
  mix.AddColor(Reflectance(0.3));
  EXPECT_ZT_ERROR(mix.SetColor(1, Reflectance(0.5)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mix.CalcColorAmount(1, 0.5), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mix.MixAdditive(ZtVector(2, ZtSpace::MultiColor(2), 50.0, 50.0)), ZtErr::IndexError);
}

TEST(ZtMixInkTrafo, TwoInksFilterEachOtherOverThePaper) {
  ZtSubstractiveInkTrafo mix;
  mix.SetReflection(0);
  // Without surface reflection the result is a * b / paper, here 0.3 * 0.8 / 0.8 = 0.3. An ink
  // equal to the paper therefore changes nothing.
  ExpectNear(mix.Mix2InksSubstractive(Reflectance(0.3), Reflectance(0.8), Reflectance(0.8)), Reflectance(0.3),
             1e-12);
  mix.SetReflection(0.015);
  // The reflection term is 0.015 * (paper + product - a - b). With both inks equal to the paper it
  // vanishes: 0.8 + 0.8 - 0.8 - 0.8 = 0.
  ExpectNear(mix.Mix2InksSubstractive(Reflectance(0.8), Reflectance(0.8), Reflectance(0.8)), Reflectance(0.8),
             1e-12);
  // 0.5 * 0.4 / 0.8 = 0.25, plus 0.015 * (0.8 + 0.25 - 0.5 - 0.4).
  ExpectNear(mix.Mix2InksSubstractive(Reflectance(0.5), Reflectance(0.4), Reflectance(0.8)),
             Reflectance(0.25 + 0.015 * 0.15), 1e-12);
  // Not all spectral: in XYZ, typed like the converted paper.
  const ZtVector r = mix.Mix2InksSubstractive(Reflectance(0.5), XYZ(40, 50, 30), XYZ(90, 100, 80));
  EXPECT_EQ(r.GetType(), ZtSpace::XYZ);
}

TEST(ZtMixInkTrafo, APaperComponentOfZeroGivesZeroThere) {
  ZtSubstractiveInkTrafo mix;
  ZtVector paper = Reflectance(0.8);
  // The mixture divides by the paper band by band, so a band of 0 needs its own result. The
  // neighbouring band 4 must keep its ordinary value.
  paper[5] = 0;
  const ZtVector r = mix.Mix2InksSubstractive(Reflectance(0.5), Reflectance(0.4), paper);
  EXPECT_EQ(r[5], 0);
  EXPECT_NEAR(r[4], 0.25 + 0.015 * 0.15, 1e-12);
  const ZtVector xyz = mix.Mix2InksSubstractive(XYZ(10, 20, 30), XYZ(10, 20, 30), XYZ(0, 50, 60));
  EXPECT_EQ(xyz[0], 0);
  EXPECT_TRUE(std::isfinite(xyz[1]) && std::isfinite(xyz[2]));
}

TEST(ZtMixInkTrafo, SubtractiveCombinations) {
  ZtSubstractiveInkTrafo mix;
  mix.AddColor(Reflectance(0.5));
  mix.AddColor(Reflectance(0.4));
  // No ink: the paper, in the tint domain's type.
  ExpectNear(mix.Transform(ZtVector(2, ZtSpace::MultiColor(2), 0.0, 0.0)), Reflectance(1), 1e-12);
  // Both solid over a white paper: 0.2 plus the surface reflection's share.
  ExpectNear(mix.Transform(ZtVector(2, ZtSpace::MultiColor(2), 100.0, 100.0)),
             Reflectance(0.2 + 0.015 * (1 + 0.2 - 0.9)), 1e-12);
  // A later XYZ ink turns the mixture to XYZ.
  mix.AddColor(XYZ(40, 50, 20));
  // The first and third inks are solid and the second is absent, so a spectral ink meets the XYZ
  // ink.
  const ZtVector r = mix.Transform(ZtVector(3, ZtSpace::CMY, 100.0, 0.0, 100.0));
  EXPECT_EQ(r.GetType(), ZtSpace::XYZ);
}

TEST(ZtMixInkTrafo, AdditiveMixingSumsTheWeightedInks) {
  ZtAdditiveInkTrafo mix;
  mix.AddColor(XYZ(40, 20, 10));
  mix.AddColor(XYZ(10, 30, 60));
  EXPECT_EQ(mix.Transform(ZtVector()).GetDim(), 0);
  // 0.5 * (40, 20, 10) + 0.25 * (10, 30, 60) = (22.5, 17.5, 20); the uncovered rest adds no paper.
  ExpectNear(mix.Transform(ZtVector(2, ZtSpace::MultiColor(2), 50.0, 25.0)), XYZ(22.5, 17.5, 20), 1e-12);
}

TEST(ZtMixInkTrafo, DensityInterpolationInTheSquareRoot) {
  // The first colour is the solid and the second the paper: the roots 0.2 and 0.9 meet at 0.55,
  // whose square is 0.3025.
  ExpectNear(ZtMixInkTrafo::CalcColorDensity(Reflectance(0.04), Reflectance(0.81), 0.5), Reflectance(0.3025),
             1e-12);
  ExpectNear(ZtMixInkTrafo::CalcColorDensity(Reflectance(0.04), Reflectance(0.81), 0), Reflectance(0.81), 0);
  ExpectNear(ZtMixInkTrafo::CalcColorDensity(Reflectance(0.04), Reflectance(0.81), 1), Reflectance(0.04), 0);
  // Beyond the solid the root goes below 0 and is held there.
  ExpectNear(ZtMixInkTrafo::CalcColorDensity(Reflectance(0.01), Reflectance(1), 1.49), Reflectance(0), 0);
  // Other colours in XYZ.
  const ZtVector xyz = ZtMixInkTrafo::CalcColorDensity(XYZ(4, 9, 16), XYZ(16, 25, 36), 0.5);
  ExpectNear(xyz, XYZ(9, 16, 25), 1e-12);
}

}  // namespace ztmixinktrafo_test
