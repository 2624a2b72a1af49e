#include "ZtModels/ZtXYZTrafoBase.h"

int ZtGetStandardRendering(int code) {
  switch (code) {
    case 3:   // AbsoluteColorimetric
    case 11:  // AbsolutePerceptual
    case 12:  // AbsLightenerCompensation
    case 18:  // ZtAbsolute
    case 26:  // MinimumBlackCompression
      return 3;
    case 1:   // RelativeColorimetric
    case 17:  // ZtRelative
    case 19:  // RelativeLightness
    case 27:  // MinimumWhiteCompression
      return 1;
    case 2:  // Saturation
      return 2;
    default:
      return 0;
  }
}
