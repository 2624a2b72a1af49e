#ifndef ZTCURVES_ZTNEUGEBAUERINTERPOLATION_H
#define ZTCURVES_ZTNEUGEBAUERINTERPOLATION_H

#include "ZtCurves/ZtPointInterpolation.h"

// Tent weights per axis over the bounding box of the points: multilinear
// interpolation when the points are the box's corners. Inputs are clamped
// onto the box; the method never extrapolates.
class ZtNeugebauerInterpolation : public ZtPointInterpolation {
 public:
  ZtVector CalcWeights(const ZtVector& x) override;
};

// Least-squares weights that reproduce the input's multilinear corner
// weights in the unit cube [0, 1]^k; points and inputs are given in that
// cube. The remaining error is kept as delta. Weights are neither clipped
// nor normalised, so inputs outside the cube extrapolate.
class ZtCubeBasedInterpolation : public ZtPointInterpolation {
 public:
  ZtVector CalcWeights(const ZtVector& x) override;
  // |x - S * w| of the last weight computation; 0 before the first.
  virtual double GetDelta() const { return mDelta; }

 private:
  double mDelta = 0;
};

// Least-squares weights that cancel every multilinear monomial of the
// offsets from the input, clipped to convex weights.
class ZtMultiLinearInterpolation : public ZtPointInterpolation {
 public:
  ZtVector CalcWeights(const ZtVector& x) override;
};

#endif
