/*
 * Gathers running figures about a series of numbers without storing the numbers, and measures how
 * far matrix columns or vectors agree. Column differences become an error vector, whose entries
 * are fed one by one into a freshly reset statistic. Average and deviation are derived on request
 * from the count and the two sums.
 */
#include "ZtMath/ZtStatistic.h"

#include <algorithm>
#include <cmath>

#include "ZtCore/ZtClock.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtErrorFunc.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

void ZtStatistic::Init() {
  mCount = 0;
  // An id of -1 means that no value has arrived yet.
  mMaxId = -1;
  mMinId = -1;
  mFirstTick = 0;
  mLastTick = 0;
  mSum = 0.0;
  mSumSq = 0.0;
  mMax = 0.0;
  mMin = 0.0;
}

void ZtStatistic::AddValue(double x) {
  int64_t now = static_cast<int64_t>(ZtTickCount());
  if (mCount == 0) {
    mFirstTick = now;
    // The first value must set both extremes, as the zeros from Init are no real data. Ids are
    // zero-based arrival positions, and the strict comparisons below keep the first of equal
    // extremes.
    mMin = mMax = x;
    mMinId = mMaxId = 0;
  } else if (x < mMin) {
    mMin = x;
    mMinId = mCount;
  } else if (x > mMax) {
    mMax = x;
    mMaxId = mCount;
  }
  mLastTick = now;
  mSum += x;
  mSumSq += x * x;
  ++mCount;
}

double ZtStatistic::GetAvg() const {
  return mCount < 1 ? 0.0 : mSum / mCount;
}

double ZtStatistic::GetSigma() const {
  if (mCount < 1) return 0.0;
  const double n = static_cast<double>(mCount);
  // n * n in 64 bits; unsigned, so a count beyond 2^32 wraps instead of overflowing.
  const uint64_t count = static_cast<uint64_t>(mCount);
  const double nn = static_cast<double>(count * count);
  // Mean square minus squared mean, dividing by n and not n - 1. Values 1, 2, 3, 4 give 30 / 4 -
  // 100 / 16 = 1.25, a sigma of about 1.118.
  double variance = mSumSq / n - mSum * mSum / nn;
  // Rounding can make a vanishing variance slightly negative.
  return variance > 0.0 ? std::sqrt(variance) : 0.0;
}

void ZtErrorStatistic(const ZtVectorData& errors, ZtStatistic& stat) {
  stat.Init();
  for (int i = 0; i < errors.GetDim(); ++i) stat.AddValue(errors(i));
}

void ZtErrorStatistic(const ZtMatrix& a, const ZtMatrix& b, ZtStatistic& stat) {
  ZtVector errors;
  ZtCalcErrorVector(a, b, errors, nullptr);
  ZtErrorStatistic(errors, stat);
}

void ZtCalcErrorVector(const ZtMatrix& a, const ZtMatrix& b, ZtVectorData& errors, ZtVectorFunc* measure) {
  const int n = a.Width();
  // Extra columns of b are ignored; too few are refused before errors is resized.
  if (b.Width() < n) ZT_THROW(ZtErr::IndexError);
  errors.SetDim(n);
  for (int i = 0; i < n; ++i) {
    ZtVector ca = a.GetColVector(i);
    ZtVector cb = b.GetColVector(i);
    // A measure sees only the difference of the two columns; without one their distance is taken.
    errors(i) = measure ? measure->f(ca - cb) : ca.Distance(cb);
  }
}

double ZtEmpiricCorrelation(const ZtVector& a, const ZtVector& b) {
  const int n = std::min(a.GetDim(), b.GetDim());
  if (n < 2) return 0.0;
  const double meanA = a.Sum(-1, -1) / a.GetDim();
  const double meanB = b.Sum(-1, -1) / b.GetDim();
  double sab = 0.0, saa = 0.0, sbb = 0.0;
  for (int i = 0; i < n; ++i) {
    double da = a[i] - meanA, db = b[i] - meanB;
    sab += da * db;
    saa += da * da;
    sbb += db * db;
  }
  double denominator = std::sqrt(saa * sbb);
  // A vector that does not vary makes the denominator 0, and the answer is then 0 instead of a
  // division by zero.
  return denominator == 0.0 ? 0.0 : sab / denominator;
}
