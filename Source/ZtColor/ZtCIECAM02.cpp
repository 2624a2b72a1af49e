/*
 * Computes the CIECAM02 correlates J, C and h from XYZ and the way back. The constructor derives
 * all viewing constants through Init, and both transforms then just read them. The forward path
 * runs from XYZ to CAT02, adapts to the white, changes to the Hunt-Pointer-Estevez cones,
 * compresses the responses and forms opponent signals; the inverse undoes these steps in reverse
 * order. The two functions at the end build a fresh model for each call, so for many colours under
 * one condition a single ZtCIECAM02 object saves repeated setup.
 */
#include "ZtColor/ZtCIECAM02.h"

#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr double kChromaConstant = 3846.153846153846;  // 50000 / 13

// The Hunt-Pointer-Estevez matrix times the inverse CAT02 matrix, and back.
const ZtMatrix& CAT02ToHPE() {
  static const ZtMatrix m = [] {
    ZtMatrix r;
    r.SetValues(3, 3, 0.7409792, 0.218025, 0.0410058, 0.2853532, 0.6242014, 0.0904454, -0.009628, -0.005698,
                1.015326);
    return r;
  }();
  return m;
}

const ZtMatrix& HPEToCAT02() {
  static const ZtMatrix m = !CAT02ToHPE();
  return m;
}

// The hue comes in degrees while the added 2 is in radians. The result lies between 0.7 and 1.2,
// so it is never zero.
double Eccentricity(double hueDegrees) {
  return (std::cos(hueDegrees * kRadians + 2) + 3.8) / 4;
}

// Lets a parameter vector end early: the missing trailing entries take their defaults, and an
// empty vector gives all of them.
double Param(const ZtVector& params, int i, double fallback) {
  return i < params.GetDim() ? params[i] : fallback;
}

}  // namespace

ZtCIECAM02::ZtCIECAM02(const ZtVector& white, double La, double Yb, double F, double c, double Nc)
    : mWhite(3, ZtSpace::XYZ, white[0], white[1], white[2]), mLa(La), mYb(Yb), mF(F), mC(c), mNc(Nc) {
  Init();
}

ZtCIECAM02 ZtCIECAM02::FromParams(const ZtVector& white, const ZtVector& params) {
  return ZtCIECAM02(white, Param(params, 0, kDefaultLa), Param(params, 1, kDefaultYb),
                    Param(params, 2, kDefaultF), Param(params, 3, kDefaultC), Param(params, 4, kDefaultNc));
}

// The order matters: z and nbb need n, and the white's response aw needs the fl, nbb and d set
// before it.
void ZtCIECAM02::Init() {
  compute_n();
  compute_z();
  compute_fl();
  compute_nbb();
  mNcb = mNbb;
  compute_d();
  compute_aw();
}

// A background of 20 under a white with Y = 100 gives n = 0.2, from which z is about 1.927 and nbb
// about 1.0.
void ZtCIECAM02::compute_n() {
  mN = mYb / mWhite[1];
}

void ZtCIECAM02::compute_z() {
  mZ = 1.48 + std::sqrt(mN);
}

void ZtCIECAM02::compute_fl() {
  const double k = 1 / (5 * mLa + 1);
  const double k4 = k * k * k * k;
  // For La = 64, 5 * La is 320 and k4 nearly vanishes, leaving about 0.1 * cbrt(320) = 0.684.
  mFL = 0.2 * k4 * (5 * mLa) + 0.1 * (1 - k4) * (1 - k4) * std::cbrt(5 * mLa);
}

void ZtCIECAM02::compute_nbb() {
  mNbb = 0.725 * std::pow(1 / mN, 0.2);
}

void ZtCIECAM02::compute_d() {
  // The adaptation degree rises towards F with brighter surroundings: La = 64 and F = 1 give about
  // 0.912.
  mD = mF * (1 - (1 / 3.6) * std::exp((-mLa - 42) / 92));
}

// The white takes the same steps as a colour in XYZ2JCh, so the white itself reaches A = Aw and
// therefore J = 100. A change to one path has to be made in both.
void ZtCIECAM02::compute_aw() {
  const ZtVector rgbWhite = XYZ2CAT02() * mWhite;
  const ZtVector responses = CAT02ToHPE() * Adapt(rgbWhite, rgbWhite);
  const double r = nonlinear_adaptation(responses[0]);
  const double g = nonlinear_adaptation(responses[1]);
  const double b = nonlinear_adaptation(responses[2]);
  mAw = (2 * r + g + 0.05 * b - 0.305) * mNbb;
}

double ZtCIECAM02::nonlinear_adaptation(double x) const {
  // At and below zero a straight line replaces the power, and both branches meet at 0.1 for x = 0.
  if (x <= 0) return 4 * mFL * x / 27.13 + 0.1;
  const double t = std::pow(std::fabs(mFL * x) / 100, 0.42);
  return 400 * t / (t + 27.13) + 0.1;
}

double ZtCIECAM02::inverse_nonlinear_adaptation(double y) const {
  if (y <= 0.1) return (y - 0.1) * 27.13 / (4 * mFL);
  const double u = std::fabs(y - 0.1);
  // The forward compression stays below 400.1, so responses it produced keep 400 - u positive.
  return (100 / mFL) * std::pow(27.13 * u / (400 - u), 1 / 0.42);
}

ZtVector ZtCIECAM02::Aab_to_rgb(double A, double a, double b) const {
  // The factor 0.32787 is 1 / 3.05, the inverse of the weights 2 + 1 + 0.05 used for A. With A, a
  // and b at zero each response is 0.1, the offset of the compression.
  const double p = (A / mNbb + 0.305) * 0.32787;
  return ZtVector(3, 0, p + 0.32145 * a + 0.20527 * b, p - 0.63507 * a - 0.18603 * b,
                  p - 0.15681 * a - 4.49038 * b);
}

ZtVector ZtCIECAM02::Adapt(const ZtVector& rgb, const ZtVector& rgbWhite) const {
  const double Yw = mWhite[1];
  ZtVector adapted(3, 0);
  // Full adaptation (mD = 1) moves the white to Yw in every channel; mD = 0 leaves the colour as
  // it is.
  for (int i = 0; i < 3; ++i) adapted[i] = rgb[i] * (1 - mD + Yw * mD / rgbWhite[i]);
  return adapted;
}

double ZtCIECAM02::ChromaScale(double J) const {
  // Around J = 0 the root is held at 0.1, its value at J = 1, so that JCh2XYZ can divide by the
  // scale for black.
  const double Q = J > 1 ? std::sqrt(J / 100) : J >= -1 ? 0.1 : J / 100;
  return std::pow(1.64 - std::pow(0.29, mN), 0.73) * Q;
}

ZtVector ZtCIECAM02::XYZ2JCh(const ZtVector& xyz) const {
  const ZtVector rgb = XYZ2CAT02() * ZtVector(3, 0, xyz[0], xyz[1], xyz[2]);
  const ZtVector rgbWhite = XYZ2CAT02() * mWhite;
  const ZtVector responses = CAT02ToHPE() * Adapt(rgb, rgbWhite);
  const double ra = nonlinear_adaptation(responses[0]);
  const double ga = nonlinear_adaptation(responses[1]);
  const double ba = nonlinear_adaptation(responses[2]);
  const double a = ra - 12 * ga / 11 + ba / 11;
  const double b = (ra + ga - 2 * ba) / 9;
  double h = std::atan2(b, a) * kDegrees;
  if (h < 0) h += 360;
  const double A = (2 * ra + ga + 0.05 * ba - 0.305) * mNbb;
  // A negative base with a fractional exponent would give NaN, so such colours get a linear J.
  // JCh2XYZ makes the matching choice by the sign of J.
  const double J = A <= 0 ? 100 * A / mAw : 100 * std::pow(A / mAw, mC * mZ);
  const double t =
      kChromaConstant * mNc * mNcb * Eccentricity(h) * std::sqrt(a * a + b * b) / (ra + ga + 1.05 * ba);
  const double T = t > 0 ? std::pow(t, 0.9) : t;
  return ZtVector(3, ZtSpace::JCh, J, T * ChromaScale(J), h);
}

ZtVector ZtCIECAM02::JCh2XYZ(const ZtVector& jch) const {
  const double J = jch[0], chroma = jch[1], hue = jch[2];
  const ZtVector rgbWhite = XYZ2CAT02() * mWhite;
  const double A = J > 0 ? mAw * std::pow(J / 100, 1 / (mC * mZ)) : mAw * J / 100;
  const double s = chroma / ChromaScale(J);
  const double t = s > 0 ? std::pow(s, 1 / 0.9) : s;
  // For a neutral colour t is 0 and p1 becomes infinite in floating point, which makes a and b
  // come out as 0 below.
  const double p1 = kChromaConstant * mNc * mNcb * Eccentricity(hue) / t;
  const double p2 = A / mNbb + 0.305;
  const double h = hue * kRadians;
  const double sinH = std::sin(h), cosH = std::cos(h);
  double a = 0, b = 0;
  // Both branches solve p1 * sqrt(a * a + b * b) = p2 - 0.47826 * a - 4.69565 * b, the forward
  // equation for t with the responses of Aab_to_rgb put in. Dividing by the larger of sine and
  // cosine keeps the divisor at 0.707 or more; at hue 0 the sine would be zero.
  if (std::fabs(sinH) >= std::fabs(cosH)) {
    b = p2 / (0.47826086956521735 * cosH / sinH + p1 / sinH - 0.01924447612259444 + 4.714896650035638);
    a = b * cosH / sinH;
  } else {
    a = p2 / (p1 / cosH + 0.47826086956521735 + 4.695652173913044 * sinH / cosH);
    b = a * sinH / cosH;
  }
  const ZtVector responses = Aab_to_rgb(A, a, b);
  ZtVector cone(3, 0);
  for (int i = 0; i < 3; ++i) cone[i] = inverse_nonlinear_adaptation(responses[i]);
  const ZtVector adapted = HPEToCAT02() * cone;
  const double Yw = mWhite[1];
  ZtVector rgb(3, 0);
  // Divides by the very factor that Adapt multiplies with, so the two expressions must stay alike.
  for (int i = 0; i < 3; ++i) rgb[i] = adapted[i] / (1 - mD + Yw * mD / rgbWhite[i]);
  ZtVector xyz = CAT022XYZ() * rgb;
  xyz.SetType(ZtSpace::XYZ);
  return xyz;
}

ZtVector ZtCIEBaseConversion::XYZToCIECAM02(const ZtVector& xyz, const ZtVector& white,
                                            const ZtVector& params) {
  return ZtCIECAM02::FromParams(white, params).XYZ2JCh(xyz);
}

ZtVector ZtCIEBaseConversion::CIECAM02ToXYZ(const ZtVector& jch, const ZtVector& white,
                                            const ZtVector& params) {
  return ZtCIECAM02::FromParams(white, params).JCh2XYZ(jch);
}
