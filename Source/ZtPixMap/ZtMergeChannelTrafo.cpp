/*
 * Blends a sample a with a second sample s by a formula chosen by mode, then mixes the result with
 * a according to the amount. Transform unpacks the inputs and the optional parameter, and Blend
 * holds the formulas; a mode it does not know raises an error only there, not at construction.
 */
#include "ZtPixMap/ZtMergeChannelTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtCore/ZtError.h"

namespace {

double Limit01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// The unsharp-mask step: differences below the threshold p stay, from
// twice p on the full difference is added, and between them it ramps up.
double SharpenStep(double a, double s, double p) {
  const double f = std::fabs(s - a);
  if (f < p) return a;
  // The ramp joins both ends: it adds 0 at a difference of p and the full 2p at 2p. With p 0.1, a
  // 0.5 and s 0.35 the result is 0.6.
  if (f < 2 * p) return s < a ? a + 2 * (a - s - p) : a + 2 * (a - s + p);
  return a + (a - s);
}

}  // namespace

ZtMergeChannelTrafo::~ZtMergeChannelTrafo() = default;

double ZtMergeChannelTrafo::Blend(double a, double s, double p) const {
  switch (mMode) {
    case 0:
      return s;
    case 1:
      return std::min(a, s);
    case 2:
      return std::max(a, s);
    case 3:
      return a * s;
    case 4:
      return 1 - (1 - s) * (1 - a);
    case 5:
      // Tested first because a 0 with s 1 would otherwise give 1.
      if (a == 0) return 0;
      return a < 1 - s ? a / (1 - s) : 1;
    case 6:
      return s > 0 ? Limit01(1 - (1 - a) / s) : 0;
    case 7:
      return std::min(a + s + p, 1.0);
    case 8:
      return Limit01(s - a + p);
    case 9:
      return Limit01(a + s - 1);
    // Modes 10 and 11 share their formulas; 10 chooses by a, 11 by s.
    case 10:
      return a > 0.5 ? 1 - 2 * (1 - s) * (1 - a) : 2 * a * s;
    case 11:
      return s > 0.5 ? 1 - 2 * (1 - s) * (1 - a) : 2 * a * s;
    case 12:
      return s > 0.5 ? a + (2 * s - 1) * (std::sqrt(a) - a) : a + (2 * s - 1) * (a - a * a);
    case 13:
      if (s <= 0) return 0;
      if (s <= 0.5) return 1 - (1 - a) / (2 * s);
      return s < 1 ? a / (2 * (1 - s)) : 1;
    case 14:
      return 2 * s + a - 1;
    case 15:
      return std::fabs(s - a);
    case 16:
      return a + s - 2 * a * s;
    case kSharpen:
      return SharpenStep(a, s, p);
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

ZtVector ZtMergeChannelTrafo::Transform(const ZtVector& v) {
  const double a = v[0];
  const double s = v[1];
  const double p = mParams.GetDim() > 0 ? mParams[0] : 0.0;
  double result = Blend(a, s, p);
  if (mAmount != 1) result = result * mAmount + (1 - mAmount) * a;
  return ZtVector(1, 0, result);
}
