/*
 * Evaluates function families by index, and a linear ramp that is constant outside its ends. Each
 * value is computed directly from index and x, with any family constants fixed at construction.
 */
#include "ZtMath/Zt1DFunctionSet.h"

#include <cmath>
#include <utility>

#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtValueConversion.h"

double ZtPolynomFunctions::Calc(int index, double x) {
  double result = 1.0;
  for (int i = 0; i < index; ++i) result *= x;
  return result;
}

double ZtLimitedPolynomFunctions::Calc(int index, double x) {
  if (index == 0) return 0.5;
  if (index == 1) return x;
  if (x < 0.0) x = 0.0;
  if (x > 1.0) x = 1.0;
  if (x <= 0.5) return index < 0 ? 0.5 : 0.5 * std::pow(2.0 * x, index);
  // The upper half mirrors the lower one through (0.5, 0.5): index 2 at x = 0.75 gives 1 - 0.5 *
  // 0.5^2 = 0.875.
  return 1.0 - Calc(index, 1.0 - x);
}

double ZtGammaFunctions::Calc(int index, double x) {
  return std::pow(x, mOffset + index * mStep);
}

double ZtBernsteinFunctions::Calc(int index, double x) {
  return ZtBernsteinPolynom(mDegree, index, x);
}

double ZtCosinusFunctions::Calc(int index, double x) {
  if (index == 0) return 1.0;
  if (index % 2) return std::sin((index / 2 + 1) * x);
  return std::cos((index / 2) * x);
}

ZtLinearRampFunc::ZtLinearRampFunc(double x0, double x1, double y0, double y1)
    : mX0(x0), mX1(x1), mY0(y0), mY1(y1) {
  // f compares x against ordered ends, so each y must move with its x.
  if (mX0 > mX1) {
    std::swap(mX0, mX1);
    std::swap(mY0, mY1);
  }
}

double ZtLinearRampFunc::f(double x) {
  if (x < mX0) return mY0;
  if (x > mX1) return mY1;
  return InterpolateLinear(mX0, mY0, mX1, mY1, x);
}
