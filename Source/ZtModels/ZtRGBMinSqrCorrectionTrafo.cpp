/*
 * Adds a fitted polynomial correction to RGB colours. ExpandInto turns a colour into 12 or 24
 * terms, scaled to the source range of the fit, and CalcTrafo fits to the difference between
 * target and source. Transform then adds the predicted difference to its input, so the fit has to
 * come first.
 */
#include "ZtModels/ZtRGBMinSqrCorrectionTrafo.h"

#include <algorithm>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"

ZtRGBCorrectionParamTrafo::~ZtRGBCorrectionParamTrafo() = default;

ZtVector ZtRGBCorrectionParamTrafo::Transform(const ZtVector& rgb) {
  double terms[2 * kTermsPerSet];
  const int count = ExpandInto(rgb, terms, 2 * kTermsPerSet);
  return ZtVector(count, 0, terms);
}

int ZtRGBCorrectionParamTrafo::ExpandInto(const ZtVector& rgb, double* params, int room) const {
  // Without a range every normalised value would be 0 / 0.
  CheckRange();
  const bool secondSet = mSampleCount >= kSamplesFor24Terms;
  const int count = secondSet ? 2 * kTermsPerSet : kTermsPerSet;
  // Nothing has been written when -1 is returned.
  if (count > room) return -1;
  const double range = mMax - mMin;
  double u[3];
  for (int k = 0; k < 3; ++k) u[k] = (rgb[k] - mMin) / range;
  const double spread = (std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]})) / range;

  int t = 0;
  auto appendFour = [&](double w, double ub, double uc) {
    params[t++] = w * ub * uc * spread;
    params[t++] = w * ub * (1 - uc) * spread;
    params[t++] = w * (1 - ub) * uc * spread;
    params[t++] = w * (1 - ub) * (1 - uc) * spread;
  };
  // For a range of 0 to 255 and the colour 127.5, 0, 0, red has w = 0.25 and spread is 0.5, so its
  // fourth product is 0.125; green and blue have w = 0 and add nothing.
  for (int a = 0; a < 3; ++a) {
    const double ua = u[a], ub = u[(a + 1) % 3], uc = u[(a + 2) % 3];
    const double w = ua * (1 - ua);
    appendFour(w, ub, uc);
    if (secondSet) appendFour(w * (2 * ua - 1), ub, uc);
  }
  return count;
}

ZtRGBMinSqrCorrectionTrafo::~ZtRGBMinSqrCorrectionTrafo() = default;

ZtVector ZtRGBMinSqrCorrectionTrafo::Transform(const ZtVector& v) {
  ZtVector corrected = v + ZtMinSqrTrafo::Transform(v);
  corrected.SetType(v.GetType());
  return corrected;
}

void ZtRGBMinSqrCorrectionTrafo::CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst,
                                           const ZtMatrix& weights) {
  if (src.Width() != dst.Width() || src.Height() != dst.Height()) ZT_THROW(ZtErr::ArgErr);
  ZtMatrix difference = dst - src;
  difference.SetType(dst.GetType());
  ZtMinSqrTrafo::CalcTrafo(src, difference, weights);
}
