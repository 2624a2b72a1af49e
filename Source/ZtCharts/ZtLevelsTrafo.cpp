/*
 * Quantises each channel on its own: its position within the type's range is cut to a level and
 * scaled back.
 */
#include "ZtCharts/ZtLevelsTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorType.h"

ZtLevelsTrafo::~ZtLevelsTrafo() = default;

ZtVector ZtLevelsTrafo::Transform(const ZtVector& colour) {
  const unsigned long type = colour.GetType();
  if (!ZtColorType::IsColorSpace(type)) return colour;
  const ZtVector lo = ZtColorType::GetMinValues(type, ZtColorType::kByte);
  const ZtVector hi = ZtColorType::GetMaxValues(type, ZtColorType::kByte);
  const double levels = static_cast<double>(mLevels);
  ZtVector result(colour);
  for (int i = 0; i < colour.GetDim(); ++i) {
    const double range = hi[i] - lo[i];
    double u = 0.5;
    // With 4 levels, 0.6 of the range gives trunc(2.4) / 3 = 2/3. The top gives 4/3, which the
    // clamp cuts to 1; a single level would divide by zero.
    if (mLevels > 1) u = std::clamp(std::trunc(levels * (colour[i] - lo[i]) / range) / (levels - 1), 0.0, 1.0);
    result[i] = lo[i] + u * range;
  }
  return result;
}
