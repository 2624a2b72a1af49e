#include "ZtCurves/ZtFindInterpolationPoints.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "ZtCurves/ZtKDVectorTree.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztfindinterpolationpoints_test {

using zttest::Mat;
using zttest::Vec;
using ZtFindInterpolationPointsTest = zttest::QuietTest;

std::vector<int> Ids(const ZtFindInterpolationPoints& search) {
  const ZtArray<int> ids = search.GetPointIDs();
  std::vector<int> v;
  for (int k = 0; k < ids.GetCount(); ++k) v.push_back(ids[k]);
  return v;
}

// The corners of a 10 x 10 square, optionally with more points.
ZtMatrix Square(std::initializer_list<double> extraX = {}, std::initializer_list<double> extraY = {}) {
  const int n = 4 + static_cast<int>(extraX.size());
  ZtMatrix m(2, n, 0);
  const double xs[4] = {0, 10, 0, 10}, ys[4] = {0, 0, 10, 10};
  for (int j = 0; j < 4; ++j) {
    m(0, j) = xs[j];
    m(1, j) = ys[j];
  }
  int j = 4;
  for (double x : extraX) m(0, j++) = x;
  j = 4;
  for (double y : extraY) m(1, j++) = y;
  return m;
}

TEST_F(ZtFindInterpolationPointsTest, SectorOrderAndExactHit) {
  struct Case {
    ZtMatrix points;
    ZtVector query;
    std::vector<int> fullScan;
    std::vector<int> tree;
  } cases[] = {
      {Square(), Vec({5, 5}), {3, 2, 1, 0}, {3, 2, 1, 0}},
      // A point closer than the margin ends the full scan alone; the tree has
      // no such shortcut.
      {Square({5}, {5.05}), Vec({5, 5}), {4}, {4, 2, 1, 0}},
      // On the query's coordinate a point counts as at or above it.
      {Square({5}, {0}), Vec({5, 5}), {3, 2, 4, 0}, {3, 2, 4, 0}},
      // Empty sectors are left out.
      {Mat(2, 2, {0, 10, 0, 10}), Vec({5, 5}), {1, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    ZtFindNextSectorPoints scan(0.01);
    scan.SetSrcPointSet(c.points);
    scan.FindInterpolationPoints(c.query);
    EXPECT_EQ(Ids(scan), c.fullScan);
    ZtKDFindNextSectorPoints tree;
    tree.SetSrcPointSet(c.points);
    tree.FindInterpolationPoints(c.query);
    EXPECT_EQ(Ids(tree), c.tree);
  }
}

// Outside the value range the sectors are taken around the query clamped
// into [min + margin, max - margin] (one range for all axes); the full scan
// still measures distances to the query itself.
TEST_F(ZtFindInterpolationPointsTest, QueriesOutsideTheRange) {
  // Points on a line y = 0 from 0 to 10, and (10, 10) making the range 0-10.
  const ZtMatrix points = Mat(2, 4, {0, 4, 6, 10, 0, 0, 0, 10});
  ZtFindNextSectorPoints scan(0.5);
  scan.SetSrcPointSet(points);
  scan.FindInterpolationPoints(Vec({5, -20}));
  // Clamped query (5, 0.5): (6, 0) lies in sector 2, (4, 0) in 3, (10, 10)
  // in 0; (0, 0) is in sector 3 but farther than (4, 0).
  EXPECT_EQ(Ids(scan), (std::vector<int>{3, 2, 1}));

  // The distances of the full scan go to the unclamped query: of two points
  // in one sector, the nearer to the query wins, not the nearer to the
  // clamped one.
  const ZtMatrix two = Mat(2, 3, {0, 1, 10, 0, 9, 10});
  ZtFindNextSectorPoints wide(0.5);
  wide.SetSrcPointSet(two);
  wide.FindInterpolationPoints(Vec({-100, 50}));  // clamped (0.5, 9.5)
  EXPECT_EQ(Ids(wide), (std::vector<int>{2, 1, 0}));
}

TEST_F(ZtFindInterpolationPointsTest, CandidateLists) {
  ZtFindNextSectorPoints scan(0.01);
  scan.SetSrcPointSet(Square({8, 9}, {8, 9}));
  const int listed[] = {5, 0, 4};
  scan.FindSectorPoints(Vec({5, 5}), 3, listed);
  EXPECT_EQ(Ids(scan), (std::vector<int>{4, 0}));  // 4 nearer than 5 in sector 0
  scan.FindSectorPoints(Vec({5, 5}), 0, listed);   // count 0: every column
  EXPECT_EQ(Ids(scan), (std::vector<int>{4, 2, 1, 0}));
  // Equal distances within a sector: the earliest in the list stays.
  // (6, 7) and (7, 6) share sector 0 at equal distance from (5, 5).
  ZtFindNextSectorPoints ties(0.01);
  ties.SetSrcPointSet(Mat(2, 4, {0, 10, 6, 7, 0, 10, 7, 6}));
  const int order[] = {3, 2, 1, 0};
  ties.FindSectorPoints(Vec({5, 5}), 4, order);
  EXPECT_EQ(Ids(ties), (std::vector<int>{3, 0}));
  const int reversed[] = {2, 3, 1, 0};
  ties.FindSectorPoints(Vec({5, 5}), 4, reversed);
  EXPECT_EQ(Ids(ties), (std::vector<int>{2, 0}));

  const int bad[] = {0, 6};
  EXPECT_ZT_ERROR(scan.FindSectorPoints(Vec({5, 5}), 2, bad), ZtErr::IndexError);
  const int negative[] = {-1};
  EXPECT_ZT_ERROR(scan.FindSectorPoints(Vec({5, 5}), 1, negative), ZtErr::IndexError);
  EXPECT_EQ(Ids(scan), (std::vector<int>{4, 2, 1, 0}));  // the last result stays
}

TEST_F(ZtFindInterpolationPointsTest, ChosenColumns) {
  ZtFindNextSectorPoints scan(0.01);
  scan.SetSrcPointSet(Mat(2, 4, {0, 10, 0, 10, 0, 0, 10, 10}, 5));
  scan.SetDstPointSet(Mat(1, 4, {100, 110, 120, 130}, 6));
  scan.FindInterpolationPoints(Vec({5, 5}));
  EXPECT_EQ(scan.GetSrcPoints(), Mat(2, 4, {10, 0, 10, 0, 10, 10, 0, 0}, 5));
  EXPECT_EQ(scan.GetDstPoints(), Mat(1, 4, {130, 120, 110, 100}, 6));
  scan.SetDstPointSet(Mat(1, 2, {1, 2}));
  EXPECT_ZT_ERROR(scan.GetDstPoints(), ZtErr::IndexError);
  scan.SetDstPointSet(ZtMatrix());
  EXPECT_EQ(scan.GetDstPoints().Height(), 0);

  ZtKDFindNextSectorPoints tree;
  tree.FindInterpolationPoints(Vec({5, 5}));  // before any source set
  EXPECT_TRUE(Ids(tree).empty());
  EXPECT_EQ(tree.GetSrcPoints().Width(), 0);
  EXPECT_STREQ(tree.GetTypeName(), "ZtObject");
}

TEST_F(ZtFindInterpolationPointsTest, RefusedSearchesChangeNothing) {
  ZtFindNextSectorPoints scan(0.01);
  EXPECT_ZT_ERROR(scan.FindInterpolationPoints(Vec({5, 5})), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(scan.SetSrcPointSet(ZtMatrix()), ZtErr::DimMismatch);
  ZtKDFindNextSectorPoints tree;
  EXPECT_ZT_ERROR(tree.SetSrcPointSet(ZtMatrix(2, 0, 0)), ZtErr::DimMismatch);
  tree.FindInterpolationPoints(Vec({5, 5}));
  EXPECT_TRUE(Ids(tree).empty());

  scan.SetSrcPointSet(Square());
  tree.SetSrcPointSet(Square());
  scan.FindInterpolationPoints(Vec({5, 5}));
  tree.FindInterpolationPoints(Vec({5, 5}));
  EXPECT_ZT_ERROR(scan.FindInterpolationPoints(Vec({5})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tree.FindInterpolationPoints(Vec({5})), ZtErr::IndexError);
  EXPECT_EQ(Ids(scan), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(Ids(tree), (std::vector<int>{3, 2, 1, 0}));

  ZtMatrix wide(ZtKDVectorTree::kMaxSectorDim + 1, 2, 0);
  wide.Fill(1);
  wide(0, 1) = 2;
  scan.SetSrcPointSet(wide);
  tree.SetSrcPointSet(wide);
  EXPECT_ZT_ERROR(scan.FindInterpolationPoints(wide.GetColVector(0)), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(tree.FindInterpolationPoints(wide.GetColVector(0)), ZtErr::ArgErr);
}

// The tree search equals a brute-force nearest point per orthant around the
// clamped query, distances to the clamped query.
TEST_F(ZtFindInterpolationPointsTest, TreeSearchAgreesWithBruteForce) {
  ZtRandom random(77);
  for (int d : {2, 3, 4}) {
    ZtMatrix points(d, 300, 0);
    for (int i = 0; i < d; ++i) {
      for (int j = 0; j < 300; ++j) points(i, j) = random.Uniform(0, 100);
    }
    ZtKDFindNextSectorPoints tree;
    tree.SetSrcPointSet(points);
    const double lo = points.Min() + 0.001 * (points.Max() - points.Min());
    const double hi = points.Max() - 0.001 * (points.Max() - points.Min());
    for (int trial = 0; trial < 50; ++trial) {
      ZtVector q(d, 0);
      for (int i = 0; i < d; ++i) q[i] = random.Uniform(-20, 120);
      tree.FindInterpolationPoints(q);
      ZtVector c = q;
      c.Limit(lo, hi);
      const std::vector<int> expected = zttest::NearestPerOrthant(points, c);
      EXPECT_EQ(Ids(tree), expected);
    }
  }
}

}  // namespace ztfindinterpolationpoints_test
