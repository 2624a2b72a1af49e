#ifndef TESTS_ZTICC_ZTICCDEVICEGRID_H
#define TESTS_ZTICC_ZTICCDEVICEGRID_H

// A regular grid over a colour type's own value ranges, for holding profile
// transforms against lcms2 on the same colours.

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"

namespace zticc_test {

// steps values per channel from the type's minimum to its maximum, the last
// channel varying fastest.
inline std::vector<ZtVector> DeviceGrid(unsigned long type, int steps) {
  const int dim = ZtColorType::GetDim(type);
  int total = 1;
  for (int i = 0; i < dim; ++i) total *= steps;
  std::vector<ZtVector> grid;
  for (int k = 0; k < total; ++k) {
    ZtVector v(dim, type);
    int rest = k;
    for (int c = dim - 1; c >= 0; --c) {
      const double lo = ZtColorType::GetMinValue(type, c), hi = ZtColorType::GetMaxValue(type, c);
      v[c] = lo + (hi - lo) * (rest % steps) / (steps - 1);
      rest /= steps;
    }
    grid.push_back(v);
  }
  return grid;
}

}  // namespace zticc_test

#endif
