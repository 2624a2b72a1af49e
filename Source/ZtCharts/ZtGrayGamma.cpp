#include "ZtCharts/ZtGrayGamma.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtOptimizeColorants.h"

namespace {

// The gamma answered when none can be measured.
constexpr double kDefaultGamma = 2.0;
// A gray level is usable when its channels lie within this range and differ
// by at most kMaxSpread.
constexpr double kMinLevel = 10.0;
constexpr double kMaxLevel = 245.0;
constexpr double kMaxSpread = 1.0;

ZtVector DefaultGammas() {
  return ZtVector(3, 0, kDefaultGamma, kDefaultGamma, kDefaultGamma);
}

// Measurements and devices without a type are taken as XYZ and RGB.
ZtMatrix TypedAs(ZtMatrix m, unsigned long type) {
  if (m.GetType() == 0) m.SetType(type);
  return m;
}

bool DarkerEverywhere(const ZtVector& black, const ZtVector& white) {
  return black[0] < white[0] && black[1] < white[1] && black[2] < white[2];
}

bool UsableGray(const ZtVector& rgb) {
  const double lo = rgb.Min(), hi = rgb.Max();
  return lo >= kMinLevel && hi <= kMaxLevel && hi - lo <= kMaxSpread;
}

// Sums, per XYZ component, of the gammas of usable gray levels between black
// and white. A level whose component sits at black's has no finite gamma in
// that component and is left out of it.
class GammaAverage {
 public:
  GammaAverage(const ZtVector& black, const ZtVector& white) : mBlack(black), mWhite(white) {}

  void Add(const ZtVector& rgb, const ZtVector& xyz) {
    if (!UsableGray(rgb)) return;
    for (int c = 0; c < 3; ++c) {
      const double relative = (xyz[c] - mBlack[c]) / (mWhite[c] - mBlack[c]);
      const double gamma = std::log(relative) / std::log(rgb[c] / 255.0);
      if (!std::isfinite(gamma)) continue;
      mSum[c] += gamma;
      ++mCount[c];
    }
  }

  ZtVector Result() const {
    ZtVector result = DefaultGammas();
    for (int c = 0; c < 3; ++c)
      if (mCount[c] > 0) result[c] = mSum[c] / mCount[c];
    return result;
  }

 private:
  ZtVector mBlack, mWhite;
  double mSum[3] = {0, 0, 0};
  int mCount[3] = {0, 0, 0};
};

}  // namespace

ZtVector TrafoToAvgGrayGamma(ZtTrafo& trafo) {
  const ZtVector blackRGB = BlackRGB(), whiteRGB = WhiteRGB();
  const ZtVector black = ZtCIEConversion(ZtSpace::XYZ, trafo.Transform(blackRGB));
  const ZtVector white = ZtCIEConversion(ZtSpace::XYZ, trafo.Transform(whiteRGB));
  if (!DarkerEverywhere(black, white)) return DefaultGammas();

  GammaAverage average(black, white);
  for (int level = 1; level <= 9; ++level) {
    const double t = level / 10.0;
    ZtVector rgb = whiteRGB * t;
    rgb += blackRGB * (1 - t);
    rgb.SetType(ZtSpace::RGB);
    average.Add(rgb, ZtCIEConversion(ZtSpace::XYZ, trafo.Transform(rgb)));
  }
  return average.Result();
}

ZtVector GetAvgGrayGamma(const ZtMatrix& rgb, const ZtMatrix& measured) {
  if (measured.Width() < 1) return DefaultGammas();
  const ZtMatrix xyz = ZtCIEConversionMatrix(ZtSpace::XYZ, TypedAs(measured, ZtSpace::XYZ));
  ZtVector black = xyz.GetColVector(0), white = black;
  for (int i = 1; i < xyz.Width(); ++i) {
    const ZtVector c = xyz.GetColVector(i);
    for (int k = 0; k < 3; ++k) {
      black[k] = std::min(black[k], c[k]);
      white[k] = std::max(white[k], c[k]);
    }
  }
  if (!DarkerEverywhere(black, white)) return DefaultGammas();

  GammaAverage average(black, white);
  const ZtMatrix device = TypedAs(rgb, ZtSpace::RGB);
  const int n = std::min(device.Width(), xyz.Width());
  for (int i = 0; i < n; ++i)
    average.Add(ZtColorConversion(ZtSpace::RGB, device.GetColVector(i)), xyz.GetColVector(i));
  return average.Result();
}

void GetBlackWhite(const ZtMatrix& device, const ZtMatrix& measured, ZtVector& black, ZtVector& white) {
  if (device.Width() < 2) {
    FindBlackWhite(measured, black, white);
    return;
  }
  const unsigned long type = device.GetType();
  const ZtVector k = measured.GetColVector(FindNextColVector(device, GetBlack(type, 1), nullptr));
  const ZtVector w = measured.GetColVector(FindNextColVector(device, GetWhite(type), nullptr));
  black = k;
  white = w;
}
