#ifndef ZTMATH_ZTMINIMIZEPOWELL_H
#define ZTMATH_ZTMINIMIZEPOWELL_H

#include "ZtMath/ZtMinimize.h"

// An error function seen as a vector function (the scalar error of a copy of
// x with a fresh error vector).
class ZtMinimize2VectorFunc : public ZtVectorFunc {
 public:
  explicit ZtMinimize2VectorFunc(ZtErrorFunc* errorFunc) : mErrorFunc(errorFunc) {}
  double f(const ZtVector& x) override;

 private:
  ZtErrorFunc* mErrorFunc;
};

// A vector function along a line: f(base + t * direction).
class ZtLinMin1DFunc : public Zt1DFunc {
 public:
  ZtLinMin1DFunc(ZtVectorFunc* func, const ZtVector* base, const ZtVector* direction)
      : mFunc(func), mBase(base), mDirection(direction) {}
  double f(double t) override;

 private:
  ZtVectorFunc* mFunc;
  const ZtVector* mBase;
  const ZtVector* mDirection;
};

// Brackets a minimum of f: on return f(b) is below f(a) and f(c).
void mnbrak(double* ax, double* bx, double* cx, double* fa, double* fb, double* fc, Zt1DFunc& f);
// Brent's minimisation inside the bracket to relative tolerance tol; answers
// the minimum and puts its abscissa in xmin. Without convergence in 100
// iterations: ZtNotFound.
double brent(double ax, double bx, double cx, Zt1DFunc& f, double tol, double* xmin);
// Minimises f along xi from p: p moves to the minimum, xi becomes the actual
// displacement, fret the minimum.
void linmin(ZtVector& p, ZtVector& xi, double* fret, ZtVectorFunc& f);
// Powell's conjugate-direction method from p with the directions as the
// columns of xi; answers the iteration count.
int Powell(ZtVectorFunc& f, double ftol, int itmax, ZtVector& p, double* fret, ZtMatrix& xi);

// Powell's method on the minimiser interface: the starting directions are the
// axes scaled by the maximal step; the step settings and Stop are not used.
class ZtMinimizePowell : public ZtMinimize {
 public:
  double Minimize(ZtVector& x) override;
};

#endif
