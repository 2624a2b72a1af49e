#ifndef ZTCURVES_ZTSYMMETRICCURVE_H
#define ZTCURVES_ZTSYMMETRICCURVE_H

#include "ZtMath/ZtVector.h"

// A rational curve through (0, 0) and (1, 1), mirror-symmetric about the
// line x + y = 1, with slope s at 0 and 1/s at 1; straight lines of those
// slopes outside [0, 1]. s = 1 is the identity.
class ZtSymmetricCurve {
 public:
  ZtSymmetricCurve() = default;
  explicit ZtSymmetricCurve(double s) : mSlope(s) {}
  // The curve through the sample (x, y).
  ZtSymmetricCurve(double x, double y) : mSlope(Sample2Slope(x, y)) {}

  void Init() { mSlope = 1; }
  void Init(double s) { mSlope = s; }
  void Init(double x, double y) { mSlope = Sample2Slope(x, y); }

  double x2y(double x) const;
  double y2x(double y) const;
  // y / x.
  double x2factor(double x) const;
  // The slope at 0 of the curve through (x, y); 1 for a sample outside the
  // regions a curve can pass through.
  static double Sample2Slope(double x, double y);

  // The point of the curve on the line x + y = 2t.
  double t2x(double t) const;
  double t2y(double t) const;
  ZtVector CalcPoint(double t) const;

 private:
  double mSlope = 1;
};

#endif
