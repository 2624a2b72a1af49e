/*
 * Tests a fifth-order polynomial fit from RGB to Lab that is tabulated on a grid: the line it
 * prints, its closeness to the untabulated polynomial and its refusal of unusable grids. The grid
 * size is set before CalcTrafo, which validates it, fits and prints; Transform then answers from
 * the last successful fit. Standard output is captured around the fits because of that printed
 * line.
 */
#include "ZtModels/ZtColorLutMinSqrTrafo.h"

#include <gtest/gtest.h>

#include <random>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztcolorlutminsqrtrafo_test {

// The seed fixes the samples, so different seeds keep the probes apart from the patches that were
// fitted.
ZtMatrix RGBSamples(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(0, 255);
  ZtMatrix m(3, count, ZtSpace::RGB);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < 3; ++i) m(i, j) = value(random);
  return m;
}

// Returns the largest gap in a single channel, not a colour distance. The first transform's
// dimension sets the loop, so the second must deliver at least as many channels.
double LargestDifference(ZtTrafo& a, ZtTrafo& b, const ZtMatrix& probes) {
  double worst = 0;
  for (int j = 0; j < probes.Width(); ++j) {
    const ZtVector x = a.Transform(probes.GetColVector(j));
    const ZtVector y = b.Transform(probes.GetColVector(j));
    for (int i = 0; i < x.GetDim(); ++i) worst = std::max(worst, std::fabs(x[i] - y[i]));
  }
  return worst;
}

// The 300 samples are well above the 56 coefficients per output channel, C(5 + 3, 3) = 56.
TEST(ZtColorLutMinSqrTrafoTest, DebugLineReportsOrderFiveAndTheGrid) {
  const ZtMatrix src = RGBSamples(300, 1);
  const ZtMatrix dst = ZtColorConversionMatrix(ZtSpace::Lab, src);
  const struct {
    int grid;  // 0: SetGridSize not called
    const char* line;
  } cases[] = {{0, "ZtColorLutMinSqrTrafo, order = 5, grid = 9\n"},
               {5, "ZtColorLutMinSqrTrafo, order = 5, grid = 5\n"},
               {17, "ZtColorLutMinSqrTrafo, order = 5, grid = 17\n"}};
  for (const auto& c : cases) {
    ZtColorLutMinSqrTrafo fit;
    if (c.grid) fit.SetGridSize(c.grid);
    testing::internal::CaptureStdout();
    fit.CalcTrafo(src, dst, ZtMatrix());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    // The fit's parameters are the 56 terms of a fifth-order polynomial.
    EXPECT_EQ(fit.GetSrc2ParamMatrix().Width(), 56);
  }
}

// The tabulated fit follows the plain fifth-order fit closely, and more
// closely on a finer grid.
TEST(ZtColorLutMinSqrTrafoTest, TabulatedFitFollowsThePlainPolynomial) {
  const ZtMatrix src = RGBSamples(600, 2);
  const ZtMatrix dst = ZtColorConversionMatrix(ZtSpace::Lab, src);
  ZtPolynomMinSqrTrafo plain(5);
  plain.CalcTrafo(src, dst, ZtMatrix());
  const ZtMatrix probes = RGBSamples(100, 3);
  // Starts high so that the coarsest grid passes; each finer grid must then beat the one before
  // it. After the loop it holds the result for 17 points per axis.
  double previous = 1e9;
  for (int grid : {5, 9, 17}) {
    ZtColorLutMinSqrTrafo fit;
    fit.SetGridSize(grid);
    testing::internal::CaptureStdout();
    fit.CalcTrafo(src, dst, ZtMatrix());
    testing::internal::GetCapturedStdout();
    const double difference = LargestDifference(fit, plain, probes);
    EXPECT_LT(difference, previous) << grid;
    previous = difference;
  }
  EXPECT_LT(previous, 0.5);
}

TEST(ZtColorLutMinSqrTrafoTest, BadGridIsRefusedAndThePreviousFitStays) {
  const ZtMatrix src = RGBSamples(300, 4);
  const ZtMatrix dst = ZtColorConversionMatrix(ZtSpace::Lab, src);
  ZtColorLutMinSqrTrafo fit;
  // One capture spans the good fit and all refused ones; its text is discarded.
  testing::internal::CaptureStdout();
  fit.CalcTrafo(src, dst, ZtMatrix());
  const ZtVector probe(3, ZtSpace::RGB, 40.0, 120.0, 200.0);
  const ZtVector before = fit.Transform(probe);
  // 1 and 0 points per axis, and 300^3 nodes of 56 terms (beyond 16 M values).
  for (int grid : {1, 0, -3, 300}) {
    // The setter takes the bad value without complaint, and the error comes from CalcTrafo. For
    // 300 the table would need 27,000,000 * 56 = 1,512,000,000 values.
    fit.SetGridSize(grid);
    EXPECT_ZT_ERROR(fit.CalcTrafo(src, dst, ZtMatrix()), ZtErr::ArgErr) << grid;
    const ZtVector after = fit.Transform(probe);
    // Exact equality is intended: a refused fit must leave the earlier result untouched, not
    // merely close.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << grid;
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace ztcolorlutminsqrtrafo_test
