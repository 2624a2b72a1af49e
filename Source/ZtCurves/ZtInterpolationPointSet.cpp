/*
 * Maps each input with an interpolation built just for it. The search picks points for the input,
 * the interpolation is initialised with the picked source and destination columns, and only then
 * is the input mapped. Both helper objects keep the last input's points after the call, so nothing
 * set up by one Transform carries over to the next input.
 */
#include "ZtCurves/ZtInterpolationPointSet.h"

#include "ZtCore/ZtError.h"

ZtInterpolationPointSet::ZtInterpolationPointSet(ZtPointInterpolation* interpolation,
                                                 ZtFindInterpolationPoints* search, bool adopt) {
  // Storing comes before the null check: with adopt, a valid pointer passed beside a null one
  // would otherwise keep the caller's reference for good.
  ZtStoreCounted(mInterpolation, interpolation, adopt);
  ZtStoreCounted(mSearch, search, adopt);
  // The members release what they hold when the constructor leaves by the
  // error.
  if (!interpolation || !search) ZT_THROW(ZtErr::ArgErr);
}

ZtInterpolationPointSet::~ZtInterpolationPointSet() {
  mSearch = nullptr;
  mInterpolation = nullptr;
}

// Points are columns, so the row count is the dimension.
int ZtInterpolationPointSet::GetSrcDim() const {
  return mSearch->GetSrcPoints().Height();
}

int ZtInterpolationPointSet::GetDstDim(int) const {
  return mSearch->GetDstPoints().Height();
}

unsigned long ZtInterpolationPointSet::GetSrcType() const {
  return mSearch->GetSrcPoints().GetType();
}

unsigned long ZtInterpolationPointSet::GetDstType(unsigned long) const {
  return mSearch->GetDstPoints().GetType();
}

ZtVector ZtInterpolationPointSet::Transform(const ZtVector& input) {
  // The search has to run first, because the getters below hand over the points it chose for this
  // input.
  mSearch->FindInterpolationPoints(input);
  const ZtMatrix dst = mSearch->GetDstPoints();
  const ZtMatrix src = mSearch->GetSrcPoints();
  mInterpolation->Init(src, dst);
  return mInterpolation->Transform(input);
}

ZtCombinedInterpolationPointSet::ZtCombinedInterpolationPointSet(ZtCombinedInterpolation* interpolation,
                                                                 ZtFindInterpolationPoints* search,
                                                                 bool adopt)
    : ZtInterpolationPointSet(interpolation, search, adopt) {
  // The same object the base class holds, under its derived type. A null pointer does not get
  // here, since the base constructor throws first.
  mCombined = interpolation;
}

ZtCombinedInterpolationPointSet::~ZtCombinedInterpolationPointSet() {
  mCombined = nullptr;
}

ZtVector ZtCombinedInterpolationPointSet::Transform(const ZtVector& input) {
  ZtFindInterpolationPoints* search = Search();
  search->FindInterpolationPoints(input);
  if (mFuncPoints.Width() >= 1) {
    mCombined->SetFuncVectorSet(ZtFindInterpolationPoints::ChosenColumns(mFuncPoints, search->GetPointIDs()));
  }
  const ZtMatrix dst = search->GetDstPoints();
  const ZtMatrix src = search->GetSrcPoints();
  mCombined->Init(src, dst);
  return mCombined->Transform(input);
}
