#ifndef TESTS_SUPPORT_ZTDISPLAYTESTKIT_H
#define TESTS_SUPPORT_ZTDISPLAYTESTKIT_H

// Displays that lcms2 plays for tests and benchmarks of display models:
// matrix/TRC profiles and the device-RGB-to-XYZ transform through one. Free
// of GoogleTest, so that benchmarks can use it too.

#include <lcms2.h>

#include <vector>

#include "ZtColor/ZtColorType.h"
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
    const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    cmsCIEXYZ out;
    cmsDoTransform(mTransform, in, &out, 1);
    return XYZ(scale * out.X, scale * out.Y, scale * out.Z);
  }

 private:
  cmsHTRANSFORM mTransform = nullptr;
};

}  // namespace zttest

#endif
