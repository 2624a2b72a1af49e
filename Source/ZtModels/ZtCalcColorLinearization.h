#ifndef ZTMODELS_ZTCALCCOLORLINEARIZATION_H
#define ZTMODELS_ZTCALCCOLORLINEARIZATION_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtData/ZtSort.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtColorLinearization;

// Turns device colours and their measurements (one colour per column, same
// column order) into one linearization curve per device channel. For each
// channel the samples on that channel's ramp (from the device white to the
// channel at its black value) are taken, device and measured values become
// percent positions along the ramp, and a smooth curve from the measured
// position back to the device position is fitted: 256 samples over 0..1.
//
// A plain value: it keeps copies of its inputs and no result, so CalcCurves
// may run any number of times. The static operations post-process any
// linearization in place.
class ZtCalcColorLinearization {
 public:
  ZtCalcColorLinearization(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues);
  virtual ~ZtCalcColorLinearization();

  // A mode of 0 or above becomes the difference the measurements are
  // compared with; a negative mode is ignored. Mode 25 ("Delta-Density")
  // positions the measurements by their dot gain.
  void SetColorDifference(eZtColorDifference mode);
  eZtColorDifference GetColorDifference() const { return mDifference.GetType(); }

  // lin gets the device values' type and one curve per device row. A channel
  // with fewer than two samples on its ramp gets the identity.
  virtual void CalcCurves(ZtColorLinearization& lin);
  // x: device positions, y: measured positions (percent, rising from 0).
  virtual void CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                                      ZtColorLinearization& lin);
  // The channel's curve becomes the smoothing spline through (x, y).
  virtual void SetLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                                     ZtColorLinearization& lin);
  // Clamps v into its end values, then sorts it with steps of at least minStep.
  virtual void CleanupCurve(ZtVector& v, double minStep);

  // The columns on the ramp of channel (device white to that channel at its
  // black value), with their measurements, sorted by device component sum.
  void GetSamples(int channel, const ZtMatrix& device, const ZtMatrix& measured, ZtMatrix& outDevice,
                  ZtMatrix& outMeasured) const;
  // The same for the line through start and end (not cut at the two ends).
  void GetSamples(const ZtVector& start, const ZtVector& end, const ZtMatrix& device,
                  const ZtMatrix& measured, ZtMatrix& outDevice, ZtMatrix& outMeasured) const;
  // Whether c lies within tolerance of the line through a and b (of a itself
  // when a equals b).
  static bool Colinear(const ZtVector& a, const ZtVector& b, const ZtVector& c, double tolerance);
  // Percent positions along the sorted ramp samples: x of the device values,
  // y of the measurements. A sample not more than minStep beyond the last
  // kept one is dropped; the first sample is always position 0.
  void Samples2Grad(int channel, const ZtMatrix& device, const ZtMatrix& measured, ZtVector& x, ZtVector& y,
                    double minStep) const;
  // Sorts the columns of both matrices by the component sum of device.
  static void SortSamples(ZtMatrix& device, ZtMatrix& measured);

  // Smooths every tabled curve through a Bezier spline over m support points,
  // m = 10^(2 - 2 strength) + 1.5 within 2..100; strength 0 or less does
  // nothing. Identity and gamma curves stay.
  static void Smooth(ZtColorLinearization& lin, double strength);
  // Keeps every step of each tabled curve between minSlope and maxSlope times
  // the average step of the curve's own range (the table is sorted).
  static void LimitSlope(ZtColorLinearization& lin, double minSlope, double maxSlope);
  // Channels first to last (inclusive) share the mean of their curves,
  // sampled at 256 points; nothing when last is not above first.
  static void AverageChannels(ZtColorLinearization& lin, int first, int last);
  // Every table sorted and stretched to run from 0 to 1 (a flat one becomes
  // the straight line). A curve without a table (identity, L*, sRGB) throws
  // "ZtIndexError" and nothing is changed.
  static void Normalize(ZtColorLinearization& lin);
  // The tone curve that raises each nominal tone by its tone value increase
  // (one value: at 50 %; n values: at i/(n-1)); channel -1 sets every channel.
  static void SetTVICurve(ZtColorLinearization& lin, int channel, const ZtVector& tvi);

 protected:
  // The shared steps of the curve variants: identity when x or y has fewer
  // than minCount values or no positive maximum, else the scaled and cleaned
  // positions. Answers whether a curve is to be fitted.
  bool PrepareCurve(int channel, ZtVector& x, ZtVector& y, int minCount, double xScale, double yScale,
                    double minStep, ZtColorLinearization& lin);
  // Samples of channel from one data pair as ramp value and cumulative
  // colour difference (the reference-matching positions).
  void CumulativeDifference(int channel, const ZtMatrix& device, const ZtMatrix& measured, ZtVector& x,
                            ZtVector& y) const;

  const ZtMatrix& DeviceValues() const { return mDeviceValues; }
  const ZtMatrix& MeasuredValues() const { return mMeasuredValues; }
  const ZtColorDifference& Difference() const { return mDifference; }

 private:
  ZtMatrix mDeviceValues;
  ZtMatrix mMeasuredValues;
  ZtColorDifference mDifference;
};

// Matches the device to a reference device: each channel's curve maps a
// device value to the value of this device that reaches the reference's
// cumulative colour difference at the same nominal value.
class ZtCalcRefColorLinearization : public ZtCalcColorLinearization {
 public:
  ZtCalcRefColorLinearization(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues,
                              const ZtMatrix& referenceDeviceValues, const ZtMatrix& referenceMeasuredValues);
  ~ZtCalcRefColorLinearization() override;

  void CalcCurves(ZtColorLinearization& lin) override;
  void CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                              ZtColorLinearization& lin) override;
  // x: this device's ramp values, y: the matched device values.
  virtual void CalcCurve(int channel, ZtVector& x, ZtVector& y);

 private:
  ZtMatrix mRefDeviceValues;
  ZtMatrix mRefMeasuredValues;
};

// Fits the forward direction: device position to measured position.
class ZtCalcReverseColorLinearization : public ZtCalcColorLinearization {
 public:
  ZtCalcReverseColorLinearization(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues);
  ~ZtCalcReverseColorLinearization() override;

  void CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                              ZtColorLinearization& lin) override;
};

// The base curve compressed along its input so that the full input ends
// where the curve reached the channel's ink limit (device units). RGB, or
// limits of another type than the device values, use no limits: each curve
// then ends at min(1, 2 f(0.95) - f(0.9)) when it still rises there, else at
// f(0.9).
class ZtCalcInkLimitColorLinearization : public ZtCalcColorLinearization {
 public:
  ZtCalcInkLimitColorLinearization(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues,
                                   const ZtVector& inkLimits);
  ~ZtCalcInkLimitColorLinearization() override;

  void CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                              ZtColorLinearization& lin) override;

 private:
  // The curve's end value: the channel's limit, else from its top end.
  double LimitOf(int channel, const ZtColorLinearization& lin) const;

  ZtVector mInkLimits;
};

// Sort adaptor: the columns of a sample matrix ascending by component sum,
// the columns of a measurement matrix moving with them. Both are referred
// to, not copied.
class ZtSortSamples : public ZtSortClass {
 public:
  ZtSortSamples(ZtMatrix& samples, ZtMatrix& measured) : mSamples(samples), mMeasured(measured) {}
  ~ZtSortSamples() override = default;

  long Size() const override { return mSamples.Width(); }
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;

 private:
  double ColumnSum(long column) const;

  ZtMatrix& mSamples;
  ZtMatrix& mMeasured;
};

#endif
