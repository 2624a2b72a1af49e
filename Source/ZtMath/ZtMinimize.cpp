/*
 * Derivative-free minimisation: MinimizeError resets the step, the count and the error, then hands
 * the start point to the virtual Minimize. The pattern search alternates BestNearby, which probes
 * the coordinate directions at distance mDelta, with FollowDirection, which repeats a successful
 * displacement. mError carries the accepted error from one step to the next, and Stop judges it
 * together with mDelta and mIterations.
 */
#include "ZtMath/ZtMinimize.h"

#include "ZtCore/ZtError.h"

double ZtMinimize::MinimizeError(ZtErrorFunc& f, ZtVector& x) {
  mErrorFunc = &f;
  mDelta = mMaxDelta;
  mIterations = 0;
  ZtVector scratch;
  mError = CalcError(scratch, x);
  // A start point already within the limit, or one without coordinates, is answered without a
  // search.
  if (mError > mErrorLimit && x.GetDim() > 0) mError = Minimize(x);
  mErrorFunc = nullptr;
  return mError;
}

bool ZtMinimize::Stop() {
  return mIterations >= mMaxIterations || mError <= mErrorLimit || mDelta < mMinDelta;
}

double ZtMinimize::CalcError(ZtVector& errorVector, ZtVector& x) {
  if (!mErrorFunc) ZT_THROW(ZtErr::PtrInvalid);
  return mErrorFunc->CalcError(errorVector, x);
}

double ZtMinimizeHooke::BestNearby(ZtVector& errorVector, ZtVector& point) {
  double best = mError;
  ZtVector scratch;
  const int n = point.GetDim();
  for (int k = 0; k < 2 * n; ++k) {
    const int j = k / 2;
    ZtVector trial(point);
    // k holds coordinate and sign: k = 5 is the minus step of coordinate 2. The trial starts from
    // the updated point, so gains in several coordinates add up.
    trial[j] = k % 2 == 0 ? point[j] + mDelta : point[j] - mDelta;
    double e = CalcError(scratch, trial);
    if (e < best) {
      point = trial;
      errorVector = scratch;
      best = e;
      if (k % 2 == 0) ++k;  // the minus step of this coordinate is skipped
    }
  }
  return best;
}

double ZtMinimizeHooke::Minimize(ZtVector& x) {
  ZtVector errorVector;
  mIterations = 0;
  while (mIterations < mMaxIterations) {
    if (Stop()) break;
    ZtVector newPoint(x);
    double f = BestNearby(errorVector, newPoint);
    if (f < mError) {
      FollowDirection(x, newPoint, f, errorVector);
    } else {
      // With the default settings, 13 failed explorations shrink the step from 1.0 to about
      // 0.0097, below the minimum of 0.01, and Stop ends the search.
      mDelta *= mRho;
    }
    ++mIterations;
  }
  return mError;
}

void ZtMinimizeHooke::FollowDirection(ZtVector& x, ZtVector& newPoint, double f, ZtVector& errorVector) {
  const ZtVector direction = newPoint - x;
  for (int step = 0; step < mMaxIterations; ++step) {
    x = newPoint;
    mError = f;
    newPoint += direction;
    f = CalcError(errorVector, newPoint);
    // A further step must gain more than a hundredth of the error limit. On leaving here x still
    // holds the last accepted point; newPoint is dropped.
    if (f + 0.01 * mErrorLimit >= mError) break;
    if (newPoint.Distance(x) < 0.5 * mMinDelta) break;
  }
}

double ZtMinimizeHookeEx::BestNearby(ZtVector& errorVector, ZtVector& point) {
  // Evaluated again because the extrapolation needs the error vector at point, not just its error.
  double best = CalcError(errorVector, point);
  const int n = point.GetDim();
  for (int k = 0; k < 2 * n; ++k) {
    const int j = k / 2;
    ZtVector trial(point);
    trial[j] = k % 2 == 0 ? point[j] + mDelta : point[j] - mDelta;
    best = TestNearby(point, best, errorVector, trial);
  }
  return best;
}

double ZtMinimizeHookeEx::TestNearby(ZtVector& point, double best, ZtVector& errorVector, ZtVector& trial) {
  ZtVector trialErrors;
  double e1 = CalcError(trialErrors, trial);
  ZtVector d = trialErrors - errorVector;
  double s = d * d;
  double t = 0.0;
  ZtVector candidate;
  if (s != 0.0) {
    // Where along point -> trial the linearly interpolated error vector is
    // shortest.
    t = -(errorVector * d) / s;
    // With errors (2) at point and (1) at trial, d is (-1), s is 1 and t is 2: the candidate lies
    // two steps out. It must be computed before point is overwritten below.
    candidate = point + (trial - point) * t;
  }
  if (best > e1) {
    errorVector = trialErrors;
    point = trial;
    best = e1;
  }
  // t = 0 is point and t = 1 is trial, both already evaluated.
  if (s != 0.0 && t != 0.0 && t != 1.0) {
    ZtVector candidateErrors;
    double e2 = CalcError(candidateErrors, candidate);
    if (e2 < best) {
      errorVector = candidateErrors;
      point = candidate;
      best = e2;
    }
  }
  return best;
}
