#ifndef ZTCURVES_ZTFINDINTERPOLATIONPOINTS_H
#define ZTCURVES_ZTFINDINTERPOLATIONPOINTS_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtMatrix.h"

class ZtKDVectorTree;

// A neighbour search: picks, for one query, the columns of a source point
// set that a point interpolation should work with. Source and destination
// sets pair by column; the chosen column numbers are kept until the next
// query.
class ZtFindInterpolationPoints : public ZtObject {
 public:
  ZtFindInterpolationPoints() = default;

  virtual void SetSrcPointSet(const ZtMatrix& set) { mSrc = set; }
  virtual void SetDstPointSet(const ZtMatrix& set) { mDst = set; }
  virtual void FindInterpolationPoints(const ZtVector& query) = 0;
  virtual ZtArray<int> GetPointIDs() const { return mIndices; }
  // The chosen columns of each set, in the order chosen.
  virtual ZtMatrix GetSrcPoints() const;
  virtual ZtMatrix GetDstPoints() const;

  // The listed columns of a set, with its rows and type code; an index
  // outside the set gives ZtIndexError.
  static ZtMatrix ChosenColumns(const ZtMatrix& set, const ZtArray<int>& indices);

 protected:
  const ZtMatrix& Src() const { return mSrc; }
  void SetPointIDs(const ZtArray<int>& indices) { mIndices = indices; }

 private:
  ZtMatrix mSrc;
  ZtMatrix mDst;
  ZtArray<int> mIndices;
};

// The nearest source point in each orthant (sector) around the query, by a
// full scan. Sectors are taken around the query clamped into the set's value
// range shrunk by the margin; distances to the query itself. A point closer
// than the margin (squared distance) is taken alone at once.
//
// Without a source set: ZtDimMismatch; a query shorter than the points:
// ZtIndexError; more than 20 axes: ZtArgErr; a candidate outside the set:
// ZtIndexError. A refused search keeps the last result.
class ZtFindNextSectorPoints : public ZtFindInterpolationPoints {
 public:
  explicit ZtFindNextSectorPoints(double margin) : mMargin(margin) {}

  // A set without elements gives ZtDimMismatch.
  void SetSrcPointSet(const ZtMatrix& set) override;
  void FindInterpolationPoints(const ZtVector& query) override;
  // Over the first count columns of candidates (in list order), or over all
  // columns when count < 1.
  virtual void FindSectorPoints(const ZtVector& query, int count, const int* candidates);

 private:
  ZtArray<double> mSectorDistances;
  double mMargin;
  double mMin = 0;
  double mMax = 0;
};

// The same selection through a k-d tree built once per source set: no
// exact-hit shortcut, sectors and distances both taken to the clamped query,
// and a margin of 0.001 of the set's value range. Before any source set it
// finds nothing.
class ZtKDFindNextSectorPoints : public ZtFindInterpolationPoints {
 public:
  ZtKDFindNextSectorPoints();
  ~ZtKDFindNextSectorPoints() override;

  void SetSrcPointSet(const ZtMatrix& set) override;
  void FindInterpolationPoints(const ZtVector& query) override;

 private:
  ZtSmartPtr<ZtKDVectorTree> mTree;
  double mMargin = 0;
  double mMin = 0;
  double mMax = 0;
};

#endif
