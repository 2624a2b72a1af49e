#ifndef ZTCURVES_ZTGENERALINTERPOLATION_H
#define ZTCURVES_ZTGENERALINTERPOLATION_H

#include <cstdint>

#include "ZtCurves/ZtPointInterpolation.h"

// Convex weights (each in [0, 1], summing to 1) whose sum of source points
// reproduces the input as well as the points allow: Shepard or Neugebauer
// start weights, a least-squares refinement with a bounded line search, and a
// projected descent (OptimizeWeights) when the remaining error (delta) still
// exceeds the error limit. Delta tells how far the input lies from what the
// points can represent.
//
// Inputs of another dimension than the points give ZtDimMismatch.
class ZtGeneralInterpolation : public ZtPointInterpolation {
 public:
  ZtGeneralInterpolation(double errLimit, int maxIter) : mMaxIter(maxIter), mErrLimit(errLimit) {}

  ZtVector CalcWeights(const ZtVector& x) override;
  virtual void SetErrLimit(double limit) { mErrLimit = limit; }
  virtual void SetMaxIter(int maxIter) { mMaxIter = maxIter; }
  // Refinement steps of the last weights (0 before the first).
  virtual int GetIter() const { return mIter; }
  // |x - S w| of the last weights (0 before the first).
  virtual double GetDelta() const { return mDelta; }
  // Improves w in place by projected descent and sets delta. A customisation
  // point: derived interpolations may minimise otherwise.
  virtual void OptimizeWeights(const ZtVector& x, ZtVector& w);
  // Neugebauer weights where every point lies within 10 % of its range at one
  // end or the other in every coordinate (box-like points), else Shepard
  // weights of power 2.
  virtual ZtVector CalcStartWeights(const ZtVector& x);

  // Passes of projected descent on the weights of the points B + x (B: the
  // source points with x subtracted): at most maxPasses, ending when
  // |B w|^2 <= residualSqr or the step's squared length <= stepSqr. Returns
  // |B w|.
  static double DescentPasses(const ZtMatrix& b, ZtVector& w, int maxPasses, double residualSqr,
                              double stepSqr);

 protected:
  double GetErrLimit() const { return mErrLimit; }
  int GetMaxIter() const { return mMaxIter; }
  void SetDelta(double delta) { mDelta = delta; }

 private:
  ZtVector RefineWeights(const ZtVector& x);
  ZtVector FewPointWeights(const ZtVector& x);

  int32_t mIter = 0;
  int32_t mMaxIter;
  double mDelta = 0;
  double mErrLimit;
};

// The same without clamping the weights into [0, 1]: only normalised, so
// the result may leave the hull of the points.
class ZtGeneralExtrapolation : public ZtGeneralInterpolation {
 public:
  ZtGeneralExtrapolation(double errLimit, int maxIter) : ZtGeneralInterpolation(errLimit, maxIter) {}

  void AdjustWeights(ZtVector& w) const override;
};

// The projected descent alone, from Neugebauer start weights, with fixed
// settings (100 passes, residual 1e-6, step 1e-7, both squared).
class ZtDalvernInterpolation : public ZtPointInterpolation {
 public:
  ZtDalvernInterpolation() = default;

  ZtVector CalcWeights(const ZtVector& x) override;
  virtual double GetDelta() const { return mDelta; }

 private:
  double mDelta = 0;
};

#endif
