/*
 * Tests the tools that examine a transform from outside: a numeric Jacobian, a curve along a line,
 * and comparisons that collect error lengths in a statistic. Simple matrices and a squaring
 * transform are used because their results can be worked out by hand. The last test joins a
 * transform and a target into an error function and lets a minimiser search for the matching
 * input.
 */
#include "ZtMath/ZtTrafoTools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtMinimize.h"
#include "ZtMath/ZtStatistic.h"
#include "support/ZtTestKit.h"

namespace zttrafotools_test {

// Filled row by row: i = 3 goes to row 1, column 1 and puts a 4 there.
ZtMatrix M32() {
  ZtMatrix m(3, 2, 0);
  double values[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) m(i / 2, i % 2) = values[i];
  return m;
}

// Squares each component: not linear, so a curve shows it.
class SquareTrafo : public ZtTrafo {
 public:
  int GetSrcDim() const override { return 1; }
  ZtVector Transform(const ZtVector& v) override { return MulElems(v, v); }
};

TEST(ZtTrafoToolsTest, JacobianOfAMatrixIsTheMatrix) {
  ZtMatrixTrafo t(M32());
  for (double x : {0.2, 1.0}) {  // at 1 the steps go backwards
    ZtMatrix j = ZtTrafoTools::CalcJakobiMatrix(t, 1e-4, ZtVector(2, 0, x, x));
    ASSERT_EQ(j.Height(), 3);
    ASSERT_EQ(j.Width(), 2);
    EXPECT_EQ(j.GetType(), 0u);
    // For a linear map difference quotients are exact apart from rounding, so the tolerance can be
    // far below the step of 1e-4.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) EXPECT_NEAR(j(r, c), M32()(r, c), 1e-9);
  }
}

TEST(ZtTrafoToolsTest, Curves) {
  SquareTrafo sq;
  ZtVector a(1, 0, 0.0), b(1, 0, 1.0);
  ZtVector curve = ZtTrafoTools::CalcTrafoCurve(sq, a, b, 3);
  // Three points lie at 0, 0.5 and 1, whose squares are 0, 0.25 and 1.
  EXPECT_EQ(curve, ZtVector(3, 0, 0.0, 0.25, 1.0));
  // The square of 1 is 1, yet coinciding ends give zeros, so the curve does not hold raw outputs.
  EXPECT_EQ(ZtTrafoTools::CalcTrafoCurve(sq, b, b, 4), ZtVector(4, 0, 0.0, 0.0, 0.0, 0.0));
  EXPECT_EQ(ZtTrafoTools::CalcTrafoCurve(sq, a, b, 1), ZtVector(1, 0, 0.0));
}

TEST(ZtTrafoToolsTest, Comparisons) {
  ZtMatrix unit(2, 2, 0);
  unit.Unit();
  ZtMatrix twice = unit * 2.0;
  ZtMatrixTrafo t1(unit), t2(twice);
  ZtMatrix src(2, 2, 0);
  src.Fill(0);
  src(0, 0) = 3;
  src(1, 0) = 4;
  src(0, 1) = 1;
  ZtStatistic stat;
  ZtTrafoTools::Compare(t1, t2, src, stat);
  EXPECT_EQ(stat.GetCount(), 2);
  // The outputs differ by the source column itself, so the errors are the lengths of (3, 4) and
  // (1, 0).
  EXPECT_DOUBLE_EQ(stat.GetMax(), 5);
  EXPECT_DOUBLE_EQ(stat.GetMin(), 1);

  ZtTrafoTools::CompareData(t2, src, src * 2.0, stat);
  // The earlier maximum of 5 is gone: each comparison restarts the statistic.
  EXPECT_EQ(stat.GetMax(), 0);
  EXPECT_ZT_ERROR(ZtTrafoTools::CompareData(t2, src, ZtMatrix(2, 1, 0), stat), ZtErr::IndexError);

  ZtVector a(2, 0, 0.0, 0.0), b(2, 0, 1.0, 1.0);
  ZtTrafoTools::ComparePath(t1, t2, a, b, 3, stat);
  EXPECT_EQ(stat.GetCount(), 3);
  // The error at a path point is its distance from the origin, largest at (1, 1).
  EXPECT_DOUBLE_EQ(stat.GetMax(), std::sqrt(2.0));

  // A fixed seed makes the random points repeatable.
  srand(1);
  ZtTrafoTools::CompareRandom(t1, t1, a, b, 20, stat);
  EXPECT_EQ(stat.GetCount(), 20);
  EXPECT_EQ(stat.GetMax(), 0);
  ZtTrafoTools::CompareRandom(t1, t2, a, b, 50, stat);
  EXPECT_LE(stat.GetMax(), std::sqrt(2.0));
  EXPECT_GT(stat.GetMin(), 0);
  ZtVector shortLo(1, 0, 0.0), shortHi(1, 0, 1.0);
  EXPECT_ZT_ERROR(ZtTrafoTools::CompareRandom(t1, t2, shortLo, shortHi, 5, stat), ZtErr::IndexError);
}

// A minimiser finds the input whose image is the target.
TEST(ZtTrafoToolsTest, ErrorFuncInvertsATransform) {
  ZtTrafoErrorFunc f;
  ZtVector err;
  ZtVector x(2, 0, 1.0, 1.0);
  // The transform must be set before the first evaluation.
  EXPECT_ZT_ERROR(f.CalcError(err, x), ZtErr::PtrInvalid);
  f.SetTrafo(new ZtMatrixTrafo(M32()), true);
  f.SetTarget(ZtVector(3, 0, 5.0, 11.0, 17.0));
  EXPECT_DOUBLE_EQ(f.CalcError(err, x),
                   (ZtVector(3, 0, 5.0, 11.0, 17.0) - ZtVector(3, 0, 3.0, 7.0, 11.0)).Length());
  EXPECT_EQ(x, ZtVector(2, 0, 1.0, 1.0));

  ZtMinimizeHookeEx m;
  m.SetErrorLimit(1e-8);
  m.SetMinDelta(1e-9);
  m.MinimizeError(f, x);
  // (1, 2) solves it exactly: 1 + 4 = 5, 3 + 8 = 11, 5 + 12 = 17.
  EXPECT_NEAR(x[0], 1.0, 1e-6);
  EXPECT_NEAR(x[1], 2.0, 1e-6);
}

}  // namespace zttrafotools_test
