/*
 * Scores how far a measured colour is from a reference in hue and chroma. Setters and tests turn
 * their colours into XYZ, where two primaries can be added to give the reference of a secondary.
 * The shared Test step compares both in LCh and overwrites the two stored scores, so they must be
 * read before the next test.
 */
#include "ZtModels/ZtCMYQuality.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

namespace {

ZtVector ToXYZ(const ZtVector& colour) {
  return ZtColorConversion(ZtSpace::XYZ, colour);
}

}  // namespace

ZtCMYQuality::ZtCMYQuality() : mRed(ToXYZ(RedRGB())), mGreen(ToXYZ(GreenRGB())), mBlue(ToXYZ(BlueRGB())) {}

void ZtCMYQuality::SetRed(const ZtVector& red) {
  mRed = ToXYZ(red);
}

void ZtCMYQuality::SetGreen(const ZtVector& green) {
  mGreen = ToXYZ(green);
}

void ZtCMYQuality::SetBlue(const ZtVector& blue) {
  mBlue = ToXYZ(blue);
}

void ZtCMYQuality::TestRed(const ZtVector& measured) {
  Test(measured, mRed);
}

void ZtCMYQuality::TestGreen(const ZtVector& measured) {
  Test(measured, mGreen);
}

void ZtCMYQuality::TestBlue(const ZtVector& measured) {
  Test(measured, mBlue);
}

void ZtCMYQuality::TestYellow(const ZtVector& measured) {
  Test(measured, mRed + mGreen);
}

void ZtCMYQuality::TestMagenta(const ZtVector& measured) {
  Test(measured, mRed + mBlue);
}

void ZtCMYQuality::TestCyan(const ZtVector& measured) {
  Test(measured, mGreen + mBlue);
}

void ZtCMYQuality::Test(const ZtVector& measured, const ZtVector& reference) {
  const ZtVector m = ZtColorConversion(ZtSpace::LCh, ToXYZ(measured));
  const ZtVector r = ZtColorConversion(ZtSpace::LCh, ToXYZ(reference));
  // Hue is an angle, so the difference is brought into -180..180: 5 against 355 degrees gives
  // -350, then +10, a score of 1.
  double hue = m[2] - r[2];
  if (hue > 180.0) {
    hue -= 360.0;
  } else if (hue < -180.0) {
    hue += 360.0;
  }
  mHueQuality = std::clamp(hue / 10.0, -1.0, 1.0);
  mChromaQuality = std::clamp((m[1] - r[1]) / 10.0, -1.0, 1.0);
}
