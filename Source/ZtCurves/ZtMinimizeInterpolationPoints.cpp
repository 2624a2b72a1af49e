/*
 * Removes points one at a time, using costs from earlier rounds to avoid trial interpolations.
 * SetInterpolationsPoints loads the set and resets the bookkeeping; Rmv1Point then tries
 * candidates in order of stored cost, measures them through GetStatistic and moves the cheapest to
 * the removed set. mDeltas is indexed by current column and mOrder lists those columns by rising
 * cost, so both must be brought up to date whenever a column goes.
 */
#include "ZtCurves/ZtMinimizeInterpolationPoints.h"

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtMath/ZtTrafoTools.h"

namespace {

// The removal costs above which a point is taken without evaluation.
constexpr double kUnevaluated = 1000000;

ZtMatrix WithoutColumn(const ZtMatrix& m, int column) {
  ZtMatrix copy = m;
  copy.RmvColVector(column);
  return copy;
}

}  // namespace

ZtMinimizeInterpolationPoints::ZtMinimizeInterpolationPoints() {
  mInterpolator.Set(new ZtGeneralInterpolation(0.001, 100), true);
  mFinder.Set(new ZtFindNextSectorPoints(0.01), true);
}

ZtMinimizeInterpolationPoints::~ZtMinimizeInterpolationPoints() = default;

void ZtMinimizeInterpolationPoints::SetInterpolator(ZtPointInterpolation* interpolator,
                                                    ZtFindInterpolationPoints* finder) {
  mInterpolator = interpolator;
  mFinder = finder;
}

void ZtMinimizeInterpolationPoints::SetInterpolationsPoints(const ZtMatrix& src, const ZtMatrix& dst) {
  mSrc = src;
  mDst = dst;
  mRemovedSrc = ZtMatrix(src.Height(), 0, src.GetType());
  mRemovedDst = ZtMatrix(dst.Height(), 0, dst.GetType());
  const int n = src.Width();
  // Zero costs do not exceed a non-negative best score, so the first removal evaluates each point.
  mDeltas.assign(static_cast<size_t>(n), 0.0);
  mOrder.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) mOrder[i] = i;
}

void ZtMinimizeInterpolationPoints::GetInterpolationsPoints(ZtMatrix& src, ZtMatrix& dst) {
  src = mSrc;
  dst = mDst;
}

void ZtMinimizeInterpolationPoints::Rmv1Point(double& avg, double& max) {
  const int n = mSrc.Width();
  if (n < 1 || static_cast<int>(mOrder.size()) < n) ZT_THROW(ZtErr::IndexError);
  const int r = mRemovedSrc.Width();
  ZtMatrix removedSrc = mRemovedSrc;
  ZtMatrix removedDst = mRemovedDst;
  removedSrc.SetSize(mSrc.Height(), r + 1);
  removedDst.SetSize(mDst.Height(), r + 1);
  mRemovedSrc = removedSrc;
  mRemovedDst = removedDst;

  int chosen = 0;
  if (!(mDeltas[mOrder[0]] > kUnevaluated)) {
    double best = kUnevaluated;
    for (int k = 0; k < n; ++k) {
      const int b = mOrder[k];
      // Stored costs act as lower limits, on the premise that losing a point does not get cheaper
      // as others go. With costs 0.2, 0.5 and 0.9 and a first score of 0.4, the loop stops at 0.5
      // and saves two trials.
      if (mDeltas[b] > best) break;
      // The candidate sits in the last removed column during its trial, so the score covers it
      // together with the points removed earlier.
      mRemovedSrc.SetColVector(r, mSrc.GetColVector(b));
      mRemovedDst.SetColVector(r, mDst.GetColVector(b));
      ZtStatistic stat;
      GetStatistic(WithoutColumn(mSrc, b), WithoutColumn(mDst, b), stat);
      const double score = stat.GetAvg() + stat.GetMax();
      if (score > mDeltas[b]) mDeltas[b] = score;
      if (score < best) {
        best = score;
        chosen = b;
        avg = stat.GetAvg();
        max = stat.GetMax();
      }
    }
  }
  // Writes the chosen point again, since the last candidate tried may have been another one.
  mRemovedSrc.SetColVector(r, mSrc.GetColVector(chosen));
  mRemovedDst.SetColVector(r, mDst.GetColVector(chosen));
  mSrc.RmvColVector(chosen);
  mDst.RmvColVector(chosen);
  mDeltas.erase(mDeltas.begin() + chosen);
  mOrder.resize(static_cast<size_t>(n - 1));
  // Columns behind the removed one move down by one, so the old ids no longer fit and are numbered
  // afresh before sorting.
  for (int i = 0; i < n - 1; ++i) mOrder[i] = i;
  if (n - 1 > 1) {
    ZtSortIDsByDelta sorter(mDeltas.data(), mOrder.data(), n - 1);
    ZtShellSort(sorter, 0, n - 2);
  }
}

void ZtMinimizeInterpolationPoints::GetStatistic(const ZtMatrix& src, const ZtMatrix& dst,
                                                 ZtStatistic& stat) {
  ZtPointInterpolation* interpolator = mInterpolator;
  ZtFindInterpolationPoints* finder = mFinder;
  if (!interpolator || !finder) ZT_THROW(ZtErr::UnexpectedErr);
  ZtInterpolationPointSet set(interpolator, finder, false);
  set.SetSrcPoints(src);
  set.SetDstPoints(dst);
  ZtTrafoTools::CompareData(set, mRemovedSrc, mRemovedDst, stat);
}

int ZtSortIDsByDelta::Id(long i) const {
  if (!mDeltas || !mIds) ZT_THROW(ZtErr::PtrInvalid);
  if (i < 0 || i >= mSize) ZT_THROW(ZtErr::IndexError);
  const int id = mIds[i];
  if (id < 0 || id >= mSize) ZT_THROW(ZtErr::IndexError);
  return id;
}

int ZtSortIDsByDelta::Cmp(long i, long j) const {
  const double a = mDeltas[Id(i)];
  const double b = mDeltas[Id(j)];
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

void ZtSortIDsByDelta::Swap(long i, long j) {
  // Called for their checks alone: a bad position or id throws before anything is exchanged.
  Id(i);
  Id(j);
  const int t = mIds[i];
  mIds[i] = mIds[j];
  mIds[j] = t;
}
