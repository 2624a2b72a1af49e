#ifndef ZTCURVES_ZTCALCICCPARAMETRICCURVE_H
#define ZTCURVES_ZTCALCICCPARAMETRICCURVE_H

#include "ZtMath/ZtVector.h"

// The ICC parametric curve function types 0 to 4 with the parameters g, a,
// b, c, d, e, f in ICC order; the result is clipped to [0, 1]. X outside
// [0, 1], or a negative base raised to g, throws "ZtOutOfRange"; another
// type "ZtArgErr".
double ZtCalcICCParametricCurve(int type, const ZtVector& params, double x);

#endif
