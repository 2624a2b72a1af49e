/*
 * Reorders the columns of a matrix through an index of column numbers, so that sorting moves small
 * integers and leaves the colours where they are. Sort resets the index to 0..n-1, ZtShellSort
 * calls Cmp and Swap on index positions, and ApplyIndex then copies the columns once in index
 * order. Cmp reads colours through the index, so it needs a filled index and an unchanged matrix
 * until the sort has finished. The random sorter replaces the comparison sort by swaps but keeps
 * the same reset and apply steps.
 */
#include "ZtCharts/ZtSortColors.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtRandom.h"

ZtSortColors::~ZtSortColors() = default;

long ZtSortColors::Size() const {
  return mMatrix.Width();
}

void ZtSortColors::Swap(long i, long j) {
  if (i < 0 || j < 0 || i >= mIndex.GetCount() || j >= mIndex.GetCount()) ZT_THROW(ZtErr::IndexError);
  std::swap(mIndex[static_cast<int>(i)], mIndex[static_cast<int>(j)]);
}

void ZtSortColors::ResetIndex() {
  const int n = mMatrix.Width();
  mIndex.ReSize(n);
  for (int k = 0; k < n; ++k) mIndex[k] = k;
}

void ZtSortColors::Sort(bool reverse) {
  ResetIndex();
  const int n = mIndex.GetCount();
  ZtShellSort(*this, 0, n - 1);
  // The finished index is turned round as a whole, so colours that compare equal change their
  // relative order too. For odd n the middle entry stays in place.
  if (reverse) {
    for (int k = 0; k < n / 2; ++k) std::swap(mIndex[k], mIndex[n - 1 - k]);
  }
  ApplyIndex();
}

ZtVector ZtSortColors::ColorAt(long i) const {
  if (i < 0 || i >= mIndex.GetCount()) ZT_THROW(ZtErr::IndexError);
  ZtVector colour = mMatrix.GetColVector(static_cast<int>(mIndex[static_cast<int>(i)]));
  // Cmp may convert the colour to another space, so the copied column has to carry the type of the
  // matrix.
  colour.SetType(mMatrix.GetType());
  return colour;
}

// An index of {2, 0, 1} yields columns 2, 0, 1 of m. The result is a separate matrix, so
// ApplyIndex may assign it back to its own source.
ZtMatrix ZtSortColors::Permuted(const ZtMatrix& m) const {
  const int n = mIndex.GetCount();
  if (m.Width() != n) ZT_THROW(ZtErr::IndexError);
  ZtMatrix result(m.Height(), n, m.GetType());
  for (int k = 0; k < n; ++k) {
    const int from = static_cast<int>(mIndex[k]);
    for (int r = 0; r < m.Height(); ++r) result.Value(r, k) = m.Value(r, from);
  }
  return result;
}

// The index keeps its order afterwards, so a second call without ResetIndex would permute the
// already ordered columns again.
void ZtSortColors::ApplyIndex() {
  mMatrix = Permuted(mMatrix);
}

ZtSortColorsByChannel::~ZtSortColorsByChannel() = default;

namespace ztsortcolors_detail {

int CompareChannel(const ZtVector& a, const ZtVector& b, int c) {
  if (b[c] > a[c]) return -1;
  if (a[c] > b[c]) return 1;
  return 0;
}

int CompareFirstChannelFirst(const ZtVector& a, const ZtVector& b) {
  for (int c = 0; c < a.GetDim(); ++c) {
    if (int r = CompareChannel(a, b, c)) return r;
  }
  return 0;
}

int CompareLastChannelFirst(const ZtVector& a, const ZtVector& b) {
  for (int c = a.GetDim() - 1; c >= 0; --c) {
    if (int r = CompareChannel(a, b, c)) return r;
  }
  return 0;
}

// Paper and single inks before overprints; among overprints without black
// fewer inks first; with black (or any channel beyond the third) the last
// channel decides first.
int CompareCoverage(const ZtVector& a, const ZtVector& b) {
  const double kUsed = 0.01;
  int ca = 0, cb = 0, highest = -1;
  for (int c = 0; c < a.GetDim(); ++c) {
    const bool usedA = a[c] > kUsed, usedB = b[c] > kUsed;
    ca += usedA;
    cb += usedB;
    // Taken over both colours: one of them using a channel is enough to raise it.
    if (usedA || usedB) highest = c;
  }
  // Solid cyan (100, 0, 0, 0) against (50, 50, 0, 0) counts 1 and 2 inks, so cyan goes first
  // whatever the amounts.
  if (ca <= 1 && ca < cb) return -1;
  if (cb <= 1 && cb < ca) return 1;
  // Here the ink count no longer matters: (100, 100, 100, 0) precedes (50, 0, 0, 20), although it
  // has three inks against two, because its last channel is lower.
  if (highest > 2) return CompareLastChannelFirst(a, b);
  if (ca < cb) return -1;
  if (cb < ca) return 1;
  return CompareLastChannelFirst(a, b);
}

}  // namespace ztsortcolors_detail

int ZtSortColorsByChannel::Cmp(long i, long j) const {
  const ZtVector a = ZtColorConversion(mType, ColorAt(i));
  const ZtVector b = ZtColorConversion(mType, ColorAt(j));
  if (mMode >= 0) return ztsortcolors_detail::CompareChannel(a, b, mMode);
  switch (mMode) {
    case -1:
      return ztsortcolors_detail::CompareFirstChannelFirst(a, b);
    case -2:
      return ztsortcolors_detail::CompareLastChannelFirst(a, b);
    case -3:
      return ztsortcolors_detail::CompareCoverage(a, b);
    default:
      return 0;
  }
}

ZtRandomizeColors::~ZtRandomizeColors() = default;

void ZtRandomizeColors::Sort(bool) {
  ResetIndex();
  const int n = mIndex.GetCount();
  ZtRandom random(0);
  if (mSeed == -1) {
    random.RandomSeed();
  } else {
    random.SetSeed(static_cast<int>(mSeed));
  }
  for (int k = 0; k < n; ++k) {
    // The clamp keeps the upper end of the drawn range from becoming position n, which Swap would
    // reject. An empty matrix never gets here, so the upper bound n - 1 is at least 0.
    const int j = std::clamp(static_cast<int>(random.Uniform(0, n)), 0, n - 1);
    Swap(k, j);
  }
  ApplyIndex();
}

// The centre is the midpoint of the type's channel limits, for example 50 for a channel running
// from 0 to 100.
ZtSortColorsByPriority::ZtSortColorsByPriority(ZtMatrix& m)
    : ZtSortColors(m), mCenter((GetMinColor(m.GetType()) + GetMaxColor(m.GetType())) * 0.5) {}

ZtSortColorsByPriority::~ZtSortColorsByPriority() = default;

// The signs are opposite to an ascending compare, which brings the larger distance to the front.
// Squared distances give the same order as distances and need no root.
int ZtSortColorsByPriority::Cmp(long i, long j) const {
  const double di = ColorAt(i).DistanceSqr(mCenter);
  const double dj = ColorAt(j).DistanceSqr(mCenter);
  if (dj > di) return 1;
  if (dj < di) return -1;
  return 0;
}

ZtSortRefColorsByPriority::~ZtSortRefColorsByPriority() = default;

void ZtSortRefColorsByPriority::ApplyIndex() {
  // Check the reference first so that a failure leaves both matrices as they were.
  ZtMatrix ref = Permuted(mRef);
  // Both matrices are permuted by the same index, so column k of one still belongs to column k of
  // the other.
  ZtSortColorsByPriority::ApplyIndex();
  mRef = std::move(ref);
}
