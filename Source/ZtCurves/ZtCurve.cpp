/*
 * Evens out sampled curves by limiting the steps between neighbouring values. Both methods sort
 * first, so that steps are not negative, and measure the smallest and largest step. LimitDelta
 * then clamps midpoints recursively, while LimitDeltaV1 rescales each step and adds them up again.
 */
#include "ZtCurves/ZtCurve.h"

#include <algorithm>

#include "ZtMath/ZtSortVector.h"

namespace {

// Keeps v[m] within reach of v[a] and v[b] by steps between lo and hi, then
// does the same for both halves. Where the bounds contradict each other the
// last clamp wins.
void RecursiveLimitDelta(ZtVector& v, int a, int b, double lo, double hi) {
  if (a + 1 >= b) return;
  const int m = (a + b) / 2;
  double x = v[m];
  // With v[a] = 0, v[b] = 10, four steps between them and limits 1 and 4, the midpoint must lie in
  // 2 to 8 from either end.
  x = std::max(x, v[a] + (m - a) * lo);
  x = std::min(x, v[a] + (m - a) * hi);
  x = std::min(x, v[b] - (b - m) * lo);
  x = std::max(x, v[b] - (b - m) * hi);
  v[m] = x;
  RecursiveLimitDelta(v, a, m, lo, hi);
  RecursiveLimitDelta(v, m, b, lo, hi);
}

void SortAscending(ZtVector& v) {
  ZtSortVector(v, false).Sort();
}

// Needs at least two values; the callers return earlier for fewer.
void StepRange(const ZtVector& v, double& smallest, double& largest) {
  smallest = largest = v[1] - v[0];
  for (int i = 2; i < v.GetDim(); ++i) {
    const double step = v[i] - v[i - 1];
    smallest = std::min(smallest, step);
    largest = std::max(largest, step);
  }
}

void EvenSteps(ZtVector& v) {
  const int n = v.GetDim();
  const double step = (v[n - 1] - v[0]) / (n - 1);
  for (int i = 1; i < n - 1; ++i) v[i] = v[i - 1] + step;
}

}  // namespace

ZtVector ZtCurve::LimitDelta(ZtVector v, double minStep, double maxStep) {
  const int n = v.GetDim();
  if (n <= 1) return v;
  SortAscending(v);
  double smallest = 0;
  double largest = 0;
  StepRange(v, smallest, largest);
  const double lo = std::max(smallest, minStep);
  const double hi = std::min(largest, maxStep);
  if (smallest < largest) {
    RecursiveLimitDelta(v, 0, n - 1, lo, hi);
  } else {
    EvenSteps(v);
  }
  return v;
}

ZtVector ZtCurve::LimitDeltaV1(ZtVector v, double minStep, double maxStep) {
  const int n = v.GetDim();
  if (n <= 1) return v;
  SortAscending(v);
  const double total = v[n - 1] - v[0];
  if (!(total > 0)) return v;
  double smallest = 0;
  double largest = 0;
  StepRange(v, smallest, largest);
  double lo = std::max(smallest, minStep);
  double hi = std::min(largest, maxStep);
  if (!(smallest < largest)) {
    EvenSteps(v);
    return v;
  }
  const int m = n - 1;
  // As if k steps were the largest and m - k the smallest. Values 0, 1, 2, 6 give k = 1; with
  // limits 1 and 3, lo rises to 1.5 and the result is 0, 1.5, 3, 6.
  const double k = (total - smallest * m) / (largest - smallest);
  if (lo * (m - k) + hi * k > total) {
    hi = (total - lo * (m - k)) / k;
  } else {
    lo = (total - hi * k) / (m - k);
  }
  // The old steps are read from this copy, because v is overwritten along the way.
  const ZtVector sorted = v;
  for (int i = 1; i < n - 1; ++i) {
    const double f = (sorted[i] - sorted[i - 1] - smallest) / (largest - smallest);
    v[i] = v[i - 1] + (1 - f) * lo + f * hi;
  }
  return v;
}
