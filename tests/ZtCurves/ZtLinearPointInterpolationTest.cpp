/*
 * Checks interpolation by affine coordinates: weights that sum to 1 and rebuild the input from the
 * source points are applied to the destination values. The extrapolating form allows negative
 * weights, while the interpolating form is expected to stay within the points. Hand-computed cases
 * on a triangle, a line and a single point come first, then bad input. Random point sets are
 * compared with Eigen's least-squares solution at the end.
 */
#include "ZtCurves/ZtLinearPointInterpolation.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Dense>

#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztlinearpointinterpolation_test {

using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtLinearPointInterpolationTest = zttest::QuietTest;

// The triangle (0, 0), (1, 0), (0, 1) with values 10, 20, 30.
template <class T>
void InitTriangle(T& interpolation) {
  // Types 7 and 9 differ so that the tests can tell which set a result took its type from.
  interpolation.Init(Mat(2, 3, {0, 1, 0, 0, 0, 1}, 7), Mat(1, 3, {10, 20, 30}, 9));
}

TEST_F(ZtLinearPointInterpolationTest, AffineCoordinatesOfATriangle) {
  ZtLinearPointExtrapolation extrapolation;
  ZtLinearPointInterpolation interpolation;
  InitTriangle(extrapolation);
  InitTriangle(interpolation);
  // At (1, 1) the weights are w1 = x = 1, w2 = y = 1 and w0 = 1 - 2 = -1, so the value is -10 + 20
  // + 30 = 40. The interpolating form gives 0, 0.5, 0.5 instead, so its value is 10 + 15 = 25.
  struct Case {
    ZtVector x;
    ZtVector extrapolated;
    double extrapolatedValue;
    ZtVector interpolated;
    double interpolatedValue;
  } cases[] = {
      {Vec({0.25, 0.25}), Vec({0.5, 0.25, 0.25}), 17.5, Vec({0.5, 0.25, 0.25}), 17.5},
      {Vec({1, 1}), Vec({-1, 1, 1}), 40, Vec({0, 0.5, 0.5}), 25},
      {Vec({0, 1}), Vec({0, 0, 1}), 30, Vec({0, 0, 1}), 30},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(VectorNear(extrapolation.CalcWeights(c.x), c.extrapolated, 1e-12));
    EXPECT_NEAR(extrapolation.Transform(c.x)[0], c.extrapolatedValue, 1e-12);
    // The triangle spans the plane, so even an input outside it is rebuilt exactly and leaves no
    // error.
    EXPECT_TRUE(VectorNear(extrapolation.CalcErrorV(c.x), Vec({0, 0}), 1e-12));
    EXPECT_TRUE(VectorNear(interpolation.CalcWeights(c.x), c.interpolated, 1e-12));
    EXPECT_NEAR(interpolation.Transform(c.x)[0], c.interpolatedValue, 1e-12);
  }
  EXPECT_EQ(extrapolation.Transform(Vec({0.25, 0.25})).GetType(), 9u);
  EXPECT_EQ(extrapolation.GetSrcDim(), 2);
  EXPECT_EQ(extrapolation.GetDstDim(5), 1);
  EXPECT_EQ(extrapolation.GetSrcType(), 7u);
  EXPECT_EQ(extrapolation.GetDstType(3), 9u);
  EXPECT_EQ(extrapolation.GetVectorSet(Vec({1, 2, 3})), Mat(1, 3, {10, 20, 30}, 9));
  EXPECT_EQ(extrapolation.CalcDstPoint(Vec({0, 1, 0}))[0], 20);
  // Half of (1, 0) plus half of (0, 1).
  EXPECT_EQ(extrapolation.CalcSrcPoint(Vec({0, 0.5, 0.5})), Vec({0.5, 0.5}));
  // The family answers as a transform.
  EXPECT_STREQ(extrapolation.GetTypeName(), "ZtTrafo");
}

TEST_F(ZtLinearPointInterpolationTest, ProjectionAndSinglePoint) {
  ZtLinearPointExtrapolation line;
  line.Init(Mat(2, 2, {0, 2, 0, 0}), Mat(1, 2, {0, 1}));
  // The foot of (0.5, 1) on the line from (0, 0) to (2, 0) is (0.5, 0), a quarter of the way
  // along. That gives weights 0.75 and 0.25, and the error vector is the input minus the foot, (0,
  // 1).
  const ZtVector x = Vec({0.5, 1});
  EXPECT_TRUE(VectorNear(line.CalcWeights(x), Vec({0.75, 0.25}), 1e-12));
  EXPECT_TRUE(VectorNear(line.CalcErrorV(x), Vec({0, 1}), 1e-12));

  ZtLinearPointInterpolation one;
  one.Init(Mat(2, 1, {3, 4}), Mat(1, 1, {5}));
  // A single point must carry the whole weight of 1, however far away the input is.
  EXPECT_EQ(one.CalcWeights(Vec({-10, 10})), Vec({1}));
  EXPECT_EQ(one.Transform(Vec({-10, 10})), Vec({5}));
}

TEST_F(ZtLinearPointInterpolationTest, BadInput) {
  ZtLinearPointInterpolation interpolation;
  EXPECT_ZT_ERROR(interpolation.Transform(Vec({0.5, 0.5})), ZtErr::ArgErr);
  InitTriangle(interpolation);
  EXPECT_ZT_ERROR(interpolation.Transform(Vec({0.5, 0.5, 0.5})), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(interpolation.CalcWeights(Vec({0.5})), ZtErr::DimMismatch);
  // The refused inputs must leave the object usable: 0.5 * 10 + 0.25 * 20 + 0.25 * 30 = 17.5.
  EXPECT_NEAR(interpolation.Transform(Vec({0.25, 0.25}))[0], 17.5, 1e-12);
}

using EigenMatrix = Eigen::MatrixXd;

// The least-squares solution of least norm.
Eigen::VectorXd MinimumNorm(const EigenMatrix& a, const Eigen::VectorXd& b) {
  return a.completeOrthogonalDecomposition().solve(b);
}

// The affine coordinates equal Eigen's minimum-norm solution of the same
// system, for as many points as d + 1 (square), fewer (overdetermined, the
// input off the points' hull) and more (underdetermined).
TEST_F(ZtLinearPointInterpolationTest, AffineCoordinatesAgreeWithEigen) {
  ZtRandom random(5);
  const int d = 3;
  for (int n : {4, 2, 3, 7, 12}) {
    ZtMatrix s(d, n, 0);
    for (int i = 0; i < d; ++i) {
      for (int j = 0; j < n; ++j) s(i, j) = random.Uniform(-1, 1);
    }
    ZtLinearPointExtrapolation extrapolation;
    // Just the weights are compared, so the source points can serve as destination too.
    extrapolation.Init(s, s);
    for (int trial = 0; trial < 5; ++trial) {
      const ZtVector x = Vec({random.Uniform(-1, 1), random.Uniform(-1, 1), random.Uniform(-1, 1)});
      EigenMatrix a(d, n - 1);
      Eigen::VectorXd b(d);
      for (int i = 0; i < d; ++i) {
        // Differences to the last point remove the sum-to-one condition, leaving n - 1 unknowns.
        // The last weight follows as 1 minus their sum.
        for (int j = 0; j < n - 1; ++j) a(i, j) = s(i, j) - s(i, n - 1);
        b(i) = x[i] - s(i, n - 1);
      }
      const Eigen::VectorXd u = MinimumNorm(a, b);
      const ZtVector w = extrapolation.CalcWeights(x);
      for (int j = 0; j < n - 1; ++j) EXPECT_NEAR(w[j], u(j), 1e-9) << n;
      EXPECT_NEAR(w[n - 1], 1 - u.sum(), 1e-9);
    }
  }
}

}  // namespace ztlinearpointinterpolation_test
