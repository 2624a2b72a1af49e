/*
 * Maps a device colour to RGB by measuring it against four references derived from it. Transform
 * gets them from GetRefColors in the device's own type and sends colour and references through the
 * device transform to Lcs. It then stretches lightness between black and full value, scales chroma
 * by nearness to the saturated reference and reads the result as HSV. SetTrafo has to supply the
 * transform first.
 */
#include "ZtModels/ZtDeviceCompression.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"

namespace {

constexpr int kHue = 0;
constexpr int kSaturation = 1;
constexpr int kValue = 2;
constexpr int kL = 0;
constexpr int kC = 1;
constexpr int kS = 2;
constexpr double kFull = 100;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kLeastSpread = 0.01;
constexpr int kInkChannel = 3;

ZtVector WithHSV(const ZtVector& colour, int channel, double value, unsigned long type) {
  ZtVector hsv = ZtColorConversion(ZtSpace::HSV, colour);
  hsv[channel] = value;
  return ZtColorConversion(type, hsv);
}

// The CMY part of a reference computed with the black ink off, put into a
// copy of the colour.
ZtVector InkReference(const ZtVector& colour, const ZtVector& reference) {
  const ZtVector cmy = ZtColorConversion(ZtSpace::CMY, reference);
  ZtVector result = colour;
  for (int i = 0; i < 3; ++i) result[i] = cmy[i];
  return result;
}

double Distance(const ZtVector& a, const ZtVector& b) {
  double sum = 0;
  for (int i = 0; i < a.GetDim(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

}  // namespace

unsigned long ZtDeviceCompression::GetDstType(unsigned long) const {
  return ZtSpace::RGB;
}

void ZtDeviceCompression::SetTrafo(ZtTrafo* trafo, bool adopt) {
  ZtStoreCounted(mTrafo, trafo, adopt);
}

void ZtDeviceCompression::GetRefColors(const ZtVector& colour, ZtVector& fullValue, ZtVector& gray,
                                       ZtVector& saturated, ZtVector& black) {
  const unsigned long type = colour.GetType();
  black = GetBlack(type, 0);
  if (colour.GetDim() <= kInkChannel) {
    fullValue = WithHSV(colour, kValue, kFull, type);
    gray = WithHSV(colour, kSaturation, 0, type);
    saturated = WithHSV(colour, kSaturation, kFull, type);
    return;
  }
  // The ink is switched off before the HSV step so that hue and saturation come from the other
  // channels alone.
  ZtVector noBlack = colour;
  noBlack[kInkChannel] = 0;
  fullValue = InkReference(colour, WithHSV(noBlack, kValue, kFull, type));
  gray = InkReference(colour, WithHSV(noBlack, kSaturation, 0, type));
  saturated = InkReference(colour, WithHSV(noBlack, kSaturation, kFull, type));
  // InkReference copies the colour's own ink, so it has to be cleared here; gray is left out and
  // keeps it.
  fullValue[kInkChannel] = 0;
  saturated[kInkChannel] = 0;
}

ZtVector ZtDeviceCompression::Transform(const ZtVector& colour) {
  if (!mTrafo) ZT_THROW(ZtErr::ArgErr);
  ZtVector fullRef, grayRef, saturatedRef, blackRef;
  GetRefColors(colour, fullRef, grayRef, saturatedRef, blackRef);
  auto toLcs = [this](const ZtVector& c) { return ZtColorConversion(ZtSpace::Lcs, mTrafo->Transform(c)); };
  ZtVector b = toLcs(colour);
  const ZtVector full = toLcs(fullRef);
  const ZtVector gray = toLcs(grayRef);
  const ZtVector saturated = toLcs(saturatedRef);
  const ZtVector black = toLcs(blackRef);

  const double saturatedChroma = std::hypot(saturated[kC], saturated[kS]);
  // A device whose brightest colour is as dark as its black has no tonal
  // range to stretch: everything maps to lightness 0.
  const double range = full[kL] - black[kL];
  // With black at 10 and full value at 90, a lightness of 30 becomes 100 * 20 / 80 = 25.
  b[kL] = std::fabs(range) > 0 ? kFull * (b[kL] - black[kL]) / range : 0;

  const double toGray = Distance(b, gray);
  const double toSaturated = Distance(b, saturated);
  // Both divisions below need a divisor clear of zero; otherwise the chroma stays as it is.
  if (toGray + toSaturated > kLeastSpread && saturatedChroma > kLeastSpread) {
    const double r = toGray / (toGray + toSaturated);
    // At the gray reference r is 0 and w is 1, which keeps the chroma; at the saturated one w is 0
    // and k scales its chroma to 100. The tenth power confines the first case to near-neutrals: r
    // = 0.5 already gives w of about 0.001.
    const double w = std::pow(std::max(1 - r, 0.0), 10);
    const double k = w + (kFull / saturatedChroma) * (1 - w);
    b[kC] *= k;
    b[kS] *= k;
  }

  double hue = std::atan2(b[kS], b[kC]) * kDegreesPerRadian;
  // atan2 returns -180 to 180 degrees, so -90 becomes 270.
  if (hue < 0) hue += 360;
  const ZtVector hsv(3, ZtSpace::HSV, hue, std::hypot(b[kC], b[kS]), b[kL]);
  return ZtColorConversion(ZtSpace::RGB, hsv);
}
