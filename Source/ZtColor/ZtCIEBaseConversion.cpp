/*
 * Converts single colours between XYZ, the CIE spaces built on it, their polar forms and
 * densities, without keeping state between calls. XYZ is the hub: Lab and Luv reach it through the
 * functions F and FInv and a white, which must be the same in both directions for a colour to come
 * back unchanged. The polar conversions share ToPolar and ToCartesian and differ just in the type
 * they set. The cone-space matrices at the end are built on first use, each inverse from its
 * forward matrix.
 */
#include "ZtColor/ZtCIEBaseConversion.h"

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace {

using namespace ZtSpace;

// The decimal threshold, not (6/29)^3: every value at or below it (negative
// ones too) takes the linear branch.
constexpr double kLinearLimit = 0.008856451679;
// Slope and offset make the line meet the cube root at the threshold: 7.787037 * 0.008856 +
// 0.137931 = 0.206897, which is also the limit where FInv changes branch. Changing one of these
// constants alone would open a step in the curve or break the inverse.
constexpr double kSlope = 7.787037037037037;           // 841/108
constexpr double kOffset = 0.13793103448275862;        // 16/116
constexpr double kInverseLimit = 0.20689655172413793;  // 6/29
constexpr double kInverseSlope = 0.12841854934601665;  // 108/841
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

// A colour has at least three channels: reading the third throws
// "ZtIndexError" for shorter vectors.
void RequireColor(const ZtVector& c) {
  static_cast<void>(c[2]);
}

// The first three values of a colour, read without a check each; shorter
// vectors throw "ZtIndexError" as their access would.
const double* Channels(const ZtVector& c) {
  if (c.GetDim() < 3) ZT_THROW(ZtErr::IndexError);
  return c.Buffer();
}

// The linear branch also keeps negative values away from pow, which would return NaN for them.
// F(0) is 16/116, so the lightness 116 * F - 16 starts at 0.
double F(double t) {
  return t > kLinearLimit ? std::pow(t, 1.0 / 3.0) : kSlope * t + kOffset;
}

double FInv(double u) {
  return u > kInverseLimit ? u * u * u : (u - kOffset) * kInverseSlope;
}

// Lightness, chroma, hue from a cartesian colour; the other channels of c
// stay when keepRest is set.
ZtVector ToPolar(const ZtVector& c, unsigned long polarType, bool keepRest) {
  // Copying c carries along channels beyond the third; SetType below then replaces the copied
  // type.
  ZtVector r = keepRest ? c : ZtVector(3, polarType);
  const double a = c[1];
  const double b = c[2];
  double hue = std::atan2(b, a) * kDegrees;
  // atan2 returns -180 to 180 degrees, so the lower half plane is moved up: a = 0, b = -10 gives
  // -90 and then 270. A neutral colour with a = b = 0 gets hue 0.
  if (hue < 0) hue += 360;
  r[0] = c[0];
  r[1] = std::sqrt(a * a + b * b);
  r[2] = hue;
  r.SetType(polarType);
  return r;
}

// The result has three channels, so further channels that ToPolar kept are dropped on the way
// back.
ZtVector ToCartesian(const ZtVector& c, unsigned long cartesianType) {
  const double h = c[2] * kRadians;
  const double chroma = c[1];
  return ZtVector(3, cartesianType, c[0], chroma * std::cos(h), chroma * std::sin(h));
}

// A process-wide 3 x 3 matrix filled row by row on first use.
ZtMatrix Make3x3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  ZtMatrix m;
  m.SetValues(3, 3, a, b, c, d, e, f, g, h, i);
  return m;
}

}  // namespace

double ZtCIEBaseConversion::CIENorm(double t) {
  return F(t);
}

double ZtCIEBaseConversion::CIENormInv(double f) {
  return FInv(f);
}

// Y is in percent of white: 100 gives L = 100, 0 gives 0, and 18.42 gives about 50.
double ZtCIEBaseConversion::Y2L(double Y) {
  return 116 * F(Y * 0.01) - 16;
}

double ZtCIEBaseConversion::L2Y(double L) {
  return 100 * FInv((L + 16) / 116);
}

// The white itself has all three ratios at 1, which makes L = 100 and a = b = 0.
ZtVector ZtCIEBaseConversion::XYZ2Lab(const ZtVector& colour, const ZtVector& white) {
  const double* c = Channels(colour);
  const double* w = Channels(white);
  const double fx = F(c[0] / w[0]);
  const double fy = F(c[1] / w[1]);
  const double fz = F(c[2] / w[2]);
  return ZtVector(3, Lab, 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz));
}

ZtVector ZtCIEBaseConversion::Lab2XYZ(const ZtVector& colour, const ZtVector& white) {
  const double* c = Channels(colour);
  const double* w = Channels(white);
  const double fy = (c[0] + 16) / 116;
  // The factors 0.002 and 0.005 are 1/500 and 1/200, undoing the scaling of a and b in XYZ2Lab.
  const double fx = fy + 0.002 * c[1];
  const double fz = fy - 0.005 * c[2];
  return ZtVector(3, XYZ, w[0] * FInv(fx), w[1] * FInv(fy), w[2] * FInv(fz));
}

ZtVector ZtCIEBaseConversion::XYZ2Luv(const ZtVector& c, const ZtVector& white) {
  const double X = c[0], Y = c[1], Z = c[2];
  const double L = 116 * F(Y / white[1]) - 16;
  const double d = X + 15 * Y + 3 * Z;
  const double dw = white[0] + 15 * white[1] + 3 * white[2];
  // Near black the chromaticity quotients would divide by almost nothing, so the colour is taken
  // as neutral.
  if (d <= 0.001) return ZtVector(3, Luv, L, 0.0, 0.0);
  return ZtVector(3, Luv, L, 13 * L * (4 * X / d - 4 * white[0] / dw),
                  13 * L * (9 * Y / d - 9 * white[1] / dw));
}

ZtVector ZtCIEBaseConversion::Luv2XYZ(const ZtVector& c, const ZtVector& white) {
  const double L = c[0];
  const double Y = white[1] * FInv((L + 16) / 116);
  double X = 0;
  double r = 0;
  // The chromaticity is recovered by dividing by 13 * L, which has no usable value at zero
  // lightness.
  if (L >= 0.01) {
    const double dw = white[0] + 15 * white[1] + 3 * white[2];
    const double u = c[1] / (13 * L) + 4 * white[0] / dw;
    const double v = c[2] / (13 * L) + 9 * white[1] / dw;
    // Since v = 9 * Y / r, r is the sum X + 15 * Y + 3 * Z; u = 4 * X / r then gives X, and the
    // return line solves the sum for Z.
    r = 9 * Y / v;
    X = r * u / 4;
  }
  return ZtVector(3, XYZ, X, Y, (r - X - 15 * Y) / 3);
}

ZtVector ZtCIEBaseConversion::XYZ2Yxy(const ZtVector& c) {
  // The third value is not read by index below, so a short vector has to be caught before Sum
  // accepts it.
  RequireColor(c);
  const double s = c.Sum();
  if (s >= 0.001) return ZtVector(3, Yxy, c[1], c[0] / s, c[1] / s);
  // Black has no chromaticity; the point x = y = 1/3 stands in for it and avoids the division by
  // zero.
  return ZtVector(3, Yxy, c[1], 1.0 / 3, 1.0 / 3);
}

ZtVector ZtCIEBaseConversion::Yxy2XYZ(const ZtVector& c) {
  const double Y = c[0], x = c[1];
  // The floor of 0.001 keeps both divisions by y finite, also for zero or negative input.
  const double y = c[2] > 0.001 ? c[2] : 0.001;
  return ZtVector(3, XYZ, Y * x / y, Y, (1 - x - y) * Y / y);
}

ZtVector ZtCIEBaseConversion::XYZ2Yuv(const ZtVector& c) {
  const double d = c[0] + 15 * c[1] + 3 * c[2];
  if (d != 0) return ZtVector(3, Yuv, c[1], 4 * c[0] / d, 9 * c[1] / d);
  return ZtVector(3, Yuv, c[1], 1.0 / 3, 1.0 / 3);
}

ZtVector ZtCIEBaseConversion::Yuv2XYZ(const ZtVector& c) {
  const double Y = c[0], u = c[1], v = c[2];
  const double r = v != 0 ? 9 * Y / v : 0;
  const double X = u * r / 4;
  return ZtVector(3, XYZ, X, Y, (r - X - 15 * Y) / 3);
}

ZtVector ZtCIEBaseConversion::Lab2LCh(const ZtVector& c) {
  return ToPolar(c, LCh, true);
}

// Unlike the other three polar conversions, this one returns three channels even when c has more.
ZtVector ZtCIEBaseConversion::Luv2LChuv(const ZtVector& c) {
  return ToPolar(c, LChu, false);
}

ZtVector ZtCIEBaseConversion::Jab2JCh(const ZtVector& c) {
  return ToPolar(c, JCh, true);
}

ZtVector ZtCIEBaseConversion::Lcs2LcsH(const ZtVector& c) {
  return ToPolar(c, Lcsh, true);
}

ZtVector ZtCIEBaseConversion::LCh2Lab(const ZtVector& c) {
  return ToCartesian(c, Lab);
}

ZtVector ZtCIEBaseConversion::LChuv2Luv(const ZtVector& c) {
  return ToCartesian(c, Luv);
}

ZtVector ZtCIEBaseConversion::JCh2Jab(const ZtVector& c) {
  return ToCartesian(c, Jab);
}

ZtVector ZtCIEBaseConversion::LcsH2Lcs(const ZtVector& c) {
  return ToCartesian(c, Lcs);
}

ZtVector ZtCIEBaseConversion::XYZ2XYZNorm(const ZtVector& c, const ZtVector& white) {
  return ZtVector(3, XYZN, c[0] / white[0], c[1] / white[1], c[2] / white[2]);
}

ZtVector ZtCIEBaseConversion::XYZNorm2XYZ(const ZtVector& c, const ZtVector& white) {
  return ZtVector(3, XYZ, c[0] * white[0], c[1] * white[1], c[2] * white[2]);
}

ZtVector ZtCIEBaseConversion::XYZ2XYZ(const ZtVector& c, const ZtVector& srcWhite, const ZtVector& dstWhite) {
  // Starting from a copy keeps the type and the channels beyond the third; just the first three
  // are scaled by the ratio of the whites.
  ZtVector r = c;
  for (int i = 0; i < 3; ++i) r[i] = c[i] * (dstWhite[i] / srcWhite[i]);
  return r;
}

ZtVector ZtCIEBaseConversion::XYZ2DensityCMYK(const ZtVector& c, const ZtVector& white) {
  // Both operands are cut to three channels, so that the average for the fourth density covers X,
  // Y and Z alone.
  ZtVector ratio =
      DivElems(ZtVector(3, XYZ, c[0], c[1], c[2]), ZtVector(3, XYZ, white[0], white[1], white[2]));
  // The limits keep the logarithm finite and the densities within 0 to 4. A ratio of 0.1 gives
  // density 1, and a colour brighter than the white gives 0.
  ratio.Limit(0.0001, 1);
  return ZtVector(4, DENS, -std::log10(ratio[0]), -std::log10(ratio[1]), -std::log10(ratio[2]),
                  -std::log10(ratio.Average()));
}

// A static inside the function is initialised once, even with several threads, and is ready for
// callers that run during static initialisation. The returned reference can be kept.
const ZtMatrix& XYZ2Bradford() {
  static const ZtMatrix m =
      Make3x3(0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296);
  return m;
}

const ZtMatrix& XYZ2vonKries() {
  static const ZtMatrix m = Make3x3(0.40024, 0.7076, -0.08081, -0.2263, 1.16532, 0.0457, 0, 0, 0.91822);
  return m;
}

const ZtMatrix& XYZ2LMS() {
  static const ZtMatrix m = Make3x3(0.3897, 0.689, -0.0787, -0.2298, 1.1834, 0.0464, 0, 0, 1.0);
  return m;
}

const ZtMatrix& XYZ2CAT02() {
  static const ZtMatrix m = Make3x3(0.7328, 0.4296, -0.1624, -0.7036, 1.6975, 0.0061, 0.003, 0.0136, 0.9834);
  return m;
}

const ZtMatrix& XYZ2ZtAdaptation() {
  static const ZtMatrix m = Make3x3(1.0, 1.0, -0.24, 0, 1.0, 0, 0.24, -0.06, 1.0);
  return m;
}

// The operator ! inverts the matrix. Deriving the inverse from the forward function keeps the pair
// consistent when a coefficient changes, and the call makes sure the forward matrix exists first.
const ZtMatrix& Bradford2XYZ() {
  static const ZtMatrix m = !XYZ2Bradford();
  return m;
}

const ZtMatrix& vonKries2XYZ() {
  static const ZtMatrix m = !XYZ2vonKries();
  return m;
}

const ZtMatrix& LMS2XYZ() {
  static const ZtMatrix m = !XYZ2LMS();
  return m;
}

const ZtMatrix& CAT022XYZ() {
  static const ZtMatrix m = !XYZ2CAT02();
  return m;
}

const ZtMatrix& ZtAdaptation2XYZ() {
  static const ZtMatrix m = !XYZ2ZtAdaptation();
  return m;
}
