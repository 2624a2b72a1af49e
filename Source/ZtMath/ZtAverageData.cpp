/*
 * Averages numbers, vectors and matrices, and finds, removes or averages matrix columns that
 * nearly coincide. DoubleAverage, VectorAverage and MatrixAverage all end in AverageData, where
 * mMethod picks the clipped mean, the mean or the median. The column functions use two notions of
 * closeness that are not interchangeable: removing and averaging redundant columns compare
 * component by component through KeysClose, while the others use the Euclidean distance of whole
 * columns.
 */
#include "ZtMath/ZtAverageData.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtList.h"
#include "ZtMath/ZtSortVector.h"

namespace {

// Sorting a copy leaves the caller's values in their own order.
ZtVector SortedCopy(const ZtVector& v) {
  ZtVector sorted(v);
  ZtSortVector(sorted, false).Sort();
  return sorted;
}

// Whether key columns i and j differ by at most tol in every row.
bool KeysClose(const ZtMatrix& keys, int i, int j, double tol) {
  for (int r = 0; r < keys.Height(); ++r) {
    if (std::fabs(keys(r, j) - keys(r, i)) > tol) return false;
  }
  return true;
}

}  // namespace

double ZtAverageData::AverageData(const ZtVector& values) const {
  switch (mMethod) {
    case 0:
    case 3:
      return AverageClipped(values);
    case 1:
      return AverageAll(values);
    case 2:
      return AverageMedian(values);
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}

double ZtAverageData::DoubleAverage(const ZtArray<double>& values) const {
  ZtVector v(values.GetCount(), 0);
  for (int i = 0; i < values.GetCount(); ++i) v[i] = values[i];
  return AverageData(v);
}

double ZtAverageData::AverageAll(const ZtVector& values) const {
  return values.Average(-1, -1);
}

double ZtAverageData::AverageMedian(const ZtVector& values) const {
  return ZtCalcVectorMedian(values);
}

double ZtAverageData::AverageClipped(const ZtVector& values) const {
  const int n = values.GetDim();
  if (n == 0) return 0.0;
  if (n == 1) return values[0];
  if (n == 2) return 0.5 * (values[0] + values[1]);
  ZtVector sorted = SortedCopy(values);
  // Ten values drop two at each end and average sorted positions 2 to 7. Three to nine values drop
  // one at each end, so three leave just the median; the early returns above guarantee that
  // something remains.
  int k = n / 5;
  if (k < 1) k = 1;
  return sorted.Average(k, n - k - 1);
}

ZtVector ZtAverageData::VectorAverage(const ZtArray<ZtVector>& vectors) const {
  if (vectors.GetCount() == 0) return ZtVector();
  ZtVector result(vectors[0]);
  ZtVector values(vectors.GetCount(), 0);
  for (int i = 0; i < result.GetDim(); ++i) {
    // Every vector is read up to the dimension of the first one, so none may be shorter.
    for (int k = 0; k < vectors.GetCount(); ++k) values[k] = vectors[k][i];
    result[i] = AverageData(values);
  }
  return result;
}

ZtMatrix ZtAverageData::MatrixAverage(const ZtArray<ZtMatrix>& matrices) const {
  if (matrices.GetCount() == 0) return ZtMatrix();
  ZtMatrix result(matrices[0]);
  ZtVector values(matrices.GetCount(), 0);
  for (int r = 0; r < result.Height(); ++r) {
    for (int c = 0; c < result.Width(); ++c) {
      for (int k = 0; k < matrices.GetCount(); ++k) values[k] = matrices[k](r, c);
      result(r, c) = AverageData(values);
    }
  }
  return result;
}

double ZtCalcVectorMedian(const ZtVector& v) {
  const int n = v.GetDim();
  if (n == 0) return 0.0;
  if (n == 1) return v[0];
  ZtVector sorted = SortedCopy(v);
  return n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

ZtVector ZtCalcMatrixAverage(const ZtMatrix& m) {
  ZtVector result(m.Height(), m.GetType());
  for (int r = 0; r < m.Height(); ++r) result[r] = m.GetRowVector(r).Average(-1, -1);
  return result;
}

ZtVector ZtCalcMatrixMedian(const ZtMatrix& m) {
  ZtVector result(m.Height(), m.GetType());
  // A matrix without columns gives 0 for each row here, whereas ZtCalcMatrixAverage hands the
  // empty row to Average.
  for (int r = 0; r < m.Height(); ++r) result[r] = m.Width() ? ZtCalcVectorMedian(m.GetRowVector(r)) : 0.0;
  return result;
}

ZtArray<int> FindRedundantColVectors(const ZtMatrix& m, double tol) {
  ZtArray<int> result(0);
  if (m.Width() < 2) return result;
  ZtArray<int> order;
  ZtSortMatrixColsIndex(m, order).Sort();
  ZtList<int> found;
  int reference = order[0];
  bool groupStarted = false;
  for (int k = 1; k < order.GetCount(); ++k) {
    ZtVector column = m.GetColVector(order[k]);
    if (column.DistanceSqr(m.GetColVector(reference)) <= tol * tol) {
      // The reference is added only once a first partner turns up, and only once per group.
      if (!groupStarted) found.AddBack(reference);
      groupStarted = true;
      found.AddBack(order[k]);
    } else {
      reference = order[k];
      groupStarted = false;
    }
  }
  result.ReSize(found.GetCount());
  for (int i = 0; i < found.GetCount(); ++i) result[i] = found[i];
  return result;
}

void RemoveRedundantColVectors(ZtMatrix& keys, ZtMatrix& data, double tol) {
  int w = keys.Width();
  // When one matrix serves as both keys and data, moving and shrinking it once is enough.
  const bool separateData = &data != &keys;
  for (int i = 0; i < w - 1; ++i) {
    int j = i + 1;
    while (j < w) {
      if (KeysClose(keys, i, j, tol)) {
        // The last column fills the gap and j stays put, because the moved column has not yet been
        // compared with column i. Columns A, A, B, C become A, C, B, so the order of the survivors
        // can change.
        --w;
        keys.SetColVector(j, keys.GetColVector(w));
        if (separateData) data.SetColVector(j, data.GetColVector(w));
      } else {
        ++j;
      }
    }
  }
  keys.SetSize(keys.Height(), w);
  if (separateData) data.SetSize(data.Height(), w);
}

void AverageRedundantColVectors(const ZtMatrix& keys, ZtMatrix& data, double tol, const ZtAverageData& avg,
                                int* members, int* groups, double* meanDist, double* maxDist) {
  if (members) *members = 0;
  if (groups) *groups = 0;
  if (meanDist) *meanDist = 0.0;
  if (maxDist) *maxDist = 0.0;
  // Statistics are gathered only when all four outputs are given; with fewer, those given stay 0.
  const bool report = members && groups && meanDist && maxDist;
  const int w = keys.Width();
  long pairs = 0;
  std::vector<bool> averaged(w > 0 ? w : 0, false);

  for (int v = 0; v + 1 < w; ++v) {
    // A column that already received a group's average does not lead another group.
    if (averaged[v]) continue;
    ZtList<ZtVector> gathered;
    gathered.AddBack(data.GetColVector(v));
    for (int k = v + 1; k < w; ++k) {
      if (KeysClose(keys, v, k, tol)) gathered.AddBack(data.GetColVector(k));
    }
    const int n = gathered.GetCount();
    if (n < 2) continue;
    if (report) {
      *groups += 1;
      *members += n;
      // Three columns make 3 * 2 / 2 = 3 pairs, matching the distances summed below; meanDist
      // holds that sum until the end of the function divides it.
      pairs += static_cast<long>(n) * (n - 1) / 2;
      for (int p = 0; p < n; ++p) {
        for (int q = p + 1; q < n; ++q) {
          double d = gathered[p].Distance(gathered[q]);
          *meanDist += d;
          if (d > *maxDist) *maxDist = d;
        }
      }
    }
    // The average is complete before any column is overwritten, so the writes below cannot
    // influence it.
    ZtArray<ZtVector> list(n);
    for (int i = 0; i < n; ++i) list[i] = gathered[i];
    ZtVector average = avg.VectorAverage(list);
    // Starting at v includes the leading column itself, which matches its own key.
    for (int l = v; l < w; ++l) {
      if (KeysClose(keys, v, l, tol)) {
        data.SetColVector(l, average);
        averaged[l] = true;
      }
    }
  }
  // Without a counted pair there is no distance to average.
  if (meanDist) *meanDist = pairs > 0 ? *meanDist / pairs : 0.0;
}

ZtMatrix MergeColVectors(const ZtMatrix& a, const ZtMatrix& b) {
  // If one side has no columns, the other is returned unchanged, with its own height and type.
  if (b.Width() < 1) return a;
  if (a.Width() < 1) return b;
  ZtMatrix result(a.Height(), a.Width() + b.Width(), a.GetType());
  for (int c = 0; c < a.Width(); ++c) result.SetColVector(c, a.GetColVector(c));
  for (int c = 0; c < b.Width(); ++c) result.SetColVector(a.Width() + c, b.GetColVector(c));
  return result;
}

int FindNextColVector(const ZtMatrix& m, const ZtVector& v, double* dist) {
  if (m.Width() < 1 || m.Height() != v.GetDim()) return -1;
  double best = DBL_MAX;
  int bestIndex = -1;
  // An exact match ends the search early, and on equal distances the lowest index wins. The loop
  // works on squared distances, so the root is taken once, for dist.
  for (int c = 0; c < m.Width() && best > 0.0; ++c) {
    double d = m.GetColVector(c).DistanceSqr(v);
    if (d < best) {
      best = d;
      bestIndex = c;
    }
  }
  if (bestIndex >= 0 && dist) *dist = std::sqrt(best);
  return bestIndex;
}

bool ZtMatrixEqual(const ZtMatrix& a, const ZtMatrix& b, double tol) {
  if (a.Height() != b.Height() || a.Width() != b.Width()) return false;
  for (int c = 0; c < a.Width(); ++c) {
    if (a.GetColVector(c).DistanceSqr(b.GetColVector(c)) > tol * tol) return false;
  }
  return true;
}

bool ZtContainsColVectors(const ZtMatrix& a, const ZtMatrix& b, double tol) {
  if (a.Height() != b.Height()) return false;
  if (ZtMatrixEqual(a, b, 0.0)) return true;
  // With equal heights, a b without columns is contained in any a; an a without columns contains
  // no column of b, since the search answers -1.
  for (int c = 0; c < b.Width(); ++c) {
    double d = 0.0;
    if (FindNextColVector(a, b.GetColVector(c), &d) < 0 || d > tol) return false;
  }
  return true;
}
