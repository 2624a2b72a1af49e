#ifndef ZTMODELS_ZTDOTGAIN_H
#define ZTMODELS_ZTDOTGAIN_H

#include "ZtMath/ZtVector.h"

class ZtColorDifference;

// Dot gain (tone value increase) of a printed tint as a fraction (0.12 for
// 12 %): the tint's effective tone value from the measurements of paper,
// solid and tint, minus the nominal tone value (a fraction 0 to 1).
// The channel selects the ink; a channel outside the inks' range picks the
// one with the largest paper-to-solid contrast.

// Murray-Davis for density and spectral measurements, else the weighted XYZ
// formula.
double ZtDotGain(const ZtVector& paper, const ZtVector& solid, const ZtVector& tint, double nominal,
                 int channel);
// Murray-Davis on the CMYK densities of the three measurements. A tint not
// denser than the paper gives -nominal, one at least as dense as the solid
// 1 - nominal.
double ZtMurrayDavisDotGain(const ZtVector& paper, const ZtVector& solid, const ZtVector& tint,
                            double nominal, int channel);
// The tint's relative distance from paper to solid in a weighted sum of X,
// Y and Z that suits the channel's ink; 0 when paper and solid do not differ
// in it.
double ZtCIEDotGain(const ZtVector& paper, const ZtVector& solid, const ZtVector& tint, double nominal,
                    int channel);

// The ink-strength factor (0.51 to 1.49, 1 when no other is better) at
// which the sample, thinned towards or thickened away from the paper by
// density interpolation, best matches the target; result receives that colour.
double ZtBestMatch(const ZtVector& target, const ZtVector& sample, const ZtVector& paper, ZtVector& result,
                   const ZtColorDifference& difference);

#endif
