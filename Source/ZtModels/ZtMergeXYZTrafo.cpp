/*
 * Blends the XYZ results of two renderings by a fixed weight and passes the black and white points
 * on to both.
 */
#include "ZtModels/ZtMergeXYZTrafo.h"

#include "ZtColor/ZtColorType.h"

ZtMergeXYZTrafo::ZtMergeXYZTrafo(ZtXYZTrafoBase* first, ZtXYZTrafoBase* second, bool adopt, double weight)
    : ZtXYZTrafoBase(0), mWeight(weight) {
  if (first) mFirst.Set(first, adopt);
  if (second) mSecond.Set(second, adopt);
}

// The members go in reverse order of declaration, second first, each through
// the counted pointer's guarded release.
ZtMergeXYZTrafo::~ZtMergeXYZTrafo() = default;

void ZtMergeXYZTrafo::SetSrcBlack(const ZtVector& black) {
  if (mFirst) mFirst->SetSrcBlack(black);
  if (mSecond) mSecond->SetSrcBlack(black);
}

void ZtMergeXYZTrafo::SetSrcWhite(const ZtVector& white) {
  if (mFirst) mFirst->SetSrcWhite(white);
  if (mSecond) mSecond->SetSrcWhite(white);
}

void ZtMergeXYZTrafo::SetDstBlack(const ZtVector& black) {
  if (mFirst) mFirst->SetDstBlack(black);
  if (mSecond) mSecond->SetDstBlack(black);
}

void ZtMergeXYZTrafo::SetDstWhite(const ZtVector& white) {
  if (mFirst) mFirst->SetDstWhite(white);
  if (mSecond) mSecond->SetDstWhite(white);
}

ZtVector ZtMergeXYZTrafo::Transform(const ZtVector& colour) {
  if (!mFirst && !mSecond) return colour;
  // Converted once, so that both renderings start from the same XYZ values.
  const ZtVector c = ZtToXYZ(colour);
  // A lone rendering counts in full; the weight is not applied to it.
  if (!mSecond) return mFirst->Transform(c);
  if (!mFirst) return mSecond->Transform(c);
  ZtVector a = mFirst->Transform(c);
  ZtVector b = mSecond->Transform(c);
  // A weight of 0.25 turns results of 80 and 40 into 60 + 10 = 70. The weight is not limited here,
  // so one outside 0..1 extrapolates.
  a *= 1 - mWeight;
  b *= mWeight;
  a += b;
  return a;
}
