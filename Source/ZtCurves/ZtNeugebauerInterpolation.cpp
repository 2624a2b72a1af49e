/*
 * Computes interpolation weights for matched points in three ways. The first multiplies linear
 * falloffs per axis; the other two build a matrix with 2^k rows for k input coordinates and solve
 * for the weights through a pseudo-inverse, which allows point counts other than 2^k. Each method
 * checks that points exist before reading them.
 */
#include "ZtCurves/ZtNeugebauerInterpolation.h"

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtHyperSquareTrafo.h"

namespace {

// Inputs of more coordinates than the points have are refused.
void CheckInputRows(const ZtVector& x, const ZtMatrix& s) {
  if (x.GetDim() > s.Height()) ZT_THROW(ZtErr::IndexError);
}

// 2^k rows for inputs of k coordinates: bounded like the hypercube tables.
void CheckCubeDim(int k) {
  if (k < 1 || k > ZtHyperSquareTrafo::kMaxDim) ZT_THROW(ZtErr::ArgErr);
}

}  // namespace

ZtVector ZtNeugebauerInterpolation::CalcWeights(const ZtVector& x) {
  CheckPoints();
  const ZtMatrix& s = Src();
  CheckInputRows(x, s);
  const int n = s.Width();
  ZtVector w(n, 0);
  w.Fill(1);
  for (int i = 0; i < x.GetDim(); ++i) {
    double lo = s.Value(i, 0);
    double hi = lo;
    for (int j = 1; j < n; ++j) {
      const double v = s.Value(i, j);
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    // An axis on which all points agree cannot tell them apart, and its zero extent would be a
    // divisor below.
    if (hi <= lo) continue;
    double c = x[i];
    if (c < lo) c = lo;
    if (c > hi) c = hi;
    const double extent = hi - lo;
    // Points at 0 and 10 with c = 3 get the factors 0.7 and 0.3.
    for (int j = 0; j < n; ++j) w[j] *= 1 - std::fabs(s.Value(i, j) - c) / extent;
  }
  NormWeights(w);
  return w;
}

ZtVector ZtCubeBasedInterpolation::CalcWeights(const ZtVector& x) {
  CheckPoints();
  const ZtMatrix& s = Src();
  const int k = x.GetDim();
  CheckCubeDim(k);
  if (s.Height() != k) ZT_THROW(ZtErr::IndexError);
  const int n = s.Width();
  const ZtVector c = ZtHyperSquareTrafo::NormVector2NeugebauerWeights(x);
  ZtMatrix m(c.GetDim(), n, 0);
  for (int j = 0; j < n; ++j)
    m.SetColVector(j, ZtHyperSquareTrafo::NormVector2NeugebauerWeights(s.GetColVector(j)));
  const ZtVector w = m.PseudoInv(1e-6) * c;
  mDelta = (x - s * w).Length();
  return w;
}

ZtVector ZtMultiLinearInterpolation::CalcWeights(const ZtVector& x) {
  CheckPoints();
  const ZtMatrix& s = Src();
  CheckInputRows(x, s);
  const int k = x.GetDim();
  CheckCubeDim(k);
  const int n = s.Width();
  const int m = 1 << k;
  double g = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < k; ++i) g = std::fmax(g, std::fabs(s.Value(i, j) - x[i]));
  }
  // Scales the offsets into [-1, 1] so that products of several coordinates stay comparable;
  // offsets -2 and 4 become -0.5 and 1.
  const double f = g > 0 ? 1 / g : 1;
  ZtMatrix a(m, n, 0);
  a.Fill(1);
  for (int t = 0; t < m; ++t) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < k; ++i) {
        if (t & (1 << i)) a(t, j) = a(t, j) * (s.Value(i, j) - x[i]) * f;
      }
    }
  }
  const ZtMatrix p = a.PseudoInv(1e-6);
  // Column 0 solves for the target (1, 0, ..., 0): row 0 of a, all ones, asks for a weight sum of
  // 1, the other rows for vanishing monomials.
  ZtVector w = p.GetColVector(0);
  ClipWeights(w);
  NormWeights(w);
  return w;
}
