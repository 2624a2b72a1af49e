#ifndef TESTS_SUPPORT_ZTGAMUTTESTKIT_H
#define TESTS_SUPPORT_ZTGAMUTTESTKIT_H

// Small device models for the inverse searches' tests and a holder for the
// counted objects they make.

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "support/ZtMathTestKit.h"

namespace zttest {

// Takes over the one reference of a new counted object (null allowed).
template <class T>
ZtSmartPtr<T> Adopted(T* object) {
  ZtSmartPtr<T> held;
  held.Set(object, true);
  return held;
}

// RGB 0..255 to a Lab spread over L 0..100 and a, b -50..50: straight lines,
// so that distances in Lab follow the device grid.
inline TypedTrafo* NewLinearRGBToLab() {
  return new TypedTrafo(ZtSpace::RGB, 3, ZtSpace::Lab, 3, [](const ZtVector& v) {
    return ZtVector(3, ZtSpace::Lab, v[0] / 2.55, v[1] / 2.55 - 50, v[2] / 2.55 - 50);
  });
}

// A curved RGB-to-Lab device, so that the samples are not a regular lattice.
inline TypedTrafo* NewCurvedRGBToLab() {
  return new TypedTrafo(ZtSpace::RGB, 3, ZtSpace::Lab, 3, [](const ZtVector& v) {
    const double r = v[0] / 255, g = v[1] / 255, b = v[2] / 255;
    return ZtVector(3, ZtSpace::Lab, 100 * std::pow(0.2 * r + 0.7 * g + 0.1 * b, 0.45),
                    80 * (r - g) * (1 - 0.3 * b), 60 * (g - b) + 20 * r * r);
  });
}

}  // namespace zttest

#endif
