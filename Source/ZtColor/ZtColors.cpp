/*
 * Supplies fixed reference colours and works out the white, black, extremes and channel colours of
 * a colour type. The named colours are function-local statics handed out by reference, while the
 * functions that take a type return a new vector. GetWhite and GetBlack test for the types with
 * special values first; a type that passes through these tests is treated like ink, with its
 * minimum as white and its maximum as black.
 */
#include "ZtColor/ZtColors.h"

#include <cstdarg>

#include "ZtColor/ZtColorType.h"

using namespace ZtSpace;

// A named colour kept for the whole process. A vector whose dimension was
// set to 0 through a cast is filled again on the next call.
#define ZT_NAMED_COLOR(name, dim, type, ...)                      \
  const ZtVector& name() {                                        \
    static const double values[] = {__VA_ARGS__};                 \
    static ZtVector color(dim, type, values);                     \
    if (color.GetDim() == 0) color = ZtVector(dim, type, values); \
    return color;                                                 \
  }

// A static inside a function is built on the first call, so code that runs during static
// initialisation can use these colours too. The dimension is written by hand and has to match the
// number of values after it.
ZT_NAMED_COLOR(D50XYZ, 3, XYZ, 96.42, 100, 82.49)
ZT_NAMED_COLOR(D55XYZ, 3, XYZ, 95.68, 100, 92.15)
ZT_NAMED_COLOR(D65XYZ, 3, XYZ, 95.04, 100, 108.89)
ZT_NAMED_COLOR(D75XYZ, 3, XYZ, 94.97, 100, 122.74)
ZT_NAMED_COLOR(AXYZ, 3, XYZ, 109.85, 100, 35.58)
ZT_NAMED_COLOR(CXYZ, 3, XYZ, 98.07, 100, 118.23)
ZT_NAMED_COLOR(F2XYZ, 3, XYZ, 99.19, 100, 67.40)
ZT_NAMED_COLOR(F7XYZ, 3, XYZ, 95.04, 100, 108.76)
ZT_NAMED_COLOR(F11XYZ, 3, XYZ, 100.97, 100, 64.37)
ZT_NAMED_COLOR(NormXYZ, 3, XYZ, 100, 100, 100)
ZT_NAMED_COLOR(ZeroXYZ, 3, XYZ, 0, 0, 0)
// The ICC version 4 perceptual reference black on the Y = 100 scale.
ZT_NAMED_COLOR(ICC4PerceptualBlackPointXYZ, 3, XYZ, 0.336, 0.34731, 0.287)
ZT_NAMED_COLOR(WhiteLab, 3, Lab, 100, 0, 0)
ZT_NAMED_COLOR(GrayLab, 3, Lab, 50, 0, 0)
ZT_NAMED_COLOR(BlackLab, 3, Lab, 0, 0, 0)
ZT_NAMED_COLOR(WhiteRGB, 3, RGB, 255, 255, 255)
ZT_NAMED_COLOR(LightGrayRGB, 3, RGB, 192, 192, 192)
ZT_NAMED_COLOR(GrayRGB, 3, RGB, 128, 128, 128)
ZT_NAMED_COLOR(BlackRGB, 3, RGB, 0, 0, 0)
ZT_NAMED_COLOR(RedRGB, 3, RGB, 255, 0, 0)
ZT_NAMED_COLOR(GreenRGB, 3, RGB, 0, 255, 0)
ZT_NAMED_COLOR(BlueRGB, 3, RGB, 0, 0, 255)
ZT_NAMED_COLOR(CyanRGB, 3, RGB, 0, 255, 255)
ZT_NAMED_COLOR(MagentaRGB, 3, RGB, 255, 0, 255)
ZT_NAMED_COLOR(YellowRGB, 3, RGB, 255, 255, 0)
ZT_NAMED_COLOR(WhiteCMYK, 4, CMYK, 0, 0, 0, 0)
ZT_NAMED_COLOR(GrayCMYK, 4, CMYK, 0, 0, 0, 50)
ZT_NAMED_COLOR(BlackCMYK, 4, CMYK, 0, 0, 0, 100)

#undef ZT_NAMED_COLOR

namespace {

// GetWhite and GetBlack rely on the shared layout of these types: lightness up to 100 in channel
// 0, and 0 in the other two for a neutral colour.
bool IsLightnessFirst(unsigned long type) {
  return type == Lab || type == Luv || type == LCh || type == LChu || type == Jab || type == JCh ||
         type == Lcs || type == Lcsh;
}

bool IsThreeChannelCIE(unsigned long type) {
  return type == CIESpace || type == XYZ || type == XYZN || type == Yxy || type == Yuv ||
         IsLightnessFirst(type);
}

bool IsLightSpectrum(unsigned long type) {
  return type == Emission || type == Remission || type == Transmission;
}

ZtVector Filled(unsigned long type, double value) {
  const int dim = ZtColorType::GetDim(type);
  ZtVector v(dim, type);
  v.Fill(value);
  return v;
}

}  // namespace

ZtVector GetMinColor(unsigned long type) {
  return ZtColorType::GetMinValues(type, ZtColorType::kFloat);
}

ZtVector GetMaxColor(unsigned long type) {
  return ZtColorType::GetMaxValues(type, ZtColorType::kFloat);
}

ZtVector GetWhite(unsigned long type) {
  if (type == HLS) return ZtColor(type, 0, 100, 0);
  if (type == HSV) return ZtColor(type, 0, 0, 100);
  if (IsLightnessFirst(type)) return ZtColor(type, 100, 0, 0);
  if (type == LabX) return ZtColor(type, 100, 0, 0, 0);
  if (type == RGB) return ZtColor(type, 255, 255, 255);
  const ZtVector& w = D50XYZ();
  if (type == XYZ) return w;
  if (type == Yxy) {
    const double sum = w[0] + w[1] + w[2];
    // For D50 the sum is 278.91, which gives 0.3457 and 0.3585 after the leading Y of 100.
    return ZtColor(type, 100, w[0] / sum, w[1] / sum);
  }
  if (type == Yuv) {
    const double d = w[0] + 15 * w[1] + 3 * w[2];
    // For D50, d is 1843.89, which gives 0.2092 and 0.4881.
    return ZtColor(type, 100, 4 * w[0] / d, 9 * w[1] / d);
  }
  if (IsLightSpectrum(type)) return Filled(type, 1);
  return GetMinColor(type);
}

ZtVector GetBlack(unsigned long type, int kind) {
  if (type == CMY) return ZtColor(type, 100, 100, 100);
  if (type == GRAY) return ZtColor(type, 100);
  if (type == HLS || type == HSV || type == RGB || type == XYZ || IsLightnessFirst(type))
    return Filled(type, 0);
  if (type == LabX) return ZtColor(type, 0, 0, 0, 100);
  // With X, Y and Z all 0 the quotients used in GetWhite would be 0 / 0, so fixed chromaticities
  // stand in.
  if (type == Yxy || type == Yuv) return ZtColor(type, 0, 0.33, 0.33);
  if (IsLightSpectrum(type)) return Filled(type, 0);
  ZtVector black = GetMaxColor(type);
  for (int i = 0; i < black.GetDim(); ++i) {
    // The index counts from 0: in a four-channel type kind 1 clears nothing, kind 2 leaves only
    // channel 3 and kind 3 clears only channel 3. A kind outside 1 to 3 keeps the full maximum.
    const bool cleared = (kind == 1 && i > 3) || (kind == 2 && i != 3) || (kind == 3 && i > 2);
    if (cleared) black[i] = 0;
  }
  return black;
}

ZtVector GetPrimaryColor(unsigned long type, int i) {
  if (type == RGB) {
    ZtVector primary = BlackRGB();
    primary[i] = WhiteRGB()[i];
    return primary;
  }
  if (type == GRAY) return ZtColor(type, 100);
  // The result is an RGB colour here, not one of the type asked for.
  if (IsThreeChannelCIE(type)) {
    // A drawing colour for the channel's axis.
    if (i == 1) return ZtColor(RGB, 224, 0, 224);
    if (i == 2) return ZtColor(RGB, 224, 224, 0);
    return WhiteRGB() * 0.5;
  }
  ZtVector primary = GetMinColor(type);
  // An index outside the type's channels leaves the minimum colour as it is.
  if (i >= 0 && i < primary.GetDim()) primary[i] = ZtColorType::GetMaxValue(type, i);
  return primary;
}

ZtVector ZtColor(unsigned long type, double c1) {
  return ZtVector(1, type, c1);
}

ZtVector ZtColor(unsigned long type, double c1, double c2) {
  return ZtVector(2, type, c1, c2);
}

ZtVector ZtColor(unsigned long type, double c1, double c2, double c3) {
  return ZtVector(3, type, c1, c2, c3);
}

ZtVector ZtColor(unsigned long type, double c1, double c2, double c3, double c4) {
  return ZtVector(4, type, c1, c2, c3, c4);
}

ZtVector SetZtColor(unsigned long type, ...) {
  const int dim = ZtColorType::GetDim(type);
  ZtVector color(dim, type);
  va_list args;
  va_start(args, type);
  // va_arg does not convert: the caller has to pass at least dim arguments, each a double, so
  // 100.0 and not 100. ZtColor has typed parameters and accepts integers.
  for (int i = 0; i < dim; ++i) color[i] = va_arg(args, double);
  va_end(args);
  return color;
}
