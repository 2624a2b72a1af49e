#ifndef ZTCURVES_ZTSMOOTHCURVE_H
#define ZTCURVES_ZTSMOOTHCURVE_H

#include "ZtMath/ZtVector.h"

// A cubic Bezier curve from (0, 0) to (1, 1) with inner control points A and
// B, continued by straight lines below t = 0 (direction D0) and above t = 1
// (direction D1). Used before an Init it gives ZtIndexError.
class ZtSmoothNormCurve {
 public:
  ZtSmoothNormCurve() = default;
  ZtSmoothNormCurve(const ZtVector& a, const ZtVector& b) { Init(a, b); }
  // Slopes s0 at (0, 0) and s1 at (1, 1), handles at k on their longer axis.
  ZtSmoothNormCurve(double s0, double s1, double k) { Init(s0, s1, k); }

  void Init(const ZtVector& a, const ZtVector& b);
  void Init(double s0, double s1, double k);

  double t2x(double t) const { return Bezier(t, 0); }
  double t2y(double t) const { return Bezier(t, 1); }
  ZtVector CalcPoint(double t) const { return ZtVector(2, 0, t2x(t), t2y(t)); }
  // The parameter for an x (a y): the root of the cubic nearest to 1/2,
  // clipped to [0, 1]; outside [0, 1] along the straight ends.
  double x2t(double x) const { return Parameter(x, 0); }
  double y2t(double y) const { return Parameter(y, 1); }
  double x2y(double x) const { return t2y(x2t(x)); }
  double y2x(double y) const { return t2x(y2t(y)); }

  // The parameter at which a curve of this kind whose inner control points
  // have x coordinates ax and bx reaches x (0 < x < 1).
  static double Calc_t(double x, double ax, double bx);

 private:
  double Bezier(double t, int axis) const;
  double Parameter(double value, int axis) const;

  ZtVector mA;
  ZtVector mB;
  ZtVector mD0;
  ZtVector mD1;
};

// The normalised smooth curve stretched into the box from corner P0 (where
// its (0, 0) lies) to corner P1 (its (1, 1)); either side of the box may be
// negative. Used before an Init it gives ZtIndexError.
class ZtSmoothCurve {
 public:
  ZtSmoothCurve() = default;
  ZtSmoothCurve(const ZtVector& p0, const ZtVector& p1, double s0, double s1, double k) {
    Init(p0, p1, s0, s1, k);
  }
  ZtSmoothCurve(const ZtVector& p0, const ZtVector& p1, const ZtVector& a, const ZtVector& b) {
    Init(p0, p1, a, b);
  }
  ZtSmoothCurve(double x0, double y0, double x1, double y1, double s0, double s1, double k) {
    Init(x0, y0, x1, y1, s0, s1, k);
  }

  // Slopes in box units.
  void Init(const ZtVector& p0, const ZtVector& p1, double s0, double s1, double k);
  // Control points in box coordinates.
  void Init(const ZtVector& p0, const ZtVector& p1, const ZtVector& a, const ZtVector& b);
  void Init(double x0, double y0, double x1, double y1, double s0, double s1, double k);

  double t2x(double t) const;
  double t2y(double t) const;
  ZtVector CalcPoint(double t) const { return ZtVector(2, 0, t2x(t), t2y(t)); }
  double x2t(double x) const { return mShape.x2t(Normalise(x, 0)); }
  double y2t(double y) const { return mShape.y2t(Normalise(y, 1)); }
  double x2y(double x) const { return t2y(x2t(x)); }
  double y2x(double y) const { return t2x(y2t(y)); }

 private:
  // The box size on an axis (0 x, 1 y).
  double Size(int axis) const { return mP1[axis] - mP0[axis]; }
  // A box coordinate in the unit square; a flat side is only shifted.
  double Normalise(double value, int axis) const;

  ZtSmoothNormCurve mShape;
  ZtVector mP0;
  ZtVector mP1;
};

#endif
