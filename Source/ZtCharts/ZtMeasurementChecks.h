#ifndef ZTCHARTS_ZTMEASUREMENTCHECKS_H
#define ZTCHARTS_ZTMEASUREMENTCHECKS_H

class ZtMatrix;
class ZtProgress;

// Checks and repairs of measured data pairs (device values and measured
// colours, one patch per column, same column order). None changes its
// arguments; the repairs report progress at most every 200 ms.

// Whether the overprints of full black with more ink in a CMYK chart are
// mostly darker than black alone: at most one lighter per five darker. Any
// other device type, a chart without a black-only solid or with fewer than
// two patches passes. The last argument is not used.
bool ZtCheckInkSubstractive(const ZtMatrix& device, const ZtMatrix& measured, int unused);
// Darkens every measurement lighter than a patch that uses a subset of its
// inks at no higher amounts: mode 1 by the sums of X, Y and Z, 2 by
// components, 0 chooses (2 for RGB, else 1) and judges by a smooth colour
// model of the pair. No model: "ZtPtrInvalid".
ZtMatrix ZtMakeInkSubstractive(const ZtMatrix& device, const ZtMatrix& measured, int mode,
                               ZtProgress* progress);
// The measurements with L* brought into 0 .. paper L* + 0.5 by correcting
// the model of the pair at the device corners (unchanged when already in
// range). No model: "ZtPtrInvalid".
ZtMatrix ZtAdjustLabRange(const ZtMatrix& device, const ZtMatrix& measured, int unused, ZtProgress* progress);
// The measurements of a chart of four or more inks (channel 3 black)
// rebuilt with the black printed over the colour without black by an
// ink-mixing model, modes 1 to 5; any other mode gives the model's
// predictions. Three channels or fewer: "ZtWrongDataType"; no model:
// "ZtPtrInvalid".
ZtMatrix ZtAdjustMeasurements(const ZtMatrix& device, const ZtMatrix& measured, int mode,
                              ZtProgress* progress);

#endif
