#ifndef ZTGAMUT_ZTINVCOLORTRAFO_H
#define ZTGAMUT_ZTINVCOLORTRAFO_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtInvTrafo.h"
#include "ZtMath/ZtErrorFunc.h"

// The device colour that the forward (reference) transform turns into a
// wanted colour, found by pattern search on a colour difference: a coarse
// pass with a quickly shrinking step, then a fine one. Works for any forward
// transform from device values (RGB, CMYK, n inks) to colours. CIE targets
// are compared in Lcs.
//
// Hooks: a clip transform keeps trial colours in an allowed device region,
// an adjust transform maps a colour before the forward transform and the
// result before it is returned; a start weight holds the solution near a
// start colour; the ink-range penalty discourages much ink when the reference
// already carries a high shared ink level (more than three channels only).
//
// GetError after Transform gives the search's error; 1000000 means that no
// search ran. One object serves one thread at a time.
class ZtInvColorTrafo : public ZtInvTrafo, public ZtErrorFunc {
  ZT_DECLARE_CAST(ZtInvColorTrafo, ZtInvTrafo)

 public:
  static constexpr double kNoSearchError = 1000000.0;

  ZtInvColorTrafo();
  ~ZtInvColorTrafo() override;

  // Without a forward transform: "ZtInvalidTrafo".
  ZtVector Transform(const ZtVector& colour) override;

  virtual double GetError() const { return mError; }
  virtual double GetMaxError() const { return mMaxError; }
  // Below 0: the global default limit; anything else (0 too) as given.
  virtual void SetMaxError(double e);
  virtual ZtVector AdjustColor(const ZtVector& c) const;
  // The clip transform, then the value range of the colour's type (a type
  // ClipZtColor does not know: "ZtWrongDataType").
  virtual ZtVector ClipColor(const ZtVector& c) const;
  // Clips device in place; difference receives the colour difference, with
  // one more component when the ink-range penalty is active.
  double CalcError(ZtVector& difference, ZtVector& device) const override;
  // The steps and the step reduction; 0 or less stands for the derived
  // default (half and a thousandth of channel 0's range, the global rho).
  virtual void SetMinDelta(double d) { mMinDelta = d; }
  virtual double GetMinDelta() const;
  virtual void SetMaxDelta(double d) { mMaxDelta = d; }
  virtual double GetMaxDelta() const;
  virtual void SetRho(double rho) { mRho = rho; }
  virtual double GetRho() const;
  // adopt true takes over the caller's reference; null removes the hook.
  virtual void SetClipColorTrafo(ZtTrafo* t, bool adopt);
  virtual void SetAdjustColorTrafo(ZtTrafo* t, bool adopt);
  // c in the source type; CIE types go on to Lcs.
  virtual void SetTargetColor(const ZtVector& c);
  virtual ZtVector CalcStartColor();

  // An empty colour with weight 0 returns to the computed start.
  void SetStartColor(const ZtVector& c, double weight);
  void SetRespectInkRange(double weight, double threshold);
  void GetRespectInkRange(double& weight, double& threshold) const;
  // A negative mode is ignored.
  void SetColorDifference(eZtColorDifference mode);
  eZtColorDifference GetColorDifference() const { return mColorDifference.GetType(); }

 protected:
  // The first step of the fine pass after a coarse pass with that error.
  static double FinePassStep(double coarseError, double maxDelta);
  // The coarse and fine passes from x (left at the best point found) with
  // this object's error function; answers the last error, kNoSearchError
  // when the maximum error allows no search.
  double RunSearch(ZtVector& x, double minDelta, double maxDelta, double rho);
  double InkRangePenalty(const ZtVector& device) const;

  ZtColorDifference mColorDifference{kZtDeltaAuto};
  double mInkRangeWeight = 0.0;
  double mInkRangeThreshold = 1.0;
  ZtSmartPtr<ZtTrafo> mClipTrafo;
  ZtSmartPtr<ZtTrafo> mAdjustTrafo;
  ZtVector mTargetColor;
  double mError = 0.0;
  double mMaxError;
  ZtVector mStartColor;
  ZtVector mSearchStart;
  ZtVector mInkReference;
  double mStartWeight = 0.0;
  double mMaxDelta = 0.0;
  double mMinDelta = 0.0;
  double mRho = 0.0;
};

#endif
