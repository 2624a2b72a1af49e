#ifndef ZTCURVES_ZTWEIGHTINTERPOLATION_H
#define ZTCURVES_ZTWEIGHTINTERPOLATION_H

#include "ZtMath/ZtTrafo.h"

class ZtMatrix;

// A transform whose output is a weighted sum of known vectors: the weights
// follow from the input, the vectors from the transform's own data. Base of
// the hypercube and grid tables and of the scattered-point interpolations.
class ZtWeightInterpolation : public ZtTrafo {
 public:
  // CalcWeights first, then GetVectorSet (subclasses may prepare state in
  // CalcWeights that GetVectorSet reads); the result is the vector set times
  // the weights and carries the vector set's colour type.
  ZtVector Transform(const ZtVector& v) override;

  // The vectors to be weighted, one per column.
  virtual ZtMatrix GetVectorSet(const ZtVector& v) const = 0;
  // One weight per column of the vector set.
  virtual ZtVector CalcWeights(const ZtVector& v) = 0;
  // Clamps every weight into [0, 1], then NormWeights.
  virtual void AdjustWeights(ZtVector& w) const;

  // Divides by the sum; a zero sum (every weight 0 or underflowed) gives
  // equal weights 1/n, an infinite one splits the whole weight between the
  // infinite weights. A NaN sum counts as not 0.
  static void NormWeights(ZtVector& w);
  // Clamps every weight into [0, 1].
  static void ClipWeights(ZtVector& w);
  // Negative weights become 0; nothing is renormalised.
  static void ClipNegativeWeights(ZtVector& w);

 protected:
  // NormWeights by division: each weight divided by the sum, with the same
  // rules for zero and infinite sums.
  static void DivideBySum(ZtVector& w);
};

#endif
