/*
 * Evaluates the stages of a float table in double precision: segmented curves per channel, a
 * matrix with offsets, a grid interpolated by ZtLutTrafo, and the scaling between the connection
 * space and the table's values. The curve, matrix and grid constructors check that their data has
 * a consistent shape, and the evaluation then indexes it on that basis. Sampled curve segments
 * also depend on Prepare, which the curve transform's constructor runs before any value is
 * evaluated. A vector longer than a stage needs is accepted and its further values are ignored.
 */
#include "ZtICC/ZtICCMultiProcessTrafo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace {

// A result that runs beyond numbers (a power of a negative base, a
// logarithm of 0) counts as 0, so that no later stage meets one.
double Finite(double value) {
  return std::isfinite(value) ? value : 0.0;
}

// The formulas of the segment function types:
// 0: (a x + b)^g + c, with g, a, b, c;
// 1: a log10(b x^g + c) + d, with g, a, b, c, d;
// 2: a b^(c x + d) + e, with a, b, c, d, e.
// A base below 0 takes the constant term, as the ICC's readers do.
double Formula(const ZtICCFloatSegment& segment, double x) {
  const double* p = segment.parameters;
  switch (segment.function) {
    case 0: {
      const double base = p[1] * x + p[2];
      // With g = 1 the segment is a straight line and goes on below 0: a = 1, b = 0, c = 0.5 give
      // -1.5 at x = -2, where g = 2 would give 0.5. A constant is written this way too, with a = b
      // = 0.
      if (p[0] == 1.0) return base + p[3];
      return base < 0.0 ? p[3] : std::pow(base, p[0]) + p[3];
    }
    case 1: {
      const double inner = x < 0.0 ? p[3] : p[2] * std::pow(x, p[0]) + p[3];
      // The logarithm has no value here, so d alone is left.
      return inner <= 0.0 ? p[4] : p[1] * std::log10(inner) + p[4];
    }
    default:
      // A negative b with a fractional exponent gives no number; EvaluateSegment turns that into
      // 0.
      return p[0] * std::pow(p[1], p[2] * x + p[3]) + p[4];
  }
}

// The samples spread evenly over (start, end], after the value at start.
double Sampled(const ZtICCFloatSegment& segment, double start, double end, double x) {
  const std::vector<double>& s = segment.samples;
  const int n = static_cast<int>(s.size());
  // Counted in sample steps from 0 at start to n at end. With 4 samples over 0..1, x = 0.625 gives
  // 2.5, halfway between s[1], which lies at 0.5, and s[2], which lies at 0.75.
  const double position = std::clamp((x - start) / (end - start), 0.0, 1.0) * n;
  // At x = end the position is n itself; the limit keeps the last interval, and its fraction of 1
  // gives the last sample.
  const int below = std::min(n - 1, static_cast<int>(position));
  const double low = below == 0 ? segment.start : s[static_cast<size_t>(below - 1)];
  const double high = s[static_cast<size_t>(below)];
  return low + (high - low) * (position - below);
}

ZtVector Checked(const ZtVector& v, int dim) {
  if (v.GetDim() < dim) ZT_THROW(ZtErr::DimMismatch);
  return v;
}

}  // namespace

// --- Curves ---------------------------------------------------------------------------------

void ZtICCFloatCurve::Prepare() {
  const size_t count = segments.size();
  // Evaluate and EvaluateSegment index by these rules: one breakpoint fewer than segments, and a
  // breakpoint on both sides of every sampled segment.
  if (count == 0 || breakpoints.size() + 1 != count || segments.front().sampled || segments.back().sampled)
    ZT_THROW(ZtErr::ArgErr);
  for (size_t k = 1; k < count; ++k) {
    if (segments[k].sampled) {
      if (segments[k].samples.empty()) ZT_THROW(ZtErr::ArgErr);
      // Going upwards matters: when the segment before is sampled as well, its own start must be
      // set before its end value can be taken.
      segments[k].start = EvaluateSegment(k - 1, breakpoints[k - 1]);
    }
  }
}

double ZtICCFloatCurve::EvaluateSegment(size_t k, double x) const {
  const ZtICCFloatSegment& segment = segments[k];
  if (!segment.sampled) return Finite(Formula(segment, x));
  // Prepare keeps sampled segments between two breakpoints.
  return Finite(Sampled(segment, breakpoints[k - 1], breakpoints[k], x));
}

double ZtICCFloatCurve::Evaluate(double x) const {
  const size_t count = segments.size();
  // Prepare refuses a curve without segments, so this serves one evaluated without it.
  if (count == 0) return x;
  // A breakpoint belongs to the segment that ends there: with breakpoints 0 and 1, x = 0 falls in
  // segment 0, x = 1 in segment 1 and x = 1.5 in segment 2.
  size_t k = 0;
  while (k + 1 < count && x > breakpoints[k]) ++k;
  return EvaluateSegment(k, x);
}

ZtICCFloatCurvesTrafo::ZtICCFloatCurvesTrafo(std::vector<ZtICCFloatCurve> curves)
    : mCurves(std::move(curves)) {
  for (ZtICCFloatCurve& curve : mCurves) curve.Prepare();
}

ZtVector ZtICCFloatCurvesTrafo::Transform(const ZtVector& v) {
  const int n = GetSrcDim();
  ZtVector r(n, ZtSpace::Norm(n));
  const ZtVector in = Checked(v, n);
  for (int c = 0; c < n; ++c) r[c] = mCurves[static_cast<size_t>(c)].Evaluate(Finite(in.Value(c)));
  return r;
}

void ZtICCFloatCurvesTrafo::InitProperties() {
  // Each output channel is computed from the input channel of the same number alone.
  SetProperty(kZtTrafoPropChannelWise, "1");
  ZtTrafo::InitProperties();
}

// --- Matrix ---------------------------------------------------------------------------------

ZtICCFloatMatrixTrafo::ZtICCFloatMatrixTrafo(int inputs, int outputs, std::vector<double> matrix,
                                             std::vector<double> offsets)
    : mInputs(inputs), mOutputs(outputs), mMatrix(std::move(matrix)), mOffsets(std::move(offsets)) {
  // The matrix is held row by row, one row per output: with 3 inputs, row 1 and column 2 is entry
  // 5.
  if (mMatrix.size() != static_cast<size_t>(inputs) * static_cast<size_t>(outputs) ||
      mOffsets.size() != static_cast<size_t>(outputs))
    ZT_THROW(ZtErr::ArgErr);
}

ZtVector ZtICCFloatMatrixTrafo::Transform(const ZtVector& v) {
  const ZtVector in = Checked(v, mInputs);
  ZtVector r(mOutputs, ZtSpace::Norm(mOutputs));
  for (int row = 0; row < mOutputs; ++row) {
    double x = mOffsets[static_cast<size_t>(row)];
    for (int c = 0; c < mInputs; ++c)
      x += mMatrix[static_cast<size_t>(row * mInputs + c)] * Finite(in.Value(c));
    // Results are not limited to 0..1; only a sum that is not finite is replaced.
    r[row] = Finite(x);
  }
  return r;
}

// --- Grid -----------------------------------------------------------------------------------

namespace {

int FloatGridMethod(size_t inputs) {
  if (inputs == 3) return 1;
  return inputs > 3 ? 2 : 0;
}

}  // namespace

// The base is initialised before the members, so the grid's size is read before the grid is moved
// away.
ZtICCFloatLutTrafo::ZtICCFloatLutTrafo(std::vector<int> grid, int outputs, std::vector<float> nodes)
    : ZtLutTrafo(FloatGridMethod(grid.size())),
      mGrid(std::move(grid)),
      mOutputs(outputs),
      mNodes(std::move(nodes)) {
  size_t count = static_cast<size_t>(outputs);
  for (int points : mGrid) {
    if (points < 2) ZT_THROW(ZtErr::ArgErr);
    count *= static_cast<size_t>(points);
  }
  // The match must be exact: 2 points along each of 3 inputs with 3 outputs take 24 values.
  if (mNodes.size() != count || mGrid.empty() || mGrid.size() > kMaxDim) ZT_THROW(ZtErr::ArgErr);
}

ZtVector ZtICCFloatLutTrafo::Transform(const ZtVector& v) {
  const int n = GetSrcDim();
  const ZtVector checked = Checked(v, n);
  ZtVector in(n, ZtSpace::Norm(n));
  // Cleaned before the base class interpolates, so it gets finite positions only.
  for (int k = 0; k < n; ++k) in[k] = Finite(checked.Value(k));
  return ZtLutTrafo::Transform(in);
}

int ZtICCFloatLutTrafo::GetGridSize(int input) const {
  if (input < 0 || input >= static_cast<int>(mGrid.size())) ZT_THROW(ZtErr::IndexError);
  return mGrid[static_cast<size_t>(input)];
}

ZtVector ZtICCFloatLutTrafo::GetLutVector(int64_t node) const {
  const int64_t nodes = static_cast<int64_t>(mNodes.size() / static_cast<size_t>(mOutputs));
  if (node < 0 || node >= nodes) ZT_THROW(ZtErr::IndexError);
  ZtVector r(mOutputs, ZtSpace::Norm(mOutputs));
  // A node's values lie together: node 5 with 3 outputs starts at value 15.
  const float* values = mNodes.data() + node * mOutputs;
  for (int k = 0; k < mOutputs; ++k) r[k] = values[k];
  return r;
}

// --- Connection space -------------------------------------------------------------------------

unsigned long ZtICCFloatPCSTrafo::GetSrcType() const {
  return mToTable ? mType : ZtSpace::Norm(3);
}

unsigned long ZtICCFloatPCSTrafo::GetDstType(unsigned long /*srcType*/) const {
  return mToTable ? ZtSpace::Norm(3) : mType;
}

ZtVector ZtICCFloatPCSTrafo::Transform(const ZtVector& v) {
  const ZtVector in = Checked(v, 3);
  // XYZ runs to 100 outside the table and to 1 inside it: a Y of 50 enters as 0.5, and 0.5 comes
  // out as 50. Other types pass unscaled.
  const double scale = mType == ZtSpace::XYZ ? (mToTable ? 0.01 : 100.0) : 1.0;
  return ZtVector(3, GetDstType(0), Finite(in.Value(0) * scale), Finite(in.Value(1) * scale),
                  Finite(in.Value(2) * scale));
}
