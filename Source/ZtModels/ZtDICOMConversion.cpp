#include "ZtModels/ZtDICOMConversion.h"

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"

namespace {

constexpr int kTableSize = 1024;

// log10 L(j) as the standard's rational function of ln j.
double GSDFLuminance(double jnd) {
  constexpr double a = -1.3011877, b = -0.025840191, c = 0.080242636, d = -0.10320229, e = 0.13646699;
  constexpr double f = 0.02874562, g = -0.025468404, h = -0.0031978977, k = 0.00012992634, m = 0.0013635334;
  const double x = std::log(jnd);
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
  const double numerator = a + c * x + e * x2 + g * x3 + m * x4;
  const double denominator = 1 + b * x + d * x2 + f * x3 + h * x4 + k * x5;
  return std::pow(10.0, numerator / denominator);
}

// Entry n holds L(n + 1). A local static is initialised exactly once even
// when the first calls come from several threads at the same time.
const ZtVector& GSDFTable() {
  static const ZtVector table = [] {
    ZtVector t(kTableSize);
    for (int n = 0; n < kTableSize; ++n) t[n] = GSDFLuminance(n + 1.0);
    return t;
  }();
  return table;
}

}  // namespace

double ZtDICOMJNDToCdm2(double jnd) {
  return GSDFTable().InterpolateValue((jnd - 1) / (kTableSize - 1));
}

double ZtCdm2ToDICOMJND(double luminance) {
  if (std::isnan(luminance)) ZT_THROW(ZtErr::ArgErr);
  return 1 + (kTableSize - 1) * GSDFTable().InterpolateIndex(luminance);
}
