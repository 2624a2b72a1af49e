#include "ZtModels/ZtLutSrc2ParamTrafo.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

void CheckTableSize(int gridSize, int axes, int params) {
  if (gridSize < 2 || axes < 1 || params < 1) ZT_THROW(ZtErr::ArgErr);
  const double values = std::pow(static_cast<double>(gridSize), axes) * params;
  if (values > ZtLutSrc2ParamTrafo::kMostTableValues) ZT_THROW(ZtErr::ArgErr);
}

}  // namespace

ZtLutSrc2ParamTrafo::ZtLutSrc2ParamTrafo(ZtSrc2ParamTrafo* expansion, bool adopt, int gridSize) {
  ZtSmartPtr<ZtSrc2ParamTrafo> held;
  ZtStoreCounted(held, expansion, adopt);
  if (!expansion) ZT_THROW(ZtErr::PtrInvalid);
  const int axes = expansion->GetSrcDim();
  const int params = expansion->GetDstDim(0);
  CheckTableSize(gridSize, axes, params);

  const unsigned long srcType = expansion->GetSrcType();
  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList(), true);
  chain->AddBack(new ZtDefaultColorTrafo(ZtColorType::Color2NormSpace(srcType), srcType), true);
  chain->AddBack(expansion, false);
  ZtArray<int> grid(axes);
  for (int k = 0; k < axes; ++k) grid[k] = gridSize;
  mTable.Init(chain, grid, 1);

  mSrcDim = axes;
  mParamCount = params;
  mSrcType = static_cast<int32_t>(srcType);
  mParamType = static_cast<int32_t>(expansion->GetDstType(0));
}

ZtVector ZtLutSrc2ParamTrafo::Transform(const ZtVector& v) {
  return mTable.Transform(ZtColorTrafo::Any2Norm(v));
}
