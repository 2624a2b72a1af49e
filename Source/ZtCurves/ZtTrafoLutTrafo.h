#ifndef ZTCURVES_ZTTRAFOLUTTRAFO_H
#define ZTCURVES_ZTTRAFOLUTTRAFO_H

#include <cstdint>
#include <memory>

#include "ZtColor/ZtCLUT.h"
#include "ZtCurves/ZtLutTrafo.h"

// A grid table sampled from another transform. Storage modes:
//   0  a node is computed on first use and kept (the transform stays held);
//   1  every node is computed at Init and the transform is released;
//   2  nothing is stored: every node read is computed from the transform.
// The nodes are doubles in node order, described by a ZtCLUT of precision 8.
class ZtTrafoLutTrafo : public ZtLutTrafo {
  ZT_DECLARE_CAST(ZtTrafoLutTrafo, ZtLutTrafo)

 public:
  explicit ZtTrafoLutTrafo(int method);
  // Copies share the sampled transform and deep-copy the nodes and flags.
  ZtTrafoLutTrafo(const ZtTrafoLutTrafo& other);
  ZtTrafoLutTrafo& operator=(const ZtTrafoLutTrafo& other);
  ~ZtTrafoLutTrafo() override;

  int GetSrcDim() const override { return mSrcDim; }
  int GetDstDim(int) const override { return mDstDim; }
  unsigned long GetSrcType() const override { return static_cast<unsigned long>(mSrcType); }
  unsigned long GetDstType(unsigned long) const override { return static_cast<unsigned long>(mDstType); }

  // Stored nodes (modes 0 and 1) are weighted straight from the table, with
  // the same results as the corner-by-corner path of mode 2.
  ZtVector Transform(const ZtVector& v) override;
  int GetGridSize(int dim) const override { return mCLUT.GetGridPoints(dim); }
  ZtVector GetLutVector(int64_t node) const override;
  // Mode 2 has no nodes to write: ZtArgErr.
  void SetLutVector(int64_t node, const ZtVector& v) override;

  // Samples trafo on a grid of gridPoints[k] points (at least 2) per input
  // dimension. Without a transform: ZtPtrInvalid; a mode outside 0-2 or a bad
  // grid: ZtArgErr; a table too large to allocate: ZtMemFullErr. A failing
  // Init leaves the table as it was.
  virtual void Init(ZtTrafo* trafo, const ZtArray<int>& gridPoints, int mode);
  virtual ZtArray<int> GetGridPoints() const { return mCLUT.GetGridPoints(); }
  // The input vector of a node: lower + i / (size - 1) * (upper - lower).
  virtual ZtVector GetLutInVector(int64_t node) const;
  virtual ZtVector GetIndexedLutInVector(const ZtArray<int>& position) const;
  virtual ZtVector GetIndexedLutVector(const ZtArray<int>& position) const;
  virtual void SetIndexedLutVector(const ZtArray<int>& position, const ZtVector& v);
  virtual const ZtCLUT& GetCLUT() const { return mCLUT; }
  // Doubles the resolution: g points become 2g - 1, old nodes stay, new nodes
  // are the old table's interpolation plus, with rule 0 (every odd dimension)
  // or 1 (only odd dimensions with two nodes on each side), a curvature
  // correction towards the four-point cubic. Leaves mode 1 without a
  // transform.
  virtual void UpScaleLUT(double curvature, int rule);
  // The sampled transform at the node's input vector; ZtPtrInvalid without one.
  virtual ZtVector CalcLutValue(int64_t node) const;

  int GetMode() const { return mMode; }

 private:
  struct Nodes;

  ZtVector InVector(const ZtCLUT& grid, const ZtArray<int>& position) const;
  void CheckNode(int64_t node) const;
  ZtVector ReadNode(int64_t node) const;
  void WriteNode(int64_t node, const ZtVector& v) const;
  void Adopt(Nodes& nodes);
  // The node's values, computed first in mode 0 when missing.
  const double* StoredNode(int64_t node) const;

  uint64_t mSrcType = 0;
  uint64_t mDstType = 0;
  int32_t mSrcDim = 0;
  int32_t mDstDim = 0;
  int32_t mMode = 0;
  ZtSmartPtr<ZtTrafo> mTrafo;
  std::unique_ptr<double[]> mData;
  std::unique_ptr<unsigned char[]> mFlags;
  ZtCLUT mCLUT;
  // Nodes in the table: 0 until Init, so that every node is refused before.
  int64_t mNodeCount = 0;
};

#endif
