#ifndef ZTCHARTS_ZTGRAYGAMMA_H
#define ZTCHARTS_ZTGRAYGAMMA_H

#include "ZtMath/ZtVector.h"

class ZtMatrix;
class ZtTrafo;

// Basic facts read off a colour transform or a measured data pair (device
// colours and measurements, one patch per column, same column order).

// The average gamma per XYZ component of a transform from RGB (0..255) along
// the gray ramp between its black and white, from the levels 0.1 .. 0.9 that
// are neutral (spread at most 1) and within 10..245. (2, 2, 2) when black is
// not darker than white in every component or no level is usable; a level
// whose component equals black's is skipped for that component.
ZtVector TrafoToAvgGrayGamma(ZtTrafo& trafo);
// The same from measured RGB patches, with black and white the component-wise
// minimum and maximum of the measurements.
ZtVector GetAvgGrayGamma(const ZtMatrix& rgb, const ZtMatrix& measured);
// The measurements of the patches nearest to the device type's black and
// white (whatever their distance); with fewer than two patches, black and
// white of the measurements by lightness.
void GetBlackWhite(const ZtMatrix& device, const ZtMatrix& measured, ZtVector& black, ZtVector& white);

#endif
