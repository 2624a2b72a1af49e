#ifndef ZTMATH_ZTMATHTOOLS_H
#define ZTMATH_ZTMATHTOOLS_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Null spaces and ranks through the singular value decomposition of one
// matrix: Calc decomposes, GetRank and SolveLinear read the decomposition.
class ZtMatrixSolver {
 public:
  // Keeps A (sharing its storage) and decomposes it: A = U * W * V^T.
  void Calc(const ZtMatrix& A);
  // The number of singular values W(i, i) with |W(i, i)| >= t.
  int GetRank(double t) const;
  // An orthonormal basis of the solutions of A * x = 0, one per column: the
  // right singular vectors whose singular value is below t or missing.
  ZtMatrix SolveLinear(double t) const;

 private:
  ZtMatrix mU;
  ZtMatrix mV;
  ZtMatrix mW;
  ZtMatrix mA;
};

// An n x n matrix whose first k columns are B's (n x k, orthonormal columns)
// and whose further columns complete them to an orthonormal basis.
ZtMatrix CompleteBasis(const ZtMatrix& B);

// The point of the affine hull of P's columns nearest to x. inside, when
// given, tells whether it lies in the simplex of the points; bary, when given,
// receives its barycentric coordinates (the last point's weight last).
ZtVector PerpendicularProjection(const ZtMatrix& P, const ZtVector& x, bool* inside, ZtVector* bary);

// The centre of the sphere through P's columns within their affine hull;
// radius, when given, receives its radius.
ZtVector CalcCircumCenter(const ZtMatrix& P, double* radius);

#endif
