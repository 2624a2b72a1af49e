/*
 * Samples an image on a regular grid and returns the colours as matrix columns. Arguments are
 * checked first; each grid point is then computed in integers and passed to the sampler its mode
 * selects: a single pixel, a weighted 3 x 3 window or a search for the darkest pixel along the
 * diagonals.
 */
#include "MCLib/ZtPixMapToMatrix.h"

#include <algorithm>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtPixMap/ZtPixMap.h"

namespace {

// Grid coordinate k of n between a and b, in integer steps.
long GridCoordinate(long a, long b, long k, long n) {
  // A single sample takes the middle, which also avoids dividing by zero. Multiplying before
  // dividing makes the last point land on b: 0 to 10 in four steps gives 0, 3, 6, 10.
  return n == 1 ? (a + b) / 2 : a + k * (b - a) / (n - 1);
}

ZtVector WeightedWindow(const ZtPixMap& image, long x, long y, double centre, double edge, double corner) {
  const long width = static_cast<long>(image.GetWidth());
  const long height = static_cast<long>(image.GetHeight());
  // Smaller images have no full window, and the clamps below need an upper limit of at least 1.
  if (width < 3 || height < 3) return image.GetPixel(x, y);
  // The window is kept inside the image.
  const long cx = std::clamp(x, 1L, width - 2);
  // At y = 0 the centre moves to row 1, so the window covers rows 0 to 2.
  const long cy = std::clamp(y, 1L, height - 2);
  ZtVector sum = image.GetPixel(cx, cy) * centre;
  for (long dy = -1; dy <= 1; ++dy) {
    for (long dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const double weight = (dx == 0 || dy == 0) ? edge : corner;
      sum = sum + image.GetPixel(cx + dx, cy + dy) * weight;
    }
  }
  return sum;
}

bool Inside(const ZtPixMap& image, long x, long y) {
  return x >= 0 && y >= 0 && x < static_cast<long>(image.GetWidth()) && y < static_cast<long>(image.GetHeight());
}

// The darkest pixel (smallest channel sum) on the two diagonals through
// (x, y); a tie keeps the earlier one.
ZtVector DarkestOnDiagonals(const ZtPixMap& image, long x, long y, long radius) {
  ZtVector best = image.GetPixel(x, y);
  double bestSum = best.Sum();
  const auto consider = [&](long px, long py) {
    if (!Inside(image, px, py)) return;
    const ZtVector candidate = image.GetPixel(px, py);
    const double sum = candidate.Sum();
    // Strictly less, so revisiting the centre at k = 0 changes nothing.
    if (sum < bestSum) {
      best = candidate;
      bestSum = sum;
    }
  };
  for (long k = -radius; k <= radius; ++k) {
    consider(x + k, y + k);
    consider(x + k, y - k);
  }
  return best;
}

ZtVector Sample(const ZtPixMap& image, long x, long y, int mode) {
  switch (mode) {
    case 0:
      return image.GetPixel(x, y);
    case 1:
      return WeightedWindow(image, x, y, 1.0 / 9.0, 1.0 / 9.0, 1.0 / 9.0);
    case 2:
      // The weights add up to one: 0.2 + 4 * 0.12 + 4 * 0.08, so an even area keeps its colour.
      return WeightedWindow(image, x, y, 0.2, 0.12, 0.08);
    case 3:
      return DarkestOnDiagonals(image, x, y, 2);
    default:
      // Mode 4, since the caller has rejected everything outside 0 to 4.
      return DarkestOnDiagonals(image, x, y, 3);
  }
}

}  // namespace

ZtMatrix ZtPixMapToMatrix(const ZtPixMap& image, long x0, long y0, long x1, long y1, long nx, long ny,
                          int mode) {
  if (mode < 0 || mode > 4) ZT_THROW_MSG(ZtErr::ArgErr, "sampling mode outside 0 to 4");
  if (nx < 0 || ny < 0) ZT_THROW_MSG(ZtErr::ArgErr, "negative sample count");
  const unsigned long type = image.GetType();
  ZtMatrix samples(static_cast<int>(image.GetChannels()), static_cast<int>(nx * ny), type);
  for (long i = 0; i < nx; ++i) {
    const long x = GridCoordinate(x0, x1, i, nx);
    for (long j = 0; j < ny; ++j) {
      const long y = GridCoordinate(y0, y1, j, ny);
      ZtVector colour = Sample(image, x, y, mode);
      colour.SetType(type);
      // With ny = 3, sample (2, 1) goes to column 7.
      samples.SetColVector(static_cast<int>(i * ny + j), colour);
    }
  }
  return samples;
}
