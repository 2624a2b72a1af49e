#ifndef ZTCURVES_ZTSHEPARDINTERPOLATION_H
#define ZTCURVES_ZTSHEPARDINTERPOLATION_H

#include "ZtCurves/ZtPointInterpolation.h"

// Inverse-distance weights after Shepard: 1 / r^p for a coefficient p > 0
// (an input on a known point takes that point alone), exp(p * r^2) for
// p <= 0 (a Gaussian kernel for p < 0, equal weights for p = 0). Weights are
// normalised; when every weight underflows they become equal.
class ZtShepardInterpolation : public ZtPointInterpolation {
 public:
  explicit ZtShepardInterpolation(double coefficient) : mCoefficient(coefficient) {}

  ZtVector CalcWeights(const ZtVector& x) override;
  virtual void SetCoefficient(double coefficient) { mCoefficient = coefficient; }
  // The rule for plain distances r.
  virtual ZtVector DistanceToWeights(const ZtVector& r) const;
  // The rule for squared distances q (the one CalcWeights uses).
  virtual ZtVector DistanceSqrToWeights(const ZtVector& q) const;

  // Squared distances over the first dim(x) rows of the source points; an
  // input of more coordinates than the points gives ZtIndexError.
  ZtVector CalcDistancesSqr(const ZtVector& x) const;

 private:
  double mCoefficient;
};

// Gaussian weights 2^(-r^2 / h^2): weight 1 at a point, 1/2 at distance |h|.
// Width 0 gives ZtArgErr.
class ZtSmoothInterpolation : public ZtPointInterpolation {
 public:
  explicit ZtSmoothInterpolation(double width) : mWidth(width) {}

  ZtVector CalcWeights(const ZtVector& x) override;
  virtual void SetWidth(double width) { mWidth = width; }

 private:
  double mWidth;
};

#endif
