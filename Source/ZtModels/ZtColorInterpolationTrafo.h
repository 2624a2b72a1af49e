#ifndef ZTMODELS_ZTCOLORINTERPOLATIONTRAFO_H
#define ZTMODELS_ZTCOLORINTERPOLATIONTRAFO_H

// The measurement model of a chart: device values and the colours measured
// for them (one colour per column, column i of one belonging to column i of
// the other) turned into a transform from device values to measured colours,
// which profile building, chart tools and the fast ink transform sample.

class ZtInterpolationPointSet;
class ZtMatrix;
class ZtPointInterpolation;
class ZtProgress;
class ZtTrafo;
class ZtTrafoList;

// A new chain (owned by the caller) from the type of src to the type of dst
// (spectral dst: Lab, but under method 5 the spectral type itself). Device
// charts of CIE measurements are completed with their missing corners and
// linearized per channel first. Methods: 1 and 5 point interpolation, 3
// point interpolation sampled at the device corners and interpolated
// between them, 4 the fitted device model with correction, 0 point
// interpolation beyond four channels and otherwise like 2 (and every other
// value): a fitted function with interpolated residuals. The progress only
// reaches method 4's model.
ZtTrafoList* ColorInterpolationTrafo(const ZtMatrix& src, const ZtMatrix& dst, int method,
                                     ZtProgress* progress);

// A new transform (owned by the caller) that follows the model between the
// measured points and passes through them. A null model builds one from the
// chart (method 0); an empty chart returns the model with one more
// reference; a chart of another type than the model's source:
// "ZtWrongDataType".
ZtTrafo* OptimizeColorTrafo(ZtTrafo* model, const ZtMatrix& src, const ZtMatrix& dst);

// Appends the device-cube corners that src lacks (none of its patches within
// 0.1), in corner order, with colours the estimating model predicts for them
// in the type of dst. A null model changes nothing; with the flag 1 the
// corners at full fourth channel of charts of four or more channels are
// left out.
void AddColorCorners(ZtTrafo* model, ZtMatrix& src, ZtMatrix& dst, long blackCornerFlag);
// The same with an estimating model chosen from the chart: a type
// conversion between device types, a least-squares fit for charts of at
// most four channels and more than 50 patches per channel (black corners
// left out), else an ink-mixing model of the primaries' measurements.
void AddColorCorners(ZtMatrix& src, ZtMatrix& dst);

// The display-evaluation library's corner rule for the two-argument
// AddColorCorners: every corner estimated, black corners too. Process-wide,
// off by default; that library switches it on at start.
void ZtSetDisplayEvaluationCorners(bool on);
bool ZtGetDisplayEvaluationCorners();

// A point-set model from src to dst: the interpolation (adopted) over the
// points near each input, chosen by a sector search with the margin. The
// caller owns the result.
ZtInterpolationPointSet* ZtNewPointSetModel(ZtPointInterpolation* interpolation, double margin,
                                            const ZtMatrix& src, const ZtMatrix& dst);

#endif
