/*
 * Assigns the readings of a measuring strip to the patches of a reference chart, keeping the strip
 * order. SetData stores both matrices and fixes the samples-per-patch factor that the other steps
 * use, so it has to run before ExtractData. ExtractData works on local copies: it brings CIE data
 * to a common white, removes short runs of readings, then searches patch by patch for a reading
 * that fits. RefPosMatchesSamplePos scores each candidate together with a neighbouring patch.
 */
#include "ZtCharts/ZtExtractColors.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtSortVector.h"
#include "ZtModels/ZtOptimizeColorants.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

int ZtExtractColors::SetData(const ZtMatrix& reference, const ZtMatrix& samples) {
  mReference = reference;
  mSamples = samples;
  // For 24 patches, 73 readings give a factor of 2 and 72 still give 1.
  mSamplesPerPatch = samples.Width() > 3 * reference.Width() ? 2 : 1;
  return mSamplesPerPatch;
}

double ZtExtractColors::Delta(const ZtMatrix& a, int i, const ZtMatrix& b, int j) const {
  return mDelta.Delta(a.GetColVector(i), b.GetColVector(j));
}

double ZtExtractColors::CalcMaxNoise(const ZtMatrix& samples, int patches) const {
  const int m = samples.Width();
  const int f = mSamplesPerPatch;
  // With too few readings to judge the noise, the smallest possible threshold is used.
  if (m <= static_cast<long>(patches) * f || m < 2) return 1;
  ZtVector steps(m - 1);
  for (int k = 0; k + 1 < m; ++k) steps[k] = Delta(samples, k, samples, k + 1);
  ZtSortVector(steps, false).Sort();
  // The early return guarantees more than patches * f readings, so the index stays inside steps.
  // The threshold is at least 1; a chosen step of 1.5 gives 4.
  return 2 * steps[(f - 1) * patches] + 1;
}

ZtMatrix ZtExtractColors::CleanupSampleData(const ZtMatrix& samples, double threshold) const {
  const int m = samples.Width();
  ZtMatrix kept(samples.Height(), m, samples.GetType());
  int count = 0;
  int start = 0;
  while (start < m) {
    int end = start + 1;
    while (end < m && Delta(samples, start, samples, end) <= threshold) ++end;
    // Readings are compared with the first of their run, so a slow drift also ends it. With a
    // factor of 2, a lone stray reading between two patches is dropped; with a factor of 1 each
    // run is long enough and nothing is removed.
    if (end - start >= mSamplesPerPatch) {
      for (int k = start; k < end; ++k, ++count) kept.SetColVector(count, samples.GetColVector(k));
    }
    start = end;
  }
  kept.SetSize(samples.Height(), count);
  return kept;
}

double ZtExtractColors::RefPosMatchesSamplePos(int a, int b, const ZtMatrix& reference,
                                               const ZtMatrix& samples) const {
  if (a < 0 || b < 0) return 0;
  if (a >= reference.Width() || b >= samples.Width()) return -1;
  const int f = mSamplesPerPatch;
  int a2 = 0, b2 = 0;
  // Patch 0 has no predecessor and is tested with the next patch, f readings on. Other patches use
  // the previous one, f readings back. A missing neighbour reading gives -1, which ExtractData
  // treats as no match.
  if (a == 0) {
    a2 = 1;
    b2 = b + f;
    // Reading the second patch first makes a one-patch reference fail.
    reference.GetColVector(a2);
    if (b2 >= samples.Width()) return -1;
  } else {
    a2 = a - 1;
    b2 = b - f;
    if (b2 < 0) return -1;
  }
  const double crossed = std::min(Delta(reference, a, samples, b2), Delta(reference, a2, samples, b));
  const double straight = std::max(Delta(reference, a, samples, b), Delta(reference, a2, samples, b2));
  // Straight distances of 2 and 3 against crossed ones of 20 and 15 give 15 - 3 = 12.
  return crossed - straight;
}

void ZtExtractColors::AdaptReference(ZtMatrix& reference, ZtMatrix& samples) {
  reference = ZtColorConversionMatrix(ZtSpace::XYZ, reference);
  samples = ZtColorConversionMatrix(ZtSpace::XYZ, samples);
  ZtVector referenceBlack, referenceWhite, samplesBlack, samplesWhite;
  FindBlackWhite(reference, referenceBlack, referenceWhite);
  FindBlackWhite(samples, samplesBlack, samplesWhite);
  // Maps the reference white onto the samples' white, so that a difference in white does not hide
  // matching patches.
  ZtWhiteXYZTrafo adapt(referenceWhite, samplesWhite, ZtWhiteXYZTrafo::kWrongVonKries);
  reference.Clone();
  for (int c = 0; c < reference.Width(); ++c) {
    ZtVector adapted = adapt.Transform(reference.GetColVector(c));
    for (int r = 0; r < reference.Height(); ++r) reference.Value(r, c) = adapted[r];
  }
}

ZtMatrix ZtExtractColors::ExtractData(int mode) const {
  if (mode != 0 && mode != 1) ZT_THROW(ZtErr::ArgErr);
  const int n = mReference.Width();
  const int f = mSamplesPerPatch;
  ZtMatrix reference(mReference), samples(mSamples);
  if (ZtColorType::IsCIESpace(reference.GetType()) || ZtColorType::IsCIESpace(samples.GetType()))
    AdaptReference(reference, samples);
  const double threshold = mode == 0 ? CalcMaxNoise(samples, n) : 5;
  samples = CleanupSampleData(samples, threshold);
  const int m = samples.Width();

  std::vector<int> position(n, -1);
  // Where each patch's current search began, and per patch the first reading
  // from which a search is known to fail. A search from s tries a subset of
  // the readings a search from any earlier start tries (the last usable
  // reading depends on the patch only), so a failure from s rules out every
  // start at or after s. Plain backtracking would search those again and
  // take exponential time on a strip full of near matches.
  std::vector<int> searchStart(n, 0);
  std::vector<int> failsFrom(n, INT_MAX);
  int p = 0;
  int s = 0;
  bool resume = false;
  while (p < n) {
    // Mode 0 reserves f readings for each later patch: with m = 20, n = 5 and f = 2, patch 1 must
    // end by reading 20 - 3 * 2 = 14. Mode 1 reserves nothing.
    const int e = mode == 1 ? m : m - (n - p - 1) * f;
    // A resumed search keeps its original start, because its failure covers all readings from
    // there on.
    if (!resume) searchStart[p] = s;
    resume = false;
    const int last = std::min(e, failsFrom[p] - 1);
    int found = -1;
    // The first reading that clears the margin of 5 is taken, not the best one; backtracking can
    // still move it later.
    for (int t = s; t <= last && found < 0; ++t) {
      if (RefPosMatchesSamplePos(p, t, reference, samples) > 5) found = t;
    }
    if (found >= 0 && found + f <= e) {
      position[p] = found;
      s = found + f;
      ++p;
      continue;
    }
    // The patch fails.
    if (mode == 1) break;
    failsFrom[p] = std::min(failsFrom[p], searchStart[p]);
    if (p == 0) ZT_THROW(ZtErr::NotFound);
    --p;
    // Goes back to the previous patch and tries the readings after its last match.
    s = position[p] + 1;
    resume = true;
  }
  ZtMatrix result(samples.Height(), p, samples.GetType());
  for (int i = 0; i < p; ++i) result.SetColVector(i, samples.GetColVector(position[i]));
  return result;
}
