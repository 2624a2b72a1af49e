#ifndef ZTMATH_ZTERRORFUNC_H
#define ZTMATH_ZTERRORFUNC_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The error function of the minimisers: for a parameter vector it fills an
// error vector (one residual per measured quantity) and answers the scalar
// error. It may change the parameters (clamping them). Owned by its creator,
// never reference-counted.
class ZtErrorFunc {
 public:
  virtual ~ZtErrorFunc() = default;
  virtual double CalcError(ZtVector& errorVector, ZtVector& params) const = 0;
};

// The distance of m * x to a target, with x clamped into [lower, upper].
class ZtMatrixErrorFunc : public ZtErrorFunc {
 public:
  ZtMatrixErrorFunc() = default;
  // Clamps x in place, sets errorVector = target - m * x and answers its
  // Euclidean length. Only after SetData.
  double CalcError(ZtVector& errorVector, ZtVector& x) const override;
  virtual void SetData(const ZtMatrix& m, const ZtVector& target, double lower, double upper);

 private:
  ZtMatrix mMatrix;
  ZtVector mTarget;
  double mLower = 0.0;
  double mUpper = 0.0;
};

// A scalar function of a vector.
class ZtVectorFunc {
 public:
  virtual ~ZtVectorFunc() = default;
  virtual double f(const ZtVector& x) = 0;
};

// A scalar function of one variable.
class Zt1DFunc {
 public:
  virtual ~Zt1DFunc() = default;
  virtual double f(double x) = 0;
};

#endif
