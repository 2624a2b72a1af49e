/*
 * Checks interpolations that look for weights whose weighted sum of the source points hits the
 * input. CalcWeights begins with a start that suits the point set (affine coordinates for few
 * points, trilinear for cube corners, Shepard for scattered ones), refines it and falls back on a
 * descent while the miss is above the limit. GetDelta and GetIter report on that work, so they are
 * read after CalcWeights. Inputs outside the hull separate the convex variants, which stop at the
 * nearest hull point, from the extrapolation.
 */
#include "ZtCurves/ZtGeneralInterpolation.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Dense>

#include "ZtCurves/ZtHyperSquareTrafo.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgeneralinterpolation_test {

using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtGeneralInterpolationTest = zttest::QuietTest;

// The corners of the unit cube in corner order (first coordinate highest).
ZtMatrix CubeCorners() {
  ZtMatrix m(3, 8, 0);
  for (int c = 0; c < 8; ++c) {
    // The highest bit is the first coordinate: corner 6, binary 110, becomes (1, 1, 0).
    for (int k = 0; k < 3; ++k) m(k, c) = (c >> (2 - k)) & 1;
  }
  return m;
}

::testing::AssertionResult Convex(const ZtVector& w) {
  // The bounds are exact, because clipping leaves no rounding below 0 or above 1; the sum is
  // allowed rounding error.
  if (w.Min() < 0 || w.Max() > 1) return ::testing::AssertionFailure() << "weight outside [0, 1]";
  if (std::abs(w.Sum() - 1) > 1e-12) return ::testing::AssertionFailure() << "sum " << w.Sum();
  return ::testing::AssertionSuccess();
}

TEST_F(ZtGeneralInterpolationTest, TriangleTakesTheFewPointsBranch) {
  const ZtMatrix triangle = Mat(2, 3, {0, 1, 0, 0, 0, 1});
  ZtGeneralInterpolation interpolation(0.001, 100);
  interpolation.Init(triangle, triangle);
  EXPECT_TRUE(VectorNear(interpolation.CalcWeights(Vec({0.25, 0.25})), Vec({0.5, 0.25, 0.25}), 1e-12));
  // Delta is the distance between the input and the weighted sum of the source points, so it is
  // zero inside the triangle.
  EXPECT_NEAR(interpolation.GetDelta(), 0, 1e-12);
  EXPECT_EQ(interpolation.GetIter(), 0);

  // Outside: the clipped affine coordinates (-1, 1, 1) -> (0, 1/2, 1/2) miss
  // (1, 1) by 0.707; the descent moves towards the nearest convex point.
  const ZtVector w = interpolation.CalcWeights(Vec({1, 1}));
  EXPECT_TRUE(Convex(w));
  // The hull point nearest to (1, 1) is (0.5, 0.5), at distance sqrt(0.5).
  EXPECT_NEAR(interpolation.GetDelta(), std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(interpolation.GetDelta(), (Vec({1, 1}) - triangle * w).Length(), 1e-12);
  const ZtVector beyond = interpolation.CalcWeights(Vec({-1, -1}));
  EXPECT_TRUE(VectorNear(beyond, Vec({1, 0, 0}), 1e-3));  // the corner nearest to (-1, -1)

  ZtGeneralInterpolation one(0.001, 100);
  one.Init(Mat(2, 1, {4, 4}), Mat(1, 1, {7}));
  // A single point takes the whole weight however far away the input is.
  EXPECT_EQ(one.CalcWeights(Vec({0, 0})), Vec({1}));
  ZtGeneralInterpolation line(0.001, 100);
  line.Init(Mat(1, 2, {0, 4}), Mat(1, 2, {0, 8}));
  // The input 1 lies a quarter of the way from 0 to 4, giving 0.75 and 0.25, and the destinations
  // 0 and 8 then blend to 2.
  EXPECT_TRUE(VectorNear(line.CalcWeights(Vec({1})), Vec({0.75, 0.25}), 1e-12));
  EXPECT_NEAR(line.Transform(Vec({1}))[0], 2, 1e-12);
}

// The few-points branch equals Eigen's affine coordinates, negatives set to
// 0, clamped and normalised (the limit set high so that no descent follows).
TEST_F(ZtGeneralInterpolationTest, FewPointsAgreeWithEigen) {
  ZtRandom random(13);
  for (int d : {2, 3, 4}) {
    // With d + 1 points the system is square; with d points it has more equations than unknowns
    // and the solution is the least-squares one.
    for (int n : {d, d + 1}) {
      ZtMatrix s(d, n, 0);
      for (int i = 0; i < d; ++i) {
        for (int j = 0; j < n; ++j) s(i, j) = random.Uniform(0, 1);
      }
      ZtGeneralInterpolation interpolation(1e9, 100);
      interpolation.Init(s, s);
      for (int trial = 0; trial < 10; ++trial) {
        ZtVector x(d, 0);
        for (int i = 0; i < d; ++i) x[i] = random.Uniform(-0.5, 1.5);
        Eigen::MatrixXd a(d, n - 1);
        Eigen::VectorXd b(d);
        for (int i = 0; i < d; ++i) {
          // Taking the last point as origin removes the condition that the weights sum to 1; its
          // own weight is recovered afterwards as 1 minus the others.
          for (int j = 0; j < n - 1; ++j) a(i, j) = s(i, j) - s(i, n - 1);
          b(i) = x[i] - s(i, n - 1);
        }
        const Eigen::VectorXd u = a.completeOrthogonalDecomposition().solve(b);
        ZtVector expected(n, 0);
        for (int j = 0; j < n - 1; ++j) expected[j] = u(j);
        expected[n - 1] = 1 - u.sum();
        // The order matters. For (-0.5, 1.2, 0.3) the clips give (0, 1, 0.3) and normalising gives
        // about (0, 0.77, 0.23); normalising first would keep the negative weight.
        ZtWeightInterpolation::ClipNegativeWeights(expected);
        ZtWeightInterpolation::ClipWeights(expected);
        ZtWeightInterpolation::NormWeights(expected);
        EXPECT_TRUE(VectorNear(interpolation.CalcWeights(x), expected, 1e-9)) << d << " " << n;
      }
    }
  }
}

TEST_F(ZtGeneralInterpolationTest, CubeCornersKeepTheTrilinearStart) {
  ZtGeneralInterpolation interpolation(0.001, 100);
  interpolation.Init(CubeCorners(), CubeCorners());
  ZtRandom random(3);
  for (int i = 0; i < 10; ++i) {
    const ZtVector x = Vec({random.Uniform(0, 1), random.Uniform(0, 1), random.Uniform(0, 1)});
    EXPECT_TRUE(
        VectorNear(interpolation.CalcWeights(x), ZtHyperSquareTrafo::NormVector2NeugebauerWeights(x), 1e-15));
    EXPECT_NEAR(interpolation.GetDelta(), 0, 1e-12);
  }
  // Outside the hull: convex weights and the distance to the cube.
  const ZtVector w = interpolation.CalcWeights(Vec({1.5, 0.5, 0.5}));
  EXPECT_TRUE(Convex(w));
  // The nearest point of the cube is (1, 0.5, 0.5), half a unit away.
  EXPECT_NEAR(interpolation.GetDelta(), 0.5, 1e-3);
  EXPECT_GT(interpolation.GetDelta(), 0);
  EXPECT_ZT_ERROR(interpolation.CalcWeights(Vec({0.5, 0.5})), ZtErr::DimMismatch);
  ZtGeneralInterpolation empty(0.001, 100);
  EXPECT_ZT_ERROR(empty.CalcWeights(Vec({0.5})), ZtErr::ArgErr);
}

TEST_F(ZtGeneralInterpolationTest, ScatteredPointsRefineTowardsTheInput) {
  ZtRandom random(19);
  ZtMatrix s(3, 40, 0);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 40; ++j) s(i, j) = random.Uniform(0, 1);
  }
  ZtGeneralInterpolation interpolation(0.001, 100);
  interpolation.Init(s, s);
  for (int trial = 0; trial < 20; ++trial) {
    // Convex weights can bring delta down to 0.001 only if the input lies in the hull or that
    // close to it, so inputs stay in the middle of the unit cube that holds the points.
    const ZtVector x = Vec({random.Uniform(0.3, 0.7), random.Uniform(0.3, 0.7), random.Uniform(0.3, 0.7)});
    const ZtVector w = interpolation.CalcWeights(x);
    EXPECT_TRUE(Convex(w));
    EXPECT_LE(interpolation.GetDelta(), 0.001);
    EXPECT_NEAR((x - s * w).Length(), interpolation.GetDelta(), 1e-12);
    EXPECT_LE(interpolation.GetIter(), 100);
  }
  // On a known point the Shepard start is that point alone, returned at
  // once: the iteration count of the call before stays.
  const int iter = interpolation.GetIter();
  EXPECT_EQ(interpolation.CalcWeights(s.GetColVector(7))[7], 1);
  EXPECT_EQ(interpolation.GetIter(), iter);
  // Delta is updated on this early return although the iteration count is not.
  EXPECT_EQ(interpolation.GetDelta(), 0);
}

// A customisation of the descent is reached only when the refinement leaves
// delta above the limit.
class CountingOptimizer : public ZtGeneralInterpolation {
 public:
  using ZtGeneralInterpolation::ZtGeneralInterpolation;
  // Counts and then forwards, so the weights are those of the base class.
  void OptimizeWeights(const ZtVector& x, ZtVector& w) override {
    ++calls;
    ZtGeneralInterpolation::OptimizeWeights(x, w);
  }
  int calls = 0;
};

TEST_F(ZtGeneralInterpolationTest, OptimizeWeightsIsTheLastResort) {
  CountingOptimizer interpolation(0.001, 0);
  interpolation.Init(CubeCorners(), CubeCorners());
  interpolation.CalcWeights(Vec({0.2, 0.3, 0.4}));
  // Inside the cube the trilinear start already hits the input, so the descent is not called.
  EXPECT_EQ(interpolation.calls, 0);
  // Max iterations 0: no refinement, and the descent runs no pass; it only
  // measures delta again.
  const ZtVector w = interpolation.CalcWeights(Vec({1.5, 0.5, 0.5}));
  EXPECT_EQ(interpolation.calls, 1);
  EXPECT_EQ(interpolation.GetIter(), 0);
  // The start clamps the input to the cube: (1, 0.5, 0.5) puts 0.25 on each of the four corners
  // with first coordinate 1.
  EXPECT_TRUE(VectorNear(w, ZtHyperSquareTrafo::NormVector2NeugebauerWeights(Vec({1, 0.5, 0.5})), 1e-15));
  EXPECT_NEAR(interpolation.GetDelta(), 0.5, 1e-12);
}

TEST_F(ZtGeneralInterpolationTest, ExtrapolationLeavesTheHull) {
  const ZtMatrix square = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1});
  const ZtMatrix values = Mat(1, 4, {0, 1, 2, 3});  // 1 x + 2 y
  const ZtVector x = Vec({1.5, 0.5});
  ZtGeneralInterpolation interpolation(0.001, 100);
  interpolation.Init(square, values);
  ZtGeneralExtrapolation extrapolation(0.001, 100);
  extrapolation.Init(square, values);
  EXPECT_TRUE(Convex(interpolation.CalcWeights(x)));
  EXPECT_NEAR(interpolation.GetDelta(), 0.5, 1e-3);
  const ZtVector w = extrapolation.CalcWeights(x);
  // A point outside the hull cannot be reached by non-negative weights that sum to 1, so at least
  // one has to be negative.
  EXPECT_LT(w.Min(), 0);
  EXPECT_NEAR(w.Sum(), 1, 1e-12);
  EXPECT_LT(extrapolation.GetDelta(), 0.001);
  // The exact value is 1.5 + 2 * 0.5 = 2.5. The values rise by at most sqrt(5) per unit of
  // distance, so a delta below 0.001 shifts the output by less than 0.0023.
  EXPECT_NEAR(extrapolation.Transform(x)[0], 2.5, 0.01);
}

TEST_F(ZtGeneralInterpolationTest, DalvernDescent) {
  ZtDalvernInterpolation dalvern;
  dalvern.Init(Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1}), Mat(1, 4, {0, 1, 2, 3}));
  // These are the bilinear products in column order: 0.75 * 0.5, 0.25 * 0.5, 0.75 * 0.5 and 0.25 *
  // 0.5.
  EXPECT_TRUE(VectorNear(dalvern.CalcWeights(Vec({0.25, 0.5})), Vec({0.375, 0.125, 0.375, 0.125}), 1e-15));
  EXPECT_NEAR(dalvern.GetDelta(), 0, 1e-12);
  const ZtVector w = dalvern.CalcWeights(Vec({2, 0.5}));
  EXPECT_TRUE(Convex(w));
  EXPECT_NEAR(dalvern.GetDelta(), 1, 1e-3);
  EXPECT_ZT_ERROR(dalvern.CalcWeights(Vec({1, 2, 3})), ZtErr::DimMismatch);
}

}  // namespace ztgeneralinterpolation_test
