/*
 * Expands a source vector into the basis terms of a fit. SetSrcData comes first: it stores the
 * sample range and dimension, then runs Transform on column 0 to learn the parameter count and
 * type. Later Transform calls use that stored range. The polynomial, cosine and function-product
 * expansions enumerate index tuples, and they work out the size of the result before filling it,
 * so the counting and the filling loops must stay in step.
 */
#include "ZtMath/ZtSrc2ParamTrafo.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ZtCore/ZtError.h"

namespace {

// The default expansion builds at most this many terms.
constexpr int kMaxDefaultTerms = 100;

// Number of non-decreasing tuples of length degree over n values, the
// binomial (n + degree - 1, degree), in doubles so that no order overflows
// it; the product runs over the smaller of the two lower indexes.
double TupleCount(int n, int degree) {
  if (n < 1) return degree == 0 ? 1 : 0;
  // For n = 3 and degree 2, k is 2 and base is 2, so the loop gives 3 and then 3 * 4 / 2 = 6.
  const int k = std::min(degree, n - 1);
  const double base = static_cast<double>(n) - 1 + degree - k;
  double count = 1;
  for (int i = 1; i <= k; ++i) count = count * (base + i) / i;
  return count;
}

// A term count that a vector (or an exponent table) cannot hold is refused
// before any work is done.
int CheckedTermCount(double count) {
  if (count > INT_MAX) ZT_THROW_MSG(ZtErr::IndexError, "too many terms");
  return static_cast<int>(count);
}

}  // namespace

void InitMinSqrIndex(ZtArray<int>& tuple, int length) {
  tuple.ReSize(length);
  for (int i = 0; i < length; ++i) tuple[i] = 0;
}

bool NextMinSqrIndex(ZtArray<int>& tuple, int max) {
  // Raises the rightmost entry still below max and copies the new value to everything after it,
  // which keeps the tuple non-decreasing. With max 2, (0, 2) is followed by (1, 1); from (0, 0) to
  // (2, 2) there are six tuples, as TupleCount(3, 2) says.
  for (int p = tuple.GetCount() - 1; p >= 0; --p) {
    if (tuple[p] < max) {
      const int value = tuple[p] + 1;
      for (int k = p; k < tuple.GetCount(); ++k) tuple[k] = value;
      return true;
    }
  }
  return false;
}

void ZtSrc2ParamTrafo::SetSrcData(const ZtMatrix& samples) {
  const double oldMax = mMax, oldMin = mMin;
  const int32_t oldSamples = mSampleCount, oldParams = mParamCount, oldDim = mSrcDim,
                oldParamType = mParamType, oldSrcType = mSrcType;
  try {
    ZtVector first = samples.GetColVector(0);
    mMin = samples.Min();
    mMax = samples.Max();
    mSrcDim = first.GetDim();
    mSrcType = static_cast<int32_t>(first.GetType());
    mSampleCount = samples.Width();
    // Transform reads the range and, in the function-product expansion, mSrcDim, so these members
    // must already hold the new values here.
    ZtVector params = Transform(first);
    mParamCount = params.GetDim();
    mParamType = static_cast<int32_t>(params.GetType());
  } catch (...) {
    mMax = oldMax;
    mMin = oldMin;
    mSampleCount = oldSamples;
    mParamCount = oldParams;
    mSrcDim = oldDim;
    mParamType = oldParamType;
    mSrcType = oldSrcType;
    throw;
  }
}

void ZtSrc2ParamTrafo::CheckRange() const {
  // Normalize divides by this difference.
  if (mMin == mMax) ZT_THROW_MSG(ZtErr::ArgErr, "the samples span no range");
}

ZtVector ZtSrc2ParamTrafo::Normalize(const ZtVector& v) const {
  CheckRange();
  ZtVector y(v);
  // Values outside the sample range land outside [0, 1]. With the initial members, 0 and 1, the
  // vector passes through unchanged.
  y -= mMin;
  y /= mMax - mMin;
  return y;
}

ZtVector ZtLinearSrc2ParamTrafo::Transform(const ZtVector& v) {
  return v;
}

ZtVector ZtDefaultSrc2ParamTrafo::Transform(const ZtVector& v) {
  ZtVector y = Normalize(v);
  const int n = y.GetDim();
  if (mOrder < 0) return ZtVector();
  // Three components at order 3 give 1 + 9 + 3 + 1 = 14 terms.
  long count = 1;
  if (mOrder >= 1) count += 3L * n;
  if (mOrder >= 2) count += static_cast<long>(n) * (n - 1) / 2;
  if (mOrder >= 3) count += static_cast<long>(n) * (n - 1) * (n - 2) / 6;
  if (count > kMaxDefaultTerms) ZT_THROW_MSG(ZtErr::IndexError, "more than 100 terms");

  ZtVector terms(static_cast<int>(count), 0);
  int t = 0;
  terms[t++] = 1.0;
  if (mOrder >= 1) {
    for (int i = 0; i < n; ++i) {
      terms[t++] = y[i];
      // Unlike a plain square this keeps the sign, which matters for values below the sample
      // minimum.
      terms[t++] = y[i] * std::fabs(y[i]);
      terms[t++] = y[i] * y[i] * y[i];
    }
  }
  if (mOrder >= 2) {
    // j starts after i, so each pair occurs once and no component is paired with itself.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) terms[t++] = y[i] * y[j];
  }
  if (mOrder >= 3) {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        for (int k = j + 1; k < n; ++k) terms[t++] = y[i] * y[j] * y[k];
  }
  return terms;
}

bool ZtPolynomSrc2ParamTrafo::DegreeEnabled(int degree) const {
  return degree >= mDegreeMask.GetCount() || mDegreeMask[degree];
}

ZtVector ZtPolynomSrc2ParamTrafo::Transform(const ZtVector& v) {
  // Runs even when normalisation is off, so samples without a range are refused in both modes.
  CheckRange();
  ZtVector y = mNormalise ? Normalize(v) : v;
  const int n = y.GetDim();
  const bool constant = mDegreeMask.GetCount() == 0 || mDegreeMask[0];
  double count = constant ? 1 : 0;
  // Stops adding once the count is too large for an int; CheckedTermCount then throws. Three
  // components at order 2, all degrees on, give 1 + 3 + 6 = 10.
  for (int d = 1; d <= mOrder && count <= INT_MAX; ++d) {
    if (DegreeEnabled(d)) count += TupleCount(n, d);
  }
  ZtVector terms(CheckedTermCount(count), 0);
  int t = 0;
  if (constant) terms[t++] = 1.0;
  ZtArray<int> tuple;
  // Without components the first tuple of zeros would still be used and read y[0], hence the test
  // on n.
  for (int d = 1; d <= mOrder && n > 0; ++d) {
    if (!DegreeEnabled(d)) continue;
    InitMinSqrIndex(tuple, d);
    do {
      double term = 1.0;
      // Tuple (0, 0, 2) yields y0 * y0 * y2. Non-decreasing tuples produce each monomial just
      // once.
      for (int m = 0; m < d; ++m) term *= y[tuple[m]];
      terms[t++] = term;
    } while (NextMinSqrIndex(tuple, n - 1));
  }
  return terms;
}

ZtVector ZtCosinusSrc2ParamTrafo::Transform(const ZtVector& v) {
  ZtVector y = Normalize(v);
  const int n = y.GetDim();
  double count = 1;
  // Each tuple yields two terms, a cosine and a sine.
  for (int d = 1; d <= mOrder && count <= INT_MAX; ++d) count += 2 * TupleCount(n, d);
  ZtVector terms(CheckedTermCount(count), 0);
  int t = 0;
  terms[t++] = 1.0;
  ZtArray<int> tuple;
  for (int d = 1; d <= mOrder && n > 0; ++d) {
    InitMinSqrIndex(tuple, d);
    do {
      double s = 0.0;
      // A repeated index adds its component again: tuple (0, 0) gives the cosine and sine of 2 *
      // y0.
      for (int m = 0; m < d; ++m) s += y[tuple[m]];
      terms[t++] = std::cos(s);
      terms[t++] = std::sin(s);
    } while (NextMinSqrIndex(tuple, n - 1));
  }
  return terms;
}

Zt1DFunctionsSrc2ParamTrafo::Zt1DFunctionsSrc2ParamTrafo(Zt1DFunctionSet* set, bool adopt, int order,
                                                         bool limitTotal)
    : mOrder(order), mLimitTotal(limitTotal) {
  SetFunctions(set, adopt);
}

Zt1DFunctionsSrc2ParamTrafo::~Zt1DFunctionsSrc2ParamTrafo() = default;

void Zt1DFunctionsSrc2ParamTrafo::SetFunctions(Zt1DFunctionSet* set, bool adopt) {
  ZtStoreCounted(mFunctions, set, adopt);
}

void Zt1DFunctionsSrc2ParamTrafo::SetOrder(int order, bool limitTotal) {
  mOrder = order;
  mLimitTotal = limitTotal;
  // Transform rebuilds the table only when it is empty or the dimension changed, so a new order
  // has to rebuild it here.
  CalcOrderIndices();
}

int Zt1DFunctionsSrc2ParamTrafo::GetFunctionCount() {
  CalcOrderIndices();
  return mSrcDim > 0 ? mExponents.GetCount() / mSrcDim : 1;
}

bool Zt1DFunctionsSrc2ParamTrafo::NextOrderIndex(ZtArray<int>& tuple, int order, bool limitTotal) {
  ZtArray<int> candidate;
  // Counts like an odometer: raise one place, clear those to its right. With order 2 and the total
  // limited, (0, 2) goes to (1, 0), and (1, 1) goes to (2, 0) because (1, 2) sums to 3. The work
  // is done on a copy, so tuple is unchanged when the answer is false.
  for (int p = tuple.GetCount() - 1; p >= 0; --p) {
    if (tuple[p] >= order) continue;
    candidate = tuple;
    candidate[p] += 1;
    int sum = 0;
    for (int k = 0; k < candidate.GetCount(); ++k) {
      if (k > p) candidate[k] = 0;
      sum += candidate[k];
    }
    // A rejected tuple has its smallest possible tail: move one place up.
    if (limitTotal && sum > order) continue;
    tuple = candidate;
    return true;
  }
  return false;
}

void Zt1DFunctionsSrc2ParamTrafo::CalcOrderIndices() {
  const int dim = mSrcDim;
  // The table size is known beforehand: (order + 1)^dim tuples, or with the
  // total-degree limit the binomial(order + dim, dim) of total degree <= order.
  double expected = 1;
  // Two dimensions at order 2 give 9 tuples, or 6 with the limit. An order of 0 or less leaves
  // only the tuple of zeros.
  if (mOrder > 0) {
    for (int k = 1; k <= dim && expected <= INT_MAX; ++k)
      expected = mLimitTotal ? expected * (mOrder + k) / k : expected * (mOrder + 1);
  }
  CheckedTermCount(expected * (dim > 0 ? dim : 1));
  ZtArray<int> tuple;
  InitMinSqrIndex(tuple, dim);
  // Starts at 1 for the tuple of zeros, which NextOrderIndex never reports.
  int count = 1;
  while (NextOrderIndex(tuple, mOrder, mLimitTotal)) ++count;
  ZtArray<int> table(count * dim);
  InitMinSqrIndex(tuple, dim);
  for (int t = 0; t < count; ++t) {
    for (int k = 0; k < dim; ++k) table[t * dim + k] = tuple[k];
    NextOrderIndex(tuple, mOrder, mLimitTotal);
  }
  // Table and dimension are replaced together at the end, so an earlier throw leaves the old pair
  // intact.
  mExponents = table;
  mTableDim = dim;
}

ZtVector Zt1DFunctionsSrc2ParamTrafo::Transform(const ZtVector& v) {
  Zt1DFunctionSet* functions = mFunctions;
  if (!functions) ZT_THROW(ZtErr::PtrInvalid);
  // A table made for another source dimension would pair exponents with the
  // wrong components.
  if (mExponents.GetCount() == 0 || mTableDim != mSrcDim) CalcOrderIndices();
  ZtVector y = Normalize(v);
  const int dim = y.GetDim();
  // The table follows the dimension given to SetSrcData; a vector of another size would not match
  // its rows.
  if (dim != mTableDim) ZT_THROW(ZtErr::DimMismatch);
  const int count = dim > 0 ? mExponents.GetCount() / dim : 0;
  ZtVector terms(count, 0);
  for (int t = 0; t < count; ++t) {
    double term = 1.0;
    // Exponents (0, 2) give function 0 of y0 times function 2 of y1.
    for (int k = 0; k < dim; ++k) term *= functions->Calc(mExponents[t * dim + k], y[k]);
    terms[t] = term;
  }
  return terms;
}
