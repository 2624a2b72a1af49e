#ifndef ZTMODELS_ZTMCWHITEPOINTQUALITY_H
#define ZTMODELS_ZTMCWHITEPOINTQUALITY_H

#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

// How far a display's white is from the target white, per RGB channel, for
// the pages on which the user turns the display's own white controls:
// 50 RGB steps of difference give a full-scale value; all values in [-1, 1],
// 0 the goal. Measurements are absolute XYZ (any type that converts).
class ZtMCWhitePointQuality {
 public:
  ZtMCWhitePointQuality();

  // Target D50, measurements zero; the reference model stays.
  void Init();
  // Only a target with Y above 1 is taken.
  void TargetXYZ(const ZtVector& target);
  void WhiteMeasurement(const ZtVector& white);
  void Gray95Measurement(const ZtVector& gray);
  // The measured primaries and 50 % gray become the reference model; when red
  // lies within 10 of green, blue or gray the pure RGB primaries and gray
  // stand in.
  void SetReferenceData(const ZtVector& red, const ZtVector& green, const ZtVector& blue,
                        const ZtVector& gray);
  // With withGray, a 95 % gray above 97.5 % of the white moves all three.
  ZtVector GetQuality(bool withGray);

 private:
  ZtVector mTarget;
  ZtVector mWhite;
  ZtVector mGray95;
  ZtRGBXYZGammaTrafo mReference;
};

#endif
