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
// One reading in thousandths over time sixtieths of a second; raises the
// instrument's failure.
using ZtSpyderReadXYZ = void (*)(unsigned short time, int* X, int* Y, int* Z);
// The emission reading of the Spyder 3 and 4: base × factor (1 .. 3)
// sixtieths by the expected colour; a reading with an empty component (below
// 1) is taken once more after a second, only for a colour brighter than
// black (smallest component above 0.1).
ZtVector ZtSpyderMeasureEmission(const ZtVectorData& expected, int base, ZtSpyderReadXYZ read);
// X, Y and Z in thousandths as an XYZ vector, negative components 0.
ZtVector ZtSpyderReading(int X, int Y, int Z);

#endif
