/*
 * Fits, by least squares, a matrix from the expansion terms of source columns to destination
 * columns, then applies it to single vectors. CalcTrafo does the fit through a pseudo-inverse and
 * stores the coefficients with the source dimension and type. The min-max and smooth variants run
 * it repeatedly, deriving new weights from the errors of an earlier fit. An expansion must be set
 * before fitting, and Transform throws while mSrcDim is 0.
 */
#include "ZtMath/ZtMinSqrTrafo.h"

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtSortVector.h"
#include "ZtMath/ZtStatistic.h"

namespace {

// The most terms of an expansion that are kept on the stack.
constexpr int kMaxBufferedTerms = 32;

// Relative to the largest singular value: if that is 50, values up to 0.00005 are dropped.
constexpr double kPseudoInverseCutOff = 1e-6;

// The parameter matrix: column j is the expansion of source column j.
ZtMatrix ExpandColumns(ZtSrc2ParamTrafo& expansion, const ZtMatrix& src) {
  const int n = src.Width();
  ZtMatrix params;
  for (int j = 0; j < n; ++j) {
    ZtVector column = expansion.Transform(src.GetColVector(j));
    // The number of terms is known only once the first column is expanded, so the matrix is sized
    // here.
    if (j == 0) params = ZtMatrix(column.GetDim(), n, 0);
    params.SetColVector(j, column);
  }
  return params;
}

double LargestAbs(const ZtMatrix& m) {
  return m.Width() && m.Height() ? std::fabs(m.AbsMax()) : 0.0;
}

}  // namespace

ZtMinSqrTrafo::~ZtMinSqrTrafo() = default;

ZtSrc2ParamTrafo* ZtMinSqrTrafo::Expansion() const {
  ZtSrc2ParamTrafo* expansion = mExpansion;
  if (!expansion) ZT_THROW(ZtErr::PtrInvalid);
  return expansion;
}

void ZtMinSqrTrafo::SetSrc2Param(ZtSrc2ParamTrafo* expansion, bool adopt) {
  ZtStoreCounted(mExpansion, expansion, adopt);
}

ZtVector ZtMinSqrTrafo::Transform(const ZtVector& v) {
  if (mSrcDim == 0) ZT_THROW(ZtErr::UndefProc);
  ZtSrc2ParamTrafo* expansion = Expansion();
  // An expansion that writes its terms straight into a buffer spares the
  // vector of terms; the product is the one ZtMatrix forms, summed from 0 in
  // column order.
  double terms[kMaxBufferedTerms];
  const int count = expansion->ExpandInto(v, terms, kMaxBufferedTerms);
  const int rows = mCoefficients.Height();
  const double* a = mCoefficients.Buffer();
  // A negative count means the terms are not in the buffer, so Transform supplies them as a
  // vector. More than 4 rows, or a count other than the matrix width, also takes the general
  // product.
  if (count < 1 || count != mCoefficients.Width() || rows < 1 || rows > 4 || !a)
    return mCoefficients * (count < 0 ? expansion->Transform(v) : ZtVector(count, 0, terms));
  // The rows are summed side by side: each sum keeps its order, and the
  // independent sums overlap instead of waiting on one another.
  double sums[4] = {0, 0, 0, 0};
  for (int c = 0; c < count; ++c) {
    const double t = terms[c];
    for (int row = 0; row < 4; ++row)
      if (row < rows) sums[row] += a[static_cast<long>(row) * count + c] * t;
  }
  ZtVector r(rows, mCoefficients.GetType());
  for (int row = 0; row < rows; ++row) r.Value(row) = sums[row];
  return r;
}

void ZtMinSqrTrafo::CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) {
  const int n = src.Width();
  if (dst.Width() != n) ZT_THROW(ZtErr::ArgErr);
  const bool weighted = weights.Width() >= 1;
  // Weights have the shape of dst, one per component and column; a matrix without columns means an
  // unweighted fit.
  if (weighted && (weights.Width() != n || weights.Height() != dst.Height())) ZT_THROW(ZtErr::IndexError);
  ZtSrc2ParamTrafo* expansion = Expansion();
  expansion->SetSrcData(src);
  ZtMatrix params = ExpandColumns(*expansion, src);

  ZtMatrix coefficients;
  if (!weighted) {
    coefficients = dst * params.PseudoInv(kPseudoInverseCutOff);
  } else {
    // Each destination row is its own weighted problem.
    for (int i = 0; i < dst.Height(); ++i) {
      ZtMatrix weighted(params);
      ZtMatrix target(1, n, 0);
      for (int j = 0; j < n; ++j) {
        const double w = weights(i, j);
        // Scaling the terms and the target of column j by w scales its residual by w, so a weight
        // of 2 makes its squared error count 4 times.
        for (int k = 0; k < weighted.Height(); ++k) weighted(k, j) *= w;
        target(0, j) = dst(i, j) * w;
      }
      ZtMatrix row = target * weighted.PseudoInv(kPseudoInverseCutOff);
      if (i == 0) coefficients = ZtMatrix(dst.Height(), row.Width(), 0);
      coefficients.SetRowVector(i, row.GetRowVector(0));
    }
  }
  coefficients.SetType(dst.GetType());
  // The members change only after the whole fit, so an exception before this keeps the earlier
  // coefficients.
  mCoefficients = coefficients;
  mSrcDim = src.Height();
  mSrcType = src.GetType();
}

void ZtMinSqrTrafo::CalcMinMaxTrafo(const ZtMatrix& src, const ZtMatrix& dst, int steps) {
  ZtMatrix uniform(dst.Height(), dst.Width(), 0);
  uniform.Fill(1.0);
  CalcTrafo(src, dst, uniform);
  ZtMatrix residuals = dst - TransformMatrix(src, nullptr);
  double best = LargestAbs(residuals);
  ZtMatrix magnitudes(residuals);
  for (int r = 0; r < magnitudes.Height(); ++r)
    for (int c = 0; c < magnitudes.Width(); ++c) magnitudes(r, c) = std::fabs(magnitudes(r, c));
  ZtMatrix bestWeights = uniform;

  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // Weights move from 1 towards the error magnitudes of the first, uniform fit: with 4 steps, a
    // magnitude of 5 gives 1 + 4 * 0.25 = 2 in step 1 and 5 in step 4.
    ZtMatrix w = uniform + (magnitudes - uniform) * t;
    CalcTrafo(src, dst, w);
    double largest = LargestAbs(dst - TransformMatrix(src, nullptr));
    if (largest < best) {
      best = largest;
      bestWeights = w;
    }
  }
  // The last weights tried need not be the best, so the fit is repeated with those that gave the
  // smallest largest error.
  CalcTrafo(src, dst, bestWeights);
}

void ZtMinSqrTrafo::CalcSmoothTrafo(const ZtMatrix& src, const ZtMatrix& dst, double quantile) {
  CalcTrafo(src, dst, ZtMatrix());
  ZtVector errors;
  ZtCalcErrorVector(dst, TransformMatrix(src, nullptr), errors, nullptr);
  double threshold;
  if (quantile > 0) {
    // A copy is sorted because errors[j] must still belong to column j when the weights are set.
    ZtVector sorted(errors);
    ZtSortVector(sorted, false).Sort();
    threshold = sorted.InterpolateValue(quantile);
  } else {
    threshold = 2.0 * errors.Average(-1, -1);
  }
  ZtMatrix weights(dst.Height(), dst.Width(), 0);
  for (int j = 0; j < dst.Width(); ++j) {
    // Columns above the threshold keep a small weight; squared, 0.001 leaves them a millionth of
    // the normal influence.
    const double w = errors[j] <= threshold ? 1.0 : 0.001;
    for (int i = 0; i < dst.Height(); ++i) weights(i, j) = w;
  }
  CalcTrafo(src, dst, weights);
}

ZtMatrix ZtMinSqrTrafo::CalcOptimalMatrix(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) {
  ZtMinSqrTrafo fit;
  fit.SetSrc2Param(new ZtLinearSrc2ParamTrafo, true);
  fit.CalcTrafo(src, dst, weights);
  return fit.GetSrc2ParamMatrix();
}
