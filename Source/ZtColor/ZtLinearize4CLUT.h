#ifndef ZTCOLOR_ZTLINEARIZE4CLUT_H
#define ZTCOLOR_ZTLINEARIZE4CLUT_H

#include <cstdint>

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtCurveLinearization;
class ZtVectorLinearization;

// The placement of a look-up table's grid points along each input channel: a
// table of node values (one per grid point, rising from 0 to 1 in normalised
// colour values) per channel. Channels 0 to 2 share the colour nodes, channel
// 3 has the black nodes, later channels the extra nodes. CMYK sources of 5 to
// 11 and 17 points get nodes that are dense at low ink; every other grid is
// even. Transform maps grid coordinates to colour values; the table's
// regular grid then lands on the nodes.
class ZtLinearize4CLUT : public ZtTrafo {
 public:
  // gridPoints below 2: "ZtArgErr".
  ZtLinearize4CLUT(int gridPoints, unsigned long srcType, unsigned long dstType);
  ~ZtLinearize4CLUT() override;

  // Source and destination are both the source type and its dimension.
  int GetSrcDim() const override;
  int GetDstDim(int) const override { return GetSrcDim(); }
  unsigned long GetSrcType() const override { return static_cast<unsigned long>(mSrcType); }
  unsigned long GetDstType(unsigned long) const override { return GetSrcType(); }
  // Each channel, normalised by the colour's own type, read through its node
  // table; the result has the type of the argument.
  ZtVector Transform(const ZtVector& colour) override;

  // The nodes that enclose the colour in each channel. A value on an inner
  // node has it as both borders; 0 has nodes 0 and 1; a value below the first
  // node keeps itself as lower border, one above the last as upper border.
  virtual void CalcGridBorderPoints(const ZtVector& colour, ZtVector& lower, ZtVector& upper) const;

  // The node table of a channel.
  const ZtVector& GetNodes(int channel) const;

  // Rescales the curve so that its value at node k becomes k / (n - 1),
  // linear in the curve's value in between. A node table of fewer than two
  // values: "ZtArgErr". Where the curve is flat over a node interval, that
  // interval maps linearly onto its grid cell.
  static void ScaleCurve2GridPoints(ZtCurveLinearization& curve, const ZtVector& nodes);
  // ScaleCurve2GridPoints on every channel's curve with that channel's nodes.
  void ScaleLinearization2Grid(ZtVectorLinearization& lin) const;
  // Each of lin's curves becomes this object's own (virtual) Transform of its
  // channel, sampled at 256 points over 0..1 of untyped values.
  void CalcLinearization(ZtVectorLinearization& lin);

 private:
  uint64_t mSrcType;
  // Kept as built; only the constructor reads it.
  [[maybe_unused]] uint64_t mDstType;
  ZtVector mColorNodes;
  ZtVector mBlackNodes;
  ZtVector mExtraNodes;
};

// The inverse placement: colour values to grid coordinates.
class ZtDeLinearize4CLUT : public ZtLinearize4CLUT {
 public:
  ZtDeLinearize4CLUT(int gridPoints, unsigned long srcType, unsigned long dstType)
      : ZtLinearize4CLUT(gridPoints, srcType, dstType) {}
  ~ZtDeLinearize4CLUT() override;

  ZtVector Transform(const ZtVector& colour) override;
};

#endif
