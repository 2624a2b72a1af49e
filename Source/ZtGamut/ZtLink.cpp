/*
 * Picks grid sizes for sampled tables and cuts a transform chain into input curves, a grid core
 * and output curves. The split takes channel-wise members off the front of a working chain, then
 * off its back, and what is left becomes the core. Colour-type adapters then join the pieces, and
 * ink sources without table curves get a pair of grid placement transforms. The grid size is
 * worked out first, since it decides which leading curves may stay curves.
 */
#include "ZtGamut/ZtLink.h"

#include <climits>
#include <cstdint>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtLinearize4CLUT.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

// Grid sizes by input channel count (rows 1 to 9) for the coarse, standard
// and fine levels; every other count takes the last row.
struct GridRow {
  int coarse;
  int standard;
  int fine;
};

constexpr GridRow kGridRows[] = {
    {33, 33, 33}, {33, 33, 33}, {9, 17, 33}, {5, 9, 17}, {3, 9, 9},
    {3, 5, 5},    {3, 5, 5},    {2, 3, 3},   {2, 3, 3},
};
constexpr GridRow kOtherChannels = {2, 2, 3};

bool IsChannelWise(ZtTrafo& t) {
  return t.GetProperty(kZtTrafoPropChannelWise) == "1";
}

// Whether a leading curve made for a table of h points may stay a curve in
// front of a grid of g points: its own nodes must be nodes of the new grid.
bool CurveFitsGrid(long h, int g) {
  // A curve without a table (h of 0 or 1) fits any grid. A curve of 17 points fits a grid of 33,
  // as 32 is a multiple of 16, but not one of 25.
  if (h <= 1 || h == g) return true;
  return g >= h && (g - 1) % (h - 1) == 0;
}

void MoveLeadingCurves(ZtTrafoList& work, ZtTrafoList& inCurves, int grid, long& largestGrid) {
  while (work.Size() > 0) {
    ZtTrafo* front = work.Front();
    if (!IsChannelWise(*front)) return;
    const long h = front->GetProperty(kZtTrafoPropCurvePoints).atol();
    if (!CurveFitsGrid(h, grid)) return;
    // The curve joins inCurves before it leaves work, so that one of the lists holds it
    // throughout.
    inCurves.AddBack(front, false);
    work.RmvFront();
    if (h > largestGrid) largestGrid = h;
  }
}

void MoveTrailingCurves(ZtTrafoList& work, ZtTrafoList& outCurves) {
  while (work.Size() > 0) {
    ZtTrafo* back = work.Back();
    if (!IsChannelWise(*back)) return;
    // Members come off from the last one backwards, so adding at the front keeps their order.
    outCurves.AddFront(back, false);
    work.RmvBack();
  }
}

ZtTrafo* Adapter(unsigned long from, unsigned long to) {
  return new ZtDefaultColorTrafo(from, to);
}

}  // namespace

int ZtLink::GetGridSize(int channels, int selector) {
  if (selector > 0) return selector;
  if (selector < -2) ZT_THROW(ZtErr::ArgErr);
  const bool listed = channels >= 1 && channels <= static_cast<int>(sizeof kGridRows / sizeof kGridRows[0]);
  const GridRow& row = listed ? kGridRows[channels - 1] : kOtherChannels;
  if (selector == -1) return row.coarse;
  if (selector == -2) return row.fine;
  return row.standard;
}

int ZtLink::BestGridSize(int wanted) {
  if (wanted <= 0) return wanted;
  if (wanted <= 2) return 2;
  for (int order = 1; order < 6; ++order) {
    const int size = GridOrder2GridSize(order);
    if (wanted <= size) return size;
  }
  // The orders stop at 6, so a wish above 65 also ends at 65: 18 gives 33, 100 gives 65.
  return GridOrder2GridSize(6);
}

int ZtLink::GridOrder2GridSize(int order) {
  if (order <= 0) return order;
  if (order > 30) ZT_THROW(ZtErr::ArgErr);
  const int64_t size = (int64_t{1} << order) + 1;
  if (size > INT_MAX) ZT_THROW(ZtErr::ArgErr);
  return static_cast<int>(size);
}

void ZtLink::SeparateLinearization(ZtTrafo& trafo, ZtTrafoList& inCurves, ZtTrafoList& core,
                                   ZtTrafoList& outCurves, int gridSelector) {
  const unsigned long src = trafo.GetSrcType();
  const unsigned long dst = trafo.GetDstType(0);
  const int grid = GetGridSize(trafo.GetSrcDim(), gridSelector);

  inCurves.Clear();
  core.Clear();
  outCurves.Clear();
  // The working chain holds its own references and releases them on every
  // way out, an error included.
  ZtTrafoList work;
  work.AddList(&trafo, true);

  long largestGrid = 0;
  MoveLeadingCurves(work, inCurves, grid, largestGrid);
  MoveTrailingCurves(work, outCurves);
  if (work.Size() > 0) {
    for (int i = 0; i < work.Size(); ++i) core.AddBack(work.GetTrafo(i), false);
  } else {
    // Every member was a curve, so the core is one adapter that keeps the type the curves end in.
    const unsigned long t = inCurves.GetDstType(src);
    core.AddBack(Adapter(t, t), true);
  }

  // t1 is the type at the cut between input curves and core, t2 the one between core and output
  // curves; both are read before an adapter changes the ends.
  const unsigned long t1 = inCurves.Size() > 0 ? inCurves.GetDstType(src) : src;
  const unsigned long t2 = core.GetDstType(t1);
  if (inCurves.Size() > 0 && t1 != src) inCurves.AddBack(Adapter(t1, src), true);
  core.AddFront(Adapter(src, t1), true);
  if (t2 != dst) core.AddBack(Adapter(t2, dst), true);
  if (outCurves.Size() > 0) {
    outCurves.AddFront(Adapter(dst, t2), true);
    const unsigned long t3 = outCurves.GetDstType(t2);
    if (t3 != dst) outCurves.AddBack(Adapter(t3, dst), true);
  }

  if (largestGrid == 0 && ZtColorType::IsInkSpace(src)) {
    inCurves.AddBack(new ZtDeLinearize4CLUT(grid, src, dst), true);
    core.AddFront(new ZtLinearize4CLUT(grid, src, dst), true);
  }
}
