/*
 * Checks several searches that pick, for a query vector, which columns of a point matrix an
 * interpolation should use. Found carries most cases: it loads the points, runs the query and
 * returns the chosen column ids, whose order is compared too. The searches covered select by count
 * and distance, by shadowing along a direction, by shared faces of a box and by an enclosing
 * simplex. The last test checks the regular simplex built by ZtCalcNormInterpolationPoints.
 */
#include "ZtCurves/ZtFindNearestPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZtCurves/ZtLinearPointInterpolation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztfindnearestpoints_test {

using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtFindNearestPointsTest = zttest::QuietTest;

// Loads the points before querying, because the search works on the set it holds; reloading on
// each call lets one search object serve several point sets in turn.
std::vector<int> Found(ZtFindInterpolationPoints& search, const ZtMatrix& points, const ZtVector& query) {
  search.SetSrcPointSet(points);
  search.FindInterpolationPoints(query);
  const ZtArray<int> ids = search.GetPointIDs();
  std::vector<int> v;
  for (int k = 0; k < ids.GetCount(); ++k) v.push_back(ids[k]);
  return v;
}

TEST_F(ZtFindNearestPointsTest, NearestPoints) {
  // Distances 5, 3, 4, 1 from the origin.
  const ZtMatrix line = Mat(1, 4, {5, 3, 4, 1});
  // A maxDistance of 0 sets no upper limit: {2, 0, 0} still finds points at distances 1 and 3. A
  // count above the number of points returns them all, in column order. The ids are not sorted by
  // distance: with minDistance 2 the point at distance 1 drops out and {2, 1} lists distance 4
  // before 3.
  struct Case {
    int count;
    double minDistance, maxDistance;
    std::vector<int> found;
  } cases[] = {
      {2, 0, 0, {3, 1}}, {0, 0, 0, {}}, {9, 0, 0, {0, 1, 2, 3}}, {2, 2, 0, {2, 1}}, {4, 0, 3.5, {1, 3}},
  };
  for (const Case& c : cases) {
    ZtFindNearestPoints search(c.count, c.minDistance, c.maxDistance);
    EXPECT_EQ(Found(search, line, Vec({0})), c.found)
        << c.count << " " << c.minDistance << " " << c.maxDistance;
  }
  EXPECT_ZT_ERROR(ZtFindNearestPoints(-1, 0, 0), ZtErr::ArgErr);

  ZtFindNearestPointsWeightBlack black(1, 0, 0);
  // With equal fourth coordinates the difference of 10 shrinks to 6 at 50 and to 2 at 100, which
  // fits a factor of 1 - 0.8 * k / 100. Without a fourth coordinate the plain length remains: (3,
  // 4, 0) gives 5.
  EXPECT_DOUBLE_EQ(black.Distance(Vec({10, 0, 0, 50}), Vec({0, 0, 0, 50})), 6);
  EXPECT_DOUBLE_EQ(black.Distance(Vec({10, 0, 0, 100}), Vec({0, 0, 0, 100})), 10 * 0.2);
  EXPECT_DOUBLE_EQ(black.Distance(Vec({3, 4, 0}), Vec({0, 0, 0})), 5);
}

TEST_F(ZtFindNearestPointsTest, RangePoints) {
  ZtFindNextRangePoints range(0);
  // Matrices are written row by row, so the columns are (1, 0) and (3, 0). Both lie in the same
  // direction from the query and the nearer one hides the farther.
  EXPECT_EQ(Found(range, Mat(2, 2, {1, 3, 0, 0}), Vec({0, 0})), std::vector<int>{0});
  EXPECT_EQ(Found(range, Mat(2, 2, {3, 1, 0, 0}), Vec({0, 0})), std::vector<int>{1});  // (3, 0) removed later
  // Points on both sides do not shadow each other.
  EXPECT_EQ(Found(range, Mat(2, 3, {1, -1, 0, 0, 0, 2}), Vec({0, 0})), (std::vector<int>{0, 1, 2}));
  ZtFindNextRangePoints tolerant(0.01);
  // With a tolerance of 0.01 the point at 0.05 hides (1, 0) and also (-1, 0) on the opposite side.
  EXPECT_EQ(Found(tolerant, Mat(2, 3, {1, 0.05, -1, 0, 0, 0}), Vec({0, 0})), std::vector<int>{1});
  // At most 100 points are kept.
  ZtMatrix circle(2, 150, 0);
  for (int j = 0; j < 150; ++j) {
    circle(0, j) = std::cos(j * 2 * M_PI / 150);
    circle(1, j) = std::sin(j * 2 * M_PI / 150);
  }
  EXPECT_EQ(Found(range, circle, Vec({0, 0})).size(), 100u);
}

TEST_F(ZtFindNearestPointsTest, BorderPoints) {
  ZtFindBorderPoints border(Vec({0, 0, 0}), Vec({100, 100, 100}));
  // The columns are (0, 50, 50), (0.0000005, 20, 70), (1, 50, 50) and (100, 100, 0). A query on
  // the face x = 0 accepts the second, whose tiny offset still counts as on the face, but not the
  // third.
  const ZtMatrix points = Mat(3, 4, {0, 0.0000005, 1, 100, 50, 20, 50, 100, 50, 70, 50, 0});
  EXPECT_EQ(Found(border, points, Vec({0, 50, 50})), (std::vector<int>{0, 1}));
  // An inner query lies on no face, so nothing restricts the choice and all columns qualify.
  EXPECT_EQ(Found(border, points, Vec({50, 50, 50})), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Found(border, points, Vec({100, 100, 0})), std::vector<int>{3});
  EXPECT_TRUE(border.CheckBorder(Vec({0, 50, 50}), Vec({0, 1, 1})));
  EXPECT_ZT_ERROR(Found(border, points, Vec({0, 50})), ZtErr::IndexError);
}

TEST_F(ZtFindNearestPointsTest, SimplexAroundTheQuery) {
  const ZtMatrix square = Mat(2, 4, {0, 10, 0, 10, 0, 0, 10, 10});
  ZtFindLinearInterpolationPoints simplex;
  const std::vector<int> found = Found(simplex, square, Vec({2, 3}));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], 0);
  // The triangle holds the query: its affine weights are all non-negative.
  const ZtVector w = ZtLinearPointExtrapolation::AffineWeights(simplex.GetSrcPoints(), Vec({2, 3}));
  EXPECT_GE(w.Min(), -1e-12);
  // On a source point the search stops at that point.
  EXPECT_EQ(Found(simplex, square, Vec({10, 10})), std::vector<int>{3});
  EXPECT_ZT_ERROR(Found(simplex, square, Vec({1, 2, 3})), ZtErr::DimMismatch);
  ZtFindLinearInterpolationPoints empty;
  EXPECT_ZT_ERROR(empty.FindInterpolationPoints(Vec({1, 2})), ZtErr::DimMismatch);
}

TEST_F(ZtFindNearestPointsTest, RegularSimplex) {
  EXPECT_EQ(ZtCalcNormInterpolationPoints(0).Width(), 0);
  EXPECT_EQ(ZtCalcNormInterpolationPoints(1), Mat(1, 2, {-1, 1}));
  const ZtMatrix two = ZtCalcNormInterpolationPoints(2);
  EXPECT_TRUE(VectorNear(two.GetColVector(0), Vec({-std::sqrt(3) / 2, -0.5}), 1e-15));
  EXPECT_TRUE(VectorNear(two.GetColVector(1), Vec({std::sqrt(3) / 2, -0.5}), 1e-15));
  EXPECT_TRUE(VectorNear(two.GetColVector(2), Vec({0, 1}), 1e-15));
  // The n + 1 unit vectors sum to zero, which forces every pairwise product to -1 / n: for n = 2
  // that is -0.5, the cosine of 120 degrees.
  for (int n = 1; n <= 6; ++n) {
    const ZtMatrix m = ZtCalcNormInterpolationPoints(n);
    for (int a = 0; a <= n; ++a) {
      EXPECT_NEAR(m.GetColVector(a).Length(), 1, 1e-12);
      for (int b = a + 1; b <= n; ++b) EXPECT_NEAR(m.GetColVector(a) * m.GetColVector(b), -1.0 / n, 1e-12);
    }
  }
}

}  // namespace ztfindnearestpoints_test
