/*
 * Checks the conversion between XYZ and Lcs in both directions against fixed numbers, closed
 * formulas and round trips. A converter holds its white, but the shape of its curve comes from the
 * global gLCSNorm, read at each conversion. Both directions must therefore run under the same
 * value, and each test sets it through ScopedLcsNorm so that no other test inherits it. The last
 * cases cover a change of white and input that must raise an error.
 */
#include "ZtColor/ZtLcsConversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtTestKit.h"

namespace ztlcsconversion_test {

using namespace ZtSpace;

// Sets gLCSNorm for the object's lifetime.
class ScopedLcsNorm {
 public:
  // The member is initialised before the body runs, so the old value is saved before it is
  // overwritten. The destructor puts it back even when a test returns early.
  explicit ScopedLcsNorm(double n) : mPrevious(gLCSNorm) { gLCSNorm = n; }
  ~ScopedLcsNorm() { gLCSNorm = mPrevious; }

 private:
  double mPrevious;
};

void ExpectNear(const ZtVector& v, double a, double b, double c, double tol) {
  EXPECT_NEAR(v[0], a, tol);
  EXPECT_NEAR(v[1], b, tol);
  EXPECT_NEAR(v[2], c, tol);
}

TEST(ZtLcsConversionTest, TheWhiteNeutralsAndBlack) {
  ScopedLcsNorm norm(20);
  const ZtLcsConversion lcs(D50XYZ());
  const ZtVector white = lcs.XYZ2Lcs(D50XYZ());
  EXPECT_EQ(white.GetType(), Lcs);
  EXPECT_NEAR(white[0], 100, 1e-9);
  // The opponents of the white are only nearly 0, hence a much wider tolerance than for the
  // lightness.
  EXPECT_LT(std::fabs(white[1]), 0.002);
  EXPECT_LT(std::fabs(white[2]), 0.002);
  EXPECT_NEAR(lcs.XYZ2Lcs(0.2 * D50XYZ())[0], 52.863, 5e-4);
  // The same value from the formula: a fifth of the white gives ln(1 + 20 * 0.2) / ln(1 + 20) = ln
  // 5 / ln 21 = 0.5286, times 100.
  EXPECT_NEAR(lcs.XYZ2Lcs(0.2 * D50XYZ())[0], 100 * std::log(5.0) / std::log(21.0), 0.01);
  ExpectNear(lcs.XYZ2Lcs(ZtColor(XYZ, 0, 0, 0)), 0, 0, 0, 1e-12);
}

TEST(ZtLcsConversionTest, ExamplesAndTheirWayBack) {
  ScopedLcsNorm norm(20);
  const ZtLcsConversion lcs(D50XYZ());
  struct Case {
    double x, y, z, L, c1, c2;
  };
  const Case cases[] = {{41.24, 21.26, 1.93, 51.274, 92.395, 59.555}, {5, 20, 60, 54.099, -101.409, -51.078}};
  for (const Case& c : cases) {
    const ZtVector xyz = ZtColor(XYZ, c.x, c.y, c.z);
    const ZtVector v = lcs.XYZ2Lcs(xyz);
    // The table is rounded to three decimals, hence 5e-4. The way back starts from the unrounded v
    // and can be held to 1e-9.
    ExpectNear(v, c.L, c.c1, c.c2, 5e-4);
    const ZtVector back = lcs.Lcs2XYZ(v);
    EXPECT_EQ(back.GetType(), XYZ);
    ExpectNear(back, c.x, c.y, c.z, 1e-9);
  }
  // Beyond 100 the opponent is compressed towards 200.
  const ZtVector strong = lcs.XYZ2Lcs(ZtColor(XYZ, 30, 10, 30));
  EXPECT_NEAR(strong[1], 130.90, 5e-3);
  // The way back has to undo the compression as well, or 130.90 would not lead back to the same
  // colour.
  ExpectNear(lcs.Lcs2XYZ(strong), 30, 10, 30, 1e-9);
}

TEST(ZtLcsConversionTest, OpponentsBeyond180AreClamped) {
  ScopedLcsNorm norm(20);
  const ZtLcsConversion lcs(D50XYZ());
  // Exact equality is right here: 250 becomes 180 before any calculation, so both calls work on
  // identical numbers.
  EXPECT_EQ(lcs.Lcs2XYZ(ZtColor(Lcs, 50, 250, 10)), lcs.Lcs2XYZ(ZtColor(Lcs, 50, 180, 10)));
  EXPECT_EQ(lcs.Lcs2XYZ(ZtColor(Lcs, 50, 10, -400)), lcs.Lcs2XYZ(ZtColor(Lcs, 50, 10, -180)));
  const ZtVector far = lcs.Lcs2XYZ(ZtColor(Lcs, 50, 180, -180));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(far[i]));
}

TEST(ZtLcsConversionTest, TheNormIsReadOnEveryConversion) {
  ScopedLcsNorm norm(20);
  const ZtLcsConversion lcs(D50XYZ());
  const ZtVector colour = ZtColor(XYZ, 20, 30, 10);
  const ZtVector at20 = lcs.XYZ2Lcs(colour);
  // Changed after the converter was built, to show that nothing derived from the norm is kept in
  // it. The round trip below works because both of its directions run at 5.
  gLCSNorm = 5;
  const ZtVector at5 = lcs.XYZ2Lcs(colour);
  EXPECT_NE(at20, at5);
  ExpectNear(lcs.Lcs2XYZ(at5), 20, 30, 10, 1e-9);
  // Below 1 the curve is L*/100: Y = 18.4186 has L* = 50.
  gLCSNorm = 0.5;
  EXPECT_NEAR(lcs.Norm(18.4186), 9, 1e-4);
  EXPECT_NEAR(lcs.NormInv(9), 18.4186, 1e-3);
  EXPECT_NEAR(lcs.LinBase(1), 1, 1e-12);
  EXPECT_NEAR(lcs.LinBase(0), 0, 1e-12);
  gLCSNorm = 20;
  // Below 0 the curve goes on as a straight line with the slope it has at 0, 20 / ln 21, so -0.1
  // gives -2 / ln 21. The logarithm itself would fail there, as 1 + 20 * -0.1 is -1.
  EXPECT_NEAR(lcs.LinBase(-0.1), -2 / std::log(21.0), 1e-12);
  EXPECT_NEAR(lcs.LinBaseInv(lcs.LinBase(-0.1)), -0.1, 1e-12);
  EXPECT_NEAR(lcs.LinBaseInv(lcs.LinBase(0.3)), 0.3, 1e-12);
}

TEST(ZtLcsConversionTest, InitWhite) {
  ScopedLcsNorm norm(20);
  ZtLcsConversion lcs(D50XYZ());
  const ZtVector before = lcs.XYZ2Lcs(ZtColor(XYZ, 20, 30, 10));
  lcs.InitWhite(D50XYZ());
  // Setting the same white again must leave the results identical to the last bit.
  EXPECT_EQ(lcs.XYZ2Lcs(ZtColor(XYZ, 20, 30, 10)), before);
  lcs.InitWhite(D65XYZ());
  EXPECT_NE(lcs.XYZ2Lcs(ZtColor(XYZ, 20, 30, 10)), before);
  EXPECT_NEAR(lcs.XYZ2Lcs(D65XYZ())[0], 100, 1e-9);
  // A white of another length is a new white.
  lcs.InitWhite(ZtVector(4, XYZ, 96.42, 100.0, 82.49, 1.0));
  // The fourth component is kept in the stored white but plays no part in the conversion: the
  // results equal those of the three-component D50 white again.
  EXPECT_EQ(lcs.GetWhite().GetDim(), 4);
  EXPECT_EQ(lcs.XYZ2Lcs(ZtColor(XYZ, 20, 30, 10)), before);
}

class ZtLcsConversionErrorTest : public zttest::QuietTest {};

TEST_F(ZtLcsConversionErrorTest, BadWhitesAndShortColours) {
  ScopedLcsNorm norm(20);
  const ZtLcsConversion lcs(D50XYZ());
  // ZtColor with two values makes a vector of two components, so reading the third is the index
  // error.
  EXPECT_ZT_ERROR(lcs.XYZ2Lcs(ZtColor(XYZ, 1, 2)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(lcs.Lcs2XYZ(ZtColor(Lcs, 1, 2)), ZtErr::IndexError);
  // A white whose first cone response is exactly 0 (0.4296 * 0.1624 - 0.1624 * 0.4296).
  const ZtLcsConversion zero(ZtColor(XYZ, 0, 0.1624, 0.4296));
  // The constructor accepts such a white; the error comes only when a conversion divides by the
  // response.
  EXPECT_ZT_ERROR(zero.XYZ2Lcs(ZtColor(XYZ, 20, 30, 10)), ZtErr::DivZero);
}

}  // namespace ztlcsconversion_test
