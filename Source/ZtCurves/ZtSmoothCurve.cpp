/*
 * Evaluates and inverts a parametric cubic Bezier curve on the unit square and stretches it into a
 * box. Each Init reduces its input to two inner control points, from which the directions of the
 * straight ends follow. Evaluation goes from t to a coordinate; the inverse solves one
 * coordinate's cubic for t, and x to y chains the two. The box curve only converts coordinates on
 * the way into and out of its unit curve, so an Init must come before any evaluation.
 */
#include "ZtCurves/ZtSmoothCurve.h"

#include <cmath>

#include "ZtMath/ZtNumericTools.h"

namespace {

// v divided by its component of larger magnitude, so that component is 1;
// (1, 1) when both are 0.
ZtVector UnitDirection(const ZtVector& v) {
  const double x = v[0];
  const double y = v[1];
  if (std::fabs(x) > std::fabs(y)) return ZtVector(2, 0, 1.0, y / x);
  if (y != 0) return ZtVector(2, 0, x / y, 1.0);
  return ZtVector(2, 0, 1.0, 1.0);
}

}  // namespace

void ZtSmoothNormCurve::Init(const ZtVector& a, const ZtVector& b) {
  const ZtVector d0 = UnitDirection(a);
  const ZtVector d1 = UnitDirection(ZtVector(2, 0, b[0] - 1, b[1] - 1));
  mA = ZtVector(2, 0, a[0], a[1]);
  mB = ZtVector(2, 0, b[0], b[1]);
  mD0 = d0;
  mD1 = d1;
}

void ZtSmoothNormCurve::Init(double s0, double s1, double k) {
  // The larger handle offset is fixed by k, so a steep positive slope shortens x instead of
  // lifting y out of the square: s0 = 2 with k = 0.3 gives (0.15, 0.3).
  const ZtVector a = s0 <= 1 ? ZtVector(2, 0, k, k * s0) : ZtVector(2, 0, k / s0, k);
  const ZtVector b = s1 <= 1 ? ZtVector(2, 0, k, 1 - (1 - k) * s1) : ZtVector(2, 0, 1 - (1 - k) / s1, k);
  Init(a, b);
}

double ZtSmoothNormCurve::Bezier(double t, int axis) const {
  if (t <= 0) return t * mD0[axis];
  if (t >= 1) return (t - 1) * mD1[axis] + 1;
  const double u = 1 - t;
  return 3 * t * u * u * mA[axis] + 3 * t * t * u * mB[axis] + t * t * t;
}

double ZtSmoothNormCurve::Parameter(double value, int axis) const {
  if (value <= 0) {
    const double d = mD0[axis];
    // With d = 0 the straight end stays at 0 on this axis and no t reaches a negative value, so
    // the end's own parameter is returned instead of dividing by zero.
    return d == 0 ? 0 : value / d;
  }
  if (value >= 1) {
    const double d = mD1[axis];
    return d == 0 ? 1 : (value - 1) / d + 1;
  }
  return Calc_t(value, mA[axis], mB[axis]);
}

double ZtSmoothNormCurve::Calc_t(double x, double ax, double bx) {
  double roots[3] = {0, 0, 0};
  const int count =
      ZtSolveCubicEquation(3 * ax - 3 * bx + 1, 3 * bx - 6 * ax, 3 * ax, -x, &roots[0], &roots[1], &roots[2]);
  if (count < 1) return 0;
  double t = roots[0];
  for (int i = 1; i < count; ++i) {
    if (std::fabs(roots[i] - 0.5) < std::fabs(t - 0.5)) t = roots[i];
  }
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  return t;
}

void ZtSmoothCurve::Init(const ZtVector& p0, const ZtVector& p1, double s0, double s1, double k) {
  const double wx = p1[0] - p0[0];
  const double wy = p1[1] - p0[1];
  if (wy != 0) {
    // Slopes are rescaled by the side ratio: slope 2 in a box 2 wide and 4 high becomes 2 * 2 / 4
    // = 1 in the unit square.
    s0 *= wx / wy;
    s1 *= wx / wy;
  }
  mShape.Init(s0, s1, k);
  mP0 = ZtVector(2, 0, p0[0], p0[1]);
  mP1 = ZtVector(2, 0, p1[0], p1[1]);
}

void ZtSmoothCurve::Init(const ZtVector& p0, const ZtVector& p1, const ZtVector& a, const ZtVector& b) {
  const double w[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  ZtVector na(2, 0);
  ZtVector nb(2, 0);
  for (int axis = 0; axis < 2; ++axis) {
    na[axis] = a[axis] - p0[axis];
    nb[axis] = b[axis] - p0[axis];
    if (w[axis] != 0) {
      na[axis] /= w[axis];
      nb[axis] /= w[axis];
    }
  }
  mShape.Init(na, nb);
  mP0 = ZtVector(2, 0, p0[0], p0[1]);
  mP1 = ZtVector(2, 0, p1[0], p1[1]);
}

void ZtSmoothCurve::Init(double x0, double y0, double x1, double y1, double s0, double s1, double k) {
  Init(ZtVector(2, 0, x0, y0), ZtVector(2, 0, x1, y1), s0, s1, k);
}

double ZtSmoothCurve::t2x(double t) const {
  return mP0[0] + mShape.t2x(t) * Size(0);
}

double ZtSmoothCurve::t2y(double t) const {
  return mP0[1] + mShape.t2y(t) * Size(1);
}

double ZtSmoothCurve::Normalise(double value, int axis) const {
  const double w = Size(axis);
  const double v = value - mP0[axis];
  return w != 0 ? v / w : v;
}
