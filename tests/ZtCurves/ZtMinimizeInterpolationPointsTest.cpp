/*
 * Tests two ways of thinning a set of interpolation points: keeping those a finder uses for given
 * samples, and removing one point at a time at the least cost. Two small subclasses fix the
 * reported ids and the costs beforehand, so the expected survivors can be worked out by hand.
 * Costs recorded by one removal steer the next, which makes the order of steps within a test
 * matter. The remaining cases cover the real statistics, the sort of ids by cost and the minimised
 * weights.
 */
#include "ZtCurves/ZtMinimizeInterpolationPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "ZtCurves/ZtExtractInterpolationPoints.h"
#include "ZtCurves/ZtFindNearestPoints.h"
#include "ZtCurves/ZtMinimizeErrorInterpolation.h"
#include "ZtMath/ZtStatistic.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztminimizeinterpolationpoints_test {

using zttest::Mat;
using zttest::Vec;
using ZtMinimizeInterpolationPointsTest = zttest::QuietTest;

std::vector<int> Ids(const ZtArray<int>& ids) {
  std::vector<int> v;
  for (int k = 0; k < ids.GetCount(); ++k) v.push_back(ids[k]);
  return v;
}

// A search that reports a fixed list.
class FixedSearch : public ZtFindInterpolationPoints {
 public:
  // Id 0 exists in the four-point square and 99 does not, so the error arises only after a valid
  // id has been handled.
  void FindInterpolationPoints(const ZtVector&) override {
    ZtArray<int> ids(2);
    ids[0] = 0;
    ids[1] = 99;
    SetPointIDs(ids);
  }
};

TEST_F(ZtMinimizeInterpolationPointsTest, ExtractTheUsedPoints) {
  // Values are listed row by row, so the columns are the points (0,0), (1,0), (0,1) and (1,1).
  const ZtMatrix square = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1}, 5);
  ZtExtractInterpolationPoints extract(square);
  extract.CalcInterpolationsPoints(ZtMatrix(2, 0, 0), nullptr);
  EXPECT_TRUE(Ids(extract.GetPointIDs()).empty());
  EXPECT_EQ(extract.ExtractPoints().Width(), 0);

  ZtFindNearestPoints* nearest = new ZtFindNearestPoints(1, 0, 0);
  // The first two samples are both nearest to point 0 and the third to point 3; a point used twice
  // is listed once.
  extract.CalcInterpolationsPoints(Mat(2, 3, {0.1, 0.2, 0.9, 0.1, 0.1, 0.9}), nearest);
  EXPECT_EQ(Ids(extract.GetPointIDs()), (std::vector<int>{0, 3}));
  EXPECT_EQ(extract.ExtractPoints(), Mat(2, 2, {0, 1, 0, 1}, 5));
  EXPECT_EQ(nearest->GetSrcPoints().Height(), 2);  // the finder keeps the reference points
  EXPECT_EQ(nearest->RefCount(), 1);
  nearest->Delete();

  extract.CalcInterpolationsPoints(square, nullptr);  // the k-d sector search
  EXPECT_EQ(Ids(extract.GetPointIDs()), (std::vector<int>{0, 1, 2, 3}));

  FixedSearch* bad = new FixedSearch();
  EXPECT_ZT_ERROR(extract.CalcInterpolationsPoints(square, bad), ZtErr::IndexError);
  EXPECT_EQ(Ids(extract.GetPointIDs()), std::vector<int>{0});  // the count made before stays
  bad->Delete();
}

// Scores by the removed point's value, counted.
class ScriptedRemoval : public ZtMinimizeInterpolationPoints {
 public:
  // Finds the removed point by subtraction, so total must equal the sum of the points held before
  // the removal: with 1, 2, 3, 4 held, a src of 1, 3, 4 gives 10 - 8 = 2. A value without a score
  // makes at() throw.
  void GetStatistic(const ZtMatrix& src, const ZtMatrix&, ZtStatistic& stat) override {
    double missing = total;
    for (int j = 0; j < src.Width(); ++j) missing -= src(0, j);
    evaluated.push_back(missing);
    const double score = scores.at(static_cast<int>(std::lround(missing)));
    ZtErrorStatistic(Vec({score / 2}), stat);  // average and maximum score / 2 each
  }
  // Must be lowered by the removed value before the next Rmv1Point call.
  double total = 0;
  std::map<int, double> scores;
  std::vector<double> evaluated;
};

TEST_F(ZtMinimizeInterpolationPointsTest, BackwardElimination) {
  ScriptedRemoval thin;
  thin.total = 10;
  thin.scores = {{1, 0.5}, {2, 0.2}, {3, 0.2}, {4, 0.9}};
  thin.SetInterpolationsPoints(Mat(1, 4, {1, 2, 3, 4}), Mat(1, 4, {10, 20, 30, 40}));
  double avg = -1, max = -1;
  thin.Rmv1Point(avg, max);
  // All deltas 0: every point is evaluated; of the equal scores of 2 and 3
  // the earlier candidate goes.
  EXPECT_EQ(thin.evaluated, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(avg, 0.1);
  EXPECT_DOUBLE_EQ(max, 0.1);
  ZtMatrix src, dst;
  thin.GetInterpolationsPoints(src, dst);
  EXPECT_EQ(src, Mat(1, 3, {1, 3, 4}));
  EXPECT_EQ(dst, Mat(1, 3, {10, 30, 40}));

  // Candidates by their recorded deltas (3: 0.2, 1: 0.5, 4: 0.9); the scan
  // stops before 1, whose removal once cost more than the best now.
  thin.total = 8;
  thin.evaluated.clear();
  thin.Rmv1Point(avg, max);
  EXPECT_EQ(thin.evaluated, std::vector<double>{3});
  thin.GetInterpolationsPoints(src, dst);
  EXPECT_EQ(src, Mat(1, 2, {1, 4}));

  // Points 1 and 4 are left, summing to 5. Removing 1 costs 0.5 against 0.9 for 4, so 1 goes first
  // and the total drops to 4. The last point may go too; only a call on the empty set is refused.
  thin.total = 5;
  thin.Rmv1Point(avg, max);
  thin.total = 4;
  thin.Rmv1Point(avg, max);
  thin.GetInterpolationsPoints(src, dst);
  EXPECT_EQ(src.Width(), 0);
  EXPECT_ZT_ERROR(thin.Rmv1Point(avg, max), ZtErr::IndexError);
}

TEST_F(ZtMinimizeInterpolationPointsTest, CostlyDeltasAreTakenWithoutEvaluation) {
  ScriptedRemoval thin;
  thin.total = 6;
  thin.scores = {{1, 3e6}, {2, 3e6}, {3, 3e6}};
  thin.SetInterpolationsPoints(Mat(1, 3, {1, 2, 3}), Mat(1, 3, {1, 2, 3}));
  double avg = -1, max = -1;
  thin.Rmv1Point(avg, max);  // nothing below 1 000 000: point 0 goes
  // No candidate was accepted, so the output arguments keep the values they had before the call.
  EXPECT_EQ(avg, -1);
  thin.total = 5;
  // The first call recorded 3e6 for the remaining points, so this one passes over them without
  // asking for statistics and drops the first again, leaving 3.
  thin.evaluated.clear();
  thin.Rmv1Point(avg, max);
  EXPECT_TRUE(thin.evaluated.empty());
  EXPECT_EQ(avg, -1);
  ZtMatrix src, dst;
  thin.GetInterpolationsPoints(src, dst);
  EXPECT_EQ(src, Mat(1, 1, {3}));
}

TEST_F(ZtMinimizeInterpolationPointsTest, RealStatistics) {
  ZtMinimizeInterpolationPoints thin;
  ZtMatrix src(1, 6, 0), dst(1, 6, 0);
  for (int j = 0; j < 6; ++j) {
    src(0, j) = j;
    dst(0, j) = 2 * j + 1;
  }
  thin.SetInterpolationsPoints(src, dst);
  double avg = -1, max = -1;
  // Without the point at 2, its neighbours 1 and 3 hold 3 and 7, whose mean 5 is the removed
  // value.
  thin.Rmv1Point(avg, max);  // linear data: an inner point costs nothing
  EXPECT_NEAR(avg, 0, 1e-9);
  EXPECT_NEAR(max, 0, 1e-9);
  thin.SetInterpolator(nullptr, nullptr);
  ZtStatistic stat;
  EXPECT_ZT_ERROR(thin.GetStatistic(src, dst, stat), ZtErr::UnexpectedErr);
}

TEST_F(ZtMinimizeInterpolationPointsTest, SortByDelta) {
  const double nan = std::nan("");
  double deltas[3] = {0.5, 0.5, nan};
  int ids[3] = {2, 0, 1};
  // Positions passed to Cmp and Swap index ids, and the id found there indexes deltas. Position 0
  // thus holds id 2, whose delta is NaN. The sorter works on the caller's arrays, so the later
  // changes to deltas and ids take effect at once.
  ZtSortIDsByDelta sort(deltas, ids, 3);
  EXPECT_EQ(sort.Cmp(1, 2), 0);  // equal deltas
  EXPECT_EQ(sort.Cmp(0, 1), 0);  // NaN
  deltas[1] = 0.25;
  EXPECT_EQ(sort.Cmp(1, 2), 1);
  sort.Swap(0, 2);
  EXPECT_EQ(ids[0], 1);
  EXPECT_ZT_ERROR(sort.Cmp(0, 3), ZtErr::IndexError);
  ids[1] = 7;
  // Position 1 is in range, but the id 7 stored there has no entry among the three deltas.
  EXPECT_ZT_ERROR(sort.Swap(0, 1), ZtErr::IndexError);
  ZtSortIDsByDelta empty(nullptr, ids, 3);
  EXPECT_ZT_ERROR(empty.Cmp(0, 1), ZtErr::PtrInvalid);
}

TEST_F(ZtMinimizeInterpolationPointsTest, MinimisedWeightsStayNonNegative) {
  const ZtMatrix triangle = Mat(2, 3, {0, 1, 0, 0, 0, 1});
  ZtMinimizeErrorInterpolation interpolation(0.001, 100);
  interpolation.Init(triangle, triangle);
  // With weights summing to one, the first two inputs lie outside the triangle and would need a
  // negative weight: (1,1) takes -1, 1, 1. The inside point (0.2,0.2), with 0.6, 0.2, 0.2, must
  // stay last because GetDelta is read after the loop.
  for (const ZtVector& x : {Vec({1, 1}), Vec({-0.5, 0.3}), Vec({0.2, 0.2})}) {
    const ZtVector w = interpolation.CalcWeights(x);
    EXPECT_GE(w.Min(), 0);
  }
  EXPECT_LT(interpolation.GetDelta(), 0.01);  // inside, the last input is reproduced
}

}  // namespace ztminimizeinterpolationpoints_test
