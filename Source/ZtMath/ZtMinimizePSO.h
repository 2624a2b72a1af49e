#ifndef ZTMATH_ZTMINIMIZEPSO_H
#define ZTMATH_ZTMINIMIZEPSO_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMinimize.h"
#include "ZtMath/ZtRandom.h"

// One particle of the swarm: its position and velocity, its current and its
// best error.
class ZtPSOParticle {
 public:
  ZtPSOParticle() = default;
  virtual ~ZtPSOParticle() = default;

  virtual void Init(const ZtVector& position, const ZtVector& velocity);
  // A 0 argument takes its default: inertia 0.8, cognitive 2.0, social 2.0.
  virtual void SetParam(double inertia, double cognitive, double social);
  virtual void SetValue(const ZtVector& position) { mPosition = position; }
  virtual ZtVector GetValue() const { return mPosition; }
  // Copies the current error vector out and answers the current error.
  virtual double GetFitness(ZtVector& errorVector) const;
  // The error at the position; the best so far follows it. A null f is
  // ZtPtrInvalid.
  virtual void Evaluate(ZtErrorFunc* f);
  // Moves towards its own best and the swarm's best position.
  virtual void Update(const ZtVector& globalBest);

  // The particles' one generator, seeded once with a fixed value.
  static ZtRandom mgRandom;

 private:
  ZtVector mPosition;
  ZtVector mVelocity;
  ZtVector mErrorVector;
  ZtVector mBestPosition;
  ZtVector mBestErrorVector;
  double mCognitive = 0.0;
  double mSocial = 0.0;
  double mInertia = 0.0;
  double mError = DBL_MAX;
  double mBestError = DBL_MAX;
};

// A particle swarm of 2n + 10 particles that also extrapolates along the
// error vectors. The start swarm is the same for the same start and
// settings; the moves differ from run to run. It ends by the error limit or
// the iteration limit; the step only sets the spread of the start swarm.
class ZtMinimizePSO : public ZtMinimize {
 public:
  double Minimize(ZtVector& x) override;

 private:
  ZtArray<ZtPSOParticle> mSwarm;
};

#endif
