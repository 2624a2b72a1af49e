/*
 * Fits a spectrum to the basis columns by multiplying it with a cached pseudo-inverse, giving one
 * weight per column.
 */
#include "ZtModels/ZtSpectralDecompositionTrafo.h"

#include "ZtColor/ZtColorType.h"

int ZtSpectralDecompositionTrafo::GetSrcDim() const {
  return ZtColorType::GetDim(mBasis.GetType());
}

int ZtSpectralDecompositionTrafo::GetDstDim(int) const {
  return mBasis.Width();
}

unsigned long ZtSpectralDecompositionTrafo::GetDstType(unsigned long) const {
  return ZtColorType::Dim2NormSpace(mBasis.Width());
}

ZtVector ZtSpectralDecompositionTrafo::Transform(const ZtVector& spectrum) {
  // Zero width marks the first call; the basis has no setter, so the kept inverse stays valid.
  if (mInverse.Width() == 0) mInverse = mBasis.PseudoInv(kPseudoInverseTolerance);
  ZtVector weights = mInverse * spectrum;
  weights.SetType(GetDstType(0));
  return weights;
}
