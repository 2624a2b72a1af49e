/*
 * Converts a colour to the working type, derives one factor from its chroma and hue, and
 * multiplies the chroma channels by it. Transform reads chroma and hue from channels that depend
 * on the type, asks CalcFactor for the factor and leaves the multiplication to
 * ScaleChromaChannels, which the limiting passes use again. The result stays in the working type.
 */
#include "ZtColor/ZtScaleChroma.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace {
// Lab a and b beyond this are pulled back after an enlarging factor.
constexpr double kChromaLimit = 130.0;
// No limiting pass shrinks by more than this step.
constexpr double kSmallestStep = 0.95;
// Ten passes at the smallest step shrink the channels to about 0.6 of their value (0.95^10), which
// bounds the total pull-back.
constexpr int kLimitPasses = 10;
}  // namespace

ZtScaleChroma::ZtScaleChroma() {
  Init();
}

ZtScaleChroma::~ZtScaleChroma() = default;

void ZtScaleChroma::Init() {
  // Through the virtual operations, as a derived class may add to them.
  SetSrcChroma(ZtVector());
  SetChromaScaling(ZtVector());
  SetType(ZtSpace::Lab);
  SetMode(0, true);
}

void ZtScaleChroma::SetType(unsigned long type) {
  using namespace ZtSpace;
  if (type != HLS && type != HSV && type != LCh && type != LChu && type != Lab && type != Lcs && type != Luv)
    ZT_THROW(ZtErr::WrongDataType);
  mType = type;
}

void ZtScaleChroma::SetMode(int mode, bool limitChroma) {
  mMode = mode;
  mLimitChroma = limitChroma;
}

void ZtScaleChroma::SetChromaScaling(const ZtVector& factors) {
  mChromaScaling = factors;
}

void ZtScaleChroma::SetChromaScaling(double factor) {
  mChromaScaling = ZtVector(1, 0, factor);
}

void ZtScaleChroma::SetSrcChroma(const ZtVector& chroma) {
  mSrcChroma = chroma;
}

void ZtScaleChroma::SetSrcChroma(double chroma) {
  mSrcChroma = ZtVector(1, 0, chroma);
}

double ZtScaleChroma::CalcFactor(double chroma, double hue) {
  if (mMode < 0 || mMode > 2) ZT_THROW(ZtErr::ArgErr);
  const double position = hue / 360.0;
  const double s = mChromaScaling.GetDim() > 0 ? mChromaScaling.InterpolateValue(position) : 1.0;
  if (mMode == 0) return s;
  const double c0 = mSrcChroma.GetDim() > 0 ? mSrcChroma.InterpolateValue(position) : 100.0;
  // Without a positive reference the ratio below has no meaning, so the table factor applies in
  // full.
  if (c0 <= 0) return s;
  const double m = std::min(chroma / c0, 1.0);
  // With s = 2 and a chroma at half the reference (m = 0.5), mode 1 weighs 0.63 and returns 1.63,
  // mode 2 weighs 0.39 and returns 1.39. At m = 1 both weigh 0.86.
  const double weight = mMode == 1 ? 1 - std::exp(-2 * m) : 1 - std::exp(-2 * m * m);
  return 1 + weight * (s - 1);
}

void ZtScaleChroma::ScaleChromaChannels(ZtVector& colour, double factor) const {
  using namespace ZtSpace;
  if (mType == HLS) {
    colour[2] *= factor;
  } else if (mType == HSV || mType == LCh || mType == LChu) {
    colour[1] *= factor;
  } else {
    // Both channels take the same factor, which keeps their ratio and therefore the hue.
    colour[1] *= factor;
    colour[2] *= factor;
  }
}

ZtVector ZtScaleChroma::Transform(const ZtVector& colour) {
  using namespace ZtSpace;
  const unsigned long type = static_cast<unsigned long>(mType);
  ZtVector y = ZtColorConversion(type, colour);
  double chroma;
  double hue;
  if (type == HLS) {
    chroma = y[2];
    hue = y[0];
  } else if (type == HSV) {
    chroma = y[1];
    hue = y[0];
  } else if (type == LCh || type == LChu) {
    chroma = y[1];
    hue = y[2];
  } else {
    chroma = std::sqrt(y[1] * y[1] + y[2] * y[2]);
    hue = std::atan2(y[2], y[1]) * 180 / std::numbers::pi;
    // atan2 yields -180 to 180 degrees; -90 becomes 270, so that CalcFactor gets a table position
    // from 0 to 1.
    if (hue < 0) hue += 360;
  }
  const double f = CalcFactor(chroma, hue);
  ScaleChromaChannels(y, f);
  if (mLimitChroma && f > 1) {
    for (int pass = 0; pass < kLimitPasses; ++pass) {
      const ZtVector lab = ZtColorConversion(Lab, y);
      const double m = std::max(std::fabs(lab[1]), std::fabs(lab[2]));
      if (m <= kChromaLimit) break;
      ScaleChromaChannels(y, std::max(kChromaLimit / m, kSmallestStep));
    }
  }
  return y;
}
