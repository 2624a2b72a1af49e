#ifndef ZTCOLOR_ZTCOLORINTERPOLATION_H
#define ZTCOLOR_ZTCOLORINTERPOLATION_H

#include "ZtMath/ZtVector.h"

class ZtTrafo;

// Which primary of the model's source type lies opposite the colour: the
// secondaries p1+p2, p0+p2 and p0+p1 are passed through the model and the
// index of the primary left out of the one nearest the colour (colour
// difference mode 0) is returned. Ties keep the earlier index; 0 when no
// difference is below 1000000. A null model raises "ZtArgErr".
int GetContraryPrimary(ZtTrafo* model, const ZtVector& colour);

#endif
