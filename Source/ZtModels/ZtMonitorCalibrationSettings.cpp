/*
 * Holds the targets of a display calibration and derives the target white from them. The sign of
 * the white mode picks the source: the stored XYZ, the display's own white or daylight of that
 * many kelvin. GetWhiteXYZ answers before any measurement, AdjustWhiteXYZ once a white has been
 * measured. Brightness and luminance exclude each other, each setter writing 0 to the other as the
 * mark for unset.
 */
#include "ZtModels/ZtMonitorCalibrationSettings.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"

namespace {

constexpr double kMinBrightness = 0.1;
constexpr double kMaxBrightness = 1.0;
// cd/m2
constexpr double kMinLuminance = 10.0;

// The colour scaled so that its Y becomes y. A colour of Y 0 has no scale
// that could give it another luminance.
ZtVector ScaledToY(ZtVector colour, double y) {
  if (colour[1] == 0.0) ZT_THROW_MSG(ZtErr::ArgErr, "a white of luminance 0 cannot be scaled");
  colour *= y / colour[1];
  return colour;
}

ZtVector DaylightXYZ(int kelvin) {
  return ZtSpectralConversion::KelvinWhite(kelvin);
}

}  // namespace

ZtMonitorCalibrationSettings::ZtMonitorCalibrationSettings()
    : mWhiteXYZ(D50XYZ()), mBlackXYZ(ZeroXYZ()), mHWCalibration(ZtSpace::RGB), mHWWhiteRGB(WhiteRGB()) {
  mHWCalibration.SetDim(3);
  for (int c = 0; c < 3; ++c) mHWCalibration.GetCurve(c).SetCurve(1.0);
}

void ZtMonitorCalibrationSettings::SetWhiteXYZ(const ZtVector& white) {
  mWhiteXYZ = ZtColorConversion(ZtSpace::XYZ, white);
}

void ZtMonitorCalibrationSettings::SetBlackXYZ(const ZtVector& black) {
  mBlackXYZ = ZtColorConversion(ZtSpace::XYZ, black);
}

ZtVector ZtMonitorCalibrationSettings::GetWhiteXYZ() const {
  // Scaling to its own Y changes no value; the call is there to throw for a stored white of Y 0.
  if (mWhiteMode < 0) return ScaledToY(mWhiteXYZ, mWhiteXYZ[1]);
  if (mWhiteMode == 0) return D50XYZ();
  ZtVector white = DaylightXYZ(mWhiteMode);
  // The luminance target acts on daylight whites only; the explicit white keeps its own Y.
  if (mLuminance > 0) white = ScaledToY(white, mLuminance);
  return white;
}

ZtVector ZtMonitorCalibrationSettings::AdjustWhiteXYZ(const ZtVector& measuredWhite) const {
  if (mWhiteMode == 0) return ZtColorConversion(ZtSpace::XYZ, measuredWhite);
  // Read without conversion, so outside mode 0 the measured white must already be XYZ.
  const double y = measuredWhite[1];
  if (mWhiteMode < 0) return ScaledToY(mWhiteXYZ, y);
  return ScaledToY(DaylightXYZ(mWhiteMode), y);
}

void ZtMonitorCalibrationSettings::SetBrightness(double brightness) {
  // Written as a negation so that NaN is turned away along with 0 and negative values.
  if (!(brightness > 0)) return;
  // A brightness of 0.05 becomes 0.1, and 80 becomes 1.
  mBrightness = std::clamp(brightness, kMinBrightness, kMaxBrightness);
  mLuminance = 0;
}

void ZtMonitorCalibrationSettings::SetLuminance(double luminance) {
  if (!(luminance > 0)) return;
  // There is a floor but no ceiling: 5 becomes 10, while 500 stays.
  mLuminance = std::max(luminance, kMinLuminance);
  mBrightness = 0;
}

void ZtMonitorCalibrationSettings::SetHWCalibration(ZtColorLinearization& lin) {
  mHWCalibration = lin;
}

void ZtMonitorCalibrationSettings::GetHWCalibration(ZtColorLinearization& lin) const {
  lin = mHWCalibration;
}

void ZtMonitorCalibrationSettings::SetEmulationGamut(int index, const ZtString& text) {
  mEmulationGamut = index;
  mEmulationGamutText = text;
}

int ZtMonitorCalibrationSettings::GetEmulationGamut(ZtString& text) const {
  text = mEmulationGamutText;
  return mEmulationGamut;
}
