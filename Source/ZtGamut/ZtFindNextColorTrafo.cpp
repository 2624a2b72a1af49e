/*
 * Inverts a forward transform by looking up its samples. Init fills two matrices whose columns
 * correspond, a device colour and its forward image, and then calls a hook so that a search
 * structure can follow the samples. Transform chooses a column by comparing a colour with the
 * images, and Matched records that match and answers the device side. One search asks a k-d tree
 * over the whole grid, the other scans the surface samples.
 */
#include "ZtGamut/ZtFindNextColorTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtKDVectorTree.h"
#include "ZtGamut/ZtLink.h"
#include "ZtMath/ZtNumericTools.h"

// --- ZtFindNextColorBase ----------------------------------------------------

ZtFindNextColorBase::ZtFindNextColorBase() = default;

ZtFindNextColorBase::~ZtFindNextColorBase() = default;

void ZtFindNextColorBase::SetColorDifference(eZtColorDifference mode) {
  if (mode >= 0) mColorDifference.SetType(mode);
}

void ZtFindNextColorBase::Clear() {
  mDevices = ZtMatrix();
  mColors = ZtMatrix();
  mGridSize = 0;
  SamplesChanged();
}

void ZtFindNextColorBase::Init(ZtTrafo* forward, int gridSelector) {
  if (!forward) {
    Clear();
    return;
  }
  const int n = forward->GetSrcDim();
  const unsigned long type = forward->GetSrcType();
  const int g = ZtLink::GetGridSize(n, gridSelector);
  long count = 1;
  for (int i = 0; i < n; ++i) count *= g;
  // One scale for every channel: channel 0's largest value.
  const double scale = ZtColorType::GetMaxValue(type, 0);

  // Room for the full grid, cut back afterwards: with three channels and 9 grid points on each,
  // the surface search keeps 729 - 343 = 386 points.
  ZtMatrix devices(n, static_cast<int>(count), type);
  int kept = 0;
  for (long i = 0; i < count; ++i) {
    const ZtVector unit = ZtGetGridVector(i, n, g);
    if (!KeepsGridPoint(unit)) continue;
    for (int r = 0; r < n; ++r) devices.Value(r, kept) = unit[r] * scale;
    ++kept;
  }
  if (kept < devices.Width()) devices.SetSize(n, kept);
  mGridSize = g;
  mColors = forward->TransformMatrix(devices, nullptr);
  mDevices = std::move(devices);
  // Comes last, since an override reads the new samples.
  SamplesChanged();
}

ZtVector ZtFindNextColorBase::Matched(int j, double delta) {
  mLastDelta = delta;
  mLastVector = mColors.GetColVector(j);
  return mDevices.GetColVector(j);
}

// --- ZtFindNextColorTrafo ---------------------------------------------------

ZtFindNextColorTrafo::ZtFindNextColorTrafo() = default;

ZtFindNextColorTrafo::~ZtFindNextColorTrafo() = default;

void ZtFindNextColorTrafo::SamplesChanged() {
  if (mDevices.Width() == 0) {
    // A missing tree tells Transform that there are no samples.
    mTree = nullptr;
    return;
  }
  // The tree object is kept across Init and rebuilt over the new samples.
  if (!mTree) mTree.Set(new ZtKDVectorTree(), true);
  mTree->SetData(mColors);
}

ZtVector ZtFindNextColorTrafo::Transform(const ZtVector& colour) {
  if (!mTree) return ZtVector();
  mTree->SearchNext(colour);
  // The search leaves its result in the tree; found is a column index valid in both matrices.
  int points = 0, visited = 0, found = 0;
  double distance = 0;
  mTree->GetSearchInfo(points, visited, found, distance);
  // Chosen by distance, reported by the colour difference of the mode.
  return Matched(found, mColorDifference.Delta(colour, mColors.GetColVector(found)));
}

// --- ZtFindNextColorOnSurfaceTrafo ------------------------------------------

ZtFindNextColorOnSurfaceTrafo::ZtFindNextColorOnSurfaceTrafo() = default;

ZtFindNextColorOnSurfaceTrafo::~ZtFindNextColorOnSurfaceTrafo() = default;

bool ZtFindNextColorOnSurfaceTrafo::KeepsGridPoint(const ZtVector& unit) const {
  // The comparison is exact: on a grid of quarter steps (0.25, 0, 0.5) stays and (0.25, 0.5, 0.75)
  // goes.
  return unit.GetDim() > 0 && (unit.Min() == 0.0 || unit.Max() == 1.0);
}

ZtVector ZtFindNextColorOnSurfaceTrafo::Transform(const ZtVector& colour) {
  // Reset first, so that a search without a match leaves no earlier one behind.
  mLastDelta = kNoMatchDelta;
  mLastVector = ZtVector();
  // Without samples the column lookup raises "ZtIndexError".
  if (mDevices.Width() == 0) return mDevices.GetColVector(0);
  int best = -1;
  double bestDelta = kNoMatchDelta;
  for (int j = 0; j < mColors.Width(); ++j) {
    const double d = mColorDifference.Delta(colour, mColors.GetColVector(j));
    // Strictly below: ties keep the earlier sample.
    if (d < bestDelta) {
      bestDelta = d;
      best = j;
    }
  }
  if (best < 0) return ZtVector();
  return Matched(best, bestDelta);
}
