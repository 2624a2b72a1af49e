/*
 * Forms the output as a matrix of vectors times a weight vector, both supplied by the subclass for
 * the given input. The static helpers work on the weights in place and keep no state; both
 * normalising variants share WeightSum.
 */
#include "ZtCurves/ZtWeightInterpolation.h"

#include <cmath>

#include "ZtMath/ZtMatrix.h"

ZtVector ZtWeightInterpolation::Transform(const ZtVector& v) {
  const ZtVector w = CalcWeights(v);
  const ZtMatrix m = GetVectorSet(v);
  return m * w;
}

void ZtWeightInterpolation::AdjustWeights(ZtVector& w) const {
  // Clipping has to come first, or the sum would include the cut-off parts: (-0.5, 0.5, 2) becomes
  // (0, 0.5, 1), then (0, 1/3, 2/3).
  ClipWeights(w);
  NormWeights(w);
}

namespace {

// The sum of the weights. An infinite sum (weights overflowed, an input all
// but on a point) is replaced by sharing the whole weight between the
// infinite weights.
double WeightSum(ZtVector& w) {
  const int n = w.GetDim();
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += w[i];
  // w itself is rewritten, so the caller scales the replaced weights: (inf, 2, inf) becomes (1, 0,
  // 1) with sum 2, giving (0.5, 0, 0.5).
  if (std::isinf(sum) && sum > 0) {
    for (int i = 0; i < n; ++i) w[i] = std::isinf(w[i]) && w[i] > 0 ? 1 : 0;
    sum = 0;
    for (int i = 0; i < n; ++i) sum += w[i];
  }
  return sum;
}

}  // namespace

void ZtWeightInterpolation::NormWeights(ZtVector& w) {
  const int n = w.GetDim();
  if (n < 1) return;
  const double sum = WeightSum(w);
  if (sum != 0) {
    w *= 1.0 / sum;
  } else {
    w.Fill(1.0 / n);
  }
}

void ZtWeightInterpolation::DivideBySum(ZtVector& w) {
  const int n = w.GetDim();
  if (n < 1) return;
  const double sum = WeightSum(w);
  if (sum != 0) {
    // Dividing directly rounds once per weight, so the last bits can differ from NormWeights,
    // which multiplies by a rounded reciprocal.
    for (int i = 0; i < n; ++i) w[i] /= sum;
  } else {
    w.Fill(1.0 / n);
  }
}

void ZtWeightInterpolation::ClipWeights(ZtVector& w) {
  for (int i = 0; i < w.GetDim(); ++i) {
    double& x = w[i];
    // A NaN fails both comparisons and stays NaN.
    if (x < 0) {
      x = 0;
    } else if (x > 1) {
      x = 1;
    }
  }
}

void ZtWeightInterpolation::ClipNegativeWeights(ZtVector& w) {
  for (int i = 0; i < w.GetDim(); ++i) {
    if (w[i] < 0) w[i] = 0;
  }
}
