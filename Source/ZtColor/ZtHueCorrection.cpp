#include "ZtColor/ZtHueCorrection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

namespace {
// Below and above these lightnesses the hue is taken at the limit.
constexpr double kDarkest = 10.0;
constexpr double kLightest = 90.0;

// The compression of an opponent signal: a different curve on either side of 0.
double Compress(double v, double posExp, double posHalf, double negExp, double negHalf) {
  if (v > 0) {
    const double p = std::pow(v, posExp);
    return p / (p + posHalf);
  }
  if (v < 0) {
    const double p = std::pow(-v, negExp);
    return -p / (p + negHalf);
  }
  return 0;
}
}  // namespace

ZtHueCorrection::ZtHueCorrection() {
  Init();
}

ZtHueCorrection::~ZtHueCorrection() = default;

void ZtHueCorrection::Init() {
  // Cone responses from XYZ, then the opponent signals from the cones.
  ZtMatrix cones(3, 3, 0);
  cones.SetValues(3, 3, 0.2435, 0.8524, -0.0516, -0.3954, 1.1642, 0.0837, 0.0, 0.0, 0.6225);
  ZtMatrix opponents(3, 3, 0);
  opponents.SetValues(3, 3, 0.5967, 0.3654, 0.0, 0.9553, -1.2836, 0.0, -0.0248, 0.0, 0.0483);
  mModel = opponents * cones;
  mModelWhite = mModel * D50XYZ();
  mModelWhite /= mModelWhite[0];
}

unsigned long ZtHueCorrection::GetDstType(unsigned long) const {
  return ZtSpace::LCh;
}

ZtVector ZtHueCorrection::Transform(const ZtVector& colour) {
  ZtVector y = ZtColorConversion(ZtSpace::LCh, colour);
  ZtVector xyz;
  if (y[0] > kDarkest && y[0] < kLightest) {
    xyz = ZtColorConversion(ZtSpace::XYZ, colour);
  } else {
    ZtVector limited = y;
    limited[0] = std::clamp(y[0], kDarkest, kLightest);
    xyz = ZtColorConversion(ZtSpace::XYZ, limited);
  }
  ZtVector w = mModel * xyz;
  if (w[0] == 0) return y;
  w /= w[0];
  const double p = Compress(w[1] - mModelWhite[1], 0.925, 1.275, 1.125, 0.825);
  const double q = Compress(w[2] - mModelWhite[2], 0.75, 2.975, 1.225, 0.675);
  y[2] = std::atan2(-20 * q, p) * 180 / std::numbers::pi;
  return y;
}
