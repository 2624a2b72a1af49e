/*
 * Implements a row-major matrix of doubles whose copies share one reference-counted block until
 * one of them is written. Members that write in place first call WritableData, which gives the
 * matrix a block of its own. The determinant and the inverse beyond 3 x 3 eliminate on a cloned
 * copy, with Pivot choosing the rows. SVD reduces to bidiagonal form, accumulates the
 * transformations and iterates; PseudoInv builds on its factors. The text readers check a declared
 * size before they make storage for it.
 */
#include "ZtMath/ZtMatrix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtTextBlockReader.h"
#include "ZtMath/ZtVector.h"

// --- Construction, assignment and storage --------------------------------------

ZtMatrix::ZtMatrix(int rows, int columns, unsigned long type) : mType(type) {
  if (rows < 0 || columns < 0) ZT_THROW(ZtErr::ArgErr);
  mHeight = rows;
  mWidth = columns;
  // A matrix without elements, such as 0 x 5, keeps its sizes but owns no block; a null mStorage
  // is valid only in that case.
  if (HasElements()) mStorage = ZtNewDoubleBuffer(Count(), nullptr);
}

ZtMatrix::ZtMatrix(const ZtMatrix& other)
    : ZtMatrixData(),
      mStorage(other.mStorage),
      mType(other.mType),
      mHeight(other.mHeight),
      mWidth(other.mWidth) {
  // No elements are copied: both matrices now point to one block, and the count keeps it alive
  // until the last owner releases it.
  if (mStorage) ++mStorage->mRefCount;
}

ZtMatrix::ZtMatrix(ZtMatrix&& other) noexcept
    : ZtMatrixData(),
      mStorage(other.mStorage),
      mType(other.mType),
      mHeight(other.mHeight),
      mWidth(other.mWidth) {
  // The block changes hands with its count unchanged. The source becomes 0 x 0, because a size
  // with elements but no block would fail CheckStorage.
  other.mStorage = nullptr;
  other.mHeight = 0;
  other.mWidth = 0;
}

ZtMatrix::ZtMatrix(const ZtVectorData& v) : ZtMatrix(v.GetDim(), 1, v.GetType()) {
  for (int r = 0; r < mHeight; ++r) Value(r, 0) = v(r);
}

ZtMatrix::ZtMatrix(const ZtMatrixData& other) : ZtMatrix(other.Height(), other.Width(), other.GetType()) {
  for (int r = 0; r < mHeight; ++r) {
    for (int c = 0; c < mWidth; ++c) Value(r, c) = other(r, c);
  }
}

ZtMatrix::~ZtMatrix() {
  Release();
}

ZtMatrix& ZtMatrix::operator=(const ZtMatrix& other) {
  if (this == &other) return *this;
  // The new block is counted before the old one is let go. If just these two matrices already
  // share a block, its count runs 2, 3, 2 and the block survives.
  if (other.mStorage) ++other.mStorage->mRefCount;
  Release();
  mStorage = other.mStorage;
  mType = other.mType;
  mHeight = other.mHeight;
  mWidth = other.mWidth;
  return *this;
}

ZtMatrix& ZtMatrix::operator=(ZtMatrix&& other) noexcept {
  if (this == &other) return *this;
  Release();
  mStorage = other.mStorage;
  mType = other.mType;
  mHeight = other.mHeight;
  mWidth = other.mWidth;
  other.mStorage = nullptr;
  other.mHeight = 0;
  other.mWidth = 0;
  return *this;
}

ZtMatrix& ZtMatrix::operator=(const ZtVectorData& v) {
  ZtMatrix copy(v);
  return *this = std::move(copy);
}

ZtMatrix& ZtMatrix::operator=(const ZtMatrixData& other) {
  if (this == &other) return *this;
  // Built aside first: other may read from a block this matrix shares.
  ZtMatrix copy(other);
  return *this = std::move(copy);
}

void ZtMatrix::Release() {
  // Gives up this matrix's share and frees the block with the last one. The sizes stay as they
  // were, so a caller that keeps using the matrix has to set block and sizes afterwards.
  if (mStorage && --mStorage->mRefCount <= 0) ZtDeleteDoubleBuffer(mStorage);
  mStorage = nullptr;
}

void ZtMatrix::CheckStorage() const {
  if (HasElements() && !mStorage) ZT_THROW(ZtErr::BufferError);
}

// The gate for writes in place: a block with other owners is exchanged for a private one, so the
// write does not show in the copies. The pointer holds until this matrix releases or replaces its
// block, and is null when there are no elements.
double* ZtMatrix::WritableData() {
  CheckStorage();
  if (mStorage && mStorage->mRefCount > 1) {
    // The private block is made before the shared count drops, so if making it throws, the matrix
    // still holds its old block.
    ZtDoubleBuffer* own = ZtNewDoubleBuffer(Count(), mStorage->Values());
    --mStorage->mRefCount;
    mStorage = own;
  }
  return mStorage ? mStorage->Values() : nullptr;
}

void ZtMatrix::Clone() {
  WritableData();
}

void ZtMatrix::ClearCache() {
  ZtClearDoubleBufferCache();
}

// --- Size and element access ---------------------------------------------------

void ZtMatrix::SetSize(int rows, int columns) {
  if (rows < 0 || columns < 0) ZT_THROW(ZtErr::ArgErr);
  // With equal sizes nothing happens, not even a detach, so the block may still be shared
  // afterwards.
  if (rows == mHeight && columns == mWidth) return;
  CheckStorage();
  ZtMatrix resized(rows, columns, mType);
  // Elements keep their row and column: going from 2 x 2 to 3 x 3 keeps four and sets the other
  // five to 0. The result is built aside because a new width moves the start of the rows.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) resized.Value(r, c) = (r < mHeight && c < mWidth) ? Elem(r, c) : 0.0;
  }
  *this = std::move(resized);
}

// Selected for any call on a non-const matrix, so even a plain read through it detaches a shared
// block. A const reference selects the overload below, which reads in place.
double& ZtMatrix::operator()(int row, int column) {
  if (row < 0 || row >= mHeight || column < 0 || column >= mWidth) ZT_THROW(ZtErr::IndexError);
  return WritableData()[static_cast<long>(row) * mWidth + column];
}

double ZtMatrix::operator()(int row, int column) const {
  if (row < 0 || row >= mHeight || column < 0 || column >= mWidth) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  return Elem(row, column);
}

ZtVector ZtMatrix::GetColVector(int column) const {
  if (column < 0 || column >= mWidth) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  ZtVector v(mHeight, mType);
  for (int r = 0; r < mHeight; ++r) v.Value(r) = Elem(r, column);
  return v;
}

ZtVector ZtMatrix::GetRowVector(int row) const {
  if (row < 0 || row >= mHeight) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  // A row is contiguous and starts at row * mWidth, so it can be handed over as one pointer. The
  // index is widened to long before the multiplication.
  return ZtVector(mWidth, mType, mWidth > 0 ? &mStorage->Values()[static_cast<long>(row) * mWidth] : nullptr);
}

void ZtMatrix::SetColVector(int column, const ZtVector& v) {
  if (column < 0 || column >= mWidth || v.GetDim() != mHeight) ZT_THROW(ZtErr::IndexError);
  WritableData();
  for (int r = 0; r < mHeight; ++r) Value(r, column) = v.Value(r);
}

void ZtMatrix::SetRowVector(int row, const ZtVector& v) {
  if (row < 0 || row >= mHeight || v.GetDim() != mWidth) ZT_THROW(ZtErr::IndexError);
  WritableData();
  for (int c = 0; c < mWidth; ++c) Value(row, c) = v.Value(c);
}

void ZtMatrix::RmvColVector(int column) {
  if (column < 0 || column >= mWidth) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  ZtMatrix rest(mHeight, mWidth - 1, mType);
  for (int r = 0; r < mHeight; ++r) {
    // Targets from the removed column on read one place further right: without column 1 of four,
    // targets 0, 1, 2 read 0, 2, 3.
    for (int c = 0; c < rest.mWidth; ++c) rest.Value(r, c) = Elem(r, c < column ? c : c + 1);
  }
  *this = std::move(rest);
}

void ZtMatrix::RmvRowVector(int row) {
  if (row < 0 || row >= mHeight) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  ZtMatrix rest(mHeight - 1, mWidth, mType);
  for (int r = 0; r < rest.mHeight; ++r) {
    for (int c = 0; c < mWidth; ++c) rest.Value(r, c) = Elem(r < row ? r : r + 1, c);
  }
  *this = std::move(rest);
}

// Expects rows * columns further arguments, row by row. Each must really be a double: a literal 0
// is passed as an int, and fetching it as a double is undefined.
void ZtMatrix::SetValues(int rows, int columns, ...) {
  SetSize(rows, columns);
  double* values = WritableData();
  va_list args;
  va_start(args, columns);
  for (long i = 0; i < Count(); ++i) values[i] = va_arg(args, double);
  va_end(args);
}

void ZtMatrix::Fill(double x) {
  double* values = WritableData();
  std::fill(values, values + (HasElements() ? Count() : 0), x);
}

void ZtMatrix::Unit() {
  WritableData();
  for (int r = 0; r < mHeight; ++r) {
    for (int c = 0; c < mWidth; ++c) Value(r, c) = r == c ? 1.0 : 0.0;
  }
}

void ZtMatrix::Limit(double min, double max) {
  double* values = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) {
    // A NaN fails both comparisons and stays as it is.
    if (values[i] < min) {
      values[i] = min;
    } else if (values[i] > max) {
      values[i] = max;
    }
  }
}

// --- Statistics ------------------------------------------------------------------

double ZtMatrix::Max() const {
  if (!HasElements()) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  return *std::max_element(Buffer(), Buffer() + Count());
}

double ZtMatrix::Min() const {
  if (!HasElements()) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  return *std::min_element(Buffer(), Buffer() + Count());
}

// Returns the element itself, sign included: of -5 and 3 it gives -5. Among equal magnitudes the
// first in row order wins.
double ZtMatrix::AbsMax() const {
  if (!HasElements()) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  const double* v = Buffer();
  long best = 0;
  for (long i = 1; i < Count(); ++i) {
    if (std::fabs(v[i]) > std::fabs(v[best])) best = i;
  }
  return v[best];
}

double ZtMatrix::AbsMin() const {
  if (!HasElements()) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  const double* v = Buffer();
  long best = 0;
  for (long i = 1; i < Count(); ++i) {
    if (std::fabs(v[i]) < std::fabs(v[best])) best = i;
  }
  return v[best];
}

double ZtMatrix::Sum() const {
  if (!HasElements()) return 0;
  CheckStorage();
  double sum = 0;
  for (long i = 0; i < Count(); ++i) sum += Buffer()[i];
  return sum;
}

double ZtMatrix::Average() const {
  // Keeps the division below from running with a count of zero.
  if (!HasElements()) return 0;
  return Sum() / static_cast<double>(Count());
}

double ZtMatrix::Norm() const {
  if (!HasElements()) return 0;
  CheckStorage();
  double sum = 0;
  for (long i = 0; i < Count(); ++i) sum += Buffer()[i] * Buffer()[i];
  return std::sqrt(sum);
}

// --- Predicates --------------------------------------------------------------------

namespace {

// The bound is inclusive, so t = 0 accepts exact zeros. A NaN compares false, so one in a tested
// position makes the predicate false.
bool Passes(double x, double t) {
  return std::fabs(x) <= t;
}

}  // namespace

bool ZtMatrix::IsNull(double t) const {
  if (!HasElements()) return true;
  CheckStorage();
  for (long i = 0; i < Count(); ++i) {
    if (!Passes(Buffer()[i], t)) return false;
  }
  return true;
}

bool ZtMatrix::IsDiagonal(double t) const {
  if (!IsSquare()) return false;
  CheckStorage();
  for (int r = 0; r < mHeight; ++r) {
    for (int c = 0; c < mWidth; ++c) {
      if (r != c && !Passes(Elem(r, c), t)) return false;
    }
  }
  return true;
}

bool ZtMatrix::IsScalar(double t) const {
  if (!IsDiagonal(t)) return false;
  // Every diagonal element is compared with the first, so two others may differ by up to 2t.
  // Starting at 1 also keeps a 0 x 0 matrix from reading element (0, 0).
  for (int i = 1; i < mHeight; ++i) {
    if (!Passes(Elem(i, i) - Elem(0, 0), t)) return false;
  }
  return true;
}

bool ZtMatrix::IsUnit(double t) const {
  // The height is tested first, since a 0 x 0 matrix passes IsScalar but has no element (0, 0).
  return mHeight > 0 && IsSquare() && IsScalar(t) && Passes(Elem(0, 0) - 1, t);
}

bool ZtMatrix::IsIdentity(double) const {
  return IsUnit(1e-8);
}

bool ZtMatrix::IsSymmetric(double t) const {
  if (!IsSquare()) return false;
  CheckStorage();
  for (int r = 0; r < mHeight; ++r) {
    for (int c = r + 1; c < mWidth; ++c) {
      if (!Passes(Elem(r, c) - Elem(c, r), t)) return false;
    }
  }
  return true;
}

bool ZtMatrix::IsSkewSymmetric(double t) const {
  if (!IsSquare()) return false;
  CheckStorage();
  for (int r = 0; r < mHeight; ++r) {
    // Starts on the diagonal, where the sum is twice the element, so a diagonal value has to be
    // within t / 2 of zero.
    for (int c = r; c < mWidth; ++c) {
      if (!Passes(Elem(r, c) + Elem(c, r), t)) return false;
    }
  }
  return true;
}

bool ZtMatrix::IsLowerTriangular(double t) const {
  if (!IsSquare()) return false;
  if (mHeight <= 1) return true;
  CheckStorage();
  for (int r = 0; r < mHeight; ++r) {
    for (int c = r + 1; c < mWidth; ++c) {
      if (!Passes(Elem(r, c), t)) return false;
    }
  }
  return true;
}

bool ZtMatrix::IsUpperTriangular(double t) const {
  if (!IsSquare()) return false;
  if (mHeight <= 1) return true;
  CheckStorage();
  for (int r = 1; r < mHeight; ++r) {
    for (int c = 0; c < r; ++c) {
      if (!Passes(Elem(r, c), t)) return false;
    }
  }
  return true;
}

// --- Equality and arithmetic ---------------------------------------------------------

namespace {

void CheckSameSize(const ZtMatrix& a, const ZtMatrix& b) {
  if (a.Height() != b.Height() || a.Width() != b.Width()) ZT_THROW(ZtErr::DimMismatch);
}

long ElementCount(const ZtMatrix& m) {
  return m.Height() > 0 && m.Width() > 0 ? static_cast<long>(m.Height()) * m.Width() : 0;
}

// A new matrix of m's size and type whose element i is op(m's element i).
template <class Op>
ZtMatrix MapElements(const ZtMatrix& m, Op op) {
  ZtMatrix r(m.Height(), m.Width(), m.GetType());
  const long n = ElementCount(r);
  // Returns before Value(0, 0), which a matrix without elements does not have.
  if (n == 0) return r;
  const double* in = m.Buffer();
  if (!in) ZT_THROW(ZtErr::BufferError);
  // r is new, so its contiguous block has no other owner and can be filled through a raw pointer.
  double* out = &r.Value(0, 0);
  for (long i = 0; i < n; ++i) out[i] = op(in[i], i);
  return r;
}

}  // namespace

// Compares exactly, without a tolerance: a NaN makes a matrix unequal even to itself. The types
// take no part.
bool operator==(const ZtMatrix& a, const ZtMatrix& b) {
  if (a.Height() != b.Height() || a.Width() != b.Width()) return false;
  const long n = ElementCount(a);
  for (long i = 0; i < n; ++i) {
    if (!(a.Buffer()[i] == b.Buffer()[i])) return false;
  }
  return true;
}

bool operator!=(const ZtMatrix& a, const ZtMatrix& b) {
  return !(a == b);
}

ZtMatrix operator+(const ZtMatrix& a, const ZtMatrix& b) {
  CheckSameSize(a, b);
  // The index passed by MapElements reaches the matching element of b because equal sizes mean
  // equal row-major layouts. The result takes its type from a.
  const double* y = b.Buffer();
  return MapElements(a, [y](double x, long i) { return x + y[i]; });
}

ZtMatrix operator-(const ZtMatrix& a, const ZtMatrix& b) {
  CheckSameSize(a, b);
  const double* y = b.Buffer();
  return MapElements(a, [y](double x, long i) { return x - y[i]; });
}

ZtMatrix ZtMatrix::operator-() const {
  return MapElements(*this, [](double x, long) { return -x; });
}

namespace {

constexpr int kProductBlock = 256;

// out[c] = 0 + x[0] * y[c] + x[1] * y[w + c] + ... for c < length: one row
// of a product over a block of columns; y steps by w from row to row. The
// result never overlaps the operands. A fixed length lets the compiler
// vectorise the inner loop.
template <int kLength>
void AccumulateRowBlock(double* __restrict out, const double* x, const double* __restrict y, int n, int w) {
  for (int c = 0; c < kLength; ++c) out[c] = 0.0;
  for (int k = 0; k < n; ++k) {
    const double f = x[k];
    const double* __restrict yRow = y + static_cast<long>(k) * w;
    for (int c = 0; c < kLength; ++c) out[c] += f * yRow[c];
  }
}

// The same for a left operand of three columns (colour matrices): each
// element summed in a register in one pass, written out so that the compiler
// vectorises it.
void AccumulateRowBlock3(double* __restrict out, const double* x, const double* __restrict y, int w) {
  const double f0 = x[0], f1 = x[1], f2 = x[2];
  const double* __restrict y0 = y;
  const double* __restrict y1 = y + w;
  const double* __restrict y2 = y + 2L * w;
  // The leading 0.0 and the order from left to right repeat the additions of the general loop, so
  // a sum of negative zeros ends as +0 here as well.
  for (int c = 0; c < kProductBlock; ++c) out[c] = 0.0 + f0 * y0[c] + f1 * y1[c] + f2 * y2[c];
}

// Handles a last block narrower than kProductBlock: 600 columns are taken as 256, 256 and 88. With
// n = 0 the row stays at zero, the value of an empty sum.
void AccumulateRow(double* __restrict out, int length, const double* x, const double* __restrict y, int n,
                   int w) {
  for (int c = 0; c < length; ++c) out[c] = 0.0;
  for (int k = 0; k < n; ++k) {
    const double f = x[k];
    const double* __restrict yRow = y + static_cast<long>(k) * w;
    for (int c = 0; c < length; ++c) out[c] += f * yRow[c];
  }
}

}  // namespace

ZtMatrix operator*(const ZtMatrix& a, const ZtMatrix& b) {
  if (a.mWidth != b.mHeight) ZT_THROW(ZtErr::DimMismatch);
  a.CheckStorage();
  b.CheckStorage();
  ZtMatrix r(a.mHeight, b.mWidth, 0);
  if (!r.HasElements()) return r;
  const int n = a.mWidth;
  const int w = b.mWidth;
  double* out = r.mStorage->Values();
  const double* x = a.Buffer();
  const double* y = b.Buffer();
  // Every element sums its terms from 0 in the order k = 0, 1, ...; the
  // columns are taken in blocks so that a block of b stays in the cache while
  // every row of the result is formed, and the inner loop runs over
  // contiguous memory.
  for (int c0 = 0; c0 < w; c0 += kProductBlock) {
    const int length = std::min(w - c0, kProductBlock);
    for (int row = 0; row < a.mHeight; ++row) {
      double* outRow = out + static_cast<long>(row) * w + c0;
      const double* xRow = x + static_cast<long>(row) * n;
      if (length == kProductBlock && n == 3) {
        AccumulateRowBlock3(outRow, xRow, y + c0, w);
      } else if (length == kProductBlock) {
        AccumulateRowBlock<kProductBlock>(outRow, xRow, y + c0, n, w);
      } else {
        AccumulateRow(outRow, length, xRow, y + c0, n, w);
      }
    }
  }
  return r;
}

ZtMatrix& ZtMatrix::operator*=(const ZtMatrix& b) {
  // A 0 x 0 matrix is left alone whatever the size of b; += and -= with a matrix do the same
  // before they compare sizes.
  if (mHeight == 0 && mWidth == 0) return *this;
  return *this = *this * b;
}

ZtMatrix operator*(const ZtMatrix& m, double s) {
  if (ElementCount(m) == 0) return m;
  return MapElements(m, [s](double x, long) { return x * s; });
}

ZtMatrix operator*(double s, const ZtMatrix& m) {
  return m * s;
}

ZtMatrix operator/(const ZtMatrix& m, double s) {
  if (s == 0) ZT_THROW(ZtErr::DivZero);
  // Multiplies by the reciprocal, whereas /= divides each element, so the two forms may differ in
  // the last bits.
  return m * (1 / s);
}

ZtMatrix& ZtMatrix::operator/=(double s) {
  if (s == 0) ZT_THROW(ZtErr::DivZero);
  double* v = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) v[i] /= s;
  return *this;
}

ZtMatrix& ZtMatrix::operator*=(double s) {
  double* v = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) v[i] *= s;
  return *this;
}

ZtMatrix& ZtMatrix::operator+=(double s) {
  double* v = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) v[i] += s;
  return *this;
}

ZtMatrix& ZtMatrix::operator-=(double s) {
  double* v = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) v[i] -= s;
  return *this;
}

ZtMatrix& ZtMatrix::operator+=(const ZtMatrix& b) {
  if (mHeight == 0 && mWidth == 0) return *this;
  CheckSameSize(*this, b);
  b.CheckStorage();
  // y stays valid through the detach below: this matrix leaves a block only while another owner
  // still holds it. When b is this matrix and its block is unshared, each element is read before
  // it is written, so m += m doubles it.
  const double* y = b.Buffer();
  double* v = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) v[i] += y[i];
  return *this;
}

ZtMatrix& ZtMatrix::operator-=(const ZtMatrix& b) {
  if (mHeight == 0 && mWidth == 0) return *this;
  CheckSameSize(*this, b);
  b.CheckStorage();
  const double* y = b.Buffer();
  double* v = WritableData();
  for (long i = 0; i < (HasElements() ? Count() : 0); ++i) v[i] -= y[i];
  return *this;
}

ZtMatrix AddColVector(const ZtMatrix& m, double s, const ZtVector& v) {
  if (v.GetDim() != m.Height()) ZT_THROW(ZtErr::DimMismatch);
  const int w = m.Width();
  // i / w is the row and i % w the column: with w = 3, element 7 lies in row 2, column 1. With a
  // width of 0 there are no elements, so the division never runs.
  return MapElements(m, [&v, s, w](double x, long i) { return x + s * v.Value(static_cast<int>(i / w)); });
}

ZtMatrix AddRowVector(const ZtMatrix& m, double s, const ZtVector& v) {
  if (v.GetDim() != m.Width()) ZT_THROW(ZtErr::DimMismatch);
  const int w = m.Width();
  return MapElements(m, [&v, s, w](double x, long i) { return x + s * v.Value(static_cast<int>(i % w)); });
}

ZtVector ZtMatrix::TimesVector(const ZtMatrix& m, const ZtVector& v) {
  if (m.Width() != v.GetDim()) ZT_THROW(ZtErr::DimMismatch);
  const int h = m.Height();
  const int w = m.Width();
  ZtVector r(h, m.GetType());
  if (h == 0) return r;
  // Each sum is empty without columns, so the result is set to zeros explicitly and no element is
  // read.
  if (w == 0) {
    r.Fill(0);
    return r;
  }
  const double* a = m.Buffer();
  if (!a) ZT_THROW(ZtErr::BufferError);
  const double* x = v.Buffer();
  double* out = &r.Value(0);
  for (int row = 0; row < h; ++row) {
    const double* aRow = a + static_cast<long>(row) * w;
    double sum = 0;
    for (int c = 0; c < w; ++c) sum += aRow[c] * x[c];
    out[row] = sum;
  }
  return r;
}

ZtMatrix operator~(const ZtMatrix& m) {
  if (!m.Buffer()) return m;
  ZtMatrix t(m.Width(), m.Height(), 0);
  for (int r = 0; r < m.Height(); ++r) {
    for (int c = 0; c < m.Width(); ++c) t.Value(c, r) = m.Value(r, c);
  }
  return t;
}

// --- Determinant, cofactors, inverse -------------------------------------------------

int ZtMatrix::Pivot(int column) {
  // Brings the largest magnitude found in the column, from the diagonal down, onto the diagonal by
  // swapping whole rows. Returns -1 when all these elements are zero, 0 when no swap was needed,
  // and otherwise the row swapped in, which lies below the diagonal and so is above 0. Det and Inv
  // rely on these three cases.
  if (!HasElements()) return -1;
  if (column < 0 || column >= mHeight || column >= mWidth) ZT_THROW(ZtErr::IndexError);
  WritableData();
  const int j = column;
  double candidate = Elem(j, j) == 0 ? -1.0 : std::fabs(Elem(j, j));
  int chosen = j;
  for (int i = j + 1; i < mHeight; ++i) {
    const double magnitude = std::fabs(Elem(i, j));
    if (magnitude > candidate && magnitude != 0) {
      candidate = magnitude;
      chosen = i;
    }
  }
  if (Elem(chosen, j) == 0) return -1;
  if (chosen == j) return 0;
  for (int c = 0; c < mWidth; ++c) std::swap(Value(j, c), Value(chosen, c));
  return chosen;
}

double ZtMatrix::Det() const {
  if (!HasElements()) return 0;
  if (!IsSquare()) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  // The copy still shares this matrix's block; Clone separates the two before the elimination
  // writes into it.
  ZtMatrix a(*this);
  a.Clone();
  const int n = mHeight;
  double det = 1;
  for (int j = 0; j < n; ++j) {
    const int swapped = a.Pivot(j);
    if (swapped < 0) return 0;
    // Each row swap flips the sign. For rows (0, 2) and (3, 4) one swap gives -1, then the pivots
    // 3 and 2 make it -6.
    if (swapped > 0) det = -det;
    const double pivot = a.Value(j, j);
    for (int k = j + 1; k < n; ++k) {
      const double f = a.Value(k, j) / pivot;
      // Updating starts right of the pivot column, since the elements at and left of it no longer
      // influence the result.
      for (int c = j + 1; c < n; ++c) a.Value(k, c) -= f * a.Value(j, c);
    }
    det *= pivot;
  }
  return det;
}

bool ZtMatrix::IsSingular(double t) const {
  if (!HasElements()) return true;
  if (!IsSquare()) return false;
  // t is an absolute bound: scaling an n x n matrix by s scales its determinant by s^n, so t has
  // to suit the magnitude of the elements.
  return std::fabs(Det()) < t;
}

double ZtMatrix::Cofact(int row, int column) const {
  if (!HasElements()) return 0;
  if (!IsSquare()) ZT_THROW(ZtErr::DimMismatch);
  if (row < 0 || row >= mHeight || column < 0 || column >= mWidth) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  const int n = mHeight;
  ZtMatrix minor(n - 1, n - 1, 0);
  // mr and mc advance only on kept rows and columns, which closes the gap left by the removed
  // ones.
  for (int r = 0, mr = 0; r < n; ++r) {
    if (r == row) continue;
    for (int c = 0, mc = 0; c < n; ++c) {
      if (c == column) continue;
      minor.Value(mr, mc++) = Elem(r, c);
    }
    ++mr;
  }
  const double det = minor.Det();
  return (row + column) % 2 == 0 ? det : -det;
}

ZtMatrix ZtMatrix::Adj() const {
  if (!HasElements()) return *this;
  if (!IsSquare()) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  ZtMatrix adj(mHeight, mWidth, 0);
  for (int r = 0; r < mHeight; ++r) {
    // The indices are exchanged on writing because the adjugate is the transpose of the cofactor
    // matrix. Every element runs a determinant of its own, so the cost grows quickly with the
    // size.
    for (int c = 0; c < mWidth; ++c) adj.Value(c, r) = Cofact(r, c);
  }
  return adj;
}

namespace {

// The failure of an inversion: thrown, or reported by the empty matrix.
ZtMatrix InversionFailed(unsigned long code, bool throwOnError) {
  if (throwOnError) ZT_THROW(code);
  return ZtMatrix(0, 0, 0);
}

}  // namespace

// Uses closed forms up to 3 x 3 and elimination above. Singular means a determinant or a remaining
// pivot column that is exactly zero; a nearly singular matrix gives very large elements instead.
// With throwOnError false a failure returns a 0 x 0 matrix, so the caller has to check the size. A
// newly computed inverse has type 0.
ZtMatrix ZtMatrix::Inv(bool throwOnError) const {
  if (!IsSquare()) return InversionFailed(ZtErr::DimMismatch, throwOnError);
  if (mHeight == 0) return *this;
  CheckStorage();
  const int n = mHeight;
  ZtMatrix r(n, n, 0);
  if (n == 1) {
    const double a = Elem(0, 0);
    if (a == 0) return InversionFailed(ZtErr::SingularMatrixErr, throwOnError);
    r.Value(0, 0) = 1 / a;
    return r;
  }
  if (n == 2) {
    const double det = Elem(0, 0) * Elem(1, 1) - Elem(0, 1) * Elem(1, 0);
    if (det == 0) return InversionFailed(ZtErr::SingularMatrixErr, throwOnError);
    // For rows (4, 7) and (2, 6) the determinant is 10 and the inverse has the rows (0.6, -0.7)
    // and (-0.2, 0.4).
    r.Value(0, 0) = Elem(1, 1) / det;
    r.Value(0, 1) = -Elem(0, 1) / det;
    r.Value(1, 0) = -Elem(1, 0) / det;
    r.Value(1, 1) = Elem(0, 0) / det;
    return r;
  }
  if (n == 3) {
    const double a00 = Elem(0, 0), a01 = Elem(0, 1), a02 = Elem(0, 2);
    const double a10 = Elem(1, 0), a11 = Elem(1, 1), a12 = Elem(1, 2);
    const double a20 = Elem(2, 0), a21 = Elem(2, 1), a22 = Elem(2, 2);
    const double det =
        a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) + a02 * (a10 * a21 - a11 * a20);
    if (det == 0) return InversionFailed(ZtErr::SingularMatrixErr, throwOnError);
    r.Value(0, 0) = (a11 * a22 - a12 * a21) / det;
    r.Value(0, 1) = -(a01 * a22 - a02 * a21) / det;
    r.Value(0, 2) = (a01 * a12 - a02 * a11) / det;
    r.Value(1, 0) = -(a10 * a22 - a12 * a20) / det;
    r.Value(1, 1) = (a00 * a22 - a02 * a20) / det;
    r.Value(1, 2) = -(a00 * a12 - a02 * a10) / det;
    r.Value(2, 0) = (a10 * a21 - a11 * a20) / det;
    r.Value(2, 1) = -(a00 * a21 - a01 * a20) / det;
    r.Value(2, 2) = (a00 * a11 - a01 * a10) / det;
    return r;
  }
  // Gauss-Jordan elimination with partial pivoting on a private copy.
  ZtMatrix a(*this);
  a.Clone();
  // r starts as the unit matrix and receives every row operation that a receives, swaps included;
  // once a has become the unit matrix, r holds the inverse.
  r.Unit();
  for (int j = 0; j < n; ++j) {
    const int swapped = a.Pivot(j);
    if (swapped < 0) return InversionFailed(ZtErr::SingularMatrixErr, throwOnError);
    if (swapped > 0) {
      for (int c = 0; c < n; ++c) std::swap(r.Value(j, c), r.Value(swapped, c));
    }
    // Copied out first, because the loop turns a(j, j) into 1 in its course while later columns
    // still need the old value.
    const double pivot = a.Value(j, j);
    for (int c = 0; c < n; ++c) {
      a.Value(j, c) /= pivot;
      r.Value(j, c) /= pivot;
    }
    for (int l = 0; l < n; ++l) {
      if (l == j) continue;
      // Held in a local for the same reason: the loop clears a(l, j) when c reaches j, and r needs
      // the factor in that pass and the later ones.
      const double f = a.Value(l, j);
      for (int c = 0; c < n; ++c) {
        a.Value(l, c) -= f * a.Value(j, c);
        r.Value(l, c) -= f * r.Value(j, c);
      }
    }
  }
  return r;
}

ZtMatrix operator!(const ZtMatrix& m) {
  return m.Inv(true);
}

ZtMatrix operator/(const ZtMatrix& a, const ZtMatrix& b) {
  // Gives the X with X * b = a, so the inverse stands on the right; a singular or non-square b
  // throws.
  return a * b.Inv(true);
}

ZtMatrix operator/(double s, const ZtMatrix& m) {
  return m.Inv(true) * s;
}

ZtMatrix& ZtMatrix::operator/=(const ZtMatrix& b) {
  return *this *= b.Inv(true);
}

double ZtMatrix::Cond() const {
  // Built on the Frobenius norm, so the unit matrix does not give 1: for 3 x 3 it gives sqrt(3) *
  // sqrt(3) = 3. A singular matrix throws.
  return Norm() * Inv(true).Norm();
}

// --- Singular value decomposition ------------------------------------------------------

namespace {

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Hypotenuse(double a, double b) {
  // Taking the larger magnitude out of the root leaves a ratio of at most 1 to square: 3 and 4
  // give 4 * sqrt(1 + 0.75^2) = 5.
  const double absA = std::fabs(a);
  const double absB = std::fabs(b);
  if (absA > absB) return absA * std::sqrt(1 + (absB / absA) * (absB / absA));
  // absA is not above absB here, so both are zero, and the division 0 / 0 is avoided.
  if (absB == 0) return 0;
  return absB * std::sqrt(1 + (absA / absB) * (absA / absB));
}

// |a| with the sign of b.
double WithSignOf(double a, double b) {
  // A b of zero counts as positive, so a non-zero a never turns into 0.
  return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

// A row-major view of an m x n block.
struct Grid {
  // Points into a matrix's block without owning it or taking part in its count. The matrix must
  // not be resized, reassigned or detached while the view is in use.
  double* data;
  int width;
  double& operator()(int r, int c) const { return data[static_cast<long>(r) * width + c]; }
};

// Householder reduction of a (m x n, m >= n) to bidiagonal form: the diagonal
// goes to w, the superdiagonal to e (e[0] = 0). Returns the largest
// |w[i]| + |e[i]|, the scale of the negligibility tests.
double Bidiagonalise(const Grid& a, int m, int n, std::vector<double>& w, std::vector<double>& e) {
  double g = 0, scale = 0, norm = 0;
  for (int i = 0; i < n; ++i) {
    const int l = i + 1;
    // scale and g still come from the right transformation of the previous row, and their product
    // is the superdiagonal element above this column's diagonal. In the first pass both are 0.
    e[i] = scale * g;
    g = scale = 0;
    double s = 0;
    // Left transformation: zero column i below the diagonal.
    for (int k = i; k < m; ++k) scale += std::fabs(a(k, i));
    if (scale != 0) {
      for (int k = i; k < m; ++k) {
        // Dividing by the sum of magnitudes keeps the squares from overflowing or vanishing;
        // multiplying by scale further down undoes it.
        a(k, i) /= scale;
        s += a(k, i) * a(k, i);
      }
      double f = a(i, i);
      // g takes the sign opposite to f, so f - g adds two magnitudes and loses no digits to
      // cancellation.
      g = -WithSignOf(std::sqrt(s), f);
      // h is minus half the squared length of the reflection vector. Leaving the scale aside, the
      // column (3, 4) has s = 25, g = -5 and h = -40; the vector is (8, 4) with squared length 80,
      // and the diagonal element becomes -5.
      const double h = f * g - s;
      a(i, i) = f - g;
      for (int j = l; j < n; ++j) {
        s = 0;
        for (int k = i; k < m; ++k) s += a(k, i) * a(k, j);
        f = s / h;
        for (int k = i; k < m; ++k) a(k, j) += f * a(k, i);
      }
      for (int k = i; k < m; ++k) a(k, i) *= scale;
    }
    w[i] = scale * g;
    // Right transformation: zero row i right of the superdiagonal.
    g = s = scale = 0;
    // The last column has nothing to its right. The scale and g just cleared then stay 0.
    if (i != n - 1) {
      for (int k = l; k < n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0) {
        for (int k = l; k < n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -WithSignOf(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        // The rest of e serves as scratch space for the vector divided by h. Each of these entries
        // gets its real superdiagonal value when the loop reaches its column.
        for (int k = l; k < n; ++k) e[k] = a(i, k) / h;
        for (int j = l; j < m; ++j) {
          s = 0;
          for (int k = l; k < n; ++k) s += a(j, k) * a(i, k);
          for (int k = l; k < n; ++k) a(j, k) += s * e[k];
        }
        for (int k = l; k < n; ++k) a(i, k) *= scale;
      }
    }
    // Taken after both transformations: w[i] and e[i] are final by now, while the entries of e
    // behind i may still be scratch.
    norm = std::max(norm, std::fabs(w[i]) + std::fabs(e[i]));
  }
  return norm;
}

// Accumulates the right-hand transformations stored in the rows of a into v.
void AccumulateRight(const Grid& a, const Grid& v, int n, const std::vector<double>& e) {
  // Works from the last row up, so each reflection only touches the lower right part already
  // filled. g and l carry e[i + 1] and i + 1 over from the previous pass.
  double g = 0;
  int l = n;
  for (int i = n - 1; i >= 0; --i) {
    if (i < n - 1) {
      // A zero superdiagonal element means that there is no reflection to apply. Otherwise column
      // i of v briefly holds the reflection vector divided by a(i, l) * g, which takes the place
      // of h.
      if (g != 0) {
        // Double division avoids a possible underflow.
        for (int j = l; j < n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j < n; ++j) {
          double s = 0;
          for (int k = l; k < n; ++k) s += a(i, k) * v(k, j);
          for (int k = l; k < n; ++k) v(k, j) += s * v(k, i);
        }
      }
      // Ends the use of column i as scratch space; row and column i become those of the unit
      // matrix until an earlier row's reflection changes them.
      for (int j = l; j < n; ++j) v(i, j) = v(j, i) = 0;
    }
    v(i, i) = 1;
    g = e[i];
    l = i;
  }
}

// Accumulates the left-hand transformations stored in the columns of a, in
// place: a becomes the left singular vectors.
void AccumulateLeft(const Grid& a, int m, int n, const std::vector<double>& w) {
  for (int i = n - 1; i >= 0; --i) {
    const int l = i + 1;
    double g = w[i];
    // These places held a right-hand reflection vector, which is no longer needed once
    // AccumulateRight has run.
    for (int j = l; j < n; ++j) a(i, j) = 0;
    if (g != 0) {
      g = 1 / g;
      for (int j = l; j < n; ++j) {
        double s = 0;
        for (int k = l; k < m; ++k) s += a(k, i) * a(k, j);
        const double f = (s / a(i, i)) * g;
        for (int k = i; k < m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j < m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j < m; ++j) a(j, i) = 0;
    }
    // Adds the 1 of the unit matrix from which the reflection is subtracted. For w[i] = 0 the
    // column was just cleared, so it becomes a plain unit vector.
    ++a(i, i);
  }
}

// Rotates columns first and second of an rows-high grid by (c, s).
void RotateColumns(const Grid& g, int rows, int first, int second, double c, double s) {
  // With c^2 + s^2 = 1 the two columns keep their lengths and right angles, so U and V stay
  // orthonormal. Both old values are read before either is written.
  for (int j = 0; j < rows; ++j) {
    const double y = g(j, first);
    const double z = g(j, second);
    g(j, first) = y * c + z * s;
    g(j, second) = z * c - y * s;
  }
}

constexpr int kMaxSweeps = 30;

// Diagonalises the bidiagonal form by implicitly shifted QR sweeps, one
// singular value at a time from the last. A value that has not converged after
// kMaxSweeps sweeps is left as it is.
void Diagonalise(const Grid& u, const Grid& v, int m, int n, std::vector<double>& w, std::vector<double>& e,
                 double norm) {
  for (int k = n - 1; k >= 0; --k) {
    for (int sweeps = 0;; ++sweeps) {
      // Look for a split: a negligible e[l] (e[0] is always 0) or w[l - 1].
      bool cancel = true;
      int l = k;
      for (; l >= 0; --l) {
        // An element is negligible when adding it leaves norm unchanged: with norm = 1 this holds
        // for 1e-17. Testing l == 0 first ends the search before w[l - 1] would be read at index
        // -1.
        if (l == 0 || std::fabs(e[l]) + norm == norm) {
          cancel = false;
          break;
        }
        if (std::fabs(w[l - 1]) + norm == norm) break;
      }
      if (cancel) {
        // w[l - 1] is negligible: cancel e[l] by rotations.
        const int nm = l - 1;
        // With c = 0 and s = 1 the first pass moves e[l] into f and sets it to zero. The rotations
        // then carry f on towards k until it is negligible, and u follows each of them.
        double c = 0, s = 1;
        for (int i = l; i <= k; ++i) {
          const double f = s * e[i];
          e[i] = c * e[i];
          if (std::fabs(f) + norm == norm) break;
          const double g = w[i];
          double h = Hypotenuse(f, g);
          w[i] = h;
          h = 1 / h;
          c = g * h;
          s = -f * h;
          RotateColumns(u, m, nm, i, c, s);
        }
      }
      // Read only after the cancellation, which may have changed w[k].
      const double z = w[k];
      if (l == k) {
        // Converged: make the singular value non-negative.
        if (z < 0) {
          // Changing the sign of the value together with its column of v leaves U * W * V^T
          // unchanged.
          w[k] = -z;
          for (int j = 0; j < n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      // Stands behind the convergence test, so the result of the thirtieth sweep is still examined
      // before the value is given up.
      if (sweeps == kMaxSweeps) break;
      // Shift from the trailing 2 x 2 block.
      double x = w[l];
      // l is below k here, so nm is at least l and the trailing block lies inside the part being
      // worked on.
      const int nm = k - 1;
      double y = w[nm];
      double g = e[nm];
      double h = e[k];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
      g = Hypotenuse(f, 1);
      // WithSignOf gives the root g the sign of f, so the divisor adds two magnitudes. As g is at
      // least 1, the divisor cannot come near zero. The resulting f starts the first rotation and
      // carries the shift into it.
      f = ((x - z) * (x + z) + h * ((y / (f + WithSignOf(g, f))) - h)) / x;
      // Next QR transformation.
      double c = 1, s = 1;
      // Each pass first rotates two columns of v, which creates an element outside the bidiagonal
      // form, then two of u, which removes it there and hands it on to the next pair.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e[i];
        y = w[i];
        h = s * g;
        g = c * g;
        double zz = Hypotenuse(f, h);
        e[j] = zz;
        c = f / zz;
        s = h / zz;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        RotateColumns(v, n, j, i, c, s);
        zz = Hypotenuse(f, h);
        w[j] = zz;
        // zz = 0 means that f and h are both 0; any rotation fits then, so the c and s from the
        // right-hand step are used again and no division takes place.
        if (zz != 0) {
          zz = 1 / zz;
          c = f * zz;
          s = h * zz;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotateColumns(u, m, j, i, c, s);
      }
      // The first pass wrote into e[l]. The block has to begin without a superdiagonal element, as
      // the search for a split found it, so it goes back to 0.
      e[l] = 0;
      e[k] = f;
      w[k] = x;
    }
  }
}

}  // namespace

void ZtMatrix::svdcmp(ZtMatrix& U, ZtMatrix& W, ZtMatrix& V) const {
  const int m = mHeight;
  const int n = mWidth;
  // The reduction needs at least as many rows as columns; SVD passes wider matrices in transposed.
  if (m < n) ZT_THROW(ZtErr::ArgErr);
  CheckStorage();
  U = *this;
  // U is overwritten in place through a raw pointer that bypasses WritableData. Without its own
  // block the writes would change this matrix and all its copies.
  U.Clone();
  W.SetSize(n, n);
  W.Fill(0);
  V.SetSize(n, n);
  // Fill detaches as well as clears, so W and V own their blocks before a pointer into V is taken
  // below.
  V.Fill(0);
  if (m == 0 || n == 0) return;
  std::vector<double> w(n);
  std::vector<double> work(m);
  const Grid u{&U.Value(0, 0), n};
  const Grid v{&V.Value(0, 0), n};
  const double norm = Bidiagonalise(u, m, n, w, work);
  // Has to run before AccumulateLeft, which clears the rows of u that hold the right-hand vectors.
  AccumulateRight(u, v, n, work);
  AccumulateLeft(u, m, n, w);
  Diagonalise(u, v, m, n, w, work, norm);
  // The values stay in the order the iteration left them in; nothing sorts them, so callers must
  // not take the first for the largest.
  for (int i = 0; i < n; ++i) W.Value(i, i) = w[i];
}

void ZtMatrix::SVD(ZtMatrix& U, ZtMatrix& W, ZtMatrix& V) const {
  if (!HasElements()) {
    U = ZtMatrix();
    W = ZtMatrix();
    V = ZtMatrix();
    return;
  }
  if (mHeight >= mWidth) {
    svdcmp(U, W, V);
    return;
  }
  // Wider than high: decompose the transpose with the roles of U and V exchanged.
  const unsigned long vType = V.GetType();
  const ZtMatrix transposed = ~*this;
  // If the transpose is V * W * U^T, this matrix is U * W * V^T. A 2 x 3 matrix gives a 3 x 2 V,
  // with U and W both 2 x 2.
  transposed.svdcmp(V, W, U);
  // svdcmp copies the type of the matrix it decomposes into its first result, here that of the
  // transposed copy, so V gets its own type back.
  V.SetType(vType);
}

ZtMatrix ZtMatrix::PseudoInv(double t) const {
  if (!HasElements()) return *this;
  // Written as a negation so that a NaN is refused along with negative values.
  if (!(t >= 0)) ZT_THROW(ZtErr::ArgErr);
  ZtMatrix U, W, V;
  SVD(U, W, V);
  double largest = 0;
  for (int i = 0; i < W.Width(); ++i) largest = std::max(largest, W.Value(i, i));
  // The cut is relative to the largest singular value: with t = 1e-6 and the values 100 and 5e-5
  // it lies at 1e-4, so they become 0.01 and 0.
  const double threshold = t * largest;
  for (int i = 0; i < W.Width(); ++i) {
    double& value = W.Value(i, i);
    // The comparison is strict, so a zero matrix, whose threshold is 0, gives zeros and never 1 /
    // 0.
    value = value > threshold ? 1 / value : 0;
  }
  return (V * W) * ~U;
}

// --- Text forms ----------------------------------------------------------------

namespace {

// A size is refused when negative or when the element count is beyond what
// a text may announce, before anything is allocated; where says where.
void CheckTextSize(long height, long width, const std::string& where) {
  if (height < 0 || width < 0) ZT_THROW_DETAIL(ZtErr::FormatErr, (where + "negative matrix size").c_str());
  // Each side is checked on its own first, so the product is formed only from two factors within
  // the limit.
  if (height > ZtTextBlockReader::kMaxValues || width > ZtTextBlockReader::kMaxValues ||
      height * width > ZtTextBlockReader::kMaxValues) {
    ZT_THROW_DETAIL(ZtErr::FormatErr, (where + "matrix size too large").c_str());
  }
}

// "line N: " for the first byte at or after pos of text that is not white
// space: the place where the reader looked for a value.
std::string LineOf(const char* text, long length, long pos) {
  while (pos < length && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
  return ZtLineDetail(text, length, pos, "");
}

// A decimal long at text + pos as "%ld" scans it (saturating); false when
// none is there.
bool ScanLong(const char* text, long& pos, long& value) {
  char* end = nullptr;
  value = std::strtol(text + pos, &end, 10);
  // pos moves only on success; after a failure it still marks the place for the error message.
  if (end == text + pos) return false;
  pos = end - text;
  return true;
}

// An integer at text + pos as "%d" scans it; false when none is there. Values
// beyond the int range read as out-of-range sizes.
bool ScanInteger(const char* text, long& pos, long& value) {
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise be taken
  // for this number's.
  errno = 0;
  if (!ScanLong(text, pos, value)) return false;
  // Maps both kinds of overflow to values that CheckTextSize refuses with the fitting message: -1
  // as negative, LONG_MAX as too large. No cut-off size gets through.
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN) value = value < 0 ? -1 : LONG_MAX;
  return true;
}

}  // namespace

// Bit 0 of flags leaves out the header of height, width and type; bit 1 adds line breaks after the
// header and each row. The format is applied to one double at a time and must bring its own
// separator, as the default does with its trailing space.
ZtString ZtMatrix::GetString(const char* format, int flags) const {
  CheckStorage();
  if (!format) format = "%f ";
  std::string text;
  if (!(flags & 1)) {
    text += ZtFormat("%d %d %ld ", mHeight, mWidth, static_cast<long>(mType));
    if (flags & 2) text += '\n';
  }
  for (int r = 0; r < mHeight; ++r) {
    for (int c = 0; c < mWidth; ++c) text += ZtFormat(format, Elem(r, c));
    if (flags & 2) text += '\n';
  }
  return ZtString(text.data(), static_cast<long>(text.size()), false);
}

// Reads what GetString writes. With bit 0 of flags set no header is expected, and the matrix's
// present size decides how many values are read. Values are stored as they are read, so an error
// midway leaves the earlier ones in place.
void ZtMatrix::SetString(const ZtString& text, int flags) {
  const char* start = text.c_str();
  const long length = text.length();
  long pos = 0;
  if (!(flags & 1)) {
    long height = 0, width = 0, type = 0;
    if (!ScanInteger(start, pos, height) || !ScanInteger(start, pos, width) || !ScanLong(start, pos, type)) {
      ZT_THROW_DETAIL(ZtErr::FormatErr, (LineOf(start, length, pos) + "matrix header not found").c_str());
    }
    CheckTextSize(height, width, LineOf(start, length, pos));
    // Every value takes at least one byte: a size the rest of the text cannot
    // fill is refused before the matrix is made.
    if (height * width > length - pos) {
      ZT_THROW_DETAIL(ZtErr::FormatErr, (LineOf(start, length, length) + "matrix text ends early").c_str());
    }
    SetSize(static_cast<int>(height), static_cast<int>(width));
    SetType(static_cast<unsigned long>(type));
  }
  // SetSize keeps the block when the size already matches, so it may still be shared; it is
  // detached once before the values go in.
  Clone();
  // Doubles, not single-precision floats: stored correction matrices keep
  // their digits.
  for (int r = 0; r < mHeight; ++r) {
    for (int c = 0; c < mWidth; ++c) {
      if (pos >= length) {
        ZT_THROW_DETAIL(ZtErr::FormatErr, (LineOf(start, length, pos) + "matrix text ends early").c_str());
      }
      char* end = nullptr;
      const double value = ZtParseDouble(start + pos, &end);
      // An end pointer that has not moved means that no number was found, which tells a failure
      // apart from a real 0.
      if (end == start + pos) {
        ZT_THROW_DETAIL(ZtErr::FormatErr, (LineOf(start, length, pos) + "matrix value not read").c_str());
      }
      (*this)(r, c) = value;
      pos = end - start;
    }
  }
}

void ZtMatrix::Write(ZtStream& stream, const char* format) const {
  CheckStorage();
  if (!format) format = "%f";
  ZtPrintf(&stream, "Width %2d\nHeight %2d\nBEGIN_DATA\n", mWidth, mHeight);
  for (int r = 0; r < mHeight; ++r) {
    // The value is formatted on its own and then passed as a string, so the caller's format needs
    // no separator; the tab is added here.
    for (int c = 0; c < mWidth; ++c) ZtPrintf(&stream, "%s\t", ZtFormat(format, Elem(r, c)).c_str());
    ZtPrintf(&stream, "\n");
  }
  ZtPrintf(&stream, "END_DATA\n");
}

void ZtMatrix::Read(ZtStream& stream) {
  ZtTextBlockReader reader(stream);
  long height = 0;
  long width = 0;
  while (reader.NextHeaderWord()) {
    if (reader.Is("HEIGHT")) {
      height = reader.NextSize();
      // Checked after each of the two sizes, so they may come in either order; the one not read
      // yet is still 0 and passes.
      CheckTextSize(height, width, reader.Detail(""));
    } else if (reader.Is("WIDTH")) {
      width = reader.NextSize();
      CheckTextSize(height, width, reader.Detail(""));
    }
  }
  // Also catches a header in which one of the sizes is absent, since both start at 0.
  if (height == 0 || width == 0) ZT_THROW(ZtErr::ArgErr);
  // The values are collected first: the matrix of the declared size is made
  // only once the text has shown that it is complete.
  const long count = height * width;
  std::vector<double> values;
  for (;;) {
    const char* word = reader.NextWord();
    if (reader.Is("END_DATA")) break;
    // Tested before the value is stored, so the vector never grows beyond the declared count,
    // however long the text is.
    if (static_cast<long>(values.size()) >= count) {
      ZT_THROW_DETAIL(ZtErr::IndexError, reader.Detail("more values than the matrix holds").c_str());
    }
    values.push_back(ZtParseDouble(word, nullptr));
  }
  // The matrix is first touched here, behind END_DATA, so a text refused earlier leaves it as it
  // was.
  SetSize(static_cast<int>(height), static_cast<int>(width));
  // Values come row by row: with width 3, value 7 goes to row 2, column 1. The width cannot be 0
  // at this point.
  for (size_t n = 0; n < values.size(); ++n) {
    (*this)(static_cast<int>(n / width), static_cast<int>(n % width)) = values[n];
  }
}
