#include "ZtModels/ZtIterateRGB.h"

#include <algorithm>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtAverageData.h"

namespace {

constexpr double kFullDrive = 255.0;
constexpr double kRGBOffset = 0.1 * kFullDrive;
// Less than half of the difference removed: grow or shrink the factor by this.
constexpr double kSlowFactor = 0.7;

ZtVector ZeroRGB() {
  return ZtVector(3, 0, 0.0, 0.0, 0.0);
}

ZtVector InXYZ(const ZtVector& colour) {
  return ZtCIEConversion(ZtSpace::XYZ, colour);
}

void ScaleToFullDrive(ZtVector& rgb) {
  const double top = rgb.Max();
  if (top > 0.0) rgb *= kFullDrive / top;
}

}  // namespace

ZtIterateRGB::ZtIterateRGB()
    : mTrafo(ZtSpace::RGB, ZtSpace::XYZ),
      mTarget(ZeroXYZ()),
      mLastXYZ(ZeroXYZ()),
      mLastRGB(ZeroRGB()),
      mRGB(ZeroRGB()),
      mStep(ZeroRGB()) {
  SetColors(RedRGB(), GreenRGB(), BlueRGB(), BlackRGB(), GrayRGB(), WhiteRGB());
}

void ZtIterateRGB::SetColors(const ZtVector& red, const ZtVector& green, const ZtVector& blue,
                             const ZtVector& black, const ZtVector& gray, const ZtVector& white) {
  mTrafo.SetColorants(red, green, blue);
  mTrafo.Scale2White(white);
  mTrafo.SetBlack(black);
  mTrafo.SetGammaByGray50(gray);
  mTrafo.SetRGBOffset(ZtVector(3, 0, kRGBOffset, kRGBOffset, kRGBOffset));
}

void ZtIterateRGB::SetColors(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  auto measured = [&](const ZtVector& device) {
    ZtVector c = xyz.GetColVector(FindNextColVector(rgb, device, nullptr));
    if (c.GetType() == 0) c.SetType(ZtSpace::XYZ);
    return c;
  };
  SetColors(measured(RedRGB()), measured(GreenRGB()), measured(BlueRGB()), measured(BlackRGB()),
            measured(GrayRGB()), measured(WhiteRGB()));
}

void ZtIterateRGB::SetTargetColor(const ZtVector& target) {
  mCount = 0;
  mFactor = 1.0;
  mTarget = InXYZ(target);
  mRGB = mTrafo.Convert(ZtSpace::RGB, mTarget);
  mLastRGB = ZeroRGB();
  mLastXYZ = ZeroXYZ();
}

void ZtIterateRGB::SetStartRGB(const ZtVector& rgb) {
  mRGB = rgb;
  mLastRGB = ZeroRGB();
  mLastXYZ = ZeroXYZ();
}

// Compares the differences to the target before and after the last step.
// A step that made things worse is taken back (measured becomes the previous
// measurement again).
void ZtIterateRGB::AdaptFactor(ZtVector& measured, eZtColorDifference mode) {
  const ZtColorDifference difference(mode);
  const double before = difference.Delta(mTarget, mLastXYZ);
  const double now = difference.Delta(mTarget, measured);
  const double moved = difference.Delta(mLastXYZ, measured);
  if (before > now) {
    if (2.0 * now > before) {
      if (moved > before)
        mFactor *= kSlowFactor;
      else
        mFactor /= kSlowFactor;
    }
    return;
  }
  measured = mLastXYZ;
  mRGB = mLastRGB;
  mFactor *= moved > before ? 0.5 : 2.0;
}

ZtVector ZtIterateRGB::GetNextRGB(const ZtVector& measured, eZtColorDifference mode) {
  ZtVector m = InXYZ(measured);
  if (mCount > 0) AdaptFactor(m, mode);
  ZtVector step = mTrafo.Convert(ZtSpace::RGB, mTarget);
  step -= mTrafo.Convert(ZtSpace::RGB, m);
  step *= mFactor;
  step.SetType(0);
  mStep = step;
  ++mCount;
  mLastXYZ = m;
  mLastRGB = mRGB;
  mRGB += mStep;
  if (mRGB.Max() > kFullDrive) ScaleToFullDrive(mRGB);
  return mRGB;
}

ZtVector ZtIterateRGB::GetMaxRGB(const ZtVector& measured, eZtColorDifference mode) {
  const ZtVector m = InXYZ(measured);
  if (!(mTarget.Min() > 0.0))
    ZT_THROW_MSG(ZtErr::ArgErr, "GetMaxRGB: the target needs three positive components");
  double scale = m[0] / mTarget[0];
  for (int k = 1; k < 3; ++k) scale = std::min(scale, m[k] / mTarget[k]);
  mTarget *= scale;
  // A factor grown while the readings stood still (steps towards a white
  // brighter than the display, each scaled back to full drive) is no measure
  // of the model: the brightest search starts from at most the model's step.
  mFactor = std::min(mFactor, 1.0);
  GetNextRGB(measured, mode);
  ScaleToFullDrive(mRGB);
  return mRGB;
}

ZtVector ZtIterateRGB::GetMinRGB(const ZtVector& measured, eZtColorDifference mode) {
  const ZtVector m = InXYZ(measured);
  if (!(m.Min() > 0.0 && mTarget.Min() > 0.0)) {
    mStep = ZeroRGB();
    return mRGB;
  }
  double scale = m[0] / mTarget[0];
  for (int k = 1; k < 3; ++k) scale = std::max(scale, m[k] / mTarget[k]);
  mTarget *= scale;
  GetNextRGB(measured, mode);
  mRGB -= mRGB.Min();
  return mRGB;
}
