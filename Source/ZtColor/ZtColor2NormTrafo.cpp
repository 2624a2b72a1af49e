#include "ZtColor/ZtColor2NormTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafoList.h"

ZtColor2NormTrafo::ZtColor2NormTrafo(unsigned long colourType) {
  SetColorType(colourType);
}

ZtColor2NormTrafo::~ZtColor2NormTrafo() = default;

void ZtColor2NormTrafo::SetColorType(unsigned long colourType) {
  if (colourType == mColorType) return;
  if (colourType == ZtSpace::NoSpace) {
    // No type, no ranges: any colour with values then fails on the first one.
    mColorType = mNormType = 0;
    mMinValues = mRanges = ZtVector();
    return;
  }
  // Everything is computed before anything is stored, so that a type without
  // a normalised counterpart changes nothing.
  const unsigned long normType = ZtColorType::Color2NormSpace(colourType);
  const ZtVector minValues = ZtColorType::GetMinValues(colourType, ZtColorType::kFloat);
  const ZtVector ranges = ZtColorType::GetMaxValues(colourType, ZtColorType::kFloat) - minValues;
  mColorType = colourType;
  mNormType = normType;
  mMinValues = minValues;
  mRanges = ranges;
}

ZtVector ZtColor2NormTrafo::Transform(const ZtVector& colour) {
  const int n = colour.GetDim();
  ZtVector r(n, GetDstType(0));
  for (int i = 0; i < n; ++i) r[i] = (colour[i] - mMinValues[i]) / mRanges[i];
  return r;
}

void ZtColor2NormTrafo::InitProperties() {
  SetProperty(kZtTrafoPropChannelWise, "1");
  ZtColorTypeTrafo::InitProperties();
}

ZtNorm2ColorTrafo::~ZtNorm2ColorTrafo() = default;

ZtVector ZtNorm2ColorTrafo::Transform(const ZtVector& colour) {
  const int n = colour.GetDim();
  ZtVector r(n, GetDstType(0));
  const ZtVector& minValues = MinValues();
  const ZtVector& ranges = Ranges();
  for (int i = 0; i < n; ++i) r[i] = minValues[i] + colour[i] * ranges[i];
  return r;
}

namespace {
// CIE, device and other colour types have ranges of their own; normalised
// and untyped ends need no converter.
bool HasOwnRanges(unsigned long type) {
  const unsigned long spaceClass = ZtColorType::GetColorSpaceClass(type);
  return spaceClass == ZtSpace::CIESpace || spaceClass == ZtSpace::DevSpace ||
         spaceClass == ZtSpace::OtherSpace;
}
}  // namespace

void ZtColor2NormTrafoList(ZtTrafoList& list) {
  const unsigned long srcType = list.GetSrcType();
  const unsigned long dstType = list.GetDstType(0);
  if (HasOwnRanges(srcType)) list.AddFront(new ZtNorm2ColorTrafo(srcType), true);
  if (HasOwnRanges(dstType)) list.AddBack(new ZtColor2NormTrafo(dstType), true);
}
