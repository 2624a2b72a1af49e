/*
 * Searches for the parameters of least error by exploring around the current point and adapting
 * the step mDelta. Minimize calls BestNearby once per round; a better point goes to
 * FollowDirection, a failure changes the step. When plain exploration fails, BestNearby tries
 * corner samples, which CalcBestPoint turns into one more candidate.
 */
#include "ZtCurves/ZtMinimizeHookePlus.h"

#include <cfloat>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtInterpolationPointSet.h"

ZtMinimizeHookePlus::ZtMinimizeHookePlus() {
  mPointSet.Set(new ZtInterpolationPointSet(new ZtGeneralExtrapolation(0.001, 100),
                                            new ZtFindNextSectorPoints(DBL_MIN), true),
                true);
}

ZtMinimizeHookePlus::~ZtMinimizeHookePlus() = default;

double ZtMinimizeHookePlus::Minimize(ZtVector& x) {
  ZtVector errorVector;
  mIterations = 0;
  // Failed explorations alternate between rho^2 and 1/rho, starting afresh
  // after every success.
  bool shrink = true;
  while (mIterations < mMaxIterations) {
    if (Stop()) break;
    ZtVector newPoint(x);
    double f = BestNearby(errorVector, newPoint);
    if (f < mError) {
      FollowDirection(x, newPoint, f, errorVector);
      shrink = true;
    } else {
      // Two failures in a row scale the step by rho overall: with rho 0.5 a step of 1 becomes
      // 0.25, then 0.5, then 0.125.
      mDelta = shrink ? mDelta * mRho * mRho : mDelta / mRho;
      shrink = !shrink;
    }
    ++mIterations;
  }
  return mError;
}

double ZtMinimizeHookePlus::BestNearby(ZtVector& errorVector, ZtVector& point) {
  const unsigned long type = point.GetType();
  double best = ZtMinimizeHookeEx::BestNearby(errorVector, point);
  const int n = point.GetDim();
  if (mError > best || n > kMaxCornerDim) return best;

  const int corners = 1 << n;
  // In both matrices column 0 holds the explored point and column i + 1 trial i, because the
  // interpolation pairs points and errors by column.
  mPoints = ZtMatrix(n, corners + 1, type);
  mErrorVectors = ZtMatrix(errorVector.GetDim(), corners + 1, errorVector.GetType());
  mPoints.SetColVector(0, point);
  mErrorVectors.SetColVector(0, errorVector);
  for (int i = 0; i < corners; ++i) {
    ZtVector trial(point);
    // Bit j of i picks the sign for parameter j: with two parameters and a positive step, i = 2
    // lowers the first and raises the second.
    for (int j = 0; j < n; ++j) trial[j] += (i >> j) & 1 ? mDelta : -mDelta;
    ZtVector trialErrors;
    const double e = CalcError(trialErrors, trial);
    mPoints.SetColVector(i + 1, trial);
    mErrorVectors.SetColVector(i + 1, trialErrors);
    if (best > e) {
      errorVector = trialErrors;
      point = trial;
      best = e;
    }
  }
  ZtVector bestErrors;
  ZtVector bestPoint;
  const double e = CalcBestPoint(bestErrors, bestPoint, mPoints, mErrorVectors);
  // The interpolated point is a prediction, so it replaces the best sample only if its evaluated
  // error is lower.
  if (best > e) {
    errorVector = bestErrors;
    point = bestPoint;
    best = e;
  }
  point.SetType(type);
  return best;
}

double ZtMinimizeHookePlus::CalcBestPoint(ZtVector& errorVector, ZtVector& point, const ZtMatrix& points,
                                          const ZtMatrix& errorVectors) {
  ZtInterpolationPointSet* set = mPointSet;
  if (!set) ZT_THROW(ZtErr::UnexpectedErr);
  ZtVector zero(errorVectors.Height(), 0);
  zero.Fill(0);
  set->SetSrcPoints(errorVectors);
  set->SetDstPoints(points);
  point = set->Transform(zero);
  return CalcError(errorVector, point);
}
