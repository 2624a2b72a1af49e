#ifndef TESTS_SUPPORT_ZTLCMSDISPLAY_H
#define TESTS_SUPPORT_ZTLCMSDISPLAY_H

// A display that lcms2 plays, and the chart a calibration measures on it:
// colord's sRGB profile and display chart (colord-data), read at test time.

#include <lcms2.h>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

namespace zttest {

// sRGB through a relative transform to XYZ, its white moved from D50 to D65
// by a Bradford adaptation, scaled to a white of 120 cd/m2, with a black of
// 0.3 cd/m2 (of the white's chromaticity) added.
class LcmsSRGBDisplay {
 public:
  static constexpr const char* kProfile = "/usr/share/color/icc/colord/sRGB.icc";
  static constexpr double kWhiteY = 120.0;
  static constexpr double kBlackY = 0.3;

  LcmsSRGBDisplay() {
    cmsHPROFILE srgb = cmsOpenProfileFromFile(kProfile, "r");
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    if (srgb && xyz)
      mTransform = cmsCreateTransform(srgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                      cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    if (srgb) cmsCloseProfile(srgb);
    if (xyz) cmsCloseProfile(xyz);
    cmsWhitePointFromTemp(&mD65, 6504);
    cmsxyY2XYZ(&mD65XYZ, &mD65);
    mBlack = ZtVector(3, ZtSpace::XYZ, mD65.x / mD65.y * kBlackY, kBlackY, (1 - mD65.x - mD65.y) / mD65.y * kBlackY);
  }
  ~LcmsSRGBDisplay() {
    if (mTransform) cmsDeleteTransform(mTransform);
  }
  LcmsSRGBDisplay(const LcmsSRGBDisplay&) = delete;
  LcmsSRGBDisplay& operator=(const LcmsSRGBDisplay&) = delete;

  bool Ready() const { return mTransform != nullptr; }

  // Absolute XYZ of device RGB (0..255).
  ZtVector Measure(const ZtVector& rgb) const {
    const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    cmsCIEXYZ relative, adapted;
    cmsDoTransform(mTransform, in, &relative, 1);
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
  cmsHTRANSFORM mTransform = nullptr;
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
