/*
 * Ties a search object to an interpolation object and checks what passes between them. For an
 * input, the search picks source columns, the set hands those columns and the destination columns
 * of the same index to the interpolation, and the interpolation computes the result. The tests
 * keep raw pointers to both partners, so after a Transform they can read which points were passed
 * on. Reference counts, mismatched column counts and a variant that also carries function values
 * are covered too.
 */
#include "ZtCurves/ZtInterpolationPointSet.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Dense>

#include "ZtCurves/ZtFindNearestPoints.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtLinearPointInterpolation.h"
#include "ZtCurves/ZtShepardInterpolation.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinterpolationpointset_test {

using zttest::CountingTrafo;
using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtInterpolationPointSetTest = zttest::QuietTest;

// Corners as columns in the order (0, 0), (1, 0), (0, 1), (1, 1), with type 3. Column j belongs to
// column j of Values(), so the two must keep the same order.
const ZtMatrix& Square() {
  static const ZtMatrix square = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1}, 3);
  return square;
}

const ZtMatrix& Values() {
  static const ZtMatrix values = Mat(1, 4, {10, 20, 30, 50}, 4);
  return values;
}

TEST_F(ZtInterpolationPointSetTest, NearACornerOnlyThatCorner) {
  ZtGeneralInterpolation* interpolation = new ZtGeneralInterpolation(0.001, 100);
  ZtFindNextSectorPoints* search = new ZtFindNextSectorPoints(0.01);
  // The set takes over one reference to each partner, so the test needs a second one to read them
  // after the set is gone.
  interpolation->NewRef();
  search->NewRef();
  {
    ZtInterpolationPointSet set(interpolation, search, true);
    set.SetSrcPoints(Square());
    set.SetDstPoints(Values());
    EXPECT_EQ(set.GetSrcDim(), 2);
    EXPECT_EQ(set.GetDstDim(0), 1);
    EXPECT_EQ(set.GetSrcType(), 3u);
    EXPECT_EQ(set.GetDstType(0), 4u);
    // The input is 0.0707 from corner (1, 0), a squared distance of 0.005. That corner's value 20
    // comes back exactly, with the destination set's type 4.
    EXPECT_EQ(set.Transform(Vec({0.95, 0.05})), Vec({20}, 4));
    EXPECT_EQ(interpolation->GetSrcPoints().Width(), 1);
    // Inside, all four corners around the input: bilinear.
    EXPECT_NEAR(set.Transform(Vec({0.5, 0.5}))[0], 27.5, 1e-9);
    // With four points passed on, the centre gives their mean, (10 + 20 + 30 + 50) / 4 = 27.5.
    EXPECT_EQ(interpolation->GetSrcPoints().Width(), 4);
    EXPECT_EQ(interpolation->RefCount(), 2);
  }
  EXPECT_EQ(interpolation->RefCount(), 1);
  EXPECT_EQ(search->RefCount(), 1);
  interpolation->Delete();
  search->Delete();
}

TEST_F(ZtInterpolationPointSetTest, NullPartnersAndPassedErrors) {
  ZtShepardInterpolation* shepard = new ZtShepardInterpolation(2);
  // The failed construction below uses up one reference. The one left over goes to the set built
  // later, so the test does not delete shepard itself.
  shepard->NewRef();
  EXPECT_ZT_ERROR(ZtInterpolationPointSet(shepard, nullptr, true), ZtErr::ArgErr);
  EXPECT_EQ(shepard->RefCount(), 1);  // the adopted reference was released
  EXPECT_ZT_ERROR(ZtInterpolationPointSet(nullptr, new ZtFindNextSectorPoints(0.01), true), ZtErr::ArgErr);

  ZtKDFindNextSectorPoints* tree = new ZtKDFindNextSectorPoints();
  ZtInterpolationPointSet set(shepard, tree, true);
  EXPECT_EQ(set.GetDstDim(0), 0);
  set.SetDstPoints(Values());
  EXPECT_EQ(set.GetDstDim(0), 1);  // the destination set's rows, whatever was chosen
  set.SetSrcPoints(Square());
  set.SetDstPoints(Mat(1, 2, {1, 2}));
  // Two destination columns for four source points are accepted when set. The mismatch shows up
  // when a chosen point has no destination column.
  EXPECT_ZT_ERROR(set.Transform(Vec({0.5, 0.5})), ZtErr::IndexError);
  set.SetDstPoints(Values());
  EXPECT_ZT_ERROR(set.Transform(Vec({0.5})), ZtErr::IndexError);
}

TEST_F(ZtInterpolationPointSetTest, CombinedSetPassesTheChosenFunctionValues) {
  // Gives 10, 20, 30, 40 at the corners, so against Values() the residuals are 0, 0, 0 and 10.
  auto affine = [](const ZtVector& v) { return Vec({10 + 10 * v[0] + 20 * v[1]}); };
  CountingTrafo* f = new CountingTrafo(2, 1, affine);
  // The flag is false because the test keeps its own reference to f, reads its counter and deletes
  // it at the end.
  ZtCombinedInterpolation* combined = new ZtCombinedInterpolation(new ZtShepardInterpolation(2), f, false);
  ZtCombinedInterpolationPointSet set(combined, new ZtFindNextSectorPoints(0.01), true);
  set.SetSrcPoints(Square());
  set.SetDstPoints(Values());
  const ZtVector x = Vec({0.3, 0.6});

  // Without function points the residuals come from f at the chosen points.
  const ZtVector computed = set.Transform(x);
  // One call for x itself and one for each of the four chosen corners.
  EXPECT_EQ(f->calls, 1 + 4);
  // With them, f runs only for x, and the values of the chosen points go
  // along: values 1 above f's shift the result down by 1.
  ZtMatrix values(1, 4, 0);
  for (int j = 0; j < 4; ++j) values(0, j) = affine(Square().GetColVector(j))[0] + 1;
  set.SetFuncPoints(values);
  const int before = f->calls;
  // The residuals drop from 0, 0, 0, 10 to -1, -1, -1, 9. Weights that sum to 1 turn that into a
  // shift of exactly -1.
  EXPECT_TRUE(VectorNear(set.Transform(x), computed - Vec({1}), 1e-12));
  EXPECT_EQ(f->calls, before + 1);
  // A chosen point without a function column.
  set.SetFuncPoints(Mat(1, 2, {1, 2}));
  EXPECT_ZT_ERROR(set.Transform(x), ZtErr::IndexError);
  f->Delete();
}

// The linear interpolation inside a set weights the points its search chose
// as Eigen's minimum-norm least-squares solution over those points does.
TEST_F(ZtInterpolationPointSetTest, LinearWeightsOfTheChosenPointsAgreeWithEigen) {
  ZtRandom random(61);
  ZtMatrix points(3, 200, 0);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 200; ++j) points(i, j) = random.Uniform(0, 1);
  }
  // In three dimensions 4 points fix the weights, 3 leave the input off their plane in general,
  // and 6 leave a choice that the least norm settles.
  for (int k : {3, 4, 6}) {
    ZtLinearPointExtrapolation* linear = new ZtLinearPointExtrapolation();
    ZtFindNearestPoints* nearest = new ZtFindNearestPoints(k, 0, 0);
    ZtInterpolationPointSet set(linear, nearest, true);
    set.SetSrcPoints(points);
    set.SetDstPoints(points);
    for (int trial = 0; trial < 10; ++trial) {
      const ZtVector x = Vec({random.Uniform(0, 1), random.Uniform(0, 1), random.Uniform(0, 1)});
      // Called for its side effect: it leaves the chosen points in both nearest and linear, which
      // the lines below read.
      set.Transform(x);
      const ZtMatrix chosen = nearest->GetSrcPoints();
      ASSERT_EQ(linear->GetSrcPoints(), chosen);
      Eigen::MatrixXd a(3, k - 1);
      Eigen::VectorXd b(3);
      for (int i = 0; i < 3; ++i) {
        // Taking the last point as origin builds the sum-to-one condition into the system: k - 1
        // unknowns remain, and the last weight is 1 minus their sum.
        for (int j = 0; j < k - 1; ++j) a(i, j) = chosen(i, j) - chosen(i, k - 1);
        b(i) = x[i] - chosen(i, k - 1);
      }
      const Eigen::VectorXd u = a.completeOrthogonalDecomposition().solve(b);
      const ZtVector w = linear->CalcWeights(x);
      for (int j = 0; j < k - 1; ++j) EXPECT_NEAR(w[j], u(j), 1e-9) << k;
      EXPECT_NEAR(w[k - 1], 1 - u.sum(), 1e-9);
    }
  }
}

}  // namespace ztinterpolationpointset_test
