/*
 * Finds out which reference points a set of queries really uses. CalcInterpolationsPoints runs one
 * search per query column and tallies the chosen ids; GetPointIDs and ExtractPoints only read
 * those tallies, so the calculation has to come first.
 */
#include "ZtCurves/ZtExtractInterpolationPoints.h"

#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtFindInterpolationPoints.h"

void ZtExtractInterpolationPoints::CalcInterpolationsPoints(const ZtMatrix& points,
                                                            ZtFindInterpolationPoints* finder) {
  ZtSmartPtr<ZtFindInterpolationPoints> held;
  if (finder) {
    held = finder;
  } else {
    held.Set(new ZtKDFindNextSectorPoints(), true);
  }
  ZtFindInterpolationPoints* search = held;
  search->SetSrcPointSet(mRefPoints);
  // The tallies start afresh here, one per reference column, so counts do not add up across calls.
  mCounts = ZtArray<int>(mRefPoints.Width());
  for (int j = 0; j < points.Width(); ++j) {
    search->FindInterpolationPoints(points.GetColVector(j));
    const ZtArray<int> ids = search->GetPointIDs();
    for (int k = 0; k < ids.GetCount(); ++k) ++mCounts[ids[k]];
  }
}

ZtArray<int> ZtExtractInterpolationPoints::GetPointIDs() const {
  ZtArray<int> ids(mCounts.GetCount());
  int n = 0;
  for (int i = 0; i < mCounts.GetCount(); ++i) {
    if (mCounts[i] > 0) ids[n++] = i;
  }
  ids.ReSize(n);
  return ids;
}

ZtMatrix ZtExtractInterpolationPoints::ExtractPoints() const {
  return ZtFindInterpolationPoints::ChosenColumns(mRefPoints, GetPointIDs());
}
