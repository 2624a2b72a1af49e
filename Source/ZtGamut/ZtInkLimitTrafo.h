#ifndef ZTGAMUT_ZTINKLIMITTRAFO_H
#define ZTGAMUT_ZTINKLIMITTRAFO_H

#include "ZtColor/ZtColorTrafo.h"

// Limits a device colour to what a printing process may carry: each ink to
// its own limit, black in dark colours to the black limit's K, and the total
// ink to a limit that falls towards the sum of the black limits as a colour
// gets darker. RGB colours are limited through their CMY equivalent.
class ZtInkLimitTrafo : public ZtColorTrafo {
 public:
  // Bit 0: shift the grey share between cyan and magenta/yellow around the
  // total-ink scaling. Bit 1: lower the total-ink limit along a curve.
  enum : int { kShiftGrey = 1, kCurvedLimit = 2 };

  ZtInkLimitTrafo();
  ~ZtInkLimitTrafo() override;

  // A total above 0 is raised to at least 100, one of 0 or less becomes 200;
  // not a number throws "ZtArgErr" and keeps the old limit.
  void SetTotalInk(double total, int flags);
  double GetTotalInk() const { return mTotalInk; }
  int GetFlags() const { return mFlags; }
  void SetInkLimits(const ZtVector& limits);
  ZtVector GetInkLimits() const { return mInkLimits; }
  void SetInkLimit(double limit);
  void SetBlack(const ZtVector& black);
  ZtVector GetBlack() const { return mBlackLimits; }
  bool IsActive() const { return mActive; }

  ZtVector Transform(const ZtVector& v) override;

  virtual ZtVector Limit(const ZtVector& v);
  // Prepares the limits for a device colour type; a non-device type throws
  // "ZtWrongDataType" and leaves the transform as it was.
  virtual void Setup(unsigned long type);
  virtual ZtVector LimitTotalInk(const ZtVector& v);
  virtual ZtVector LimitSingleInk(const ZtVector& v);
  virtual ZtVector LimitBlack(const ZtVector& v);

  // The colour with C, M, Y (or every channel below four) scaled so that its
  // total is at most limit; black is kept, C, M, Y never go below 0.
  static ZtVector DoLimitTAC(const ZtVector& v, double limit, bool shift);

 protected:
  void MarkNotSetUp() { mInkLimits.SetType(0); }
  // The working type of a device type and the limit vectors extended to its
  // channel count; the black limits are lowered to the total-ink limit.
  void ExtendLimits(unsigned long workType, bool typeAlways);

  ZtVector mInkLimits;
  ZtVector mBlackLimits;
  double mTotalInk = 400;
  bool mActive = false;
  int mFlags = kShiftGrey;
};

// The ink-limit transform that separations and printer profiles hold.
class ZtClipInkLimitTrafo : public ZtInkLimitTrafo {
 public:
  ZtClipInkLimitTrafo() = default;
  ~ZtClipInkLimitTrafo() override;
};

// Rescales the whole device cube into the limited region: the corners of the
// cube are limited and every colour is interpolated multilinearly between
// them, colours near the all-inks corner drawn onto the black limits.
class ZtScaledInkLimitTrafo : public ZtInkLimitTrafo {
 public:
  ZtScaledInkLimitTrafo();
  ~ZtScaledInkLimitTrafo() override;

  ZtVector Limit(const ZtVector& v) override;
  void Setup(unsigned long type) override;
  void CalcInkLimits(unsigned long type);

 private:
  ZtMatrix mCorners;
};

#endif
