/*
 * Checks a typed vector of doubles that keeps up to four values inside the object and longer ones
 * in a reference-counted block, shared between copies until one of them writes. Ten supplies a
 * vector long enough to need a block, while HoldsInline and BlockOf show where values live and how
 * many vectors share them. Equality ignores the type tag, so expected vectors mostly carry type 0
 * and the tag is checked separately through GetType. Failing calls are matched by error code, and
 * several tests then confirm that the operands kept their values. The last tests send vectors
 * through strings and DIM/TYPE text blocks and back.
 */
#include "ZtMath/ZtVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"

namespace ztvector_test {

using zttest::BlockOf;
using zttest::WrittenBlock;
using zttest::ReadBlock;

// Written in decimal this is 1482250784, the number the TYPE line must show in
// WriteGivesTheFiveLineBlock.
constexpr unsigned long kXYZ = 0x58595A20;  // 'XYZ '
constexpr unsigned long kLab = 0x4C616220;  // 'Lab '

// Holds 1 to 10, so element i is i + 1. Ten values exceed the inline room of four, which the
// sharing tests depend on: a shorter vector would have no block for BlockOf to inspect.
ZtVector Ten() {
  ZtVector v(10, kXYZ);
  for (int i = 0; i < 10; ++i) v[i] = i + 1;
  return v;
}

// Compares addresses as bytes: the values are inline exactly when the buffer starts within the
// object's own sizeof(ZtVector) bytes. A block on the heap lies outside that span.
bool HoldsInline(const ZtVector& v) {
  const char* values = reinterpret_cast<const char*>(v.Buffer());
  const char* object = reinterpret_cast<const char*>(&v);
  return values >= object && values < object + sizeof(ZtVector);
}

TEST(ZtVectorTest, ConstructionFromValuesAndArguments) {
  const double values[3] = {0.9642, 1, 0.8249};
  const ZtVector white(3, kXYZ, values);
  EXPECT_EQ(white.GetDim(), 3);
  EXPECT_EQ(white.GetType(), kXYZ);
  EXPECT_EQ(white[2], 0.8249);
  const ZtVector eight(8, kLab, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  EXPECT_EQ(eight[5], 6);
  EXPECT_EQ(eight[6], 0);
  EXPECT_EQ(eight[7], 0);
  EXPECT_EQ(ZtVector().GetDim(), 0);
  // Dimensions of 0 and below store no values and survive copies.
  const ZtVector code(-3, kLab);
  EXPECT_EQ(code.GetDim(), -3);
  EXPECT_EQ(ZtVector(code).GetDim(), -3);
  ZtVector assigned;
  assigned = code;
  EXPECT_EQ(assigned.GetDim(), -3);
  EXPECT_EQ(code.GetString().length(), 0);
  EXPECT_ZT_ERROR(code[0], ZtErr::IndexError);
  // Going through a negative dimension discards the values: after SetDim(-5) and SetDim(2) the
  // first element reads 0, not the earlier 1.
  ZtVector shrunk(6, kLab, 1.0, 2.0);
  shrunk.SetDim(-5);
  EXPECT_EQ(shrunk.GetDim(), -5);
  shrunk.SetDim(2);
  EXPECT_EQ(shrunk[0], 0);
}

// Crosses the inline limit in both directions: 3 values inline, 5 in a block, 2 inline again.
// Growing to 4 at the end must give 1, 2, 0, 0; the 3 cut off by SetDim(2) may not reappear, so
// added elements have to be zeroed even where old storage is reused.
TEST(ZtVectorTest, SetDimMovesValuesBetweenInlineAndBlock) {
  ZtVector v(3, kXYZ, 1.0, 2.0, 3.0);
  ASSERT_TRUE(HoldsInline(v));
  v.SetDim(5);
  EXPECT_FALSE(HoldsInline(v));
  EXPECT_EQ(v, ZtVector(5, 0, 1.0, 2.0, 3.0, 0.0, 0.0));
  v.SetDim(2);
  EXPECT_TRUE(HoldsInline(v));
  EXPECT_EQ(v, ZtVector(2, 0, 1.0, 2.0));
  EXPECT_EQ(v.GetType(), kXYZ);
  v.SetDim(4);
  EXPECT_EQ(v, ZtVector(4, 0, 1.0, 2.0, 0.0, 0.0));
}

TEST(ZtVectorTest, CopiesShareTheBlockUntilOneWrites) {
  const ZtVector a = Ten();
  ZtVector b = a;
  ASSERT_EQ(a.Buffer(), b.Buffer());
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 2);
  // Writing through the non-const operator separates b first: it gets a block of its own, and both
  // counts fall from 2 to 1. Without that step the 100 would also show up in a.
  b[0] = 100;
  EXPECT_NE(a.Buffer(), b.Buffer());
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(b[0], 100);
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 1);
  EXPECT_EQ(BlockOf(b.Buffer())->mRefCount, 1);
  // Every writing operation unshares, compound assignments included.
  ZtVector c = a;
  c += 1;
  EXPECT_EQ(a[9], 10);
  EXPECT_EQ(c[9], 11);
  ZtVector d = a;
  // The arguments are value, first index and last index, so elements 2 and 3 of d become 0 while
  // a[2] stays 3.
  d.Fill(0, 2, 3);
  EXPECT_EQ(a[2], 3);
}

TEST(ZtVectorTest, AssignmentSharesAndReleases) {
  ZtVector a = Ten();
  ZtVector b(7, 0);
  b = a;
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 2);
  // Self-assignment has to leave the count at 2. A lost reference would free the block too early,
  // an extra one would keep it alive for ever.
  b = b;
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 2);
  // Taking a short vector moves b to inline storage and must give up its share of the block,
  // leaving a as the only holder.
  b = ZtVector(2, 0, 1.0, 2.0);
  EXPECT_EQ(BlockOf(a.Buffer())->mRefCount, 1);
  // Through the interface: an own copy of the values.
  const ZtVectorData& data = a;
  ZtVector c;
  // The reference to the base interface selects a different assignment from the one between two
  // ZtVectors. It copies values and type but does not share the block, hence the differing
  // buffers.
  c = data;
  EXPECT_EQ(c, a);
  EXPECT_NE(c.Buffer(), a.Buffer());
  EXPECT_EQ(c.GetType(), kXYZ);
}

// Covers each dimension that fits inline, 0 included. The targets start with other values and
// dimensions, four nines or two fives, so a copy that moved too few values or kept the old
// dimension would compare unequal to colour.
TEST(ZtVectorTest, ColoursOfEverySizeCopyAndMoveWithAllTheirValues) {
  for (int dim = 0; dim <= 4; ++dim) {
    ZtVector colour(dim, kLab);
    for (int i = 0; i < dim; ++i) colour[i] = 10.0 * (i + 1);
    ZtVector copied(colour);
    ZtVector assigned(4, 0, 9.0, 9.0, 9.0, 9.0);
    assigned = colour;
    ZtVector moveSource(colour);
    ZtVector moved(std::move(moveSource));
    ZtVector moveAssigned(2, 0, 5.0, 5.0);
    ZtVector moveAssignSource(colour);
    moveAssigned = std::move(moveAssignSource);
    for (const ZtVector* v : {&copied, &assigned, &moved, &moveAssigned}) {
      EXPECT_EQ(*v, colour) << dim;
      EXPECT_EQ(v->GetType(), kLab) << dim;
      EXPECT_TRUE(HoldsInline(*v)) << dim;
    }
  }
}

// A sole owner writes in place, so a pointer taken from Buffer() before the writes stays valid.
// The cast to const in the last check reaches the const operator, which has to test the index as
// well.
TEST(ZtVectorTest, WritingIntoABlockHeldAloneKeepsTheBlock) {
  ZtVector v = Ten();
  const double* block = v.Buffer();
  v[9] = 42;
  v(0) = -1;
  EXPECT_EQ(v.Buffer(), block);
  EXPECT_EQ(v[9], 42);
  EXPECT_EQ(v[0], -1);
  EXPECT_ZT_ERROR(v[10], ZtErr::IndexError);
  EXPECT_ZT_ERROR(static_cast<const ZtVector&>(v)[-1], ZtErr::IndexError);
}

TEST(ZtVectorTest, ElementAccessIsTested) {
  ZtVector v(3, 0, 1.0, 2.0, 3.0);
  EXPECT_ZT_ERROR(v[3], ZtErr::IndexError);
  EXPECT_ZT_ERROR(v[-1], ZtErr::IndexError);
  EXPECT_ZT_ERROR(static_cast<const ZtVector&>(v)(3), ZtErr::IndexError);
  // SetValues also sets the dimension: the vector shrinks from 3 to 2 elements.
  v.SetValues(2, 7.0, 8.0);
  EXPECT_EQ(v, ZtVector(2, 0, 7.0, 8.0));
  double out[2] = {};
  v.GetData(out);
  EXPECT_EQ(out[1], 8);
}

TEST(ZtVectorTest, FromOneColumnMatrix) {
  ZtMatrix m(3, 1, kLab);
  m.SetValues(3, 1, 1.0, 2.0, 3.0);
  // The cast picks the constructor taking the matrix interface. It accepts a single column and
  // takes over the matrix's type; the 3 by 2 matrix below is refused.
  const ZtVector v(static_cast<const ZtMatrixData&>(m));
  EXPECT_EQ(v, ZtVector(3, 0, 1.0, 2.0, 3.0));
  EXPECT_EQ(v.GetType(), kLab);
  EXPECT_ZT_ERROR(ZtVector(static_cast<const ZtMatrixData&>(ZtMatrix(3, 2))), ZtErr::IndexError);
}

TEST(ZtVectorTest, RangesAndTheirErrors) {
  const ZtVector v(3, 0, 1.0, -2.0, 4.0);
  const ZtVector empty;
  EXPECT_EQ(v.Sum(), 3);
  // Ranges are first and last index, both included, with -1 as the last meaning the end. Sum
  // answers 0 for a range that starts beyond its end, whereas AbsSum and LengthSqr raise
  // IndexError for such a range, so the two behaviours must not be merged.
  EXPECT_EQ(v.Sum(5, -1), 0);
  EXPECT_EQ(v.Sum(2, 1), 0);
  EXPECT_EQ(v.AbsSum(), 7);
  EXPECT_EQ(v.AbsSum(1, 2), 6);
  EXPECT_EQ(v.LengthSqr(0, 1), 5);
  EXPECT_EQ(v.Length(1, 1), 2);
  EXPECT_DOUBLE_EQ(v.Length(), std::sqrt(21.0));
  EXPECT_DOUBLE_EQ(v.Average(), 1);
  EXPECT_EQ(v.Max(), 4);
  EXPECT_EQ(v.Min(0, 1), -2);
  EXPECT_EQ(empty.Sum(), 0);
  EXPECT_EQ(empty.AbsSum(), 0);
  EXPECT_EQ(empty.Length(), 0);

  EXPECT_ZT_ERROR(v.AbsSum(5, -1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(v.LengthSqr(2, 1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(v.Max(0, 3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(v.Sum(0, 3), ZtErr::IndexError);
  // The unary plus turns each lambda into a plain function pointer. Every lambda has a type of its
  // own, so without it the braced list would have no common element type and the loop would not
  // compile.
  for (auto op : {+[](const ZtVector& e) { e.Average(); }, +[](const ZtVector& e) { e.Max(); },
                  +[](const ZtVector& e) { e.Min(); }, +[](const ZtVector& e) { e.AbsMax(); },
                  +[](const ZtVector& e) { e.AbsMin(); }}) {
    EXPECT_ZT_ERROR(op(empty), ZtErr::DimMismatch);
  }
}

// On equal magnitudes the first element wins, and the result keeps its sign: -3 and 3 give -3.
// Comparing with >= or <= instead of strictly would return the later one.
TEST(ZtVectorTest, AbsMaxAndAbsMinKeepSignAndFirstOnTies) {
  EXPECT_EQ(ZtVector(2, 0, -3.0, 3.0).AbsMax(), -3);
  EXPECT_EQ(ZtVector(2, 0, 2.0, -2.0).AbsMin(), 2);
  EXPECT_EQ(ZtVector(3, 0, 1.0, -5.0, 0.5).AbsMax(), -5);
}

TEST(ZtVectorTest, FillAndLimit) {
  ZtVector empty;
  // An empty vector accepts the range -1 to -1 and does nothing, but a first index of 0 names an
  // element it lacks and is refused.
  empty.Fill(1, -1, -1);
  EXPECT_EQ(empty.GetDim(), 0);
  EXPECT_ZT_ERROR(empty.Fill(1, 0, -1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(empty.Limit(0, 1), ZtErr::IndexError);

  ZtVector v(4, 0, -1.0, 0.5, 2.0, 3.0);
  // Limits only indexes 0 to 2 to the range 0 to 1: -1 becomes 0, 2 becomes 1, and the 3 at index
  // 3 stays.
  v.Limit(0, 1, 0, 2);
  EXPECT_EQ(v, ZtVector(4, 0, 0.0, 0.5, 1.0, 3.0));

  ZtVector w(2, 0, 2.0, -1.0);
  // Bounds apply element by element. The second pair is crossed, lower 1 above upper 0, and -1
  // must end at 0, as raising it to 1 and then capping it at 0 does.
  w.Limit(ZtVector(2, 0, 0.0, 1.0), ZtVector(2, 0, 1.0, 0.0));
  EXPECT_EQ(w, ZtVector(2, 0, 1.0, 0.0));

  // Bounds shorter than the range: refused, nothing written.
  ZtVector x(3, 0, 5.0, 5.0, 5.0);
  EXPECT_ZT_ERROR(x.Limit(ZtVector(2, 0, 0.0, 0.0), ZtVector(3, 0, 1.0, 1.0, 1.0)), ZtErr::IndexError);
  EXPECT_EQ(x, ZtVector(3, 0, 5.0, 5.0, 5.0));
}

TEST(ZtVectorTest, MeasuresAndNorms) {
  const ZtVector a(2, 0, 3.0, -4.0);
  const ZtVector b(2, 0, 0.0, 0.0);
  // Order 0 stands for the largest magnitude, here 4; order 1 gives 3 + 4 = 7 and order 2 gives 5.
  // A negative order is an error, except that an empty vector answers 0 whatever the order.
  EXPECT_EQ(a.Norm(0), 4);
  EXPECT_EQ(a.Norm(1), 7);
  EXPECT_EQ(a.Norm(2), 5);
  EXPECT_DOUBLE_EQ(a.Norm(3), std::cbrt(27.0 + 64.0));
  EXPECT_ZT_ERROR(a.Norm(-1), ZtErr::ArgErr);
  EXPECT_EQ(ZtVector().Norm(-1), 0);
  EXPECT_EQ(a.Distance(b), 5);
  EXPECT_EQ(a.DistanceSqr(b), 25);
  EXPECT_EQ(a.DistanceMax(b), 4);
  EXPECT_EQ(a * a, 25);
  EXPECT_ZT_ERROR(a.Distance(ZtVector(3, 0)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(a * ZtVector(3, 0), ZtErr::DimMismatch);
  // Sector sets bit i for a negative element i: (3, -4) gives 2, and (-1, 1, -1) gives 1 + 4 = 5.
  EXPECT_EQ(a.Sector(), 2);
  EXPECT_EQ(ZtVector(3, 0, -1.0, 1.0, -1.0).Sector(), 5);
}

TEST(ZtVectorTest, ArithmeticKeepsTheLeftType) {
  const ZtVector a(3, kXYZ, 1.0, 2.0, 3.0);
  const ZtVector b(3, kLab, 1.0, 1.0, 1.0);
  EXPECT_EQ((a + b).GetType(), kXYZ);
  EXPECT_EQ((b - a).GetType(), kLab);
  EXPECT_EQ(a + b, ZtVector(3, 0, 2.0, 3.0, 4.0));
  EXPECT_EQ(a - b, ZtVector(3, 0, 0.0, 1.0, 2.0));
  EXPECT_EQ(2 * a, ZtVector(3, 0, 2.0, 4.0, 6.0));
  EXPECT_EQ((-a).GetType(), kXYZ);
  EXPECT_EQ(-a, ZtVector(3, 0, -1.0, -2.0, -3.0));
  EXPECT_EQ(MulElems(a, a), ZtVector(3, 0, 1.0, 4.0, 9.0));
  EXPECT_EQ(DivElems(a, ZtVector(3, 0, 2.0, 2.0, 2.0)), ZtVector(3, 0, 0.5, 1.0, 1.5));
  EXPECT_EQ(CrossProduct(ZtVector(3, kLab, 1.0, 0.0, 0.0), ZtVector(3, 0, 0.0, 1.0, 0.0)),
            ZtVector(3, 0, 0.0, 0.0, 1.0));
  EXPECT_EQ(CrossProduct(ZtVector(3, kLab, 1.0, 0.0, 0.0), b).GetType(), kLab);
  // Long vectors take the same paths through their blocks.
  const ZtVector t = Ten();
  EXPECT_EQ((t + t)[9], 20);
  EXPECT_EQ((t * 0.5).GetType(), kXYZ);
}

// The pairs sit around the inline limit, including 4 with 5, where one operand is inline and the
// other in a block. Fill(1) also runs on dimension 0 here, so its default range must accept an
// empty vector.
TEST(ZtVectorTest, ShortOperandsOfUnequalDimensionAreRefused) {
  const struct {
    int left;
    int right;
  } cases[] = {{0, 1}, {2, 3}, {3, 4}, {4, 3}, {3, 0}, {4, 5}, {5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " and " << c.right);
    ZtVector a(c.left, 0);
    a.Fill(1);
    ZtVector b(c.right, 0);
    b.Fill(1);
    EXPECT_ZT_ERROR(a + b, ZtErr::DimMismatch);
    EXPECT_ZT_ERROR(a - b, ZtErr::DimMismatch);
    EXPECT_ZT_ERROR(a * b, ZtErr::DimMismatch);
  }
}

TEST(ZtVectorTest, DotProductSumsOnlyTheValuesOfTheDimension) {
  // Values left beyond the dimension by a shrinking SetDim take no part.
  ZtVector a(4, 0, 1.0, 2.0, 3.0, std::numeric_limits<double>::quiet_NaN());
  // NaN makes the leftover visible: a product that ran over all four inline slots would give NaN
  // even against a zero, while the three real terms give 4 + 10 + 18 = 32.
  a.SetDim(3);
  const ZtVector b(3, 0, 4.0, 5.0, 6.0);
  EXPECT_EQ(a * b, 32);
  EXPECT_EQ(ZtVector() * ZtVector(), 0);
  EXPECT_EQ(Ten() * Ten(), 385);
}

TEST(ZtVectorTest, AssignmentBetweenColoursAndLongVectors) {
  ZtVector v(3, kLab, 1.0, 2.0, 3.0);
  const ZtVector t = Ten();
  v = t;
  EXPECT_EQ(v.Buffer(), t.Buffer());
  EXPECT_EQ(BlockOf(t.Buffer())->mRefCount, 2);
  v = ZtVector(2, kLab, 5.0, 6.0);
  EXPECT_EQ(v, ZtVector(2, 0, 5.0, 6.0));
  EXPECT_EQ(v.GetType(), kLab);
  EXPECT_TRUE(HoldsInline(v));
  EXPECT_EQ(BlockOf(t.Buffer())->mRefCount, 1);
  ZtVector w(3, kXYZ, 7.0, 8.0, 9.0);
  w = v;
  EXPECT_EQ(w, v);
  EXPECT_EQ(w.GetType(), kLab);
  // Moves from a temporary that shares t's block, so an inline vector must also be able to take
  // over a block.
  w = ZtVector(t);
  EXPECT_EQ(w, t);
}

// The two forms round differently and the comparisons are exact: a / 3 multiplies by 1.0 / 3,
// while a /= 3 divides each element. Rewriting one in terms of the other changes last bits and
// fails here.
TEST(ZtVectorTest, DivisionByAScalarMultipliesByTheReciprocal) {
  const ZtVector a(3, 0, 1.0, 0.3, 7.0);
  const ZtVector quotient = a / 3;
  const double reciprocal = 1.0 / 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(quotient[i], a[i] * reciprocal);
  ZtVector b = a;
  b /= 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i], a[i] / 3);
  EXPECT_NE(quotient[2], b[2]);  // 7 / 3 and 7 * (1 / 3) differ in the last bit
}

TEST(ZtVectorTest, FailingArithmeticLeavesOperandsUnchanged) {
  ZtVector a = Ten();
  const ZtVector before = a;
  EXPECT_ZT_ERROR(a /= 0, ZtErr::DivZero);
  EXPECT_ZT_ERROR(a / 0, ZtErr::DivZero);
  EXPECT_ZT_ERROR(a += ZtVector(3, 0), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(a -= ZtVector(3, 0), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(a + ZtVector(3, 0), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(MulElems(a, ZtVector(3, 0)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(DivElems(ZtVector(2, 0, 1.0, 1.0), ZtVector(2, 0, 1.0, 0.0)), ZtErr::DivZero);
  EXPECT_ZT_ERROR(CrossProduct(ZtVector(3, 0), ZtVector(4, 0)), ZtErr::DimMismatch);
  EXPECT_EQ(a, before);
  // before shares a's block, so equal buffers prove more than equal values: the failing compound
  // operators must check their arguments before they unshare. An early unshare would leave the
  // values right but the buffers different.
  EXPECT_EQ(a.Buffer(), before.Buffer());
}

TEST(ZtVectorTest, EqualityIgnoresTypeAndNaNEqualsNothing) {
  EXPECT_EQ(ZtVector(2, kXYZ, 1.0, 2.0), ZtVector(2, kLab, 1.0, 2.0));
  EXPECT_NE(ZtVector(2, 0, 1.0, 2.0), ZtVector(3, 0, 1.0, 2.0, 0.0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values have to be compared as doubles; comparing the bytes would call these two equal.
  EXPECT_NE(ZtVector(1, 0, nan), ZtVector(1, 0, nan));
}

TEST(ZtVectorTest, Pow) {
  const ZtVector a = Ten();
  const ZtVector same = a.Pow(1);
  // An exponent of 1 returns a vector sharing the same block, with no new values computed.
  EXPECT_EQ(same.Buffer(), a.Buffer());
  const ZtVector ones = a.Pow(0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ones[i], 1);
  EXPECT_EQ(a.Pow(2)[9], 100);
  EXPECT_EQ(ZtVector(1, 0, 2.0).Pow(0.5)[0], std::sqrt(2.0));
  EXPECT_EQ(ZtVector(1, 0, 2.0).Pow(3)[0], 8);
}

TEST(ZtVectorTest, AppendAndSubVector) {
  const ZtVector a(3, kXYZ, 1.0, 2.0, 3.0);
  const ZtVector joined = a.Append(ZtVector(2, kLab, 4.0, 5.0));
  EXPECT_EQ(joined, ZtVector(5, 0, 1.0, 2.0, 3.0, 4.0, 5.0));
  EXPECT_EQ(joined.GetType(), kXYZ);
  // The second argument is a count, not a last index, and -1 means the rest. This call reads the
  // same either way, but SubVector(3, 3) below tells them apart: three elements from index 3 run
  // past the five available and are refused.
  EXPECT_EQ(joined.SubVector(1, 3), ZtVector(3, 0, 2.0, 3.0, 4.0));
  EXPECT_EQ(joined.SubVector(3, -1), ZtVector(2, 0, 4.0, 5.0));
  EXPECT_EQ(joined.SubVector(5, -1).GetDim(), 0);
  EXPECT_EQ(joined.SubVector(1, 0).GetDim(), 0);
  EXPECT_EQ(joined.SubVector(1, -3).GetDim(), 0);
  EXPECT_ZT_ERROR(joined.SubVector(3, 3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(joined.SubVector(-1, 2), ZtErr::IndexError);
}

// Positions run from 0 to 1 across the samples and are clamped outside. At 0.9 the place is 0.9 *
// 2 = 1.8, so the value is 10 + 0.8 * 10 = 18. InterpolateIndex goes the other way for rising and
// falling samples: 15 lies at 1.5 of 2 steps, 0.75 rising and 0.25 falling.
TEST(ZtVectorTest, InterpolationOverSamples) {
  const ZtVector rising(3, 0, 0.0, 10.0, 20.0);
  const ZtVector falling(3, 0, 20.0, 10.0, 0.0);
  const struct {
    double x;
    double value;
  } values[] = {{-1, 0}, {0, 0}, {0.25, 5}, {0.5, 10}, {0.9, 18}, {1, 20}, {2, 20}};
  for (const auto& c : values) EXPECT_DOUBLE_EQ(rising.InterpolateValue(c.x), c.value) << c.x;
  const struct {
    double value;
    double rising;
    double falling;
  } indexes[] = {{-5, 0, 1}, {0, 0, 1}, {5, 0.25, 0.75}, {15, 0.75, 0.25}, {20, 1, 0}, {25, 1, 0}};
  for (const auto& c : indexes) {
    EXPECT_DOUBLE_EQ(rising.InterpolateIndex(c.value), c.rising) << c.value;
    EXPECT_DOUBLE_EQ(falling.InterpolateIndex(c.value), c.falling) << c.value;
  }
  const ZtVector one(1, 0, 7.0);
  EXPECT_EQ(one.InterpolateValue(0.3), 7);
  EXPECT_GE(one.InterpolateIndex(8), 0);
  EXPECT_LE(one.InterpolateIndex(8), 1);
  EXPECT_EQ(one.InterpolateIndex(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_ZT_ERROR(ZtVector().InterpolateValue(0.5), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(ZtVector().InterpolateIndex(0.5), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(rising.InterpolateValue(std::numeric_limits<double>::quiet_NaN()), ZtErr::ArgErr);
}

TEST(ZtVectorTest, Resample) {
  const ZtVector v(2, kLab, 0.0, 10.0);
  const ZtVector five = v.Resample(5);
  // Five points over two samples lie 0.25 apart, giving steps of 2.5. A single point takes the
  // first sample, and asking for the present dimension returns the shared block.
  EXPECT_EQ(five, ZtVector(5, 0, 0.0, 2.5, 5.0, 7.5, 10.0));
  EXPECT_EQ(five.GetType(), kLab);
  EXPECT_EQ(v.Resample(1), ZtVector(1, 0, 0.0));
  EXPECT_EQ(v.Resample(0).GetDim(), 0);
  const ZtVector t = Ten();
  EXPECT_EQ(t.Resample(10).Buffer(), t.Buffer());
  EXPECT_ZT_ERROR(ZtVector().Resample(3), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(v.Resample(-2), ZtErr::ArgErr);
}

TEST(ZtVectorTest, ScaledIntegerForms) {
  const ZtVector min(3, 0, 0.0, 0.0, -1.0);
  const ZtVector max(3, 0, 1.0, 100.0, 1.0);
  const ZtVector v(3, 0, 0.5, 100.0, -1.0);
  unsigned char bytes[3];
  v.Copy2V8(bytes, min, max);
  // 0.5 of the range is 127.5 and rounds up to 128. Read back, 128 / 255 is about 0.50196, which
  // is why the 8-bit tolerance is 0.002 while 16 bits allow 1e-5.
  EXPECT_EQ(bytes[0], 128);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes[2], 0);
  unsigned short words[3];
  v.Copy2V16(words, min, max);
  EXPECT_EQ(words[1], 65535);
  ZtVector back(1, kLab);
  // The bounds decide the dimension, so back grows from 1 to 3 elements and keeps its own type.
  back.SetV16(words, min, max);
  EXPECT_EQ(back.GetDim(), 3);
  EXPECT_EQ(back.GetType(), kLab);
  EXPECT_NEAR(back[0], 0.5, 1e-5);
  EXPECT_EQ(back[1], 100);
  back.SetV8(bytes, min, max);
  EXPECT_NEAR(back[0], 0.5, 0.002);

  EXPECT_ZT_ERROR(v.Copy2V8(nullptr, min, max), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(v.Copy2V16(words, ZtVector(2, 0), max), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(back.SetV8(nullptr, min, max), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(back.SetV16(words, min, ZtVector(2, 0)), ZtErr::ArgErr);
  // Equal bounds leave a range of zero to divide by.
  EXPECT_ZT_ERROR(v.Copy2V8(bytes, min, min), ZtErr::DivZero);
}

// --- Text forms -----------------------------------------------------------------

TEST(ZtVectorTest, GetStringFormatsAndTrims) {
  const ZtVector v(3, 0, 1.0, 2.5, 3.0);
  EXPECT_STREQ(v.GetString().c_str(), "1.000000 2.500000 3.000000");
  EXPECT_STREQ(v.GetString("%g", ";").c_str(), "1;2.5;3");
  EXPECT_STREQ(ZtVector(2, 0, 1.0, 2.0).GetString("%g", ", ").c_str(), "1, 2");
  // Whitespace in the format itself acts as the separator: it stays between values and is trimmed
  // after the last one.
  EXPECT_STREQ(ZtVector(2, 0, 1.0, 2.0).GetString("%g\t\r\n").c_str(), "1\t\r\n2");
  EXPECT_STREQ(ZtVector().GetString().c_str(), "");
}

TEST(ZtVectorTest, SetStringReadsDoublesUpToTheFirstNonNumber) {
  ZtVector v(2, kLab, 9.0, 9.0);
  // Reading stops at the x, so the 3 behind it is ignored. The dimension becomes the count of
  // numbers read; the type is left alone.
  v.SetString("1 2 x 3");
  EXPECT_EQ(v, ZtVector(2, 0, 1.0, 2.0));
  EXPECT_EQ(v.GetType(), kLab);
  v.SetString("0.1");
  EXPECT_EQ(v[0], 0.1);  // full double precision
  v.SetString("0.123456789012345 -1e300 7");
  EXPECT_EQ(v, ZtVector(3, 0, 0.123456789012345, -1e300, 7.0));
  v.SetString("");
  EXPECT_EQ(v.GetDim(), 0);
  const ZtVector t = Ten();
  ZtVector back;
  // Seventeen significant digits are enough to restore any double exactly; the default six
  // decimals are not.
  back.SetString(t.GetString("%.17g "));
  EXPECT_EQ(back, t);
}

TEST(ZtVectorTest, WriteGivesTheFiveLineBlock) {
  const ZtVector white(3, kXYZ, 0.9642, 1.0, 0.8249);
  // The text is matched byte for byte: two blanks after DIM, the type in decimal, and a tab after
  // every value, the last one included. An empty vector still writes its empty data line.
  EXPECT_EQ(WrittenBlock(white),
            "DIM  3\nTYPE 1482250784\nBEGIN_DATA\n0.964200\t1.000000\t0.824900\t\nEND_DATA\n");
  EXPECT_EQ(WrittenBlock(ZtVector()), "DIM  0\nTYPE 0\nBEGIN_DATA\n\nEND_DATA\n");
  EXPECT_EQ(WrittenBlock(ZtVector(1, 0, 2.0), "%.1f"), "DIM  1\nTYPE 0\nBEGIN_DATA\n2.0\t\nEND_DATA\n");
}

TEST(ZtVectorTest, ReadGivesBackWhatWriteWrote) {
  const ZtVector t = Ten();
  const ZtVector back = ReadBlock<ZtVector>(WrittenBlock(t, "%.17g"));
  EXPECT_EQ(back, t);
  EXPECT_EQ(back.GetType(), kXYZ);
}

TEST(ZtVectorTest, ReadAcceptsAnyCaseAndComments) {
  // Unknown words before the keywords are skipped, keywords may share a line, and a # drops the
  // rest of its line even between values.
  const ZtVector v = ReadBlock<ZtVector>(
      "# a vector\nsomething else\ndim 3 Type 42\nBegin_Data\n1.5 # first\n2.5\n# comment "
      "line\n3.5\nend_data\n");
  EXPECT_EQ(v, ZtVector(3, 0, 1.5, 2.5, 3.5));
  EXPECT_EQ(v.GetType(), 42u);
  // Fewer values than DIM leave the rest as SetDim made them.
  EXPECT_EQ(ReadBlock<ZtVector>("DIM 3 BEGIN_DATA 1 END_DATA"), ZtVector(3, 0, 1.0, 0.0, 0.0));
}

// A dimension of 0 and a missing DIM both give ArgErr, so the block written for an empty vector
// cannot be read back. Negative, overflowing or unreasonably large dimensions, surplus values and
// a missing BEGIN_DATA or END_DATA give FormatErr. The last case is a single number of 64
// characters, too long for the reader's token buffer.
TEST(ZtVectorTest, ReadRefusesBadBlocks) {
  const struct {
    const char* text;
    unsigned long code;
  } cases[] = {
      {"DIM 0\nTYPE 0\nBEGIN_DATA\n\nEND_DATA\n", ZtErr::ArgErr},
      {"BEGIN_DATA 1 END_DATA", ZtErr::ArgErr},
      {"DIM -3 BEGIN_DATA 1 END_DATA", ZtErr::FormatErr},
      {"DIM 99999999999 BEGIN_DATA 1 END_DATA", ZtErr::FormatErr},
      {"DIM 2000000000 BEGIN_DATA 1 END_DATA", ZtErr::FormatErr},
      {"DIM 2 BEGIN_DATA 1 2 3 END_DATA", ZtErr::FormatErr},
      {"DIM 2 BEGIN_DATA 1 2", ZtErr::FormatErr},
      {"DIM 2 TYPE 0", ZtErr::FormatErr},
      {"", ZtErr::FormatErr},
      {"DIM 1 BEGIN_DATA 0123456789012345678901234567890123456789012345678901234567890123 END_DATA",
       ZtErr::BufferTooSmall},
  };
  for (const auto& c : cases) EXPECT_ZT_ERROR(ReadBlock<ZtVector>(c.text), c.code);
}

}  // namespace ztvector_test
