/*
 * Three vector transforms: a matrix product, a component-wise scaling and a change of dimension
 * and type. Each returns a new result and leaves its input unaltered.
 */
#include "ZtMath/ZtMatrixTrafo.h"

#include <algorithm>

ZtMatrixTrafo::ZtMatrixTrafo(const ZtMatrix& m) : mMatrix(m) {}

ZtMatrixTrafo::~ZtMatrixTrafo() = default;

ZtVector ZtMatrixTrafo::Transform(const ZtVector& v) {
  if (mMatrix.Width() < 1) return v;
  return mMatrix * v;
}

ZtFactorTrafo::ZtFactorTrafo(const ZtVector& factors) : mFactors(factors) {}

ZtFactorTrafo::~ZtFactorTrafo() = default;

ZtVector ZtFactorTrafo::Transform(const ZtVector& v) {
  ZtVector result(v);
  // With 3 components and 2 factors only the first two are scaled; factors beyond the input's
  // dimension are ignored.
  const int n = std::min(v.GetDim(), mFactors.GetDim());
  for (int i = 0; i < n; ++i) result[i] *= mFactors[i];
  return result;
}

ZtSetDimTypeTrafo::ZtSetDimTypeTrafo(unsigned long dim, unsigned long type)
    : mDim(static_cast<int>(dim)), mType(type) {}

ZtSetDimTypeTrafo::~ZtSetDimTypeTrafo() = default;

ZtVector ZtSetDimTypeTrafo::Transform(const ZtVector& v) {
  ZtVector result(v);
  if (v.GetDim() == mDim && v.GetType() == mType) return result;
  result.SetDim(mDim);
  result.SetType(mType);
  return result;
}

void ZtSetDimTypeTrafo::InitProperties() {
  SetProperty(kZtTrafoPropChannelWise, "1");
}
