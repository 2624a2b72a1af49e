#ifndef TESTS_SUPPORT_ZTLCMSSIMULATEDPROFILEDISPLAY_H
#define TESTS_SUPPORT_ZTLCMSSIMULATEDPROFILEDISPLAY_H

// lcms2's view of a display described by the sRGB profile, as the monitor
// simulation's "Profile" key models one: the profile's colours adapted back
// from D50 with the inverse of its 'chad', scaled so that white has the
// given luminance. An outside reference for the measuring tests.

#include <lcms2.h>

#include <array>

#include "support/ZtDisplayTestKit.h"

namespace zttest {

constexpr const char* kSRGBProfile = "/usr/share/color/icc/sRGB.icc";

// sRGB.icc through lcms2: relative XYZ (D50), adapted back to the profile's
// white with the inverse of its 'chad', scaled to the luminance.
class LcmsSimulatedProfileDisplay {
 public:
  explicit LcmsSimulatedProfileDisplay(double luminance)
      : mProfile(kSRGBProfile), mToXYZ(mProfile.Get()), mLuminance(luminance) {
    mUnadapt = Inverse(LcmsAdaptation(mProfile.Get()));
    if (Ok()) mWhiteY = Relative({1, 1, 1})[1];
  }
  bool Ok() const { return mToXYZ.Ready(); }

  // rgb 0..1; the display's XYZ in cd/m².
  std::array<double, 3> Absolute(const std::array<double, 3>& rgb, double black = 0.0) const {
    const std::array<double, 3> xyz = Relative(rgb);
    const std::array<double, 3> white = Relative({1, 1, 1});
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = mLuminance * xyz[i] / mWhiteY + black * white[i] / mWhiteY;
    return out;
  }

 private:
  std::array<double, 3> Relative(const std::array<double, 3>& rgb) const {
    const double in[3] = {rgb[0], rgb[1], rgb[2]};
    const cmsCIEXYZ d50 = mToXYZ.RelativeOfUnit(in);
    const double v[3] = {d50.X, d50.Y, d50.Z};
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
      out[i] = mUnadapt[i][0] * v[0] + mUnadapt[i][1] * v[1] + mUnadapt[i][2] * v[2];
    return out;
  }

  LcmsProfileFile mProfile;
  LcmsRGBToXYZ mToXYZ;
  Matrix3 mUnadapt{};
  double mWhiteY = 1.0;
  double mLuminance;
};

}  // namespace zttest

#endif
