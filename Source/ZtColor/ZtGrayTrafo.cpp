/*
 * Converts between colours and a single gray channel, and tests whether a transform keeps neutral
 * colours neutral. TrafoToGrayTrafo joins the two parts: it puts the converter from gray in front
 * of the chain, measures the chain as it then stands, and may close it with the converter back to
 * gray.
 */
#include "ZtColor/ZtGrayTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtTrafoList.h"

ZtAny2GrayTrafo::ZtAny2GrayTrafo(unsigned long srcType) : ZtColorTrafo(srcType, ZtSpace::GRAY) {}

ZtAny2GrayTrafo::~ZtAny2GrayTrafo() = default;

ZtVector ZtAny2GrayTrafo::Transform(const ZtVector& colour) {
  if (colour.GetDim() >= 4) return ZtVector(1, ZtSpace::GRAY, colour[3]);
  return ZtColorConversion(ZtSpace::GRAY, colour);
}

ZtGray2AnyTrafo::ZtGray2AnyTrafo(unsigned long dstType) : ZtColorTrafo(ZtSpace::GRAY, dstType) {}

ZtGray2AnyTrafo::~ZtGray2AnyTrafo() = default;

ZtVector ZtGray2AnyTrafo::Transform(const ZtVector& gray) {
  const unsigned long type = GetDstType(0);
  if (ZtColorType::GetDim(type) >= 4) {
    ZtVector r = GetWhite(type);
    // For LabX a gray of 40 gives 100, 0, 0, 40, from which ZtAny2GrayTrafo reads the 40 back.
    r[3] = gray[0];
    return r;
  }
  return ZtColorConversion(type, gray);
}

bool TrafoPreservesGray(ZtTrafo* trafo, double tolerance) {
  if (!trafo) return false;
  const unsigned long srcType = trafo->GetSrcType();
  const unsigned long dstType = trafo->GetDstType(0);
  const ZtVector srcWhite = GetWhite(srcType);
  const ZtVector srcBlack = GetBlack(srcType, 2);
  const ZtVector dstWhite = GetWhite(dstType);
  const ZtVector dstBlack = GetBlack(dstType, 2);
  const double length = dstWhite.Distance(dstBlack);
  if (length <= 0) return true;
  for (int step = 0; step <= 10; ++step) {
    const double t = step / 10.0;
    const ZtVector y = trafo->Transform(srcWhite + (srcBlack - srcWhite) * t);
    // The point of the destination axis as far from its white as y is.
    const ZtVector onAxis = dstWhite + (dstBlack - dstWhite) * (y.Distance(dstWhite) / length);
    // A change of tone along the axis is no deviation: a Lab result of 70, 0, 0 lies 30 from
    // white, and its axis point is the same 70, 0, 0.
    if (onAxis.Distance(y) / length > tolerance) return false;
  }
  return true;
}

void TrafoToGrayTrafo(ZtTrafoList& chain, bool force, bool skip, double tolerance) {
  // The source type has to be read before the front converter goes in, which makes the chain start
  // in gray.
  const unsigned long srcType = chain.GetSrcType();
  const unsigned long dstType = chain.GetDstType(0);
  if (srcType != ZtSpace::GRAY) chain.AddFront(new ZtGray2AnyTrafo(srcType), true);
  if (skip) return;
  if (force || TrafoPreservesGray(&chain, tolerance)) chain.AddBack(new ZtAny2GrayTrafo(dstType), true);
}
