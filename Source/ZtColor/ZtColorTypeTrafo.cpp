/*
 * Derives both dimensions from the colour types the transform reports, so they cannot disagree.
 */
#include "ZtColor/ZtColorTypeTrafo.h"

#include "ZtColor/ZtColorType.h"

int ZtColorTypeTrafo::GetSrcDim() const {
  return ZtColorType::GetDim(GetSrcType());
}

int ZtColorTypeTrafo::GetDstDim(int /*srcDim*/) const {
  return ZtColorType::GetDim(GetDstType(GetSrcType()));
}
