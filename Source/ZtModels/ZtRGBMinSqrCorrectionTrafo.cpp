#include "ZtModels/ZtRGBMinSqrCorrectionTrafo.h"

#include <algorithm>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"

ZtRGBCorrectionParamTrafo::~ZtRGBCorrectionParamTrafo() = default;

ZtVector ZtRGBCorrectionParamTrafo::Transform(const ZtVector& rgb) {
  // Without a range every normalised value would be 0 / 0.
  CheckRange();
  const double range = mMax - mMin;
  double u[3];
  for (int k = 0; k < 3; ++k) u[k] = (rgb[k] - mMin) / range;
  const bool secondSet = mSampleCount >= kSamplesFor24Terms;
  const double spread = (std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]})) / range;

  ZtVector terms(secondSet ? 24 : 12);
  int t = 0;
  auto appendFour = [&](double w, double ub, double uc) {
    terms[t++] = w * ub * uc * spread;
    terms[t++] = w * ub * (1 - uc) * spread;
    terms[t++] = w * (1 - ub) * uc * spread;
    terms[t++] = w * (1 - ub) * (1 - uc) * spread;
  };
  for (int a = 0; a < 3; ++a) {
    const double ua = u[a], ub = u[(a + 1) % 3], uc = u[(a + 2) % 3];
    const double w = ua * (1 - ua);
    appendFour(w, ub, uc);
    if (secondSet) appendFour(w * (2 * ua - 1), ub, uc);
  }
  return terms;
}

ZtRGBMinSqrCorrectionTrafo::~ZtRGBMinSqrCorrectionTrafo() = default;

ZtVector ZtRGBMinSqrCorrectionTrafo::Transform(const ZtVector& v) {
  ZtVector corrected = v;
  corrected += ZtMinSqrTrafo::Transform(v);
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
