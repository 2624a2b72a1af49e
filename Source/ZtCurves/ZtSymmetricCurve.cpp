#include "ZtCurves/ZtSymmetricCurve.h"

#include <cmath>

double ZtSymmetricCurve::x2y(double x) const {
  const double s = mSlope;
  if (x <= 0) return s * x;
  if (x >= 1) return (x - 1) / s + 1;
  return s * x / ((s - 1) * x + 1);
}

double ZtSymmetricCurve::y2x(double y) const {
  const double s = mSlope;
  if (y <= 0) return y / s;
  if (y >= 1) return (y - 1) * s + 1;
  return y / (s + (1 - s) * y);
}

double ZtSymmetricCurve::x2factor(double x) const {
  const double s = mSlope;
  if (x <= 0) return s;
  if (x >= 1) return (s + x - 1) / (s * x);
  return s / ((s - 1) * x + 1);
}

double ZtSymmetricCurve::Sample2Slope(double x, double y) {
  if (x > 0 && x < 1 && y > 0 && y < 1) return (x - 1) * y / ((y - 1) * x);
  if (x < 0 && y < 0) return y / x;
  if (x > 1 && y > 1) return (x - 1) / (y - 1);
  return 1;
}

double ZtSymmetricCurve::t2x(double t) const {
  const double s = mSlope;
  if (s == 1) return t;
  // x^2 + beta x - 2t / (s - 1) = 0. For s > 1 the roots have opposite
  // signs and the curve takes the positive one; for s < 1 both lie on the
  // same side and the curve takes the smaller.
  const double beta = (1 + s) / (s - 1) - 2 * t;
  const double root = std::sqrt(beta * beta / 4 + 2 * t / (s - 1));
  return s > 1 ? root - beta / 2 : -root - beta / 2;
}

double ZtSymmetricCurve::t2y(double t) const {
  if (mSlope == 1) return t;
  return 2 * t - t2x(t);
}

ZtVector ZtSymmetricCurve::CalcPoint(double t) const {
  const double x = t2x(t);
  return ZtVector(2, 0, x, 2 * t - x);
}
