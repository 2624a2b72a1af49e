#ifndef MCLIB_ZTPIXMAPTOMATRIX_H
#define MCLIB_ZTPIXMAPTOMATRIX_H

#include "ZtMath/ZtMatrix.h"

class ZtPixMap;

// nx x ny samples of the image on an even grid over the rectangle from
// (x0, y0) to (x1, y1), inclusive, one colour per column in the image's
// colour type; sample (i, j) is column i * ny + j. Mode 0 takes the pixel,
// 1 the 3 x 3 mean, 2 a 3 x 3 weighted mean, 3 and 4 the darkest pixel on the
// two diagonals within radius 2 or 3. Another mode or a negative count:
// "ZtArgErr".
ZtMatrix ZtPixMapToMatrix(const ZtPixMap& image, long x0, long y0, long x1, long y1, long nx, long ny,
                          int mode);

#endif
