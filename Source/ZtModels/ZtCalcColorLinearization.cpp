/*
 * Builds one curve per device channel from a measured chart and offers operations that reshape
 * finished curves. The basic path picks the samples of a channel's ramp, sorts them, turns them
 * into positions along the ramp, then scales, cleans and fits them. The variants mostly replace
 * the fitting step, which is virtual: one fits the opposite direction, one shortens the fitted
 * curve to an ink limit. The reference variant also replaces the positions, using colour
 * differences summed along two ramps. The target linearization needs its type and dimension set
 * before a channel is fitted.
 */
#include "ZtModels/ZtCalcColorLinearization.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtCurve.h"
#include "ZtMath/ZtSortVector.h"
#include "ZtModels/ZtDotGain.h"

namespace {

constexpr int kCurveSamples = 256;
// Device values within this distance of a ramp belong to it (device units).
constexpr double kRampTolerance = 0.01;
// Smallest step between kept ramp positions (percent).
constexpr double kMinPositionStep = 0.01;

// Needs n of at least 2, since n = 1 would divide by 0; i = 0 gives 0 and i = n - 1 gives exactly
// 1.
double Fraction(int i, int n) {
  return static_cast<double>(i) / (n - 1);
}

// The curve's values at n even inputs over 0..1.
ZtVector SampleCurve(const ZtCurveLinearization& curve, int n) {
  ZtVector v(n, 0);
  for (int i = 0; i < n; ++i) v[i] = curve.Linearize(Fraction(i, n));
  return v;
}

// The part of a to b that lies between them as seen from c: d(a, c) over
// d(a, c) + d(b, c), in percent; 0 when c coincides with both ends.
double RelativePosition(const ZtColorDifference& difference, const ZtVector& a, const ZtVector& b,
                        const ZtVector& c) {
  // Differences of 30 to a and 10 to b give 100 * 30 / 40 = 75. Dividing by the sum of both legs,
  // not by the distance from a to b, keeps the result within 0..100 even when c lies off the
  // direct path.
  const double fromStart = difference.Delta(a, c);
  const double total = difference.Delta(b, c) + fromStart;
  return total > 0 ? 100 * fromStart / total : 0;
}

// The bound is the linearization's own dimension, so SetDim has to come before any step that fits
// a channel.
void CheckChannel(const ZtColorLinearization& lin, int channel) {
  if (channel < 0 || channel >= lin.GetDim()) ZT_THROW(ZtErr::IndexError);
}

}  // namespace

// --- ZtCalcColorLinearization --------------------------------------------------

ZtCalcColorLinearization::ZtCalcColorLinearization(const ZtMatrix& deviceValues,
                                                   const ZtMatrix& measuredValues)
    : mDeviceValues(deviceValues), mMeasuredValues(measuredValues) {}

ZtCalcColorLinearization::~ZtCalcColorLinearization() = default;

void ZtCalcColorLinearization::SetColorDifference(eZtColorDifference mode) {
  if (mode >= 0) mDifference.SetType(mode);
}

void ZtCalcColorLinearization::CalcCurves(ZtColorLinearization& lin) {
  const int n = mDeviceValues.Height();
  lin.SetType(mDeviceValues.GetType());
  lin.SetDim(n);
  for (int c = 0; c < n; ++c) {
    ZtMatrix device, measured;
    GetSamples(c, mDeviceValues, mMeasuredValues, device, measured);
    // One sample gives no second end to measure positions against, so the channel is settled here
    // and the fit is skipped.
    if (device.Width() < 2) {
      lin.GetCurve(c).Init();
      continue;
    }
    ZtVector x, y;
    Samples2Grad(c, device, measured, x, y, kMinPositionStep);
    CalcLinearizationCurve(c, x, y, lin);
  }
}

bool ZtCalcColorLinearization::PrepareCurve(int channel, ZtVector& x, ZtVector& y, int minCount,
                                            double xScale, double yScale, double minStep,
                                            ZtColorLinearization& lin) {
  // Checked first because the identity branch below already accesses the channel's curve.
  CheckChannel(lin, channel);
  // A ramp whose positions do not spread (no samples beyond the first, or
  // measurements that are all alike) has nothing to fit: the identity
  // stands in rather than a division by 0.
  if (x.GetDim() < minCount || y.GetDim() < minCount || !(xScale > 0) || !(yScale > 0)) {
    lin.GetCurve(channel).Init();
    return false;
  }
  // Scaling comes before the cleanup because minStep is meant for positions in 0..1, not for
  // percent or device units.
  x /= xScale;
  y /= yScale;
  CleanupCurve(x, minStep);
  CleanupCurve(y, minStep);
  return true;
}

void ZtCalcColorLinearization::CalcLinearizationCurve(int channel, const ZtVector& xIn, const ZtVector& yIn,
                                                      ZtColorLinearization& lin) {
  ZtVector x = xIn, y = yIn;
  // Each axis is divided by its own maximum, so both end at 1 even if the last kept measurement
  // lies a little below 100 percent.
  if (!PrepareCurve(channel, x, y, 3, x.GetDim() ? x.Max() : 0, y.GetDim() ? y.Max() : 0, 0.001, lin)) return;
  // The axes are swapped on purpose: the measured position is the input and the device position
  // the output. If a device value of 50 % measures at 70 %, the curve maps 0.7 to 0.5.
  SetLinearizationCurve(channel, y, x, lin);
  if (mDifference.GetType() == kZtDeltaDensity) {
    ZtCurveLinearization& curve = lin.GetCurve(channel);
    curve.SetInterpolationCurve(SampleCurve(curve, kCurveSamples));
  }
}

void ZtCalcColorLinearization::SetLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                                                     ZtColorLinearization& lin) {
  CheckChannel(lin, channel);
  lin.GetCurve(channel).CalcSmoothCurve(x, y, 0, kCurveSamples);
}

void ZtCalcColorLinearization::CleanupCurve(ZtVector& v, double minStep) {
  const int n = v.GetDim();
  if (n < 1) return;
  const double first = v[0], last = v[n - 1];
  // The end values may come in either order, hence min and max. A noisy ramp 0, 0.6, 1.1, 1.0
  // becomes 0, 0.6, 1.0, 1.0, and the step limit then separates the equal values.
  v.Limit(std::min(first, last), std::max(first, last));
  // The huge upper bound leaves rising steps practically unlimited; it is the lower bound that
  // matters here.
  v = ZtCurve::LimitDelta(v, minStep, 1000000);
}

void ZtCalcColorLinearization::GetSamples(int channel, const ZtMatrix& device, const ZtMatrix& measured,
                                          ZtMatrix& outDevice, ZtMatrix& outMeasured) const {
  const unsigned long type = device.GetType();
  const ZtVector start = GetWhite(type);
  if (start.GetDim() != device.Height())
    ZT_THROW_MSG(ZtErr::DimMismatch, "the device values have another channel count than their colour type");
  if (channel < 0 || channel >= start.GetDim()) ZT_THROW(ZtErr::IndexError);
  // The ramp's end differs from the white in this one component, so samples that also carry
  // another channel fall off the line.
  ZtVector end = start;
  end[channel] = GetBlack(type, 0)[channel];
  GetSamples(start, end, device, measured, outDevice, outMeasured);
}

void ZtCalcColorLinearization::GetSamples(const ZtVector& start, const ZtVector& end, const ZtMatrix& device,
                                          const ZtMatrix& measured, ZtMatrix& outDevice,
                                          ZtMatrix& outMeasured) const {
  // Extra measured columns are tolerated and ignored; missing ones would leave device columns
  // without a partner.
  if (measured.Width() < device.Width()) ZT_THROW(ZtErr::IndexError);
  std::vector<int> kept;
  for (int i = 0; i < device.Width(); ++i)
    if (Colinear(start, end, device.GetColVector(i), kRampTolerance)) kept.push_back(i);
  const int count = static_cast<int>(kept.size());
  // The outputs must not be the same objects as the inputs, because they are replaced here before
  // the input columns are read below.
  outDevice = ZtMatrix(device.Height(), count, device.GetType());
  outMeasured = ZtMatrix(measured.Height(), count, measured.GetType());
  for (int k = 0; k < count; ++k) {
    outDevice.SetColVector(k, device.GetColVector(kept[k]));
    outMeasured.SetColVector(k, measured.GetColVector(kept[k]));
  }
  // Chart order is arbitrary, while Samples2Grad and CumulativeDifference take the first and last
  // columns as the ramp's ends and walk between them.
  SortSamples(outDevice, outMeasured);
}

bool ZtCalcColorLinearization::Colinear(const ZtVector& a, const ZtVector& b, const ZtVector& c,
                                        double tolerance) {
  const ZtVector d = b - a;
  const ZtVector e = c - a;
  const double dd = d * d;
  // With a equal to b there is no direction to project on, and the division by dd below would
  // fail.
  if (!(dd > 0)) return e.Length() < tolerance;
  // What remains is the part of e at right angles to the line. For a = (0, 0), b = (100, 0) and c
  // = (50, 0.005) the projection is (50, 0) and the rest has length 0.005, so c passes a tolerance
  // of 0.01.
  const ZtVector r = d * ((d * e) / dd) - e;
  return r.Length() < tolerance;
}

void ZtCalcColorLinearization::Samples2Grad(int channel, const ZtMatrix& device, const ZtMatrix& measured,
                                            ZtVector& x, ZtVector& y, double minStep) const {
  const int k = device.Width();
  x = ZtVector(k, 0);
  y = ZtVector(k, 0);
  if (k < 1) return;
  const ZtColorDifference deviceDifference(kZtDeltaAuto);
  // Both ends come from the sorted samples, not from the nominal white and black, so a ramp that
  // stops early still spans 0 to 100.
  const ZtVector s0 = device.GetColVector(0), s1 = device.GetColVector(k - 1);
  const ZtVector m0 = measured.GetColVector(0), m1 = measured.GetColVector(k - 1);
  x[0] = 0;
  y[0] = 0;
  int count = 1;
  for (int i = 1; i < k; ++i) {
    const double a = RelativePosition(deviceDifference, s0, s1, device.GetColVector(i));
    // Compared with the last kept position, so repeated patches collapse into the first of them.
    // With minStep 0.01, positions 0, 50, 50.005, 100 keep 0, 50 and 100. The measured positions
    // are not tested and may still fall; CleanupCurve deals with that later.
    if (!(a - x[count - 1] > minStep)) continue;
    const ZtVector mi = measured.GetColVector(i);
    double b;
    if (mDifference.GetType() == kZtDeltaDensity)
      b = 100 * ZtDotGain(m0, m1, mi, a / 100, channel) + a;
    else
      b = RelativePosition(mDifference, m0, m1, mi);
    x[count] = a;
    y[count] = b;
    ++count;
  }
  // Cuts off the slots reserved for dropped samples, which would otherwise count as further
  // positions.
  x.SetDim(count);
  y.SetDim(count);
}

void ZtCalcColorLinearization::SortSamples(ZtMatrix& device, ZtMatrix& measured) {
  // The sorter swaps columns of both matrices by the same index, so each device column needs a
  // measured one.
  if (measured.Width() < device.Width()) ZT_THROW(ZtErr::IndexError);
  ZtSortSamples sorter(device, measured);
  if (sorter.Size() > 1) ZtShellSort(sorter, 0, sorter.Size() - 1);
}

// --- Operations on a linearization -------------------------------------------

void ZtCalcColorLinearization::Smooth(ZtColorLinearization& lin, double strength) {
  if (!(strength > 0)) return;
  // Fewer support points smooth more: strength 0.5 gives 10 + 1.5, cut to 11 points, and strength
  // 1 gives 2, just the ends. The lower bound of 2 also keeps Fraction from dividing by 0.
  const int m = std::clamp(static_cast<int>(std::pow(10.0, 2 - 2 * strength) + 1.5), 2, 100);
  ZtVector support(m, 0);
  for (int i = 0; i < m; ++i) support[i] = Fraction(i, m);
  for (int c = 0; c < lin.GetDim(); ++c) {
    ZtCurveLinearization& curve = lin.GetCurve(c);
    if (curve.GetKind() <= 1) continue;
    const ZtVector values = SampleCurve(curve, m);
    curve.CalcSmoothCurve(support, values, 1, kCurveSamples);
  }
}

void ZtCalcColorLinearization::LimitSlope(ZtColorLinearization& lin, double minSlope, double maxSlope) {
  for (int c = 0; c < lin.GetDim(); ++c) {
    ZtCurveLinearization& curve = lin.GetCurve(c);
    const int n = curve.GetKind();
    // For a tabled curve the kind is its number of entries, so this test also protects the
    // division by n - 1.
    if (n <= 1) continue;
    const ZtVector table = curve.GetInterpolationCurve();
    // The limits are relative to this average. A table of 256 values from 0 to 1 has a step of
    // 1/255, so slopes of 0.5 and 2 allow steps from about 0.002 to 0.008.
    const double step = (table.Max() - table.Min()) / (n - 1);
    curve.SetInterpolationCurve(ZtCurve::LimitDelta(table, step * minSlope, step * maxSlope));
  }
}

void ZtCalcColorLinearization::AverageChannels(ZtColorLinearization& lin, int first, int last) {
  if (last <= first) return;
  CheckChannel(lin, first);
  CheckChannel(lin, last);
  ZtVector mean(kCurveSamples, 0);
  mean.Fill(0);
  // Sampling through Linearize lets tables of different lengths, and curves without a table, be
  // averaged. The sum is complete before any channel is overwritten.
  for (int c = first; c <= last; ++c) mean += SampleCurve(lin.GetCurve(c), kCurveSamples);
  mean /= last - first + 1;
  for (int c = first; c <= last; ++c) lin.GetCurve(c).SetInterpolationCurve(mean);
}

void ZtCalcColorLinearization::Normalize(ZtColorLinearization& lin) {
  for (int c = 0; c < lin.GetDim(); ++c)
    if (lin.GetCurve(c).GetKind() < 1) ZT_THROW(ZtErr::IndexError);
  for (int c = 0; c < lin.GetDim(); ++c) {
    ZtVector table = lin.GetCurve(c).GetInterpolationCurve();
    ZtSortVector(table, false).Sort();
    // After sorting, the first entry is the smallest: 0.1, 0.5, 0.9 becomes 0, 0.4, 0.8 and then,
    // divided by 0.8, 0, 0.5, 1.
    table -= table[0];
    const double top = table.Max();
    if (top > 0)
      table /= top;
    else
      table = ZtVector(2, 0, 0.0, 1.0);
    lin.GetCurve(c).SetInterpolationCurve(table);
  }
}

void ZtCalcColorLinearization::SetTVICurve(ZtColorLinearization& lin, int channel, const ZtVector& tvi) {
  // Any negative channel selects all channels, so only the others are checked.
  if (channel >= 0) CheckChannel(lin, channel);
  const int n = tvi.GetDim();
  ZtVector nominal, target;
  // A single value needs its own branch because Fraction cannot space one point; the ends are
  // pinned, so 0.15 gives the targets 0, 0.65, 1.
  if (n == 1) {
    nominal = ZtVector(3, 0, 0.0, 0.5, 1.0);
    target = ZtVector(3, 0, 0.0, 0.5 + tvi[0], 1.0);
  } else {
    nominal = ZtVector(n, 0);
    target = ZtVector(n, 0);
    for (int i = 0; i < n; ++i) {
      nominal[i] = Fraction(i, n);
      // Increases are fractions of full tone, not percent: 0.1 at the second of five values moves
      // 0.25 to 0.35.
      target[i] = nominal[i] + tvi[i];
    }
  }
  const int first = channel >= 0 ? channel : 0;
  const int last = channel >= 0 ? channel : lin.GetDim() - 1;
  for (int c = first; c <= last; ++c) lin.GetCurve(c).CalcToneCurve(nominal, target, kCurveSamples);
}

// --- ZtCalcRefColorLinearization -------------------------------------------------

ZtCalcRefColorLinearization::ZtCalcRefColorLinearization(const ZtMatrix& deviceValues,
                                                         const ZtMatrix& measuredValues,
                                                         const ZtMatrix& referenceDeviceValues,
                                                         const ZtMatrix& referenceMeasuredValues)
    : ZtCalcColorLinearization(deviceValues, measuredValues),
      mRefDeviceValues(referenceDeviceValues),
      mRefMeasuredValues(referenceMeasuredValues) {}

ZtCalcRefColorLinearization::~ZtCalcRefColorLinearization() = default;

void ZtCalcRefColorLinearization::CalcCurves(ZtColorLinearization& lin) {
  const int n = DeviceValues().Height();
  lin.SetType(DeviceValues().GetType());
  lin.SetDim(n);
  for (int c = 0; c < n; ++c) {
    ZtVector x, y;
    CalcCurve(c, x, y);
    CalcLinearizationCurve(c, x, y, lin);
  }
}

void ZtCalcColorLinearization::CumulativeDifference(int channel, const ZtMatrix& device,
                                                    const ZtMatrix& measured, ZtVector& x,
                                                    ZtVector& y) const {
  ZtMatrix rampDevice, rampMeasured;
  GetSamples(channel, device, measured, rampDevice, rampMeasured);
  const int k = rampDevice.Width();
  x = ZtVector(k, 0);
  y = ZtVector(k, 0);
  // Differences between neighbours are added up, so steps of 3 and 4 give 0, 3, 7. The first
  // sample is set to 0 on both axes whatever its device value, and x stays in device units, not
  // percent.
  for (int i = 0; i < k; ++i) {
    x[i] = i == 0 ? 0 : rampDevice(channel, i);
    y[i] = i == 0
               ? 0
               : y[i - 1] + mDifference.Delta(rampMeasured.GetColVector(i - 1), rampMeasured.GetColVector(i));
  }
}

void ZtCalcRefColorLinearization::CalcCurve(int channel, ZtVector& x, ZtVector& y) {
  ZtVector refX, refY, curX, curY;
  CumulativeDifference(channel, mRefDeviceValues, mRefMeasuredValues, refX, refY);
  CumulativeDifference(channel, DeviceValues(), MeasuredValues(), curX, curY);
  x = curX;
  y = ZtVector(curX.GetDim(), 0);
  // Too short a ramp on either side leaves nothing to match; the curve
  // step then makes the identity.
  if (refX.GetDim() < 2 || curX.GetDim() < 2) return;
  // Two lookups per sample: the reference's difference at this device value, then the value at
  // which this device reaches that difference. If the reference reaches 20 at 50 and this device
  // rises evenly to 60 at 100, the value 50 is matched by about 33.
  for (int i = 0; i < curX.GetDim(); ++i) {
    const double refDifference = refY.InterpolateValue(refX.InterpolateIndex(curX[i]));
    y[i] = curX.InterpolateValue(curY.InterpolateIndex(refDifference));
  }
}

void ZtCalcRefColorLinearization::CalcLinearizationCurve(int channel, const ZtVector& xIn,
                                                         const ZtVector& yIn, ZtColorLinearization& lin) {
  ZtVector x = xIn, y = yIn;
  // Both axes hold device values and share one scale. Dividing y by its own maximum would stretch
  // its end to 1 and lose the match: with a scale of 100, an end value of 80 has to stay 0.8.
  const double scale = x.GetDim() ? x.Max() : 0;
  if (!PrepareCurve(channel, x, y, 2, scale, scale, 0.0001, lin)) return;
  SetLinearizationCurve(channel, x, y, lin);
}

// --- ZtCalcReverseColorLinearization ---------------------------------------------

ZtCalcReverseColorLinearization::ZtCalcReverseColorLinearization(const ZtMatrix& deviceValues,
                                                                 const ZtMatrix& measuredValues)
    : ZtCalcColorLinearization(deviceValues, measuredValues) {}

ZtCalcReverseColorLinearization::~ZtCalcReverseColorLinearization() = default;

void ZtCalcReverseColorLinearization::CalcLinearizationCurve(int channel, const ZtVector& xIn,
                                                             const ZtVector& yIn, ZtColorLinearization& lin) {
  ZtVector x = xIn, y = yIn;
  if (!PrepareCurve(channel, x, y, 2, x.GetDim() ? x.Max() : 0, y.GetDim() ? y.Max() : 0, 0.001, lin)) return;
  // The axes keep their order here, unlike in the base class: a device value of 50 % that measures
  // at 70 % gives a curve from 0.5 to 0.7.
  SetLinearizationCurve(channel, x, y, lin);
}

// --- ZtCalcInkLimitColorLinearization --------------------------------------------

namespace {

// The limits in the device type's units, or the device black when they do
// not apply (RGB, or limits of another type).
ZtVector ApplicableInkLimits(const ZtMatrix& device, const ZtVector& inkLimits) {
  const unsigned long type = device.GetType();
  if (type != ZtSpace::RGB && inkLimits.GetType() == type) return inkLimits;
  return GetBlack(type, 0);
}

}  // namespace

ZtCalcInkLimitColorLinearization::ZtCalcInkLimitColorLinearization(const ZtMatrix& deviceValues,
                                                                   const ZtMatrix& measuredValues,
                                                                   const ZtVector& inkLimits)
    : ZtCalcColorLinearization(deviceValues, measuredValues),
      mInkLimits(ApplicableInkLimits(deviceValues, inkLimits)) {}

ZtCalcInkLimitColorLinearization::~ZtCalcInkLimitColorLinearization() = default;

double ZtCalcInkLimitColorLinearization::LimitOf(int channel, const ZtColorLinearization& lin) const {
  if (channel < mInkLimits.GetDim()) {
    // Brings the limit to the curve's 0..1 output scale; a limit of 80 with a maximum of 100
    // becomes 0.8. A result of 0 or less counts as no limit and falls through to the estimate
    // below.
    const double limit = mInkLimits[channel] / ZtColorType::GetMaxValue(DeviceValues().GetType(), channel);
    if (limit > 0) return limit;
  }
  const ZtCurveLinearization& curve = lin.GetCurve(channel);
  const double a = curve.Linearize(0.9), b = curve.Linearize(0.95);
  // Continues the last slope to the full input without reading the curve's end: f(0.9) = 0.88 and
  // f(0.95) = 0.93 give 0.98.
  return b > a ? std::min(1.0, 2 * b - a) : a;
}

void ZtCalcInkLimitColorLinearization::CalcLinearizationCurve(int channel, const ZtVector& x,
                                                              const ZtVector& y, ZtColorLinearization& lin) {
  // The base fit has to run first, since both the limit estimate and the inverse lookup read the
  // finished curve.
  ZtCalcColorLinearization::CalcLinearizationCurve(channel, x, y, lin);
  const double limit = LimitOf(channel, lin);
  ZtCurveLinearization& curve = lin.GetCurve(channel);
  const double end = curve.DeLinearize(limit);
  const int n = curve.GetKind() > 1 ? curve.GetKind() : kCurveSamples;
  ZtVector table(n, 0);
  // If the limit 0.8 is reached at input 0.9, the new input 0.5 reads the old curve at 0.45 and
  // the full input gives 0.8. The table is filled completely before it replaces the curve it is
  // read from.
  for (int i = 0; i < n; ++i) table[i] = curve.Linearize(end * Fraction(i, n));
  curve.SetInterpolationCurve(table);
}

// --- ZtSortSamples ---------------------------------------------------------------

double ZtSortSamples::ColumnSum(long column) const {
  // On a single-channel ramp the other components are constant, so the sum orders the samples by
  // the ramp's channel alone.
  double sum = 0;
  for (int r = 0; r < mSamples.Height(); ++r) sum += mSamples(r, static_cast<int>(column));
  return sum;
}

int ZtSortSamples::Cmp(long i, long j) const {
  const double a = ColumnSum(i), b = ColumnSum(j);
  if (b > a) return -1;
  if (b < a) return 1;
  return 0;
}

// Both matrices swap the same two columns; otherwise device colours would lose their measurements.
// Each swap copies one column first, as it is overwritten next.
void ZtSortSamples::Swap(long i, long j) {
  const int a = static_cast<int>(i), b = static_cast<int>(j);
  const ZtVector sample = mSamples.GetColVector(a);
  mSamples.SetColVector(a, mSamples.GetColVector(b));
  mSamples.SetColVector(b, sample);
  const ZtVector measurement = mMeasured.GetColVector(a);
  mMeasured.SetColVector(a, mMeasured.GetColVector(b));
  mMeasured.SetColVector(b, measurement);
}
