/*
 * Keeps three primaries as XYZ vectors and changes their chromaticity, luminance or common white
 * independently. Input is converted to XYZ before use, and a primary's luminance is changed by
 * multiplying all three components alike, which leaves its chromaticity alone. The setters for the
 * primaries finish their calculations on local copies before they assign, so an exception on the
 * way leaves the old set complete.
 */
#include "ZtModels/ZtColorants.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtModels/ZtRGBXYZTrafo.h"

namespace {

// The colour c with its luminance (Y) made y; a colour without luminance
// has no scale that could give it one.
ZtVector WithY(ZtVector c, double y) {
  if (c[1] == 0.0) ZT_THROW_MSG(ZtErr::ArgErr, "a primary of luminance 0 cannot be scaled");
  // With c = (0.4, 0.2, 0.1) and y = 0.5 the factor is 2.5 and the result (1.0, 0.5, 0.25).
  c *= y / c[1];
  return c;
}

}  // namespace

ZtColorants::ZtColorants()
    : mRed(ZtColorConversion(ZtSpace::XYZ, RedRGB())),
      mGreen(ZtColorConversion(ZtSpace::XYZ, GreenRGB())),
      mBlue(ZtColorConversion(ZtSpace::XYZ, BlueRGB())),
      mScaling(3, 0, 1.0, 1.0, 1.0) {}

ZtColorants::~ZtColorants() = default;

void ZtColorants::SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  ZtVector r = ZtColorConversion(ZtSpace::XYZ, red);
  ZtVector g = ZtColorConversion(ZtSpace::XYZ, green);
  ZtVector b = ZtColorConversion(ZtSpace::XYZ, blue);
  mRed = r;
  mGreen = g;
  mBlue = b;
}

void ZtColorants::GetColorants(ZtVector& red, ZtVector& green, ZtVector& blue) const {
  red = mRed;
  green = mGreen;
  blue = mBlue;
}

void ZtColorants::SetPhosphors(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  ZtVector r = WithY(ZtColorConversion(ZtSpace::XYZ, red), mRed[1]);
  ZtVector g = WithY(ZtColorConversion(ZtSpace::XYZ, green), mGreen[1]);
  ZtVector b = WithY(ZtColorConversion(ZtSpace::XYZ, blue), mBlue[1]);
  mRed = r;
  mGreen = g;
  mBlue = b;
}

void ZtColorants::NormalizePhosphors(const ZtVector& white) {
  ZtVector r = mRed, g = mGreen, b = mBlue;
  Scale2White(r, g, b, white);
  mRed = r;
  mGreen = g;
  mBlue = b;
}

void ZtColorants::SetPhosphorIntensity(const ZtVector& intensity) {
  // The scaling is read at this moment; a later SetIntensity2YScaling does not touch primaries
  // already set.
  ZtVector r = WithY(mRed, intensity[0] * mScaling[0]);
  ZtVector g = WithY(mGreen, intensity[1] * mScaling[1]);
  ZtVector b = WithY(mBlue, intensity[2] * mScaling[2]);
  mRed = r;
  mGreen = g;
  mBlue = b;
}

void ZtColorants::SetIntensity2YScaling(const ZtVector& scaling) {
  if (scaling.GetDim() != 3) ZT_THROW(ZtErr::DimMismatch);
  mScaling = scaling;
}
