/*
 * Answers geometric and linear questions about matrices through singular value decomposition and
 * pseudo-inverses. The solver must run Calc before GetRank or SolveLinear, which only read the
 * stored factors; SolveLinear uses CompleteBasis for directions the decomposition leaves out. The
 * projection and the circumcentre take one point as origin, solve for the offset and add the point
 * back.
 */
#include "ZtMath/ZtMathTools.h"

#include <cmath>

#include "ZtCore/ZtError.h"

void ZtMatrixSolver::Calc(const ZtMatrix& A) {
  mA = A;
  A.SVD(mU, mW, mV);
}

namespace {

// Whether singular value i of W counts towards the null space.
bool IsNullDirection(const ZtMatrix& W, int i, double t) {
  // The height test comes first because a wide matrix has directions without a singular value: a 2
  // x 3 matrix has a 2 x 2 W, so index 2 is null and W is not read.
  return i >= W.Height() || std::fabs(W.Value(i, i)) < t;
}

}  // namespace

int ZtMatrixSolver::GetRank(double t) const {
  int rank = 0;
  for (int i = 0; i < mW.Width(); ++i) {
    if (std::fabs(mW.Value(i, i)) >= t) ++rank;
  }
  return rank;
}

ZtMatrix ZtMatrixSolver::SolveLinear(double t) const {
  const int n = mA.Width();
  int nullity = 0;
  for (int i = 0; i < n; ++i) {
    if (IsNullDirection(mW, i, t)) ++nullity;
  }
  ZtMatrix basis(n, nullity, 0);
  if (nullity == 0) return basis;
  const ZtMatrix complete = CompleteBasis(mV);
  int column = 0;
  for (int i = 0; i < n; ++i) {
    if (IsNullDirection(mW, i, t)) basis.SetColVector(column++, complete.GetColVector(i));
  }
  return basis;
}

ZtMatrix CompleteBasis(const ZtMatrix& B) {
  const int n = B.Height();
  const int k = B.Width();
  if (k > n) ZT_THROW(ZtErr::ArgErr);
  ZtMatrix R(n, n, 0);
  for (int c = 0; c < k; ++c) R.SetColVector(c, B.GetColVector(c));
  ZtMatrix residuals(n, n, 0);
  for (int i = k; i < n; ++i) {
    // The residual of every unit vector e(j) after removing its components
    // along the columns filled so far; the longest one becomes column i.
    int best = -1;
    double bestLength = 0;
    for (int j = 0; j < n; ++j) {
      for (int r = 0; r < n; ++r) residuals.Value(r, j) = r == j ? 1.0 : 0.0;
      for (int l = 0; l < i; ++l) {
        const double component = R.Value(j, l);
        for (int r = 0; r < n; ++r) residuals.Value(r, j) -= R.Value(r, l) * component;
      }
      double length = 0;
      for (int r = 0; r < n; ++r) length += residuals.Value(r, j) * residuals.Value(r, j);
      // The squared lengths add up to n - i for orthonormal columns, so the longest is at least (n
      // - i) / n, for example 1/3 for the last column of three; dividing by it stays well
      // conditioned.
      if (length > bestLength) {
        bestLength = length;
        best = j;
      }
    }
    if (best < 0) ZT_THROW(ZtErr::IndexError);
    const double norm = std::sqrt(bestLength);
    for (int r = 0; r < n; ++r) R.Value(r, i) = residuals.Value(r, best) / norm;
  }
  return R;
}

ZtVector PerpendicularProjection(const ZtMatrix& P, const ZtVector& x, bool* inside, ZtVector* bary) {
  const int k = P.Width();
  const int d = P.Height();
  if (k < 2) ZT_THROW(ZtErr::ArgErr);
  if (x.GetDim() != d) ZT_THROW(ZtErr::DimMismatch);
  const ZtVector p = P.GetColVector(k - 1);
  // The edges from the last point to the others.
  ZtMatrix D(d, k - 1, P.GetType());
  for (int c = 0; c < k - 1; ++c) {
    for (int r = 0; r < d; ++r) D.Value(r, c) = P.Value(r, c) - p.Value(r);
  }
  // Least-squares weights of the edges. In one dimension, with points 0 and 10 and x = 3, D is -10
  // and c = 0.7, which leaves 0.3 for the last point.
  const ZtVector c = D.PseudoInv(1e-6) * (x - p);
  const double sum = c.Sum();
  if (inside) inside[0] = c.GetDim() == 0 || (c.Min() >= 0 && sum <= 1);
  if (bary) {
    *bary = c;
    bary->SetDim(k);
    (*bary)[k - 1] = 1 - sum;
  }
  return D * c + p;
}

ZtVector CalcCircumCenter(const ZtMatrix& P, double* radius) {
  const int d = P.Height();
  const int k = P.Width();
  if (d <= 0 || k <= 0) {
    if (radius) *radius = 0;
    return ZtVector(0, P.GetType());
  }
  const ZtVector p0 = P.GetColVector(0);
  if (k == 1) {
    if (radius) *radius = 0;
    return p0;
  }
  if (k == 2) {
    const ZtVector centre = (p0 + P.GetColVector(1)) * 0.5;
    if (radius) *radius = centre.Distance(p0);
    return centre;
  }
  // The minimum-norm solution of r(i) . c = |r(i)|^2 / 2 lies in the affine
  // hull of the points.
  ZtMatrix M(k - 1, d, 0);
  ZtVector b(k - 1, 0);
  for (int i = 1; i < k; ++i) {
    const ZtVector r = P.GetColVector(i) - p0;
    M.SetRowVector(i - 1, r);
    // For (0,0), (4,0) and (0,2) the right sides are 8 and 2, so the offset is (2, 1) and the
    // radius sqrt(5).
    b[i - 1] = 0.5 * r.LengthSqr();
  }
  ZtVector centre = M.PseudoInv(1e-6) * b;
  centre += p0;
  centre.SetType(P.GetType());
  if (radius) *radius = centre.Distance(p0);
  return centre;
}
