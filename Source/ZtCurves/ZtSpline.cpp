/*
 * Evaluates several kinds of spline over the columns of a point matrix, with s in [0, 1] running
 * over the whole curve. The local splines find the segment and fraction for s, then add
 * corrections from the neighbouring points to the straight line. The Bezier spline must first be
 * built from de Boor points or fitted to points, and evaluation only reads its control matrix. The
 * B-spline keeps points, order and end mode from its setup call and blends the points anew for
 * each s.
 */
#include "ZtCurves/ZtSpline.h"

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtNumericTools.h"

namespace {

// The point index position of a parameter: segment k and fraction r.
void Position(double s, int points, int& k, double& r) {
  // With 5 points, s = 0.6 gives p = 2.4, so k = 2 and r = 0.4. Callers return the end points
  // first, which keeps column k + 1 in range.
  const double p = (points - 1) * s;
  k = static_cast<int>(p);
  r = p - k;
}

}  // namespace

ZtVector ZtLinearSpline::Interpolate(double s) {
  const int w = mPoints.Width();
  if (s <= 0) return mPoints.GetColVector(0);
  if (s >= 1) return mPoints.GetColVector(w - 1);
  int k = 0;
  double r = 0;
  Position(s, w, k, r);
  return (1 - r) * mPoints.GetColVector(k) + r * mPoints.GetColVector(k + 1);
}

ZtVector ZtSmoothSpline::Interpolate(double s) {
  const int w = mPoints.Width();
  if (w == 0) return ZtVector();
  if (w == 1 || s <= 0) return mPoints.GetColVector(0);
  if (s >= 1) return mPoints.GetColVector(w - 1);
  int k = 0;
  double r = 0;
  Position(s, w, k, r);
  const ZtVector pk = mPoints.GetColVector(k);
  const ZtVector pk1 = mPoints.GetColVector(k + 1);
  ZtVector v = pk + r * (pk1 - pk);
  if (k > 0) {
    const ZtVector q = ProjectionOnLine(mPoints.GetColVector(k - 1), pk1, pk);
    // The factor r(1 - r)^2 is 0 at both ends and has slope 1 at r = 0 but 0 at r = 1. It
    // therefore turns the tangent at pk into pk1 - q without moving a point or touching the
    // tangent at pk1; the second correction mirrors this.
    v += r * (1 - r) * (1 - r) * (pk - q);
  }
  if (k + 2 < w) {
    const ZtVector q = ProjectionOnLine(mPoints.GetColVector(k + 2), pk, pk1);
    v += r * r * (1 - r) * (pk1 - q);
  }
  return v;
}

ZtVector ZtSquareSpline::Interpolate(double s) {
  const int w = mPoints.Width();
  if (w == 0) return ZtVector();
  if (w == 1 || s <= 0) return mPoints.GetColVector(0);
  if (s >= 1) return mPoints.GetColVector(w - 1);
  int k = 0;
  double r = 0;
  Position(s, w, k, r);
  const ZtVector pk = mPoints.GetColVector(k);
  const ZtVector pk1 = mPoints.GetColVector(k + 1);
  ZtVector v = pk + r * (pk1 - pk);
  // The factor vanishes at r = 0 and r = 1, so the points are still met. For values 0, 1, 1, 0 and
  // s = 0.5 each neighbour adds -0.25 * (0 - 1), giving 1.5.
  if (k > 0) v += (r * r - r) * (mPoints.GetColVector(k - 1) - pk);
  if (k + 2 < w) v += (r * r - r) * (mPoints.GetColVector(k + 2) - pk1);
  return v;
}

void ZtBezierSpline::Weights2Bezier(const ZtMatrix& d) {
  const int a = d.Width();
  if (a < 3) ZT_THROW(ZtErr::ArgErr);
  const int rows = d.Height();
  ZtMatrix b(rows, 3 * (a - 1) + 1, d.GetType());
  for (int i = 0; i < rows; ++i) {
    b(i, 0) = d(i, 0);
    b(i, 3 * (a - 1)) = d(i, a - 1);
    for (int k = 0; k <= a - 2; ++k) {
      b(i, 3 * k + 1) = (2 * d(i, k) + d(i, k + 1)) / 3;
      b(i, 3 * k + 2) = (d(i, k) + 2 * d(i, k + 1)) / 3;
    }
    // Each inner junction is the mean of the two control points beside it, which makes the joint
    // smooth: de Boor values 0, 6, 0 give 0, 2, 4, 4, 4, 2, 0.
    for (int k = 1; k <= a - 2; ++k) b(i, 3 * k) = (d(i, k - 1) + 4 * d(i, k) + d(i, k + 1)) / 6;
  }
  mBezier = b;
}

void ZtBezierSpline::Weights2BezierInterpolation(const ZtMatrix& p, double tolerance) {
  if (tolerance < 1.28e-6) ZT_THROW(ZtErr::ArgErr);
  Weights2Bezier(p);
  const int a = p.Width();
  const int rows = p.Height();
  ZtMatrix& b = mBezier;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    for (int i = 0; i < rows; ++i) {
      for (int k = 1; k <= a - 2; ++k) {
        // Moves de Boor point k by 1.5 times the miss at its junction.
        const double delta = p(i, k) - b(i, 3 * k);
        // The shares follow from the formulas in Weights2Bezier, so the matrix stays a B-spline in
        // Bezier form. The outer junctions are skipped to keep the ends pinned. Later k see these
        // changes, hence delta is read afresh each time.
        if (k != 1) b(i, 3 * k - 3) += delta / 4;
        b(i, 3 * k - 2) += delta / 2;
        b(i, 3 * k - 1) += delta;
        b(i, 3 * k) += delta;
        b(i, 3 * k + 1) += delta;
        b(i, 3 * k + 2) += delta / 2;
        if (k != a - 2) b(i, 3 * k + 3) += delta / 4;
      }
    }
    bool done = true;
    for (int k = 1; k <= a - 2 && done; ++k) {
      double sum = 0;
      for (int i = 0; i < rows; ++i) sum += (p(i, k) - b(i, 3 * k)) * (p(i, k) - b(i, 3 * k));
      done = std::sqrt(sum) <= tolerance;
    }
    if (done) return;
  }
  ZT_THROW_MSG(ZtErr::UnexpectedErr, "ZtBezierSpline: the fit through the points does not converge");
}

ZtVector ZtBezierSpline::Interpolate(double s) {
  const int a = (mBezier.Width() - 1) / 3;
  if (a < 2 || s < 0 || s > 1) ZT_THROW(ZtErr::ArgErr);
  const double y = 3 * a * s;
  int b = 3 * static_cast<int>(y / 3);
  // At s = 1 the index falls one segment too far; stepping back evaluates the last segment at t =
  // 1.
  if (b == 3 * a) b = 3 * a - 3;
  const double t = (y - b) / 3;
  const double u = 1 - t;
  ZtVector v(mBezier.Height(), mBezier.GetType());
  for (int i = 0; i < mBezier.Height(); ++i)
    v[i] = u * u * (u * mBezier(i, b) + 3 * t * mBezier(i, b + 1)) +
           t * t * (t * mBezier(i, b + 3) + 3 * u * mBezier(i, b + 2));
  return v;
}

void ZtBSpline::bSpline(const ZtMatrix& points, int q, bool clamped) {
  mPoints = points;
  mOrder = q;
  mClamped = clamped;
}

double ZtBSpline::NodeVal(int i, int t) const {
  if (!mClamped) return i;
  // Repeating the outer knots makes a clamped curve start at its first point and end at its last.
  // With t = 5 and q = 3 the knots are 2, 2, 2, 3, 4, 5, 5 and so on.
  if (i < mOrder) return mOrder - 1;
  if (i >= t) return t;
  return i;
}

ZtVector ZtBSpline::Interpolate(double s) {
  const int t = mPoints.Width();
  const int q = mOrder;
  const int m = mClamped ? t - q + 1 : t;
  const double x = m * s;
  int k = static_cast<int>(x);
  if (k >= m) k -= 1;
  return deBoor2CurvePoint(mPoints, q, mClamped, (q - 1) + x, k + q - 1);
}

ZtVector ZtBSpline::deBoor2CurvePoint(const ZtMatrix& points, int q, bool clamped, double u, int r) {
  // NodeVal reads these two members, so they must be set before the loops; a direct call thereby
  // also changes what a later Interpolate uses.
  mClamped = clamped;
  mOrder = q;
  const int t = points.Width();
  mWork = ZtMatrix(points.Height(), q, points.GetType());
  for (int c = 0; c < q; ++c) {
    int j = c + r - q + 1;
    while (j >= t) j -= t;  // the closed spline wraps around its points
    while (j < 0) j += t;
    mWork.SetColVector(c, points.GetColVector(j));
  }
  for (int level = 0; level <= q - 2; ++level) {
    // Runs downwards because column c + 1 is overwritten from column c, which must still hold the
    // previous level's value.
    for (int c = q - 2; c >= level; --c) {
      const double lower = NodeVal(c + r - q + 2, t);
      const double upper = NodeVal(c + r - level + 1, t);
      const double alpha = upper != lower ? (u - lower) / (upper - lower) : 0;
      const ZtVector a = mWork.GetColVector(c);
      mWork.SetColVector(c + 1, a + alpha * (mWork.GetColVector(c + 1) - a));
    }
  }
  return mWork.GetColVector(q - 1);
}
