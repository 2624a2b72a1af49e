/*
 * Checks that the search can step straight to a minimum from points already sampled. The samples
 * and their error vectors go in as matching matrix columns, and the best point comes back with its
 * own error vector.
 */
#include "ZtCurves/ZtMinimizeHookePlus.h"

#include <gtest/gtest.h>

#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztminimizehookeplus_test {

using zttest::Vec;
using zttest::VectorNear;

// Error vectors x - centre.
class Bowl : public ZtErrorFunc {
 public:
  explicit Bowl(const ZtVector& centre) : mCentre(centre) {}
  double CalcError(ZtVector& e, ZtVector& x) const override {
    e = x - mCentre;
    return e.Length();
  }

 private:
  ZtVector mCentre;
};

class AttachedSearch : public ZtMinimizeHookePlus {
 public:
  // The caller keeps the error function alive; here it is a local declared before the search and
  // so outlives it.
  void Attach(ZtErrorFunc* f) { mErrorFunc = f; }
};

// From sampled points and their error vectors the interpolation to a zero
// error vector lands on the bowl's centre.
TEST(ZtMinimizeHookePlusTest, BestPointFromTheSamples) {
  // The error is linear in x, so interpolating to error zero can hit the centre exactly, though no
  // sampled corner lies on it.
  Bowl bowl(Vec({0.3, 0.2}));
  AttachedSearch search;
  search.Attach(&bowl);
  ZtMatrix points(2, 5, 7);
  ZtMatrix errors(2, 5, 0);
  const double corners[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int c = 0; c < 5; ++c) {
    ZtVector p = Vec({corners[c][0], corners[c][1]});
    ZtVector e;
    bowl.CalcError(e, p);
    points.SetColVector(c, p);
    errors.SetColVector(c, e);
  }
  ZtVector best;
  ZtVector bestErrors;
  const double e = search.CalcBestPoint(bestErrors, best, points, errors);
  EXPECT_TRUE(VectorNear(best, Vec({0.3, 0.2}), 1e-9));
  EXPECT_NEAR(e, 0, 1e-9);
  EXPECT_NEAR(bestErrors.Length(), e, 1e-15);
}

}  // namespace ztminimizehookeplus_test
