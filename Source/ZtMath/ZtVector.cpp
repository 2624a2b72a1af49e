/*
 * Carries out the vector work that is not done inline: sharing blocks between copies, ranges,
 * arithmetic, interpolation and text. Data() gives the block when mStorage is set and the inline
 * array otherwise, so one loop serves both. Methods that change an existing vector's elements in
 * place go through WritableData, which first gives the vector a block of its own; results built in
 * a fresh vector are written through Data() directly. The range methods resolve negative bounds to
 * real indices before they touch an element. Operations on two vectors give their result the type
 * code of the left one.
 */
#include "ZtMath/ZtVector.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTextBlockReader.h"
#include "ZtMath/ZtValueConversion.h"

// --- Construction, copy and release ------------------------------------------

void ZtVector::InitBlock(int dim, const double* values) {
  if (dim < 0) ZT_THROW(ZtErr::ArgErr);
  mStorage = ZtNewDoubleBuffer(dim, values);
  mDim = dim;
}

void ZtVector::InitBlockFromArguments(int dim, const double given[6]) {
  InitBlock(dim, nullptr);
  double* values = Data();
  for (int i = 0; i < dim; ++i) values[i] = i < 6 ? given[i] : 0.0;
}

// The delegated constructor has finished before the values are read through the virtual
// operator(), so an exception thrown while reading runs the destructor and the block is released.
ZtVector::ZtVector(const ZtVectorData& other) : ZtVector(other.GetDim(), other.GetType()) {
  double* values = Data();
  for (int i = 0; i < mDim; ++i) values[i] = other(i);
}

ZtVector::ZtVector(const ZtMatrixData& m) {
  if (m.Width() != 1) ZT_THROW(ZtErr::IndexError);
  // This constructor does not delegate, so the destructor of the new object would not run if
  // reading m threw. The local column owns the block until the move.
  ZtVector column(m.Height(), m.GetType());
  double* values = column.Data();
  for (int r = 0; r < column.mDim; ++r) values[r] = m(r, 0);
  *this = std::move(column);
}

ZtVector& ZtVector::AssignGeneral(const ZtVector& other) {
  if (this == &other) return *this;
  // Counting the new block before releasing the old one leaves the count unchanged when both
  // vectors already share one block.
  if (other.mStorage) ++other.mStorage->mRefCount;
  Release();
  mStorage = other.mStorage;
  mType = other.mType;
  mDim = other.mDim;
  std::copy(other.mInline, other.mInline + 4, mInline);
  return *this;
}

// Takes over other's block without raising its count, since one holder replaces another. other is
// left with dimension 0 here, whereas the inline move assignment leaves its source as it was.
ZtVector& ZtVector::MoveGeneral(ZtVector& other) noexcept {
  if (this == &other) return *this;
  Release();
  mStorage = other.mStorage;
  mType = other.mType;
  mDim = other.mDim;
  std::copy(other.mInline, other.mInline + 4, mInline);
  other.mStorage = nullptr;
  other.mDim = 0;
  return *this;
}

// The values are read one by one through the virtual interface, so the result never shares a block
// with other, even when other is itself a ZtVector.
ZtVector& ZtVector::operator=(const ZtVectorData& other) {
  if (this == &other) return *this;
  // Built aside first: other may read from a block this vector shares.
  ZtVector copy(other);
  return *this = std::move(copy);
}

void ZtVector::ClearCache() {
  ZtClearDoubleBufferCache();
}

// Gives up this vector's hold and deletes the block when no holder remains. mDim is not changed,
// so a caller has to set a new block or a small dimension afterwards, or CheckStorage will throw.
void ZtVector::Release() {
  if (mStorage && --mStorage->mRefCount <= 0) ZtDeleteDoubleBuffer(mStorage);
  mStorage = nullptr;
}

ZtVector ZtVector::Uninitialised(int dim, unsigned long type) {
  return ZtVector(dim, type);
}

// Without a block Data() falls back to the four inline slots, and a longer vector would be read
// past their end; this test turns that state into an error.
void ZtVector::CheckStorage() const {
  if (mDim > 4 && !mStorage) ZT_THROW(ZtErr::BufferError);
}

void ZtVector::CheckIndex(int i) const {
  if (i < 0 || i >= mDim) ZT_THROW(ZtErr::IndexError);
}

double* ZtVector::WritableData() {
  CheckStorage();
  if (mStorage && mStorage->mRefCount > 1) {
    // The new block is obtained before the old count goes down, so a failing allocation leaves the
    // vector as it was. The old block stays alive, since another vector still holds it.
    ZtDoubleBuffer* own = ZtNewDoubleBuffer(mDim, mStorage->Values());
    --mStorage->mRefCount;
    mStorage = own;
  }
  return Data();
}

void ZtVector::Clone() {
  WritableData();
}

// --- Dimension and type --------------------------------------------------------

void ZtVector::SetDim(int n) {
  if (n == mDim) return;
  CheckStorage();
  const double* old = Data();
  // A negative dimension counts as 0 here: going from 3 to 6 keeps 3 values and zeroes 3, going
  // from -2 to 6 keeps none.
  const int keep = std::max(0, std::min(mDim, n));
  if (n > 4) {
    ZtDoubleBuffer* block = ZtNewDoubleBuffer(n, nullptr);
    std::copy(old, old + keep, block->Values());
    std::fill(block->Values() + keep, block->Values() + n, 0.0);
    Release();
    mStorage = block;
  } else {
    double values[4] = {0, 0, 0, 0};
    // The values pass through a local array because Release may delete the block that old points
    // into. All four inline slots are then rewritten, so nothing stale is left in them.
    std::copy(old, old + keep, values);
    Release();
    std::copy(values, values + 4, mInline);
  }
  mDim = n;
}

void ZtVector::SetDimType(int n, unsigned long type) {
  if (n != GetDim()) SetDim(n);
  if (type != GetType()) SetType(type);
}

// --- Element access --------------------------------------------------------------

double ZtVector::CheckedAt(int i) const {
  CheckIndex(i);
  CheckStorage();
  return Data()[i];
}

double& ZtVector::WritableAt(int i) {
  CheckIndex(i);
  // The reference points into the vector's current storage. If a vector with a block is copied
  // afterwards, both share that block and a write through the old reference shows in both.
  return WritableData()[i];
}

void ZtVector::GetData(double* out) const {
  CheckStorage();
  // A null out is accepted and copies nothing; otherwise out needs room for mDim doubles.
  if (out) std::copy(Data(), Data() + mDim, out);
}

void ZtVector::SetData(int count, const double* values) {
  if (count > 0 && !values) ZT_THROW(ZtErr::ArgErr);
  // SetDim may release the current block, so values must not point into this vector when the
  // dimension changes.
  SetDim(count);
  std::copy(values, values + count, WritableData());
}

void ZtVector::SetValues(int count, ...) {
  SetDim(count);
  double* values = WritableData();
  va_list args;
  va_start(args, count);
  // Variadic arguments are not converted to double, so a caller must write 1.0 and not 1.
  for (int i = 0; i < count; ++i) values[i] = va_arg(args, double);
  va_end(args);
}

// --- Ranges ----------------------------------------------------------------------

void ZtVector::ResolveRange(int& first, int& last) const {
  if (first < 0) first = 0;
  // With a dimension of 0 this would give -1, which is why callers deal with an empty vector
  // first. Bounds already resolved pass through unchanged, so Length and Average can hand theirs
  // on to another range method.
  if (last < 0) last = mDim - 1;
  if (last >= mDim) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
}

void ZtVector::ResolveNonEmptyRange(int& first, int& last) const {
  ResolveRange(first, last);
  if (first > last) ZT_THROW(ZtErr::IndexError);
}

double ZtVector::SumRange(int first, int last) const {
  if (mDim == 0) return 0;
  ResolveRange(first, last);
  double sum = 0;
  // A range with first beyond last is not refused here and sums to 0, whereas AbsSum throws.
  for (int i = first; i <= last; ++i) sum += Data()[i];
  return sum;
}

double ZtVector::AbsSum(int first, int last) const {
  if (mDim == 0) return 0;
  ResolveNonEmptyRange(first, last);
  double sum = 0;
  for (int i = first; i <= last; ++i) sum += std::fabs(Data()[i]);
  return sum;
}

double ZtVector::LengthSqr(int first, int last) const {
  if (mDim == 0) return 0;
  ResolveNonEmptyRange(first, last);
  double sum = 0;
  for (int i = first; i <= last; ++i) sum += Data()[i] * Data()[i];
  return sum;
}

double ZtVector::Length(int first, int last) const {
  if (mDim == 0) return 0;
  ResolveNonEmptyRange(first, last);
  // One value needs no square and root: 1e200 comes back as it is, while its square would overflow
  // to infinity.
  if (first == last) return std::fabs(Data()[first]);
  return std::sqrt(LengthSqr(first, last));
}

double ZtVector::Average(int first, int last) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  ResolveNonEmptyRange(first, last);
  return Sum(first, last) / (last - first + 1);
}

double ZtVector::Max(int first, int last) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  ResolveNonEmptyRange(first, last);
  return *std::max_element(Data() + first, Data() + last + 1);
}

double ZtVector::Min(int first, int last) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  ResolveNonEmptyRange(first, last);
  return *std::min_element(Data() + first, Data() + last + 1);
}

double ZtVector::AbsMax(int first, int last) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  ResolveNonEmptyRange(first, last);
  int best = first;
  for (int i = first + 1; i <= last; ++i) {
    // The strict comparison keeps the earlier element on equal magnitudes: -3 followed by 3 gives
    // -3.
    if (std::fabs(Data()[i]) > std::fabs(Data()[best])) best = i;
  }
  return Data()[best];
}

double ZtVector::AbsMin(int first, int last) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  ResolveNonEmptyRange(first, last);
  int best = first;
  for (int i = first + 1; i <= last; ++i) {
    if (std::fabs(Data()[i]) < std::fabs(Data()[best])) best = i;
  }
  return Data()[best];
}

void ZtVector::Fill(double x, int first, int last) {
  if (mDim == 0) {
    // An empty vector accepts only the default range, as there is nothing to fill; an explicit
    // bound is an error.
    if (first < 0 && last < 0) return;
    ZT_THROW(ZtErr::IndexError);
  }
  ResolveNonEmptyRange(first, last);
  double* values = WritableData();
  std::fill(values + first, values + last + 1, x);
}

void ZtVector::Limit(double lo, double hi, int first, int last) {
  if (mDim == 0) ZT_THROW(ZtErr::IndexError);
  ResolveNonEmptyRange(first, last);
  double* values = WritableData();
  for (int i = first; i <= last; ++i) {
    // The low bound is tested first, and a value raised to it is not compared with hi. With lo 5
    // and hi 2, 3 becomes 5 and 7 becomes 2; the overload with vector bounds puts each pair in
    // order instead.
    if (lo > values[i]) {
      values[i] = lo;
    } else if (hi < values[i]) {
      values[i] = hi;
    }
  }
}

void ZtVector::Limit(const ZtVector& lo, const ZtVector& hi, int first, int last) {
  if (mDim == 0) ZT_THROW(ZtErr::IndexError);
  ResolveNonEmptyRange(first, last);
  // Bounds shorter than the range are refused before anything is written.
  if (lo.mDim <= last || hi.mDim <= last) ZT_THROW(ZtErr::IndexError);
  lo.CheckStorage();
  hi.CheckStorage();
  double* values = WritableData();
  for (int i = first; i <= last; ++i) {
    const double small = std::min(lo.Data()[i], hi.Data()[i]);
    const double large = std::max(lo.Data()[i], hi.Data()[i]);
    if (values[i] < small) {
      values[i] = small;
    } else if (values[i] > large) {
      values[i] = large;
    }
  }
}

// --- Whole-vector measures ---------------------------------------------------------

namespace {

void CheckSameDim(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim()) ZT_THROW(ZtErr::DimMismatch);
}

}  // namespace

double ZtVector::DistanceSqr(const ZtVector& w) const {
  CheckSameDim(*this, w);
  CheckStorage();
  w.CheckStorage();
  double sum = 0;
  for (int i = 0; i < mDim; ++i) {
    const double d = Data()[i] - w.Data()[i];
    sum += d * d;
  }
  return sum;
}

double ZtVector::Distance(const ZtVector& w) const {
  return std::sqrt(DistanceSqr(w));
}

double ZtVector::DistanceMax(const ZtVector& w) const {
  CheckSameDim(*this, w);
  CheckStorage();
  w.CheckStorage();
  double largest = 0;
  // std::max keeps its first argument when the second is NaN, so such a difference is passed over,
  // while DistanceSqr carries it into its sum.
  for (int i = 0; i < mDim; ++i) largest = std::max(largest, std::fabs(Data()[i] - w.Data()[i]));
  return largest;
}

double ZtVector::DotGeneral(const ZtVector& a, const ZtVector& b) {
  // operator* also comes here when the dimensions differ, and this test then throws.
  CheckSameDim(a, b);
  const double* x = a.Buffer();
  const double* y = b.Buffer();
  double sum = 0;
  for (int i = 0; i < a.GetDim(); ++i) sum += x[i] * y[i];
  return sum;
}

double ZtVector::Norm(double p) const {
  if (mDim == 0) return 0;
  // Written as a negation so that a NaN exponent is refused too.
  if (!(p >= 0)) ZT_THROW(ZtErr::ArgErr);
  CheckStorage();
  const double* v = Data();
  // For the values 3 and -4, p = 0 gives 4, p = 1 gives 7 and p = 2 gives 5.
  if (p == 0) {
    double largest = 0;
    for (int i = 0; i < mDim; ++i) largest = std::max(largest, std::fabs(v[i]));
    return largest;
  }
  if (p == 1) return AbsSum();
  if (p == 2) return std::sqrt(LengthSqr());
  double sum = 0;
  for (int i = 0; i < mDim; ++i) sum += std::pow(std::fabs(v[i]), p);
  return std::pow(sum, 1 / p);
}

int ZtVector::Sector() const {
  CheckStorage();
  unsigned int bits = 0;
  for (int i = 0; i < std::min(mDim, 32); ++i) {
    // The values -1, 2, -3 set bits 0 and 2, which gives 5.
    if (Data()[i] < 0) bits |= 1u << i;
  }
  return static_cast<int>(bits);
}

// --- Arithmetic ------------------------------------------------------------------

ZtVector& ZtVector::operator+=(const ZtVector& w) {
  CheckSameDim(*this, w);
  w.CheckStorage();
  // When w is this same vector and its block is shared, WritableData moves the vector to a copy
  // while x goes on reading the old block, which the other holder keeps alive.
  const double* x = w.Data();
  double* v = WritableData();
  for (int i = 0; i < mDim; ++i) v[i] += x[i];
  return *this;
}

ZtVector& ZtVector::operator-=(const ZtVector& w) {
  CheckSameDim(*this, w);
  w.CheckStorage();
  const double* x = w.Data();
  double* v = WritableData();
  for (int i = 0; i < mDim; ++i) v[i] -= x[i];
  return *this;
}

ZtVector& ZtVector::operator+=(double x) {
  double* v = WritableData();
  for (int i = 0; i < mDim; ++i) v[i] += x;
  return *this;
}

ZtVector& ZtVector::operator-=(double x) {
  double* v = WritableData();
  for (int i = 0; i < mDim; ++i) v[i] -= x;
  return *this;
}

ZtVector& ZtVector::operator*=(double x) {
  double* v = WritableData();
  for (int i = 0; i < mDim; ++i) v[i] *= x;
  return *this;
}

ZtVector& ZtVector::operator/=(double x) {
  if (x == 0) ZT_THROW(ZtErr::DivZero);
  double* v = WritableData();
  for (int i = 0; i < mDim; ++i) v[i] /= x;
  return *this;
}

ZtVector ZtVector::AddGeneral(const ZtVector& a, const ZtVector& b) {
  CheckSameDim(a, b);
  a.CheckStorage();
  b.CheckStorage();
  ZtVector r = Uninitialised(a.mDim, a.mType);
  // r has storage of its own, so Data() can be written without WritableData.
  double* out = r.Data();
  for (int i = 0; i < a.mDim; ++i) out[i] = a.Data()[i] + b.Data()[i];
  return r;
}

ZtVector ZtVector::SubtractGeneral(const ZtVector& a, const ZtVector& b) {
  CheckSameDim(a, b);
  a.CheckStorage();
  b.CheckStorage();
  ZtVector r = ZtVector::Uninitialised(a.mDim, a.mType);
  double* out = r.Data();
  for (int i = 0; i < a.mDim; ++i) out[i] = a.Data()[i] - b.Data()[i];
  return r;
}

ZtVector ZtVector::ScaleGeneral(const ZtVector& a, double x) {
  a.CheckStorage();
  ZtVector r = ZtVector::Uninitialised(a.mDim, a.mType);
  double* out = r.Data();
  for (int i = 0; i < a.mDim; ++i) out[i] = a.Data()[i] * x;
  return r;
}

ZtVector operator/(const ZtVector& a, double x) {
  if (x == 0) ZT_THROW(ZtErr::DivZero);
  // The results can differ in the last digits from those of operator/=, which divides each value.
  return a * (1 / x);
}

ZtVector ZtVector::operator-() const {
  CheckStorage();
  ZtVector r = Uninitialised(mDim, mType);
  double* out = r.Data();
  for (int i = 0; i < mDim; ++i) out[i] = -Data()[i];
  return r;
}

ZtVector MulElems(const ZtVector& a, const ZtVector& b) {
  CheckSameDim(a, b);
  a.CheckStorage();
  b.CheckStorage();
  ZtVector r = ZtVector::Uninitialised(a.mDim, a.mType);
  double* out = r.Data();
  for (int i = 0; i < a.mDim; ++i) out[i] = a.Data()[i] * b.Data()[i];
  return r;
}

ZtVector DivElems(const ZtVector& a, const ZtVector& b) {
  CheckSameDim(a, b);
  a.CheckStorage();
  b.CheckStorage();
  for (int i = 0; i < b.mDim; ++i) {
    if (b.Data()[i] == 0) ZT_THROW(ZtErr::DivZero);
  }
  ZtVector r = ZtVector::Uninitialised(a.mDim, a.mType);
  double* out = r.Data();
  for (int i = 0; i < a.mDim; ++i) out[i] = a.Data()[i] / b.Data()[i];
  return r;
}

ZtVector CrossProduct(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != 3 || b.GetDim() != 3) ZT_THROW(ZtErr::DimMismatch);
  const double* x = a.Buffer();
  const double* y = b.Buffer();
  return ZtVector(3, a.GetType(), x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                  x[0] * y[1] - x[1] * y[0]);
}

bool operator==(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim()) return false;
  const double* x = a.Buffer();
  const double* y = b.Buffer();
  // This answer also holds when the shared block contains a NaN, for which the loop below would
  // say unequal.
  if (a.GetDim() > 4 && x == y) return true;  // one shared block
  for (int i = 0; i < a.GetDim(); ++i) {
    if (!(x[i] == y[i])) return false;
  }
  return true;
}

bool operator!=(const ZtVector& a, const ZtVector& b) {
  return !(a == b);
}

ZtVector ZtVector::Pow(double x) const {
  if (x == 1) return *this;
  CheckStorage();
  ZtVector r = Uninitialised(mDim, mType);
  double* out = r.Data();
  const double* v = Data();
  if (x == 0.5) {
    for (int i = 0; i < mDim; ++i) out[i] = std::sqrt(v[i]);
  } else if (x == 2) {
    for (int i = 0; i < mDim; ++i) out[i] = v[i] * v[i];
  } else {
    for (int i = 0; i < mDim; ++i) out[i] = std::pow(v[i], x);
  }
  return r;
}

// --- Other operations ----------------------------------------------------------

ZtVector ZtVector::Append(const ZtVector& w) const {
  CheckStorage();
  w.CheckStorage();
  ZtVector r = Uninitialised(mDim + w.mDim, mType);
  double* out = r.Data();
  std::copy(Data(), Data() + mDim, out);
  std::copy(w.Data(), w.Data() + w.mDim, out + mDim);
  return r;
}

ZtVector ZtVector::SubVector(int first, int count) const {
  // This comes before the test of first, so an empty request succeeds whatever first is.
  if (count != -1 && count < 1) return ZtVector(0, mType);
  // first may equal mDim, which with count -1 gives an empty vector. With five values, first 3 and
  // count -1 give two.
  if (first < 0 || first > mDim) ZT_THROW(ZtErr::IndexError);
  if (count == -1) count = mDim - first;
  // Compared by subtraction, as first + count could overflow an int.
  if (count > mDim - first) ZT_THROW(ZtErr::IndexError);
  CheckStorage();
  return ZtVector(count, mType, Data() + first);
}

double ZtVector::InterpolateValue(double pos) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  // A NaN would pass both end tests below and reach the cast to int, which is undefined for it.
  if (std::isnan(pos)) ZT_THROW(ZtErr::ArgErr);
  CheckStorage();
  const double* v = Data();
  const int last = mDim - 1;
  if (mDim == 1 || pos <= 0) return v[0];
  if (pos >= 1) return v[last];
  const double t = last * pos;
  const int i = static_cast<int>(t);
  // A position just below 1 may round to the last sample.
  if (i >= last) return v[last];
  // With five samples and pos 0.3, t is 1.2, so the result is 0.8 of v[1] plus 0.2 of v[2].
  const double f = t - i;
  return v[i + 1] * f + (1 - f) * v[i];
}

double ZtVector::InterpolateIndex(double value) const {
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  CheckStorage();
  const double* v = Data();
  const int last = mDim - 1;
  int lo = 0;
  int hi = last;
  if (v[0] < v[last]) {
    if (value <= v[0]) return 0;
    if (value >= v[last]) return 1;
    // For a value that is a number, v[lo] <= value < v[hi] holds throughout, and the search ends
    // with lo and hi as neighbours.
    while (lo + 1 < hi) {
      const int mid = (lo + hi) / 2;
      if (value < v[mid]) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
  } else {
    // Falling samples, and samples whose ends are equal, come here. With equal ends a number at or
    // above them gives 0 and a lower one gives 1.
    if (value >= v[0]) return 0;
    if (value <= v[last]) return 1;
    while (lo + 1 < hi) {
      const int mid = (lo + hi) / 2;
      // The mirrored rule for falling samples: v[hi] <= value < v[lo].
      if (value >= v[mid]) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
  }
  // One sample (reached only by a value that is not a number): its position.
  if (last == 0) return 0;
  // Samples serve as x and positions as y. For samples 0, 10, 40 and value 25 the search ends at
  // lo 1 and hi 2; the line from (10, 0.5) to (40, 1) gives 0.75.
  return InterpolateLinear(v[lo], static_cast<double>(lo) / last, v[hi], static_cast<double>(hi) / last,
                           value);
}

ZtVector ZtVector::Resample(int n) const {
  // Tested first, so an empty vector can be resampled to 0 values; for another n it throws.
  if (n == mDim) return *this;
  if (mDim == 0) ZT_THROW(ZtErr::DimMismatch);
  if (n < 0) ZT_THROW(ZtErr::ArgErr);
  ZtVector r = Uninitialised(n, mType);
  double* out = r.Data();
  if (n == 1) {
    // A single sample stands at position 0.
    out[0] = Data()[0];
    return r;
  }
  // The steps run from 0 to 1 inclusive, so both end samples are kept: 0, 10 resampled to three
  // values gives 0, 5, 10. A single value was handled above because n - 1 would be 0.
  for (int i = 0; i < n; ++i) out[i] = InterpolateValue(static_cast<double>(i) / (n - 1));
  return r;
}

// --- Scaled integer forms ------------------------------------------------------

void ZtVector::Copy2V8(unsigned char* out, const ZtVector& min, const ZtVector& max) const {
  if (!out || min.mDim != mDim || max.mDim != mDim) ZT_THROW(ZtErr::ArgErr);
  for (int i = 0; i < mDim; ++i) out[i] = double2uchar(Value(i), min.Value(i), max.Value(i));
}

void ZtVector::Copy2V16(unsigned short* out, const ZtVector& min, const ZtVector& max) const {
  if (!out || min.mDim != mDim || max.mDim != mDim) ZT_THROW(ZtErr::ArgErr);
  for (int i = 0; i < mDim; ++i) out[i] = double2ushort(Value(i), min.Value(i), max.Value(i));
}

void ZtVector::SetV8(const unsigned char* in, const ZtVector& min, const ZtVector& max) {
  // The new dimension comes from min and max, not from this vector, and in must hold that many
  // codes. The type code is kept.
  if (!in || min.mDim != max.mDim) ZT_THROW(ZtErr::ArgErr);
  // Built aside so that a failing conversion leaves this vector unchanged.
  ZtVector values(min.mDim, mType);
  for (int i = 0; i < min.mDim; ++i) values.Value(i) = uchar2double(in[i], min.Value(i), max.Value(i));
  *this = std::move(values);
}

void ZtVector::SetV16(const unsigned short* in, const ZtVector& min, const ZtVector& max) {
  if (!in || min.mDim != max.mDim) ZT_THROW(ZtErr::ArgErr);
  ZtVector values(min.mDim, mType);
  for (int i = 0; i < min.mDim; ++i) values.Value(i) = ushort2double(in[i], min.Value(i), max.Value(i));
  *this = std::move(values);
}

// --- Text forms ----------------------------------------------------------------

namespace {

bool IsTrailingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

ZtString ZtVector::GetString(const char* format, const char* separator) const {
  CheckStorage();
  if (!format) format = "%f ";
  std::string text;
  for (int i = 0; i < mDim; ++i) {
    if (i > 0 && separator) text += separator;
    text += ZtFormat(format, Data()[i]);
  }
  while (!text.empty() && IsTrailingSpace(text.back())) text.pop_back();
  return ZtString(text.data(), static_cast<long>(text.size()), false);
}

void ZtVector::SetString(const ZtString& text) {
  // Doubles, not single-precision floats: stored correction values keep
  // their digits.
  std::vector<double> values;
  const char* start = text.c_str();
  const long length = text.length();
  long pos = 0;
  while (pos < length) {
    char* end = nullptr;
    const double x = ZtParseDouble(start + pos, &end);
    // Reading ends where the parser consumes nothing, which also prevents an endless loop. The
    // numbers found before that point are kept.
    if (end == start + pos) break;
    values.push_back(x);
    pos = end - start;
  }
  // Dropping the old values first means that SetData neither carries them over nor copies a shared
  // block just to overwrite it. Text without numbers leaves the vector empty.
  SetDim(0);
  SetData(static_cast<int>(values.size()), values.data());
}

void ZtVector::Write(ZtStream& stream, const char* format) const {
  CheckStorage();
  if (!format) format = "%f";
  // The type code is written as a signed long and Read casts it back, so a code with the top bit
  // set appears as a negative number.
  ZtPrintf(&stream, "DIM %2d\nTYPE %ld\nBEGIN_DATA\n", mDim, static_cast<long>(mType));
  for (int i = 0; i < mDim; ++i) ZtPrintf(&stream, "%s\t", ZtFormat(format, Data()[i]).c_str());
  ZtPrintf(&stream, "\nEND_DATA\n");
}

void ZtVector::Read(ZtStream& stream) {
  ZtTextBlockReader reader(stream);
  long dim = 0;
  long type = 0;
  while (reader.NextHeaderWord()) {
    if (reader.Is("DIM")) {
      dim = reader.NextSize();
      if (dim < 0 || dim > ZtTextBlockReader::kMaxValues) {
        ZT_THROW_DETAIL(ZtErr::FormatErr, reader.Detail("DIM out of range").c_str());
      }
    } else if (reader.Is("TYPE")) {
      type = reader.NextLong();
    }
  }
  // Tested after the whole header, so a block without a DIM entry is refused as well.
  if (dim < 1) ZT_THROW(ZtErr::ArgErr);
  // The values are collected first: the vector of the declared size is made
  // only once the text has shown that it is complete.
  std::vector<double> values;
  for (;;) {
    const char* word = reader.NextWord();
    if (reader.Is("END_DATA")) break;
    // Tested before the value is stored, so the list never grows beyond the declared dimension.
    if (static_cast<long>(values.size()) >= dim) {
      ZT_THROW_DETAIL(ZtErr::FormatErr, reader.Detail("more values than DIM").c_str());
    }
    values.push_back(ZtParseDouble(word, nullptr));
  }
  // Nothing in this vector has changed up to here, so an error thrown while parsing leaves its old
  // contents in place.
  SetDim(static_cast<int>(dim));
  SetType(static_cast<unsigned long>(type));
  for (size_t n = 0; n < values.size(); ++n) (*this)(static_cast<int>(n)) = values[n];
}
