/*
 * Caches another transform on a regular grid and interpolates between the nodes. Init checks its
 * arguments, builds grid and storage aside and hands them over at the end; the mode decides
 * whether nodes are filled at once, on first read or not stored at all. Transform finds the cell
 * around an input, weights its corners and reads each through the lazy node access, or leaves the
 * work to the base class. Value buffer, flags, grid description and node count belong together and
 * must be replaced together. UpScaleLUT builds a finer table from the present one and swaps it in
 * the same way.
 */
#include "ZtCurves/ZtTrafoLutTrafo.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

#include "ZtCore/ZtError.h"

// Node storage built aside and taken over only when complete, so that a
// failing Init or UpScaleLUT leaves the table as it was.
struct ZtTrafoLutTrafo::Nodes {
  ZtCLUT grid;
  int64_t count = 0;
  std::unique_ptr<double[]> data;
  // Present only in mode 0, one byte per node; a null pointer tells StoredNode that nothing needs
  // computing on demand.
  std::unique_ptr<unsigned char[]> flags;
};

namespace {

std::unique_ptr<double[]> AllocateValues(int64_t nodes, int dstDim) {
  int64_t count = 0;
  // The product is checked before it is used as a size, so an oversized grid ends in the same
  // error as a failed allocation. The values start uninitialised and must be written before they
  // are read.
  if (__builtin_mul_overflow(nodes, static_cast<int64_t>(dstDim), &count) ||
      count > static_cast<int64_t>(PTRDIFF_MAX / sizeof(double)))
    ZT_THROW(ZtErr::MemFullErr);
  double* p = new (std::nothrow) double[static_cast<size_t>(count)];
  if (!p) ZT_THROW(ZtErr::MemFullErr);
  return std::unique_ptr<double[]>(p);
}

std::unique_ptr<unsigned char[]> AllocateFlags(int64_t nodes) {
  if (nodes > static_cast<int64_t>(PTRDIFF_MAX)) ZT_THROW(ZtErr::MemFullErr);
  // The trailing parentheses zero the array, so every node starts as not yet computed.
  unsigned char* p = new (std::nothrow) unsigned char[static_cast<size_t>(nodes)]();
  if (!p) ZT_THROW(ZtErr::MemFullErr);
  return std::unique_ptr<unsigned char[]>(p);
}

void CheckGrid(const ZtArray<int>& gridPoints) {
  const int n = gridPoints.GetCount();
  if (n < 1 || n > ZtHyperSquareTrafo::kMaxDim) ZT_THROW(ZtErr::ArgErr);
  for (int k = 0; k < n; ++k) {
    // A node's coordinate is i / (size - 1), so a single point per dimension would divide by zero.
    if (gridPoints[k] < 2) ZT_THROW(ZtErr::ArgErr);
  }
}

void CheckPosition(const ZtCLUT& grid, const ZtArray<int>& position) {
  const int n = grid.GetInDim();
  if (position.GetCount() < n) ZT_THROW(ZtErr::IndexError);
  for (int k = 0; k < n; ++k) {
    // Each coordinate is checked by itself because a bad one can still give a valid node number:
    // on a 3 x 3 grid, (0, 3) would land on node 3, which is (1, 0). Surplus coordinates are
    // ignored.
    if (position[k] < 0 || position[k] >= grid.GetGridPoints(k)) ZT_THROW(ZtErr::IndexError);
  }
}

}  // namespace

ZtTrafoLutTrafo::ZtTrafoLutTrafo(int method) : ZtLutTrafo(method) {}

ZtTrafoLutTrafo::ZtTrafoLutTrafo(const ZtTrafoLutTrafo& other)
    : ZtLutTrafo(other),
      mSrcType(other.mSrcType),
      mDstType(other.mDstType),
      mSrcDim(other.mSrcDim),
      mDstDim(other.mDstDim),
      mMode(other.mMode),
      mTrafo(other.mTrafo),
      mCLUT(other.mCLUT),
      mNodeCount(other.mNodeCount) {
  if (other.mData) {
    mData = AllocateValues(mNodeCount, mDstDim);
    std::memcpy(mData.get(), other.mData.get(), sizeof(double) * mNodeCount * mDstDim);
  }
  if (other.mFlags) {
    mFlags = AllocateFlags(mNodeCount);
    std::memcpy(mFlags.get(), other.mFlags.get(), static_cast<size_t>(mNodeCount));
  }
  // The copied grid description must point at this object's own buffer, not at the one of the
  // source; in mode 2 the pointer is null.
  mCLUT.SetData(mData.get());
}

ZtTrafoLutTrafo& ZtTrafoLutTrafo::operator=(const ZtTrafoLutTrafo& other) {
  if (this == &other) return *this;
  // The copy does the allocating, so running out of memory throws before any member here has
  // changed.
  ZtTrafoLutTrafo copy(other);
  ZtLutTrafo::operator=(other);
  mSrcType = copy.mSrcType;
  mDstType = copy.mDstType;
  mSrcDim = copy.mSrcDim;
  mDstDim = copy.mDstDim;
  mMode = copy.mMode;
  mTrafo = copy.mTrafo;
  mData = std::move(copy.mData);
  mFlags = std::move(copy.mFlags);
  mCLUT = copy.mCLUT;
  mCLUT.SetData(mData.get());
  mNodeCount = copy.mNodeCount;
  return *this;
}

ZtTrafoLutTrafo::~ZtTrafoLutTrafo() = default;

void ZtTrafoLutTrafo::Adopt(Nodes& nodes) {
  mData = std::move(nodes.data);
  mFlags = std::move(nodes.flags);
  mCLUT = nodes.grid;
  // Set after the move, since mData now owns the buffer; the old buffer is already gone and the
  // grid must not keep its address.
  mCLUT.SetData(mData.get());
  mNodeCount = nodes.count;
}

void ZtTrafoLutTrafo::Init(ZtTrafo* trafo, const ZtArray<int>& gridPoints, int mode) {
  if (!trafo) ZT_THROW(ZtErr::PtrInvalid);
  if (mode < 0 || mode > 2) ZT_THROW(ZtErr::ArgErr);
  CheckGrid(gridPoints);
  const int dstDim = trafo->GetDstDim(0);
  if (dstDim < 1) ZT_THROW(ZtErr::ArgErr);

  Nodes nodes;
  nodes.grid.SetOutDim(dstDim);
  nodes.grid.SetPrecision(8);
  nodes.grid.SetGridPoints(gridPoints);
  nodes.count = nodes.grid.CalcTableSize();
  if (mode != 2) {
    nodes.data = AllocateValues(nodes.count, dstDim);
    nodes.grid.SetData(nodes.data.get());
  }
  // Mode 1 gets no flags because the loop below fills every node before the table is adopted.
  if (mode == 0) nodes.flags = AllocateFlags(nodes.count);
  if (mode == 1) {
    ZtArray<int> position(nodes.grid.GetInDim());
    for (int64_t node = 0; node < nodes.count; ++node) {
      nodes.grid.CalcVector(node, position);
      nodes.grid.SetVector(node, trafo->Transform(InVector(nodes.grid, position)));
    }
  }

  // Members change only from here on, after the allocations and the calls to trafo that may throw.
  mMode = mode;
  mSrcType = trafo->GetSrcType();
  mDstType = trafo->GetDstType(0);
  mSrcDim = trafo->GetSrcDim();
  mDstDim = dstDim;
  // A table filled at once no longer needs its transform.
  mTrafo = mode == 1 ? nullptr : trafo;
  Adopt(nodes);
}

ZtVector ZtTrafoLutTrafo::InVector(const ZtCLUT& grid, const ZtArray<int>& position) const {
  ZtVector c = grid.CalcIndexVector(position);
  const int n = grid.GetInDim();
  const ZtVector& scale = GetInScale();
  const ZtVector& offset = GetInOffset();
  if (scale.GetDim() == n) {
    // Scale acts as 1 / (upper - lower) and offset as lower: index value 0.5 with scale 0.01 and
    // offset -20 gives 0.5 / 0.01 - 20 = 30. A scale or offset whose dimension differs from the
    // grid's is ignored. Both are read at call time, so changing them later moves the inputs of
    // nodes still to be computed, but not values already stored.
    for (int k = 0; k < n; ++k) c[k] /= scale[k];
    c.SetType(scale.GetType());
  }
  if (offset.GetDim() == n) {
    for (int k = 0; k < n; ++k) c[k] += offset[k];
  }
  return c;
}

void ZtTrafoLutTrafo::CheckNode(int64_t node) const {
  if (node < 0 || node >= mNodeCount) ZT_THROW(ZtErr::IndexError);
}

ZtVector ZtTrafoLutTrafo::ReadNode(int64_t node) const {
  return ZtVector(mDstDim, static_cast<unsigned long>(mDstType), mData.get() + node * mDstDim);
}

void ZtTrafoLutTrafo::WriteNode(int64_t node, const ZtVector& v) const {
  // A shorter vector would be read past its end; extra values of a longer one are dropped.
  if (v.GetDim() < mDstDim) ZT_THROW(ZtErr::IndexError);
  std::memcpy(mData.get() + node * mDstDim, v.Buffer(), sizeof(double) * mDstDim);
}

const double* ZtTrafoLutTrafo::StoredNode(int64_t node) const {
  CheckNode(node);
  if (mFlags && !mFlags[node]) {
    // The flag is set only after the write, so a node whose transform throws stays missing and is
    // tried again on the next read. Although the method is const, a read in mode 0 can therefore
    // change both arrays.
    WriteNode(node, CalcLutValue(node));
    mFlags[node] = 1;
  }
  return mData.get() + node * mDstDim;
}

ZtVector ZtTrafoLutTrafo::Transform(const ZtVector& v) {
  // The corner-by-corner path serves mode 2 and wide tables.
  constexpr int kMaxFastDim = 8;
  const int n = v.GetDim();
  // The local arrays below are sized for 8 dimensions, so this test must come before they are
  // filled.
  if (mMode == 2 || !mData || mDstDim > kMaxFastDim || n > kMaxFastDim) return ZtLutTrafo::Transform(v);

  const int method = GetInterpolationMethod();
  double frac[kMaxFastDim];
  int sizes[kMaxFastDim];
  FindInputCell(v, frac, sizes);
  double w[1 << kMaxFastDim];
  CalcMethodWeights(method, frac, n, w);

  // Node offsets of the cell's corners: corner c adds the stride of every
  // coordinate whose bit it has (the first coordinate the highest bit).
  const int corners = 1 << n;
  int64_t offsets[1 << kMaxFastDim];
  offsets[0] = 0;
  int64_t strides[kMaxFastDim];
  int64_t stride = 1;
  for (int k = n - 1; k >= 0; --k) {
    strides[n - 1 - k] = stride;  // by bit number
    stride *= sizes[k];
  }
  for (int c = 1; c < corners; ++c) {
    const int bit = __builtin_ctz(static_cast<unsigned>(c));
    // Clearing the lowest set bit gives a smaller corner whose offset is already known. For sizes
    // 5, 4, 3 the strides by bit are 1, 3, 12, so corner 6 takes offset 12 of corner 4 plus 3,
    // which is 15.
    offsets[c] = offsets[c & (c - 1)] + strides[bit];
  }

  const int64_t base = GetBaseNode();
  const int m = mDstDim;
  double sum[kMaxFastDim];
  const double* first = StoredNode(base);
  for (int k = 0; k < m; ++k) sum[k] = first[k] * w[0];
  // Method 0 weights every corner; the others skip corners of weight 0.
  const bool all = method == 0;
  for (int c = 1; c < corners; ++c) {
    const double wc = w[c];
    // In mode 0 the skip also saves computing a node that would add nothing.
    if (!all && wc == 0) continue;
    const double* node = StoredNode(base + offsets[c]);
    for (int k = 0; k < m; ++k) sum[k] += node[k] * wc;
  }
  return ZtVector(m, static_cast<unsigned long>(mDstType), sum);
}

ZtVector ZtTrafoLutTrafo::GetLutVector(int64_t node) const {
  switch (mMode) {
    case 1:
      CheckNode(node);
      return ReadNode(node);
    case 2:
      // The range check happens on the way, in GetLutInVector.
      return CalcLutValue(node);
    case 0:
      StoredNode(node);
      return ReadNode(node);
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

void ZtTrafoLutTrafo::SetLutVector(int64_t node, const ZtVector& v) {
  if (mMode == 2) ZT_THROW(ZtErr::ArgErr);
  CheckNode(node);
  WriteNode(node, v);
  // Marks the node as present, otherwise the next read in mode 0 would replace the written value
  // with a sampled one.
  if (mFlags) mFlags[node] = 1;
}

ZtVector ZtTrafoLutTrafo::GetLutInVector(int64_t node) const {
  CheckNode(node);
  ZtArray<int> position(mCLUT.GetInDim());
  mCLUT.CalcVector(node, position);
  return InVector(mCLUT, position);
}

ZtVector ZtTrafoLutTrafo::GetIndexedLutInVector(const ZtArray<int>& position) const {
  CheckPosition(mCLUT, position);
  return InVector(mCLUT, position);
}

ZtVector ZtTrafoLutTrafo::GetIndexedLutVector(const ZtArray<int>& position) const {
  CheckPosition(mCLUT, position);
  return GetLutVector(mCLUT.CalcIndex(position));
}

void ZtTrafoLutTrafo::SetIndexedLutVector(const ZtArray<int>& position, const ZtVector& v) {
  CheckPosition(mCLUT, position);
  SetLutVector(mCLUT.CalcIndex(position), v);
}

ZtVector ZtTrafoLutTrafo::CalcLutValue(int64_t node) const {
  if (!mTrafo) ZT_THROW(ZtErr::PtrInvalid);
  return mTrafo->Transform(GetLutInVector(node));
}

void ZtTrafoLutTrafo::UpScaleLUT(double curvature, int rule) {
  if (mNodeCount < 1) ZT_THROW(ZtErr::IndexError);
  const int n = mCLUT.GetInDim();
  ZtArray<int> sizes(n);
  for (int k = 0; k < n; ++k) {
    const int g = mCLUT.GetGridPoints(k);
    // Keeps 2 * g within int.
    if (g > INT_MAX / 2) ZT_THROW(ZtErr::MemFullErr);
    sizes[k] = 2 * g - 1;
  }
  Nodes nodes;
  nodes.grid = mCLUT;
  nodes.grid.SetGridPoints(sizes);
  nodes.count = nodes.grid.CalcTableSize();
  nodes.data = AllocateValues(nodes.count, mDstDim);
  nodes.grid.SetData(nodes.data.get());

  // The old table interpolates; new nodes read their neighbours from the new
  // grid, all of which have fewer odd coordinates and so are done already.
  ZtTrafoLutTrafo old(*this);
  int64_t strides[ZtHyperSquareTrafo::kMaxDim];
  int64_t stride = 1;
  for (int k = n - 1; k >= 0; --k) {
    strides[k] = stride;
    stride *= sizes[k];
  }
  const double* data = nodes.data.get();
  const int dim = mDstDim;
  auto node = [&](int64_t index) { return ZtVector(dim, 0, data + index * dim); };
  ZtArray<int> position(n);
  for (int pass = 0; pass <= n; ++pass) {
    for (int64_t index = 0; index < nodes.count; ++index) {
      nodes.grid.CalcVector(index, position);
      int odd = 0;
      for (int k = 0; k < n; ++k) odd += position[k] & 1;
      if (odd != pass) continue;
      // In pass 0 these are the old nodes, now at even positions.
      ZtVector value = old.Transform(InVector(nodes.grid, position));
      if (pass > 0) {
        ZtVector correction(dim, 0);
        correction.Fill(0);
        int count = 0;
        for (int j = 0; j < n; ++j) {
          if (!(position[j] & 1)) continue;
          const bool lower2 = position[j] >= 3;
          const bool upper2 = position[j] + 3 < sizes[j];
          // Any other rule value adds no correction and leaves plain interpolation.
          if (!(rule == 0 || (rule == 1 && lower2 && upper2))) continue;
          const ZtVector a = node(index - strides[j]);
          const ZtVector b = node(index + strides[j]);
          // With curvature 1 both halves together turn linear interpolation into (9a + 9b - a3 -
          // b3) / 16, where a3 and b3 are the nodes three steps away. For old nodes 0, 1, 4, 9 the
          // middle is 2.5 + (1 + 4 - 0 - 9) / 16 = 2.25. Next to an edge, rule 0 uses only the
          // half whose far node exists.
          if (lower2) correction += curvature * (2 * a - node(index - 3 * strides[j]) - b) / 16;
          if (upper2) correction += curvature * (2 * b - a - node(index + 3 * strides[j])) / 16;
          ++count;
        }
        if (count > 0) {
          // Averages over the dimensions that contributed, so a node odd in several is not
          // corrected several times over.
          correction /= count;
          value += correction;
        }
      }
      nodes.grid.SetVector(index, value);
    }
  }

  // The new nodes are all filled and carry no flags, which is the state mode 1 stands for.
  mMode = 1;
  mTrafo = nullptr;
  Adopt(nodes);
}
