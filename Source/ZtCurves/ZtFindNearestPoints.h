#ifndef ZTCURVES_ZTFINDNEARESTPOINTS_H
#define ZTCURVES_ZTFINDNEARESTPOINTS_H

#include "ZtCurves/ZtFindInterpolationPoints.h"

// The count nearest source points whose distance lies within
// [minDistance, maxDistance] (a bound of 0 or less is off). Not sorted: the
// first accepted points keep their places, and each nearer later point
// replaces the farthest kept one. A negative count gives ZtArgErr.
class ZtFindNearestPoints : public ZtFindInterpolationPoints {
 public:
  ZtFindNearestPoints(int count, double minDistance, double maxDistance);

  void FindInterpolationPoints(const ZtVector& query) override;
  // The Euclidean distance.
  virtual double Distance(const ZtVector& a, const ZtVector& b);

 private:
  int mCount;
  double mMinDistance;
  double mMaxDistance;
};

// Nearest points of CMYK-like data: as the fourth channel grows, the others
// count less (factor 1 - 0.008 x the smaller fourth value).
class ZtFindNearestPointsWeightBlack : public ZtFindNearestPoints {
 public:
  using ZtFindNearestPoints::ZtFindNearestPoints;

  double Distance(const ZtVector& a, const ZtVector& b) override;
};

// The points that no nearer kept point shadows as seen from the query (P
// shadows Q when (P - q) . (Q - q) > |P - q|^2 + tolerance); a point within
// the tolerance (squared distance) is taken alone. At most 100 points.
class ZtFindNextRangePoints : public ZtFindInterpolationPoints {
 public:
  explicit ZtFindNextRangePoints(double tolerance) : mTolerance(tolerance) {}

  void FindInterpolationPoints(const ZtVector& query) override;

 private:
  double mTolerance;
  ZtArray<double> mDistances;
};

// The points on every face of the border box that the query lies on
// (tolerance 0.000001); a query inside the box takes every point.
class ZtFindBorderPoints : public ZtFindInterpolationPoints {
 public:
  ZtFindBorderPoints(const ZtVector& low, const ZtVector& high) : mLow(low), mHigh(high) {}

  void FindInterpolationPoints(const ZtVector& query) override;
  bool CheckBorder(const ZtVector& query, const ZtVector& point) const;

 private:
  ZtVector mLow;
  ZtVector mHigh;
};

// A simplex of up to d + 1 points around the query: the nearest point, then
// step by step the point of largest affine weight that keeps every weight
// above -0.001. Without source points: ZtDimMismatch.
class ZtFindLinearInterpolationPoints : public ZtFindInterpolationPoints {
 public:
  ZtFindLinearInterpolationPoints() = default;

  void FindInterpolationPoints(const ZtVector& query) override;
};

// The n + 1 vertices of a regular simplex centred at the origin, at
// distance 1 from it, as the columns of an n x (n + 1) matrix; empty for
// n < 1.
ZtMatrix ZtCalcNormInterpolationPoints(int n);

#endif
