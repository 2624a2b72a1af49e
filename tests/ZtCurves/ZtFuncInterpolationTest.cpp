/*
 * Checks two interpolations that combine weights with a function model. ZtFuncInterpolation fits a
 * local model at the known points and blends by distance weights; ZtCombinedInterpolation adds to
 * f(x) the weighted residuals between the destinations and f at the points. Affine data serves as
 * the main reference, since its exact output is known everywhere. CountingTrafo makes the residual
 * cache visible by counting how often f is called, and the remaining cases cover failed
 * initialisation, reference counts and absent partners.
 */
#include "ZtCurves/ZtFuncInterpolation.h"

#include <gtest/gtest.h>

#include "ZtCurves/ZtNeugebauerInterpolation.h"
#include "ZtCurves/ZtShepardInterpolation.h"
#include "ZtMath/ZtMinSqrTrafo.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztfuncinterpolation_test {

using zttest::CountingTrafo;
using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtFuncInterpolationTest = zttest::QuietTest;

ZtVector Affine(const ZtVector& v) {
  return Vec({1 + 2 * v[0] - v[1], 0.5 * v[0] + 3 * v[1] - 2});
}

ZtMatrix RandomSquarePoints(ZtRandom& random, int n) {
  ZtMatrix s(2, n, 0);
  for (int j = 0; j < n; ++j) {
    s(0, j) = random.Uniform(0, 4);
    s(1, j) = random.Uniform(0, 4);
  }
  return s;
}

// Gives the result type 3, which the outputs of an interpolation initialised with it are expected
// to carry. The result has two rows, so f must return two coordinates.
ZtMatrix Apply(ZtVector (*f)(const ZtVector&), const ZtMatrix& s) {
  ZtMatrix d(2, s.Width(), 3);
  for (int j = 0; j < s.Width(); ++j) d.SetColVector(j, f(s.GetColVector(j)));
  return d;
}

TEST_F(ZtFuncInterpolationTest, DistanceWeightsFollowTheRange) {
  ZtFuncInterpolation narrow;  // range 2: c = 1
  narrow.Init(Mat(1, 3, {0, 2, 1}), Mat(1, 3, {0, 1, 2}));
  // The raw weight is c / (c + distance^2): at distance 2 with c = 1 it is 1 / 5, and at distance
  // 8 with c = 2 it is 2 / 66. CalcWeights returns them scaled to sum 1, hence the normalisation
  // before comparing.
  ZtVector expected = Vec({1, 1.0 / 5, 1.0 / 2});
  ZtWeightInterpolation::NormWeights(expected);
  EXPECT_TRUE(VectorNear(narrow.CalcWeights(Vec({0})), expected, 1e-15));
  ZtFuncInterpolation wide;  // range 8: c = 2
  wide.Init(Mat(1, 3, {0, 8, 1}), Mat(1, 3, {0, 1, 2}));
  expected = Vec({1, 2.0 / 66, 2.0 / 3});
  ZtWeightInterpolation::NormWeights(expected);
  EXPECT_TRUE(VectorNear(wide.CalcWeights(Vec({0})), expected, 1e-15));
}

// The local models: linear without a constant up to 2^d points, affine up to
// 2^(d+1), quadratic beyond; told apart by their parameter counts.
TEST_F(ZtFuncInterpolationTest, LocalModelByPointCount) {
  struct Case {
    int points;
    int parameters;
  } cases[] = {{2, 1}, {3, 2}, {4, 2}, {5, 3}};
  for (const Case& c : cases) {
    ZtMatrix s(1, c.points, 0);
    // Squares keep the one-dimensional points distinct and unevenly spaced: 0, 1, 4, 9, 16.
    for (int j = 0; j < c.points; ++j) s(0, j) = j * j;
    ZtFuncInterpolation f;
    f.Init(s, s);
    ZtTrafo* fit = f.CalcCorrectionTrafo(0);
    // The width of the parameter matrix is the number of fitted parameters. The cast relies on the
    // local model being a ZtMinSqrTrafo; a different fit class would make it invalid.
    EXPECT_EQ(static_cast<ZtMinSqrTrafo*>(fit)->GetSrc2ParamMatrix().Width(), c.parameters) << c.points;
    // The caller holds a reference to the returned fit and has to release it.
    fit->Delete();
  }
}

TEST_F(ZtFuncInterpolationTest, ReproducesAffineData) {
  ZtRandom random(9);
  // In two dimensions the model changes above 4 and above 8 points, so 3, 6 and 12 points reach
  // the linear, the affine and the quadratic model in turn.
  for (int n : {3, 6, 12}) {
    const ZtMatrix s = RandomSquarePoints(random, n);
    ZtFuncInterpolation f;
    f.Init(s, Apply(Affine, s));
    for (int i = 0; i < 10; ++i) {
      // The points lie in 0 to 4, so inputs from -1 to 5 test extrapolation as well.
      const ZtVector x = Vec({random.Uniform(-1, 5), random.Uniform(-1, 5)});
      const ZtVector y = f.Transform(x);
      EXPECT_TRUE(VectorNear(y, Affine(x), 1e-9)) << n;
      EXPECT_EQ(y.GetType(), 3u);
    }
  }
}

TEST_F(ZtFuncInterpolationTest, FailedInitKeepsThePoints) {
  ZtFuncInterpolation f;
  EXPECT_ZT_ERROR(f.Transform(Vec({0, 0})), ZtErr::ArgErr);
  const ZtMatrix s = Mat(2, 3, {0, 1, 0, 0, 0, 1});
  f.Init(s, Apply(Affine, s));
  const ZtVector before = f.Transform(Vec({0.3, 0.3}));
  EXPECT_ZT_ERROR(f.Init(ZtMatrix(), ZtMatrix()), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(f.Init(s, Mat(2, 2, {1, 2, 3, 4})), ZtErr::ArgErr);  // the fits refuse
  // Exact equality is intended: Init may replace the stored points and fits only once the new ones
  // have succeeded, so after both failures the same state yields the same bits.
  EXPECT_EQ(f.Transform(Vec({0.3, 0.3})), before);
  EXPECT_EQ(f.GetSrcPoints(), s);
}

// --- ZtCombinedInterpolation --------------------------------------------------

ZtVector Identity(const ZtVector& v) {
  return v;
}

TEST_F(ZtFuncInterpolationTest, CombinedOutputs) {
  const ZtMatrix s = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1});
  const ZtMatrix d = Mat(2, 4, {5, 1, 2, 7, 3, 3, 8, 0}, 4);

  // f the identity and the points on it: every output is its input.
  CountingTrafo* identity = new CountingTrafo(2, 2, Identity);
  ZtCombinedInterpolation onIdentity(new ZtShepardInterpolation(2), identity, true);
  onIdentity.Init(s, s);
  // Destinations equal to f at the points make every residual zero, which leaves f(x) whatever the
  // weights are.
  EXPECT_TRUE(VectorNear(onIdentity.Transform(Vec({0.3, 0.8})), Vec({0.3, 0.8}), 1e-12));

  // f = 0 leaves the inner interpolation's own output.
  ZtShepardInterpolation* shepard = new ZtShepardInterpolation(2);
  ZtCombinedInterpolation onZero(shepard,
                                 new CountingTrafo(2, 2,
                                                   [](const ZtVector&) {
                                                     return Vec({0, 0});
                                                   }),
                                 false);
  // Init passes the points on to the inner interpolation; that is why shepard can be evaluated
  // directly below without an Init of its own.
  onZero.Init(s, d);
  EXPECT_TRUE(VectorNear(onZero.Transform(Vec({0.3, 0.8})), shepard->Transform(Vec({0.3, 0.8})), 1e-12));
  EXPECT_EQ(onZero.Transform(Vec({0.3, 0.8})).GetType(), 4u);
  EXPECT_EQ(onZero.CalcWeights(Vec({0.3, 0.8})), shepard->CalcWeights(Vec({0.3, 0.8})));
  // With the ownership flag false the combination takes its own reference beside the test's, and
  // the test gives its one back at the end.
  EXPECT_EQ(shepard->RefCount(), 2);

  // At a known point the inner weights single it out: its destination,
  // whatever f is.
  CountingTrafo* affine = new CountingTrafo(2, 2, Affine);
  ZtCombinedInterpolation onAffine(new ZtShepardInterpolation(2), affine, true);
  onAffine.Init(s, d);
  for (int j = 0; j < 4; ++j)
    EXPECT_TRUE(VectorNear(onAffine.Transform(s.GetColVector(j)), d.GetColVector(j), 1e-12));
  shepard->Delete();
}

TEST_F(ZtFuncInterpolationTest, CombinedResidualsAreCachedUntilAChange) {
  const ZtMatrix s = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1});
  const ZtMatrix d = Apply(Affine, s);
  CountingTrafo* f = new CountingTrafo(2, 2, Affine);
  ZtCombinedInterpolation combined(new ZtNeugebauerInterpolation(), f, false);
  combined.Init(s, d);
  const ZtVector x = Vec({0.2, 0.6});
  // The steps share one object and run in order, so each count depends on the state left by the
  // step before. Setting f again discards the residuals even though it is the same object, while
  // swapping the inner interpolation keeps them, as they depend on f and the points alone.
  // SetFuncVectorSet supplies f's values at the four points, so just the call for f(x) remains.
  struct Step {
    const char* what;
    std::function<void()> change;
    int calls;  // f's calls of the next Transform: 1 for f(x), 4 more when the residuals are recomputed
  } steps[] = {
      {"first", [] {}, 5},
      {"cached", [] {}, 1},
      {"SetPointTrafo",
       [&] {
         // Not initialised by the setter: handed over ready.
         ZtShepardInterpolation* inner = new ZtShepardInterpolation(2);
         inner->Init(s, d);
         combined.SetPointTrafo(inner, true);
       },
       1},
      {"Init", [&] { combined.Init(s, d); }, 5},
      {"SetFuncTrafo", [&] { combined.SetFuncTrafo(f, false); }, 5},
      {"SetFuncVectorSet", [&] { combined.SetFuncVectorSet(Apply(Affine, s)); }, 1},
      {"cached again", [] {}, 1},
  };
  for (const Step& step : steps) {
    step.change();
    // Read after the change, so calls of f made by a setter or by Init do not count towards the
    // following Transform.
    const int before = f->calls;
    EXPECT_TRUE(VectorNear(combined.Transform(x), Affine(x), 1e-12)) << step.what;
    EXPECT_EQ(f->calls - before, step.calls) << step.what;
  }
  // Function values stand for f at the points: false ones shift the output.
  ZtMatrix shifted = Apply(Affine, s);
  // Values 1 too high make every residual -1. The weights sum to 1, so the output drops by exactly
  // 1 in both coordinates.
  shifted += 1.0;
  combined.SetFuncVectorSet(shifted);
  EXPECT_TRUE(VectorNear(combined.Transform(x), Affine(x) - Vec({1, 1}), 1e-12));
  // Setting the same f again leaves the count at two, the test's reference and the combination's.
  EXPECT_EQ(f->RefCount(), 2);
  f->Delete();
}

TEST_F(ZtFuncInterpolationTest, CombinedWithoutPartners) {
  ZtCombinedInterpolation neither(nullptr, nullptr, false);
  EXPECT_ZT_ERROR(neither.Transform(Vec({0, 0})), ZtErr::UnexpectedErr);
  EXPECT_ZT_ERROR(neither.CalcWeights(Vec({0, 0})), ZtErr::UnexpectedErr);
  neither.Init(Mat(1, 2, {0, 1}), Mat(1, 2, {0, 1}));  // nothing inside to pass the points to

  ZtCombinedInterpolation onlyFunction(nullptr, new CountingTrafo(1, 1, Identity), true);
  // Without an inner interpolation there is no residual to add and the output is f(x) itself.
  EXPECT_EQ(onlyFunction.Transform(Vec({0.5})), Vec({0.5}));
  EXPECT_ZT_ERROR(onlyFunction.CalcWeights(Vec({0.5})), ZtErr::UnexpectedErr);

  ZtCombinedInterpolation onlyPoints(new ZtShepardInterpolation(2), nullptr, true);
  EXPECT_ZT_ERROR(onlyPoints.Transform(Vec({0.5})), ZtErr::ArgErr);  // no points yet
  onlyPoints.Init(Mat(1, 2, {0, 1}), Mat(1, 2, {10, 20}));
  // Without a function the inner output passes through, and on the known point 1 that is its
  // destination 20.
  EXPECT_EQ(onlyPoints.Transform(Vec({1})), Vec({20}));
}

}  // namespace ztfuncinterpolation_test
