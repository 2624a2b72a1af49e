/*
 * Checks the two step limiters of ZtCurve, which respace a list of values so that neighbouring
 * steps move towards given bounds while the first and last value stay put. Results are compared
 * with a small tolerance where rounding can enter.
 */
#include "ZtCurves/ZtCurve.h"

#include <gtest/gtest.h>

#include "support/ZtMathTestKit.h"

namespace ztcurve_test {

using zttest::Vec;
using zttest::VectorNear;

TEST(ZtCurveTest, LimitDelta) {
  struct Case {
    ZtVector in;
    // Bounds for the steps between sorted neighbours: {0, 0.2, 0.1, 1} has steps 0.1, 0.1 and 0.8,
    // which become 0.3, 0.3 and 0.4 and still add up to 1.
    double minStep, maxStep;
    ZtVector out;
  } cases[] = {
      {Vec({0, 0.2, 0.1, 1}), 0.3, 0.4, Vec({0, 0.3, 0.6, 1})},
      {Vec({1, 0}), 0.3, 0.4, Vec({0, 1})},
      {Vec({0.5}), 0, 1, Vec({0.5})},
      {Vec({0, 0.5, 1}), 0, 1, Vec({0, 0.5, 1})},
      {Vec({0, 0, 0, 3}), 0, 10, Vec({0, 0, 0, 3})},      // lo = 0: nothing to move
      {Vec({0, 0, 0, 3}), 0.5, 10, Vec({0, 0.5, 1, 3})},  // a flat start lifted
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(VectorNear(ZtCurve::LimitDelta(c.in, c.minStep, c.maxStep), c.out, 1e-12))
        << c.in.GetString().c_str();
  }
  // Equal steps stay even steps.
  EXPECT_TRUE(VectorNear(ZtCurve::LimitDelta(Vec({3, 2, 1, 0}), 0.5, 0.6), Vec({0, 1, 2, 3}), 1e-12));
}

TEST(ZtCurveTest, LimitDeltaV1KeepsTheRange) {
  const ZtVector in = Vec({0, 0.1, 0.2, 1, 1.05});
  const ZtVector out = ZtCurve::LimitDeltaV1(in, 0.2, 0.3);
  EXPECT_EQ(out[0], 0);
  EXPECT_NEAR(out[4], 1.05, 1e-12);
  for (int i = 1; i < 5; ++i) EXPECT_GT(out[i], out[i - 1]);
  // Steps are mapped in the order of the old ones.
  EXPECT_NEAR(out[1] - out[0], out[2] - out[1], 1e-12);
  EXPECT_GT(out[3] - out[2], out[2] - out[1]);
  EXPECT_EQ(ZtCurve::LimitDeltaV1(Vec({2, 2, 2}), 0.1, 0.2), Vec({2, 2, 2}));
  // Equal steps of 1 stay as they are although they exceed the maximum of 0.2, because the range
  // has to be kept.
  EXPECT_TRUE(VectorNear(ZtCurve::LimitDeltaV1(Vec({0, 1, 2}), 0.1, 0.2), Vec({0, 1, 2}), 1e-12));
}

}  // namespace ztcurve_test
