/*
 * Chooses source points on different sides of a query, at most one for each combination of above
 * and below on the axes. Setting the source set also measures its value range, which a search uses
 * to clamp the query before sorting points into sectors. One class scans the columns, the other
 * asks a k-d tree; both store column numbers, from which the base class copies the matching source
 * and destination columns.
 */
#include "ZtCurves/ZtFindInterpolationPoints.h"

#include <cfloat>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtKDVectorTree.h"

namespace {

// The smallest and largest element; a set without elements gives
// ZtDimMismatch.
void ValueRange(const ZtMatrix& set, double& min, double& max) {
  min = set.Min();
  max = set.Max();
}

// The upper limit is applied last and wins if a large margin makes lo exceed hi.
double Clamp(double x, double lo, double hi) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

// The query clamped into [lo, hi] on every axis.
ZtVector ClampedQuery(const ZtVector& query, int d, double lo, double hi) {
  ZtVector q(d, query.GetType());
  for (int i = 0; i < d; ++i) q.Value(i) = Clamp(query[i], lo, hi);
  return q;
}

// A longer query passes; only its first d elements are used.
void CheckQuery(const ZtVector& query, int d) {
  if (query.GetDim() < d) ZT_THROW(ZtErr::IndexError);
  if (d > ZtKDVectorTree::kMaxSectorDim) ZT_THROW(ZtErr::ArgErr);
}

}  // namespace

ZtMatrix ZtFindInterpolationPoints::ChosenColumns(const ZtMatrix& set, const ZtArray<int>& indices) {
  const int rows = set.Height();
  const int count = indices.GetCount();
  ZtMatrix chosen(rows, count, set.GetType());
  for (int k = 0; k < count; ++k) {
    for (int i = 0; i < rows; ++i) chosen(i, k) = set(i, indices[k]);
  }
  return chosen;
}

ZtMatrix ZtFindInterpolationPoints::GetSrcPoints() const {
  return ChosenColumns(mSrc, mIndices);
}

// The indices come from the source set, so the destination set needs a column for each one chosen.
ZtMatrix ZtFindInterpolationPoints::GetDstPoints() const {
  return ChosenColumns(mDst, mIndices);
}

// --- Full scan -------------------------------------------------------------

void ZtFindNextSectorPoints::SetSrcPointSet(const ZtMatrix& set) {
  double min = 0;
  double max = 0;
  // Measured before anything is stored, so a set that is refused leaves the earlier one in place.
  ValueRange(set, min, max);
  ZtFindInterpolationPoints::SetSrcPointSet(set);
  mMin = min;
  mMax = max;
}

void ZtFindNextSectorPoints::FindInterpolationPoints(const ZtVector& query) {
  FindSectorPoints(query, 0, nullptr);
}

void ZtFindNextSectorPoints::FindSectorPoints(const ZtVector& query, int count, const int* candidates) {
  const ZtMatrix& s = Src();
  const int d = s.Height();
  const int n = s.Width();
  if (n < 1 || d < 1) ZT_THROW(ZtErr::DimMismatch);
  CheckQuery(query, d);
  const bool listed = count >= 1 && candidates;
  if (count < 1) count = n;
  // The list is checked in full beforehand, since a close hit may end the scan before a bad entry
  // is reached.
  for (int k = 0; k < count; ++k) {
    const int e = listed ? candidates[k] : k;
    if (e < 0 || e >= n) ZT_THROW(ZtErr::IndexError);
  }

  // One bit per axis: three axes give 8 sectors.
  const int sectors = 1 << d;
  ZtArray<int> indices(sectors);
  ZtArray<double> distances(sectors);
  for (int f = 0; f < sectors; ++f) {
    indices[f] = -1;
    distances[f] = DBL_MAX;
  }
  // Moving the query inwards keeps points on the edge of the range on its outer side. With a range
  // of 0 to 100 and a margin of 1, a query at 100 is compared as 99, so a point at 100 still
  // counts as above it.
  const ZtVector clamped = ClampedQuery(query, d, mMin + mMargin, mMax - mMargin);
  const double* q = query.Buffer();
  const double* c = clamped.Buffer();
  bool hit = false;
  for (int k = 0; k < count && !hit; ++k) {
    const int e = listed ? candidates[k] : k;
    double dist = 0;
    int sector = 0;
    for (int i = 0; i < d; ++i) {
      const double p = s.Value(i, e);
      const double diff = p - q[i];
      dist += diff * diff;
      // A set bit means the point lies below the query on that axis; equal counts as above. On two
      // axes, below on both gives sector 3.
      if (p - c[i] < 0) sector += 1 << i;
    }
    if (mMargin > dist) {
      indices.ReSize(1);
      indices[0] = e;
      hit = true;
    } else if (dist < distances[sector]) {
      // Of equally distant points the first one scanned stays.
      distances[sector] = dist;
      indices[sector] = e;
    }
  }
  if (!hit) {
    int kept = 0;
    for (int f = 0; f < sectors; ++f) {
      // Packing in place works because kept never runs ahead of f.
      if (indices[f] >= 0) indices[kept++] = indices[f];
    }
    indices.ReSize(kept);
  }
  // These stay in sector order and do not line up with the packed indices; a sector without a
  // point holds DBL_MAX.
  mSectorDistances = distances;
  SetPointIDs(indices);
}

// --- Through the k-d tree ------------------------------------------------------

ZtKDFindNextSectorPoints::ZtKDFindNextSectorPoints() = default;

ZtKDFindNextSectorPoints::~ZtKDFindNextSectorPoints() = default;

void ZtKDFindNextSectorPoints::SetSrcPointSet(const ZtMatrix& set) {
  double min = 0;
  double max = 0;
  ValueRange(set, min, max);
  ZtKDVectorTree* tree = mTree;
  if (!tree) {
    mTree.Set(new ZtKDVectorTree(), true);
    tree = mTree;
  }
  tree->SetData(set);
  ZtFindInterpolationPoints::SetSrcPointSet(set);
  mMin = min;
  mMax = max;
  // Follows the scale of the values: a range of 0 to 100 gives 0.1.
  mMargin = (max - min) * 0.001;
}

void ZtKDFindNextSectorPoints::FindInterpolationPoints(const ZtVector& query) {
  ZtKDVectorTree* tree = mTree;
  if (!tree) {
    SetPointIDs(ZtArray<int>());
    return;
  }
  const int d = Src().Height();
  CheckQuery(query, d);
  tree->SearchSectors(ClampedQuery(query, d, mMin + mMargin, mMax - mMargin));
  const ZtArray<int> found = tree->GetSectorPointIDs();
  ZtArray<int> indices(found.GetCount());
  int kept = 0;
  for (int k = 0; k < found.GetCount(); ++k) {
    const int e = found[k];
    if (e < 0) continue;
    bool seen = false;
    // An id found for several sectors is kept once, at its first place, so a tally of selections
    // counts it once per query.
    for (int j = 0; j < kept && !seen; ++j) seen = indices[j] == e;
    if (!seen) indices[kept++] = e;
  }
  indices.ReSize(kept);
  SetPointIDs(indices);
}
