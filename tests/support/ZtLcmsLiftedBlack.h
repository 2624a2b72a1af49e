#ifndef TESTS_SUPPORT_ZTLCMSLIFTEDBLACK_H
#define TESTS_SUPPORT_ZTLCMSLIFTEDBLACK_H

// lcms2's black-point compensation as a peer of the XYZ renderings: a
// matrix/TRC profile (sRGB primaries, D50 white) whose tone curves lift the
// black, and lcms2's relative transforms from it to its XYZ profile with and
// without black-point compensation. Free of GoogleTest, so that the
// benchmark uses it too.

#include <lcms2.h>

#include <cmath>

namespace zttest {

// Tone curve y = (a x + b)^2.2 with the offset b = lift^(1 / 2.2) and
// a = 1 - b: y(0) = lift, y(1) = 1 (lcms2's parametric type 2). A profile
// closed by the caller.
inline cmsHPROFILE LcmsLiftedBlackProfile(double lift) {
  cmsCIExyY d50;
  cmsXYZ2xyY(&d50, cmsD50_XYZ());
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  const double gamma = 2.2;
  const double offset = std::pow(lift, 1 / gamma);
  const cmsFloat64Number params[3] = {gamma, 1 - offset, offset};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 2, params);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d50, &primaries, curves);
  cmsFreeToneCurve(curve);
  return profile;
}

// A relative colorimetric transform from an RGB profile to lcms2's XYZ
// profile in the given formats, with black-point compensation when asked and
// without lcms2's optimisations when asked; deleted by the caller.
inline cmsHTRANSFORM LcmsRGBToXYZTransform(cmsHPROFILE rgb, cmsUInt32Number inFormat,
                                           cmsUInt32Number outFormat, bool blackPointCompensation,
                                           bool optimise) {
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsUInt32Number flags = cmsFLAGS_NOCACHE;
  if (blackPointCompensation) flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
  if (!optimise) flags |= cmsFLAGS_NOOPTIMIZE;
  cmsHTRANSFORM t = cmsCreateTransform(rgb, inFormat, xyz, outFormat, INTENT_RELATIVE_COLORIMETRIC, flags);
  cmsCloseProfile(xyz);
  return t;
}

}  // namespace zttest

#endif
