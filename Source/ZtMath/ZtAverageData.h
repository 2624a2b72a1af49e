#ifndef ZTMATH_ZTAVERAGEDATA_H
#define ZTMATH_ZTAVERAGEDATA_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The choice of averaging: 0 and 3 clipped mean, 1 mean, 2 median. Any other
// method makes every averaging call throw ZtUndefProc.
class ZtAverageData {
 public:
  explicit ZtAverageData(int method) : mMethod(method) {}
  void SetMethod(int method) { mMethod = method; }
  int GetMethod() const { return mMethod; }

  double AverageData(const ZtVector& values) const;
  double DoubleAverage(const ZtVector& values) const { return AverageData(values); }
  double DoubleAverage(const ZtArray<double>& values) const;
  // The plain mean; an empty vector is ZtDimMismatch.
  double AverageAll(const ZtVector& values) const;
  double AverageMedian(const ZtVector& values) const;
  // The mean without the n / 5 (at least one) smallest and largest values.
  double AverageClipped(const ZtVector& values) const;
  // Element by element over the vectors (cell by cell over the matrices); the
  // first one gives type and size.
  ZtVector VectorAverage(const ZtArray<ZtVector>& vectors) const;
  ZtMatrix MatrixAverage(const ZtArray<ZtMatrix>& matrices) const;

 private:
  int mMethod;
};

// The middle value (the mean of the two middle ones); 0 for no values.
double ZtCalcVectorMedian(const ZtVector& v);
// Row means and row medians of a set of columns.
ZtVector ZtCalcMatrixAverage(const ZtMatrix& m);
ZtVector ZtCalcMatrixMedian(const ZtMatrix& m);

// Columns within Euclidean distance tol of a neighbour in lexicographic
// order, grouped, each group's reference first.
ZtArray<int> FindRedundantColVectors(const ZtMatrix& m, double tol);
// Removes key columns equal within tol in every component to an earlier one,
// and the data columns at the same positions (the last columns fill gaps).
void RemoveRedundantColVectors(ZtMatrix& keys, ZtMatrix& data, double tol);
// Replaces the data columns of every group of near-equal keys by their
// average; the optional outputs count members and groups and measure the
// data distances inside the groups.
void AverageRedundantColVectors(const ZtMatrix& keys, ZtMatrix& data, double tol, const ZtAverageData& avg,
                                int* members, int* groups, double* meanDist, double* maxDist);
// a's columns followed by b's.
ZtMatrix MergeColVectors(const ZtMatrix& a, const ZtMatrix& b);
// The column of m nearest to v, or -1 (dist untouched).
int FindNextColVector(const ZtMatrix& m, const ZtVector& v, double* dist);
// Same size and every column within Euclidean distance tol of its partner.
bool ZtMatrixEqual(const ZtMatrix& a, const ZtMatrix& b, double tol);
// Whether every column of b has a column of a within tol.
bool ZtContainsColVectors(const ZtMatrix& a, const ZtMatrix& b, double tol);

#endif
