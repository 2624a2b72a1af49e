/*
 * Looks for weights under which the source points sum to the input. Start weights are improved
 * through a pseudo-inverse when there are more points than a simplex has, and a descent takes over
 * if the error stays above the limit. The weights are normalised between steps because the error
 * formulas count on a sum of 1. Delta and the step count are overwritten by later calls, so read
 * them first.
 */
#include "ZtCurves/ZtGeneralInterpolation.h"

#include <algorithm>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearPointInterpolation.h"
#include "ZtCurves/ZtNeugebauerInterpolation.h"
#include "ZtCurves/ZtShepardInterpolation.h"

namespace {

void CheckInput(const ZtMatrix& s, const ZtVector& x) {
  if (s.Width() < 1) ZT_THROW(ZtErr::ArgErr);
  if (x.GetDim() != s.Height()) ZT_THROW(ZtErr::DimMismatch);
}

// True when some point's coordinate lies strictly inside the band that
// leaves out 10 % of its row's range at either end.
bool HasInnerPoints(const ZtMatrix& s) {
  for (int i = 0; i < s.Height(); ++i) {
    double lo = s.Value(i, 0);
    double hi = lo;
    for (int j = 1; j < s.Width(); ++j) {
      lo = std::min(lo, s.Value(i, j));
      hi = std::max(hi, s.Value(i, j));
    }
    // For a row from 0 to 100 the band is 10 to 90. A constant row has an empty band, so it holds
    // no inner point.
    const double bandLow = lo + 0.1 * (hi - lo);
    const double bandHigh = hi - 0.1 * (hi - lo);
    for (int j = 0; j < s.Width(); ++j) {
      const double v = s.Value(i, j);
      if (v > bandLow && v < bandHigh) return true;
    }
  }
  return false;
}

// The step t along the candidate's change, clamped so that no changed
// weight leaves [0, 1].
double ClampStep(double t, const ZtVector& w, const ZtVector& candidate) {
  for (int j = 0; j < w.GetDim(); ++j) {
    const double delta = candidate[j] - w[j];
    if (delta == 0) continue;
    // A weight of 0.2 heading for 0.6 allows t from -0.5 to 2. While the weights are in [0, 1]
    // each such interval contains 0, so a later clamp cannot break an earlier one.
    double lo = -w[j] / delta;
    double hi = (1 - w[j]) / delta;
    if (delta < 0) std::swap(lo, hi);
    if (t < lo) t = lo;
    if (t > hi) t = hi;
  }
  return t;
}

}  // namespace

ZtVector ZtGeneralInterpolation::CalcStartWeights(const ZtVector& x) {
  const ZtMatrix& s = Src();
  const int n = s.Width();
  if (n < 1) return ZtVector(0, 0);
  if (n == 1) return ZtVector(1, 0, 1.0);
  if (HasInnerPoints(s)) {
    ZtShepardInterpolation shepard(2);
    shepard.Init(s, Dst());
    return shepard.CalcWeights(x);
  }
  ZtNeugebauerInterpolation neugebauer;
  neugebauer.Init(s, Dst());
  return neugebauer.CalcWeights(x);
}

ZtVector ZtGeneralInterpolation::CalcWeights(const ZtVector& x) {
  CheckInput(Src(), x);
  const int d = Src().Height();
  const int n = Src().Width();
  return n > d + 1 ? RefineWeights(x) : FewPointWeights(x);
}

ZtVector ZtGeneralInterpolation::FewPointWeights(const ZtVector& x) {
  const ZtMatrix& s = Src();
  const int n = s.Width();
  ZtVector w(n, 0);
  w.Fill(1);
  if (n < 2) return w;
  w = ZtLinearPointExtrapolation::AffineWeights(s, x);
  ClipNegativeWeights(w);
  AdjustWeights(w);
  mDelta = (x - s * w).Length();
  mIter = 0;
  if (mDelta > mErrLimit) OptimizeWeights(x, w);
  return w;
}

ZtVector ZtGeneralInterpolation::RefineWeights(const ZtVector& x) {
  const ZtMatrix& s = Src();
  ZtVector w = CalcStartWeights(x);
  AdjustWeights(w);
  if (w.GetDim() == 1) return w;
  ZtVector p = s * w;
  ZtVector r = x - p;
  mDelta = r.Length();
  if (w.Max() >= 1) return w;

  // With weights summing to 1, m * w = p - x = -r. Adding mInv * r brings m * w to 0 as far as the
  // inverse is exact, and normalising keeps a zero. m does not depend on w, so one inverse serves
  // every round.
  const ZtMatrix m = AddColVector(s, -1.0, x);
  const ZtMatrix mInv = m.PseudoInv(1e-6);
  mIter = 0;
  if (mMaxIter >= 1 && mDelta != 0) {
    int limit = mMaxIter;
    int stalls = 0;
    do {
      ZtVector candidate = w + mInv * r;
      AdjustWeights(candidate);
      ZtVector pc = s * candidate;
      const ZtVector dp = pc - p;
      const double q = dp * dp;
      if (q > 0) {
        // The step along p -> pc that comes closest to x, kept inside [0, 1]
        // for every weight it changes.
        const double t = ClampStep((dp * (x - p)) / q, w, candidate);
        if (t != 0) {
          candidate = w + t * (candidate - w);
          AdjustWeights(candidate);
          pc = s * candidate;
        }
      }
      // r follows the candidate even when it is rejected and w stays, so the next round tries a
      // different correction from the same w.
      r = x - pc;
      const double e = r.Length();
      if (mDelta > e + 0.01 * mErrLimit) {
        mDelta = e;
        w = candidate;
        p = pc;
        stalls = 0;
        // Falling below the error limit in round 5 sets limit to at most 7, which leaves no more
        // than round 6 to improve further.
        if (mDelta < mErrLimit) limit = std::min(limit, mIter + 2);
      } else if (++stalls > 3) {
        break;
      }
      ++mIter;
    } while (mIter < limit && mDelta > 0);
  }
  if (mDelta > mErrLimit) OptimizeWeights(x, w);
  return w;
}

double ZtGeneralInterpolation::DescentPasses(const ZtMatrix& b, ZtVector& w, int maxPasses,
                                             double residualSqr, double stepSqr) {
  const int n = b.Width();
  const int d = b.Height();
  ZtVector step(n, 0);
  for (int pass = 0; pass < maxPasses; ++pass) {
    const ZtVector r = b * w;
    if (r * r <= residualSqr) break;
    ZtVector a(d, 0);
    a.Fill(0);
    for (int i = 0; i < n; ++i) {
      // g: from point i to the current point; the fraction h / |g|^2 of the
      // way towards point i minimises the residual.
      const ZtVector g = r - b.GetColVector(i);
      const double h = r * g;
      double si = 0;
      if (h != 0) {
        // With r = 2 and g = 4 the fraction is 8 / 16 = 0.5, and a weight of 0.25 rises by 0.5 *
        // 0.75 = 0.375. The clamp keeps w[i] + si in [0, 1].
        si = (h / (g * g)) * (1 - w[i]);
        si = std::clamp(si, -w[i], 1 - w[i]);
      }
      step[i] = si;
      a += si * g;
    }
    const double aa = a * a;
    // Also ends the passes when no point offers a step, before the division by aa.
    if (aa <= stepSqr) break;
    // alpha minimises |r - alpha * a|. Capped at 1, it cannot carry a weight past the bounds its
    // step was clamped to.
    const double alpha = std::min((r * a) / aa, 1.0);
    w += alpha * step;
    NormWeights(w);
  }
  return (b * w).Length();
}

void ZtGeneralInterpolation::OptimizeWeights(const ZtVector& x, ZtVector& w) {
  const ZtMatrix b = AddColVector(Src(), -1.0, x);
  const double e2 = mErrLimit * mErrLimit;
  mDelta = DescentPasses(b, w, mMaxIter, e2, 0.1 * e2);
}

void ZtGeneralExtrapolation::AdjustWeights(ZtVector& w) const {
  NormWeights(w);
}

ZtVector ZtDalvernInterpolation::CalcWeights(const ZtVector& x) {
  CheckInput(Src(), x);
  ZtNeugebauerInterpolation neugebauer;
  neugebauer.Init(Src(), Dst());
  ZtVector w = neugebauer.CalcWeights(x);
  NormWeights(w);
  // The residual bound is squared, so the descent may stop once the weighted sum is within 0.001
  // of x.
  mDelta = ZtGeneralInterpolation::DescentPasses(AddColVector(Src(), -1.0, x), w, 100, 1e-6, 1e-7);
  return w;
}
