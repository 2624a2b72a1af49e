#ifndef ZTCURVES_ZTLUTTRAFO_H
#define ZTCURVES_ZTLUTTRAFO_H

#include <cstdint>

#include "ZtCore/ZtArray.h"
#include "ZtCurves/ZtHyperSquareTrafo.h"

// A grid look-up table: the input (scaled by the bounds into [0, 1] and
// pinned to the grid's border) selects a grid cell, whose corner nodes are
// weighted by the interpolation method. Nodes are numbered with the last
// input dimension varying fastest. Subclasses supply the grid sizes and the
// node vectors.
class ZtLutTrafo : public ZtHyperSquareTrafo {
  ZT_DECLARE_CAST(ZtLutTrafo, ZtHyperSquareTrafo)

 public:
  explicit ZtLutTrafo(int method) : ZtHyperSquareTrafo(method) {}

  // Finds the cell of v and interpolates its corners; only corners of non-zero
  // weight are read (all of them with method 0). An input of more
  // coordinates than the table has gives ZtIndexError.
  ZtVector Transform(const ZtVector& v) override;
  // The node at a corner of the cell found by the last Transform.
  ZtVector GetVector(int corner) const override;

  virtual int GetGridSize(int dim) const = 0;
  // The input range: lower maps to 0, upper to 1; a coordinate whose bounds
  // are equal keeps scale 1.
  virtual void InitInLutBounds(const ZtVector& lower, const ZtVector& upper);
  virtual ZtVector GetLutVector(int64_t node) const = 0;
  // Tables that cannot be written throw ZtUndefProc.
  virtual void SetLutVector(int64_t node, const ZtVector& v);

  // The cell search: per dimension, the coordinate clamped into [0, 1] and
  // scaled to the grid; the last grid line belongs to the last cell
  // (fraction 1). Every size must be at least 2 (else ZtArgErr); base and
  // frac change only when the search succeeds.
  static void GetBaseIndexAndFrac(const ZtVector& p, const ZtArray<int>& sizes, int64_t& base,
                                  ZtVector& frac);

 protected:
  const ZtVector& GetInOffset() const { return mInOffset; }
  const ZtVector& GetInScale() const { return mInScale; }
  // The first half of Transform: the input scaled by the bounds, the grid
  // sizes read and the cell found; frac gets n values, sizes the grid sizes.
  // Base node and sizes are kept for GetVector. Returns n.
  int FindInputCell(const ZtVector& v, double* frac, int* sizes);
  int64_t GetBaseNode() const { return mBaseNode; }

 private:
  ZtVector mInOffset;
  ZtVector mInScale;
  int64_t mBaseNode = 0;
  ZtArray<int> mGridSizes;
};

#endif
