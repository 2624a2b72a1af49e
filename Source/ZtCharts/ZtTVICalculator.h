#ifndef ZTCHARTS_ZTTVICALCULATOR_H
#define ZTCHARTS_ZTTVICALCULATOR_H

#include "ZtCore/ZtArray.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtVector.h"

class ZtMatrix;

// Tone value increase (dot gain) and density of every ink channel of a
// printed chart along the channel's ramp, answered for any nominal tone value
// (percent) through smooth curves.
class ZtTVICalculator {
 public:
  ZtTVICalculator() = default;

  // Device matrix (inks 0 to 100, or RGB, which is evaluated as the CMYK of
  // its full under-colour removal) and its measurements. A channel whose
  // ramp lacks paper or solid leaves the calculator empty (not valid), with
  // no error.
  void SetData(const ZtMatrix& device, const ZtMatrix& measurements);
  // Sets the tone values and increases (percent) of one channel directly,
  // growing the channel count where needed; densities are left alone. A
  // negative channel: "ZtIndexError".
  void SetDotGains(int channel, const ZtVector& tones, const ZtVector& increases);

  // A channel without curves: "ZtIndexError".
  double GetDotGain(int channel, double tone) const;
  double GetDensity(int channel, double tone) const;
  const ZtVector& GetPoints(int channel) const { return mTones[channel]; }

  int GetChannels() const { return mTones.GetCount(); }
  bool Valid() const { return GetChannels() > 0; }
  void Clear();

 private:
  void Resize(int channels);

  ZtArray<ZtVector> mTones;
  ZtArray<ZtVector> mIncreases;
  ZtArray<ZtVector> mDensities;
  ZtArray<ZtCurveLinearization> mIncreaseCurves;
  ZtArray<ZtCurveLinearization> mDensityCurves;
};

#endif
