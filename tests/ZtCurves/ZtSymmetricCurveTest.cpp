#include "ZtCurves/ZtSymmetricCurve.h"

#include <gtest/gtest.h>

#include "support/ZtMathTestKit.h"

namespace ztsymmetriccurve_test {

TEST(ZtSymmetricCurveTest, SlopeTwo) {
  const ZtSymmetricCurve curve(2);
  EXPECT_DOUBLE_EQ(curve.x2y(0.5), 2.0 / 3);
  EXPECT_DOUBLE_EQ(curve.y2x(2.0 / 3), 0.5);
  EXPECT_DOUBLE_EQ(curve.x2y(-1), -2);
  EXPECT_DOUBLE_EQ(curve.x2y(3), 2);
  EXPECT_DOUBLE_EQ(curve.x2factor(0.5), 4.0 / 3);
  // The mirror image of (0.5, 2/3) in the line x + y = 1 is on it too.
  EXPECT_DOUBLE_EQ(curve.x2y(1.0 / 3), 0.5);
  EXPECT_DOUBLE_EQ(ZtSymmetricCurve().x2y(0.3), 0.3);
}

TEST(ZtSymmetricCurveTest, SampleSlopes) {
  struct Case {
    double x, y, slope;
  } cases[] = {{0.5, 2.0 / 3, 2}, {0.5, 1.5, 1}, {-1, -2, 2}, {3, 2, 2}, {0.5, -0.5, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ZtSymmetricCurve::Sample2Slope(c.x, c.y), c.slope) << c.x << " " << c.y;
  }
  ZtSymmetricCurve curve(0.5, 2.0 / 3);
  EXPECT_DOUBLE_EQ(curve.x2y(0.5), 2.0 / 3);
  curve.Init();
  EXPECT_DOUBLE_EQ(curve.x2y(0.5), 0.5);
  curve.Init(0.25, 0.75);
  EXPECT_DOUBLE_EQ(curve.x2y(0.25), 0.75);
}

// y2x inverts x2y on every piece; the point of parameter t lies on the curve
// and on the line x + y = 2t; x2factor is y / x.
TEST(ZtSymmetricCurveTest, InverseFactorAndPoints) {
  for (double s : {0.3, 1.0, 2.0, 5.0}) {
    const ZtSymmetricCurve curve(s);
    for (double x = -1; x <= 2; x += 0.125) {
      EXPECT_NEAR(curve.y2x(curve.x2y(x)), x, 1e-12) << s << " " << x;
      if (x != 0) {
        EXPECT_NEAR(curve.x2factor(x), curve.x2y(x) / x, 1e-12) << s << " " << x;
      }
    }
    for (double t = 0.05; t < 1; t += 0.1) {
      const ZtVector p = curve.CalcPoint(t);
      EXPECT_NEAR(p[0] + p[1], 2 * t, 1e-12);
      EXPECT_NEAR(curve.x2y(p[0]), p[1], 1e-12) << s << " " << t;
      EXPECT_NEAR(curve.t2y(t), p[1], 1e-12);
    }
  }
}

}  // namespace ztsymmetriccurve_test
