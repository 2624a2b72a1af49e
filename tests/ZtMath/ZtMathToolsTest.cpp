/*
 * Checks the linear algebra and geometry helpers, partly against hand-worked results and partly
 * through properties that must hold for any input, such as orthonormal columns or equal distances.
 * Points and vectors are matrix columns, which Columns fills one after another. ZtMatrixSolver
 * keeps state: Calc takes the matrix, and GetRank and SolveLinear then answer for it with a given
 * tolerance. Random inputs use fixed seeds so that a failure can be repeated.
 */
#include "ZtMath/ZtMathTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "support/ZtMathTestKit.h"

namespace ztmathtools_test {

// The values run down each column: Columns(2, {0, 0, 1, 0}) holds the points (0, 0) and (1, 0).
// Their number must be a multiple of dim, or the leftover ones would be written past the last
// column.
ZtMatrix Columns(int dim, std::initializer_list<double> values) {
  const int count = static_cast<int>(values.size()) / dim;
  ZtMatrix m(dim, count, 0);
  int i = 0;
  for (double x : values) m(i % dim, i / dim) = x, ++i;
  return m;
}

void ExpectOrthonormalColumns(const ZtMatrix& m) {
  // Entry (i, j) is the dot product of columns i and j, so orthonormal columns give the identity
  // matrix.
  const ZtMatrix gram = ~m * m;
  for (int i = 0; i < gram.Height(); ++i)
    for (int j = 0; j < gram.Width(); ++j) EXPECT_NEAR(gram(i, j), i == j ? 1 : 0, 1e-12);
}

TEST(ZtMathToolsTest, NullSpaceOfOneEquation) {
  ZtMatrix a(1, 3);
  a.SetValues(1, 3, 1.0, 1.0, 1.0);
  ZtMatrixSolver solver;
  solver.Calc(a);
  EXPECT_EQ(solver.GetRank(1e-6), 1);
  // The equation x + y + z = 0 has rank 1, which leaves 3 - 1 = 2 directions.
  const ZtMatrix basis = solver.SolveLinear(1e-6);
  ASSERT_EQ(basis.Height(), 3);
  ASSERT_EQ(basis.Width(), 2);
  ExpectOrthonormalColumns(basis);
  const ZtMatrix products = a * basis;
  EXPECT_TRUE(products.IsNull(1e-12));
}

TEST(ZtMathToolsTest, NullSpaceOfRankDeficientSystems) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-1, 1);
  const struct { int rows, columns, rank; } shapes[] = {{4, 4, 2}, {6, 3, 2}, {2, 5, 2}, {3, 3, 3}};
  for (const auto& s : shapes) {
    ZtMatrix left(s.rows, s.rank), right(s.rank, s.columns);
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.rank; ++c) left(r, c) = value(random);
    for (int r = 0; r < s.rank; ++r)
      for (int c = 0; c < s.columns; ++c) right(r, c) = value(random);
    // A product through an inner dimension of s.rank cannot have a higher rank, and random factors
    // practically always reach it.
    const ZtMatrix a = left * right;
    ZtMatrixSolver solver;
    solver.Calc(a);
    EXPECT_EQ(solver.GetRank(1e-9), s.rank);
    const ZtMatrix basis = solver.SolveLinear(1e-9);
    EXPECT_EQ(basis.Width(), s.columns - s.rank);
    // Full column rank, as in the 3 x 3 shape, leaves only the zero solution and thus no columns
    // to check.
    if (basis.Width() == 0) continue;
    ExpectOrthonormalColumns(basis);
    EXPECT_TRUE((a * basis).IsNull(1e-12));
  }
}

TEST(ZtMathToolsTest, CompleteBasisTakesTheFirstLongestResiduals) {
  // The given column stays first. The first two unit vectors both have residual length 1 and the
  // third has 0, so the earlier one is taken first.
  const ZtMatrix basis = CompleteBasis(Columns(3, {0, 0, 1}));
  EXPECT_EQ(basis.GetColVector(0), ZtVector(3, 0, 0.0, 0.0, 1.0));
  EXPECT_EQ(basis.GetColVector(1), ZtVector(3, 0, 1.0, 0.0, 0.0));
  EXPECT_EQ(basis.GetColVector(2), ZtVector(3, 0, 0.0, 1.0, 0.0));
  const double h = std::sqrt(0.5);
  ExpectOrthonormalColumns(CompleteBasis(Columns(4, {h, h, 0, 0})));
  // Three columns cannot be independent in two dimensions.
  EXPECT_ZT_ERROR(CompleteBasis(ZtMatrix(2, 3)), ZtErr::ArgErr);
  EXPECT_EQ(CompleteBasis(Columns(2, {1, 0, 0, 1})), Columns(2, {1, 0, 0, 1}));
}

TEST(ZtMathToolsTest, PerpendicularProjection) {
  bool inside = false;
  ZtVector bary;
  // The point (0.3, 5) drops onto the segment from (0, 0) to (1, 0) at (0.3, 0). The weights 0.7
  // and 0.3 belong to the end points in column order.
  const ZtVector p =
      PerpendicularProjection(Columns(2, {0, 0, 1, 0}), ZtVector(2, 0, 0.3, 5.0), &inside, &bary);
  EXPECT_NEAR(p[0], 0.3, 1e-15);
  EXPECT_NEAR(p[1], 0, 1e-15);
  EXPECT_TRUE(inside);
  ASSERT_EQ(bary.GetDim(), 2);
  EXPECT_NEAR(bary[0], 0.7, 1e-15);
  EXPECT_NEAR(bary[1], 0.3, 1e-15);

  // A point beyond the triangle's hypotenuse projects into the plane but
  // outside the triangle; the coordinates rebuild the projection.
  const ZtMatrix triangle = Columns(3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  // The foot is (0.8, 0.8, 0) with weights -0.6, 0.8 and 0.8. They still sum to 1, but the
  // negative one puts it outside.
  const ZtVector q = PerpendicularProjection(triangle, ZtVector(3, 0, 0.8, 0.8, 3.0), &inside, &bary);
  EXPECT_FALSE(inside);
  EXPECT_NEAR(q[2], 0, 1e-14);
  EXPECT_NEAR(bary.Sum(), 1, 1e-14);
  EXPECT_LT((triangle * bary - q).Norm(0), 1e-14);
  EXPECT_NO_THROW(PerpendicularProjection(triangle, ZtVector(3, 0, 0.1, 0.1, 0.0), nullptr, nullptr));

  // A single point spans no direction to project onto.
  EXPECT_ZT_ERROR(PerpendicularProjection(Columns(2, {0, 0}), ZtVector(2, 0), nullptr, nullptr),
                  ZtErr::ArgErr);
  EXPECT_ZT_ERROR(PerpendicularProjection(triangle, ZtVector(2, 0), nullptr, nullptr), ZtErr::DimMismatch);
}

TEST(ZtMathToolsTest, CircumCentre) {
  double radius = 0;
  // In a right triangle the centre is the middle of the hypotenuse, here (1, 1), at distance
  // sqrt(2) from the corners.
  const ZtVector centre = CalcCircumCenter(Columns(2, {0, 0, 2, 0, 0, 2}), &radius);
  EXPECT_NEAR(centre[0], 1, 1e-14);
  EXPECT_NEAR(centre[1], 1, 1e-14);
  EXPECT_NEAR(radius, std::sqrt(2.0), 1e-14);
  // For two points the centre is their midpoint, and the radius is half of sqrt(20), that is
  // sqrt(5).
  EXPECT_EQ(CalcCircumCenter(Columns(2, {0, 0, 2, 4}), &radius), ZtVector(2, 0, 1.0, 2.0));
  EXPECT_DOUBLE_EQ(radius, std::sqrt(5.0));
  EXPECT_EQ(CalcCircumCenter(Columns(2, {3, 4}), &radius), ZtVector(2, 0, 3.0, 4.0));
  EXPECT_EQ(radius, 0);
  // A value other than 0 shows that the radius is also written when there are no points.
  radius = 9;
  EXPECT_EQ(CalcCircumCenter(ZtMatrix(), &radius).GetDim(), 0);
  EXPECT_EQ(radius, 0);
  EXPECT_NO_THROW(CalcCircumCenter(Columns(2, {0, 0, 2, 0, 0, 2}), nullptr));

  // A triangle in space: the centre lies in its plane, equally far from all
  // three corners.
  const ZtMatrix triangle = Columns(3, {1, 0, 0, 0, 2, 0, 0, 0, 3});
  const ZtVector c = CalcCircumCenter(triangle, &radius);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.Distance(triangle.GetColVector(i)), radius, 1e-12);
  // The corners (1, 0, 0), (0, 2, 0) and (0, 0, 3) lie in the plane x + y/2 + z/3 = 1.
  EXPECT_NEAR(c[0] / 1 + c[1] / 2 + c[2] / 3, 1, 1e-12);
}

// Within the stated 1e-10 rad of std::atan2 over random points of every
// octant and scale, on the octant borders, and on the special values.
TEST(ZtMathToolsTest, FastAtan2FollowsStdAtan2) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> unit(-1, 1), exponent(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, exponent(rng));
    // Both coordinates share one scale; separate scales would push nearly all angles onto the
    // axes.
    const double y = unit(rng) * scale, x = unit(rng) * scale;
    // ASSERT stops at the first miss instead of reporting up to 200000 of them.
    ASSERT_NEAR(ZtFastAtan2(y, x), std::atan2(y, x), 1e-10) << y << " " << x;
  }
  const double t8 = std::tan(std::numbers::pi / 8);
  // The signed zero matters: atan2(-0.0, -1) is -pi, and +pi would miss by a full turn.
  const double borders[][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {t8, 1},    {1, t8},     {-t8, -1},
                               {0, 1}, {0, -1}, {1, 0},  {-1, 0},  {-0.0, -1}, {1e-300, 1}, {1, 1e-300}};
  for (const auto& p : borders)
    EXPECT_NEAR(ZtFastAtan2(p[0], p[1]), std::atan2(p[0], p[1]), 1e-10) << p[0] << " " << p[1];
  const double inf = INFINITY;
  const double special[][2] = {{0.0, 0.0}, {-0.0, -0.0}, {inf, inf}, {-inf, 1}, {1, -inf}};
  // These must match exactly, for example -pi for two negative zeros and pi/4 for two infinities.
  for (const auto& p : special) EXPECT_EQ(ZtFastAtan2(p[0], p[1]), std::atan2(p[0], p[1]));
  // NaN is unequal even to itself, so it cannot go through the comparison above.
  EXPECT_TRUE(std::isnan(ZtFastAtan2(NAN, 1)));
}

}  // namespace ztmathtools_test
