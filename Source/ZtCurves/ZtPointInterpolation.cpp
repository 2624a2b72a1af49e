/*
 * Stores the paired point sets and turns weight vectors into points by matrix products, which also
 * lets CalcErrorV measure how well the weights rebuild their input.
 */
#include "ZtCurves/ZtPointInterpolation.h"

#include "ZtCore/ZtError.h"

void ZtPointInterpolation::Init(const ZtMatrix& src, const ZtMatrix& dst) {
  mSrc = src;
  mDst = dst;
}

ZtVector ZtPointInterpolation::CalcSrcPoint(const ZtVector& w) const {
  return mSrc * w;
}

ZtVector ZtPointInterpolation::CalcDstPoint(const ZtVector& w) const {
  return mDst * w;
}

ZtVector ZtPointInterpolation::CalcErrorV(const ZtVector& x) {
  return x - CalcSrcPoint(CalcWeights(x));
}

void ZtPointInterpolation::CheckPoints() const {
  if (mSrc.Width() < 1) ZT_THROW(ZtErr::ArgErr);
}
