#ifndef ZTMATH_ZTSORTVECTOR_H
#define ZTMATH_ZTSORTVECTOR_H

#include "ZtCore/ZtArray.h"
#include "ZtData/ZtSort.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Sort adaptors for vectors and matrix columns. They hold references: the
// vector, matrix and index array must outlive the adaptor.

// Sorts the values of a vector in place.
class ZtSortVector : public ZtSortClass {
 public:
  ZtSortVector(ZtVector& v, bool descending) : mVector(v), mDescending(descending) {}
  ~ZtSortVector() override = default;

  long Size() const override { return mVector.GetDim(); }
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;
  void Sort();

 protected:
  ZtVector& mVector;
  bool mDescending;
};

// Sorts a vector ascending and carries a second vector along, pair by pair.
class ZtSortRefVector : public ZtSortVector {
 public:
  ZtSortRefVector(ZtVector& v, ZtVector& ref) : ZtSortVector(v, false), mRef(ref) {}
  ~ZtSortRefVector() override = default;

  void Swap(long i, long j) override;

 private:
  ZtVector& mRef;
};

// Leaves the vector as it is and gives the ascending order as positions.
class ZtSortVectorIndex : public ZtSortClass {
 public:
  ZtSortVectorIndex(const ZtVector& v, ZtArray<int>& index) : mVector(v), mIndex(index) {}
  ~ZtSortVectorIndex() override = default;

  long Size() const override { return mVector.GetDim(); }
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;
  void Sort();

 private:
  const ZtVector& mVector;
  ZtArray<int>& mIndex;
};

// Sorts the columns of a matrix in place by their Euclidean length.
class ZtSortMatrixColsByLength : public ZtSortClass {
 public:
  explicit ZtSortMatrixColsByLength(ZtMatrix& m) : mMatrix(m) {}
  ~ZtSortMatrixColsByLength() override = default;

  long Size() const override { return mMatrix.Width(); }
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;
  void Sort();

 private:
  ZtMatrix& mMatrix;
};

// Leaves the matrix as it is and gives the lexicographic order of its columns
// (row 0 first) as column positions.
class ZtSortMatrixColsIndex : public ZtSortClass {
 public:
  ZtSortMatrixColsIndex(const ZtMatrix& m, ZtArray<int>& index) : mMatrix(m), mIndex(index) {}
  ~ZtSortMatrixColsIndex() override = default;

  long Size() const override { return mMatrix.Width(); }
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;
  void Sort();

 private:
  const ZtMatrix& mMatrix;
  ZtArray<int>& mIndex;
};

#endif
