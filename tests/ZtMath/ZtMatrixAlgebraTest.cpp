// Determinants, inverses, the singular value decomposition and the
// pseudo-inverse of ZtMatrix, checked against Eigen as an independent
// implementation on seeded random matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <eigen3/Eigen/Dense>
#include <random>
#include <vector>

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtMathTestKit.h"

namespace ztmatrixalgebra_test {

using zttest::Square;

using EigenMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Elements are copied one by one through the const operator(), so the comparison does not depend
// on how either library lays out its storage.
EigenMatrix ToEigen(const ZtMatrix& m) {
  EigenMatrix e(m.Height(), m.Width());
  for (int r = 0; r < m.Height(); ++r)
    for (int c = 0; c < m.Width(); ++c) e(r, c) = m(r, c);
  return e;
}

// A random rows x columns matrix of the given rank (the full rank when rank
// is min(rows, columns)), as a product of two random factors.
ZtMatrix RandomMatrix(std::mt19937& random, int rows, int columns, int rank) {
  // The generator belongs to the caller and moves on with each draw. Adding, removing or
  // reordering draws therefore changes each later matrix of the same test.
  std::uniform_real_distribution<double> value(-1, 1);
  // The inner dimension bounds the rank: for 3x3 of rank 2, a 3x2 matrix times a 2x3 matrix cannot
  // exceed rank 2, and random factors practically always reach it.
  ZtMatrix a(rows, rank), b(rank, columns);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < rank; ++c) a(r, c) = value(random);
  for (int r = 0; r < rank; ++r)
    for (int c = 0; c < columns; ++c) b(r, c) = value(random);
  return a * b;
}

// Gives the largest absolute element difference. A size mismatch is recorded as a failure and also
// returns 1e300, so the caller's upper bound fails too. Both matrices need at least one element,
// because Eigen's maxCoeff has no result for an empty one.
double MaxDifference(const ZtMatrix& m, const EigenMatrix& e) {
  EXPECT_EQ(m.Height(), e.rows());
  EXPECT_EQ(m.Width(), e.cols());
  // EXPECT_EQ does not leave the function, so this return is what keeps matrices of different
  // sizes out of Eigen's subtraction.
  if (m.Height() != e.rows() || m.Width() != e.cols()) return 1e300;
  return (ToEigen(m) - e).cwiseAbs().maxCoeff();
}

// rank must not exceed min(rows, columns); otherwise the random product has a lower rank than the
// one stated here.
struct Shape {
  int rows;
  int columns;
  int rank;
};

// Square, tall and wide, of full and deficient rank.
const Shape kShapes[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 3, 2},    {4, 4, 4},   {6, 6, 3},
                         {8, 8, 8}, {5, 3, 3}, {7, 2, 1}, {12, 5, 4},   {3, 5, 3},   {2, 6, 1},
                         {4, 9, 2}, {1, 4, 1}, {4, 1, 1}, {20, 20, 20}, {30, 10, 10}};

TEST(ZtMatrixAlgebraTest, SvdReassemblesTheMatrixWithOrthonormalFactors) {
  std::mt19937 random(1234);
  for (const Shape& s : kShapes) {
    for (int trial = 0; trial < 3; ++trial) {
      SCOPED_TRACE(testing::Message() << s.rows << "x" << s.columns << " rank " << s.rank);
      const ZtMatrix a = RandomMatrix(random, s.rows, s.columns, s.rank);
      const ZtMatrix copy = a;
      // copy and a share one block, so an unchanged address after SVD shows that a was not
      // detached for writing.
      const double* block = a.Buffer();
      ZtMatrix U, W, V;
      a.SVD(U, W, V);
      // The thin form is expected: 5x3 gives U 5x3, W 3x3, V 3x3, while 3x5 gives U 3x3, W 3x3, V
      // 5x3. The sizes are asserted because the loops below index W, U and V up to k.
      const int k = std::min(s.rows, s.columns);
      ASSERT_EQ(U.Height(), s.rows);
      ASSERT_EQ(U.Width(), k);
      ASSERT_EQ(W.Height(), k);
      ASSERT_EQ(W.Width(), k);
      ASSERT_EQ(V.Height(), s.columns);
      ASSERT_EQ(V.Width(), k);
      EXPECT_LT(MaxDifference(U * W * ~V, ToEigen(a)), 1e-12);
      EXPECT_TRUE(W.IsDiagonal(0));
      EXPECT_TRUE(W.Min() >= 0);
      // The factors' columns are orthonormal where their singular value is
      // not zero (columns of a zero singular value may be zero).
      const EigenMatrix uu = ToEigen(~U * U);
      const EigenMatrix vv = ToEigen(~V * V);
      for (int i = 0; i < k; ++i) {
        // A 6x6 matrix of rank 3 leaves three singular values at rounding level. Their columns are
        // skipped both as row i and as column j of the products.
        if (W(i, i) < 1e-10) continue;
        for (int j = 0; j < k; ++j) {
          if (W(j, j) < 1e-10) continue;
          EXPECT_NEAR(uu(i, j), i == j ? 1 : 0, 1e-12);
          EXPECT_NEAR(vv(i, j), i == j ? 1 : 0, 1e-12);
        }
      }
      // The singular values agree with Eigen's, order aside.
      std::vector<double> ours;
      for (int i = 0; i < k; ++i) ours.push_back(W(i, i));
      // Sorting through reverse iterators gives descending order, the order in which Eigen returns
      // its singular values.
      std::sort(ours.rbegin(), ours.rend());
      const Eigen::VectorXd theirs = Eigen::JacobiSVD<EigenMatrix>(ToEigen(a)).singularValues();
      for (int i = 0; i < k; ++i) EXPECT_NEAR(ours[i], theirs(i), 1e-12);
      // The input and the block it shares are untouched.
      EXPECT_EQ(a.Buffer(), block);
      EXPECT_EQ(a, copy);
    }
  }
}

TEST(ZtMatrixAlgebraTest, SvdTypesAndSpecialShapes) {
  ZtMatrix a(3, 2, 42);
  a.SetValues(3, 2, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  // W and V start as 1x1 and must be resized to 2x2 while keeping their types 7 and 8. U is
  // default-constructed and comes back with the type of a.
  ZtMatrix U, W(1, 1, 7), V(1, 1, 8);
  a.SVD(U, W, V);
  EXPECT_EQ(U.GetType(), 42u);
  EXPECT_EQ(W.GetType(), 7u);
  EXPECT_EQ(V.GetType(), 8u);
  ZtMatrix wide = ~a;
  ZtMatrix U2(1, 1, 9), W2, V2(1, 1, 8);
  wide.SVD(U2, W2, V2);
  EXPECT_EQ(U2.GetType(), 9u);
  EXPECT_EQ(V2.GetType(), 8u);
  EXPECT_LT(MaxDifference(U2 * W2 * ~V2, ToEigen(wide)), 1e-12);

  // The factors still hold results from the call above. Sizes cannot be negative, so a sum of 0
  // shows that each of the four added sizes was reset to 0.
  ZtMatrix empty(0, 3);
  empty.SVD(U, W, V);
  EXPECT_EQ(U.Height() + U.Width() + W.Height() + V.Width(), 0);
  // svdcmp refuses the 2x3 matrix that SVD has just decomposed, so wide input has to go through
  // SVD.
  EXPECT_ZT_ERROR(wide.svdcmp(U, W, V), ZtErr::ArgErr);

  ZtMatrix zero(3, 3);
  zero.Fill(0);
  zero.SVD(U, W, V);
  EXPECT_TRUE(W.IsNull(0));
  EXPECT_LT(MaxDifference(U * W * ~V, ToEigen(zero)), 1e-15);
}

TEST(ZtMatrixAlgebraTest, InverseAgreesWithEigen) {
  std::mt19937 random(99);
  for (int n = 1; n <= 9; ++n) {
    for (int trial = 0; trial < 5; ++trial) {
      SCOPED_TRACE(n);
      ZtMatrix a = RandomMatrix(random, n, n, n);
      // A non-zero type on the input makes the check for type 0 on the inverse meaningful.
      a.SetType(5);
      const EigenMatrix expected = ToEigen(a).inverse();
      // The error is relative for large inverses and absolute for small ones: with a largest entry
      // of 1000, a difference of 1e-6 is still accepted. A random matrix close to singular would
      // otherwise fail on rounding alone.
      const double scale = std::max(1.0, expected.cwiseAbs().maxCoeff());
      const ZtMatrix inverse = a.Inv(true);
      EXPECT_EQ(inverse.GetType(), 0u);
      EXPECT_LT(MaxDifference(inverse, expected) / scale, 1e-9);
      EXPECT_LT(MaxDifference(!a, expected) / scale, 1e-9);
      EXPECT_NEAR(a.Det(), ToEigen(a).determinant(), 1e-12 * std::max(1.0, std::fabs(a.Det())));
      EXPECT_LT(MaxDifference(a / a, EigenMatrix::Identity(n, n)), 1e-8);
    }
  }
}

TEST(ZtMatrixAlgebraTest, PseudoInverseAgreesWithEigen) {
  std::mt19937 random(4321);
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(testing::Message() << s.rows << "x" << s.columns << " rank " << s.rank);
    const ZtMatrix a = RandomMatrix(random, s.rows, s.columns, s.rank);
    const double t = 1e-9;
    // Thin factors have min(rows, columns) columns, which matches the length of the singular value
    // vector in the product below.
    Eigen::JacobiSVD<EigenMatrix> svd(ToEigen(a), Eigen::ComputeThinU | Eigen::ComputeThinV);
    Eigen::VectorXd inverted = svd.singularValues();
    // The threshold is relative to the largest singular value and must be taken before the loop,
    // which overwrites the values with their reciprocals. Without it, the rounding residue of a
    // rank-deficient shape would turn into a huge reciprocal.
    const double cut = t * inverted.maxCoeff();
    for (int i = 0; i < inverted.size(); ++i) inverted(i) = inverted(i) > cut ? 1 / inverted(i) : 0;
    const EigenMatrix expected = svd.matrixV() * inverted.asDiagonal() * svd.matrixU().transpose();
    const ZtMatrix pinv = a.PseudoInv(t);
    EXPECT_EQ(pinv.GetType(), 0u);
    EXPECT_LT(MaxDifference(pinv, expected) / std::max(1.0, expected.cwiseAbs().maxCoeff()), 1e-9);
    // The Moore-Penrose conditions that do not depend on Eigen.
    EXPECT_LT(MaxDifference(a * pinv * a, ToEigen(a)), 1e-9);
  }
}

TEST(ZtMatrixAlgebraTest, PseudoInverseDropsSmallSingularValues) {
  // 1e-9 lies below the threshold whether 1e-6 is read as absolute or as relative to 2, so only
  // 1/2 remains.
  const ZtMatrix tiny = Square(2, {2, 0, 0, 1e-9});
  EXPECT_EQ(tiny.PseudoInv(1e-6), Square(2, {0.5, 0, 0, 0}));
  const ZtMatrix singular = Square(2, {2, 0, 0, 0});
  // Even with tolerance 0, a singular value of exactly 0 must give 0 and not 1/0.
  EXPECT_EQ(singular.PseudoInv(0), Square(2, {0.5, 0, 0, 0}));
  EXPECT_EQ(ZtMatrix(0, 3).PseudoInv(0).Width(), 3);
  EXPECT_ZT_ERROR(singular.PseudoInv(-1), ZtErr::ArgErr);
}

TEST(ZtMatrixAlgebraTest, InverseOfSingularAndNonSquareMatrices) {
  // Two equal rows make the determinant 7 - 10 + 3 = 0. Inv(false) reports this with a 0x0 result,
  // while Inv(true) and the operators raise an error.
  const ZtMatrix equalRows = Square(3, {1, 2, 3, 1, 2, 3, 0, 1, 5});
  const ZtMatrix failed = equalRows.Inv(false);
  EXPECT_EQ(failed.Height(), 0);
  EXPECT_EQ(failed.Width(), 0);
  EXPECT_ZT_ERROR(equalRows.Inv(true), ZtErr::SingularMatrixErr);
  EXPECT_ZT_ERROR(!equalRows, ZtErr::SingularMatrixErr);
  EXPECT_ZT_ERROR(1 / equalRows, ZtErr::SingularMatrixErr);
  EXPECT_ZT_ERROR(ZtMatrix(2, 3).Inv(true), ZtErr::DimMismatch);
  EXPECT_EQ(ZtMatrix(2, 3).Inv(false).Height(), 0);
  for (int n = 1; n <= 5; ++n) {
    ZtMatrix zero(n, n);
    zero.Fill(0);
    EXPECT_ZT_ERROR(zero.Inv(true), ZtErr::SingularMatrixErr);
  }
  // Column 1 is zero in each row, so no row swap can supply a pivot for it.
  ZtMatrix zeroColumn = Square(4, {1, 0, 2, 3, 4, 0, 5, 6, 7, 0, 8, 1, 2, 0, 3, 4});
  EXPECT_EQ(zeroColumn.Inv(false).Height(), 0);
  ZtMatrix a = Square(2, {1, 2, 3, 4});
  // before shares a's block, so the comparison after the failed division shows that a kept its
  // values.
  const ZtMatrix before = a;
  EXPECT_ZT_ERROR(a /= Square(2, {1, 1, 1, 1}), ZtErr::SingularMatrixErr);
  EXPECT_EQ(a, before);
  // An empty matrix is not treated as singular here: its inverse is empty, without an error.
  EXPECT_EQ(ZtMatrix().Inv(true).Height(), 0);
}

TEST(ZtMatrixAlgebraTest, InverseNeedsARowSwap) {
  // Only the last row has a non-zero first element, so elimination cannot start without a swap. If
  // the swap were not carried into the inverse, the product would not be the identity.
  const ZtMatrix a = Square(4, {0, 1, 2, 3, 0, 4, 1, 2, 0, 2, 5, 1, 7, 1, 1, 1});
  const ZtMatrix inverse = a.Inv(true);
  EXPECT_LT(MaxDifference(a * inverse, EigenMatrix::Identity(4, 4)), 1e-12);
}

TEST(ZtMatrixAlgebraTest, DeterminantsCofactorsAndAdjugate) {
  // One row swap away from the identity, so the sign must flip to -1.
  EXPECT_EQ(Square(3, {0, 1, 0, 1, 0, 0, 0, 0, 1}).Det(), -1);
  EXPECT_EQ(ZtMatrix().Det(), 0);
  // Removing the only row and column leaves an empty minor, and the determinant of an empty matrix
  // is 0 here, as the line above shows.
  EXPECT_EQ(Square(1, {5}).Cofact(0, 0), 0);
  EXPECT_EQ(Square(1, {5}).Adj(), Square(1, {0}));
  EXPECT_EQ(Square(2, {1, 2, 3, 4}).Det(), -2);
  const ZtMatrix a = Square(3, {2, -1, 0, 1, 3, 2, 0, 1, 4});
  // Without row 0 and column 1 the minor is 1*4 - 2*0 = 4, and the odd index sum 0 + 1 makes it
  // -4.
  EXPECT_EQ(a.Cofact(0, 1), -4);
  EXPECT_LT(MaxDifference(a.Adj(), ToEigen(a).inverse() * ToEigen(a).determinant()), 1e-12);
  EXPECT_ZT_ERROR(ZtMatrix(2, 3).Det(), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(ZtMatrix(2, 3).Adj(), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(a.Cofact(3, 0), ZtErr::IndexError);
  EXPECT_FALSE(ZtMatrix(2, 3).IsSingular(1e-10));
  EXPECT_TRUE(ZtMatrix().IsSingular(1e-10));
  EXPECT_TRUE(Square(2, {1, 2, 2, 4}).IsSingular(1e-10));
  EXPECT_FALSE(a.IsSingular(1e-10));
  // Tolerance 0 demands exactly the product of the two norms.
  EXPECT_NEAR(a.Cond(), a.Norm() * a.Inv(true).Norm(), 0);
  EXPECT_ZT_ERROR(Square(2, {1, 2, 2, 4}).Cond(), ZtErr::SingularMatrixErr);
}

TEST(ZtMatrixAlgebraTest, Pivot) {
  // Pivot(0) brings up -5, the largest absolute value in column 0, from row 2. The rows are then
  // (-5,3,3), (2,0,0), (0,1,1), so Pivot(1) fetches the 1 from row 2. That leaves (2,0,0) last
  // with 0 on the diagonal, hence -1.
  ZtMatrix a = Square(3, {0, 1, 1, 2, 0, 0, -5, 3, 3});
  const ZtMatrix shared = a;
  EXPECT_EQ(a.Pivot(0), 2);
  EXPECT_EQ(a.GetRowVector(0), shared.GetRowVector(2));
  EXPECT_EQ(shared(0, 0), 0);  // the copy keeps its rows
  EXPECT_EQ(a.Pivot(1), 2);    // a zero on the diagonal is never kept
  EXPECT_EQ(a.Pivot(2), -1);
  // 1 and -1 tie in absolute value, and the row already in place stays.
  ZtMatrix ties = Square(2, {1, 0, -1, 1});
  EXPECT_EQ(ties.Pivot(0), 0);
  // Only the requested column counts: the ones in column 1 do not help column 0.
  ZtMatrix zero = Square(2, {0, 1, 0, 1});
  EXPECT_EQ(zero.Pivot(0), -1);
  EXPECT_EQ(ZtMatrix().Pivot(0), -1);
  EXPECT_ZT_ERROR(a.Pivot(3), ZtErr::IndexError);
}

}  // namespace ztmatrixalgebra_test
