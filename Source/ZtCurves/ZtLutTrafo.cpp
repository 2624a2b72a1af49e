/*
 * Turns an input vector into a grid cell plus fractions and lets the base class blend the cell's
 * corners. Transform first runs FindInputCell, which stores the base node and grid sizes;
 * GetVector then derives corner nodes from that state. One object can therefore serve only one
 * Transform at a time.
 */
#include "ZtCurves/ZtLutTrafo.h"

#include "ZtCore/ZtError.h"

namespace {

constexpr int kMaxDim = ZtHyperSquareTrafo::kMaxDim;

// The cell search over plain arrays: the hot path of every grid table.
void FindCell(const double* p, const int* sizes, int n, int64_t& base, double* frac) {
  for (int k = 0; k < n; ++k) {
    if (sizes[k] < 2) ZT_THROW(ZtErr::ArgErr);
  }
  int64_t b = 0;
  for (int k = 0; k < n; ++k) {
    double c = p[k];
    if (!(c > 0)) c = 0;  // NaN goes to the lower border as well
    if (c > 1) c = 1;
    // With 5 grid lines last is 4: 0.6 gives x = 2.4, so cell 2 with fraction 0.4. An input of 1
    // gives x = 4 and falls back to cell 3 with fraction 1, which keeps the upper corner inside
    // the grid.
    const int last = sizes[k] - 1;
    const double x = last * c;
    int i = static_cast<int>(x);
    if (i < last) {
      frac[k] = x - i;
    } else {
      i = last - 1;
      frac[k] = 1;
    }
    // Sizes 3 and 4 with cell (1, 2) give base 1 * 4 + 2 = 6.
    b = b * sizes[k] + i;
  }
  base = b;
}

}  // namespace

void ZtLutTrafo::InitInLutBounds(const ZtVector& lower, const ZtVector& upper) {
  ZtVector scale = upper - lower;
  for (int k = 0; k < scale.GetDim(); ++k) {
    const double s = scale[k];
    scale[k] = s != 0 ? 1 / s : 1;
  }
  mInOffset = lower;
  mInScale = scale;
}

void ZtLutTrafo::SetLutVector(int64_t, const ZtVector&) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtLutTrafo::GetBaseIndexAndFrac(const ZtVector& p, const ZtArray<int>& sizes, int64_t& base,
                                     ZtVector& frac) {
  const int n = p.GetDim();
  if (n > kMaxDim) ZT_THROW(ZtErr::ArgErr);
  if (sizes.GetCount() < n) ZT_THROW(ZtErr::IndexError);
  int s[kMaxDim];
  for (int k = 0; k < n; ++k) s[k] = sizes[k];
  double f[kMaxDim];
  int64_t b = 0;
  FindCell(p.Buffer(), s, n, b, f);
  frac = ZtVector(n, 0, f);
  base = b;
}

int ZtLutTrafo::FindInputCell(const ZtVector& v, double* frac, int* sizes) {
  const int n = v.GetDim();
  // The sizes first: an input of more coordinates than the table has fails
  // here, before anything changes.
  for (int k = 0; k < n; ++k) {
    const int size = GetGridSize(k);
    if (k >= kMaxDim) ZT_THROW(ZtErr::ArgErr);
    sizes[k] = size;
  }
  if (n < 1) ZT_THROW(ZtErr::ArgErr);

  double p[kMaxDim];
  const double* in = v.Buffer();
  // Bounds whose dimension differs from the input's are ignored; the input then counts as already
  // scaled.
  const bool shift = mInOffset.GetDim() == n;
  const bool scale = mInScale.GetDim() == n;
  for (int k = 0; k < n; ++k) {
    double x = in[k];
    if (shift) x -= mInOffset.Value(k);
    if (scale) x *= mInScale.Value(k);
    p[k] = x;
  }
  int64_t base = 0;
  FindCell(p, sizes, n, base, frac);

  // Stored after the search has succeeded, so a refused input leaves the previous cell in place
  // for GetVector.
  if (mGridSizes.GetCount() != n) mGridSizes.ReSize(n);
  for (int k = 0; k < n; ++k) mGridSizes[k] = sizes[k];
  mBaseNode = base;
  return n;
}

ZtVector ZtLutTrafo::Transform(const ZtVector& v) {
  double frac[kMaxDim];
  int sizes[kMaxDim];
  const int n = FindInputCell(v, frac, sizes);
  return ZtHyperSquareTrafo::Transform(ZtVector(n, 0, frac));
}

ZtVector ZtLutTrafo::GetVector(int corner) const {
  const int n = mGridSizes.GetCount();
  int64_t offset = 0;
  // The corner's highest bit belongs to the first dimension: with sizes 3 and 4, corner 2 (binary
  // 10) gives offset 4, one step along that dimension.
  for (int k = 0; k < n; ++k) offset = offset * mGridSizes[k] + ((corner >> (n - 1 - k)) & 1);
  return GetLutVector(mBaseNode + offset);
}
