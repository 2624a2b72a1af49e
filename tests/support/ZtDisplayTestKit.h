#ifndef TESTS_SUPPORT_ZTDISPLAYTESTKIT_H
#define TESTS_SUPPORT_ZTDISPLAYTESTKIT_H

// Displays that lcms2 plays for tests and benchmarks of display models:
// matrix/TRC profiles, the device-RGB-to-XYZ transform through one, colord's
// sRGB display (colord-data's profile, read at test time) with an absolute
// white and black, and colord's display chart; and the white a colour
// temperature names, from its definition (KelvinXY). Free of GoogleTest,
// so that benchmarks can use it too.

#include <lcms2.h>

#include <array>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

namespace zttest {

inline ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}
inline ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// A matrix/TRC profile of the sRGB primaries, a D50 white and one gamma on
// every channel; closed by the caller.
inline cmsHPROFILE LcmsGammaProfile(double gamma) {
  cmsCIExyY d50;
  cmsXYZ2xyY(&d50, cmsD50_XYZ());
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d50, &primaries, curves);
  cmsFreeToneCurve(curve);
  return profile;
}

// A matrix/TRC display profile (version 4.3, D50 media white) of three
// colorants on the scale white Y = 1 and three tabulated tone curves (samples
// over 0..1); closed by the caller.
inline cmsHPROFILE LcmsMatrixTRCProfile(const ZtVector (&colorants)[3], const ZtVector (&curves)[3]) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (!profile) return nullptr;
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigDisplayClass);
  cmsSetColorSpace(profile, cmsSigRgbData);
  cmsSetPCS(profile, cmsSigXYZData);
  const cmsTagSignature colorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                           cmsSigBlueColorantTag};
  const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    cmsCIEXYZ xyz{colorants[c][0], colorants[c][1], colorants[c][2]};
    cmsWriteTag(profile, colorantTags[c], &xyz);
    std::vector<float> samples(curves[c].GetDim());
    for (int k = 0; k < curves[c].GetDim(); ++k) samples[k] = static_cast<float>(curves[c][k]);
    cmsToneCurve* curve = cmsBuildTabulatedToneCurveFloat(
        nullptr, static_cast<cmsUInt32Number>(samples.size()), samples.data());
    cmsWriteTag(profile, curveTags[c], curve);
    cmsFreeToneCurve(curve);
  }
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  return profile;
}

// Device RGB (0..255) to XYZ (white Y = scale) through a profile's relative
// colorimetric transform, evaluated without lcms2's optimisations. The
// profile is only read while constructing.
class LcmsRGBToXYZ {
 public:
  explicit LcmsRGBToXYZ(cmsHPROFILE rgb) {
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    if (rgb && xyz)
      mTransform = cmsCreateTransform(rgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                      cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    if (xyz) cmsCloseProfile(xyz);
  }
  ~LcmsRGBToXYZ() {
    if (mTransform) cmsDeleteTransform(mTransform);
  }
  LcmsRGBToXYZ(const LcmsRGBToXYZ&) = delete;
  LcmsRGBToXYZ& operator=(const LcmsRGBToXYZ&) = delete;

  bool Ready() const { return mTransform != nullptr; }

  ZtVector operator()(const ZtVector& rgb, double scale) const {
    const cmsCIEXYZ out = Relative(rgb);
    return XYZ(scale * out.X, scale * out.Y, scale * out.Z);
  }

  // The relative XYZ (D50, white Y = 1) of device RGB (0..255).
  cmsCIEXYZ Relative(const ZtVector& rgb) const {
    const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    return RelativeOfUnit(in);
  }
  // The same of device RGB on 0..1.
  cmsCIEXYZ RelativeOfUnit(const double (&in)[3]) const {
    cmsCIEXYZ out;
    cmsDoTransform(mTransform, in, &out, 1);
    return out;
  }

 private:
  cmsHTRANSFORM mTransform = nullptr;
};

// CIELAB of an absolute colour relative to an absolute white, both taken on
// the scale of the white's Y.
inline cmsCIELab LabRelativeTo(const ZtVector& xyz, const ZtVector& white) {
  const cmsCIEXYZ w{white[0] / white[1], 1.0, white[2] / white[1]};
  const cmsCIEXYZ x{xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1]};
  cmsCIELab lab;
  cmsXYZ2Lab(&w, &lab, &x);
  return lab;
}

// CIEDE2000 (lcms2) of two absolute colours relative to a white.
// The chromaticity of the white a colour temperature names: CIE daylight
// (the D illuminants' locus, CIE 15: x from the temperature,
// y = -3.000 x² + 2.870 x - 0.275) from 4000 K on, where daylight is
// defined, and a black body's light (the Planckian locus, Kim et al.'s
// cubic spline of it) below. 6500 K: x 0.3128, y 0.3292.
inline std::array<double, 2> KelvinXY(double kelvin) {
  const double t = kelvin, t2 = t * t, t3 = t2 * t;
  if (t < 4000) {
    const double x = -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910;
    const double y = t <= 2222 ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
                               : -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867;
    return {x, y};
  }
  const double x = t <= 7000 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                             : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
  return {x, -3.0 * x * x + 2.870 * x - 0.275};
}

// That white at luminance Y, XYZ.
inline ZtVector KelvinWhite(double kelvin, double Y) {
  const auto [x, y] = KelvinXY(kelvin);
  return ZtVector(3, ZtSpace::XYZ, x / y * Y, Y, (1 - x - y) / y * Y);
}

inline double DeltaE2000(const ZtVector& a, const ZtVector& b, const ZtVector& white) {
  const cmsCIELab la = LabRelativeTo(a, white), lb = LabRelativeTo(b, white);
  return cmsCIE2000DeltaE(&la, &lb, 1, 1, 1);
}

// ΔE*ab of two absolute colours relative to a white.
inline double DeltaE76(const ZtVector& a, const ZtVector& b, const ZtVector& white) {
  const cmsCIELab la = LabRelativeTo(a, white), lb = LabRelativeTo(b, white);
  return cmsDeltaE(&la, &lb);
}

// CIELAB (D50) of an absolute colour, taken relative to an absolute white
// and moved from that white to D50 by a Bradford adaptation: what a
// profile's relative colorimetry predicts for the colour.
inline cmsCIELab LabAdaptedToD50(const ZtVector& xyz, const ZtVector& white) {
  const cmsCIEXYZ w{white[0] / white[1], 1.0, white[2] / white[1]};
  const cmsCIEXYZ relative{xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1]};
  cmsCIEXYZ adapted;
  cmsAdaptToIlluminant(&adapted, &w, cmsD50_XYZ(), &relative);
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &adapted);
  return lab;
}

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

// A profile's 'chad' as lcms2 reads it; the identity without one.
inline Matrix3 LcmsAdaptation(cmsHPROFILE profile) {
  Matrix3 m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const auto* chad =
      profile ? static_cast<const cmsFloat64Number*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag))
              : nullptr;
  if (chad) {
    for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = chad[i];
  }
  return m;
}

// The media white as lcms2 reads it, on Y = 100: 'wtpt' (D50 without it),
// in a version 4 profile taken through the inverse of 'chad'.
inline ZtVector LcmsMediaWhite(cmsHPROFILE profile) {
  const auto* tag = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
  const double wtpt[3] = {tag ? tag->X : 0.9642, tag ? tag->Y : 1.0, tag ? tag->Z : 0.8249};
  Matrix3 unadapt{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  if (cmsGetEncodedICCversion(profile) >= 0x4000000) unadapt = Inverse(LcmsAdaptation(profile));
  ZtVector media(3, ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i)
    media[i] = 100 * (unadapt[i][0] * wtpt[0] + unadapt[i][1] * wtpt[1] + unadapt[i][2] * wtpt[2]);
  return media;
}

// Opens a profile file for the time of a scope.
class LcmsProfileFile {
 public:
  explicit LcmsProfileFile(const char* path) : mProfile(cmsOpenProfileFromFile(path, "r")) {}
  ~LcmsProfileFile() {
    if (mProfile) cmsCloseProfile(mProfile);
  }
  LcmsProfileFile(const LcmsProfileFile&) = delete;
  LcmsProfileFile& operator=(const LcmsProfileFile&) = delete;
  cmsHPROFILE Get() const { return mProfile; }

 private:
  cmsHPROFILE mProfile;
};

// colord's sRGB profile as a display: the relative transform to XYZ, its
// white moved from D50 to D65 by a Bradford adaptation (the profile's own
// 'chad'), scaled to a white of 120 cd/m2, with a black of blackY cd/m2 (of
// the white's chromaticity) added.
class LcmsSRGBDisplay {
 public:
  static constexpr const char* kProfile = "/usr/share/color/icc/colord/sRGB.icc";
  static constexpr double kWhiteY = 120.0;
  static constexpr double kBlackY = 0.3;

  explicit LcmsSRGBDisplay(double blackY = kBlackY) : mToXYZ(LcmsProfileFile(kProfile).Get()) {
    cmsWhitePointFromTemp(&mD65, 6504);
    cmsxyY2XYZ(&mD65XYZ, &mD65);
    mBlack =
        ZtVector(3, ZtSpace::XYZ, mD65.x / mD65.y * blackY, blackY, (1 - mD65.x - mD65.y) / mD65.y * blackY);
  }

  bool Ready() const { return mToXYZ.Ready(); }

  // Absolute XYZ of device RGB (0..255).
  ZtVector Measure(const ZtVector& rgb) const {
    const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    return MeasureUnit(in);
  }
  // Absolute XYZ of device RGB on 0..1 (after a video-card table, say).
  ZtVector MeasureUnit(const double (&in)[3]) const {
    const cmsCIEXYZ relative = mToXYZ.RelativeOfUnit(in);
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, cmsD50_XYZ(), &mD65XYZ, &relative);
    ZtVector xyz(3, ZtSpace::XYZ, adapted.X, adapted.Y, adapted.Z);
    xyz *= kWhiteY;
    xyz += mBlack;
    return xyz;
  }

  ZtMatrix MeasureAll(const ZtMatrix& rgb) const {
    ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, Measure(rgb.GetColVector(i)));
    return xyz;
  }

 private:
  LcmsRGBToXYZ mToXYZ;
  cmsCIExyY mD65{};
  cmsCIEXYZ mD65XYZ{};
  ZtVector mBlack;
};

// The RGB patches of colord's display chart (percent, read with lcms2's
// CGATS parser) on the 0..255 scale; empty when the chart is missing.
inline ZtMatrix DisplayChart() {
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, "/usr/share/colord/ti1/display-normal.ti1");
  if (!it8) return ZtMatrix();
  const int rows = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  const int columns[3] = {cmsIT8FindDataFormat(it8, "RGB_R"), cmsIT8FindDataFormat(it8, "RGB_G"),
                          cmsIT8FindDataFormat(it8, "RGB_B")};
  ZtMatrix rgb(3, rows, ZtSpace::RGB);
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < 3; ++c) rgb(c, i) = cmsIT8GetDataRowColDbl(it8, i, columns[c]) * 2.55;
  cmsIT8Free(it8);
  return rgb;
}

}  // namespace zttest

#endif
