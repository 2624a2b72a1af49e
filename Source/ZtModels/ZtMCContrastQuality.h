#ifndef ZTMODELS_ZTMCCONTRASTQUALITY_H
#define ZTMODELS_ZTMCCONTRASTQUALITY_H

#include "ZtMath/ZtVector.h"

// Whether a 95 % gray can still be told from white while the user turns the
// display's contrast: 0 when the gray is at most 96 % of the white, 1 from
// 98.5 % on, and 1 while nothing usable was measured or the white still
// moves. Measurements are absolute XYZ (any type that converts).
class ZtMCContrastQuality {
 public:
  ZtMCContrastQuality();

  void Init();
  // The current white becomes the previous one (the first white both).
  void WhiteMeasurement(const ZtVector& white);
  void Gray95Measurement(const ZtVector& gray);
  double GetQuality() const;

 private:
  ZtVector mWhite;
  ZtVector mPreviousWhite;
  ZtVector mGray95;
};

#endif
