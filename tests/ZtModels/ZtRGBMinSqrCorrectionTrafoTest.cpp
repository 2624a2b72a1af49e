/*
 * Covers a least-squares RGB correction in two stages: one class expands a colour into 12 or 24
 * products of its channels, the other fits coefficients for them and adds the weighted sum to the
 * input. The source samples must reach the expansion first, since they decide both the value range
 * and the number of terms. The expansion is checked against formulas written out here. The fit is
 * checked with targets built from the same terms, and then by recomputing its result from its own
 * coefficient matrix.
 */
#include "ZtModels/ZtRGBMinSqrCorrectionTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztrgbminsqrcorrectiontrafo_test {

using zttest::VectorNear;
using ZtRGBCorrectionParamTrafoTest = zttest::QuietTest;
using ZtRGBMinSqrCorrectionTrafoTest = zttest::QuietTest;

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// n chromatic samples spanning 0..255, with black and white.
ZtMatrix Samples(int n) {
  // Columns 0 and 1 are written unconditionally, so n must be at least 2. They pin the range to
  // exactly 0..255.
  ZtMatrix m(3, n, ZtSpace::RGB);
  m.SetColVector(0, RGB(0, 0, 0));
  m.SetColVector(1, RGB(255, 255, 255));
  // The remainders give repeatable whole numbers from 0 to 255; i = 7 gives (31, 174, 191).
  for (int i = 2; i < n; ++i)
    m.SetColVector(
        i, RGB(std::fmod(41.0 * i, 256), std::fmod(97.0 * i + 7, 256), std::fmod(13.0 * i + 100, 256)));
  return m;
}

TEST_F(ZtRGBCorrectionParamTrafoTest, TermsOfOneColour) {
  ZtRGBCorrectionParamTrafo terms;
  terms.SetSrcData(Samples(30));
  // u = (0.2, 0.6, 1.0) on the 0..255 range; spread 0.8.
  const ZtVector t = terms.Transform(RGB(51, 153, 255));
  ASSERT_EQ(t.GetDim(), 12);
  const double u[3] = {0.2, 0.6, 1.0}, spread = 0.8;
  for (int a = 0; a < 3; ++a) {
    // For red, w = 0.2 * 0.8 = 0.16, and its first term is 0.16 * 0.6 * 1.0 * 0.8 = 0.0768. Blue
    // sits at 1, so w and its four terms are 0.
    const double w = u[a] * (1 - u[a]), ub = u[(a + 1) % 3], uc = u[(a + 2) % 3];
    const double expected[4] = {w * ub * uc, w * ub * (1 - uc), w * (1 - ub) * uc, w * (1 - ub) * (1 - uc)};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t[4 * a + k], expected[k] * spread, 1e-12) << a << " " << k;
  }
}

TEST_F(ZtRGBCorrectionParamTrafoTest, TwentyFourTermsFromFiftySamples) {
  struct Case {
    int samples;
    int terms;
  };
  // The two cases sit on either side of the switch: 49 samples still give the short set, 50 the
  // long one.
  for (const Case& c : {Case{49, 12}, Case{50, 24}}) {
    ZtRGBCorrectionParamTrafo terms;
    terms.SetSrcData(Samples(c.samples));
    const ZtVector t = terms.Transform(RGB(51, 153, 200));
    ASSERT_EQ(t.GetDim(), c.terms) << c.samples;
    // The second red set follows directly on the first four terms. For u = 0.2 its factor is -0.6.
    if (c.terms == 24) {
      // The second set: w (2 u_a - 1) in place of w, for red u = 0.2.
      EXPECT_NEAR(t[4], t[0] * (2 * 0.2 - 1), 1e-12);
    }
  }
}

TEST_F(ZtRGBCorrectionParamTrafoTest, TermsVanishOnTheGrayAxisAndAtTheRangeEnds) {
  ZtRGBCorrectionParamTrafo terms;
  terms.SetSrcData(Samples(60));
  // Greys vanish through the zero spread. The saturated colours have a large spread but vanish
  // because every channel is at 0 or 1, where u (1 - u) is 0.
  for (const ZtVector& rgb : {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255), RGB(255, 0, 0),
                              RGB(0, 255, 255), RGB(255, 255, 0)}) {
    EXPECT_NEAR(terms.Transform(rgb).AbsMax(), 0.0, 1e-15) << rgb[0] << " " << rgb[1] << " " << rgb[2];
  }
  EXPECT_GT(terms.Transform(RGB(200, 40, 90)).AbsMax(), 0.01);
}

TEST_F(ZtRGBCorrectionParamTrafoTest, SourceOfOneValueIsAnArgumentError) {
  ZtMatrix same(3, 40, ZtSpace::RGB);
  // Equal minimum and maximum leave no range to scale the channels by.
  same.Fill(255.0);
  ZtRGBCorrectionParamTrafo terms;
  EXPECT_ZT_ERROR(terms.SetSrcData(same), ZtErr::ArgErr);
}

TEST_F(ZtRGBMinSqrCorrectionTrafoTest, FitsTheDifferenceAndAddsItToTheInput) {
  // Targets that a correction of these terms describes exactly.
  const ZtMatrix src = Samples(60);
  // Built from the same samples as the fit, so that range and term count agree; otherwise the
  // targets would not be exactly reachable.
  ZtRGBCorrectionParamTrafo reference;
  reference.SetSrcData(src);
  ZtMatrix dst(src);
  for (int i = 0; i < src.Width(); ++i) {
    const ZtVector t = reference.Transform(src.GetColVector(i));
    // Red gets two terms and blue one, while green stays untouched. Index 13 exists only in the
    // 24-term set, which 60 samples provide.
    dst(0, i) += 40 * t[0] - 25 * t[5];
    dst(2, i) += 30 * t[13];
  }
  ZtRGBMinSqrCorrectionTrafo fit;
  fit.SetSrc2Param(new ZtRGBCorrectionParamTrafo, true);
  fit.CalcTrafo(src, dst, ZtMatrix());
  EXPECT_EQ(fit.GetSrc2ParamMatrix().Width(), 24);
  for (int i = 0; i < src.Width(); i += 5)
    EXPECT_TRUE(VectorNear(fit.Transform(src.GetColVector(i)), dst.GetColVector(i), 1e-6)) << i;
  // Neutral colours stay as they are.
  EXPECT_TRUE(VectorNear(fit.Transform(RGB(77, 77, 77)), RGB(77, 77, 77), 1e-9));
  EXPECT_EQ(fit.Transform(RGB(77, 77, 77)).GetType(), ZtSpace::RGB);
}

TEST_F(ZtRGBMinSqrCorrectionTrafoTest, MatricesOfDifferentShapesAreArgumentErrors) {
  ZtRGBMinSqrCorrectionTrafo fit;
  fit.SetSrc2Param(new ZtRGBCorrectionParamTrafo, true);
  // The widths differ by one column. The refused fit leaves no coefficients, so the Transform that
  // follows has nothing to apply.
  EXPECT_ZT_ERROR(fit.CalcTrafo(Samples(40), Samples(39), ZtMatrix()), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(fit.Transform(RGB(1, 2, 3)), ZtErr::UndefProc);
}

TEST_F(ZtRGBCorrectionParamTrafoTest, TermsWrittenIntoABufferAreTheTermsOfTransform) {
  for (int samples : {30, 60}) {
    ZtRGBCorrectionParamTrafo terms;
    terms.SetSrcData(Samples(samples));
    const ZtVector rgb = RGB(51, 153, 200);
    const ZtVector expected = terms.Transform(rgb);
    // Sized for the longer term set, so it serves both sample counts.
    double buffer[24];
    ASSERT_EQ(terms.ExpandInto(rgb, buffer, 24), expected.GetDim());
    for (int k = 0; k < expected.GetDim(); ++k) EXPECT_EQ(buffer[k], expected[k]) << samples << " " << k;
    // Too little room: no terms, and the caller falls back on Transform.
    EXPECT_EQ(terms.ExpandInto(rgb, buffer, expected.GetDim() - 1), -1);
  }
  ZtRGBCorrectionParamTrafo terms;
  double buffer[24];
  terms.SetSrcData(Samples(30));
  EXPECT_ZT_ERROR(terms.ExpandInto(ZtVector(2, ZtSpace::RGB, 1.0, 2.0), buffer, 24), ZtErr::IndexError);
}

TEST_F(ZtRGBMinSqrCorrectionTrafoTest, TheCorrectionIsTheCoefficientsTimesTheTermsAddedToTheInput) {
  const ZtMatrix src = Samples(60);
  ZtMatrix dst(src);
  // These terms cannot describe this shift fully: at white it is 2.55, where all terms are 0. That
  // does not matter, as the test checks how the fit is evaluated and not how close it comes.
  for (int i = 0; i < src.Width(); ++i) dst(1, i) += 0.02 * src(0, i) - 0.01 * src(2, i);
  ZtRGBMinSqrCorrectionTrafo fit;
  fit.SetSrc2Param(new ZtRGBCorrectionParamTrafo, true);
  fit.CalcTrafo(src, dst, ZtMatrix());
  ZtRGBCorrectionParamTrafo terms;
  terms.SetSrcData(src);
  const ZtMatrix coefficients = fit.GetSrc2ParamMatrix();
  for (int i = 0; i < 256; ++i) {
    const ZtVector rgb =
        RGB(std::fmod(37.0 * i, 256), std::fmod(101.0 * i + 3, 256), std::fmod(7.0 * i + 50, 256));
    const ZtVector t = terms.Transform(rgb);
    const ZtVector got = fit.Transform(rgb);
    // The product summed from 0 in column order, as ZtMatrix forms it.
    for (int r = 0; r < 3; ++r) {
      double sum = 0;
      for (int c = 0; c < t.GetDim(); ++c) sum += coefficients(r, c) * t[c];
      // The comparison is exact, so the order of additions counts: starting the sum from rgb[r]
      // could round differently.
      ASSERT_EQ(got[r], rgb[r] + sum) << i << " " << r;
    }
  }
}

}  // namespace ztrgbminsqrcorrectiontrafo_test
