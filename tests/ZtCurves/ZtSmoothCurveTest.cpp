#include "ZtCurves/ZtSmoothCurve.h"

#include <gtest/gtest.h>

#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztsmoothcurve_test {

using zttest::Vec;
using ZtSmoothCurveTest = zttest::QuietTest;

TEST_F(ZtSmoothCurveTest, NormalisedShapes) {
  const ZtSmoothNormCurve line(1, 1, 0.5);
  for (double x = 0; x <= 1; x += 0.1) EXPECT_NEAR(line.x2y(x), x, 1e-12);

  // A = (0.25, 0.5), B = (0.5, 0.75), D0 = (0.5, 1), D1 = (1, 0.5).
  const ZtSmoothNormCurve curve(2, 0.5, 0.5);
  EXPECT_DOUBLE_EQ(curve.x2y(-0.2), -0.4);
  EXPECT_DOUBLE_EQ(curve.x2y(1.2), 1.1);
  EXPECT_DOUBLE_EQ(curve.t2x(0.5), 0.375 * 0.25 + 0.375 * 0.5 + 0.125);
  EXPECT_DOUBLE_EQ(curve.t2y(0.5), 0.375 * 0.5 + 0.375 * 0.75 + 0.125);
  const ZtSmoothNormCurve same(Vec({0.25, 0.5}), Vec({0.5, 0.75}));
  for (double t = -0.5; t <= 1.5; t += 0.25) {
    EXPECT_EQ(same.CalcPoint(t), curve.CalcPoint(t));
  }
  // Inside the square x2t finds the parameter back, and y2x inverts x2y.
  for (double t = 0.05; t < 1; t += 0.1) {
    EXPECT_NEAR(curve.x2t(curve.t2x(t)), t, 1e-9);
    EXPECT_NEAR(curve.y2t(curve.t2y(t)), t, 1e-9);
  }
  for (double x = -0.5; x <= 1.5; x += 0.1) EXPECT_NEAR(curve.y2x(curve.x2y(x)), x, 1e-9);
  EXPECT_NEAR(ZtSmoothNormCurve::Calc_t(curve.t2x(0.3), 0.25, 0.5), 0.3, 1e-9);
}

TEST_F(ZtSmoothCurveTest, StretchedIntoABox) {
  const ZtSmoothCurve curve(0, 0, 100, 50, 0.3, 0.8, 0.4);
  EXPECT_NEAR(curve.x2y(100), 50, 1e-12);
  EXPECT_NEAR(curve.x2y(0), 0, 1e-12);
  EXPECT_NEAR(curve.y2x(curve.x2y(37)), 37, 1e-9);
  // The box's slopes: s0 in box units is s0 * 2 in unit-square units here.
  const ZtSmoothNormCurve shape(0.6, 1.6, 0.4);
  EXPECT_NEAR(curve.x2y(30), 50 * shape.x2y(0.3), 1e-12);

  // A falling box, P0 = (0, 10), P1 = (10, 0), with the slope of its
  // diagonal at both ends: the diagonal itself.
  const ZtSmoothCurve falling(Vec({0, 10}), Vec({10, 0}), -1, -1, 0.5);
  EXPECT_NEAR(falling.x2y(0), 10, 1e-12);
  EXPECT_NEAR(falling.x2y(10), 0, 1e-12);
  EXPECT_NEAR(falling.x2y(4), 6, 1e-9);

  // Control points given in box coordinates.
  const ZtSmoothCurve byPoints(Vec({0, 0}), Vec({2, 4}), Vec({0.5, 2}), Vec({1.5, 3}));
  const ZtSmoothNormCurve normalised(Vec({0.25, 0.5}), Vec({0.75, 0.75}));
  for (double t = 0; t <= 1; t += 0.25) {
    EXPECT_NEAR(byPoints.t2x(t), 2 * normalised.t2x(t), 1e-12);
    EXPECT_NEAR(byPoints.t2y(t), 4 * normalised.t2y(t), 1e-12);
  }
  // A flat box side is only shifted.
  const ZtSmoothCurve flat(Vec({1, 5}), Vec({3, 5}), 1, 1, 0.5);
  EXPECT_NEAR(flat.x2y(2), 5, 1e-12);
}

TEST_F(ZtSmoothCurveTest, UseBeforeInit) {
  const ZtSmoothNormCurve shape;
  EXPECT_ZT_ERROR(shape.x2y(0.5), ZtErr::IndexError);
  EXPECT_ZT_ERROR(shape.t2x(-1), ZtErr::IndexError);
  const ZtSmoothCurve curve;
  EXPECT_ZT_ERROR(curve.x2y(0.5), ZtErr::IndexError);
  ZtSmoothNormCurve refused(2, 0.5, 0.5);
  EXPECT_ZT_ERROR(refused.Init(Vec({0.1}), Vec({0.5, 0.5})), ZtErr::IndexError);
  EXPECT_DOUBLE_EQ(refused.x2y(-0.2), -0.4);  // unchanged
}

}  // namespace ztsmoothcurve_test
