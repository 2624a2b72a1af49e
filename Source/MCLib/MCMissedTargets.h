#ifndef MCLIB_MCMISSEDTARGETS_H
#define MCLIB_MCMISSEDTARGETS_H

#include "ZtCore/ZtString.h"

class MCReachedGrays;
class ZtMonitorCalibrationSettings;
class ZtVector;

// The judgement of a calibration that has ended: what it did not reach of
// the settings' targets, from the white and black it measured last
// (absolute XYZ) and the grays it left (every level, against the tone
// curve): the luminance (beyond 3 % or 1 cd/m²), the white point (beyond
// 0.004 in u'v'), a raised black's luminance (beyond 10 % or 0.01 cd/m²)
// and colour (beyond 0.004 in u'v' from the white reached), and each gray
// beyond ΔE2000 1.0 of the curve, with the cause measured where there is
// one: the display's own black, of another colour than the white or
// brighter than the gray's target, or the black reached off the one asked.
// The result is a text to translate ("template\tvalue\t…"); empty when the
// run reached its targets. A black without luminance (none measured) is not
// judged; without grays none are.
ZtString MCMissedTargets(const ZtMonitorCalibrationSettings& settings, const ZtVector& reached,
                         const ZtVector& reachedBlack, const MCReachedGrays* grays = nullptr);

// The largest ΔE2000 at which a gray counts as on the tone curve.
constexpr double kMCGrayTolerance = 1.0;

#endif
