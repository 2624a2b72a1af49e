/*
 * Checks how three interpolators turn a position into one weight per sample point, the sample
 * points being matrix columns. Tent and unit-square weights are compared with values worked out by
 * hand. For random points, where no hand values exist, the cube-based and multilinear weights are
 * compared with systems built here and solved by Eigen. Each interpolator must be given its points
 * through Init before it is asked for weights.
 */
#include "ZtCurves/ZtNeugebauerInterpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <eigen3/Eigen/Dense>

#include "ZtCurves/ZtHyperSquareTrafo.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztneugebauerinterpolation_test {

using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtNeugebauerInterpolationTest = zttest::QuietTest;

// The unit square's corners (0, 0), (1, 0), (0, 1), (1, 1) as columns.
ZtMatrix Square() {
  return Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1});
}

// A tent weight is the product over the axes of one minus the distance, divided by the sum of all
// weights. At (0.25, 0.5) corner (0, 0) gets 0.75 * 0.5 = 0.375. With a fifth point in the centre,
// x = (0.5, 0.5) gives 0.25 per corner and 1 for the centre, a sum of 2, hence 0.125 and 0.5.
TEST_F(ZtNeugebauerInterpolationTest, TentWeights) {
  struct Case {
    ZtMatrix points;
    ZtVector x;
    ZtVector weights;
  } cases[] = {
      {Square(), Vec({0.25, 0.5}), Vec({0.375, 0.125, 0.375, 0.125})},
      {Square(), Vec({2, 0.5}), Vec({0, 0.5, 0, 0.5})},  // clamped onto the box
      {Mat(2, 5, {0, 1, 0, 1, 0.5, 0, 0, 1, 1, 0.5}), Vec({0.5, 0.5}),
       Vec({0.125, 0.125, 0.125, 0.125, 0.5})},
      // A coordinate on which all points agree changes nothing.
      {Mat(3, 4, {0, 1, 0, 1, 0, 0, 1, 1, 4, 4, 4, 4}), Vec({0.25, 0.5, 9}),
       Vec({0.375, 0.125, 0.375, 0.125})},
  };
  for (const Case& c : cases) {
    ZtNeugebauerInterpolation neugebauer;
    neugebauer.Init(c.points, c.points);
    EXPECT_TRUE(VectorNear(neugebauer.CalcWeights(c.x), c.weights, 1e-15));
  }
  ZtNeugebauerInterpolation neugebauer;
  EXPECT_ZT_ERROR(neugebauer.CalcWeights(Vec({0.5, 0.5})), ZtErr::ArgErr);
  neugebauer.Init(Square(), Square());
  EXPECT_ZT_ERROR(neugebauer.CalcWeights(Vec({0.5, 0.5, 0.5})), ZtErr::IndexError);
}

TEST_F(ZtNeugebauerInterpolationTest, CubeBasedAndMultiLinearOnTheSquare) {
  ZtCubeBasedInterpolation cube;
  EXPECT_EQ(cube.GetDelta(), 0);
  cube.Init(Square(), Mat(1, 4, {1, 2, 3, 4}));
  EXPECT_TRUE(VectorNear(cube.CalcWeights(Vec({0.25, 0.5})), Vec({0.375, 0.125, 0.375, 0.125}), 1e-12));
  EXPECT_NEAR(cube.GetDelta(), 0, 1e-12);
  // Outside the square the cube-based weights extrapolate: x = 1.5 gives the left corners (1 -
  // 1.5) * 0.5 = -0.25 each and the right ones 0.75, which still add up to 1.
  const ZtVector outside = cube.CalcWeights(Vec({1.5, 0.5}));
  EXPECT_LT(outside.Min(), 0);
  EXPECT_NEAR(outside.Sum(), 1, 1e-12);
  EXPECT_NEAR(cube.Transform(Vec({1.5, 0.5}))[0], 1 + 1.5 + 2 * 0.5, 1e-12);  // bilinear data extrapolates
  EXPECT_ZT_ERROR(cube.CalcWeights(Vec({0.5, 0.5, 0.5})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(cube.CalcWeights(Vec({0.5})), ZtErr::IndexError);

  ZtMultiLinearInterpolation multi;
  multi.Init(Square(), Square());
  EXPECT_TRUE(VectorNear(multi.CalcWeights(Vec({0.25, 0.5})), Vec({0.375, 0.125, 0.375, 0.125}), 1e-12));
  const ZtVector clipped = multi.CalcWeights(Vec({1.5, 0.5}));
  EXPECT_GE(clipped.Min(), 0);
  EXPECT_NEAR(clipped.Sum(), 1, 1e-12);
  EXPECT_ZT_ERROR(multi.CalcWeights(Vec({0.5, 0.5, 0.5})), ZtErr::IndexError);
}

using EigenMatrix = Eigen::MatrixXd;

// With more points than corners many weight vectors solve the system, so the comparison needs the
// one of least norm, which this decomposition also finds for rank-deficient matrices.
Eigen::VectorXd MinimumNorm(const EigenMatrix& a, const Eigen::VectorXd& b) {
  return a.completeOrthogonalDecomposition().solve(b);
}

Eigen::VectorXd ToEigen(const ZtVector& v) {
  Eigen::VectorXd e(v.GetDim());
  for (int i = 0; i < v.GetDim(); ++i) e(i) = v[i];
  return e;
}

ZtMatrix RandomPoints(ZtRandom& random, int k, int n) {
  ZtMatrix s(k, n, 0);
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < n; ++j) s(i, j) = random.Uniform(0, 1);
  }
  return s;
}

// Both least-squares methods give Eigen's minimum-norm solutions of their
// systems: as many points as corners (square), fewer and more.
TEST_F(ZtNeugebauerInterpolationTest, LeastSquaresWeightsAgreeWithEigen) {
  // The fixed seed repeats the same points on each run; one generator serves all cases, so an
  // extra draw changes every later sample.
  ZtRandom random(23);
  struct Case {
    int k;
    int n;
  } cases[] = {{2, 4}, {2, 3}, {2, 7}, {3, 8}, {3, 5}, {3, 12}};
  for (const Case& c : cases) {
    const ZtMatrix s = RandomPoints(random, c.k, c.n);
    ZtCubeBasedInterpolation cube;
    cube.Init(s, s);
    ZtMultiLinearInterpolation multi;
    multi.Init(s, s);
    for (int trial = 0; trial < 4; ++trial) {
      const ZtVector x = RandomPoints(random, c.k, 1).GetColVector(0);
      // Cube-based: the points' corner weights reproduce the input's.
      const int m = 1 << c.k;
      EigenMatrix corners(m, c.n);
      for (int j = 0; j < c.n; ++j)
        corners.col(j) = ToEigen(ZtHyperSquareTrafo::NormVector2NeugebauerWeights(s.GetColVector(j)));
      const Eigen::VectorXd expected =
          MinimumNorm(corners, ToEigen(ZtHyperSquareTrafo::NormVector2NeugebauerWeights(x)));
      const ZtVector w = cube.CalcWeights(x);
      for (int j = 0; j < c.n; ++j) EXPECT_NEAR(w[j], expected(j), 1e-8) << c.k << " " << c.n;
      EXPECT_NEAR(cube.GetDelta(), (x - s * w).Length(), 1e-12);

      // Multilinear: the weights cancel the monomials of the offsets (scaled
      // by the largest offset), then are clipped and normalised.
      double largest = 0;
      for (int j = 0; j < c.n; ++j) {
        // The scale matters when there are fewer points than monomials: the system then has no
        // exact solution in general, and scaling its rows shifts the least-squares compromise.
        for (int i = 0; i < c.k; ++i) largest = std::max(largest, std::abs(s(i, j) - x[i]));
      }
      EigenMatrix monomials = EigenMatrix::Ones(m, c.n);
      for (int t = 0; t < m; ++t) {
        for (int j = 0; j < c.n; ++j) {
          for (int i = 0; i < c.k; ++i) {
            // Bit i of t decides whether axis i is a factor: t = 3 is the product of the offsets
            // on axes 0 and 1, while t = 0 leaves a row of ones.
            if (t & (1 << i)) monomials(t, j) *= (s(i, j) - x[i]) / largest;
          }
        }
      }
      Eigen::VectorXd unit = Eigen::VectorXd::Zero(m);
      // The row of ones makes the weights sum to 1; the zeros elsewhere make the weighted offsets
      // cancel, so the weights reproduce x.
      unit(0) = 1;
      ZtVector raw(c.n, 0);
      const Eigen::VectorXd solved = MinimumNorm(monomials, unit);
      for (int j = 0; j < c.n; ++j) raw[j] = solved(j);
      ZtWeightInterpolation::ClipWeights(raw);
      // Normalising has to come last, because clipping negative weights changes their sum.
      ZtWeightInterpolation::NormWeights(raw);
      EXPECT_TRUE(VectorNear(multi.CalcWeights(x), raw, 1e-8)) << c.k << " " << c.n;
    }
  }
}

}  // namespace ztneugebauerinterpolation_test
