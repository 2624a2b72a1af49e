/*
 * Answers a target either from a CMYK-only inverse or from a search over cyan, magenta and yellow
 * around an ink split. Setup builds the inverse and prepares the split; Transform then picks the
 * path by the extra inks in the split. For a bounded search it leaves limits in mMinCMY and
 * mMaxCMY, which ClipColor applies to the colours it is given.
 */
#include "ZtGamut/ZtInvColorTrafoCIESeparation.h"

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorText.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtInvColorTrafoFactory.h"
#include "ZtMath/ZtTrafoList.h"

ZtInvColorTrafoCIESeparation::ZtInvColorTrafoCIESeparation() = default;

ZtInvColorTrafoCIESeparation::~ZtInvColorTrafoCIESeparation() {
  mCMYKInverse = nullptr;
  mSeparation = nullptr;
}

void ZtInvColorTrafoCIESeparation::SetSeparation(ZtColorSeparationBase* separation, bool adopt) {
  ZtStoreCounted(mSeparation, separation, adopt);
}

// The colour difference mode is passed on here, so a later change reaches the CMYK inverse only
// through another Setup.
void ZtInvColorTrafoCIESeparation::Setup() {
  mCMYKInverse = nullptr;
  if (mSeparation) {
    // The factory's reference becomes ours.
    mCMYKInverse.Set(
        NewSeparationInvColorTrafo(GetRefTrafo(), mSeparation, mColorDifference.GetType(), nullptr), true);
  }
  mInkSeparation.Setup(GetRefTrafo());
}

ZtVector ZtInvColorTrafoCIESeparation::ClipColor(const ZtVector& colour) const {
  ZtVector v = colour;
  if (mMaxCMY.GetDim() > 2) v.Limit(mMinCMY, mMaxCMY, 0, 2);
  return ZtInvColorTrafo::ClipColor(v);
}

bool ZtInvColorTrafoCIESeparation::UsesExtraInk(const ZtVector& split) {
  for (int i = 4; i < split.GetDim(); ++i) {
    if (split[i] >= kExtraInkUsed) return true;
  }
  return false;
}

ZtVector ZtInvColorTrafoCIESeparation::Transform(const ZtVector& target) {
  // An empty maximum switches the bounds in ClipColor off; otherwise those of the previous target
  // would still clip this one.
  mMaxCMY = ZtVector();
  if (!GetRefTrafo()) ZT_THROW(ZtErr::InvalidTrafo);
  ZtVector split = mInkSeparation.Transform(target);
  if (mCMYKInverse) {
    const ZtVector cmyk = mCMYKInverse->Transform(target);
    if (!UsesExtraInk(split)) return cmyk;
    // Black from the CMYK-only solution; cyan, magenta and yellow from 0 to
    // a little above it.
    split[3] = cmyk[3];
    mMaxCMY = cmyk;
    mMaxCMY += kCMYHeadroom;
    ClipZtColor(mMaxCMY, 0);
    mMinCMY = mMaxCMY;
    mMinCMY.Fill(0);
  }
  SetRefColor(split);
  return ZtParametricInvColorTrafo::Transform(target);
}
