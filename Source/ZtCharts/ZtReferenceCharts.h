#ifndef ZTCHARTS_ZTREFERENCECHARTS_H
#define ZTCHARTS_ZTREFERENCECHARTS_H

#include "ZtMath/ZtMatrix.h"

// The 34 predefined test charts, addressed by number 1 to 34: generated
// CMYK, RGB, Lab, gray and n-ink charts, the published printing charts,
// random charts and grids; one patch per column, device values on their
// type's own scale (percent for inks, 0..255 for RGB).

// The chart's name; "UndefinedChart" outside 1 to 34.
const char* ZtGetReferenceName(int n);
// The chart's patches. layout, when given, is set to 0 first; the n-ink test
// grids (32 to 34) then set it to their patches per row. n outside 1 to 34:
// "ZtArgErr".
ZtMatrix ZtGetReference(int n, int* layout);

// The generated charts that other code uses by themselves.
ZtMatrix ZtCMYKECIBase();
ZtMatrix ZtCMYKInterpolationChart();
ZtMatrix ZtCMYKRefLarge();
ZtMatrix ZtRGBRefLarge();
ZtMatrix ZtRGBRef756();
// Nine L* planes of n x n a*, b* patches, then 3n neutral patches.
ZtMatrix ZtLabRef(int n);
ZtMatrix ZtRGBGrid17();
// Ramps of each ink and of black, CMY-black, red, green and blue, then the
// grid of 0, 50, 100 levels within a total of 300, padded with zero patches
// to the next multiple of 25.
ZtMatrix ZtMultiChannel(int n);

#endif
