#ifndef ZTCURVES_ZTMINIMIZEERRORINTERPOLATION_H
#define ZTCURVES_ZTMINIMIZEERRORINTERPOLATION_H

#include "ZtCurves/ZtGeneralInterpolation.h"

// A general interpolation whose last-resort refinement is a pattern search
// with interpolation over non-negative weights (steps 1 % to 0.1 % of the
// start weights' range). Above 12 points the search skips its corner
// sampling.
class ZtMinimizeErrorInterpolation : public ZtGeneralInterpolation {
 public:
  using ZtGeneralInterpolation::ZtGeneralInterpolation;
  ~ZtMinimizeErrorInterpolation() override;

  void OptimizeWeights(const ZtVector& x, ZtVector& weights) override;
};

#endif
