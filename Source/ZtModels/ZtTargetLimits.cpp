/*
 * Clamps and formats calibration targets and turns a white definition into XYZ. WhiteOf checks
 * size and finiteness, converts by mode, then tests the chromaticity against a locus polygon
 * shared by all calls; an empty vector signals refusal.
 */
#include "ZtModels/ZtTargetLimits.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtRealColorTrafo.h"

namespace {

// The closed locus in CIE xy (row 0 x, row 1 y), clockwise around the
// neutral point; built once.
const ZtMatrix& Locus() {
  static const ZtMatrix locus = ZtRealColorTrafo().GetLocus();
  return locus;
}

bool Finite(const ZtVector& v) {
  for (int i = 0; i < v.GetDim(); ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

}  // namespace

long ZtTargetLimits::ClampKelvin(long kelvin) {
  return std::clamp(kelvin, kMinKelvin, kMaxKelvin);
}

double ZtTargetLimits::ClampLuminance(double luminance) {
  return std::clamp(luminance, kMinLuminance, kMaxLuminance);
}

std::string ZtTargetLimits::LuminanceText(double luminance) {
  if (!std::isfinite(luminance)) return "-";
  std::string text = ZtFormatNumber("%.2f", luminance);
  // Without a decimal point the trailing zeros are whole digits, and trimming would turn 100 into
  // 1.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  // Trimming 80.00 leaves "80.", so the bare point goes too.
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string ZtTargetLimits::BlackLuminanceText(double black) {
  std::string text = ZtFormatNumber("%.3f", black);
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

double ZtTargetLimits::ClampBlackLuminance(double black) {
  // Only the upper end is limited, since negative values and 0 carry meanings of their own.
  return std::min(black, kMaxBlackLuminance);
}

bool ZtTargetLimits::InsideSpectralLocus(double x, double y) {
  // A NaN would fail the comparison at each edge below and so pass as inside.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const ZtMatrix& locus = Locus();
  for (int j = 0; j + 1 < locus.Width(); ++j) {
    const double dx = locus(0, j + 1) - locus(0, j);
    const double dy = locus(1, j + 1) - locus(1, j);
    // Inside lies to the right of every edge of a clockwise outline.
    if (dx * (y - locus(1, j)) - dy * (x - locus(0, j)) >= 0) return false;
  }
  return true;
}

ZtVector ZtTargetLimits::WhiteOf(int mode, const ZtVector& definition) {
  const int size = mode == -1 ? 2 : 3;
  if (mode < -3 || mode > -1 || definition.GetDim() != size || !Finite(definition)) return ZtVector();
  const ZtVector& d = definition;
  ZtVector white;
  switch (mode) {
    case -1:
      // A chromaticity carries no luminance, so Y is set to 100.
      white = ZtCIEBaseConversion::Yxy2XYZ(ZtVector(3, ZtSpace::Yxy, 100.0, d[0], d[1]));
      break;
    case -2:
      white = ZtVector(3, ZtSpace::XYZ, d[0], d[1], d[2]);
      break;
    default:
      if (!(d[0] > 0 && d[0] <= kMaxLightness)) return ZtVector();
      white = ZtCIEBaseConversion::Lab2XYZ(ZtVector(3, ZtSpace::Lab, d[0], d[1], d[2]), D50XYZ());
      break;
  }
  const double sum = white[0] + white[1] + white[2];
  // Checked before the division by sum below, which gives x and y; XYZ 96.42, 100, 82.51 becomes
  // about 0.3457, 0.3585.
  if (!Finite(white) || !(white[1] > 0) || !(sum > 0)) return ZtVector();
  if (!InsideSpectralLocus(white[0] / sum, white[1] / sum)) return ZtVector();
  return white;
}
