#ifndef ZTCURVES_ZTLINEARPOINTINTERPOLATION_H
#define ZTCURVES_ZTLINEARPOINTINTERPOLATION_H

#include "ZtCurves/ZtPointInterpolation.h"

// Affine (barycentric) coordinates of the input over the known points, the
// last point being the reference: least-squares and of least norm where the
// points are dependent or more than d + 1; they sum to 1 and extrapolate
// outside the points' simplex. An input whose dimension is not the points'
// gives ZtDimMismatch.
class ZtLinearPointExtrapolation : public ZtPointInterpolation {
 public:
  ZtVector CalcWeights(const ZtVector& x) override;

  // The affine coordinates of x over the columns of s (at least one).
  static ZtVector AffineWeights(const ZtMatrix& s, const ZtVector& x);
};

// The affine coordinates with negative weights removed and the rest
// renormalised: the output stays inside the destination points' hull.
class ZtLinearPointInterpolation : public ZtLinearPointExtrapolation {
 public:
  ZtVector CalcWeights(const ZtVector& x) override;
};

#endif
