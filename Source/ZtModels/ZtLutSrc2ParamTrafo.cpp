/*
 * Samples an expansion into a grid over the normalised source colour and then answers from that
 * grid. The constructor checks the size, fills the table through a chain of trafos and keeps the
 * type's ranges. Transform normalises with the general conversion and returns a vector, while
 * ExpandInto normalises with the kept ranges and has the table write into the caller's buffer.
 */
#include "ZtModels/ZtLutSrc2ParamTrafo.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

void CheckTableSize(int gridSize, int axes, int params) {
  if (gridSize < 2 || axes < 1 || params < 1) ZT_THROW(ZtErr::ArgErr);
  // More axes than a colour type has: the normalised type does not exist.
  if (axes > 15) ZT_THROW(ZtErr::ArgErr);
  // Computed in double, so a huge grid cannot overflow before the comparison: 33 steps on 4 axes
  // with 10 parameters give 11859210 values and pass, with 15 parameters 17788815 and fail.
  const double values = std::pow(static_cast<double>(gridSize), axes) * params;
  if (values > ZtLutSrc2ParamTrafo::kMostTableValues) ZT_THROW(ZtErr::ArgErr);
}

}  // namespace

ZtLutSrc2ParamTrafo::ZtLutSrc2ParamTrafo(ZtSrc2ParamTrafo* expansion, bool adopt, int gridSize) {
  ZtSmartPtr<ZtSrc2ParamTrafo> held;
  // Held before the first check, so that an adopted expansion is also released when a later line
  // throws.
  ZtStoreCounted(held, expansion, adopt);
  if (!expansion) ZT_THROW(ZtErr::PtrInvalid);
  const int axes = expansion->GetSrcDim();
  const int params = expansion->GetDstDim(0);
  CheckTableSize(gridSize, axes, params);

  const unsigned long srcType = expansion->GetSrcType();
  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList(), true);
  // Grid coordinates are normalised, so the chain must turn them back into the source type before
  // the expansion sees them.
  chain->AddBack(new ZtDefaultColorTrafo(ZtColorType::Color2NormSpace(srcType), srcType), true);
  chain->AddBack(expansion, false);
  ZtArray<int> grid(axes);
  for (int k = 0; k < axes; ++k) grid[k] = gridSize;
  mTable.Init(chain, grid, 1);

  ZtColorType::GetMinMaxValues(srcType, axes, mTypeMin, mTypeMax);
  mSrcDim = axes;
  mParamCount = params;
  mSrcType = static_cast<int32_t>(srcType);
  mParamType = static_cast<int32_t>(expansion->GetDstType(0));
}

ZtVector ZtLutSrc2ParamTrafo::Transform(const ZtVector& v) {
  return mTable.Transform(ZtColorTrafo::Any2Norm(v));
}

int ZtLutSrc2ParamTrafo::ExpandInto(const ZtVector& v, double* params, int room) const {
  const int n = v.GetDim();
  if (n != mSrcDim || v.GetType() != TypeCode(mSrcType)) return -1;
  ZtVector normalised(n, ZtColorType::Color2NormSpace(TypeCode(mSrcType)));
  for (int k = 0; k < n; ++k) normalised[k] = (v[k] - mTypeMin[k]) / (mTypeMax[k] - mTypeMin[k]);
  return mTable.InterpolateInto(normalised, params, room);
}

int ZtLutSrc2ParamTrafo::Table::InterpolateInto(const ZtVector& normalised, double* out, int room) {
  const int m = GetDstDim(0);
  const int n = normalised.GetDim();
  const auto* nodes = static_cast<const double*>(GetCLUT().GetData());
  // Checked before the fixed arrays are filled and before out is touched, so a refusal leaves the
  // buffer as it was.
  if (m > room || n < 1 || n > kMostAxes || n != GetSrcDim() || !nodes) return -1;
  double frac[kMostAxes];
  int sizes[kMostAxes];
  FindInputCell(normalised, frac, sizes);
  double weights[1 << kMostAxes];
  CalcMethodWeights(GetInterpolationMethod(), frac, n, weights);
  // Corner c holds the first coordinate in its highest bit; the nodes run
  // with the last coordinate fastest.
  int64_t strides[kMostAxes];
  // Sizes 5, 5, 5 give strides 25, 5, 1; corner 4 (binary 100) then lies 25 nodes after the base.
  int64_t stride = 1;
  for (int k = n - 1; k >= 0; --k) {
    strides[k] = stride;
    stride *= sizes[k];
  }
  const int64_t base = GetBaseNode();
  for (int j = 0; j < m; ++j) out[j] = 0;
  for (int c = 0; c < (1 << n); ++c) {
    const double w = weights[c];
    if (w == 0) continue;
    int64_t node = base;
    for (int k = 0; k < n; ++k)
      if ((c >> (n - 1 - k)) & 1) node += strides[k];
    const double* values = nodes + node * m;
    for (int j = 0; j < m; ++j) out[j] += w * values[j];
  }
  return m;
}
