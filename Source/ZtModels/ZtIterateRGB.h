#ifndef ZTMODELS_ZTITERATERGB_H
#define ZTMODELS_ZTITERATERGB_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

// Finds by measuring and correcting the device RGB at which a display shows a
// target colour. A simple gamma model gives the direction of each step; the
// step factor grows or shrinks with how the colour difference to the target
// develops from one measurement to the next. The caller shows the RGB that
// the search returns, measures it and hands the measurement back.
class ZtIterateRGB {
 public:
  ZtIterateRGB();

  // The model from the XYZ of full red, green, blue, of black, of the
  // half-level gray and of white; 10 % RGB offsets.
  void SetColors(const ZtVector& red, const ZtVector& green, const ZtVector& blue, const ZtVector& black,
                 const ZtVector& gray, const ZtVector& white);
  // The same from measured pairs: the columns of rgb nearest to those device
  // colours give their XYZ (one colour per column).
  void SetColors(const ZtMatrix& rgb, const ZtMatrix& xyz);

  // A new target: count and step factor restart, the model's RGB for the
  // target becomes the first guess.
  void SetTargetColor(const ZtVector& target);
  // Starts the search elsewhere; count and step factor stay, so a search
  // moving from level to level keeps what it has learned.
  void SetStartRGB(const ZtVector& rgb);

  // The next RGB to show after measuring the current one; colour differences
  // in mode judge whether the last step helped.
  ZtVector GetNextRGB(const ZtVector& measured, eZtColorDifference mode);
  // The brightest RGB of the target's chromaticity: the target shrinks to
  // what the measurement still contains, the result has a channel at 255.
  // A target component of 0 or less: "ZtArgErr".
  ZtVector GetMaxRGB(const ZtVector& measured, eZtColorDifference mode);
  // The darkest RGB of the target's chromaticity: the result has a channel
  // at 0. A measurement or target with a component of 0 or less leaves
  // everything but a zero step as it was.
  ZtVector GetMinRGB(const ZtVector& measured, eZtColorDifference mode);

  ZtVector GetRGB() const { return mRGB; }
  ZtVector GetTargetColor() const { return mTarget; }
  double GetDeltaRGB() const { return mStep.Length(); }
  double GetFactor() const { return mFactor; }
  int GetCount() const { return mCount; }
  ZtRGBXYZGammaTrafo& GetTrafo() { return mTrafo; }
  const ZtRGBXYZGammaTrafo& GetTrafo() const { return mTrafo; }

 private:
  void AdaptFactor(ZtVector& measured, eZtColorDifference mode);

  ZtRGBXYZGammaTrafo mTrafo;
  ZtVector mTarget;
  ZtVector mLastXYZ;
  ZtVector mLastRGB;
  ZtVector mRGB;
  ZtVector mStep;
  int mCount = 0;
  double mFactor = 1.0;
};

#endif
