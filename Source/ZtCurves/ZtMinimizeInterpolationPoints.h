#ifndef ZTCURVES_ZTMINIMIZEINTERPOLATIONPOINTS_H
#define ZTCURVES_ZTMINIMIZEINTERPOLATIONPOINTS_H

#include <vector>

#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtSort.h"
#include "ZtMath/ZtMatrix.h"

class ZtFindInterpolationPoints;
class ZtPointInterpolation;
class ZtStatistic;

// Thins a point set by backward elimination: each Rmv1Point removes the one
// point whose loss raises the interpolation error over all removed points
// least (error: average plus maximum).
class ZtMinimizeInterpolationPoints {
 public:
  // A general interpolation (0.001, 100) over a sector search (0.01).
  ZtMinimizeInterpolationPoints();
  virtual ~ZtMinimizeInterpolationPoints();

  virtual void SetInterpolationsPoints(const ZtMatrix& src, const ZtMatrix& dst);
  virtual void GetInterpolationsPoints(ZtMatrix& src, ZtMatrix& dst);
  // Takes a reference to each (null allowed) and releases the held ones.
  virtual void SetInterpolator(ZtPointInterpolation* interpolator, ZtFindInterpolationPoints* finder);
  // Removes one point; avg and max receive its error figures (unset when the
  // point is taken without evaluation). No point left: ZtIndexError, before
  // anything changes.
  virtual void Rmv1Point(double& avg, double& max);
  // The errors of an interpolation over src and dst at the removed points.
  // Without interpolator or finder: ZtUnexpectedErr.
  virtual void GetStatistic(const ZtMatrix& src, const ZtMatrix& dst, ZtStatistic& stat);

 private:
  ZtMatrix mSrc;
  ZtMatrix mDst;
  ZtMatrix mRemovedSrc;
  ZtMatrix mRemovedDst;
  std::vector<double> mDeltas;
  std::vector<int> mOrder;
  ZtSmartPtr<ZtPointInterpolation> mInterpolator;
  ZtSmartPtr<ZtFindInterpolationPoints> mFinder;
};

// Orders point ids by their deltas (ascending); the deltas never move.
class ZtSortIDsByDelta : public ZtSortClass {
 public:
  ZtSortIDsByDelta(const double* deltas, int* ids, int size) : mDeltas(deltas), mIds(ids), mSize(size) {}

  long Size() const override { return mSize; }
  // -1, 1 or 0 (equal deltas, or a NaN). Bad positions or ids: ZtIndexError;
  // null arrays: ZtPtrInvalid.
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;

 private:
  int Id(long i) const;

  const double* mDeltas;
  int* mIds;
  int mSize;
};

#endif
