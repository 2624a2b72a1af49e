#ifndef TESTS_SUPPORT_ZTLCMSTRAFO_H
#define TESTS_SUPPORT_ZTLCMSTRAFO_H

// A ZtTrafo over an lcms2 transform between two profiles, so that lcms2 can
// stand in as a real device model or a reference inside our chains: device
// values on their type's own scale (RGB 0..255, inks 0..100, GRAY as ink
// coverage 0 white to 100 black), Lab as lcms2 gives it (D50), XYZ on
// Y = 100. Device results are clipped into their range when asked. Free of
// GoogleTest, so that benchmarks use it too.

#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

namespace zttest {

// An lcms2 profile closed with its holder.
struct LcmsProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using LcmsProfilePtr = std::unique_ptr<void, LcmsProfileCloser>;

// The profile of a file; empty when the file is missing or lcms2 refuses it.
inline LcmsProfilePtr OpenLcmsProfile(const char* path) {
  if (!std::filesystem::exists(path)) return LcmsProfilePtr();
  return LcmsProfilePtr(cmsOpenProfileFromFile(path, "r"));
}

class LcmsTrafo : public ZtTrafo {
 public:
  // The profiles are only read while constructing; the caller keeps them.
  // Ready() is false when lcms2 refuses the pair or a colour space is not
  // one of RGB, CMY, CMYK, gray, Lab and XYZ.
  LcmsTrafo(cmsHPROFILE input, cmsHPROFILE output, int intent, bool clipDevice,
            cmsUInt32Number flags = cmsFLAGS_NOCACHE)
      : mClipDevice(clipDevice) {
    if (!input || !output) return;
    mSrc = SideOf(cmsGetColorSpace(input));
    mDst = SideOf(cmsGetColorSpace(output));
    if (!mSrc.type || !mDst.type) return;
    mTransform = cmsCreateTransform(input, mSrc.format, output, mDst.format,
                                    static_cast<cmsUInt32Number>(intent), flags);
  }
  ~LcmsTrafo() override {
    if (mTransform) cmsDeleteTransform(mTransform);
  }
  LcmsTrafo(const LcmsTrafo&) = delete;
  LcmsTrafo& operator=(const LcmsTrafo&) = delete;

  bool Ready() const { return mTransform != nullptr; }

  int GetSrcDim() const override { return ZtColorType::GetDim(mSrc.type); }
  int GetDstDim(int) const override { return ZtColorType::GetDim(mDst.type); }
  unsigned long GetSrcType() const override { return mSrc.type; }
  unsigned long GetDstType(unsigned long) const override { return mDst.type; }

  // The colour's values are taken as values of the source type, whatever its
  // type code says; missing values count as 0.
  ZtVector Transform(const ZtVector& v) override {
    double in[4] = {0, 0, 0, 0};
    double out[4] = {0, 0, 0, 0};
    const int srcDim = GetSrcDim();
    for (int i = 0; i < srcDim && i < v.GetDim(); ++i) in[i] = ToLcms(mSrc.type, v[i]);
    cmsDoTransform(mTransform, in, out, 1);
    const int dstDim = GetDstDim(0);
    ZtVector r(dstDim, mDst.type);
    for (int i = 0; i < dstDim; ++i) {
      double value = FromLcms(mDst.type, out[i]);
      if (mClipDevice && ZtColorType::IsDeviceSpace(mDst.type))
        value =
            std::clamp(value, ZtColorType::GetMinValue(mDst.type, i), ZtColorType::GetMaxValue(mDst.type, i));
      r[i] = value;
    }
    return r;
  }

 private:
  struct Side {
    unsigned long type = 0;
    cmsUInt32Number format = 0;
  };

  static Side SideOf(cmsColorSpaceSignature space) {
    switch (space) {
      case cmsSigRgbData:
        return {ZtSpace::RGB, TYPE_RGB_DBL};
      case cmsSigCmyData:
        return {ZtSpace::CMY, FLOAT_SH(1) | COLORSPACE_SH(PT_CMY) | CHANNELS_SH(3) | BYTES_SH(0)};
      case cmsSigCmykData:
        return {ZtSpace::CMYK, TYPE_CMYK_DBL};
      case cmsSigGrayData:
        return {ZtSpace::GRAY, TYPE_GRAY_DBL};
      case cmsSigLabData:
        return {ZtSpace::Lab, TYPE_Lab_DBL};
      case cmsSigXYZData:
        return {ZtSpace::XYZ, TYPE_XYZ_DBL};
      default:
        return {};
    }
  }

  // lcms2's floating-point scales: RGB and gray 0..1 (gray 1 is white), CMY
  // and CMYK 0..100, Lab as it is, XYZ on Y = 1.
  static double ToLcms(unsigned long type, double value) {
    if (type == ZtSpace::RGB) return value / 255.0;
    if (type == ZtSpace::GRAY) return 1.0 - value / 100.0;
    if (type == ZtSpace::XYZ) return value / 100.0;
    return value;
  }
  static double FromLcms(unsigned long type, double value) {
    if (type == ZtSpace::RGB) return value * 255.0;
    if (type == ZtSpace::GRAY) return (1.0 - value) * 100.0;
    if (type == ZtSpace::XYZ) return value * 100.0;
    return value;
  }

  Side mSrc;
  Side mDst;
  bool mClipDevice;
  cmsHTRANSFORM mTransform = nullptr;
};

}  // namespace zttest

#endif
