/*
 * Marks a colour range by measuring each colour against a search colour and putting the erase
 * colour in place of those on one side of the range.
 */
#include "ZtColor/ZtColorRangeTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"

ZtColorRangeTrafo::~ZtColorRangeTrafo() = default;

bool ZtColorRangeTrafo::IsInside(const ZtVector& colour) const {
  const int n = colour.GetDim();
  if (mSearch.GetDim() < n) ZT_THROW(ZtErr::IndexError);
  // A lone tolerance bounds the distance: with 5, an offset of (3, 4, 0) gives sqrt(25) = 5 and
  // still counts as inside.
  if (mRange.GetDim() <= 1) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += (colour[i] - mSearch[i]) * (colour[i] - mSearch[i]);
    const double tolerance = mRange.GetDim() == 1 ? mRange[0] : 0.0;
    return std::sqrt(sum) <= tolerance;
  }
  if (mRange.GetDim() < n) ZT_THROW(ZtErr::IndexError);
  for (int i = 0; i < n; ++i)
    if (mRange[i] >= 0 && std::fabs(colour[i] - mSearch[i]) > mRange[i]) return false;
  return true;
}

ZtVector ZtColorRangeTrafo::Transform(const ZtVector& colour) {
  ZtVector r = colour;
  const bool eraseInside = (mOptions & kEraseInside) != 0;
  // Equal flags mean erase: option set and inside, or option clear and outside.
  if (eraseInside == IsInside(colour)) r = mErase;
  // Runs last, so an erased colour loses its tested channels too.
  if (mOptions & kZeroTestedChannels) {
    const int n = std::min(mRange.GetDim(), r.GetDim());
    for (int i = 0; i < n; ++i)
      if (mRange[i] >= 0) r[i] = 0;
  }
  return r;
}

void ZtColorRangeTrafo::CalcEraseColor(unsigned long type) {
  ZtVector search = mSearch;
  search.SetType(type);
  const ZtVector rgb = ZtColorConversion(ZtSpace::RGB, search);
  const bool dark = rgb.Distance(WhiteRGB()) > rgb.Distance(BlackRGB());
  mErase = ZtColorConversion(type, WhiteRGB() * (dark ? 0.8 : 0.2));
}
