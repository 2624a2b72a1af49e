/*
 * Solves in the least-squares sense for the weights of all points but the last, measured from the
 * last one; the interpolating variant then clips and renormalises them.
 */
#include "ZtCurves/ZtLinearPointInterpolation.h"

#include "ZtCore/ZtError.h"

ZtVector ZtLinearPointExtrapolation::CalcWeights(const ZtVector& x) {
  CheckPoints();
  return AffineWeights(Src(), x);
}

ZtVector ZtLinearPointExtrapolation::AffineWeights(const ZtMatrix& s, const ZtVector& x) {
  const int d = s.Height();
  const int n = s.Width();
  if (n < 1) ZT_THROW(ZtErr::ArgErr);
  if (x.GetDim() != d) ZT_THROW(ZtErr::DimMismatch);
  ZtVector w(n, 0);
  if (n == 1) {
    w[0] = 1;
    return w;
  }
  ZtMatrix a(d, n - 1, 0);
  for (int i = 0; i < d; ++i) {
    const double reference = s(i, n - 1);
    for (int j = 0; j < n - 1; ++j) a(i, j) = s(i, j) - reference;
  }
  const ZtVector b = x - s.GetColVector(n - 1);
  const ZtVector u = a.PseudoInv(1e-6) * b;
  double sum = 0;
  for (int j = 0; j < n - 1; ++j) {
    w[j] = u[j];
    sum += u[j];
  }
  // The last point takes the rest: points 0 and 10 with x = 4 give u = -6 / -10 = 0.6, so the
  // weights are 0.6 and 0.4.
  w[n - 1] = 1 - sum;
  return w;
}

ZtVector ZtLinearPointInterpolation::CalcWeights(const ZtVector& x) {
  ZtVector w = ZtLinearPointExtrapolation::CalcWeights(x);
  ClipNegativeWeights(w);
  NormWeights(w);
  return w;
}
