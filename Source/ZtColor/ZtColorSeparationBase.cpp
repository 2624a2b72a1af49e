/*
 * Turns CMY into CMYK and back with one ink model, in which black 100 alone folds into CMY inks of
 * 100 * t. CMY2CMYK asks CalcBlack for a black and lets CalcCMY2CMYK solve the remaining inks, so
 * a derived class can change the black alone and folding still matches. The static functions hold
 * the arithmetic; an object passes them its own intensity, taken from gSeparationDefaultFactor at
 * construction.
 */
#include "ZtColor/ZtColorSeparationBase.h"

#include <algorithm>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtMath/ZtNumericTools.h"

namespace {

using namespace ZtSpace;

constexpr double kFallbackIntensity = 0.9;

bool IsValidIntensity(double t) {
  return t > 0 && t < 1;
}

double SmallestInk(const ZtVector& c) {
  return std::min(c[0], std::min(c[1], c[2]));
}

double LargestInk(const ZtVector& c) {
  return std::max(c[0], std::max(c[1], c[2]));
}

}  // namespace

double ZtColorSeparationBase::DefaultBlackIntensity() {
  if (IsValidIntensity(gSeparationDefaultFactor)) return gSeparationDefaultFactor;
  // 0 makes MaxK divide by zero and 1 with full black makes the inverse
  // divide by zero: such a setting would give NaN inks.
  ZtDebugPrintfImpl(0, "gSeparationDefaultFactor %g lies outside (0, 1); 0.9 is used\n",
                    gSeparationDefaultFactor);
  // Written back, so the log line appears once per bad setting and not on every conversion.
  gSeparationDefaultFactor = kFallbackIntensity;
  return kFallbackIntensity;
}

ZtVector ZtColorSeparationBase::FoldBlack(const ZtVector& cmyk, double t) {
  const double K = cmyk[3];
  const double m = SmallestInk(cmyk);
  // With t = 0.9, CMYK (0, 0, 0, 50) gives s = 0.55 and o = 45, so CMY (45, 45, 45).
  const double s = 1 - t * K / 100;
  const double o = t * K - (1 - t) * m * (1 - K / 100);
  return ZtVector(3, CMY, cmyk[0] * s + o, cmyk[1] * s + o, cmyk[2] * s + o);
}

ZtVector ZtColorSeparationBase::SeparateWithBlack(const ZtVector& cmy, double black, double t) {
  const double k = std::clamp(black, 0.0, 100.0);
  // Folding sends the smallest ink m to m * (k / 100 + t - 2 * t * k / 100) + t * k. This solves
  // for m, which o needs before the inks can be found.
  const double m = (SmallestInk(cmy) - t * k) / (k / 100 + t - 2 * t * k / 100);
  const double o = t * k - (1 - t) * m * (1 - k / 100);
  const double s = 1 - k * t / 100;
  ZtVector cmyk(4, CMYK, (cmy[0] - o) / s, (cmy[1] - o) / s, (cmy[2] - o) / s, k);
  cmyk.Limit(0, 100);
  return cmyk;
}

double ZtColorSeparationBase::LargestBlack(const ZtVector& cmy, double t) {
  return std::clamp(SmallestInk(cmy) / t, 0.0, 100.0);
}

double ZtColorSeparationBase::SmallestBlack(const ZtVector& cmy, double t) {
  const double m = SmallestInk(cmy) / 100;
  const double M = LargestInk(cmy) / 100;
  // While M <= t the largest ink stays within 100 even without black.
  if (m <= 0 || t >= M) return 0;
  double x1 = 0, x2 = 0;
  const int roots = ZtSolveQuadraticEquation(t - t * t, t - m + M - 1 + m * t - 2 * t * M + t * t,
                                             m - t + M * t - m * t, &x1, &x2);
  double k = roots == 1 ? 100 * x1 : roots == 2 ? 100 * std::min(x1, x2) : 0;
  k = std::min(k, 100 * m / t);
  return std::clamp(k, 0.0, 100.0);
}

ZtColorSeparationBase::ZtColorSeparationBase(unsigned long srcType, unsigned long dstType)
    : ZtColorTrafo(srcType, dstType), mBlackIntensity(DefaultBlackIntensity()) {}

void ZtColorSeparationBase::SetBlackIntensity(double intensity) {
  if (!IsValidIntensity(intensity)) ZT_THROW(ZtErr::ArgErr);
  mBlackIntensity = intensity;
}

ZtVector ZtColorSeparationBase::CMY2CMYK(const ZtVector& cmy) const {
  return CalcCMY2CMYK(cmy, CalcBlack(cmy));
}

ZtVector ZtColorSeparationBase::CMYK2CMY(const ZtVector& cmyk) const {
  return CalcCMYK2CMY(cmyk);
}

ZtVector ZtColorSeparationBase::MultiColor2MultiColor(const ZtVector& colour, unsigned long type) const {
  if (colour.GetType() == CMY) return ZtColorTrafo::MultiColor2MultiColor(CMY2CMYK(colour), type);
  if (colour.GetDim() < 4) return ZtColorTrafo::MultiColor2MultiColor(colour, type);
  // The result is CMY whatever type asks for; Convert then takes another step, which separates it
  // anew with this object's black.
  return CalcCMYK2CMY(ZtVector(4, CMYK, colour[0], colour[1], colour[2], colour[3]));
}

double ZtColorSeparationBase::CalcBlack(const ZtVector& cmy) const {
  return MaxK(cmy);
}

double ZtColorSeparationBase::MinK(const ZtVector& cmy) const {
  return SmallestBlack(cmy, mBlackIntensity);
}

double ZtColorSeparationBase::MaxK(const ZtVector& cmy) const {
  return LargestBlack(cmy, mBlackIntensity);
}

ZtVector ZtColorSeparationBase::CalcCMY2CMYK(const ZtVector& cmy, double black) const {
  return SeparateWithBlack(cmy, black, mBlackIntensity);
}

ZtVector ZtColorSeparationBase::CalcCMYK2CMY(const ZtVector& cmyk) const {
  return FoldBlack(cmyk, mBlackIntensity);
}

ZtVector ZtColorSeparationBase::GetBlackPoint(double& total) const {
  const ZtVector black = CMY2CMYK(ZtVector(3, CMY, 100.0, 100.0, 100.0));
  total = black.Sum();
  return black;
}

const char* ZtColorSeparationBase::Name(int kind) {
  static const char* const kNames[] = {"UCR",        "GCR2",      "GCR",          "GCRMax", "UCRSmooth",
                                       "GCR2Smooth", "GCRSmooth", "GCRMaxSmooth", "LinK",   "NoK",
                                       "MinK",       "MaxK",      "MuchK",        "FullUCR"};
  return kind >= 0 && kind < 14 ? kNames[kind] : nullptr;
}
