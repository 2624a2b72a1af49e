#ifndef ZTMATH_ZTSTATISTIC_H
#define ZTMATH_ZTSTATISTIC_H

#include <cstdint>

class ZtMatrix;
class ZtVector;
class ZtVectorData;
class ZtVectorFunc;

// A running statistic of values: count, extremes with their positions, mean,
// population standard deviation and the time between the first and the last
// value.
class ZtStatistic {
 public:
  ZtStatistic() { Init(); }
  void Init();
  void AddValue(double x);

  int64_t GetCount() const { return mCount; }
  double GetMax() const { return mMax; }
  double GetMin() const { return mMin; }
  int64_t GetMaxId() const { return mMaxId; }
  int64_t GetMinId() const { return mMinId; }
  int64_t GetTicks() const { return mLastTick - mFirstTick; }
  double GetAvg() const;
  double GetSigma() const;

 private:
  int64_t mCount;
  int64_t mMaxId;
  int64_t mMinId;
  int64_t mFirstTick;
  int64_t mLastTick;
  double mSum;
  double mSumSq;
  double mMax;
  double mMin;
};

// stat restarted with every element of errors, in order.
void ZtErrorStatistic(const ZtVectorData& errors, ZtStatistic& stat);
// The same over the column distances of a and b (ZtCalcErrorVector).
void ZtErrorStatistic(const ZtMatrix& a, const ZtMatrix& b, ZtStatistic& stat);
// errors[i] = measure(a column i - b column i), or the Euclidean distance of
// the two columns without a measure. b needs at least a's columns.
void ZtCalcErrorVector(const ZtMatrix& a, const ZtMatrix& b, ZtVectorData& errors, ZtVectorFunc* measure);
// Pearson correlation of the first min(dim) pairs, means over each whole
// vector; 0 when undefined.
double ZtEmpiricCorrelation(const ZtVector& a, const ZtVector& b);

#endif
