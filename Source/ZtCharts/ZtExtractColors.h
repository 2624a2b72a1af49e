#ifndef ZTCHARTS_ZTEXTRACTCOLORS_H
#define ZTCHARTS_ZTEXTRACTCOLORS_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtMath/ZtMatrix.h"

// Turns the readings taken along a measuring strip (usually several per
// patch, with stray readings at the patch borders) into one reading per patch
// of a reference chart in strip order. Construct, SetData, ExtractData.
class ZtExtractColors {
 public:
  ZtExtractColors() : mDelta(kZtDeltaXYZ) {}

  // Copies both; the samples-per-patch factor becomes 2 when there are more
  // than three readings per reference patch, else 1. Answers the factor.
  int SetData(const ZtMatrix& reference, const ZtMatrix& samples);
  int GetSamplesPerPatch() const { return mSamplesPerPatch; }

  // One reading per matched patch, in the samples' colour type. Mode 0 derives
  // the noise threshold from the data and backtracks when the rest of the
  // strip no longer fits (no assignment: "ZtNotFound"); mode 1 uses a fixed
  // threshold and stops at the first patch not found. Other modes:
  // "ZtArgErr". A one-patch reference: "ZtIndexError".
  ZtMatrix ExtractData(int mode) const;

  // The samples without runs shorter than the samples-per-patch factor, a run
  // ending before the first reading that differs from its first by more than
  // the threshold.
  ZtMatrix CleanupSampleData(const ZtMatrix& samples, double threshold) const;
  // A noise threshold from the differences between neighbouring readings.
  double CalcMaxNoise(const ZtMatrix& samples, int patches) const;
  // How clearly reference patch a pairs with sample b rather than crosswise
  // with the neighbouring patch and reading: positive when both straight
  // pairings are closer than both crossed ones, by that margin.
  double RefPosMatchesSamplePos(int a, int b, const ZtMatrix& reference, const ZtMatrix& samples) const;

 private:
  double Delta(const ZtMatrix& a, int i, const ZtMatrix& b, int j) const;
  // Both in XYZ, the reference adapted to the samples' white.
  static void AdaptReference(ZtMatrix& reference, ZtMatrix& samples);

  ZtMatrix mReference;
  ZtMatrix mSamples;
  int mSamplesPerPatch = 1;
  ZtColorDifference mDelta;
};

#endif
