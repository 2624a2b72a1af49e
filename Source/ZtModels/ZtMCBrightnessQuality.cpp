/*
 * Rates the black level from the latest black and dark gray readings, all kept as XYZ. Readings
 * start at a huge placeholder, which makes the first real black the darkest one and lets
 * GetQuality recognise that something is still to be measured. White and 25 % gray serve only to
 * choose the dark gray patch.
 */
#include "ZtModels/ZtMCBrightnessQuality.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

namespace {

// Not measured yet.
constexpr double kUnmeasured = 10000.0;

ZtVector Unmeasured() {
  return ZtVector(3, ZtSpace::XYZ, kUnmeasured, kUnmeasured, kUnmeasured);
}

ZtVector ToXYZ(const ZtVector& colour) {
  return ZtColorConversion(ZtSpace::XYZ, colour);
}

double Sum(const ZtVector& v) {
  return v[0] + v[1] + v[2];
}

// The quality of a dark gray d away from black: -1 when it merges with
// black, 0 at 0.5, 1 from 5 on.
double DarkGrayQuality(double d) {
  static const double kDistance[] = {0.0, 0.15, 0.5, 3.0, 5.0};
  static const double kQuality[] = {-1.0, -0.1, 0.0, 0.1, 1.0};
  if (d <= kDistance[0]) return kQuality[0];
  for (int i = 1; i < 5; ++i) {
    if (d <= kDistance[i]) {
      // A distance of 1.75 lies halfway between 0.5 and 3, so the result is halfway between 0 and
      // 0.1: 0.05.
      const double t = (d - kDistance[i - 1]) / (kDistance[i] - kDistance[i - 1]);
      return kQuality[i - 1] + t * (kQuality[i] - kQuality[i - 1]);
    }
  }
  return kQuality[4];
}

}  // namespace

ZtMCBrightnessQuality::ZtMCBrightnessQuality()
    : mDarkGray(Unmeasured()),
      mBlack(Unmeasured()),
      mMinBlack(Unmeasured()),
      mWhite(D50XYZ()),
      mGray25(D50XYZ() * 0.125) {}

void ZtMCBrightnessQuality::Init() {
  mDarkGray = Unmeasured();
  mBlack = Unmeasured();
  mMinBlack = Unmeasured();
}

void ZtMCBrightnessQuality::DarkGrayMeasurement(const ZtVector& gray) {
  mDarkGray = ToXYZ(gray);
}

void ZtMCBrightnessQuality::WhiteMeasurement(const ZtVector& white) {
  mWhite = ToXYZ(white);
}

void ZtMCBrightnessQuality::Gray25Measurement(const ZtVector& gray) {
  mGray25 = ToXYZ(gray);
}

void ZtMCBrightnessQuality::BlackMeasurement(const ZtVector& black) {
  mBlack = ToXYZ(black);
  // Only Y decides which black is darker, but the whole colour is kept for the distance in
  // GetQuality.
  if (mMinBlack[1] > mBlack[1]) mMinBlack = mBlack;
}

ZtVector ZtMCBrightnessQuality::GetDarkGrayRGB() const {
  double gamma = 3.0;
  if (Sum(mWhite) > Sum(mGray25) && Sum(mGray25) > 0.0) {
    gamma = std::clamp(std::log(Sum(mGray25) / Sum(mWhite)) / std::log(0.25), 1.0, 3.0);
  }
  // Gamma 2.2 gives about 16.7; gamma 3 would give 34.6 and is held at 30.
  const double level = std::clamp(std::pow(0.0025, 1.0 / gamma) * 255.0, 8.0, 30.0);
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

double ZtMCBrightnessQuality::GetQuality() const {
  if (mBlack[1] >= kUnmeasured || mDarkGray[1] >= 1000.0) return 0.0;
  double quality = mDarkGray[1] > mBlack[1] ? DarkGrayQuality(mDarkGray.Distance(mBlack)) : -1.0;
  // Both additions push towards too bright: a black 2.5 away from the darkest one adds 0.5, a
  // black of length 6 adds another 0.5.
  quality += std::max(mBlack.Distance(mMinBlack) - 2.0, 0.0);
  quality += std::max(0.25 * mBlack.Length() - 1.0, 0.0);
  return std::clamp(quality, -1.0, 1.0);
}
