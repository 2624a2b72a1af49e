#ifndef ZTCOLOR_ZTSPECTRALTABLES_H
#define ZTCOLOR_ZTSPECTRALTABLES_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Process-wide tables over 36 samples, 380 nm to 730 nm in 10 nm steps, each
// built on first use and only read afterwards; never modify them.

// Observers: 3 x 36 matrices, rows X, Y, Z (or L, M, S for the cone
// fundamentals). Observer2Deg is the system's default observer; it and
// Observer10Deg are scaled so that radiance in mW/(sr m2 nm) gives cd/m2.
const ZtMatrix& Observer2Deg();
const ZtMatrix& Observer10Deg();
const ZtMatrix& StockmannSharpe2Deg();
const ZtMatrix& StockmannSharpe10Deg();
const ZtMatrix& Observer2DegOLD();
const ZtMatrix& Observer10DegOLD();
// 4 x 36 density weights, rows cyan, magenta, yellow, black.
const ZtMatrix& Density2CMYK();

// The CIE daylight basis functions (36 values each).
const ZtVector& DaylightS0();
const ZtVector& DaylightS1();
const ZtVector& DaylightS2();
// The daylight temperatures (61, ascending, 4000 K to 25000 K) and the
// factors M1 and M2 at each.
const ZtVector& DaylightT();
const ZtVector& DaylightM1();
const ZtVector& DaylightM2();
// The chromaticity x, y of CIE daylight of a correlated colour temperature
// in kelvin: the CIE daylight locus, defined from 4000 K to 25000 K.
void DaylightChromaticity(double kelvin, double& x, double& y);

#endif
