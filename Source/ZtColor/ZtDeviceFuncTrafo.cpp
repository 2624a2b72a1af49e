#include "ZtColor/ZtDeviceFuncTrafo.h"

namespace {
// The polynomial order of each channel's fit.
constexpr int kOrder = 4;

// Row i of m as a one-row matrix of m's type.
ZtMatrix RowOf(const ZtMatrix& m, int i) {
  ZtMatrix row(1, m.Width(), m.GetType());
  row.SetRowVector(0, m.GetRowVector(i));
  return row;
}
}  // namespace

ZtDeviceFuncTrafo::~ZtDeviceFuncTrafo() = default;

void ZtDeviceFuncTrafo::CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) {
  mSrcType = src.GetType();
  mDstType = dst.GetType();
  mFits.ReSize(dst.Height());
  // Each channel is a fit of one row, so it takes its own row of weights.
  const bool perChannelWeights = weights.Width() > 0 && weights.Height() == dst.Height() && dst.Height() > 1;
  for (int i = 0; i < dst.Height(); ++i) {
    mFits[i].SetSrc2Param(new ZtDeviceFuncParamTrafo(kOrder, i), true);
    mFits[i].CalcTrafo(src, RowOf(dst, i), perChannelWeights ? RowOf(weights, i) : weights);
  }
}

ZtVector ZtDeviceFuncTrafo::Transform(const ZtVector& colour) {
  const int n = mFits.GetCount();
  ZtVector r(n, GetDstType(0));
  for (int i = 0; i < n; ++i) r[i] = mFits[i].Transform(colour)[0];
  return r;
}

ZtVector ZtDeviceFuncParamTrafo::Transform(const ZtVector& v) {
  ZtVector terms = ZtPolynomSrc2ParamTrafo::Transform(v);
  if (mChannel >= 0 && mChannel < v.GetDim()) terms *= v[mChannel];
  return terms;
}
