#ifndef ZTCHARTS_ZTCOLORGRID_H
#define ZTCHARTS_ZTCOLORGRID_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMatrix.h"

// Regular colour sets of a colour type over its channels' ranges, one colour
// per column. Grids of more than kZtMaxGridPoints colours are refused with
// "ZtArgErr" before anything is made.
constexpr long kZtMaxGridPoints = 1L << 22;

// The points on the outer faces of the cube of a three-channel type with n
// levels per edge (n below 2: 21): n^3 - (n - 2)^3 points, first channel
// slowest. Another channel count: "ZtArgErr".
ZtMatrix ZtGetSurface(unsigned long type, int n);
// Every combination of n levels per channel, first channel slowest; n below
// 2: "ZtArgErr".
ZtMatrix ZtGetColorGrid(unsigned long type, int n);
// A grid with a level count per channel (the last given one repeats; none
// given: 3), laid out in rows and columns for printing: the first channel
// runs down the rows, the second along them, the others split their levels
// between both. layout, when given, receives the patches per row (not for
// types of one channel, which get ZtGetColorGrid). Fewer than 2 levels:
// "ZtArgErr".
ZtMatrix ZtGetColorGrid2(unsigned long type, const ZtArray<int>& levels, int* layout);

#endif
