/*
 * Computes one channel operation on a single sample: the mode picks the formula, then the amount
 * blends linearly with the input, so sample 0.5, mode 1, p 0.4 and amount 0.5 give 0.35.
 */
#include "ZtPixMap/ZtApplyChannelTrafo.h"

#include <cmath>

#include "ZtCore/ZtError.h"

ZtApplyChannelTrafo::~ZtApplyChannelTrafo() = default;

ZtVector ZtApplyChannelTrafo::Transform(const ZtVector& v) {
  const double x = v[0];
  const double p = mParams.GetDim() > 0 ? mParams[0] : 0.0;
  double result = 0;
  switch (mMode) {
    case 0:
      result = x;
      break;
    case 1:
      result = x * p;
      break;
    case 2:
      result = x + p;
      break;
    case 3:
      result = std::pow(x, p);
      break;
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
  if (mAmount != 1) result = result * mAmount + (1 - mAmount) * x;
  return ZtVector(1, 0, result);
}
