/*
 * Checks free functions for polynomial roots, orientation, grid addressing, binomials, factoring,
 * digit sums and geometry against small cases that can be worked by hand. Results that come out
 * exact are compared for equality, rounded ones within a tolerance. The tests share nothing but
 * the small builders for vectors and integer arrays. Inside a test, output variables are reused
 * from call to call, so the order matters where a value has to survive a call or shows that
 * nothing was written.
 */
#include "ZtMath/ZtNumericTools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCore/ZtError.h"
#include "support/ZtMathTestKit.h"

namespace ztnumerictools_test {

ZtVector V2(double a, double b) {
  return ZtVector(2, 0, a, b);
}
ZtVector V3(double a, double b, double c) {
  return ZtVector(3, 0, a, b, c);
}

ZtArray<int> Ints(std::initializer_list<int> values) {
  ZtArray<int> a(static_cast<int>(values.size()));
  int i = 0;
  for (int v : values) a[i++] = v;
  return a;
}

TEST(ZtNumericToolsTest, QuadraticEquation) {
  double x1 = 99, x2 = 99;
  // The discriminant is 9 - 8 = 1, so the roots are (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1. The one
  // with the plus sign belongs in x1.
  EXPECT_EQ(ZtSolveQuadraticEquation(1, -3, 2, &x1, &x2), 2);
  EXPECT_DOUBLE_EQ(x1, 2);
  EXPECT_DOUBLE_EQ(x2, 1);
  // A double root counts once, yet both outputs receive it.
  EXPECT_EQ(ZtSolveQuadraticEquation(1, 2, 1, &x1, &x2), 1);
  EXPECT_DOUBLE_EQ(x1, -1);
  EXPECT_DOUBLE_EQ(x2, -1);
  // No real root: real and imaginary part of the complex pair.
  EXPECT_EQ(ZtSolveQuadraticEquation(1, 0, 1, &x1, &x2), 0);
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(x2, 1);
  EXPECT_EQ(ZtSolveQuadraticEquation(0, 2, -4, &x1, &x2), 1);
  EXPECT_DOUBLE_EQ(x1, 2);
  // 99 is a marker: 3 = 0 has no solution, so the next call must return 0 and leave x1 alone.
  x1 = x2 = 99;
  EXPECT_EQ(ZtSolveQuadraticEquation(0, 0, 3, &x1, &x2), 0);
  EXPECT_EQ(x1, 99);
  // 0 = 0 holds for every x. The answer is a count of 1 with 0 standing for all solutions.
  EXPECT_EQ(ZtSolveQuadraticEquation(0, 0, 0, &x1, &x2), 1);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(ZtSolveQuadraticEquation(1, 0, 0, nullptr, nullptr), 1);
}

TEST(ZtNumericToolsTest, CubicEquation) {
  double x1, x2, x3;
  // The roots come back as 1, 3, 2, so callers cannot rely on a sorted order.
  EXPECT_EQ(ZtSolveCubicEquation(1, -6, 11, -6, &x1, &x2, &x3), 3);
  EXPECT_NEAR(x1, 1, 1e-12);
  EXPECT_NEAR(x2, 3, 1e-12);
  EXPECT_NEAR(x3, 2, 1e-12);
  // One real root and the complex pair -1 +- i sqrt(3).
  EXPECT_EQ(ZtSolveCubicEquation(1, 0, 0, -8, &x1, &x2, &x3), 1);
  EXPECT_NEAR(x1, 2, 1e-12);
  EXPECT_NEAR(x2, -1, 1e-12);
  EXPECT_NEAR(x3, std::sqrt(3.0), 1e-12);
  // d = 0: the root 0 and the quadratic's roots.
  EXPECT_EQ(ZtSolveCubicEquation(1, -3, 2, 0, &x1, &x2, &x3), 3);
  EXPECT_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(x2, 2);
  EXPECT_DOUBLE_EQ(x3, 1);
  // A triple root.
  EXPECT_EQ(ZtSolveCubicEquation(1, -3, 3, -1, &x1, &x2, &x3), 1);
  EXPECT_NEAR(x1, 1, 1e-12);
  // a = 0 falls back to the quadratic.
  EXPECT_EQ(ZtSolveCubicEquation(0, 1, -3, 2, &x1, &x2, &x3), 2);
  EXPECT_DOUBLE_EQ(x1, 2);
}

// Random cubics with three distinct real roots: every root solves the cubic.
TEST(ZtNumericToolsTest, CubicRootsSolveTheEquation) {
  const double roots[][3] = {{-2.5, 0.3, 4.0}, {0.1, 0.2, 0.7}, {-10, -9.5, 3}};
  for (const auto& r : roots) {
    // Expands a(x - r0)(x - r1)(x - r2). For the roots 0.1, 0.2, 0.7 this gives b = -2, c = 2 *
    // 0.23 = 0.46 and d = -2 * 0.014 = -0.028.
    double a = 2.0, b = -a * (r[0] + r[1] + r[2]), c = a * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]),
           d = -a * r[0] * r[1] * r[2];
    double x[3];
    ASSERT_EQ(ZtSolveCubicEquation(a, b, c, d, &x[0], &x[1], &x[2]), 3);
    // Putting each root back into the cubic makes the check independent of the order of the roots.
    for (double xi : x) EXPECT_NEAR(((a * xi + b) * xi + c) * xi + d, 0.0, 1e-9);
  }
}

TEST(ZtNumericToolsTest, Orientation) {
  // For three points on one line the result tells which lies where: 1 when the third is beyond the
  // second, 0 when it is between the other two, -1 when the first is in the middle. Off the line,
  // 1 is a left turn and -1 a right turn.
  EXPECT_EQ(Ztccw(0, 0, 1, 0, 2, 0), 1);
  EXPECT_EQ(Ztccw(0, 0, 2, 0, 1, 0), 0);
  EXPECT_EQ(Ztccw(1, 0, 0, 0, 2, 0), -1);
  EXPECT_EQ(Ztccw(0, 0, 1, 0, 0, 1), 1);
  EXPECT_EQ(Ztccw(0, 0, 0, 1, 1, 0), -1);
}

TEST(ZtNumericToolsTest, Grids) {
  // 5 is 1 * 3 + 2, so its base 3 digits are 1 and 2, the highest place first. Divided by 3 - 1
  // they become 0.5 and 1.0.
  EXPECT_EQ(ZtGetGridVector(5, 2, 3), V2(0.5, 1.0));
  int digits[2];
  // Two axes of 3 points have 9 grid points, so 8 is the last valid index and 9 is out of range.
  EXPECT_FALSE(ZtGetGridIndex(digits, 9, 2, 3));
  EXPECT_TRUE(ZtGetGridIndex(digits, 8, 2, 3));
  EXPECT_EQ(digits[0], 2);
  EXPECT_EQ(digits[1], 2);
  // With a null array the call answers only whether the index is in range. A grid of no axes still
  // has one point, index 0.
  EXPECT_FALSE(ZtGetGridIndex(nullptr, -1, 2, 3));
  EXPECT_TRUE(ZtGetGridIndex(nullptr, 0, 0, 3));

  ZtArray<int> sizes = Ints({2, 3, 4});
  // The last axis runs fastest: (1 * 3 + 2) * 4 + 3 = 23, the last of the 24 points.
  EXPECT_EQ(ZtCalcGridIndex(sizes, Ints({1, 2, 3})), 23);
  ZtArray<int> d(3);
  ZtCalcGridIndexVector(23, sizes, d);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 3);
  EXPECT_EQ(ZtCalcGridVector(23, sizes), V3(1.0, 1.0, 1.0));
  EXPECT_EQ(ZtCalcGridIndex(ZtArray<int>(0), ZtArray<int>(0)), 0);

  ZtArray<int> shortDigits(2);
  EXPECT_ZT_ERROR(ZtCalcGridIndexVector(5, sizes, shortDigits), ZtErr::IndexError);
  EXPECT_ZT_ERROR(ZtCalcGridIndex(sizes, shortDigits), ZtErr::IndexError);

  // A 32-bit index has only zeros beyond the 32-bit place values: a product
  // of sizes that passes 2^32 neither wraps to a place of 0 nor divides by it.
  ZtArray<int> huge = Ints({3, 65536, 65536});
  ZtArray<int> hd(3);
  ZtCalcGridIndexVector(65536 + 7, huge, hd);
  EXPECT_EQ(hd[0], 0);
  EXPECT_EQ(hd[1], 1);
  EXPECT_EQ(hd[2], 7);
  EXPECT_EQ(ZtCalcGridIndex(huge, hd), 65536 + 7);
}

// Axes with fewer points than the computation divides by are refused, never
// a division by zero.
TEST(ZtNumericToolsTest, GridsWithoutPointsAreRefused) {
  int digits[2] = {-1, -1};
  EXPECT_ZT_ERROR(ZtGetGridIndex(digits, 3, 2, 0), ZtErr::ArgErr);
  EXPECT_EQ(digits[1], -1);
  // Coordinates divide by the number of points minus 1, so an axis needs at least two points here,
  // while splitting an index into digits needs only one.
  EXPECT_ZT_ERROR(ZtGetGridVector(3, 2, 1), ZtErr::ArgErr);
  ZtArray<int> d(2);
  d[0] = d[1] = -1;
  EXPECT_ZT_ERROR(ZtCalcGridIndexVector(3, Ints({2, 0}), d), ZtErr::ArgErr);
  EXPECT_EQ(d[1], -1);
  EXPECT_ZT_ERROR(ZtCalcGridVector(1, Ints({3, 1})), ZtErr::ArgErr);
  // Without digits a grid of many axes answers at once.
  EXPECT_TRUE(ZtGetGridIndex(nullptr, 5, 1L << 40, 2));
}

TEST(ZtNumericToolsTest, BinomialAndBernstein) {
  EXPECT_EQ(ZtBinomialCoefficient(30, 15), 155117520);
  EXPECT_EQ(ZtBinomialCoefficient(30, 1), 30);
  EXPECT_EQ(ZtBinomialCoefficient(3, 5), 0);
  EXPECT_EQ(ZtBinomialCoefficient(0, 0), 1);
  EXPECT_EQ(ZtBinomialCoefficient(7, 7), 1);
  // 30 is the largest upper argument accepted; beyond it the call throws instead of returning a
  // number.
  EXPECT_ZT_ERROR(ZtBinomialCoefficient(31, 2), ZtErr::UndefProc);
  // The Bernstein polynomials of one degree sum to 1.
  double sum = 0;
  for (int i = 0; i <= 5; ++i) sum += ZtBernsteinPolynom(5, i, 0.3);
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(ZtBernsteinPolynom(2, 1, 0.5), 0.5);
}

TEST(ZtNumericToolsTest, PrimeFactors) {
  long factors[8];
  int count = -1;
  Long2Factors(360, count, 8, factors);
  ASSERT_EQ(count, 6);
  const long expected[] = {2, 2, 2, 3, 3, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(factors[i], expected[i]);
  Long2Factors(97, count, 8, factors);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(factors[0], 97);
  // Only the number of factors is checked for a negative value: 12 = 2 * 2 * 3 gives three.
  Long2Factors(-12, count, 8, factors);
  EXPECT_EQ(count, 3);
  Long2Factors(0, count, 8, factors);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(factors[0], 0);
  Long2Factors(1, count, 8, factors);
  EXPECT_EQ(count, 0);
  Long2Factors(360, count, 8, nullptr);
  EXPECT_EQ(count, 0);
  // Too many factors: the ones stored so far stay.
  EXPECT_ZT_ERROR(Long2Factors(360, count, 4, factors), ZtErr::BufferTooSmall);
  EXPECT_EQ(count, 4);
  // The 2 fills the only place, so the remaining prime 97 is the factor that no longer fits.
  EXPECT_ZT_ERROR(Long2Factors(2 * 97, count, 1, factors), ZtErr::BufferTooSmall);
}

TEST(ZtNumericToolsTest, CheckSums) {
  // 255 has the hexadecimal digits 15 and 15, sum 30. Repeating the sum on 30, digits 1 and 14,
  // gives 15.
  EXPECT_EQ(ZtCheckSum(255, 16), 30);
  EXPECT_EQ(ZtRepeatedCheckSum(255, 16), 15);
  EXPECT_EQ(ZtCheckSum(-123, 10), -6);
  EXPECT_EQ(ZtCheckSum(123, 1), 0);
  EXPECT_EQ(ZtRepeatedCheckSum(-5, 10), -5);
  EXPECT_EQ(ZtRepeatedCheckSum(99, 1), 0);
}

TEST(ZtNumericToolsTest, GeometricHelpers) {
  // One common factor keeps the direction: the smallest ratio of limit to component, held between
  // the last two arguments. Here it is min(1/2, 1/1) = 0.5. In the next case the limit 0 would
  // give 0, so the lower bound 0.25 applies.
  EXPECT_EQ(ScaleToLimits(V2(2, 1), V2(1, 1), 0, 1), V2(1, 0.5));
  EXPECT_EQ(ScaleToLimits(V2(2, 1), V2(1, 0), 0.25, 1), V2(0.5, 0.25));
  EXPECT_EQ(ScaleToLimits(V2(0.5, 0.5), V2(1, 1), 0, 1), V2(0.5, 0.5));
  EXPECT_EQ(ScaleToLimits(V2(10, 1), V2(1, 1), 0.5, 1), V2(5, 0.5));

  // The line is endless: the foot (5, 0) lies beyond the second point (2, 0) and is not pulled
  // back to it.
  EXPECT_EQ(ProjectionOnLine(V2(0, 0), V2(2, 0), V2(5, 3)), V2(5, 0));
  EXPECT_EQ(ProjectionOnLine(V2(1, 1), V2(1, 1), V2(5, 3)), V2(1, 1));

  ZtVector p = ZtFindPerpendicularVector3D(V3(1, 0, 0));
  EXPECT_EQ(p * V3(1, 0, 0), 0.0);
  EXPECT_GT(p.Length(), 0.0);
  EXPECT_EQ(ZtFindPerpendicularVector3D(V3(0, 0, 0)), V3(0, 0, 0));

  EXPECT_TRUE(ZtInsideHyperRect(V2(0, 1), V2(0, 0), V2(1, 1)));
  EXPECT_FALSE(ZtInsideHyperRect(V2(0, 1.1), V2(0, 0), V2(1, 1)));
  EXPECT_TRUE(ZtInsideHyperRect(ZtVector(), V2(0, 0), V2(1, 1)));

  double r, phi, theta, x, y, z;
  Cartesian2Sphere(1, 0, 0, r, phi, theta);
  EXPECT_DOUBLE_EQ(r, 1);
  EXPECT_DOUBLE_EQ(phi, 0);
  EXPECT_DOUBLE_EQ(theta, M_PI / 2);
  Cartesian2Sphere(0, 0, 0, r, phi, theta);
  EXPECT_EQ(r + phi + theta, 0);
  // The round trip returns the same angles because 0.3 and 1.1 lie within the ranges the inverse
  // functions give.
  Sphere2Cartesian(2, 0.3, 1.1, x, y, z);
  Cartesian2Sphere(x, y, z, r, phi, theta);
  EXPECT_NEAR(r, 2, 1e-12);
  EXPECT_NEAR(phi, 0.3, 1e-12);
  EXPECT_NEAR(theta, 1.1, 1e-12);
  Polar2Cartesian(2, M_PI / 2, x, y);
  Cartesian2Polar(x, y, r, phi);
  EXPECT_NEAR(r, 2, 1e-12);
  EXPECT_NEAR(phi, M_PI / 2, 1e-12);
}

}  // namespace ztnumerictools_test
