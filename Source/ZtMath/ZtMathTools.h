#ifndef ZTMATH_ZTMATHTOOLS_H
#define ZTMATH_ZTMATHTOOLS_H

#include <algorithm>
#include <cmath>
#include <numbers>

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

// atan2 within 1e-10 rad of std::atan2, about three times as fast, for inner
// loops over colour sets. The octant reduction brings the ratio into [0, 1],
// a shift by pi/4 into [-0.1716, 0.4143], where the arctangent series up to
// t^23 leaves an error below 0.4143^25 / 25 = 1.1e-11. Zeros, infinities and
// NaNs go to std::atan2.
inline double ZtFastAtan2(double y, double x) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double hi = std::max(ax, ay);
  if (!(hi > 0) || !std::isfinite(hi) || std::isunordered(x, y)) return std::atan2(y, x);
  double t = std::min(ax, ay) / hi;
  double base = 0;
  if (t > std::numbers::sqrt2 - 1) {
    t = (t - 1) / (t + 1);
    base = std::numbers::pi / 4;
  }
  const double t2 = t * t;
  // atan(t) / t = 1 - t^2 / 3 + t^4 / 5 - ..., by Horner's rule.
  double series = 1.0 / 23;
  for (int k = 21; k >= 1; k -= 2) series = 1.0 / k - t2 * series;
  double r = base + t * series;
  if (ay > ax) r = std::numbers::pi / 2 - r;
  if (x < 0) r = std::numbers::pi - r;
  return std::signbit(y) ? -r : r;
}

#endif
