#ifndef ZTMODELS_ZTTRAFOTOLINEARIZATION_H
#define ZTMODELS_ZTTRAFOTOLINEARIZATION_H

// Per-channel linearizations derived from what already describes a device's
// response: a video-card gamma table, a device-to-device transform, or a
// device-to-colour transform sampled on ramp patches. Each function
// overwrites the output linearization (type, channels and curves).

class ZtColorLinearization;
class ZtGamma;
class ZtMatrix;
class ZtTrafo;
class ZtVector;

// RGB, with the table's curve of each channel as that channel's curve.
void ZtGammaToLinearization(ZtColorLinearization& lin, ZtGamma& gamma);

// The transform's response along the gray ramp from the type's minimum to
// its maximum (256 steps), per channel relative to the channel's range. The
// transform must map a device colour space to itself, else "ZtArgErr" with
// the linearization unchanged.
void ZtTrafoToLinearization(ZtColorLinearization& lin, ZtTrafo& trafo);

// The ramp patches of a colour type: 21 steps from the white to the black
// for every channel alone, then 21 steps of the first three channels
// together (later channels at the white): d rows, 21 x (d + 1) columns.
ZtMatrix ZtCalcLinearizationPatches(unsigned long type);

// The inverse of the source's linearization followed by the destination's,
// both fitted on the ramp patches. The two transforms must share their
// source type, else "ZtWrongDataType" before anything is computed.
void CalcSrc2DstLinearization(ZtColorLinearization& lin, ZtTrafo& src, ZtTrafo& dst);

// The linearization fitted on the transform's ramp patches; with at least one
// ink limit through the ink-limit calculator.
void ZtColorTrafoToLinearization(ZtColorLinearization& lin, ZtTrafo& trafo, const ZtVector& inkLimits);

#endif
