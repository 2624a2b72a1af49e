#ifndef ZTCURVES_ZTEXTRACTINTERPOLATIONPOINTS_H
#define ZTCURVES_ZTEXTRACTINTERPOLATIONPOINTS_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMatrix.h"

class ZtFindInterpolationPoints;

// Counts, for a set of query points, how often a search selects each
// reference point, and extracts the reference points used at all.
class ZtExtractInterpolationPoints {
 public:
  explicit ZtExtractInterpolationPoints(const ZtMatrix& refPoints) : mRefPoints(refPoints) {}
  virtual ~ZtExtractInterpolationPoints() = default;

  // The counts stay until the next CalcInterpolationsPoints.
  virtual void SetRefPoints(const ZtMatrix& refPoints) { mRefPoints = refPoints; }
  // Counts the selections of finder (a k-d sector search when null) for
  // every column of points; the finder keeps the reference points as its
  // source set. An id outside the reference points gives ZtIndexError, the
  // counts made so far staying.
  virtual void CalcInterpolationsPoints(const ZtMatrix& points, ZtFindInterpolationPoints* finder);
  // The ids whose count is above 0, ascending.
  ZtArray<int> GetPointIDs() const;
  ZtMatrix ExtractPoints() const;

 private:
  ZtMatrix mRefPoints;
  ZtArray<int> mCounts;
};

#endif
