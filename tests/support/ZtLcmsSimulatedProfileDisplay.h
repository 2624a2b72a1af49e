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

using Matrix3 = std::array<std::array<double, 3>, 3>;

inline Matrix3 Inverse(const Matrix3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
      r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
    }
  }
  return r;
}

// sRGB.icc through lcms2: relative XYZ (D50), adapted back to the profile's
// white with the inverse of its 'chad', scaled to the luminance.
class LcmsSimulatedProfileDisplay {
 public:
  explicit LcmsSimulatedProfileDisplay(double luminance)
      : mProfile(kSRGBProfile), mToXYZ(mProfile.Get()), mLuminance(luminance) {
    const auto* chad =
        mProfile.Get()
            ? static_cast<const cmsFloat64Number*>(cmsReadTag(mProfile.Get(), cmsSigChromaticAdaptationTag))
            : nullptr;
    Matrix3 m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (chad) {
      for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = chad[i];
    }
    mUnadapt = Inverse(m);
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
