#ifndef ZTMODELS_ZTSPECTRALDECOMPOSITIONTRAFO_H
#define ZTMODELS_ZTSPECTRALDECOMPOSITIONTRAFO_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"

// Splits a spectrum into the weights of basis spectra: the least-squares fit
// by the basis columns, through the basis's pseudo-inverse (computed on the
// first use and kept).
class ZtSpectralDecompositionTrafo : public ZtTrafo {
 public:
  // Singular values below this fraction are dropped from the pseudo-inverse.
  static constexpr double kPseudoInverseTolerance = 1e-6;

  // One basis spectrum per column.
  explicit ZtSpectralDecompositionTrafo(const ZtMatrix& basis) : mBasis(basis) {}

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetSrcType() const override { return mBasis.GetType(); }
  // The normalised type of as many channels as there are basis spectra.
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& spectrum) override;

 private:
  ZtMatrix mBasis;
  ZtMatrix mInverse;
};

#endif
