#ifndef ZTCOLOR_ZTCOLORS_H
#define ZTCOLOR_ZTCOLORS_H

#include "ZtMath/ZtVector.h"

// Named reference colours: process-wide, read-only vectors made on first use.
// XYZ values are scaled to Y = 100; D50XYZ is the system's reference white.
const ZtVector& D50XYZ();
const ZtVector& D55XYZ();
const ZtVector& D65XYZ();
const ZtVector& D75XYZ();
const ZtVector& AXYZ();
const ZtVector& CXYZ();
const ZtVector& F2XYZ();
const ZtVector& F7XYZ();
const ZtVector& F11XYZ();
const ZtVector& NormXYZ();
const ZtVector& ZeroXYZ();
const ZtVector& ICC4PerceptualBlackPointXYZ();
const ZtVector& WhiteLab();
const ZtVector& GrayLab();
const ZtVector& BlackLab();
const ZtVector& WhiteRGB();
const ZtVector& LightGrayRGB();
const ZtVector& GrayRGB();
const ZtVector& BlackRGB();
const ZtVector& RedRGB();
const ZtVector& GreenRGB();
const ZtVector& BlueRGB();
const ZtVector& CyanRGB();
const ZtVector& MagentaRGB();
const ZtVector& YellowRGB();
const ZtVector& WhiteCMYK();
const ZtVector& GrayCMYK();
const ZtVector& BlackCMYK();

// The standard colours of a colour type, each a new vector of that type.
ZtVector GetMinColor(unsigned long type);
ZtVector GetMaxColor(unsigned long type);
ZtVector GetWhite(unsigned long type);
// kind 1 clears the channels after the fourth, 2 all but the fourth, 3 the
// channels after the third (for types whose black is their maximum).
ZtVector GetBlack(unsigned long type, int kind = 0);
// The colour that stands for channel i; RGB with i outside 0 to 2 throws
// "ZtIndexError".
ZtVector GetPrimaryColor(unsigned long type, int i);

// A vector of the type holding exactly the given values.
ZtVector ZtColor(unsigned long type, double c1);
ZtVector ZtColor(unsigned long type, double c1, double c2);
ZtVector ZtColor(unsigned long type, double c1, double c2, double c3);
ZtVector ZtColor(unsigned long type, double c1, double c2, double c3, double c4);
// A vector of the type's dimension from that many double arguments.
ZtVector SetZtColor(unsigned long type, ...);

#endif
