/*
 * Builds matrices of evenly stepped colours of one type, one colour per column: the surface of a
 * three-channel space, a full grid, or a full grid ordered to fill a rectangle. Each builder works
 * out its column count first and throws when that passes kZtMaxGridPoints, before the count is
 * cast to int and the matrix is made. ZtGetColorGrid2 hands types of fewer than two channels to
 * ZtGetColorGrid.
 */
#include "ZtCharts/ZtColorGrid.h"

#include <cmath>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtVector.h"

namespace {

// Surfaces wider than this would overflow the count before the bound test.
constexpr int kMaxSurfaceLevels = 1 << 16;

// count times factor, or "ZtArgErr" when it exceeds the grid bound.
long BoundedProduct(long count, long factor) {
  // Dividing the bound keeps the test itself from overflowing; the product is formed only once it
  // is known to fit.
  if (factor < 1 || count > kZtMaxGridPoints / factor) ZT_THROW_DETAIL(ZtErr::ArgErr, "grid too large");
  return count * factor;
}

}  // namespace

ZtMatrix ZtGetSurface(unsigned long type, int n) {
  if (n < 2) n = 21;
  if (ZtColorType::GetDim(type) != 3) ZT_THROW(ZtErr::ArgErr);
  if (n > kMaxSurfaceLevels) ZT_THROW_DETAIL(ZtErr::ArgErr, "grid too large");
  const long inner = n - 2L;
  // The whole cube less its inside: 3 levels give 27 - 1 = 26 colours.
  const long count = static_cast<long>(n) * n * n - inner * inner * inner;
  if (count > kZtMaxGridPoints) ZT_THROW_DETAIL(ZtErr::ArgErr, "grid too large");
  const ZtVector min = ZtColorType::GetMinValues(type, 0);
  const ZtVector max = ZtColorType::GetMaxValues(type, 0);
  ZtMatrix result(3, static_cast<int>(count), type);
  const int last = n - 1;
  auto level = [&](int k, int index) { return min[k] + (max[k] - min[k]) * index / last; };
  int column = 0;
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      const bool border = a == 0 || a == last || b == 0 || b == last;
      // Inside the a and b borders only the two faces of the third channel.
      for (int c = 0; c < n; c = border || c == last ? c + 1 : last) {
        result.Value(0, column) = level(0, a);
        result.Value(1, column) = level(1, b);
        result.Value(2, column) = level(2, c);
        ++column;
      }
    }
  }
  return result;
}

ZtMatrix ZtGetColorGrid(unsigned long type, int n) {
  if (n < 2) ZT_THROW(ZtErr::ArgErr);
  const int d = ZtColorType::GetDim(type);
  long count = 1;
  for (int k = 0; k < d; ++k) count = BoundedProduct(count, n);
  const ZtVector min = ZtColorType::GetMinValues(type, 0);
  const ZtVector max = ZtColorType::GetMaxValues(type, 0);
  ZtMatrix result(std::max(d, 0), static_cast<int>(count), type);
  for (long i = 0; i < count; ++i) {
    // The grid vector's values serve as fractions of each channel's range; four channels at 5
    // levels make 625 columns.
    const ZtVector g = ZtGetGridVector(i, d, n);
    for (int k = 0; k < d; ++k) result.Value(k, static_cast<int>(i)) = min[k] + (max[k] - min[k]) * g[k];
  }
  return result;
}

ZtMatrix ZtGetColorGrid2(unsigned long type, const ZtArray<int>& levels, int* layout) {
  const int given = levels.GetCount();
  int x = given > 0 ? levels[0] : 3;
  const int d = ZtColorType::GetDim(type);
  if (d < 2) return ZtGetColorGrid(type, x);
  std::vector<long> columns(static_cast<size_t>(d));
  std::vector<long> rows(static_cast<size_t>(d));
  long width = 1;
  long height = 1;
  for (int k = 0; k < d; ++k) {
    // Channels past the end of levels reuse the last one given.
    if (k < given) x = levels[k];
    if (x < 2) ZT_THROW(ZtErr::ArgErr);
    long c;
    if (k == 0) {
      c = 1;
    } else if (k == 1) {
      c = x;
    } else if (k == 2 || x > 3) {
      c = static_cast<long>(std::sqrt(static_cast<double>(x)));
    } else {
      // With 2 or 3 levels, a channel from the fourth on lies wholly along one side: four channels
      // at 3 levels get 1, 3, 1 and 3 columns, a layout of 9 by 9.
      c = columns[k - 1] == 1 ? x : 1;
    }
    columns[k] = c;
    // Rounded up so that the block has room for x levels: 5 levels take 2 columns by 3 rows.
    rows[k] = k == 0 ? x : (k == 1 ? 1 : (x + c - 1) / c);
    width = BoundedProduct(width, columns[k]);
    height = BoundedProduct(height, rows[k]);
  }
  // Called just for its check, as both sides can fit the bound while their product does not.
  BoundedProduct(width, height);
  if (layout) *layout = static_cast<int>(width);
  const ZtVector min = ZtColorType::GetMinValues(type, 0);
  const ZtVector max = ZtColorType::GetMaxValues(type, 0);
  ZtMatrix result(d, static_cast<int>(width * height), type);
  for (long y = 0; y < height; ++y) {
    for (long xi = 0; xi < width; ++xi) {
      const int column = static_cast<int>(y * width + xi);
      long rowStep = 1;
      long columnStep = 1;
      for (int k = 0; k < d; ++k) {
        // a and b are the channel's digits in the row and column numbers, earlier channels
        // changing fastest. Three channels at 3 levels make a layout 3 wide, where row 4, column 2
        // has the levels 1, 2 and 1.
        const long a = (y / rowStep) % rows[k];
        const long b = (xi / columnStep) % columns[k];
        const long steps = columns[k] * rows[k] - 1;
        result.Value(k, column) = (max[k] - min[k]) * static_cast<double>(a * columns[k] + b) / steps;
        rowStep *= rows[k];
        columnStep *= columns[k];
      }
    }
  }
  return result;
}
