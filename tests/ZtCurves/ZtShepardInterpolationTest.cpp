#include "ZtCurves/ZtShepardInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztshepardinterpolation_test {

using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtShepardInterpolationTest = zttest::QuietTest;

TEST_F(ZtShepardInterpolationTest, WeightsByCoefficient) {
  struct Case {
    double p;
    ZtMatrix points;  // one row: the input is 0
    ZtVector weights;
  } cases[] = {
      {2, Mat(1, 2, {1, -2}), Vec({0.8, 0.2})},
      {1, Mat(1, 2, {1, -2}), Vec({2.0 / 3, 1.0 / 3})},
      {3, Mat(1, 2, {1, 2}), Vec({8.0 / 9, 1.0 / 9})},
      {0, Mat(1, 3, {1, 2, 5}), Vec({1.0 / 3, 1.0 / 3, 1.0 / 3})},
      // An input on two coincident points takes those two alone.
      {2, Mat(1, 3, {0, 3, 0}), Vec({0.5, 0, 0.5})},
      // A kernel (p <= 0) blends an exact hit with the others.
      {-1, Mat(1, 2, {0, 1}), Vec({1 / (1 + std::exp(-1.0)), std::exp(-1.0) / (1 + std::exp(-1.0))})},
      // Weights that all underflow become equal, never NaN.
      {-1, Mat(1, 2, {1000, 2000}), Vec({0.5, 0.5})},
  };
  for (const Case& c : cases) {
    ZtShepardInterpolation shepard(c.p);
    shepard.Init(c.points, c.points);
    EXPECT_TRUE(VectorNear(shepard.CalcWeights(Vec({0})), c.weights, 1e-12)) << c.p;
  }
  ZtShepardInterpolation shepard(5);
  shepard.SetCoefficient(1);
  EXPECT_TRUE(VectorNear(shepard.DistanceToWeights(Vec({1, 2})), Vec({2.0 / 3, 1.0 / 3}), 1e-15));
  EXPECT_TRUE(VectorNear(shepard.DistanceSqrToWeights(Vec({1, 4})), Vec({2.0 / 3, 1.0 / 3}), 1e-15));
  EXPECT_TRUE(VectorNear(shepard.DistanceToWeights(Vec({0, 2})), Vec({1, 0}), 0));
}

TEST_F(ZtShepardInterpolationTest, ReproducesKnownPoints) {
  const ZtMatrix src = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1});
  const ZtMatrix dst = Mat(3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5);
  ZtShepardInterpolation shepard(2);
  shepard.Init(src, dst);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(shepard.Transform(src.GetColVector(j)), dst.GetColVector(j));
  EXPECT_EQ(shepard.Transform(Vec({0.3, 0.3})).GetType(), 5u);
  // An input of fewer coordinates compares only those; more are refused.
  EXPECT_TRUE(VectorNear(shepard.CalcDistancesSqr(Vec({1})), Vec({1, 0, 1, 0}), 0));
  EXPECT_ZT_ERROR(shepard.CalcWeights(Vec({1, 2, 3})), ZtErr::IndexError);
  ZtShepardInterpolation empty(2);
  EXPECT_ZT_ERROR(empty.Transform(Vec({1, 2})), ZtErr::ArgErr);
}

TEST_F(ZtShepardInterpolationTest, SmoothWeights) {
  const ZtMatrix points = Mat(1, 2, {0, 1});
  for (double h : {1.0, -1.0}) {
    ZtSmoothInterpolation smooth(h);
    smooth.Init(points, points);
    EXPECT_TRUE(VectorNear(smooth.CalcWeights(Vec({0})), Vec({2.0 / 3, 1.0 / 3}), 1e-15)) << h;
  }
  ZtSmoothInterpolation smooth(0);
  EXPECT_ZT_ERROR(smooth.CalcWeights(Vec({0})), ZtErr::ArgErr);  // before looking at the points
  smooth.Init(points, points);
  EXPECT_ZT_ERROR(smooth.Transform(Vec({0})), ZtErr::ArgErr);
  smooth.SetWidth(1e-3);
  // Far from every point all weights underflow: equal weights.
  EXPECT_TRUE(VectorNear(smooth.CalcWeights(Vec({50})), Vec({0.5, 0.5}), 0));
  EXPECT_ZT_ERROR(smooth.CalcWeights(Vec({0, 0})), ZtErr::DimMismatch);
  ZtSmoothInterpolation empty(1);
  EXPECT_ZT_ERROR(empty.CalcWeights(Vec({0})), ZtErr::ArgErr);
}

}  // namespace ztshepardinterpolation_test
