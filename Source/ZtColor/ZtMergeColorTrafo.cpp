/*
 * Blends the results of two transforms, converting each to a common colour space first when one is
 * set. A space of 0 means none, and the base class then decides the destination type and
 * dimension.
 */
#include "ZtColor/ZtMergeColorTrafo.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

ZtMergeColorTrafo::ZtMergeColorTrafo() : ZtMergeTrafo(nullptr, nullptr, false, 0.5), mMergeDstSpace(0) {}

ZtMergeColorTrafo::ZtMergeColorTrafo(ZtTrafo* first, ZtTrafo* second, bool adopt, double factor,
                                     unsigned long dstSpace)
    : ZtMergeTrafo(first, second, adopt, factor), mMergeDstSpace(dstSpace) {}

ZtMergeColorTrafo::~ZtMergeColorTrafo() = default;

int ZtMergeColorTrafo::GetDstDim(int srcDim) const {
  if (mMergeDstSpace) return ZtColorType::GetDim(static_cast<unsigned long>(mMergeDstSpace));
  return ZtMergeTrafo::GetDstDim(srcDim);
}

unsigned long ZtMergeColorTrafo::GetDstType(unsigned long srcType) const {
  if (mMergeDstSpace) return static_cast<unsigned long>(mMergeDstSpace);
  return ZtMergeTrafo::GetDstType(srcType);
}

ZtVector ZtMergeColorTrafo::Result(ZtTrafo* trafo, const ZtVector& v) const {
  const ZtVector r = trafo->Transform(v);
  if (!mMergeDstSpace) return r;
  // Converted before the blend, so that both results have the same channels when they are added.
  return ZtColorConversion(static_cast<unsigned long>(mMergeDstSpace), r);
}

ZtVector ZtMergeColorTrafo::Transform(const ZtVector& v) {
  const double f = CalcMergeFactor(v);
  ZtTrafo* first = GetTrafo1();
  ZtTrafo* second = GetTrafo2();
  // A lone transform gives its result without weighting; with neither, the result is empty.
  if (!first) return second ? Result(second, v) : ZtVector();
  const ZtVector a = Result(first, v);
  if (!second) return a;
  // The factor is the share of the second transform: at 0.25, channel values of 40 and 80 give 30
  // + 20 = 50.
  return a * (1 - f) + Result(second, v) * f;
}
