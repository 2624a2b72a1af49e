/*
 * Tests least-squares fits of sample data and the expansions that turn a source vector into the
 * terms being fitted. An expansion first takes samples through SetSrcData, which sets the source
 * dimension and the range for normalising, and only then transforms vectors. The fit classes take
 * source and target samples, one per column, with optional weights, and afterwards map new vectors
 * through the fitted coefficients. Expected values come from hand-worked terms, from data with a
 * known relation, or from an independent Eigen solve. A failed call must leave an earlier fit
 * usable.
 */
#include "ZtMath/ZtMinSqrTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <eigen3/Eigen/Dense>

#include "ZtCore/ZtError.h"
#include "support/ZtMathTestKit.h"

namespace ztminsqrtrafo_test {

using zttest::Vec;

// The size is asserted before the loop indexes both vectors. ASSERT_EQ leaves only this helper, so
// the calling test goes on after a mismatch.
void ExpectNear(const ZtVector& a, const ZtVector& b, double tol = 1e-12) {
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}

// Samples whose range is [0, 1], so the normalised source is the source.
ZtMatrix UnitRangeSamples(int dim) {
  ZtMatrix m(dim, 2, 0);
  m.Fill(0);
  for (int r = 0; r < dim; ++r) m(r, 1) = 1;
  return m;
}

// SetSrcData must come before Transform, as it fixes the dimension and range. Calling it each time
// lets one expansion object be reused for vectors of another dimension.
ZtVector Expand(ZtSrc2ParamTrafo& e, const ZtVector& v) {
  e.SetSrcData(UnitRangeSamples(v.GetDim()));
  return e.Transform(v);
}

TEST(ZtSrc2ParamTrafoTest, DefaultExpansionTerms) {
  ZtVector y = Vec({0.5, -0.5, 0.25});
  struct Case {
    int order;
    // For three components, order 0 is the constant alone and order 1 adds three powers of each
    // component, 1 + 9 = 10. Order 2 adds the 3 pair products and order 3 the single triple
    // product, 14 in all, so order 4 finds nothing more to add.
    int terms;
  } cases[] = {{-1, 0}, {0, 1}, {1, 10}, {2, 13}, {3, 14}, {4, 14}};
  for (const Case& c : cases) {
    ZtDefaultSrc2ParamTrafo e(c.order);
    EXPECT_EQ(Expand(e, y).GetDim(), c.terms) << c.order;
  }
  ZtDefaultSrc2ParamTrafo e(3);
  ZtVector t = Expand(e, y);
  ExpectNear(t.SubVector(0, 4), Vec({1, 0.5, 0.25, 0.125}));
  // Even powers keep the sign of the component: the square of -0.5 appears as -0.25 and not as
  // 0.25.
  ExpectNear(t.SubVector(4, 3), Vec({-0.5, -0.25, -0.125}));
  // The mixed terms in order: 0.5*(-0.5), 0.5*0.25, -0.5*0.25 and the product of all three.
  ExpectNear(t.SubVector(10, 4), Vec({-0.25, 0.125, -0.125, -0.0625}));
  EXPECT_EQ(e.GetDstDim(0), 14);
  EXPECT_EQ(e.GetSrcDim(), 3);

  // Eight components at order 3 need 1 + 24 + 28 + 56 terms: too many.
  ZtDefaultSrc2ParamTrafo big(3);
  EXPECT_ZT_ERROR(Expand(big, ZtVector(8, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)), ZtErr::IndexError);
}

TEST(ZtSrc2ParamTrafoTest, PolynomAndCosinusExpansions) {
  ZtPolynomSrc2ParamTrafo poly(2);
  // With x = 0.5 and y = 0.25 the terms are 1, x, y, x*x, x*y, y*y.
  ExpectNear(Expand(poly, Vec({0.5, 0.25})), Vec({1, 0.5, 0.25, 0.25, 0.125, 0.0625}));
  // The mask is indexed by degree: entry 0 switches the constant and entry 1 the linear terms. It
  // has no entry for the highest degree, whose terms remain in both masked cases.
  ZtArray<bool> mask(2);
  mask[0] = false;
  mask[1] = true;
  ZtPolynomSrc2ParamTrafo masked(2, true, mask);
  ExpectNear(Expand(masked, Vec({0.5, 0.25})), Vec({0.5, 0.25, 0.25, 0.125, 0.0625}));
  mask[1] = false;
  ZtPolynomSrc2ParamTrafo onlySquares(2, false, mask);
  ExpectNear(Expand(onlySquares, Vec({0.5, 0.25})), Vec({0.25, 0.125, 0.0625}));

  ZtCosinusSrc2ParamTrafo cosine(1);
  ExpectNear(Expand(cosine, Vec({0.5, 0.25})),
             Vec({1, std::cos(0.5), std::sin(0.5), std::cos(0.25), std::sin(0.25)}));
  ZtCosinusSrc2ParamTrafo cosine2(2);
  // Two tuples of degree 1 and three of degree 2 each give a cosine and a sine, plus the constant:
  // 11 terms.
  EXPECT_EQ(Expand(cosine2, Vec({0.5, 0.25})).GetDim(), 1 + 2 * (2 + 3));
}

TEST(ZtSrc2ParamTrafoTest, NormalisationUsesTheSampleRange) {
  ZtMatrix samples(1, 3, 0);
  // The largest value is in the middle column, so the range has to come from a search and not from
  // the end samples. It runs from 10 to 30, and 25 becomes (25 - 10) / 20 = 0.75.
  samples(0, 0) = 10;
  samples(0, 1) = 30;
  samples(0, 2) = 20;
  ZtPolynomSrc2ParamTrafo poly(1);
  poly.SetSrcData(samples);
  ExpectNear(poly.Transform(Vec({25})), Vec({1, 0.75}));

  // One value only: no range to normalise by, even without normalisation.
  samples.Fill(4);
  ZtArray<bool> allDegrees(1);
  allDegrees[0] = true;
  for (ZtSrc2ParamTrafo* e : std::initializer_list<ZtSrc2ParamTrafo*>{
           new ZtDefaultSrc2ParamTrafo(1), new ZtCosinusSrc2ParamTrafo(1),
           new ZtPolynomSrc2ParamTrafo(1, false, allDegrees),
           new Zt1DFunctionsSrc2ParamTrafo(new ZtPolynomFunctions, true, 1, false)}) {
    EXPECT_ZT_ERROR(e->SetSrcData(samples), ZtErr::ArgErr);
    // The objects are created with new in the loop header and released here through their own
    // Delete().
    e->Delete();
  }
  ZtLinearSrc2ParamTrafo linear;
  // The linear expansion accepts the constant samples that the others refuse, and its output
  // dimension equals the source dimension.
  linear.SetSrcData(samples);
  EXPECT_EQ(linear.GetDstDim(0), 1);
}

// Orders whose term count no vector can hold fail at once with
// ZtIndexError, as too many default terms do, instead of overflowing the count
// or enumerating for hours.
TEST(ZtSrc2ParamTrafoTest, TermCountsBeyondTheIntRangeAreRefused) {
  ZtMatrix samples(12, 2, 0);
  samples.Fill(0);
  for (int r = 0; r < 12; ++r) samples(r, 1) = 1;
  // Monomials up to degree 100 in 12 components number binomial(112, 12), far beyond the range of
  // int.
  ZtPolynomSrc2ParamTrafo poly(100);
  EXPECT_ZT_ERROR(poly.SetSrcData(samples), ZtErr::IndexError);
  ZtCosinusSrc2ParamTrafo cosine(100);
  EXPECT_ZT_ERROR(cosine.SetSrcData(samples), ZtErr::IndexError);
  // 7^12 tuples of one function index per component.
  Zt1DFunctionsSrc2ParamTrafo products(new ZtPolynomFunctions, true, 6, false);
  EXPECT_ZT_ERROR(products.SetSrcData(samples), ZtErr::IndexError);
  // With the total-degree limit the same order fits: binomial(18, 12) tuples.
  products.SetOrder(6, true);
  products.SetSrcData(samples);
  EXPECT_EQ(products.GetFunctionCount(), 18564);
}

// Colour-type codes with the top bit set come back as they went in.
TEST(ZtSrc2ParamTrafoTest, TypeCodesKeepTheirTopBit) {
  ZtMatrix samples = UnitRangeSamples(2);
  // The value does not fit a 32-bit signed int, so it has to stay unsigned on its way through the
  // source and destination types.
  samples.SetType(0xC1D2E3F4ul);
  ZtLinearSrc2ParamTrafo linear;
  linear.SetSrcData(samples);
  EXPECT_EQ(linear.GetSrcType(), 0xC1D2E3F4ul);
  EXPECT_EQ(linear.GetDstType(0), 0xC1D2E3F4ul);
}

TEST(ZtSrc2ParamTrafoTest, MonomialTuples) {
  ZtArray<int> tuple;
  InitMinSqrIndex(tuple, 2);
  // Indices never decrease within a tuple, so each monomial appears once. Reading 0 as the factor
  // 1, the six tuples stand for 1, x, y, x*x, x*y, y*y, the order of the polynomial terms tested
  // above.
  int expected[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
  for (auto& e : expected) {
    EXPECT_EQ(tuple[0], e[0]);
    EXPECT_EQ(tuple[1], e[1]);
    bool more = NextMinSqrIndex(tuple, 2);
    // The loop variable is a reference, so its address identifies the last row, the only one after
    // which no further tuple is reported.
    EXPECT_EQ(more, &e != &expected[5]);
  }
  EXPECT_EQ(tuple[0], 2);  // unchanged after the last
}

TEST(ZtSrc2ParamTrafoTest, FunctionProducts) {
  Zt1DFunctionsSrc2ParamTrafo e(new ZtPolynomFunctions, true, 1, false);
  // Each component picks function 0 or 1, with the last component changing fastest: 1, y, x, x*y.
  // The total-degree limit set below removes x*y, whose indices add up to 2.
  ExpectNear(Expand(e, Vec({0.5, 0.25})), Vec({1, 0.25, 0.5, 0.125}));
  EXPECT_EQ(e.GetFunctionCount(), 4);
  e.SetOrder(1, true);
  ExpectNear(Expand(e, Vec({0.5, 0.25})), Vec({1, 0.25, 0.5}));
  e.SetOrder(2, true);
  // Index sums up to 2 over two components give binomial(4, 2) = 6 products; over three components
  // they give binomial(5, 2) = 10.
  EXPECT_EQ(e.GetFunctionCount(), 6);
  // A new source dimension gets a table of its own.
  EXPECT_EQ(Expand(e, Vec({0.5, 0.25, 0.1})).GetDim(), 10);

  // A null function set is accepted by the constructor and reported only when a vector is
  // transformed.
  Zt1DFunctionsSrc2ParamTrafo none(nullptr, false, 1, false);
  EXPECT_ZT_ERROR(none.Transform(Vec({0.5})), ZtErr::PtrInvalid);
}

TEST(Zt1DFunctionSetTest, Families) {
  ZtLimitedPolynomFunctions limited;
  // Order 2 is an S-curve from two mirrored halves: 0.5 * (2 * 0.25)^2 = 0.125, and 1 - 0.125 =
  // 0.875 at 0.75. Orders 3 and 4 give 0 below and 1 above the unit range, order 1 passes -1
  // through unclamped, and order 0 is the constant 0.5.
  EXPECT_DOUBLE_EQ(limited.Calc(2, 0.25), 0.125);
  EXPECT_DOUBLE_EQ(limited.Calc(2, 0.75), 0.875);
  EXPECT_DOUBLE_EQ(limited.Calc(3, -1), 0);
  EXPECT_DOUBLE_EQ(limited.Calc(1, -1), -1);
  EXPECT_DOUBLE_EQ(limited.Calc(0, 7), 0.5);
  EXPECT_DOUBLE_EQ(limited.Calc(4, 2), 1);
  ZtPolynomFunctions poly;
  EXPECT_DOUBLE_EQ(poly.Calc(3, 2), 8);
  EXPECT_DOUBLE_EQ(poly.Calc(-1, 2), 1);
  ZtCosinusFunctions cosine;
  const double x = 0.3;
  // After the constant at index 0, odd indices are sines and even ones cosines, with the frequency
  // rising by one per pair.
  double expected[] = {1, std::sin(x), std::cos(x), std::sin(2 * x), std::cos(2 * x)};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(cosine.Calc(i, x), expected[i]) << i;
  EXPECT_DOUBLE_EQ(ZtGammaFunctions(1, 0.5).Calc(2, 4), 16);
  EXPECT_DOUBLE_EQ(ZtBernsteinFunctions(2).Calc(1, 0.5), 0.5);

  // The ramp runs from 3 at x = 0 to 5 at x = 1, with the upper end given first in each pair, and
  // stays constant outside.
  ZtLinearRampFunc ramp(1, 0, 5, 3);
  EXPECT_DOUBLE_EQ(ramp.f(-1), 3);
  EXPECT_DOUBLE_EQ(ramp.f(0.5), 4);
  EXPECT_DOUBLE_EQ(ramp.f(2), 5);
}

// 12 samples of 3 components, spread over the unit cube.
ZtMatrix Samples3() {
  ZtMatrix src(3, 12, 0);
  // Each column is one sample and each row one component. The rows follow different patterns, so
  // that none is a multiple of another and the fits can tell the components apart.
  for (int j = 0; j < 12; ++j) {
    src(0, j) = (j % 3) * 0.4 + 0.05 * j;
    src(1, j) = ((j / 3) % 2) * 0.7 + 0.02 * j;
    src(2, j) = std::sin(j) * 0.5 + 0.5;
  }
  return src;
}

TEST(ZtMinSqrTrafoTest, ExactAffineDataIsReproduced) {
  ZtMatrix src = Samples3();
  ZtMatrix dst(2, 12, 0x58595A20);
  for (int j = 0; j < 12; ++j) {
    dst(0, j) = 2 * src(0, j) - src(1, j) + 0.5 * src(2, j) + 3;
    dst(1, j) = -src(0, j) + 4 * src(2, j) - 1;
  }
  // The order 1 expansion contains the constant and the linear terms, so an affine relation can be
  // met without residual; the empty weight matrix means an unweighted fit.
  ZtDefaultMinSqrTrafo fit(1);
  fit.CalcTrafo(src, dst, ZtMatrix());
  EXPECT_EQ(fit.GetSrcDim(), 3);
  EXPECT_EQ(fit.GetDstDim(0), 2);
  EXPECT_EQ(fit.GetDstType(0), 0x58595A20u);
  ZtMatrix out = fit.TransformMatrix(src, nullptr);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(out(i, j), dst(i, j), 1e-8);
  EXPECT_EQ(out.GetType(), 0x58595A20u);
  // An unseen point follows the relation too.
  ZtVector p = fit.Transform(Vec({0.3, 0.3, 0.3}));
  EXPECT_NEAR(p[0], 0.6 - 0.3 + 0.15 + 3, 1e-8);
}

TEST(ZtMinSqrTrafoTest, OptimalMatrixRecoversALinearMap) {
  ZtMatrix src = Samples3();
  ZtMatrix map(3, 3, 0);
  double values[] = {0.4, 0.3, 0.2, 0.2, 0.7, 0.1, 0.02, 0.1, 0.95};
  for (int i = 0; i < 9; ++i) map(i / 3, i % 3) = values[i];
  // Called without a fit object: the result is the 3x3 matrix itself, with no expansion or
  // constant term.
  ZtMatrix m = ZtMinSqrTrafo::CalcOptimalMatrix(src, map * src, ZtMatrix());
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m(i / 3, i % 3), values[i], 1e-9);
}

// Weighted rows agree with an independent weighted least-squares solve.
TEST(ZtMinSqrTrafoTest, WeightedFitAgreesWithEigen) {
  ZtMatrix src = Samples3();
  ZtMatrix dst(2, 12, 0), weights(2, 12, 0);
  for (int j = 0; j < 12; ++j) {
    dst(0, j) = std::exp(src(0, j)) + src(1, j) * src(2, j);
    dst(1, j) = std::cos(3 * src(2, j)) + 0.1 * j;
    // Each output row has weights of its own, so one solve cannot serve both rows, and the
    // reference below builds a separate system for each.
    weights(0, j) = 0.5 + (j % 4);
    weights(1, j) = 1.0 + 0.3 * ((j * 7) % 5);
  }
  ZtPolynomMinSqrTrafo fit(2);
  fit.CalcTrafo(src, dst, weights);
  ZtMatrix coefficients = fit.GetSrc2ParamMatrix();

  ZtPolynomSrc2ParamTrafo expansion(2);
  // The reference expansion must see the same samples as the fit; another range would normalise
  // differently, and the coefficients could not be compared.
  expansion.SetSrcData(src);
  const int params = expansion.GetDstDim(0);
  ASSERT_EQ(coefficients.Width(), params);
  for (int i = 0; i < 2; ++i) {
    Eigen::MatrixXd a(12, params);
    Eigen::VectorXd b(12);
    for (int j = 0; j < 12; ++j) {
      ZtVector e = expansion.Transform(src.GetColVector(j));
      // The weight multiplies both the terms and the target, so the residual is scaled before it
      // is squared and a weight of 2 counts four times.
      for (int k = 0; k < params; ++k) a(j, k) = weights(i, j) * e[k];
      b(j) = weights(i, j) * dst(i, j);
    }
    Eigen::VectorXd c = a.colPivHouseholderQr().solve(b);
    for (int k = 0; k < params; ++k) EXPECT_NEAR(coefficients(i, k), c(k), 1e-6) << i << ' ' << k;
  }
}

// A line with one outlier: the smooth fit nearly ignores it, the min-max fit
// lowers the largest residual.
TEST(ZtMinSqrTrafoTest, RobustFits) {
  ZtMatrix src(1, 11, 0), dst(1, 11, 0);
  for (int j = 0; j < 11; ++j) {
    src(0, j) = j / 10.0;
    dst(0, j) = 2 * src(0, j) + 1;
  }
  // At x = 0.5 the sample becomes 5 instead of 2. At x = 0.9 the undisturbed line gives 2.8, the
  // value both fits are measured against.
  dst(0, 5) += 3;
  ZtDefaultMinSqrTrafo plain(1);
  plain.CalcTrafo(src, dst, ZtMatrix());
  ZtDefaultMinSqrTrafo smooth(1);
  smooth.CalcSmoothTrafo(src, dst, 0.0);
  EXPECT_LT(std::fabs(smooth.Transform(Vec({0.9}))[0] - 2.8),
            std::fabs(plain.Transform(Vec({0.9}))[0] - 2.8));
  EXPECT_NEAR(smooth.Transform(Vec({0.9}))[0], 2.8, 0.05);

  // Quantile 1 keeps every sample at weight 1: the plain fit again.
  ZtDefaultMinSqrTrafo all(1);
  all.CalcSmoothTrafo(src, dst, 1.0);
  EXPECT_NEAR(all.Transform(Vec({0.3}))[0], plain.Transform(Vec({0.3}))[0], 1e-8);

  auto largestResidual = [&](ZtMinSqrTrafo& t) {
    // AbsMax returns the element with its sign, so fabs is needed to compare sizes.
    return std::fabs((dst - t.TransformMatrix(src, nullptr)).AbsMax());
  };
  ZtDefaultMinSqrTrafo minMax(1);
  minMax.CalcMinMaxTrafo(src, dst, 5);
  EXPECT_LE(largestResidual(minMax), largestResidual(plain) + 1e-12);
  ZtDefaultMinSqrTrafo noSteps(1);
  // With no steps the min-max fit has to equal the plain one.
  noSteps.CalcMinMaxTrafo(src, dst, 0);
  EXPECT_NEAR(largestResidual(noSteps), largestResidual(plain), 1e-9);
}

TEST(ZtMinSqrTrafoTest, ErrorsLeaveTheFitAsItWas) {
  ZtDefaultMinSqrTrafo fit(1);
  EXPECT_ZT_ERROR(fit.Transform(Vec({0.5})), ZtErr::UndefProc);
  ZtMatrix src(1, 3, 0), dst(1, 2, 0);
  src(0, 0) = 0;
  src(0, 1) = 0.5;
  src(0, 2) = 1;
  EXPECT_ZT_ERROR(fit.CalcTrafo(src, dst, ZtMatrix()), ZtErr::ArgErr);
  // A first fit that fails leaves the object without a result, so Transform still reports an
  // undefined procedure.
  EXPECT_ZT_ERROR(fit.Transform(Vec({0.5})), ZtErr::UndefProc);

  // The targets 1, 2, 3 at 0, 0.5 and 1 lie on 2x + 1, so the sample point 0.5 gives 2.
  ZtMatrix line(1, 3, 0);
  line(0, 0) = 1;
  line(0, 1) = 2;
  line(0, 2) = 3;
  fit.CalcTrafo(src, line, ZtMatrix());
  const double before = fit.Transform(Vec({0.5}))[0];
  EXPECT_NEAR(before, 2.0, 1e-9);
  // A constant training set and weights of the wrong shape fail; the fit and
  // its range stay.
  ZtMatrix constant(1, 3, 0);
  constant.Fill(0.7);
  EXPECT_ZT_ERROR(fit.CalcTrafo(constant, line, ZtMatrix()), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(fit.CalcTrafo(src, line, ZtMatrix(1, 2, 0)), ZtErr::IndexError);
  // Compared exactly: a changed coefficient or a range taken over from the refused samples could
  // shift this value.
  EXPECT_EQ(fit.Transform(Vec({0.5}))[0], before);

  // The base class is created here without an expansion, and the fit reports that as an invalid
  // pointer.
  ZtMinSqrTrafo bare;
  EXPECT_ZT_ERROR(bare.CalcTrafo(src, line, ZtMatrix()), ZtErr::PtrInvalid);
}

}  // namespace ztminsqrtrafo_test
