/*
 * Holds a one-dimensional curve and evaluates, fits, inverts and chains it. The dimension of
 * mSamples selects the form: above one it is a table over equal steps from 0 to 1, one is a gamma
 * exponent, and other values name built-in curves without samples. Linearize and DeLinearize
 * evaluate the two directions, and the fitting methods turn measured points into tables. ReSample,
 * Invert and ApplyLinearization replace the stored form, so a built-in curve or exponent can
 * become a table. Curves can also be derived from a transform, by distances along a line.
 */
#include "ZtCurves/ZtLinearization.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtCalcICCParametricCurve.h"
#include "ZtCurves/ZtSpline.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtValueConversion.h"

namespace {

// 1 / 2.4, the inverse of the exponent in SRGBDecode.
constexpr double kOneOver24 = 0.4166666666666667;

double SRGBDecode(double x) {
  return x < 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double SRGBEncode(double y) {
  // The limit is about 0.03928 / 12.92, so both directions change branch at nearly the same point.
  // Negative input takes the linear branch and never reaches pow.
  return y < 0.00304 ? y * 12.92 : 1.055 * std::pow(y, kOneOver24) - 0.055;
}

double LStarToY(double x) {
  // The conversion works on 0 to 100, the curves here on 0 to 1.
  return ZtCIEBaseConversion::L2Y(100 * x) * 0.01;
}

double YToLStar(double y) {
  return ZtCIEBaseConversion::Y2L(100 * y) * 0.01;
}

// An odd power: x^g for x >= 0, -((-x)^g) below.
double OddPower(double x, double g) {
  // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out first.
  return x >= 0 ? std::pow(x, g) : -std::pow(-x, g);
}

ZtVector Table(int n) {
  ZtVector v(n, 0);
  v.Fill(0);
  return v;
}

// Whether the samples never fall (rise > 0) or never rise (rise < 0) from
// the first to the last, NaN-free.
bool IsMonotone(const double* v, int n, int rise) {
  for (int k = 1; k < n; ++k) {
    if (!(rise > 0 ? v[k - 1] <= v[k] : v[k - 1] >= v[k])) return false;
  }
  return true;
}

// table.InterpolateIndex(i / (m - 1)) for every i into out, a new vector of
// m values, or false when the table
// is not monotone from end to end. For a monotone table the binary search of
// InterpolateIndex can only end at one pair of neighbours (v[lo] <= value <
// v[lo + 1] on a rising table, v[lo] > value >= v[lo + 1] on a falling one),
// which one walk along the table reaches as the values rise with i, so the
// walk gives the same numbers: an inverted table of 32768 samples costs one
// pass instead of a search per sample.
bool InterpolateIndexRamp(const ZtVector& table, ZtVector& out, int m) {
  const int n = table.GetDim();
  const double* v = table.Buffer();
  // Equal ends give no direction, so such a table is left to the caller's own search. A NaN at an
  // end passes this test but fails IsMonotone.
  if (n < 2 || !(v[0] != v[n - 1])) return false;
  const bool rising = v[0] < v[n - 1];
  if (!IsMonotone(v, n, rising ? 1 : -1)) return false;
  const int last = n - 1;
  // The value rises with i, so on a falling table the matching pair moves towards the front and
  // the walk starts at the last pair. For {1, 0.5, 0}, value 0.25 lies in pair 1 and gives 0.75,
  // then value 0.75 lies in pair 0 and gives 0.25.
  int lo = rising ? 0 : last - 1;
  for (int i = 0; i < m; ++i) {
    const double value = static_cast<double>(i) / (m - 1);
    if (rising ? value <= v[0] : value >= v[0]) {
      out.Value(i) = 0;
    } else if (rising ? value >= v[last] : value <= v[last]) {
      out.Value(i) = 1;
    } else {
      // The end tests have placed value strictly between the first and last sample, so both loops
      // stop inside the table without an index check.
      if (rising) {
        while (v[lo + 1] <= value) ++lo;
      } else {
        while (!(v[lo] > value)) --lo;
      }
      // The two neighbours differ even beside a flat run, because value separates them, so the
      // span is not 0.
      out.Value(i) = InterpolateLinear(v[lo], static_cast<double>(lo) / last, v[lo + 1],
                                       static_cast<double>(lo + 1) / last, value);
    }
  }
  return true;
}

// The first index with x > 0 and the last with x < 1.
void InnerRange(const ZtVector& x, int& first, int& last) {
  const int m = x.GetDim();
  // Expects x to rise. If no x lies inside, first ends up above last, which the callers test: {0,
  // 1} gives first = 1 and last = 0.
  first = 0;
  while (first < m && !(x[first] > 0)) ++first;
  last = m - 1;
  while (last >= 0 && !(x[last] < 1)) --last;
}

// The relative position of trafo(p) between trafo(from) and trafo(to).
double RelativePosition(ZtTrafo& trafo, const ZtVector& a, const ZtVector& b, const ZtVector& from,
                        const ZtVector& to, double s) {
  const ZtVector p = trafo.Transform((1 - s) * from + s * to);
  const double dA = a.Distance(p);
  const double dB = b.Distance(p);
  // Distances 3 and 1 give 0.75. If both are 0, the line has collapsed to one point and s stands
  // in for 0 / 0.
  return dA + dB == 0 ? s : dA / (dA + dB);
}

}  // namespace

double ZtCurveLinearization::Linearize(double x) const {
  const int kind = mSamples.GetDim();
  if (kind > 1) return mSamples.InterpolateValue(x);
  switch (kind) {
    case kIdentity:
      return x;
    case kGamma: {
      const double g = mSamples[0];
      // Written as a negation so that a NaN exponent is refused as well.
      if (!(g > 0)) ZT_THROW(ZtErr::ArgErr);
      if (g == 1) return x;
      if (g == 2) return x * std::fabs(x);
      return OddPower(x, g);
    }
    case kLStar:
      return LStarToY(x);
    case kInverseLStar:
      return YToLStar(x);
    case kSRGBDecode:
      return SRGBDecode(x);
    case kSRGBEncode:
      return SRGBEncode(x);
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

double ZtCurveLinearization::DeLinearize(double y) const {
  const int kind = mSamples.GetDim();
  if (kind > 1) return mSamples.InterpolateIndex(y);
  switch (kind) {
    case kIdentity:
      return y;
    case kGamma: {
      const double g = mSamples[0];
      if (!(g > 0)) ZT_THROW(ZtErr::ArgErr);
      if (g == 1) return y;
      // The inverse of x * |x|, sign kept: -0.25 gives -0.5.
      if (g == 2) return y == 0 ? 0 : std::copysign(std::sqrt(std::fabs(y)), y);
      return OddPower(y, 1 / g);
    }
    case kLStar:
      return YToLStar(y);
    case kInverseLStar:
      return LStarToY(y);
    case kSRGBDecode:
      return SRGBEncode(y);
    case kSRGBEncode:
      return SRGBDecode(y);
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

bool ZtCurveLinearization::isUnit(double /*tolerance*/) const {
  const int n = mSamples.GetDim();
  if (n <= 0) return true;
  if (n == 1) return std::fabs(mSamples[0] - 1) < 1e-8;
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(mSamples[i] - static_cast<double>(i) / (n - 1)) <= 1e-8)) return false;
  return true;
}

void ZtCurveLinearization::SetCurve(double c) {
  if (c == 0) {
    mSamples = ZtVector(kLStar, 0);
  } else if (c < 0) {
    // Rounds the code to the nearest integer and makes it the dimension, which selects a built-in
    // curve: -1.6 gives trunc(2.1) = 2, so dimension -2.
    mSamples = ZtVector(-static_cast<int>(std::trunc(0.5 - c)), 0);
  } else {
    mSamples = ZtVector(1, 0, c);
  }
}

void ZtCurveLinearization::CalcGamma(double y) {
  // Finds the exponent g with 0.5^g = y: 0.25 gives 2. A y of 1 or more gives a quotient of 0 or
  // below, which SetCurve takes as the code of a built-in curve.
  SetCurve(std::log(y) / std::log(0.5));
}

bool ZtCurveLinearization::IsGammaCurve() const {
  return mSamples.GetDim() == 1 && !(mSamples[0] <= 0);
}

void ZtCurveLinearization::SetFromFactors(const ZtVector& x, const ZtVector& factors, double ymax, int n,
                                          bool tone) {
  ZtVector samples = Table(n);
  for (int i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / (n - 1);
    // Looks up where u lies among the x and reads the factor at the same relative place. With ymax
    // = 1, u = 0.5 and f = 0.4, the tone form gives 0.5 + 0.4 * 0.25 = 0.6. n must be at least 2,
    // as the step divides by n - 1.
    const double f = factors.InterpolateValue(x.InterpolateIndex(u));
    samples[i] = tone ? ymax * u + f * (u - u * u) : std::pow(u, f) * ymax;
  }
  if (tone) samples.Limit(0, 1);
  mSamples = samples;
}

void ZtCurveLinearization::CalcGammaCurve(const ZtVector& xIn, const ZtVector& yIn, int n) {
  // Two points or fewer are stored unfitted, so a single reading becomes a gamma exponent.
  if (xIn.GetDim() <= 2) {
    mSamples = yIn;
    return;
  }
  // A reading at or below 0 has no exponent (its logarithm is -inf or NaN),
  // and black-subtracted readings reach it by noise alone: such points are
  // left out, so that no infinite or NaN sample reaches a video card.
  ZtVector x(0, 0), y(0, 0);
  // Taken over all readings, before any point is left out, so no kept reading exceeds it and no
  // exponent is negative.
  const double ymax = yIn.Max();
  for (int k = 0; k < xIn.GetDim(); ++k) {
    const bool inner = xIn[k] > 0 && xIn[k] < 1;
    if (inner && !(yIn[k] > 0)) {
      ZtDebugPrintfImpl(0, "CalcGammaCurve: measured point %d (x %g, y %g) is not above 0 and is left out\n",
                        k, xIn[k], yIn[k]);
      continue;
    }
    x = x.Append(ZtVector(1, 0, xIn[k]));
    y = y.Append(ZtVector(1, 0, yIn[k]));
  }
  int first = 0, last = 0;
  InnerRange(x, first, last);
  if (last < first || !(ymax > 0)) ZT_THROW(ZtErr::ArgErr);
  const int m = x.GetDim();
  ZtVector g(m, 0);
  // Solves ymax * x^g = y: x = 0.5, y = 0.2 and ymax = 0.8 give log(0.25) / log(0.5) = 2. At x = 0
  // the logarithm is infinite and at x = 1 it is a divisor of 0, so the ends borrow the nearest
  // inner exponent.
  for (int k = first; k <= last; ++k) g[k] = std::log(y[k] / ymax) / std::log(x[k]);
  for (int k = 0; k < first; ++k) g[k] = g[first];
  for (int k = last + 1; k < m; ++k) g[k] = g[last];
  SetFromFactors(x, g, ymax, n, false);
}

void ZtCurveLinearization::CalcGammaCurve(const ZtVector& y, int n) {
  const int m = y.GetDim();
  if (m < 2) {
    mSamples = y;
    return;
  }
  ZtVector x(m, 0);
  // Readings without positions count as equally spaced: five get 0, 0.25, 0.5, 0.75 and 1.
  for (int k = 0; k < m; ++k) x[k] = static_cast<double>(k) / (m - 1);
  CalcGammaCurve(x, y, n);
}

void ZtCurveLinearization::CalcToneCurve(const ZtVector& x, const ZtVector& y, int n) {
  const int m = x.GetDim();
  if (m <= 2) {
    mSamples = y;
    return;
  }
  const double ymax = y.Max();
  int first = 0, last = 0;
  InnerRange(x, first, last);
  if (last < first) ZT_THROW(ZtErr::ArgErr);
  ZtVector b(m, 0);
  // Solves y = ymax * x + b * (x - x^2): x = 0.5, y = 0.6 and ymax = 1 give 0.1 / 0.25 = 0.4. The
  // divisor is 0 at both ends, hence the inner range. No logarithm is taken, so readings at or
  // below 0 can stay.
  for (int k = first; k <= last; ++k) b[k] = (y[k] - x[k] * ymax) / (x[k] - x[k] * x[k]);
  for (int k = 0; k < first; ++k) b[k] = b[first];
  for (int k = last + 1; k < m; ++k) b[k] = b[last];
  SetFromFactors(x, b, ymax, n, true);
}

void ZtCurveLinearization::CalcLinearCurve(const ZtVector& x, const ZtVector& y, int n) {
  mSamples = Table(n);
  for (int i = 0; i < n; ++i)
    mSamples[i] = y.InterpolateValue(x.InterpolateIndex(static_cast<double>(i) / (n - 1)));
  mSamples.Limit(0, 1);
}

void ZtCurveLinearization::CalcParametricCurve(int type, const ZtVector& params, int n) {
  // Every sample is written straight into the new (unshared) block; a curve
  // that fails at a sample leaves the table with zeros from there on.
  ZtVector samples(n, 0);
  int i = 0;
  try {
    for (; i < n; ++i)
      samples.Value(i) = ZtCalcICCParametricCurve(type, params, static_cast<double>(i) / (n - 1));
  } catch (...) {
    for (; i < n; ++i) samples.Value(i) = 0;
    // Stored before the error goes on, so the previous curve is lost when a sample fails.
    mSamples = std::move(samples);
    throw;
  }
  mSamples = std::move(samples);
  mSamples.Limit(0, 1);
}

void ZtCurveLinearization::CalcSmoothCurve(const ZtVector& x, const ZtVector& y, int mode, int n) {
  const int m = x.GetDim();
  if (m <= 2) {
    CalcLinearCurve(x, y, n);
    return;
  }
  // Short inputs have returned already, so with two points or fewer the mode is not checked. Modes
  // 0 and 3 stay with the smoothing spline.
  if (mode < 0 || mode > 3) ZT_THROW(ZtErr::ArgErr);
  ZtMatrix points(2, m);
  points.SetRowVector(0, x);
  points.SetRowVector(1, y.SubVector(0, m));
  ZtSmoothSpline smooth(points);
  ZtBezierSpline bezier;
  ZtSpline* spline = &smooth;
  if (mode == 1) {
    bezier.Weights2Bezier(points);
    spline = &bezier;
  } else if (mode == 2) {
    bezier.Weights2BezierInterpolation(points, 1e-5);
    spline = &bezier;
  }
  ZtVector xs(n, 0), ys(n, 0);
  for (int i = 0; i < n; ++i) {
    // The spline yields x and y for a parameter, so its points are not evenly spaced in x. The
    // loop after this one inverts xs to read ys at even steps.
    const ZtVector p = spline->Interpolate(static_cast<double>(i) / (n - 1));
    xs[i] = p[0];
    ys[i] = p[1];
  }
  ZtVector samples = Table(n);
  for (int j = 0; j < n; ++j)
    samples[j] = ys.InterpolateValue(xs.InterpolateIndex(static_cast<double>(j) / (n - 1)));
  samples.Limit(0, 1);
  mSamples = samples;
}

void ZtCurveLinearization::CalcSmoothCurve(ZtTrafo& trafo, const ZtVector& from, const ZtVector& to, int mode,
                                           int n) {
  // A count below 2 falls back to 256, which is both the number of transform samples and the table
  // size.
  const int m = n >= 2 ? n : 256;
  const ZtVector a = trafo.Transform(from);
  const ZtVector b = trafo.Transform(to);
  ZtVector xs(m, 0), ys(m, 0);
  for (int i = 0; i < m; ++i) {
    const double s = static_cast<double>(i) / (m - 1);
    xs[i] = s;
    ys[i] = RelativePosition(trafo, a, b, from, to, s);
  }
  CalcSmoothCurve(xs, ys, mode, m);
}

void ZtCurveLinearization::ReSample(int n) {
  if (mSamples.GetDim() == n) return;
  if (n < 2) ZT_THROW(ZtErr::ArgErr);
  // Filled aside, because Linearize still reads the old mSamples.
  ZtVector samples = Table(n);
  for (int i = 0; i < n; ++i) samples[i] = Linearize(static_cast<double>(i) / (n - 1));
  mSamples = samples;
}

void ZtCurveLinearization::Invert() {
  const int kind = mSamples.GetDim();
  switch (kind) {
    case kIdentity:
      return;
    case kLStar:
      mSamples = ZtVector(kInverseLStar, 0);
      return;
    case kInverseLStar:
      mSamples = ZtVector(kLStar, 0);
      return;
    case kSRGBDecode:
      mSamples = ZtVector(kSRGBEncode, 0);
      return;
    case kSRGBEncode:
      mSamples = ZtVector(kSRGBDecode, 0);
      return;
    case kGamma:
      // An exponent of 0 has no inverse (1/0), like a negative one.
      if (!(mSamples[0] > 0)) ZT_THROW(ZtErr::ArgErr);
      mSamples = ZtVector(1, 0, 1 / mSamples[0]);
      return;
    default:
      break;
  }
  if (kind < 0) ZT_THROW(ZtErr::ArgErr);
  // An inverse has at least 4096 samples: a table of 256 grows to 4096, one of 32768 keeps its
  // size.
  const int m = std::max(kind, 4096);
  // Every sample is written, straight into the new (unshared) block.
  ZtVector samples(m, 0);
  // Tables the walk refuses are searched sample by sample; DeLinearize still sees the old table,
  // which is replaced only afterwards.
  if (!InterpolateIndexRamp(mSamples, samples, m)) {
    for (int i = 0; i < m; ++i) samples.Value(i) = DeLinearize(static_cast<double>(i) / (m - 1));
  }
  mSamples = std::move(samples);
}

void ZtCurveLinearization::ApplyLinearization(ZtCurveLinearization& other, int n) {
  const int own = mSamples.GetDim();
  const int others = other.mSamples.GetDim();
  // This curve must be a table before the other can be applied to its output. An exponent with n =
  // 0 and another curve of 1024 samples is resampled to 1024; without a larger size from either,
  // forms of two samples or fewer get 256.
  if (n > 1 && own < n) {
    ReSample(n);
  } else if (others > own && others > 2) {
    ReSample(others);
  } else if (own <= 2) {
    ReSample(256);
  }
  // Changing a copy keeps the samples intact while other reads them, also when other is this same
  // curve.
  ZtVector samples = mSamples;
  for (int i = 0; i < samples.GetDim(); ++i) samples[i] = other.Linearize(samples[i]);
  mSamples = samples;
}

ZtString ZtCurveLinearization::GetString(const char* format) const {
  if (mSamples.GetDim() <= 0) return ZtString();
  return mSamples.GetString(format ? format : "%f ");
}

void ZtCurveLinearization::SetString(const ZtString& text) {
  // The count of numbers read decides the form: a single one makes a gamma exponent.
  ZtVector samples;
  samples.SetString(text);
  mSamples = samples;
}

ZtVector ZtTrafoToCurve(ZtTrafo* trafo, ZtVector& from, ZtVector& to, int n) {
  // A negative n gives an empty vector. A null transform or a single sample gives zeros, as one
  // sample has no step to divide by.
  ZtVector curve = Table(std::max(n, 0));
  if (!trafo || n <= 1) return curve;
  const ZtVector a = trafo->Transform(from);
  const ZtVector b = trafo->Transform(to);
  for (int i = 0; i < n; ++i)
    curve[i] = RelativePosition(*trafo, a, b, from, to, static_cast<double>(i) / (n - 1));
  return curve;
}
