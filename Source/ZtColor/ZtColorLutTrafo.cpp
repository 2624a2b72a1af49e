/*
 * Fits a grid table's input bounds to a transform's source type ahead of sampling.
 */
#include "ZtColor/ZtColorLutTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

ZtColorLutTrafo::~ZtColorLutTrafo() = default;

void ZtColorLutTrafo::Init(ZtTrafo* trafo, const ZtArray<int>& gridPoints, int mode) {
  if (!trafo) ZT_THROW(ZtErr::PtrInvalid);
  const unsigned long type = trafo->GetSrcType();
  // The bounds go in before the base Init, which samples trafo.
  InitInLutBounds(ZtColorType::GetMinValues(type, ZtColorType::kFloat),
                  ZtColorType::GetMaxValues(type, ZtColorType::kFloat));
  ZtTrafoLutTrafo::Init(trafo, gridPoints, mode);
}
