#ifndef ZTMODELS_ZTMCBRIGHTNESSQUALITY_H
#define ZTMODELS_ZTMCBRIGHTNESSQUALITY_H

#include "ZtMath/ZtVector.h"

// The black level of a display while the user turns its brightness: whether
// a dark gray can still be told from black, and whether black is too
// bright. The value lies in [-1, 1]: negative too dark, positive too bright,
// 0 the goal. It also gives the dark gray patch to show. Measurements are
// absolute XYZ (any type that converts).
class ZtMCBrightnessQuality {
 public:
  ZtMCBrightnessQuality();

  // Forgets dark gray, black and the darkest black; white and the 25 % gray
  // stay.
  void Init();
  void DarkGrayMeasurement(const ZtVector& gray);
  void WhiteMeasurement(const ZtVector& white);
  void Gray25Measurement(const ZtVector& gray);
  // Also keeps the darkest black seen.
  void BlackMeasurement(const ZtVector& black);
  // A neutral RGB of 8 to 30 per channel: where a display of the gamma
  // estimated from the 25 % gray shows 0.25 % of its white.
  ZtVector GetDarkGrayRGB() const;
  // 0 until black and dark gray were measured.
  double GetQuality() const;

 private:
  ZtVector mDarkGray;
  ZtVector mBlack;
  ZtVector mMinBlack;
  ZtVector mWhite;
  ZtVector mGray25;
};

#endif
