/*
 * Weights points by their distance from the input, then divides by the sum. ZtShepardInterpolation
 * passes squared distances to a shared rule and so needs no square roots; ZtSmoothInterpolation
 * uses a Gaussian falloff instead.
 */
#include "ZtCurves/ZtShepardInterpolation.h"

#include <cmath>

#include "ZtCore/ZtError.h"

namespace {

// The Shepard rule for distances d whose power is taken as d^exponent; the
// exponent is skipped when it is 1 (the common powers 2 and 1).
ZtVector ShepardWeights(const ZtVector& d, double p, double exponent) {
  const int n = d.GetDim();
  ZtVector w(n, 0);
  if (n < 1) return w;
  if (p > 0 && d.Min() <= 0) {
    // A reciprocal would be infinite here: points hit exactly take all the weight, in equal shares
    // if there are several.
    for (int j = 0; j < n; ++j) w[j] = d[j] <= 0 ? 1 : 0;
  } else if (p > 0) {
    for (int j = 0; j < n; ++j) w[j] = exponent == 1 ? 1 / d[j] : 1 / std::pow(d[j], exponent);
  } else {
    for (int j = 0; j < n; ++j) w[j] = std::exp(p * d[j]);
  }
  return w;
}

}  // namespace

ZtVector ZtShepardInterpolation::CalcWeights(const ZtVector& x) {
  CheckPoints();
  return DistanceSqrToWeights(CalcDistancesSqr(x));
}

ZtVector ZtShepardInterpolation::CalcDistancesSqr(const ZtVector& x) const {
  const ZtMatrix& s = Src();
  const int n = s.Width();
  const int dim = x.GetDim();
  if (dim > s.Height()) ZT_THROW(ZtErr::IndexError);
  ZtVector q(n, 0);
  for (int j = 0; j < n; ++j) {
    double sum = 0;
    for (int k = 0; k < dim; ++k) {
      const double e = x[k] - s.Value(k, j);
      sum += e * e;
    }
    q[j] = sum;
  }
  return q;
}

ZtVector ZtShepardInterpolation::DistanceSqrToWeights(const ZtVector& q) const {
  // Halving the exponent gives the same power of the plain distance: with coefficient 2, squared
  // distances 1 and 4 give 1 and 0.25, so 0.8 and 0.2 after the division.
  ZtVector w = ShepardWeights(q, mCoefficient, mCoefficient / 2);
  DivideBySum(w);
  return w;
}

ZtVector ZtShepardInterpolation::DistanceToWeights(const ZtVector& r) const {
  ZtVector w = ShepardWeights(r, mCoefficient, mCoefficient);
  DivideBySum(w);
  return w;
}

ZtVector ZtSmoothInterpolation::CalcWeights(const ZtVector& x) {
  if (mWidth == 0) ZT_THROW(ZtErr::ArgErr);
  CheckPoints();
  const ZtMatrix& s = Src();
  const int n = s.Width();
  // Chosen so that the weight before the division is 1/2 at distance mWidth and 1/16 at twice that
  // distance.
  const double factor = std::log(2.0) / (mWidth * mWidth);
  ZtVector w(n, 0);
  for (int j = 0; j < n; ++j) w[j] = std::exp(-x.DistanceSqr(s.GetColVector(j)) * factor);
  DivideBySum(w);
  return w;
}
