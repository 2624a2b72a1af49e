/*
 * Places the grid points of a look-up table unevenly along the input channels and fits curves to
 * that placement. The constructor builds the node tables once, and the other methods reach them
 * through GetNodes. Transform reads a table from grid position to colour value, and the derived
 * class reads the same table the other way. Colours are normalised to the node range before a
 * table is read and converted back to their own type afterwards.
 */
#include "ZtColor/ZtLinearize4CLUT.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtCurves/ZtVectorLinearization.h"

namespace {

// The CMYK node rows, in units of 1/255, for the grids that have one; 17
// points take the nine-point row with the midpoints filled in.
struct NodeRow {
  int gridPoints;
  // The number of entries in use; shorter rows leave the rest of both arrays at 0, so a reader
  // must stop at this count.
  int count;
  double colour[11];
  double black[11];
};

// Each row starts at 0 and ends at 255, so the nodes cover the full range. The five-point colour
// row becomes 0, 0.2, 0.4, 0.702 and 1.
constexpr NodeRow kCMYKNodes[] = {
    {5, 5, {0, 51, 102, 179, 255}, {0, 51, 102, 179, 255}},
    {6, 6, {0, 26, 51, 102, 179, 255}, {0, 51, 102, 153, 204, 255}},
    {7, 7, {0, 26, 51, 102, 179, 217, 255}, {0, 26, 51, 102, 153, 204, 255}},
    {8, 8, {0, 26, 51, 77, 102, 179, 217, 255}, {0, 26, 51, 77, 102, 153, 204, 255}},
    {9, 9, {0, 26, 51, 77, 102, 140, 179, 217, 255}, {0, 26, 51, 77, 102, 153, 204, 230, 255}},
    {10, 10, {0, 13, 26, 51, 77, 102, 140, 179, 217, 255}, {0, 26, 51, 77, 102, 153, 179, 204, 230, 255}},
    {11,
     11,
     {0, 13, 26, 51, 77, 102, 140, 179, 217, 236, 255},
     {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255}},
};

ZtVector NodesOf(const double* k, int count) {
  ZtVector nodes(count);
  for (int i = 0; i < count; ++i) nodes[i] = k[i] / 255.0;
  return nodes;
}

// Null means that the grid has no row of its own, and the constructor then keeps its even nodes.
const NodeRow* FindCMYKRow(int gridPoints) {
  const int row = gridPoints == 17 ? 9 : gridPoints;
  for (const NodeRow& r : kCMYKNodes)
    if (r.gridPoints == row) return &r;
  return nullptr;
}

}  // namespace

ZtLinearize4CLUT::ZtLinearize4CLUT(int gridPoints, unsigned long srcType, unsigned long dstType)
    : mSrcType(srcType), mDstType(dstType) {
  // A grid needs two points at least: its ends.
  if (gridPoints < 2) ZT_THROW(ZtErr::ArgErr);
  // The two ends are enough for an even table, because the resampling below fills in the points
  // between them.
  const ZtVector even(2, 0, 0.0, 1.0);
  mColorNodes = mBlackNodes = mExtraNodes = even;
  if (srcType == ZtSpace::CMYK) {
    if (const NodeRow* row = FindCMYKRow(gridPoints)) {
      mColorNodes = NodesOf(row->colour, row->count);
      mBlackNodes = NodesOf(row->black, row->count);
    }
    // Ink destinations place black like the colours.
    if (ZtColorType::IsInkSpace(dstType)) mBlackNodes = mColorNodes;
  }
  mColorNodes = mColorNodes.Resample(gridPoints);
  mBlackNodes = mBlackNodes.Resample(gridPoints);
  mExtraNodes = mExtraNodes.Resample(gridPoints);
}

ZtLinearize4CLUT::~ZtLinearize4CLUT() = default;

int ZtLinearize4CLUT::GetSrcDim() const {
  return ZtColorType::GetDim(GetSrcType());
}

const ZtVector& ZtLinearize4CLUT::GetNodes(int channel) const {
  if (channel < 3) return mColorNodes;
  if (channel == 3) return mBlackNodes;
  return mExtraNodes;
}

ZtVector ZtLinearize4CLUT::Transform(const ZtVector& colour) {
  ZtVector x = ZtColorTrafo::Any2Norm(colour);
  // On the five-point CMYK grid a colour channel at 0.25 sits on node 1 and becomes 51 / 255 =
  // 0.2.
  for (int i = 0; i < x.GetDim(); ++i) x[i] = GetNodes(i).InterpolateValue(x[i]);
  return ZtColorTrafo::Norm2Any(x, colour.GetType());
}

ZtDeLinearize4CLUT::~ZtDeLinearize4CLUT() = default;

ZtVector ZtDeLinearize4CLUT::Transform(const ZtVector& colour) {
  ZtVector x = ZtColorTrafo::Any2Norm(colour);
  // The reverse lookup needs rising nodes: on the same five-point grid 0.2 goes back to 0.25.
  for (int i = 0; i < x.GetDim(); ++i) x[i] = GetNodes(i).InterpolateIndex(x[i]);
  return ZtColorTrafo::Norm2Any(x, colour.GetType());
}

void ZtLinearize4CLUT::CalcGridBorderPoints(const ZtVector& colour, ZtVector& lower, ZtVector& upper) const {
  const ZtVector x = ZtColorTrafo::Any2Norm(colour);
  ZtVector low = x;
  ZtVector high = x;
  for (int i = 0; i < x.GetDim(); ++i) {
    const ZtVector& n = GetNodes(i);
    const int g = n.GetDim();
    // Rising nodes make the last hit the nearest node from below, and the downward loop finds the
    // nearest from above. Between nodes 0.2 and 0.4, a value of 0.3 gets these two as borders.
    for (int j = 0; j < g && x[i] >= n[j]; ++j) low[i] = n[j];
    // Node 0 is never an upper border: the value 0 lies in the first cell.
    for (int j = g - 1; j >= 1 && n[j] >= x[i]; --j) high[i] = n[j];
  }
  lower = ZtColorTrafo::Norm2Any(low, colour.GetType());
  upper = ZtColorTrafo::Norm2Any(high, colour.GetType());
}

void ZtLinearize4CLUT::ScaleCurve2GridPoints(ZtCurveLinearization& curve, const ZtVector& nodes) {
  const int n = nodes.GetDim();
  if (n < 2) ZT_THROW(ZtErr::ArgErr);
  // A curve with fewer points than there are nodes could not hold a separate value for each node.
  if (curve.GetInterpolationCurve().GetDim() < n) curve.ReSample(256);
  const int m = curve.GetInterpolationCurve().GetDim();
  ZtVector scaled(m);
  for (int i = 0; i < m; ++i) {
    const double t = static_cast<double>(i) / (m - 1);
    // f stops at n - 2, so node f + 1 exists even at t = 1.
    int f = 0;
    while (f + 2 < n && nodes[f + 1] <= t) ++f;
    const double from = curve.Linearize(nodes[f]);
    const double span = curve.Linearize(nodes[f + 1]) - from;
    double within;  // the position 0..1 inside the grid cell
    if (std::fabs(span) > 1e-12) {
      within = (curve.Linearize(t) - from) / span;
    } else {
      // A flat curve carries no position: the cell is crossed linearly in t.
      const double width = nodes[f + 1] - nodes[f];
      within = std::fabs(width) > 1e-12 ? (t - nodes[f]) / width : 0.0;
    }
    // With a straight curve and nodes 0, 0.2, 0.4, 0.7 and 1, t = 0.3 lies halfway through cell 1
    // and gives (1 + 0.5) / 4 = 0.375.
    scaled[i] = (f + within) / (n - 1);
  }
  // Stored only after the loop, because each step still reads the old curve through Linearize.
  curve.SetInterpolationCurve(scaled);
}

void ZtLinearize4CLUT::ScaleLinearization2Grid(ZtVectorLinearization& lin) const {
  for (int c = 0; c < lin.GetDim(); ++c) ScaleCurve2GridPoints(lin.GetCurve(c), GetNodes(c));
}

void ZtLinearize4CLUT::CalcLinearization(ZtVectorLinearization& lin) {
  const int d = lin.GetDim();
  lin.SetDim(d);
  for (int c = 0; c < d; ++c) {
    ZtVector v(d);
    v.Fill(0);
    ZtVector samples(256);
    for (int i = 0; i < 256; ++i) {
      // Only channel c varies; the others can stay at 0 because Transform treats each channel on
      // its own.
      v[c] = i / 255.0;
      samples[i] = Transform(v)[c];
    }
    lin.GetCurve(c).SetInterpolationCurve(samples);
  }
}
