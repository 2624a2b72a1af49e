#ifndef ZTMATH_ZTMINIMIZE_H
#define ZTMATH_ZTMINIMIZE_H

#include <cfloat>
#include <cstdint>

#include "ZtMath/ZtErrorFunc.h"

// The minimiser interface: settings, the run and its result. A minimiser is
// configured once and may run any number of times; each run starts from the
// full step. The error function is attached only while MinimizeError runs.
class ZtMinimize {
 public:
  ZtMinimize() = default;
  virtual ~ZtMinimize() = default;

  // Minimises f from x; x ends at the best point found, whose error is
  // answered (and kept for GetError).
  virtual double MinimizeError(ZtErrorFunc& f, ZtVector& x);
  virtual void SetMaxDelta(double d) { mMaxDelta = d; }
  virtual void SetMinDelta(double d) { mMinDelta = d; }
  virtual void SetRho(double rho) { mRho = rho; }
  virtual void SetErrorLimit(double limit) { mErrorLimit = limit; }
  virtual void SetMaxIterations(int n) { mMaxIterations = n; }
  virtual int GetIterations() { return mIterations; }
  virtual double GetError() { return mError; }
  // True when the iteration limit is reached, the error is at or below its
  // limit or the step is below its minimum.
  virtual bool Stop();
  // The method itself, with the run prepared by MinimizeError.
  virtual double Minimize(ZtVector& x) = 0;
  // The error function's error; without one, ZtPtrInvalid.
  virtual double CalcError(ZtVector& errorVector, ZtVector& x);

 protected:
  ZtErrorFunc* mErrorFunc = nullptr;
  int32_t mIterations = 0;
  int32_t mMaxIterations = 1000;
  double mMaxDelta = 1.0;
  double mMinDelta = 0.01;
  double mDelta = 1.0;
  double mRho = 0.7;
  double mErrorLimit = 0.01;
  double mError = DBL_MAX;
};

// Pattern search: explores the coordinate directions with a step that
// shrinks by rho on failure, and moves on along each successful direction.
class ZtMinimizeHooke : public ZtMinimize {
 public:
  double Minimize(ZtVector& x) override;
  // Replaces point (and errorVector) by the best neighbour; answers its error.
  virtual double BestNearby(ZtVector& errorVector, ZtVector& point);

 protected:
  // After a successful exploration from x to newPoint (error f): keeps
  // moving along that direction while it pays; x and the error end at the
  // last accepted point.
  void FollowDirection(ZtVector& x, ZtVector& newPoint, double f, ZtVector& errorVector);
};

// The pattern search whose exploration also tries the point extrapolated from
// the error vectors along each direction.
class ZtMinimizeHookeEx : public ZtMinimizeHooke {
 public:
  double BestNearby(ZtVector& errorVector, ZtVector& point) override;
  virtual double TestNearby(ZtVector& point, double best, ZtVector& errorVector, ZtVector& trial);
};

#endif
