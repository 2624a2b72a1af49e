/*
 * Derives tone value increase and density per ink channel from a chart's ramps and keeps them both
 * as tables and as smooth curves. SetData brings the device values to inks, finds the ramp of each
 * channel, and measures every step against that ramp's own paper and solid; SetDotGains fills the
 * tone and increase side from given numbers instead. Tables hold percent while the curves run over
 * 0..1, so values are divided by 100 on the way in and multiplied on the way out. The getters read
 * just the curves, which must therefore be set first.
 */
#include "ZtCharts/ZtTVICalculator.h"

#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtColorSeparation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtDotGain.h"

namespace {

// Device values within this distance of a channel's limit count as paper or
// solid.
constexpr double kLimitTolerance = 0.01;
// Samples of the smooth curves over 0..1.
constexpr int kCurveSamples = 101;

// Column order is kept, so a patch number found in the inks also addresses the measurements.
ZtMatrix AsInks(const ZtMatrix& device) {
  if (device.GetType() != ZtSpace::RGB) return device;
  ZtFullUCRSeparation separation(ZtSpace::RGB, ZtSpace::CMYK);
  ZtMatrix cmyk(4, device.Width(), ZtSpace::CMYK);
  for (int i = 0; i < device.Width(); ++i) {
    cmyk.SetColVector(i, separation.Convert(ZtSpace::CMYK, device.GetColVector(i)));
  }
  return cmyk;
}

// The channel's ramp from paper to solid, or empty when it lacks either.
ZtArray<int> UsableRamp(const ZtMatrix& inks, int channel) {
  ZtArray<int> ramp = ZtGetPrimaryPatches(inks, channel, true);
  const unsigned long type = inks.GetType();
  // The first ramp entry must be paper and the last solid: for limits 0 and 100 that means below
  // 0.01 and above 99.99. Written as negated comparisons, the tests also turn away NaN.
  if (ramp.GetCount() < 2 ||
      !(inks(channel, ramp[0]) < ZtColorType::GetMinValue(type, channel) + kLimitTolerance) ||
      !(inks(channel, ramp[ramp.GetCount() - 1]) >
        ZtColorType::GetMaxValue(type, channel) - kLimitTolerance)) {
    return ZtArray<int>();
  }
  return ramp;
}

ZtCurveLinearization SmoothCurve(const ZtVector& x, const ZtVector& y) {
  ZtCurveLinearization curve;
  curve.CalcSmoothCurve(x, y, 0, kCurveSamples);
  return curve;
}

}  // namespace

void ZtTVICalculator::Resize(int channels) {
  mTones.ReSize(channels);
  mIncreases.ReSize(channels);
  mDensities.ReSize(channels);
  mIncreaseCurves.ReSize(channels);
  mDensityCurves.ReSize(channels);
}

void ZtTVICalculator::Clear() {
  Resize(0);
}

void ZtTVICalculator::SetData(const ZtMatrix& device, const ZtMatrix& measurements) {
  const ZtMatrix inks = AsInks(device);
  const int channels = inks.Height();
  Resize(channels);
  for (int c = 0; c < channels; ++c) {
    const ZtArray<int> ramp = UsableRamp(inks, c);
    // One unusable channel discards the channels already computed as well, so the calculator holds
    // either all channels or none.
    if (ramp.GetCount() == 0) {
      Clear();
      return;
    }
    const int n = ramp.GetCount();
    const ZtVector paper = measurements.GetColVector(ramp[0]);
    const ZtVector solid = measurements.GetColVector(ramp[n - 1]);
    // Black and every further ink read the fourth density.
    const int densityChannel = c < 3 ? c : 3;
    ZtVector tones(n), increases(n), densities(n);
    ZtVector x(n), gained(n), density(n);
    for (int k = 0; k < n; ++k) {
      const ZtVector measured = measurements.GetColVector(ramp[k]);
      tones[k] = inks(c, ramp[k]);
      increases[k] = 100.0 * ZtDotGain(paper, solid, measured, tones[k] / 100.0, c);
      densities[k] = ZtColorConversion(ZtSpace::DENS, measured)[densityChannel];
      x[k] = tones[k] / 100.0;
      // The curve stores the printed tone, not the increase: a nominal 50 with an increase of 18
      // becomes the point (0.5, 0.68).
      gained[k] = (tones[k] + increases[k]) / 100.0;
      density[k] = densities[k] / 100.0;
    }
    mTones[c] = tones;
    mIncreases[c] = increases;
    mDensities[c] = densities;
    mIncreaseCurves[c] = SmoothCurve(x, gained);
    mDensityCurves[c] = SmoothCurve(x, density);
  }
}

// The density arrays are not grown, so a channel added here has tones and increases but no density
// curve. The length of tones sets the number of points, and increases must have at least as many
// values.
void ZtTVICalculator::SetDotGains(int channel, const ZtVector& tones, const ZtVector& increases) {
  if (channel < 0) ZT_THROW(ZtErr::IndexError);
  if (mTones.GetCount() <= channel) mTones.ReSize(channel + 1);
  if (mIncreases.GetCount() <= channel) mIncreases.ReSize(channel + 1);
  if (mIncreaseCurves.GetCount() <= channel) mIncreaseCurves.ReSize(channel + 1);
  const int n = tones.GetDim();
  ZtVector x(n), gained(n);
  for (int k = 0; k < n; ++k) {
    x[k] = tones[k] / 100.0;
    gained[k] = (tones[k] + increases[k]) / 100.0;
  }
  mTones[channel] = tones;
  mIncreases[channel] = increases;
  mIncreaseCurves[channel] = SmoothCurve(x, gained);
}

double ZtTVICalculator::GetDotGain(int channel, double tone) const {
  const double t = tone / 100.0;
  // Subtracting the nominal tone leaves the increase: 0.68 read at 0.5 gives 18.
  return 100.0 * (mIncreaseCurves[channel].Linearize(t) - t);
}

double ZtTVICalculator::GetDensity(int channel, double tone) const {
  return 100.0 * mDensityCurves[channel].Linearize(tone / 100.0);
}
