/*
 * Keeps points in a k-d tree and answers nearest-point, box and per-orthant queries. SetData
 * copies the coordinates into a flat array and inserts the columns one by one; a node holds just a
 * column index. The nearest and sector searches share Descend, which asks a callback whether the
 * far side of a split can still matter, while the box search has its own walk. Queries, offsets,
 * counters and the stack are members, so a new search overwrites the last one's results, and
 * ProcessNode must not start another search on the same tree.
 */
#include "ZtCurves/ZtKDVectorTree.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "ZtCore/ZtError.h"

ZtKDVectorTree::~ZtKDVectorTree() {
  ReleaseTree();
}

void ZtKDVectorTree::ReleaseTree() {
  ZtTree<int>* root = mRoot;
  mRoot = nullptr;
  // A node releases its subtrees in a loop, however deep they are.
  if (root) root->Delete();
}

void ZtKDVectorTree::SetData(const ZtMatrix& points) {
  // Tested before the old tree is released, so a refused matrix leaves the previous data
  // searchable. A matrix without columns passes and gives an empty tree.
  if (points.Width() > 0 && points.Height() < 1) ZT_THROW(ZtErr::DimMismatch);
  ReleaseTree();
  mPoints = points;
  mDim = mPoints.Height();
  mWidth = mPoints.Width();
  mCoords.resize(static_cast<size_t>(mDim) * mWidth);
  for (int j = 0; j < mWidth; ++j) {
    for (int i = 0; i < mDim; ++i) mCoords[static_cast<size_t>(j) * mDim + i] = mPoints.Value(i, j);
  }
  for (int i = 0; i < mPoints.Width(); ++i) Insert(i);
}

void ZtKDVectorTree::Insert(int index) {
  const int d = mPoints.Height();
  if (index < 0 || index >= mWidth) ZT_THROW(ZtErr::IndexError);  // before the tree changes
  if (!mRoot) {
    mRoot = new ZtTree<int>(index);
    return;
  }
  ZtTree<int>* node = mRoot;
  int axis = 0;
  for (;;) {
    const double x = mCoords[static_cast<size_t>(index) * mDim + axis];
    // An equal coordinate goes right. With d = 2, a root (5, 1) and a new point (5, 0), 5 > 5 is
    // false, so the point goes right and meets the next node on axis 1. Binding the child pointer
    // by reference lets the new node be hung in place.
    ZtTree<int>*& child = Coordinate(node, axis) > x ? node->left : node->right;
    if (!child) {
      child = new ZtTree<int>(index);
      return;
    }
    node = child;
    axis = (axis + 1) % d;
  }
}

void ZtKDVectorTree::CheckQuery(const ZtVector& query) const {
  // An empty tree has no dimension to compare with, so a query of any dimension passes.
  if (!mRoot) return;
  const int d = mPoints.Height();
  if (query.GetDim() < d) ZT_THROW(ZtErr::IndexError);
  if (query.GetDim() > d) ZT_THROW(ZtErr::DimMismatch);
}

double ZtKDVectorTree::DistanceSqrTo(const ZtTree<int>* node, const ZtVector& query) const {
  const int d = mPoints.Height();
  const double* q = query.Buffer();
  double s = 0;
  for (int i = 0; i < d; ++i) {
    const double e = Coordinate(node, i) - q[i];
    s += e * e;
  }
  return s;
}

double ZtKDVectorTree::OffsetLengthSqr() const {
  const double* offset = mOffset.Buffer();
  double s = 0;
  for (int i = 0; i < mOffset.GetDim(); ++i) s += offset[i] * offset[i];
  return s;
}

void ZtKDVectorTree::ProcessNode(int) {}

void ZtKDVectorTree::GetSearchInfo(int& points, int& visited, int& found, double& distance) const {
  points = mPoints.Width();
  visited = mVisited;
  found = mFound;
  // The searches compare squared distances; the root is taken only here. After SearchNext on an
  // empty tree this gives sqrt(DBL_MAX), about 1.34e154.
  distance = std::sqrt(mBestDistance);
}

// --- Nearest point -------------------------------------------------------------

void ZtKDVectorTree::SearchNext(const ZtVector& query) {
  CheckQuery(query);
  mVisited = 0;
  mFound = 0;
  mBestDistance = DBL_MAX;
  mQuery = query;
  mOffset = ZtVector(query.GetDim(), 0);
  mOffset.Fill(0);
  TreeSearchNext(mRoot, 0);
  ProcessNode(mFound);
}

// The squared length of mOffset is a lower bound for the distance to the far side. For query (1,
// 1), a split at x = 4 and a best squared distance of 4, the bound is 9 and the far side is
// skipped. An equal bound is skipped too, since a tie would not replace the result.
void ZtKDVectorTree::TreeSearchNext(ZtTree<int>* start, int startAxis) {
  Descend(
      start, startAxis,
      [this](ZtTree<int>* node) {
        const double s = DistanceSqrTo(node, mQuery);
        if (s < mBestDistance) {
          mBestDistance = s;
          mFound = node->value;
        }
      },
      [this](ZtTree<int>*, int, bool) { return OffsetLengthSqr() < mBestDistance; });
}

template <class Visit, class WantFar>
void ZtKDVectorTree::Descend(ZtTree<int>* start, int startAxis, Visit visit, WantFar wantFar) {
  // A frame passes three stages: 0 visits the node and pushes the near subtree, 1 sets the offset
  // and may push the far subtree, 2 restores the offset and leaves.
  const int d = mPoints.Height();
  std::vector<Frame>& stack = mStack;
  stack.clear();
  stack.push_back({start, startAxis, 0, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    ZtTree<int>* node = f.node;
    if (f.stage == 0) {
      if (!node) {
        stack.pop_back();
        continue;
      }
      ++mVisited;
      // Reduced only once a node exists: an empty tree can have d = 0, and a remainder by 0 is
      // undefined.
      f.axis %= d;
      visit(node);
      // The stage is advanced before the push, because push_back may move the frames and leave f
      // dangling.
      f.stage = 1;
      ZtTree<int>* nearSide = Coordinate(node, f.axis) > mQuery.Value(f.axis) ? node->left : node->right;
      const int next = f.axis + 1;
      stack.push_back({nearSide, next, 0, 0});
    } else if (f.stage == 1) {
      const int axis = f.axis;
      // A split further up may have set this axis already, so its value is saved, and the new one
      // replaces it instead of adding to it. For query x = 1, splits at 4 and then 6 give offsets
      // -3 and then -5, and -3 comes back when the inner far side is done.
      f.saved = mOffset.Value(axis);
      mOffset.Value(axis) = mQuery.Value(axis) - Coordinate(node, axis);
      f.stage = 2;
      const bool nearIsLeft = Coordinate(node, axis) > mQuery.Value(axis);
      if (wantFar(node, axis, !nearIsLeft))
        stack.push_back({nearIsLeft ? node->right : node->left, axis + 1, 0, 0});
    } else {
      mOffset.Value(f.axis) = f.saved;
      stack.pop_back();
    }
  }
}

// --- Box -------------------------------------------------------------------------

void ZtKDVectorTree::SearchRange(const ZtVector& low, const ZtVector& high) {
  CheckQuery(low);
  CheckQuery(high);
  mVisited = 0;
  mFound = 0;
  mBestDistance = 0;
  mLow = low;
  mHigh = high;
  TreeSearchRange(mRoot, 0);
}

void ZtKDVectorTree::TreeSearchRange(ZtTree<int>* start, int startAxis) {
  const int d = mPoints.Height();
  std::vector<Frame>& stack = mStack;
  stack.clear();
  stack.push_back({start, startAxis, 0, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    ZtTree<int>* node = f.node;
    if (!node) {
      stack.pop_back();
      continue;
    }
    if (f.stage == 0) {
      f.axis %= d;
      ++mVisited;
      f.stage = 1;
      if (mLow.Value(f.axis) <= Coordinate(node, f.axis)) {
        const int next = f.axis + 1;
        stack.push_back({node->left, next, 0, 0});
      }
      continue;
    }
    // Reached in stage 1, after the left subtree is finished, which gives the in-order reporting.
    // A box whose low exceeds its high on some axis contains nothing.
    bool inside = true;
    for (int i = 0; i < d && inside; ++i) {
      const double x = Coordinate(node, i);
      inside = !(x < mLow.Value(i)) && !(x > mHigh.Value(i));
    }
    if (inside) {
      ++mFound;
      ProcessNode(node->value);
    }
    // The right subtree takes this frame's place, as a loop would.
    if (mHigh.Value(f.axis) >= Coordinate(node, f.axis)) {
      // Points equal to the node on this axis sit on the right, so the test for this side has to
      // include equality.
      f = {node->right, f.axis + 1, 0, 0};
    } else {
      stack.pop_back();
    }
  }
}

// --- Sectors -----------------------------------------------------------------

void ZtKDVectorTree::SearchSectors(const ZtVector& query) {
  CheckQuery(query);
  const int dim = query.GetDim();
  if (dim > kMaxSectorDim) ZT_THROW(ZtErr::ArgErr);
  const int sectors = 1 << dim;
  mVisited = 0;
  mFound = 0;
  mBestDistance = 0;
  mQuery = query;
  mOffset = ZtVector(dim, 0);
  mOffset.Fill(0);
  mSectorDistances = ZtVector(sectors, 0);
  mSectorDistances.Fill(-1);
  mSectorTable.ReSize(sectors);
  // -1 marks an empty sector, as column indices start at 0. The distance of a sector is read only
  // once its index is set.
  for (int s = 0; s < sectors; ++s) mSectorTable[s] = -1;

  TreeSearchSectors(mRoot, 0);

  // The table is packed in place, with mFound now the write position, which never passes s. {-1,
  // 7, -1, 3} becomes {7, 3} and mFound ends at 2.
  mFound = 0;
  for (int s = 0; s < sectors; ++s) {
    const int index = mSectorTable[s];
    if (index < 0) continue;
    mSectorTable[mFound++] = index;
    for (int later = s + 1; later < sectors; ++later) {
      if (mSectorTable[later] == index) mSectorTable[later] = -1;
    }
  }
  mSectorTable.ReSize(mFound);
  for (int k = 0; k < mFound; ++k) ProcessNode(mSectorTable[k]);
}

void ZtKDVectorTree::TreeSearchSectors(ZtTree<int>* start, int startAxis) {
  const int d = mPoints.Height();
  const int sectors = mSectorTable.GetCount();
  auto visit = [&](ZtTree<int>* node) {
    int sector = 0;
    double s = 0;
    for (int i = 0; i < d; ++i) {
      const double diff = Coordinate(node, i) - mQuery.Value(i);
      // Query (2, 2) and point (1, 3) differ by -1 and 1, so only bit 0 is set: sector 1, squared
      // distance 2.
      if (diff < 0) sector += 1 << i;
      s += diff * diff;
    }
    if (sector >= sectors) ZT_THROW(ZtErr::IndexError);
    if (mSectorTable[sector] < 0) {
      ++mFound;
      mSectorDistances.Value(sector) = s;
      mSectorTable[sector] = node->value;
    } else if (mSectorDistances.Value(sector) > s) {
      mSectorDistances.Value(sector) = s;
      mSectorTable[sector] = node->value;
    }
  };
  // The far side lies below the query on the axis (sectors with its bit
  // set) when it is the left subtree, above it otherwise; it is searched
  // when one of its sectors is empty or farther than the bound.
  auto wantFar = [&](ZtTree<int>*, int axis, bool farBelow) {
    // With two axes, a far side below the query on axis 1 is checked against sectors 2 and 3, one
    // above it against 0 and 1.
    const double bound = OffsetLengthSqr();
    const int bit = 1 << axis;
    for (int s = 0; s < sectors; ++s) {
      if (((s & bit) != 0) != farBelow) continue;
      if (mSectorTable[s] < 0 || mSectorDistances.Value(s) > bound) return true;
    }
    return false;
  };
  Descend(start, startAxis, visit, wantFar);
}
