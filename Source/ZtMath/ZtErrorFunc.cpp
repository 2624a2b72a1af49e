/*
 * Measures how far a matrix times a clamped parameter vector lies from a target, using the data
 * and limits stored by SetData.
 */
#include "ZtMath/ZtErrorFunc.h"

void ZtMatrixErrorFunc::SetData(const ZtMatrix& m, const ZtVector& target, double lower, double upper) {
  mMatrix = m;
  mTarget = target;
  mLower = lower;
  mUpper = upper;
}

double ZtMatrixErrorFunc::CalcError(ZtVector& errorVector, ZtVector& x) const {
  if (x.GetDim() > 0) x.Limit(mLower, mUpper, -1, -1);
  errorVector = mTarget - mMatrix * x;
  return errorVector.Length(-1, -1);
}
