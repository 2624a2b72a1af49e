/*
 * Fits a colour transform by least squares through an order-5 polynomial expansion that is first
 * tabulated on a grid; the base class gets the table as its source expansion and does the fit.
 */
#include "ZtModels/ZtColorLutMinSqrTrafo.h"

#include <cstdio>
#include <new>

#include "ZtCore/ZtError.h"
#include "ZtModels/ZtLutSrc2ParamTrafo.h"

void ZtColorLutMinSqrTrafo::CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) {
  std::printf("ZtColorLutMinSqrTrafo, order = %d, grid = %d\n", kOrder, mGridSize);
  std::fflush(stdout);
  ZtLutSrc2ParamTrafo* table = nullptr;
  try {
    ZtSmartPtr<ZtSrc2ParamTrafo> expansion;
    expansion.Set(new ZtPolynomSrc2ParamTrafo(kOrder), true);
    expansion->SetSrcData(src);
    table = new ZtLutSrc2ParamTrafo(expansion, false, mGridSize);
  } catch (const std::bad_alloc&) {
    // Exhausted memory leaves here as the library's own error, not as a standard exception.
    ZT_THROW(ZtErr::MemFullErr);
  }
  SetSrc2Param(table, true);
  ZtMinSqrTrafo::CalcTrafo(src, dst, weights);
}
