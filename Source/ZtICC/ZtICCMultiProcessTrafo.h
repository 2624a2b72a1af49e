#ifndef ZTICC_ZTICCMULTIPROCESSTRAFO_H
#define ZTICC_ZTICCMULTIPROCESSTRAFO_H

#include <cstdint>
#include <vector>

#include "ZtCurves/ZtLutTrafo.h"
#include "ZtMath/ZtTrafo.h"

// The transforms over the elements of a float lookup table (the
// multi-process type 'mpet'), on 32-bit floats read from the tag: values are
// neither clipped nor bound to an encoding's range between the elements.

// One segment of a segmented curve: a formula of its function type (0 to 2)
// over its parameters, or samples.
struct ZtICCFloatSegment {
  bool sampled = false;
  int function = 0;
  double parameters[5] = {};
  // The samples after the segment's start, evenly spaced up to the
  // segment's end; the value at the start is the one the segment before it
  // ends with (ZtICCFloatCurve::Prepare sets it).
  std::vector<double> samples;
  double start = 0;
};

// A segmented curve: segment k runs from breakpoint k - 1 (exclusive) to
// breakpoint k (inclusive); the first starts at minus infinity, the last
// ends at plus infinity, so there is one breakpoint less than segments.
struct ZtICCFloatCurve {
  std::vector<double> breakpoints;
  std::vector<ZtICCFloatSegment> segments;

  // Sets each sampled segment's start value, segment by segment from the
  // first; a sampled first or last segment, which has no ends to space its
  // samples by, or a count of breakpoints that is not one less than the
  // segments': "ZtArgErr".
  void Prepare();
  double Evaluate(double x) const;

 private:
  double EvaluateSegment(size_t k, double x) const;
};

// One curve per channel.
class ZtICCFloatCurvesTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtICCFloatCurvesTrafo, ZtTrafo)

 public:
  // Each curve is prepared here.
  explicit ZtICCFloatCurvesTrafo(std::vector<ZtICCFloatCurve> curves);

  int GetSrcDim() const override { return static_cast<int>(mCurves.size()); }
  int GetDstDim(int /*srcDim*/) const override { return static_cast<int>(mCurves.size()); }
  // Fewer values than curves: "ZtDimMismatch".
  ZtVector Transform(const ZtVector& v) override;
  void InitProperties() override;

 private:
  std::vector<ZtICCFloatCurve> mCurves;
};

// r = matrix x v + offsets, the matrix row by row (one row per output, one
// column per input).
class ZtICCFloatMatrixTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtICCFloatMatrixTrafo, ZtTrafo)

 public:
  ZtICCFloatMatrixTrafo(int inputs, int outputs, std::vector<double> matrix, std::vector<double> offsets);

  int GetSrcDim() const override { return mInputs; }
  int GetDstDim(int /*srcDim*/) const override { return mOutputs; }
  // Fewer values than inputs: "ZtDimMismatch".
  ZtVector Transform(const ZtVector& v) override;

 private:
  int mInputs;
  int mOutputs;
  std::vector<double> mMatrix;
  std::vector<double> mOffsets;
};

// A grid of float nodes, the last input varying fastest; inputs are pinned
// to 0..1. Three inputs interpolate in tetrahedra, four and more in
// tetrahedra with the fourth input linear, fewer multilinearly, as readers of
// float tables do.
class ZtICCFloatLutTrafo : public ZtLutTrafo {
  ZT_DECLARE_CAST(ZtICCFloatLutTrafo, ZtLutTrafo)

 public:
  // grid: the points along each input (2 or more each); nodes: outputs
  // values per node.
  ZtICCFloatLutTrafo(std::vector<int> grid, int outputs, std::vector<float> nodes);

  int GetSrcDim() const override { return static_cast<int>(mGrid.size()); }
  int GetDstDim(int /*srcDim*/) const override { return mOutputs; }
  // Fewer values than inputs: "ZtDimMismatch"; values beyond numbers count
  // as 0.
  ZtVector Transform(const ZtVector& v) override;
  // An input beyond the grid's: "ZtIndexError".
  int GetGridSize(int input) const override;
  ZtVector GetLutVector(int64_t node) const override;

 private:
  std::vector<int> mGrid;
  int mOutputs;
  std::vector<float> mNodes;
};

// Between a CIE colour and a float table's connection space: XYZ on the
// scale of Y = 1 in the table, 100 outside; Lab as it is.
class ZtICCFloatPCSTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtICCFloatPCSTrafo, ZtTrafo)

 public:
  // type: ZtSpace::XYZ or ZtSpace::Lab; toTable: towards the table.
  ZtICCFloatPCSTrafo(unsigned long type, bool toTable) : mType(type), mToTable(toTable) {}

  int GetSrcDim() const override { return 3; }
  int GetDstDim(int /*srcDim*/) const override { return 3; }
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // Fewer than three values: "ZtDimMismatch".
  ZtVector Transform(const ZtVector& v) override;

 private:
  unsigned long mType;
  bool mToTable;
};

#endif
