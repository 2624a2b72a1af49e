#ifndef ZTCHARTS_ZTHYPERSQUARETRAFOPOINTINTERPOLATION_H
#define ZTCHARTS_ZTHYPERSQUARETRAFOPOINTINTERPOLATION_H

#include "ZtCurves/ZtPointInterpolation.h"

// Interpolation between values at the 2^n corners of a device cube (the
// source points, in the corner order of a two-step colour grid) with pyramid
// weights of the point normalised by its colour type.
class ZtHyperSquareTrafoPointInterpolation : public ZtPointInterpolation {
 public:
  ZtHyperSquareTrafoPointInterpolation() = default;
  ~ZtHyperSquareTrafoPointInterpolation() override;

  ZtVector CalcWeights(const ZtVector& point) override;
};

#endif
