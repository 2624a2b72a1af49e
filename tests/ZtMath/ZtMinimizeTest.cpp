#include "ZtMath/ZtMinimize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtMinimizeHookePlus.h"
#include "ZtMath/ZtMinimizePSO.h"
#include "ZtMath/ZtMinimizePowell.h"
#include "support/ZtTestKit.h"

namespace ztminimize_test {

// Residuals of a quadratic bowl around a centre: error = |x - centre|.
class BowlError : public ZtErrorFunc {
 public:
  explicit BowlError(const ZtVector& centre) : mCentre(centre) {}
  double CalcError(ZtVector& errorVector, ZtVector& x) const override {
    ++calls;
    errorVector = x - mCentre;
    return errorVector.Length();
  }
  mutable int calls = 0;

 private:
  ZtVector mCentre;
};

// Rosenbrock's valley as residuals (1 - x, 10 (y - x^2)); minimum at (1, 1).
class RosenbrockError : public ZtErrorFunc {
 public:
  double CalcError(ZtVector& errorVector, ZtVector& x) const override {
    errorVector = ZtVector(2, 0, 1.0 - x[0], 10.0 * (x[1] - x[0] * x[0]));
    return errorVector.Length();
  }
};

// An error that never improves away from the start.
class ConstantError : public ZtErrorFunc {
 public:
  double CalcError(ZtVector& errorVector, ZtVector&) const override {
    errorVector = ZtVector(1, 0, 1.0);
    return 1.0;
  }
};

class ThrowingError : public ZtErrorFunc {
 public:
  double CalcError(ZtVector&, ZtVector&) const override { ZT_THROW(ZtErr::MathErr); }
};

ZtVector V2(double a, double b) {
  return ZtVector(2, 0, a, b);
}
ZtVector V3(double a, double b, double c) {
  return ZtVector(3, 0, a, b, c);
}

// Every method of the family finds the centre of a bowl and the valley floor
// of Rosenbrock's function.
class ZtMinimizeFamilyTest : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<ZtMinimize> Make() {
    switch (GetParam()) {
      case 0:
        return std::make_unique<ZtMinimizeHooke>();
      case 1:
        return std::make_unique<ZtMinimizeHookeEx>();
      case 2:
        return std::make_unique<ZtMinimizePowell>();
      case 4:
        return std::make_unique<ZtMinimizeHookePlus>();
      default:
        return std::make_unique<ZtMinimizePSO>();
    }
  }
};

TEST_P(ZtMinimizeFamilyTest, QuadraticBowl) {
  auto m = Make();
  m->SetErrorLimit(1e-4);
  m->SetMinDelta(1e-6);
  BowlError f(V3(0.3, -1.7, 2.2));
  ZtVector x = V3(0, 0, 0);
  double e = m->MinimizeError(f, x);
  EXPECT_LT(e, 1e-3);
  EXPECT_EQ(m->GetError(), e);
  EXPECT_NEAR(x.Distance(V3(0.3, -1.7, 2.2)), e, 1e-9);
}

TEST_P(ZtMinimizeFamilyTest, Rosenbrock) {
  auto m = Make();
  m->SetErrorLimit(1e-3);
  m->SetMinDelta(1e-7);
  m->SetMaxIterations(5000);
  RosenbrockError f;
  ZtVector x = V2(-1.2, 1.0);
  double e = m->MinimizeError(f, x);
  EXPECT_LT(e, 0.02);
  EXPECT_NEAR(x[0], 1.0, 0.05);
  EXPECT_NEAR(x[1], 1.0, 0.1);
}

TEST_P(ZtMinimizeFamilyTest, StartAtTheLimitIsReturnedUnchanged) {
  auto m = Make();
  BowlError f(V2(1, 1));
  ZtVector x = V2(1.001, 1);
  double e = m->MinimizeError(f, x);
  EXPECT_EQ(x, V2(1.001, 1));
  EXPECT_EQ(m->GetIterations(), 0);
  EXPECT_NEAR(e, 0.001, 1e-12);
  EXPECT_EQ(f.calls, 1);

  ZtVector empty;
  BowlError g{ZtVector()};
  EXPECT_EQ(m->MinimizeError(g, empty), 0.0);
  EXPECT_EQ(g.calls, 1);
}

TEST_P(ZtMinimizeFamilyTest, ErrorsOfTheFunctionPassThrough) {
  auto m = Make();
  ThrowingError f;
  ZtVector x = V2(0, 0);
  EXPECT_ZT_ERROR(m->MinimizeError(f, x), ZtErr::MathErr);
  // A minimiser that has not run has no error function.
  ZtVector errors;
  EXPECT_ZT_ERROR(Make()->CalcError(errors, x), ZtErr::PtrInvalid);
}

INSTANTIATE_TEST_SUITE_P(Methods, ZtMinimizeFamilyTest, ::testing::Values(0, 1, 2, 3, 4));

// The search with interpolation beside the extended search it builds on:
// both reach the minima; their evaluation counts are recorded.
TEST(ZtMinimizeTest, HookePlusBesideHookeEx) {
  for (int rosenbrock = 0; rosenbrock < 2; ++rosenbrock) {
    long calls[2] = {0, 0};
    for (int plus = 0; plus < 2; ++plus) {
      std::unique_ptr<ZtMinimize> m;
      if (plus) {
        m = std::make_unique<ZtMinimizeHookePlus>();
      } else {
        m = std::make_unique<ZtMinimizeHookeEx>();
      }
      m->SetErrorLimit(1e-3);
      m->SetMinDelta(1e-7);
      m->SetMaxIterations(5000);
      struct Counted : ZtErrorFunc {
        const ZtErrorFunc* inner;
        mutable long calls = 0;
        double CalcError(ZtVector& e, ZtVector& x) const override {
          ++calls;
          return inner->CalcError(e, x);
        }
      } counted;
      BowlError bowl(V3(0.3, -1.7, 2.2));
      RosenbrockError valley;
      counted.inner = rosenbrock ? static_cast<const ZtErrorFunc*>(&valley) : &bowl;
      ZtVector x = rosenbrock ? V2(-1.2, 1.0) : V3(0, 0, 0);
      EXPECT_LT(m->MinimizeError(counted, x), 0.02);
      calls[plus] = counted.calls;
    }
    ::testing::Test::RecordProperty(rosenbrock ? "RosenbrockCallsHookeEx" : "BowlCallsHookeEx",
                                    static_cast<int>(calls[0]));
    ::testing::Test::RecordProperty(rosenbrock ? "RosenbrockCallsHookePlus" : "BowlCallsHookePlus",
                                    static_cast<int>(calls[1]));
    std::printf("%s: HookeEx %ld evaluations, HookePlus %ld\n", rosenbrock ? "Rosenbrock" : "bowl", calls[0],
                calls[1]);
  }
}

TEST(ZtMinimizeTest, HookeWithoutImprovementStopsAfterThirteenReductions) {
  ZtMinimizeHooke m;
  ConstantError f;
  ZtVector x = V2(0, 0);
  EXPECT_EQ(m.MinimizeError(f, x), 1.0);
  EXPECT_EQ(m.GetIterations(), 13);
  EXPECT_EQ(x, V2(0, 0));
}

// Stop is a pure test of the three limits.
class StopProbe : public ZtMinimizeHooke {
 public:
  bool StopWith(int iterations, double error, double delta) {
    mIterations = iterations;
    mError = error;
    mDelta = delta;
    return Stop();
  }
};

TEST(ZtMinimizeTest, StopLimits) {
  StopProbe m;
  EXPECT_FALSE(m.StopWith(999, 0.02, 0.01));  // delta equal to min delta goes on
  EXPECT_TRUE(m.StopWith(1000, 0.02, 0.5));
  EXPECT_TRUE(m.StopWith(5, 0.01, 0.5));
  EXPECT_TRUE(m.StopWith(5, 0.02, 0.0099));
}

TEST(ZtMinimizeTest, MatrixErrorFuncClampsTheParameters) {
  ZtMatrixErrorFunc f;
  ZtMatrix m(2, 2, 0);
  m.Unit();
  f.SetData(m, V2(0.5, 3), 0, 1);
  ZtVector x = V2(-2, 5);
  ZtVector errors;
  double e = f.CalcError(errors, x);
  EXPECT_EQ(x, V2(0, 1));
  EXPECT_EQ(errors, V2(0.5, 2));
  EXPECT_DOUBLE_EQ(e, std::sqrt(4.25));

  // Minimising it finds the clamped solution of m x = target.
  ZtMinimizeHookeEx hooke;
  hooke.SetErrorLimit(1e-9);
  hooke.SetMinDelta(1e-6);
  x = V2(0, 0);
  hooke.MinimizeError(f, x);
  EXPECT_NEAR(x[0], 0.5, 1e-5);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
}

// The extended test jumps to the point where the interpolated error vector
// vanishes: a linear problem is solved in one exploration.
TEST(ZtMinimizeTest, HookeExExtrapolatesAlongErrorVectors) {
  ZtMinimizeHookeEx m;
  m.SetErrorLimit(1e-9);
  BowlError f(V2(0.123, -0.456));
  ZtVector x = V2(0, 0);
  EXPECT_LT(m.MinimizeError(f, x), 1e-9);
  EXPECT_LE(m.GetIterations(), 1);
}

TEST(ZtMinimizeTest, PowellReportsTheFinalValueAndCountsSweeps) {
  ZtMinimizePowell m;
  BowlError f(V2(0, 0));
  ZtVector x = V2(0.5, 0);
  double e = m.MinimizeError(f, x);
  EXPECT_NEAR(e, 0.0, 1e-3);
  ZtVector errors;
  ZtVector copy(x);
  EXPECT_DOUBLE_EQ(e, f.CalcError(errors, copy));
  // Minimal along every axis: one sweep of line minimisations, count 0.
  BowlError g(V2(2, 3));
  ZtMinimize2VectorFunc wrapper(&g);
  ZtVector p = V2(2, 3);
  ZtMatrix directions(2, 2, 0);
  directions.Unit();
  double fret = -1;
  EXPECT_EQ(Powell(wrapper, 0.001, 100, p, &fret, directions), 0);
  EXPECT_NEAR(fret, 0, 1e-9);
}

// Far from 0 with no relative tolerance, the bracket cannot shrink below the
// absolute tolerance within double resolution: Brent gives up.
class FarParabola : public Zt1DFunc {
 public:
  double f(double x) override { return (x - 1e8 - 0.3) * (x - 1e8 - 0.3); }
};

class Parabola : public Zt1DFunc {
 public:
  double f(double x) override { return (x - 2.5) * (x - 2.5) + 1.0; }
};

TEST(ZtMinimizeTest, BracketAndBrent) {
  Parabola p;
  double a = 0, b = 1, c = 0, fa, fb, fc;
  mnbrak(&a, &b, &c, &fa, &fb, &fc, p);
  EXPECT_LT(fb, fa);
  EXPECT_LE(fb, fc);
  EXPECT_TRUE((a < b && b < c) || (c < b && b < a));
  double xmin = 0;
  EXPECT_NEAR(brent(a, b, c, p, 1e-8, &xmin), 1.0, 1e-12);
  EXPECT_NEAR(xmin, 2.5, 1e-6);

  FarParabola far;
  EXPECT_ZT_ERROR(brent(1e8 - 1, 1e8, 1e8 + 1, far, 0.0, &xmin), ZtErr::NotFound);
}

TEST(ZtMinimizeTest, ParticleDefaultsAndEvaluation) {
  ZtPSOParticle particle;
  particle.SetParam(0, 0, 0);
  particle.Init(V2(1, 1), V2(0, 0));
  ZtVector errors;
  EXPECT_EQ(particle.GetFitness(errors), DBL_MAX);
  EXPECT_EQ(errors.GetDim(), 0);
  EXPECT_ZT_ERROR(particle.Evaluate(nullptr), ZtErr::PtrInvalid);
  BowlError f(V2(0, 0));
  particle.Evaluate(&f);
  EXPECT_DOUBLE_EQ(particle.GetFitness(errors), std::sqrt(2.0));
  EXPECT_EQ(errors, V2(1, 1));
  // At its own best with the global best at the origin, a particle of zero
  // velocity moves towards the origin, never beyond 2 * social.
  particle.Update(V2(0, 0));
  ZtVector moved = particle.GetValue();
  EXPECT_LE(moved[0], 1.0);
  EXPECT_GE(moved[0], 1.0 - 2.0);
}

TEST(ZtMinimizeTest, SwarmWithoutSpreadEvaluatesOneGeneration) {
  ZtMinimizePSO m;
  m.SetMaxDelta(0);
  BowlError f(V2(5, 5));
  ZtVector x = V2(0, 0);
  double e = m.MinimizeError(f, x);
  EXPECT_EQ(x, V2(0, 0));
  EXPECT_DOUBLE_EQ(e, std::sqrt(50.0));
  EXPECT_EQ(m.GetIterations(), 0);
  // The start point (once for the run, once for the swarm) and one generation
  // of 2n + 10 particles.
  EXPECT_EQ(f.calls, 2 + 14);
}

}  // namespace ztminimize_test
