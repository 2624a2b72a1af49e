/*
 * Gives the inverse search a sampled start colour and a first step that fits the sampling.
 * CalcStartPointGrid fills a full and a surface grid from the forward transform, so that transform
 * has to be set first. CalcStartColor then looks up the target and stores the step through
 * SetMaxDelta, which the inherited Transform reads only after it has the start.
 */
#include "ZtGamut/ZtInvColorTrafoEx.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

namespace {

// The first step of a search from a grid colour: within one grid cell.
constexpr double kStartStepPerCell = 0.75;

}  // namespace

ZtInvColorTrafoEx::ZtInvColorTrafoEx() = default;

ZtInvColorTrafoEx::~ZtInvColorTrafoEx() = default;

void ZtInvColorTrafoEx::SetRefTrafo(ZtTrafo* trafo, bool adopt) {
  mGridSearch.Init(nullptr, 0);
  mSurfaceSearch.Init(nullptr, 0);
  mGridSpacing = 0;
  mSurfaceGridSpacing = 0;
  SetMaxDelta(0);
  ZtInvColorTrafo::SetRefTrafo(trafo, adopt);
}

// For a channel maximum of 100, 11 grid points are 10 apart, which makes the first step 7.5. A
// spacing of 0 lets GetMaxDelta fall back on its derived default.
double ZtInvColorTrafoEx::SpacingOf(int gridSize) const {
  if (gridSize <= 2) return 0;
  return std::fabs(ZtColorType::GetMaxValue(GetDstType(0), 0)) / (gridSize - 1);
}

void ZtInvColorTrafoEx::CalcStartPointGrid(int gridSelector) {
  ZtTrafo* forward = GetRefTrafo();
  mGridSearch.Init(forward, gridSelector);
  mSurfaceSearch.Init(forward, -1);
  mGridSpacing = SpacingOf(mGridSearch.GetGridSize());
  mSurfaceGridSpacing = SpacingOf(mSurfaceSearch.GetGridSize());
  SetMaxDelta(mGridSpacing);
}

// One channel at a limit is enough: with limits 0 and 100, the colour 0, 40, 60, 20 counts and 10,
// 40, 60, 20 does not.
bool ZtInvColorTrafoEx::OnDeviceBoundary(const ZtVector& device) {
  const unsigned long type = device.GetType();
  return device.Min() == ZtColorType::GetMinValue(type, 0) ||
         device.Max() == ZtColorType::GetMaxValue(type, 0);
}

ZtVector ZtInvColorTrafoEx::CalcStartColor() {
  if (mStartColor.GetDim() > 0) return ZtColorConversion(GetDstType(0), mStartColor);

  ZtVector target = mTargetColor;
  const unsigned long sampledType = mGridSearch.GetSrcType();
  if (sampledType != 0 && ZtColorType::IsColorSpace(target.GetType()))
    target = ZtColorConversion(sampledType, target);

  ZtVector start = mGridSearch.Transform(target);
  SetMaxDelta(kStartStepPerCell * mGridSpacing);
  if (start.GetDim() > 0 && ZtColorType::IsDeviceSpace(start.GetType()) && OnDeviceBoundary(start)) {
    // The surface samples are ranked by the colour difference itself, so
    // they may hold a better start on the boundary than the nearest one.
    mSurfaceSearch.SetColorDifference(mColorDifference.GetType());
    ZtVector onSurface = mSurfaceSearch.Transform(target);
    // On a tie the full grid's start and step stay.
    if (mGridSearch.GetLastDelta() > mSurfaceSearch.GetLastDelta()) {
      start = onSurface;
      SetMaxDelta(kStartStepPerCell * mSurfaceGridSpacing);
    }
  }
  // With no sampled colour found, the start is the converted target, and a step of 0 restores the
  // default, since no grid cell applies.
  if (start.GetDim() == 0) {
    start = ZtInvColorTrafo::CalcStartColor();
    SetMaxDelta(0);
  }
  return start;
}
