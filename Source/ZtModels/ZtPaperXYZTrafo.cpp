#include "ZtModels/ZtPaperXYZTrafo.h"

#include "ZtColor/ZtColorType.h"

#include <algorithm>
#include <cmath>

#include "ZtModels/ZtChannelScale.h"

namespace {

// v held to 0..1; not a number counts as 0.
double Unit(double v) {
  return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

}  // namespace

ZtVector ZtPaperXYZTrafo::Transform(const ZtVector& colour) {
  if (IsDirty()) Setup();
  ZtVector c = ZtToXYZ(colour);
  const ZtVector& nsb = GetNeutralSrcBlack();
  const ZtVector& sw = GetSrcWhite();
  ZtChannelScale linear;
  linear.Set(nsb, sw, GetNeutralDstBlack(), GetDstWhite());
  // Relative position of each channel between neutral black and white; a
  // channel without a range (white on its black) tells nothing about the
  // colour's saturation or lightness and is left out of the weight.
  double hi = -HUGE_VAL, lo = HUGE_VAL;
  for (int i = 0; i < 3; ++i) {
    const double range = sw[i] - nsb[i];
    if (range == 0.0) continue;
    const double r = (c[i] - nsb[i]) / range;
    hi = std::max(hi, r);
    lo = std::min(lo, r);
  }
  double w = 0.0;
  if (hi >= lo) {
    const double s = Unit(hi - lo);
    const double a = 1.0 - (1.0 - s) * (1.0 - s);
    const double m = Unit(hi);
    w = a * (1.0 - m * m);
  }
  for (int i = 0; i < 3; ++i) c[i] = w * c[i] + (1.0 - w) * linear.Apply(i, c[i]);
  return c;
}
