/*
 * Estimates an output vector from known pairs of source and destination points.
 * ZtFuncInterpolation does its costly work in Init, which fits one model per point, so that
 * Transform only evaluates and blends them. ZtCombinedInterpolation starts from a given function
 * and subtracts its interpolated error, which it keeps between calls and drops when the points,
 * the function or its values change.
 */
#include "ZtCurves/ZtFuncInterpolation.h"

#include <utility>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMinSqrTrafo.h"

ZtVector ZtFuncInterpolation::CalcWeights(const ZtVector& x) {
  CheckPoints();
  const ZtMatrix& s = Src();
  const int n = s.Width();
  const double quarter = 0.25 * mRange;
  // c is at least 1, so the division below holds even at distance 0. With a range of 400, c is
  // 100: a point at distance 0 gets 1 and one at distance 10 gets 100 / 200 = 0.5 before
  // normalising.
  const double c = quarter > 1 ? quarter : 1;
  ZtVector w(n, 0);
  for (int j = 0; j < n; ++j) w[j] = c / (x.DistanceSqr(s.GetColVector(j)) + c);
  NormWeights(w);
  return w;
}

void ZtFuncInterpolation::Init(const ZtMatrix& src, const ZtMatrix& dst) {
  if (src.Width() < 1) ZT_THROW(ZtErr::ArgErr);
  const ZtMatrix oldSrc = GetSrcPoints();
  const ZtMatrix oldDst = GetDstPoints();
  const double oldRange = mRange;
  ZtArray<ZtSmartPtr<ZtTrafo>> oldCorrections = std::move(mCorrections);
  try {
    // The range must be set before the fits, because each of them calls CalcWeights.
    mRange = src.Max() - src.Min();
    ZtPointInterpolation::Init(src, dst);
    CalcCorrectionTrafos();
  } catch (...) {
    ZtPointInterpolation::Init(oldSrc, oldDst);
    mRange = oldRange;
    mCorrections = std::move(oldCorrections);
    throw;
  }
}

void ZtFuncInterpolation::CalcCorrectionTrafos() {
  const int n = PointCount();
  ZtArray<ZtSmartPtr<ZtTrafo>> corrections(n);
  for (int i = 0; i < n; ++i) corrections[i].Set(CalcCorrectionTrafo(i), true);
  mCorrections = std::move(corrections);
}

ZtTrafo* ZtFuncInterpolation::CalcCorrectionTrafo(int i) {
  const ZtMatrix& s = Src();
  const ZtMatrix& d = Dst();
  const int dim = s.Height();
  const int n = s.Width();
  ZtMinSqrTrafo* fit = new ZtMinSqrTrafo();
  try {
    // Quadratic models where there are more than 2^(d+1) points, affine ones
    // above 2^d, plain linear ones (no constant term) below.
    const double corners = dim < 62 ? static_cast<double>(1LL << dim) : 4.6e18;
    // For 3 source coordinates corners is 8: 17 points or more give a quadratic model, 9 to 16 an
    // affine one, 8 or fewer a linear one.
    if (n > 2 * corners) {
      fit->SetSrc2Param(new ZtPolynomSrc2ParamTrafo(2), true);
    } else if (n > corners) {
      fit->SetSrc2Param(new ZtPolynomSrc2ParamTrafo(1), true);
    } else {
      fit->SetSrc2Param(new ZtLinearSrc2ParamTrafo(), true);
    }
    const ZtVector si = s.GetColVector(i);
    // Taken as offsets, point i itself becomes the pair 0 -> 0, so a linear model without a
    // constant term still passes through it.
    const ZtMatrix srcOffsets = AddColVector(s, -1.0, si);
    const ZtMatrix dstOffsets = AddColVector(d, -1.0, d.GetColVector(i));
    const ZtVector u = CalcWeights(si);
    ZtMatrix weights(d.Height(), n, 0);
    for (int r = 0; r < d.Height(); ++r) weights.SetRowVector(r, u);
    fit->CalcTrafo(srcOffsets, dstOffsets, weights);
  } catch (...) {
    fit->Delete();
    throw;
  }
  return fit;
}

ZtVector ZtFuncInterpolation::Transform(const ZtVector& x) {
  const ZtVector w = CalcWeights(x);
  const ZtMatrix& s = Src();
  const ZtMatrix& d = Dst();
  const int m = d.Height();
  ZtVector y(m, d.GetType());
  y.Fill(0);
  for (int j = 0; j < w.GetDim(); ++j) {
    if (w[j] == 0) continue;
    ZtTrafo* fit = mCorrections[j];
    // The model was fitted on offsets, so it takes x relative to point j and its result is added
    // to that point's destination.
    y += w[j] * (d.GetColVector(j) + fit->Transform(x - s.GetColVector(j)));
  }
  y.SetType(d.GetType());
  return y;
}

ZtCombinedInterpolation::ZtCombinedInterpolation(ZtPointInterpolation* interpolation, ZtTrafo* func,
                                                 bool adopt) {
  ZtStoreCounted(mInner, interpolation, adopt);
  ZtStoreCounted(mFunc, func, adopt);
}

ZtCombinedInterpolation::~ZtCombinedInterpolation() = default;

void ZtCombinedInterpolation::SetPointTrafo(ZtPointInterpolation* interpolation, bool adopt) {
  ZtStoreCounted(mInner, interpolation, adopt);
}

void ZtCombinedInterpolation::SetFuncTrafo(ZtTrafo* func, bool adopt) {
  ZtStoreCounted(mFunc, func, adopt);
  mDelta = ZtMatrix();
}

void ZtCombinedInterpolation::SetFuncVectorSet(const ZtMatrix& values) {
  // An empty matrix makes CalcDeltaPoints evaluate f again.
  mFuncValues = values;
  mDelta = ZtMatrix();
}

void ZtCombinedInterpolation::Init(const ZtMatrix& src, const ZtMatrix& dst) {
  // The inner interpolation first: when it refuses the points nothing here
  // has changed.
  if (mInner) mInner->Init(src, dst);
  ZtPointInterpolation::Init(src, dst);
  mDelta = ZtMatrix();
}

void ZtCombinedInterpolation::CalcDeltaPoints() {
  if (!mFunc) return;
  ZtMatrix delta = mFuncValues.Width() >= 1 ? mFuncValues : mFunc->TransformMatrix(Src(), nullptr);
  delta -= Dst();
  mDelta = delta;
}

ZtVector ZtCombinedInterpolation::CalcWeights(const ZtVector& x) {
  if (!mInner) ZT_THROW(ZtErr::UnexpectedErr);
  return mInner->CalcWeights(x);
}

ZtVector ZtCombinedInterpolation::Transform(const ZtVector& x) {
  if (!mFunc) {
    if (!mInner) ZT_THROW(ZtErr::UnexpectedErr);
    return mInner->Transform(x);
  }
  ZtVector y = mFunc->Transform(x);
  if (mInner) {
    // An empty delta marks residuals not yet computed. They are f - dst, hence the minus below: f
    // = 12 at a point with dst = 10 leaves 2, and a weight of 1 there gives 12 - 2 = 10.
    if (mDelta.Height() == 0) CalcDeltaPoints();
    const ZtVector w = mInner->CalcWeights(x);
    y = y - mDelta * w;
  }
  y.SetType(Dst().GetType());
  return y;
}
