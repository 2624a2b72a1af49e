/*
 * Checks sorting of vectors, paired vectors and matrix columns, in place or as an index array. A
 * sorter is built on the caller's objects and does its work in Sort(), so results are read from
 * those objects afterwards.
 */
#include "ZtMath/ZtSortVector.h"

#include <gtest/gtest.h>

namespace ztsortvector_test {

ZtVector V3(double a, double b, double c) {
  return ZtVector(3, 0, a, b, c);
}

// Columns given as pairs, one column per pair.
ZtMatrix Columns2(std::initializer_list<std::pair<double, double>> cols) {
  ZtMatrix m(2, static_cast<int>(cols.size()), 0);
  int c = 0;
  for (auto& p : cols) {
    m(0, c) = p.first;
    m(1, c) = p.second;
    ++c;
  }
  return m;
}

void ExpectIndex(const ZtArray<int>& index, std::initializer_list<int> expected) {
  // A wrong count ends the helper before the loop could read past the array.
  ASSERT_EQ(index.GetCount(), static_cast<int>(expected.size()));
  int i = 0;
  for (int e : expected) EXPECT_EQ(index[i++], e);
}

TEST(ZtSortVectorTest, AscendingAndDescending) {
  ZtVector v = V3(3, 1, 2);
  ZtSortVector(v, false).Sort();
  EXPECT_EQ(v, V3(1, 2, 3));
  ZtSortVector(v, true).Sort();
  EXPECT_EQ(v, V3(3, 2, 1));
}

TEST(ZtSortVectorTest, SortingACopyLeavesTheSharedOriginal) {
  ZtVector original(8, 0);
  // The values fall from 8 to 1, so sorting the copy has to change its first element.
  for (int i = 0; i < 8; ++i) original[i] = 8 - i;
  ZtVector copy(original);
  ZtSortVector(copy, false).Sort();
  EXPECT_EQ(copy[0], 1);
  EXPECT_EQ(original[0], 8);
}

TEST(ZtSortVectorTest, RefVectorKeepsPairs) {
  ZtVector v = V3(3, 1, 2), ref = V3(30, 10, 20);
  ZtSortRefVector(v, ref).Sort();
  EXPECT_EQ(v, V3(1, 2, 3));
  EXPECT_EQ(ref, V3(10, 20, 30));
}

TEST(ZtSortVectorTest, IndexLeavesVectorUnchanged) {
  ZtVector v = V3(3, 1, 2);
  ZtArray<int> index(7);  // whatever it held before
  ZtSortVectorIndex(v, index).Sort();
  // Entry i is the position of the i-th smallest value: 1 is at position 1, 2 at 2 and 3 at 0.
  ExpectIndex(index, {1, 2, 0});
  EXPECT_EQ(v, V3(3, 1, 2));
  ZtVector empty;
  ZtSortVectorIndex(empty, index).Sort();
  EXPECT_EQ(index.GetCount(), 0);
}

TEST(ZtSortVectorTest, MatrixColumns) {
  ZtArray<int> index;
  ZtMatrix m = Columns2({{1, 5}, {0, 9}, {1, 2}});
  ZtSortMatrixColsIndex(m, index).Sort();
  // Columns compare by the first row, then the second: (0, 9), (1, 2), (1, 5).
  ExpectIndex(index, {1, 2, 0});

  ZtMatrix byLength = Columns2({{3, 4}, {1, 0}, {0, 2}});
  ZtSortMatrixColsByLength(byLength).Sort();
  // The lengths are 5, 1 and 2.
  EXPECT_EQ(byLength, Columns2({{1, 0}, {0, 2}, {3, 4}}));

  ZtMatrix none(2, 0, 0);
  ZtSortMatrixColsIndex(none, index).Sort();
  EXPECT_EQ(index.GetCount(), 0);
}

}  // namespace ztsortvector_test
