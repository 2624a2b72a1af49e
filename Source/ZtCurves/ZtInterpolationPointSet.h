#ifndef ZTCURVES_ZTINTERPOLATIONPOINTSET_H
#define ZTCURVES_ZTINTERPOLATIONPOINTSET_H

#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtFindInterpolationPoints.h"
#include "ZtCurves/ZtFuncInterpolation.h"
#include "ZtCurves/ZtPointInterpolation.h"

// A point interpolation over a large set made local: for every input the
// search chooses the source points near it, and the interpolation is
// initialised with those points only before it interpolates the input.
class ZtInterpolationPointSet : public ZtTrafo {
 public:
  // Each pointer takes a reference (with adopt the caller's is taken over). A
  // null interpolation or search gives ZtArgErr, after the references the set
  // took are released again.
  ZtInterpolationPointSet(ZtPointInterpolation* interpolation, ZtFindInterpolationPoints* search, bool adopt);
  ~ZtInterpolationPointSet() override;

  // The rows and type codes of the search's source and destination sets.
  int GetSrcDim() const override;
  int GetDstDim(int) const override;
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long) const override;
  // Search, Init of the interpolation with the chosen points, interpolation.
  // Errors of either pass through.
  ZtVector Transform(const ZtVector& input) override;

  virtual void SetSrcPoints(const ZtMatrix& set) { mSearch->SetSrcPointSet(set); }
  virtual void SetDstPoints(const ZtMatrix& set) { mSearch->SetDstPointSet(set); }

 protected:
  ZtPointInterpolation* Interpolation() const { return mInterpolation; }
  ZtFindInterpolationPoints* Search() const { return mSearch; }

 private:
  ZtSmartPtr<ZtPointInterpolation> mInterpolation;
  ZtSmartPtr<ZtFindInterpolationPoints> mSearch;
};

// The same for a combined interpolation, whose function values at the
// source points are known: the values of the chosen points go along, in the
// search's order.
class ZtCombinedInterpolationPointSet : public ZtInterpolationPointSet {
 public:
  ZtCombinedInterpolationPointSet(ZtCombinedInterpolation* interpolation, ZtFindInterpolationPoints* search,
                                  bool adopt);
  ~ZtCombinedInterpolationPointSet() override;

  ZtVector Transform(const ZtVector& input) override;
  // The function values at the source points, one column per source point.
  // A chosen point without a column gives ZtIndexError.
  virtual void SetFuncPoints(const ZtMatrix& set) { mFuncPoints = set; }

 private:
  ZtMatrix mFuncPoints;
  ZtSmartPtr<ZtCombinedInterpolation> mCombined;
};

#endif
