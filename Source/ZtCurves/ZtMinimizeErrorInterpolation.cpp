/*
 * Refines start weights by a pattern search over their error, with step sizes tied to the spread
 * of those weights.
 */
#include "ZtCurves/ZtMinimizeErrorInterpolation.h"

#include <cfloat>

#include "ZtCurves/ZtMinimizeHookePlus.h"

ZtMinimizeErrorInterpolation::~ZtMinimizeErrorInterpolation() = default;

void ZtMinimizeErrorInterpolation::OptimizeWeights(const ZtVector& x, ZtVector& weights) {
  const double range = weights.Max() - weights.Min();
  ZtMatrixErrorFunc error;
  error.SetData(GetSrcPoints(), x, 0, DBL_MAX);
  ZtMinimizeHookePlus search;
  // Weights from 0 to 0.5 give steps of 0.005 down to 0.0005.
  search.SetMaxDelta(0.01 * range);
  search.SetMinDelta(0.001 * range);
  search.SetErrorLimit(GetErrLimit());
  SetDelta(search.MinimizeError(error, weights));
}
