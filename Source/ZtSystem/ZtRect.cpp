/*
 * Compares the point per axis against min and max, so reversed edges work.
 */
#include "ZtSystem/ZtRect.h"

#include <algorithm>

bool ZtRect::HasPoint(const ZtPoint& p) const {
  if (p.X() < std::min(mLeft, mRight) || p.X() > std::max(mLeft, mRight)) return false;
  return p.Y() >= std::min(mTop, mBottom) && p.Y() <= std::max(mTop, mBottom);
}
