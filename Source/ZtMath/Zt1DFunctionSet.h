#ifndef ZTMATH_ZT1DFUNCTIONSET_H
#define ZTMATH_ZT1DFUNCTIONSET_H

#include <cstdint>

#include "ZtCore/ZtObject.h"
#include "ZtMath/ZtErrorFunc.h"

// An indexed family of functions of one variable.
class Zt1DFunctionSet : public ZtObject {
 public:
  virtual double Calc(int index, double x) = 0;
};

// 1, x, x^2, ...
class ZtPolynomFunctions : public Zt1DFunctionSet {
 public:
  double Calc(int index, double x) override;
};

// 0.5, x, then S-curves through (0.5, 0.5) of rising steepness on [0, 1].
class ZtLimitedPolynomFunctions : public Zt1DFunctionSet {
 public:
  double Calc(int index, double x) override;
};

// x raised to offset + index * step.
class ZtGammaFunctions : public Zt1DFunctionSet {
 public:
  ZtGammaFunctions(double offset, double step) : mOffset(offset), mStep(step) {}
  double Calc(int index, double x) override;

 private:
  double mOffset;
  double mStep;
};

// The Bernstein polynomials of one degree.
class ZtBernsteinFunctions : public Zt1DFunctionSet {
 public:
  explicit ZtBernsteinFunctions(int degree) : mDegree(degree) {}
  double Calc(int index, double x) override;

 private:
  int32_t mDegree;
};

// 1, sin x, cos x, sin 2x, cos 2x, ...
class ZtCosinusFunctions : public Zt1DFunctionSet {
 public:
  double Calc(int index, double x) override;
};

// The ramp from (x0, y0) to (x1, y1), constant outside.
class ZtLinearRampFunc : public Zt1DFunc {
 public:
  ZtLinearRampFunc(double x0, double x1, double y0, double y1);
  double f(double x) override;

 private:
  double mX0, mX1, mY0, mY1;
};

#endif
