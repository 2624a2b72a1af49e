#ifndef ZTMODELS_ZTSTANDARDRGBTRAFO_H
#define ZTMODELS_ZTSTANDARDRGBTRAFO_H

#include "ZtModels/ZtRGBXYZBaseTrafo.h"

// The curve display model preset to a standard RGB space, all with the D50
// white and a zero black: 0 the library's default RGB (gamma 2.0), 1 ECI RGB
// version 1 (gamma 1.8), 2 Adobe RGB (1998) (gamma 2.2), 3 sRGB (its own
// curve), 4 ECI RGB version 2 (the L* curve), 5 Beta RGB (gamma 2.2).
class ZtStandardRGBTrafo : public ZtRGBXYZCurveTrafo {
  ZT_DECLARE_CAST(ZtStandardRGBTrafo, ZtRGBXYZCurveTrafo)

 public:
  static constexpr int kSpaceCount = 6;

  // "ZtArgErr" for an index outside 0 to 5.
  ZtStandardRGBTrafo(unsigned long srcType, unsigned long dstType, int index);

  // Loads the space of the index; "ZtArgErr" with nothing changed outside 0
  // to 5.
  void Init(int index);
};

#endif
