#ifndef ZTDEVICES_PLUGINS_ZTSPYDERDEVICE_ZTSPYDEREXPOSURE_H
#define ZTDEVICES_PLUGINS_ZTSPYDERDEVICE_ZTSPYDEREXPOSURE_H

#include "ZtMath/ZtVector.h"

// What the Spyder colorimeters share: the measuring time follows the colour
// expected at the instrument (dark colours are measured longer), and their
// readings come in thousandths.

// The smallest X, Y or Z (white Y = 100) of the expected colour; 0 when no
// colour is given.
double ZtSpyderSmallestXYZ(const ZtVectorData& expected);
// 5 − smallest / 2, limited to 1 .. maxFactor: the multiple of the shortest
// measuring time.
double ZtSpyderExposureFactor(double smallest, double maxFactor);
// Whether a reading whose component came back empty is taken again: only
// for a colour brighter than black (smallest component above 0.1).
bool ZtSpyderRepeatsEmptyReading(int X, int Y, int Z, double smallest);
// X, Y and Z in thousandths as an XYZ vector, negative components 0.
ZtVector ZtSpyderReading(int X, int Y, int Z);

#endif
