/*
 * Exercises ZtMatrix as a value type: sizes and storage, copy-on-write sharing, element and vector
 * access, arithmetic, predicates, and the two text forms. Copies share a reference-counted block
 * until one of them is written, so many tests keep a copy beside the changed matrix and check that
 * it stays the same. Equality compares sizes and elements but not the type code, which is why
 * types are checked separately. Failing operations are checked for their error code and, in
 * several cases, for leaving the target unchanged.
 */
#include "ZtMath/ZtMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtMathTestKit.h"

namespace ztmatrix_test {

using zttest::BlockOf;
using zttest::Square;
using zttest::WrittenBlock;
using zttest::ReadBlock;

constexpr unsigned long kXYZ = 0x58595A20;  // 'XYZ '
constexpr unsigned long kRGB = 0x52474220;  // 'RGB '

// Holds 1, 2, 3 in row 0 and 4, 5, 6 in row 1. The expected sums, rows and norms in the tests
// below are worked out from these values.
ZtMatrix Rows23(unsigned long type = 0) {
  ZtMatrix m(2, 3, type);
  m.SetValues(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  return m;
}

TEST(ZtMatrixTest, SizesWithoutElementsHaveNoStorage) {
  // The height of 3 survives although there is no element and the buffer is null. Sums and the
  // average are then 0 with no division by the element count, while Max and AbsMin have no element
  // to return and raise an error.
  const ZtMatrix m(3, 0, kXYZ);
  EXPECT_EQ(m.Height(), 3);
  EXPECT_EQ(m.Width(), 0);
  EXPECT_EQ(m.Buffer(), nullptr);
  EXPECT_EQ(m.Sum(), 0);
  EXPECT_EQ(m.Norm(), 0);
  EXPECT_EQ(m.Average(), 0);
  EXPECT_ZT_ERROR(m.Max(), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(m.AbsMin(), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(ZtMatrix(-1, 2), ZtErr::ArgErr);
  ZtMatrix n(2, 2);
  // The refused size must not be stored, not even in part: n stays 2x2.
  EXPECT_ZT_ERROR(n.SetSize(2, -1), ZtErr::ArgErr);
  EXPECT_EQ(n.Height(), 2);
}

TEST(ZtMatrixTest, SetSizeKeepsTheOverlapAndZeroesTheRest) {
  ZtMatrix m(3, 3, kRGB);
  m.SetValues(3, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
  ZtMatrix copy = m;
  // Asking for the size it already has must not detach m from the block it shares with copy.
  m.SetSize(3, 3);
  EXPECT_EQ(m.Buffer(), copy.Buffer());
  // Shrinking keeps the top left 2x2 corner: 1, 2, 4, 5.
  m.SetSize(2, 2);
  EXPECT_EQ(m, Square(2, {1, 2, 4, 5}));
  EXPECT_EQ(m.GetType(), kRGB);
  // The dropped elements come back as zeros and not as their old values 3, 6, 7, 8 and 9. The copy
  // still holds its 9.
  m.SetSize(3, 3);
  EXPECT_EQ(m, Square(3, {1, 2, 0, 4, 5, 0, 0, 0, 0}));
  EXPECT_EQ(copy(2, 2), 9);
}

TEST(ZtMatrixTest, CopyOnWrite) {
  const ZtMatrix a = Rows23();
  ZtMatrix b = a;
  // BlockOf leads from the element buffer to the block that carries the reference count; a and b
  // make it 2.
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 2);
  // Writing through operator() must first give b a block of its own, which drops the count on a's
  // block back to 1.
  b(0, 0) = 100;
  EXPECT_EQ(a(0, 0), 1);
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 1);
  // The same rule for the other ways of writing: in-place scaling, Fill and SetRowVector each
  // start from a fresh copy sharing a's block, and a must keep its element 6, its sum 21 and its
  // element 3.
  ZtMatrix c = a;
  c *= 2;
  EXPECT_EQ(a(1, 2), 6);
  ZtMatrix d = a;
  d.Fill(0);
  EXPECT_EQ(a.Sum(), 21);
  ZtMatrix e = a;
  e.SetRowVector(0, ZtVector(3, 0, 0.0, 0.0, 0.0));
  EXPECT_EQ(a(0, 2), 3);
}

TEST(ZtMatrixTest, ElementRowAndColumnAccess) {
  ZtMatrix m = Rows23(kXYZ);
  // Row 2 is the first index past the end of a matrix with two rows.
  EXPECT_ZT_ERROR(m(2, 0), ZtErr::IndexError);
  EXPECT_ZT_ERROR(m(0, -1), ZtErr::IndexError);
  const ZtVector column = m.GetColVector(1);
  // The expected vector has type 0 and still compares equal, so the type taken over from the
  // matrix is checked on its own.
  EXPECT_EQ(column, ZtVector(2, 0, 2.0, 5.0));
  EXPECT_EQ(column.GetType(), kXYZ);
  EXPECT_EQ(m.GetRowVector(1), ZtVector(3, 0, 4.0, 5.0, 6.0));
  EXPECT_ZT_ERROR(m.GetColVector(3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(m.GetRowVector(-1), ZtErr::IndexError);
  m.SetColVector(2, ZtVector(2, 0, 30.0, 60.0));
  EXPECT_EQ(m(1, 2), 60);
  // A vector of the wrong dimension is an index error, not a dimension error.
  EXPECT_ZT_ERROR(m.SetColVector(0, ZtVector(1, 0, 1.0)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(m.SetRowVector(0, ZtVector(2, 0)), ZtErr::IndexError);
  // With column 2 set, the rows are (1,2,30) and (4,5,60). Removing column 1 leaves (1,30) and
  // (4,60), and removing row 0 then leaves (4,60).
  m.RmvColVector(1);
  EXPECT_EQ(m, Square(2, {1, 30, 4, 60}));
  m.RmvRowVector(0);
  EXPECT_EQ(m.Height(), 1);
  EXPECT_EQ(m.GetRowVector(0), ZtVector(2, 0, 4.0, 60.0));
  EXPECT_EQ(m.GetType(), kXYZ);
  EXPECT_ZT_ERROR(m.RmvRowVector(1), ZtErr::IndexError);
}

TEST(ZtMatrixTest, ConstructionFromInterfaces) {
  const ZtVector v(3, kXYZ, 1.0, 2.0, 3.0);
  // A vector becomes a matrix of one column, not of one row, and passes on its type.
  const ZtMatrix column(static_cast<const ZtVectorData&>(v));
  EXPECT_EQ(column.Height(), 3);
  EXPECT_EQ(column.Width(), 1);
  EXPECT_EQ(column.GetType(), kXYZ);
  EXPECT_EQ(column(2, 0), 3);
  const ZtMatrix a = Rows23(kRGB);
  // Building from the interface copies the elements into a new block, whereas the copy constructor
  // shares the existing one.
  const ZtMatrix b(static_cast<const ZtMatrixData&>(a));
  EXPECT_EQ(b, a);
  EXPECT_NE(b.Buffer(), a.Buffer());
  EXPECT_EQ(b.GetType(), kRGB);
  ZtMatrix c = a;
  // Self-assignment through the interface, on a block also shared with a: the elements must
  // survive even though source and target are the same object.
  static_cast<ZtMatrixData&>(c) = static_cast<const ZtMatrixData&>(c);
  EXPECT_EQ(c, a);
}

TEST(ZtMatrixTest, FillUnitAndLimit) {
  ZtMatrix m(2, 3);
  // On a matrix that is not square the ones follow the main diagonal, at (0,0) and (1,1), and the
  // third column stays zero.
  m.Unit();
  EXPECT_EQ(m.GetRowVector(0), ZtVector(3, 0, 1.0, 0.0, 0.0));
  EXPECT_EQ(m.GetRowVector(1), ZtVector(3, 0, 0.0, 1.0, 0.0));
  m.Fill(2.5);
  EXPECT_EQ(m.Sum(), 15);
  ZtMatrix l = Rows23();
  // Values are clamped to the range 2 to 4: 1 rises to 2, 5 and 6 fall to 4, and those in between
  // stay.
  l.Limit(2, 4);
  EXPECT_EQ(l.GetRowVector(0), ZtVector(3, 0, 2.0, 2.0, 3.0));
  EXPECT_EQ(l.GetRowVector(1), ZtVector(3, 0, 4.0, 4.0, 4.0));
}

TEST(ZtMatrixTest, Statistics) {
  ZtMatrix m(1, 2);
  m.SetValues(1, 2, -5.0, 5.0);
  // AbsMax returns the element with its sign, not its magnitude. -5 and 5 tie, and the first one
  // found wins; AbsMin below treats -1 and 1 the same way.
  EXPECT_EQ(m.AbsMax(), -5);
  ZtMatrix n(1, 3);
  n.SetValues(1, 3, 3.0, -1.0, 1.0);
  EXPECT_EQ(n.AbsMin(), -1);
  const ZtMatrix r = Rows23();
  EXPECT_EQ(r.Max(), 6);
  EXPECT_EQ(r.Min(), 1);
  EXPECT_EQ(r.Sum(), 21);
  EXPECT_EQ(r.Average(), 3.5);
  // 1 + 4 + 9 + 16 + 25 + 36 = 91.
  EXPECT_DOUBLE_EQ(r.Norm(), std::sqrt(91.0));
}

TEST(ZtMatrixTest, Predicates) {
  const double t = 1e-9;
  const ZtMatrix empty;
  // With no element to contradict them, the other predicates tried here hold for the empty matrix;
  // IsUnit is the exception.
  EXPECT_FALSE(empty.IsUnit(t));
  EXPECT_TRUE(empty.IsDiagonal(t));
  EXPECT_TRUE(empty.IsNull(t));
  EXPECT_TRUE(empty.IsSymmetric(t));
  EXPECT_TRUE(empty.IsLowerTriangular(t));
  const ZtMatrix wide = Rows23();
  EXPECT_FALSE(wide.IsDiagonal(t));
  EXPECT_FALSE(wide.IsSymmetric(t));
  EXPECT_FALSE(wide.IsUpperTriangular(t));
  EXPECT_FALSE(wide.IsNull(t));
  EXPECT_TRUE(ZtMatrix(3, 0).IsNull(t));

  EXPECT_TRUE(Square(2, {2, 0, 0, 2}).IsScalar(t));
  EXPECT_FALSE(Square(2, {2, 0, 0, 2}).IsUnit(t));
  EXPECT_TRUE(Square(2, {1, 1e-10, 0, 1}).IsUnit(t));
  // The argument of IsIdentity does not act as the tolerance: with 0 an element of 1e-9 passes,
  // and with 1 an element of 1e-7 is refused.
  EXPECT_TRUE(Square(2, {1, 1e-9, 0, 1}).IsIdentity(0));
  EXPECT_FALSE(Square(2, {1, 1e-7, 0, 1}).IsIdentity(1));
  EXPECT_FALSE(Square(2, {1, 0, 0, 2}).IsScalar(t));
  EXPECT_TRUE(Square(2, {1, 3, 3, 1}).IsSymmetric(t));
  EXPECT_TRUE(Square(2, {0, 3, -3, 0}).IsSkewSymmetric(t));
  // Skew symmetry also needs a zero diagonal, so the 1 at (0,0) is enough to fail it.
  EXPECT_FALSE(Square(2, {1, 3, -3, 0}).IsSkewSymmetric(t));
  EXPECT_TRUE(Square(2, {1, 0, 5, 1}).IsLowerTriangular(t));
  EXPECT_FALSE(Square(2, {1, 0, 5, 1}).IsUpperTriangular(t));
  EXPECT_TRUE(Square(2, {1, 5, 0, 1}).IsUpperTriangular(t));
}

TEST(ZtMatrixTest, ProductsAndTypes) {
  ZtMatrix a(3, 2, kXYZ);
  a.SetValues(3, 2, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  ZtMatrix b(2, 4, kRGB);
  b.SetValues(2, 4, 1.0, 0.0, -1.0, 2.0, 0.5, 1.0, 0.0, -2.0);
  const ZtMatrix p = a * b;
  EXPECT_EQ(p.Height(), 3);
  EXPECT_EQ(p.Width(), 4);
  EXPECT_EQ(p.GetType(), 0u);
  // Row 0 of a is (1, 2), so the first element is 1*1 + 2*0.5 = 2 and the last is 1*2 + 2*(-2) =
  // -2.
  EXPECT_EQ(p.GetRowVector(0), ZtVector(4, 0, 2.0, 2.0, -1.0, -2.0));
  EXPECT_EQ(p.GetRowVector(2), ZtVector(4, 0, 8.0, 6.0, -5.0, -2.0));
  EXPECT_EQ((a + a).GetType(), kXYZ);
  EXPECT_EQ((a - a).Sum(), 0);
  EXPECT_EQ((~a).GetType(), 0u);
  EXPECT_ZT_ERROR(a * a, ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(a + b, ZtErr::DimMismatch);

  // Each row gives its first element minus its second, which is -1. The result carries the type of
  // the matrix and not that of the vector, whereas a product of two matrices has type 0.
  const ZtVector v = a * ZtVector(2, kRGB, 1.0, -1.0);
  EXPECT_EQ(v, ZtVector(3, 0, -1.0, -1.0, -1.0));
  EXPECT_EQ(v.GetType(), kXYZ);
  EXPECT_ZT_ERROR(a * ZtVector(3, 0), ZtErr::DimMismatch);

  ZtMatrix c = a;
  // The in-place product changes the size of c from 3x2 to 3x4.
  c *= b;
  EXPECT_EQ(c, p);
  ZtMatrix empty;
  // An empty left operand stays empty instead of raising a dimension error, unlike the empty
  // matrix times a vector in the next test.
  empty *= b;
  EXPECT_EQ(empty.Height(), 0);
  ZtMatrix d = a;
  EXPECT_ZT_ERROR(d *= a, ZtErr::DimMismatch);
  EXPECT_EQ(d, a);
}

TEST(ZtMatrixTest, ColourMatrixTimesColourMatchesTheGeneralProduct) {
  ZtMatrix m(3, 3, kXYZ);
  m.SetValues(3, 3, 0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505);
  m.SetType(kXYZ);
  const ZtVector rgb(3, kRGB, 0.25, -0.5, 1e-3);
  const ZtVector xyz = m * rgb;
  EXPECT_EQ(xyz.GetType(), kXYZ);
  // The same sums, in the same order, as the product with a one-column matrix.
  EXPECT_EQ(xyz, ZtVector(m * ZtMatrix(rgb)));
  ZtMatrix wide(3, 4);
  wide.Fill(1);
  EXPECT_ZT_ERROR(m * ZtVector(2, 0, 1.0, 1.0), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(wide * rgb, ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(ZtMatrix() * rgb, ZtErr::DimMismatch);
}

// Exactly the sums from 0 in the order k = 0, 1, ...: also on the blocked
// paths for wide right operands (colour sets) with and without a remainder.
TEST(ZtMatrixTest, ProductAgreesWithPlainSums) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1, 1);
  const struct {
    int rows, inner, columns;
  } shapes[] = {{5, 7, 3}, {3, 3, 600}, {3, 3, 512}, {2, 5, 513}, {4, 1, 300}, {1, 3, 256}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.rows << "x" << s.inner << " * " << s.inner << "x" << s.columns);
    ZtMatrix a(s.rows, s.inner), b(s.inner, s.columns);
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.inner; ++c) a(r, c) = value(random);
    for (int r = 0; r < s.inner; ++r)
      for (int c = 0; c < s.columns; ++c) b(r, c) = value(random);
    const ZtMatrix p = a * b;
    // Mismatches are counted, so a broken product reports one failure and not up to 1800 for the
    // 3x600 result.
    int wrong = 0;
    for (int r = 0; r < s.rows; ++r) {
      for (int c = 0; c < s.columns; ++c) {
        double sum = 0;
        for (int k = 0; k < s.inner; ++k) sum += a(r, k) * b(k, c);
        // The comparison is exact on purpose: floating-point addition is not associative, so
        // summing in another order could round differently.
        if (p(r, c) != sum) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ZtMatrixTest, ScalarArithmeticAndDivisionByZero) {
  ZtMatrix m = Rows23(kRGB);
  // 0.25 is a power of two, so dividing by 4 and multiplying by 0.25 round alike and can be
  // compared exactly.
  EXPECT_EQ(m / 4, m * 0.25);
  EXPECT_EQ((m / 4).GetType(), kRGB);
  EXPECT_EQ((2 * m)(1, 2), 12);
  EXPECT_ZT_ERROR(m / 0, ZtErr::DivZero);
  const ZtMatrix before = m;
  EXPECT_ZT_ERROR(m /= 0, ZtErr::DivZero);
  EXPECT_EQ(m, before);
  // The zero divisor has to be refused before m detaches, so m still shares its block with before.
  EXPECT_EQ(m.Buffer(), before.Buffer());
  // Element (1,2) runs 6, 7, 5, 2.5, 8.5 and back to 2.5 through these steps.
  m += 1;
  EXPECT_EQ(m(0, 0), 2);
  m -= 2;
  EXPECT_EQ(m(0, 0), 0);
  m /= 2;
  EXPECT_EQ(m(1, 2), 2.5);
  m += before;
  EXPECT_EQ(m(1, 2), 8.5);
  m -= before;
  EXPECT_EQ(m(1, 2), 2.5);
  // 2x3 and 3x2 have the same number of elements, but the shapes must match.
  EXPECT_ZT_ERROR(m += ZtMatrix(3, 2), ZtErr::DimMismatch);
  ZtMatrix zero(1, 1);
  zero.Fill(0);
  // Negation has to flip the sign bit of zero; computing 0 - x would give +0.
  EXPECT_TRUE(std::signbit((-zero)(0, 0)));
  const ZtMatrix empty;
  EXPECT_EQ((empty * 3).Height(), 0);
}

TEST(ZtMatrixTest, AddVectorsToColumnsAndRows) {
  const ZtMatrix m = Rows23(kXYZ);
  // The scaled vector is added to each column: row 0 gains 2*1 and row 1 gains 2*10. AddRowVector
  // works across the rows in the same way, so (4,5,6) - (1,2,3) gives (3,3,3).
  const ZtMatrix cols = AddColVector(m, 2, ZtVector(2, 0, 1.0, 10.0));
  EXPECT_EQ(cols.GetRowVector(0), ZtVector(3, 0, 3.0, 4.0, 5.0));
  EXPECT_EQ(cols.GetRowVector(1), ZtVector(3, 0, 24.0, 25.0, 26.0));
  EXPECT_EQ(cols.GetType(), kXYZ);
  const ZtMatrix rows = AddRowVector(m, -1, ZtVector(3, 0, 1.0, 2.0, 3.0));
  EXPECT_EQ(rows.GetRowVector(1), ZtVector(3, 0, 3.0, 3.0, 3.0));
  EXPECT_ZT_ERROR(AddColVector(m, 1, ZtVector(3, 0)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(AddRowVector(m, 1, ZtVector(2, 0)), ZtErr::DimMismatch);
}

TEST(ZtMatrixTest, Transpose) {
  const ZtMatrix column(static_cast<const ZtVectorData&>(ZtVector(3, kXYZ, 1.0, 2.0, 3.0)));
  const ZtMatrix row = ~column;
  EXPECT_EQ(row.Height(), 1);
  EXPECT_EQ(row.Width(), 3);
  EXPECT_EQ(row.GetType(), 0u);
  EXPECT_EQ(row(0, 2), 3);
  // The sizes of a matrix without elements are not swapped by the transpose: 0x5 stays 0x5.
  const ZtMatrix flat(0, 5, kXYZ);
  const ZtMatrix t = ~flat;
  EXPECT_EQ(t.Height(), 0);
  EXPECT_EQ(t.Width(), 5);
  EXPECT_EQ(~~Rows23(), Rows23());
}

TEST(ZtMatrixTest, EqualityIgnoresTypeAndNaN) {
  EXPECT_EQ(Rows23(kXYZ), Rows23(kRGB));
  EXPECT_NE(Rows23(), ~Rows23());
  ZtMatrix n(1, 1);
  n(0, 0) = std::numeric_limits<double>::quiet_NaN();
  // The copy shares the block with n and still has to compare unequal, so equality cannot take a
  // short cut on equal buffer addresses.
  const ZtMatrix copy = n;
  EXPECT_NE(n, copy);
}

// --- Text forms -----------------------------------------------------------------

TEST(ZtMatrixTest, ShortTextForm) {
  ZtMatrix unit(2, 2);
  unit.Unit();
  // The order is height, width, type, then the values by rows. Mode 2 adds line breaks after the
  // header and after each row, and mode 1 writes the values alone.
  EXPECT_STREQ(unit.GetString().c_str(), "2 2 0 1.000000 0.000000 0.000000 1.000000 ");
  EXPECT_STREQ(unit.GetString("%g ", 2).c_str(), "2 2 0 \n1 0 \n0 1 \n");
  EXPECT_STREQ(unit.GetString("%g,", 1).c_str(), "1,0,0,1,");
  // 1482250784 is kXYZ written in decimal.
  EXPECT_STREQ(Rows23(kXYZ).GetString("%g ").c_str(), "2 3 1482250784 1 2 3 4 5 6 ");
}

TEST(ZtMatrixTest, ShortTextFormKeepsDoublePrecision) {
  ZtMatrix correction(3, 3, kXYZ);
  // The small addend puts digits beyond the sixth decimal, so a text form with too few digits
  // would not compare equal.
  for (int i = 0; i < 9; ++i) correction(i / 3, i % 3) = 1.0 / (i + 3) + 1e-9 * i;
  ZtMatrix back;
  // Seventeen significant digits are enough to read any finite double back exactly.
  back.SetString(correction.GetString("%.17g "));
  EXPECT_EQ(back, correction);
  EXPECT_EQ(back.GetType(), kXYZ);
  // The default format keeps six decimals, read back exactly as printed.
  back.SetString(correction.GetString());
  EXPECT_EQ(back(0, 0), 0.333333);
  // Values only: the matrix keeps its size and type.
  ZtMatrix values(1, 2, kRGB);
  values.SetString("7.5 -1e-12", 1);
  EXPECT_EQ(values(0, 1), -1e-12);
  EXPECT_EQ(values.GetType(), kRGB);
}

TEST(ZtMatrixTest, ShortTextFormKeepsTypeCodesBeyondTheIntRange) {
  // A four-character code whose first character has its high bit set.
  const unsigned long code = 0xA9595A20;
  // The code is larger than 2147483647, so passing it through a 32-bit signed int on the way out
  // or back would change it.
  ZtMatrix m(1, 1, code);
  m.Fill(0.5);
  ZtMatrix back;
  back.SetString(m.GetString("%g "));
  EXPECT_EQ(back.GetType(), code);
}

TEST(ZtMatrixTest, ShortTextFormRefusesBadText) {
  const char* cases[] = {"2 2 0 1 2 3",
                         "2 2",
                         "",
                         "x",
                         "2 2 0 1 2 x 4",
                         "-1 2 0",
                         "2 -2 0",
                         "99999999999 1 0",
                         "100000 100000 0 1",
                         "2147483647 2147483647 0 1"};
  for (const char* text : cases) {
    // A new matrix for each text, so a size left behind by one failure cannot influence the next.
    ZtMatrix m;
    EXPECT_ZT_ERROR(m.SetString(text), ZtErr::FormatErr);
  }
  // A failure part-way keeps the new size and the values read so far.
  ZtMatrix m;
  // Three of the four announced values are present. The third one lands at (1,0), and the type 5
  // from the header is already set when reading fails.
  EXPECT_ZT_ERROR(m.SetString("2 2 5 1 2 3"), ZtErr::FormatErr);
  EXPECT_EQ(m.Height(), 2);
  EXPECT_EQ(m.GetType(), 5u);
  EXPECT_EQ(m(1, 0), 3);
}

TEST(ZtMatrixTest, BlockTextForm) {
  EXPECT_EQ(
      WrittenBlock(Rows23(kXYZ)),
      "Width  3\nHeight  2\nBEGIN_DATA\n1.000000\t2.000000\t3.000000\t\n4.000000\t5.000000\t6.000000\t\n"
      "END_DATA\n");
  // Keywords are also accepted in capitals and on a single line, and the comment line is skipped.
  const ZtMatrix m = ReadBlock<ZtMatrix>("# comment line\nWIDTH 2 HEIGHT 1 BEGIN_DATA 1.5 2.5 END_DATA");
  EXPECT_EQ(m.Height(), 1);
  EXPECT_EQ(m.GetRowVector(0), ZtVector(2, 0, 1.5, 2.5));
  ZtMatrix precise(2, 2);
  precise.SetValues(2, 2, 0.1, 1.0 / 3, -2e-300, 1e300);
  EXPECT_EQ(ReadBlock<ZtMatrix>(WrittenBlock(precise, "%.17g")), precise);
}

TEST(ZtMatrixTest, BlockReaderRefusesBadBlocks) {
  // The codes tell the causes apart: a missing or zero width is an argument error, a negative or
  // oversized one a format error, a surplus value an index error, and a block that ends early a
  // format error.
  const struct {
    const char* text;
    unsigned long code;
  } cases[] = {
      {"HEIGHT 1 BEGIN_DATA 1 END_DATA", ZtErr::ArgErr},
      {"WIDTH 0 HEIGHT 1 BEGIN_DATA END_DATA", ZtErr::ArgErr},
      {"WIDTH -2 HEIGHT 1 BEGIN_DATA 1 END_DATA", ZtErr::FormatErr},
      {"WIDTH 100000 HEIGHT 100000 BEGIN_DATA 1 END_DATA", ZtErr::FormatErr},
      {"WIDTH 99999999999 HEIGHT 1 BEGIN_DATA 1 END_DATA", ZtErr::FormatErr},
      {"WIDTH 1 HEIGHT 1 BEGIN_DATA 1 2 END_DATA", ZtErr::IndexError},
      {"WIDTH 1 HEIGHT 2 BEGIN_DATA 1", ZtErr::FormatErr},
      {"WIDTH 1 HEIGHT 2", ZtErr::FormatErr},
  };
  for (const auto& c : cases) EXPECT_ZT_ERROR(ReadBlock<ZtMatrix>(c.text), c.code);
}

}  // namespace ztmatrix_test
