/*
 * Sorts vectors and matrix columns with one shell sort, which is handed the adaptor itself and
 * works through its Cmp and Swap. Some adaptors move the data, so a position means the element now
 * standing there. The index adaptors leave the data alone and swap entries of an index array,
 * which must hold valid positions before the first comparison.
 */
#include "ZtMath/ZtSortVector.h"

#include <utility>

namespace {

int Compare(double a, double b) {
  // NaN is neither less nor greater, so it counts as equal to every number.
  return a < b ? -1 : (a > b ? 1 : 0);
}

void SwapIndex(ZtArray<int>& index, long i, long j) {
  int t = index[static_cast<int>(i)];
  index[static_cast<int>(i)] = index[static_cast<int>(j)];
  index[static_cast<int>(j)] = t;
}

void IdentityPermutation(ZtArray<int>& index, long size) {
  index.ReSize(static_cast<int>(size));
  for (int k = 0; k < size; ++k) index[k] = k;
}

}  // namespace

int ZtSortVector::Cmp(long i, long j) const {
  // Through the writable access: a shared block is unshared, so no other
  // vector sees the sort.
  int order = Compare(mVector[static_cast<int>(i)], mVector[static_cast<int>(j)]);
  return mDescending ? -order : order;
}

void ZtSortVector::Swap(long i, long j) {
  double t = mVector[static_cast<int>(i)];
  mVector[static_cast<int>(i)] = mVector[static_cast<int>(j)];
  mVector[static_cast<int>(j)] = t;
}

void ZtSortVector::Sort() {
  ZtShellSort(*this, 0, -1);
}

void ZtSortRefVector::Swap(long i, long j) {
  // Both vectors make the same exchange, so mRef needs at least as many elements as mVector.
  ZtSortVector::Swap(i, j);
  double t = mRef[static_cast<int>(i)];
  mRef[static_cast<int>(i)] = mRef[static_cast<int>(j)];
  mRef[static_cast<int>(j)] = t;
}

int ZtSortVectorIndex::Cmp(long i, long j) const {
  return Compare(mVector[mIndex[static_cast<int>(i)]], mVector[mIndex[static_cast<int>(j)]]);
}

void ZtSortVectorIndex::Swap(long i, long j) {
  SwapIndex(mIndex, i, j);
}

void ZtSortVectorIndex::Sort() {
  // Cmp looks values up through the index, so it is filled first and its old content is lost.
  // Values (30, 10, 20) end as index (1, 2, 0).
  IdentityPermutation(mIndex, Size());
  ZtShellSort(*this, 0, -1);
}

int ZtSortMatrixColsByLength::Cmp(long i, long j) const {
  return Compare(mMatrix.GetColVector(static_cast<int>(i)).Length(-1, -1),
                 mMatrix.GetColVector(static_cast<int>(j)).Length(-1, -1));
}

void ZtSortMatrixColsByLength::Swap(long i, long j) {
  ZtVector saved = mMatrix.GetColVector(static_cast<int>(i));
  mMatrix.SetColVector(static_cast<int>(i), mMatrix.GetColVector(static_cast<int>(j)));
  mMatrix.SetColVector(static_cast<int>(j), saved);
}

void ZtSortMatrixColsByLength::Sort() {
  ZtShellSort(*this, 0, -1);
}

int ZtSortMatrixColsIndex::Cmp(long i, long j) const {
  const int a = mIndex[static_cast<int>(i)], b = mIndex[static_cast<int>(j)];
  // The first row that differs decides; later rows only break ties.
  for (int r = 0; r < mMatrix.Height(); ++r) {
    int order = Compare(mMatrix(r, a), mMatrix(r, b));
    if (order) return order;
  }
  return 0;
}

void ZtSortMatrixColsIndex::Swap(long i, long j) {
  SwapIndex(mIndex, i, j);
}

void ZtSortMatrixColsIndex::Sort() {
  IdentityPermutation(mIndex, Size());
  ZtShellSort(*this, 0, -1);
}
