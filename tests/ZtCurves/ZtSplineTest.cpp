/*
 * Evaluates linear, smooth, square, Bezier and B-spline curves at parameters from 0 to 1 and
 * compares the points with hand-computed ones. The parameter spans the whole curve, so in the
 * interpolating forms point k of n lies at k / (n - 1). Points builds the input with one column
 * per point, and ExpectPoint checks a result. The Bezier and B-spline objects start empty and need
 * their control points set before Interpolate.
 */
#include "ZtCurves/ZtSpline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/ZtTestKit.h"

namespace ztspline_test {

ZtMatrix Points(std::initializer_list<std::pair<double, double>> points) {
  ZtMatrix m(2, static_cast<int>(points.size()));
  int c = 0;
  for (const auto& p : points) {
    m(0, c) = p.first;
    m(1, c) = p.second;
    ++c;
  }
  return m;
}

void ExpectPoint(const ZtVector& v, double x, double y, double tol = 1e-12) {
  // Stops the helper before v[0] is read from a vector of the wrong size; the calling test itself
  // carries on.
  ASSERT_EQ(v.GetDim(), 2);
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
}

TEST(ZtSplineTest, Polyline) {
  ZtLinearSpline spline(Points({{0, 0}, {1, 1}, {2, 0}}));
  // Two segments share the range, so 0.25 is halfway along the first and 0.75 halfway along the
  // second. Parameters below 0 stay at the first point.
  ExpectPoint(spline.Interpolate(0.25), 0.5, 0.5);
  ExpectPoint(spline.Interpolate(1), 2, 0);
  ExpectPoint(spline.Interpolate(-3), 0, 0);
  ExpectPoint(spline.Interpolate(0.75), 1.5, 0.5);
}

TEST(ZtSplineTest, SmoothAndSquareFormsPassThroughThePoints) {
  const ZtMatrix points = Points({{0, 0}, {1, 2}, {2, 1}, {4, 3}, {5, 0}});
  ZtSmoothSpline smooth(points);
  ZtSquareSpline square(points);
  for (int k = 0; k < 5; ++k) {
    ExpectPoint(smooth.Interpolate(k / 4.0), points(0, k), points(1, k), 1e-12);
    ExpectPoint(square.Interpolate(k / 4.0), points(0, k), points(1, k), 1e-12);
  }
  // Between the points the curves leave the polyline.
  const ZtVector mid = smooth.Interpolate(0.3);
  // 0.3 * 4 = 1.2 lies a fifth of the way from (1, 2) to (2, 1), where the polyline has y = 1.8.
  EXPECT_NE(mid[1], ZtLinearSpline(points).Interpolate(0.3)[1]);
  // Collinear points give the polyline itself.
  smooth.SetData(Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  for (double s : {0.1, 0.4, 0.77}) ExpectPoint(smooth.Interpolate(s), 3 * s, 3 * s, 1e-12);
  EXPECT_EQ(ZtSmoothSpline(ZtMatrix()).Interpolate(0.5).GetDim(), 0);
  ExpectPoint(ZtSmoothSpline(Points({{7, 8}})).Interpolate(0.5), 7, 8);
}

TEST(ZtSplineTest, SmoothCorrectionFollowsTheChord) {
  // Points (0,0), (1,1), (2,0): at s = 0.25 (segment 0, r = 0.5) the second
  // correction adds r^2 (1 - r) (P1 - Q'), Q' the projection of P1 on P2-P0.
  ZtSmoothSpline spline(Points({{0, 0}, {1, 1}, {2, 0}}));
  // P1 projects onto (1, 0), so P1 - Q' = (0, 1), and r^2 (1 - r) = 0.25 * 0.5 = 0.125.
  ExpectPoint(spline.Interpolate(0.25), 0.5, 0.5 + 0.125 * 1);
}

TEST(ZtSplineTest, BezierFromDeBoorPoints) {
  ZtMatrix d = Points({{0, 0}, {3, 6}, {6, 0}});
  d.SetType(0x4C616220);
  ZtBezierSpline spline;
  spline.Weights2Bezier(d);
  const ZtMatrix& b = spline.GetControlPoints();
  // Two cubic segments share their junction, hence 3 * 2 + 1 control points. The inner ones divide
  // each leg of the input in thirds, and the junction (3, 4) is the midpoint of its neighbours (2,
  // 4) and (4, 4). The curve therefore passes below the middle input point (3, 6).
  ASSERT_EQ(b.Width(), 7);
  EXPECT_EQ(b.GetType(), 0x4C616220u);
  const double expected[7][2] = {{0, 0}, {1, 2}, {2, 4}, {3, 4}, {4, 4}, {5, 2}, {6, 0}};
  for (int c = 0; c < 7; ++c) {
    EXPECT_NEAR(b(0, c), expected[c][0], 1e-12) << c;
    EXPECT_NEAR(b(1, c), expected[c][1], 1e-12) << c;
  }
  ExpectPoint(spline.Interpolate(1), 6, 0);
  ExpectPoint(spline.Interpolate(0), 0, 0);
  ExpectPoint(spline.Interpolate(0.5), 3, 4);
  EXPECT_EQ(spline.Interpolate(0.3).GetType(), 0x4C616220u);
}

TEST(ZtSplineTest, BezierThroughThePoints) {
  const ZtMatrix p = Points({{0, 0}, {0.2, 0.5}, {0.5, 0.6}, {0.7, 0.9}, {1, 1}});
  ZtBezierSpline spline;
  spline.Weights2BezierInterpolation(p, 1e-5);
  const ZtMatrix& b = spline.GetControlPoints();
  // Every third control point is a junction lying on the curve, so these are the ones that must
  // meet the given points, within the requested tolerance.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(b(0, 3 * k), p(0, k), 1e-5) << k;
    EXPECT_NEAR(b(1, 3 * k), p(1, k), 1e-5) << k;
  }
  // The ends never move.
  EXPECT_EQ(b(1, 0), 0);
  EXPECT_EQ(b(1, 12), 1);
}

// A suite of its own, since GoogleTest does not allow TEST and TEST_F under one suite name.
class ZtSplineErrorTest : public zttest::QuietTest {};

TEST_F(ZtSplineErrorTest, BezierArguments) {
  ZtBezierSpline spline;
  EXPECT_ZT_ERROR(spline.Weights2Bezier(Points({{0, 0}, {1, 1}})), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(spline.Interpolate(0.5), ZtErr::ArgErr);  // no segments yet
  const ZtMatrix p = Points({{0, 0}, {0.5, 0.4}, {1, 1}});
  EXPECT_ZT_ERROR(spline.Weights2BezierInterpolation(p, 1e-6), ZtErr::ArgErr);
  // Accepts the smallest tolerance tried here, 1e-5, where 1e-6 was refused. It also gives the
  // spline segments, so the next two errors come from the parameter range alone: unlike the
  // polyline, this form does not clamp.
  spline.Weights2BezierInterpolation(p, 1e-5);
  EXPECT_ZT_ERROR(spline.Interpolate(1.0001), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(spline.Interpolate(-0.0001), ZtErr::ArgErr);
  // A point at infinity never comes within the tolerance (its miss is NaN):
  // the passes stop at their bound instead of returning NaN control points.
  EXPECT_ZT_ERROR(spline.Weights2BezierInterpolation(Points({{0, 0}, {0.5, HUGE_VAL}, {1, 1}}), 1e-5),
                  ZtErr::UnexpectedErr);
}

TEST(ZtSplineTest, BSpline) {
  const ZtMatrix points = Points({{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}, {5, 1}});
  ZtBSpline clamped;
  clamped.bSpline(points, 4, true);
  ExpectPoint(clamped.Interpolate(0), 0, 0);
  ExpectPoint(clamped.Interpolate(1), 5, 1);
  // Clamping holds the node index between order - 1 = 3 and the point count 6. The repeated end
  // nodes pull the curve onto the first and last points.
  EXPECT_EQ(clamped.NodeVal(0, 6), 3);
  EXPECT_EQ(clamped.NodeVal(4, 6), 4);
  EXPECT_EQ(clamped.NodeVal(7, 6), 6);
  // Order 2 is the polyline.
  ZtBSpline linear;
  linear.bSpline(points, 2, true);
  // Five segments: 0.5 * 5 = 2.5 is halfway between (2, 1) and (3, 3).
  ExpectPoint(linear.Interpolate(0.5), 2.5, 2);
  ExpectPoint(linear.Interpolate(0.1), 0.5, 1);
  // Unclamped: closed around the points.
  ZtBSpline closed;
  closed.bSpline(points, 2, false);
  EXPECT_EQ(closed.NodeVal(4, 6), 4);
  ExpectPoint(closed.Interpolate(0), 0, 0);
}

}  // namespace ztspline_test
