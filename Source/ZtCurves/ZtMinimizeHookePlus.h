#ifndef ZTCURVES_ZTMINIMIZEHOOKEPLUS_H
#define ZTCURVES_ZTMINIMIZEHOOKEPLUS_H

#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtMinimize.h"

class ZtInterpolationPointSet;

// The extended pattern search: when the exploration finds no better
// neighbour it samples the corners of the step cube and estimates the best
// point by interpolating from the sampled error vectors back to parameters
// (a general extrapolation over the nearest sample per sector). On failure
// the step shrinks by rho^2 and grows by 1/rho in turn.
//
// The corner sampling costs 2^n evaluations: above kMaxCornerDim parameters
// it is skipped and the search goes on as the plain extended search does.
class ZtMinimizeHookePlus : public ZtMinimizeHookeEx {
 public:
  static constexpr int kMaxCornerDim = 12;

  ZtMinimizeHookePlus();
  ~ZtMinimizeHookePlus() override;

  double Minimize(ZtVector& x) override;
  double BestNearby(ZtVector& errorVector, ZtVector& point) override;
  // The parameters the interpolation from errorVectors to points assigns to
  // a vanishing error, into point (its error into errorVector); answers that
  // error. Without a point set: ZtUnexpectedErr.
  virtual double CalcBestPoint(ZtVector& errorVector, ZtVector& point, const ZtMatrix& points,
                               const ZtMatrix& errorVectors);

 private:
  ZtSmartPtr<ZtInterpolationPointSet> mPointSet;
  ZtMatrix mPoints;
  ZtMatrix mErrorVectors;
};

#endif
