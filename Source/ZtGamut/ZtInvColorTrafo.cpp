/*
 * Inverts a forward transform by searching for the device colour whose result lies closest to a
 * target. Transform fixes target and start, then RunSearch hands the object itself to the
 * minimiser as the error function, whose CalcError rates trial colours. CalcError reads the
 * target, the start and the ink reference from members, so these must be set before a search
 * begins. A trial colour passes ClipColor and AdjustColor on its way to the forward transform.
 */
#include "ZtGamut/ZtInvColorTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtMinimizeHookePlus.h"
#include "ZtData/ZtGlobalData.h"

namespace {

// The width of channel 0's value range of a device type.
double Channel0Range(unsigned long type) {
  return std::fabs(ZtColorType::GetMaxValue(type, 0) - ZtColorType::GetMinValue(type, 0));
}

}  // namespace

// The error limit is copied from the global here, while GetRho reads its global default at each
// call.
ZtInvColorTrafo::ZtInvColorTrafo() : mMaxError(gInvColorDefaultErrLimit.load()) {}

ZtInvColorTrafo::~ZtInvColorTrafo() = default;

void ZtInvColorTrafo::SetMaxError(double e) {
  mMaxError = e < 0 ? gInvColorDefaultErrLimit.load() : e;
}

double ZtInvColorTrafo::GetMaxDelta() const {
  return mMaxDelta > 0 ? mMaxDelta : Channel0Range(GetDstType(0)) * 0.5;
}

double ZtInvColorTrafo::GetMinDelta() const {
  return mMinDelta > 0 ? mMinDelta : Channel0Range(GetDstType(0)) * 0.001;
}

double ZtInvColorTrafo::GetRho() const {
  return mRho > 0 ? mRho : gInvColorDefaultRho.load();
}

void ZtInvColorTrafo::SetClipColorTrafo(ZtTrafo* t, bool adopt) {
  ZtStoreCounted(mClipTrafo, t, adopt);
}

void ZtInvColorTrafo::SetAdjustColorTrafo(ZtTrafo* t, bool adopt) {
  ZtStoreCounted(mAdjustTrafo, t, adopt);
}

void ZtInvColorTrafo::SetColorDifference(eZtColorDifference mode) {
  if (mode >= 0) mColorDifference.SetType(mode);
}

void ZtInvColorTrafo::SetRespectInkRange(double weight, double threshold) {
  mInkRangeWeight = weight;
  mInkRangeThreshold = threshold;
}

void ZtInvColorTrafo::GetRespectInkRange(double& weight, double& threshold) const {
  weight = mInkRangeWeight;
  threshold = mInkRangeThreshold;
}

void ZtInvColorTrafo::SetStartColor(const ZtVector& c, double weight) {
  mStartColor = c;
  mStartWeight = weight;
  // Clipped with the hook in place at this moment. CalcStartColor only converts a stored start, so
  // a clip transform set later does not change it.
  if (c.GetDim() > 0) mStartColor = ClipColor(ZtColorConversion(GetDstType(0), c));
}

void ZtInvColorTrafo::SetTargetColor(const ZtVector& c) {
  const unsigned long srcType = GetSrcType();
  mTargetColor = ZtColorConversion(srcType, c);
  // CIE colours are compared in the system's perceptual space.
  if (ZtColorType::IsCIESpace(srcType)) mTargetColor = ZtColorConversion(ZtSpace::Lcs, mTargetColor);
}

ZtVector ZtInvColorTrafo::CalcStartColor() {
  if (mStartColor.GetDim() > 0) return ZtColorConversion(GetDstType(0), mStartColor);
  return ClipColor(ZtColorConversion(GetDstType(0), mTargetColor));
}

ZtVector ZtInvColorTrafo::ClipColor(const ZtVector& c) const {
  ZtVector r = c;
  if (mClipTrafo) r = mClipTrafo->Transform(r);
  // The raw minimum step: snapping to the limits only when a caller set one.
  ClipZtColor(r, mMinDelta);
  return r;
}

ZtVector ZtInvColorTrafo::AdjustColor(const ZtVector& c) const {
  ZtVector r = c;
  if (mAdjustTrafo) r = mAdjustTrafo->Transform(r);
  return ClipColor(r);
}

double ZtInvColorTrafo::InkRangePenalty(const ZtVector& device) const {
  double p = 0.001 * std::max({device[0], device[1], device[2]}) + 0.002 * (device.Sum() - device[3]) +
             0.001 * device[3];
  const double t = mInkRangeThreshold;
  if (t > 0.1) {
    // The shared ink level: of the reference when it has inks, else of the trial.
    const double m = mInkReference.GetDim() > 3 ? mInkReference.Min() : device.Min();
    const double ramp = t >= 10 ? (m - t) / 10 : (m - t) / t;
    p *= std::clamp(ramp, 0.0, 1.0);
  }
  return p;
}

double ZtInvColorTrafo::CalcError(ZtVector& difference, ZtVector& device) const {
  ZtTrafo* forward = GetRefTrafo();
  if (!forward) ZT_THROW(ZtErr::InvalidTrafo);
  const int n = device.GetDim();
  // The caller gets the clipped colour back, but the adjusted one goes only into the forward
  // transform; that is why Transform adjusts the result once more.
  device = ClipColor(device);
  ZtVector reached = forward->Transform(AdjustColor(device));
  reached = ZtColorConversion(mTargetColor.GetType(), reached);
  difference = mColorDifference.Difference(mTargetColor, reached);
  double error = difference.Length();

  if (mInkRangeWeight > 0 && n > 3) {
    const double p = InkRangePenalty(device);
    const int d = difference.GetDim();
    difference.SetDim(d + 1);
    difference[d] = p;
    error = std::max(error, mInkRangeWeight * p);
  }
  // The pull towards the start grows faster than the distance: weight 0.5 and distance 20 give d =
  // 10 and add 10 + 0.5 * 100 / 20 = 12.5. It enters the error only, not the difference vector.
  if (mStartWeight > 0 && device.GetDim() == mSearchStart.GetDim()) {
    const double d = mStartWeight * mSearchStart.Distance(device);
    error += d + mStartWeight * d * d / (d + 10);
  }
  return error;
}

// Five times the coarse error, capped at half the maximum step: with maxDelta 50, an error of 2
// gives 10 and an error of 8 gives 25.
double ZtInvColorTrafo::FinePassStep(double coarseError, double maxDelta) {
  return 5 * coarseError <= maxDelta * 0.5 ? 5 * coarseError : maxDelta * 0.5;
}

double ZtInvColorTrafo::RunSearch(ZtVector& x, double minDelta, double maxDelta, double rho) {
  ZtMinimizeHookePlus search;
  search.SetMinDelta(minDelta);
  search.SetErrorLimit(mMaxError);
  double error = kNoSearchError;
  if (kNoSearchError > mMaxError) {
    bool done = false;
    if (gInvColorFlags.load() & 1) {
      // Coarse pass: the step shrinks twice as fast.
      search.SetRho(rho * rho);
      search.SetMaxDelta(maxDelta);
      error = search.MinimizeError(*this, x);
      done = error <= mMaxError;
    }
    // The fine pass continues from the point the coarse pass left in x. Without a coarse pass the
    // error is still kNoSearchError, so FinePassStep answers half of maxDelta.
    if (!done) {
      search.SetRho(rho);
      search.SetMaxDelta(FinePassStep(error, maxDelta));
      error = search.MinimizeError(*this, x);
    }
  }
  return error;
}

ZtVector ZtInvColorTrafo::Transform(const ZtVector& colour) {
  SetTargetColor(colour);
  mSearchStart = CalcStartColor();
  // Read after the start: a start may choose the first step that suits it.
  const double minDelta = GetMinDelta(), maxDelta = GetMaxDelta(), rho = GetRho();
  mInkReference = mSearchStart;
  ZtVector result = mSearchStart;
  mError = RunSearch(result, minDelta, maxDelta, rho);
  return AdjustColor(result);
}
