#include "ZtCurves/ZtCalcICCParametricCurve.h"

#include <algorithm>
#include <cmath>

#include "ZtCore/ZtError.h"

namespace {

double Power(double base, double g) {
  if (base < 0) ZT_THROW(ZtErr::OutOfRange);
  return std::pow(base, g);
}

// (a X + b)^g where the segment starts (a = 0 or X >= -b/a), else the
// value below it.
double Segment(double g, double a, double b, double x, double below) {
  if (a == 0 || x >= -b / a) return Power(a * x + b, g);
  return below;
}

}  // namespace

double ZtCalcICCParametricCurve(int type, const ZtVector& params, double x) {
  if (type < 0 || type > 4) ZT_THROW(ZtErr::ArgErr);
  if (x < 0 || x > 1) ZT_THROW(ZtErr::OutOfRange);
  // The parameters a branch uses, each checked as params[i] would check it:
  // curves are sampled tens of thousands of times per transform, and the
  // checked element access cost more than the curve itself.
  const double* values = params.Buffer();
  const int count = params.GetDim();
  const auto p = [values, count](int i) {
    if (i >= count) ZT_THROW(ZtErr::IndexError);
    return values[i];
  };
  double y = 0;
  switch (type) {
    case 0:
      y = Power(x, p(0));
      break;
    case 1:
      y = Segment(p(0), p(1), p(2), x, 0);
      break;
    case 2:
      y = Segment(p(0), p(1), p(2), x, 0) + p(3);
      break;
    case 3:
      y = x >= p(4) ? Power(p(1) * x + p(2), p(0)) : p(3) * x;
      break;
    default:
      y = x >= p(4) ? Power(p(1) * x + p(2), p(0)) + p(5) : p(3) * x + p(6);
      break;
  }
  return std::clamp(y, 0.0, 1.0);
}
