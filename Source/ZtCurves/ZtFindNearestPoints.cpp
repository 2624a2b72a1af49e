/*
 * Offers several rules for choosing the source points of a query: the nearest few, those not
 * hidden behind others, those sharing a border, and a small set that encloses the query. Each
 * search reads the source set, builds a list of column numbers and stores it as its last step. The
 * function at the end stands apart and builds the corners of a regular simplex.
 */
#include "ZtCurves/ZtFindNearestPoints.h"

#include <cfloat>
#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearPointInterpolation.h"

ZtFindNearestPoints::ZtFindNearestPoints(int count, double minDistance, double maxDistance)
    : mCount(count), mMinDistance(minDistance), mMaxDistance(maxDistance) {
  if (count < 0) ZT_THROW(ZtErr::ArgErr);
}

double ZtFindNearestPoints::Distance(const ZtVector& a, const ZtVector& b) {
  return (a - b).Length();
}

void ZtFindNearestPoints::FindInterpolationPoints(const ZtVector& query) {
  const ZtMatrix& s = Src();
  const int columns = s.Width();
  // Never more than the set holds. With 0 the arrays stay empty, as no length falls below a worst
  // of 0.
  const int k = mCount < columns ? mCount : columns;
  ZtArray<int> indices(k);
  ZtArray<double> distances(k);
  double worst = 0;
  int n = 0;
  for (int j = 0; j < columns; ++j) {
    const double d = Distance(query, s.GetColVector(j));
    // A limit of 0 or less is switched off.
    if (mMinDistance > 0 && d < mMinDistance) continue;
    if (mMaxDistance > 0 && d > mMaxDistance) continue;
    if (n < k) {
      indices[n] = j;
      distances[n] = d;
      ++n;
      if (d > worst) worst = d;
    } else if (d < worst) {
      // The new point takes the place of the farthest one, so the ids are not ordered by distance.
      // With 5 and 3 kept, a distance of 4 replaces the 5 and the worst becomes 4.
      int farthest = 0;
      for (int m = 1; m < n; ++m) {
        if (distances[m] > distances[farthest]) farthest = m;
      }
      indices[farthest] = j;
      distances[farthest] = d;
      worst = distances[0];
      for (int m = 1; m < n; ++m) worst = std::fmax(worst, distances[m]);
    }
  }
  indices.ReSize(n);
  SetPointIDs(indices);
}

double ZtFindNearestPointsWeightBlack::Distance(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() <= 3) return (a - b).Length();
  // The larger the smaller fourth element, the less the first three count. With 50 and 80 the
  // weight is 0.6; the fourth difference itself stays unscaled.
  const double w = 1 - 0.008 * std::fmin(a[3], b[3]);
  ZtVector sa = a * w;
  ZtVector sb = b * w;
  sa[3] = a[3];
  sb[3] = b[3];
  return (sa - sb).Length();
}

void ZtFindNextRangePoints::FindInterpolationPoints(const ZtVector& query) {
  constexpr int kMaxPoints = 100;
  const ZtMatrix& s = Src();
  ZtArray<int> indices(kMaxPoints);
  ZtArray<double> distances(kMaxPoints);
  int n = 0;
  for (int i = 0; i < s.Width(); ++i) {
    const ZtVector v = s.GetColVector(i) - query;
    const double l = v * v;
    // The tolerance is compared with a squared distance; a point this close is taken alone.
    if (mTolerance > l) {
      indices.ReSize(1);
      distances.ReSize(1);
      indices[0] = i;
      distances[0] = l;
      n = 1;
      break;
    }
    bool rejected = false;
    for (int j = 0; j < n;) {
      // The product tells which point hides the other, seen from the query. On a line with the
      // query at 0, a kept point at 1 and a small tolerance, a new point at 3 gives 3 > 1 and is
      // rejected; one at 0.5 gives 0.5 > 0.25 and displaces the kept point.
      const double t = (s.GetColVector(indices[j]) - query) * v;
      if (t > mTolerance + distances[j]) {
        rejected = true;
        break;
      }
      if (t > mTolerance + l) {
        --n;
        // The last entry fills the gap, and j stays so that it is tested too.
        indices[j] = indices[n];
        distances[j] = distances[n];
      } else {
        ++j;
      }
    }
    if (!rejected && n <= kMaxPoints - 1) {
      indices[n] = i;
      distances[n] = l;
      ++n;
    }
  }
  indices.ReSize(n);
  distances.ReSize(n);
  mDistances = distances;
  SetPointIDs(indices);
}

bool ZtFindBorderPoints::CheckBorder(const ZtVector& query, const ZtVector& point) const {
  constexpr double kTolerance = 0.000001;
  for (int i = 0; i < point.GetDim(); ++i) {
    // An axis matters only when the query lies at one of its limits. With limits 0 and 100, the
    // query (0, 50) accepts points whose first value is 0, whatever their second.
    if (query[i] < mLow[i] + kTolerance && point[i] > mLow[i] + kTolerance) return false;
    if (query[i] > mHigh[i] - kTolerance && point[i] < mHigh[i] - kTolerance) return false;
  }
  return true;
}

void ZtFindBorderPoints::FindInterpolationPoints(const ZtVector& query) {
  const ZtMatrix& s = Src();
  ZtArray<int> indices(s.Width());
  int n = 0;
  for (int i = 0; i < s.Width(); ++i) {
    if (CheckBorder(query, s.GetColVector(i))) indices[n++] = i;
  }
  indices.ReSize(n);
  SetPointIDs(indices);
}

// Grows the selection greedily from the nearest point, adding at most one point per axis. Each
// round takes the candidate that receives the largest weight while no weight falls noticeably
// below 0, which keeps the query inside the chosen points or very nearly so; it ends early when no
// candidate qualifies.
void ZtFindLinearInterpolationPoints::FindInterpolationPoints(const ZtVector& query) {
  const ZtMatrix& s = Src();
  const int d = s.Height();
  const int columns = s.Width();
  if (columns < 1 || d < 1) ZT_THROW(ZtErr::DimMismatch);
  if (query.GetDim() != d) ZT_THROW(ZtErr::DimMismatch);
  int nearest = 0;
  double nearestDistance = DBL_MAX;
  for (int j = 0; j < columns; ++j) {
    const double e = query.DistanceSqr(s.GetColVector(j));
    if (e < nearestDistance) {
      nearestDistance = e;
      nearest = j;
    }
  }
  ZtArray<int> indices(1);
  indices[0] = nearest;
  ZtMatrix v(d, 1, s.GetType());
  v.SetColVector(0, s.GetColVector(nearest));
  for (int step = 0; step < d; ++step) {
    v.SetSize(d, step + 2);
    const int last = step + 1;
    // Weights within rounding of 0 (the pseudo-inverse leaves some 1e-16)
    // count as 0, so that a query on a point keeps that point alone.
    double best = 1e-12;
    int chosen = -1;
    for (int j = 0; j < columns; ++j) {
      if (indices.Find(j) >= 0) continue;
      // The last column is a trial slot that each candidate overwrites, which is why the winner is
      // written back after the loop.
      v.SetColVector(last, s.GetColVector(j));
      ZtVector w = ZtLinearPointExtrapolation::AffineWeights(v, query);
      ZtWeightInterpolation::NormWeights(w);
      if (w[last] > best && w.Min() > -0.001) {
        best = w[last];
        chosen = j;
      }
    }
    if (chosen < 0) break;
    indices.Insert(indices.GetCount(), chosen);
    v.SetColVector(last, s.GetColVector(chosen));
  }
  SetPointIDs(indices);
}

// Gives n + 1 unit vectors as columns, evenly spread around the origin. Each pass shrinks the
// corners so far, shifts them down the new axis and adds one at its top, keeping every length at
// 1. For n = 2 the corners are about (-0.87, -0.5), (0.87, -0.5) and (0, 1).
ZtMatrix ZtCalcNormInterpolationPoints(int n) {
  if (n < 1) return ZtMatrix();
  ZtMatrix m(n, n + 1, 0);
  m.Fill(0);
  for (int b = 0; b < n; ++b) {
    const double x = -1.0 / (b + 1);
    const double s = std::sqrt(1 - x * x);
    for (int c = 0; c <= b; ++c) {
      for (int r = 0; r < n; ++r) m(r, c) *= s;
      m(b, c) = x;
    }
    m(b, b + 1) = 1;
  }
  return m;
}
