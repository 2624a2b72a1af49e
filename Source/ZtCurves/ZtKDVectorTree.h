#ifndef ZTCURVES_ZTKDVECTORTREE_H
#define ZTCURVES_ZTKDVECTORTREE_H

#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtMatrix.h"

// A k-d tree over the columns of a matrix: a node at depth k splits on axis
// k mod d; points strictly below the node on that axis go left, the others
// right. The tree is never rebalanced, so its shape follows the insertion
// order; sorted input makes a chain as deep as the point count, which the
// searches walk with a stack of their own (not the call stack) and the nodes
// release in a loop.
//
// Queries must have the points' dimension: a shorter one gives ZtIndexError,
// a longer one ZtDimMismatch, before anything changes.
class ZtKDVectorTree : public ZtObject {
  ZT_DECLARE_CAST(ZtKDVectorTree, ZtObject)

 public:
  // The most axes the sector tables (2^d entries) take.
  static constexpr int kMaxSectorDim = 20;

  ZtKDVectorTree() = default;
  ~ZtKDVectorTree() override;

  // Releases the old tree, copies the points and inserts every column in
  // order. Columns without rows give ZtDimMismatch.
  virtual void SetData(const ZtMatrix& points);
  virtual ZtMatrix GetData() const { return mPoints; }
  // The nearest point: reported once to ProcessNode (index 0 on an empty
  // tree) and through GetSearchInfo. Ties go to the point visited first.
  virtual void SearchNext(const ZtVector& query);
  // Every point inside the closed box, in tree order (left, node, right).
  virtual void SearchRange(const ZtVector& low, const ZtVector& high);
  // The nearest point of each orthant (sector) around the query, bit i of the
  // sector set when the point lies strictly below the query on axis i; the
  // list is in sector order. More than kMaxSectorDim axes give ZtArgErr.
  virtual void SearchSectors(const ZtVector& query);
  // Called for every reported point; nothing here.
  virtual void ProcessNode(int index);

  // Adds one column of the point matrix.
  void Insert(int index);
  // Point count, nodes visited, found (nearest index, points in the box or
  // sectors listed) and the nearest distance (0 after the other searches).
  void GetSearchInfo(int& points, int& visited, int& found, double& distance) const;
  ZtArray<int> GetSectorPointIDs() const { return mSectorTable; }

 protected:
  ZtTree<int>* GetRoot() const { return mRoot; }
  // The steps of the three searches from a node, in the visiting order of a
  // depth-first descent: the node, the near subtree, then the far subtree
  // when the bound allows.
  void TreeSearchNext(ZtTree<int>* node, int axis);
  void TreeSearchRange(ZtTree<int>* node, int axis);
  void TreeSearchSectors(ZtTree<int>* node, int axis);

 private:
  void ReleaseTree();
  // The depth-first walk of the nearest and sector searches: visit(node) for
  // each node, its near subtree, then its far subtree when
  // wantFar(node, axis, farBelow) allows, with the offset vector set for it.
  template <class Visit, class WantFar>
  void Descend(ZtTree<int>* start, int startAxis, Visit visit, WantFar wantFar);
  // Queries of another dimension than the points' are refused.
  void CheckQuery(const ZtVector& query) const;
  double Coordinate(const ZtTree<int>* node, int axis) const { return mCoords[node->value * mDim + axis]; }
  double DistanceSqrTo(const ZtTree<int>* node, const ZtVector& query) const;
  double OffsetLengthSqr() const;

  // One pending step of a depth-first search: the node, its axis, how far
  // its visit has come, and the offset value to restore on the way back.
  struct Frame {
    ZtTree<int>* node;
    int axis;
    int stage;
    double saved;
  };

  ZtMatrix mPoints;
  // The points' coordinates point by point (mDim values each), so that a
  // node's point lies in one place for the inner loops.
  std::vector<double> mCoords;
  int mDim = 0;
  int mWidth = 0;
  // The stack of the depth-first walks, kept between searches.
  std::vector<Frame> mStack;
  ZtTree<int>* mRoot = nullptr;
  int mVisited = 0;
  int mFound = 0;
  ZtVector mLow;
  ZtVector mHigh;
  double mBestDistance = 0;
  ZtVector mQuery;
  ZtVector mOffset;
  ZtVector mSectorDistances;
  ZtArray<int> mSectorTable;
};

#endif
