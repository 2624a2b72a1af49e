#ifndef ZTCHARTS_ZTMERGECOLORS_H
#define ZTCHARTS_ZTMERGECOLORS_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Colours made rather than measured: blends, colours pushed towards the
// border of their space, and reproducible random charts.

// from blended towards to (converted to from's type) by f, shaped: 1 slow at
// both ends, 2 slow start, 3 slow end, else linear. Ink colours with black
// keep the gray component of the blend and stay within 0..100.
ZtVector ZtMergeColors(const ZtVector& from, const ZtVector& to, double f, int shape);
// v moved away from the middle of its type's range so that the channel
// farthest from the middle moves by d (the middle itself towards white by d
// times that way), clipped into the range; negative d moves inwards.
ZtVector ZtMoveColorToBorder(const ZtVector& v, double d);
// count random colours of the type, the same on every call (a private
// generator seeded 42). With corners, the first 2 x 2^d columns are the
// corners of the device cube, twice; fewer columns than that: "ZtIndexError".
ZtMatrix ZtGetRandomReference(unsigned long type, int count, bool corners);

#endif
