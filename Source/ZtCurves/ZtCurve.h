#ifndef ZTCURVES_ZTCURVE_H
#define ZTCURVES_ZTCURVE_H

#include "ZtMath/ZtVector.h"

// Repairs of sampled curves.
class ZtCurve {
 public:
  // The values sorted ascending, then every step between neighbours kept
  // between max(smallest step, minStep) and min(largest step, maxStep) by
  // bisection; the first and last values stay. Equal steps (or two values)
  // become even steps.
  static ZtVector LimitDelta(ZtVector v, double minStep, double maxStep);
  // The earlier variant: the steps mapped proportionally between the limits
  // so that they still add up to the range.
  static ZtVector LimitDeltaV1(ZtVector v, double minStep, double maxStep);
};

#endif
