/*
 * Pins down the averaging methods 0 to 3 of ZtAverageData and the free functions that find, drop
 * or average nearly equal matrix columns. Inputs are small enough to work out by hand, and
 * matrices are built row by row with Mat, so a key column has to be read downwards through the
 * list. The column functions take a distance tolerance. Several of them change their matrix
 * arguments in place, so each call gets fresh ones.
 */
#include "ZtMath/ZtAverageData.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCore/ZtError.h"
#include "support/ZtMathTestKit.h"

namespace ztaveragedata_test {

using zttest::Vec;


// A matrix given row by row.
ZtMatrix Mat(int rows, int cols, std::initializer_list<double> values) {
  // The list must hold at least rows * cols values, because the iterator is advanced without a
  // check against its end.
  ZtMatrix m(rows, cols, 0);
  auto it = values.begin();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) m(r, c) = *it++;
  return m;
}

// Methods 0 and 3 must agree on all cases. In {1, 2, 3, 100} the extremes 1 and 100 drop out and
// (2 + 3) / 2 = 2.5 remains. Two values are too few to clip, so {7, 9} gives the plain mean 8, and
// an empty vector gives 0.
TEST(ZtAverageDataTest, ClippedMean) {
  ZtAverageData avg(0);
  struct Case {
    ZtVector values;
    double expected;
  } cases[] = {
      {Vec({1, 2, 3, 100}), 2.5},
      {Vec({5, 1, 3}), 3},
      {Vec({7, 9}), 8},
      {Vec({4}), 4},
      {Vec({}), 0},
      {Vec({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 5.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(avg.AverageData(c.values), c.expected);
    EXPECT_DOUBLE_EQ(ZtAverageData(3).AverageData(c.values), c.expected);
  }
}

TEST(ZtAverageDataTest, MedianMeanAndBadMethod) {
  EXPECT_DOUBLE_EQ(ZtCalcVectorMedian(Vec({4, 1, 3, 2})), 2.5);
  EXPECT_DOUBLE_EQ(ZtCalcVectorMedian(Vec({4, 1, 3})), 3);
  EXPECT_DOUBLE_EQ(ZtCalcVectorMedian(Vec({})), 0);
  EXPECT_DOUBLE_EQ(ZtAverageData(2).AverageData(Vec({4, 1, 3, 2})), 2.5);
  // The plain mean keeps the outlier: 106 / 4 = 26.5, against 2.5 for the clipped mean of the same
  // values.
  EXPECT_DOUBLE_EQ(ZtAverageData(1).AverageData(Vec({1, 2, 3, 100})), 26.5);
  ZtArray<double> values(3);
  values[0] = 1;
  values[1] = 2;
  values[2] = 6;
  EXPECT_DOUBLE_EQ(ZtAverageData(1).DoubleAverage(values), 3);
  // An unknown method number is accepted by the constructor and reported only when averaging.
  EXPECT_ZT_ERROR(ZtAverageData(7).AverageData(Vec({1, 2})), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(ZtAverageData(1).AverageAll(Vec({})), ZtErr::DimMismatch);
}

TEST(ZtAverageDataTest, VectorsAndMatrices) {
  ZtArray<ZtVector> vectors(2);
  vectors[0] = ZtVector(2, 42, 1.0, 2.0);
  vectors[1] = Vec({3, 4});
  ZtVector mean = ZtAverageData(1).VectorAverage(vectors);
  EXPECT_EQ(mean, Vec({2, 3}));
  // The mean carries the type 42 given to the first vector.
  EXPECT_EQ(mean.GetType(), 42u);
  EXPECT_EQ(ZtAverageData(1).VectorAverage(ZtArray<ZtVector>()).GetDim(), 0);

  ZtArray<ZtMatrix> matrices(3);
  matrices[0] = Mat(1, 2, {1, 10});
  matrices[1] = Mat(1, 2, {2, 20});
  matrices[2] = Mat(1, 2, {9, 90});
  // The median is taken element by element: 2 from 1, 2, 9 and 20 from 10, 20, 90. A mean would
  // give 4 and 40.
  EXPECT_EQ(ZtAverageData(2).MatrixAverage(matrices), Mat(1, 2, {2, 20}));

  // One result per row: 4, 5, 9 has mean 6 but median 5.
  EXPECT_EQ(ZtCalcMatrixAverage(Mat(2, 3, {1, 2, 3, 4, 5, 9})), Vec({2, 6}));
  EXPECT_EQ(ZtCalcMatrixMedian(Mat(2, 3, {1, 2, 3, 4, 5, 9})), Vec({2, 5}));
  // Without columns the median yields zeros, one per row, whereas the mean below throws.
  EXPECT_EQ(ZtCalcMatrixMedian(ZtMatrix(2, 0, 0)), Vec({0, 0}));
  EXPECT_ZT_ERROR(ZtCalcMatrixAverage(ZtMatrix(2, 0, 0)), ZtErr::DimMismatch);
}

TEST(ZtAverageDataTest, RemoveRedundantColumns) {
  ZtMatrix keys = Mat(2, 4, {0, 0.05, 1, 0, 0, 0, 1, 0.08});
  ZtMatrix data = Mat(1, 4, {10, 20, 30, 40});
  // Key columns 1 and 3 lie 0.05 and 0.08 from column 0, so both go and the first of the group
  // stays. The data columns at the same positions go with them, leaving 10 and 30.
  RemoveRedundantColVectors(keys, data, 0.1);
  EXPECT_EQ(keys, Mat(2, 2, {0, 1, 0, 1}));
  EXPECT_EQ(data, Mat(1, 2, {10, 30}));

  // Exact duplicates only with tolerance 0; keys and data may be one matrix.
  ZtMatrix same = Mat(1, 4, {1, 2, 1, 1.001});
  RemoveRedundantColVectors(same, same, 0);
  EXPECT_EQ(same, Mat(1, 3, {1, 2, 1.001}));
}

TEST(ZtAverageDataTest, AverageRedundantColumns) {
  ZtMatrix keys = Mat(2, 3, {0, 0.05, 1, 0, 0, 1});
  ZtMatrix data = Mat(1, 3, {10, 20, 30});
  int members = -1, groups = -1;
  double meanDist = -1, maxDist = -1;
  // Key columns 0 and 1 form one group of two members. Both data columns are kept and get the mean
  // 15. The distances are measured in the data, |10 - 20| = 10, not in the keys, where it is 0.05.
  AverageRedundantColVectors(keys, data, 0.1, ZtAverageData(1), &members, &groups, &meanDist, &maxDist);
  EXPECT_EQ(data, Mat(1, 3, {15, 15, 30}));
  EXPECT_EQ(members, 2);
  EXPECT_EQ(groups, 1);
  EXPECT_DOUBLE_EQ(meanDist, 10);
  EXPECT_DOUBLE_EQ(maxDist, 10);
}

// Without any group (or without all outputs) no pair is counted: the mean
// distance is 0, never the result of a division by zero.
TEST(ZtAverageDataTest, MeanDistanceWithoutPairsIsZero) {
  ZtMatrix keys = Mat(1, 3, {0, 1, 2});
  ZtMatrix data = Mat(1, 3, {10, 20, 30});
  int members = -1, groups = -1;
  double meanDist = -1, maxDist = -1;
  AverageRedundantColVectors(keys, data, 0.1, ZtAverageData(1), &members, &groups, &meanDist, &maxDist);
  EXPECT_EQ(meanDist, 0.0);
  EXPECT_EQ(groups, 0);

  ZtMatrix close = Mat(1, 2, {0, 0.01});
  ZtMatrix closeData = Mat(1, 2, {1, 3});
  meanDist = -1;
  // The columns are still averaged to (1 + 3) / 2 = 2 when outputs are left null.
  AverageRedundantColVectors(close, closeData, 0.1, ZtAverageData(1), nullptr, nullptr, &meanDist, nullptr);
  EXPECT_EQ(meanDist, 0.0);
  EXPECT_EQ(closeData, Mat(1, 2, {2, 2}));
}

TEST(ZtAverageDataTest, FindRedundantColumns) {
  ZtMatrix m = Mat(2, 4, {1, 0, 0.05, 5, 1, 0, 0, 5});
  // Columns 1 and 2 are 0.05 apart. Both indices are reported, including the first of the group,
  // which RemoveRedundantColVectors would keep.
  ZtArray<int> found = FindRedundantColVectors(m, 0.1);
  ASSERT_EQ(found.GetCount(), 2);
  EXPECT_EQ(found[0], 1);
  EXPECT_EQ(found[1], 2);
  EXPECT_EQ(FindRedundantColVectors(Mat(1, 1, {3}), 0.1).GetCount(), 0);
}

TEST(ZtAverageDataTest, NearestMergeEqualContains) {
  ZtMatrix m = Mat(2, 3, {0, 1, 1, 0, 0, 0});
  double dist = -7;
  EXPECT_EQ(FindNextColVector(ZtMatrix(2, 0, 0), Vec({0, 0}), &dist), -1);
  // With no column to compare, the distance output is left untouched.
  EXPECT_EQ(dist, -7);
  EXPECT_EQ(FindNextColVector(m, Vec({1, 0, 0}), &dist), -1);
  EXPECT_EQ(FindNextColVector(m, Vec({0.9, 0.3}), &dist), 1);  // columns 1 and 2 tie: the first wins
  EXPECT_NEAR(dist, std::sqrt(0.1), 1e-12);

  ZtMatrix a = Mat(3, 2, {1, 2, 3, 4, 5, 6});
  a.SetType(7);
  ZtMatrix merged = MergeColVectors(a, Mat(3, 1, {9, 9, 9}));
  EXPECT_EQ(merged, Mat(3, 3, {1, 2, 9, 3, 4, 9, 5, 6, 9}));
  EXPECT_EQ(merged.GetType(), 7u);
  // An empty first matrix imposes no height, so 3 against 4 rows is no error here.
  EXPECT_EQ(MergeColVectors(ZtMatrix(3, 0, 0), Mat(4, 2, {1, 2, 3, 4, 5, 6, 7, 8})).Height(), 4);

  // Different shapes are unequal however large the tolerance.
  EXPECT_FALSE(ZtMatrixEqual(a, merged, 1e9));
  EXPECT_TRUE(ZtMatrixEqual(a, a + Mat(3, 2, {0.01, 0, 0, 0, 0, 0}), 0.02));
  EXPECT_FALSE(ZtMatrixEqual(a, a + Mat(3, 2, {0.01, 0, 0, 0, 0, 0}), 0.005));

  // No columns are contained in any matrix, but a matrix without columns contains none of a's.
  EXPECT_TRUE(ZtContainsColVectors(a, ZtMatrix(3, 0, 0), 0));
  EXPECT_FALSE(ZtContainsColVectors(ZtMatrix(3, 0, 0), a, 1));
  EXPECT_TRUE(ZtContainsColVectors(merged, a, 0));
  EXPECT_FALSE(ZtContainsColVectors(a, merged, 0.1));
  // Columns of another height never match, even with tolerance 100.
  EXPECT_FALSE(ZtContainsColVectors(a, Mat(2, 1, {1, 3}), 100));
}

}  // namespace ztaveragedata_test
