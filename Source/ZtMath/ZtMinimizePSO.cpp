/*
 * Minimises with a swarm scattered around the start point. Each round evaluates the particles,
 * picks the lowest current error, tries one point extrapolated along the error vectors, and then
 * moves the swarm towards x, the best point accepted so far. The scatter comes from a generator
 * local to Minimize, whereas the moves draw on the shared mgRandom, whose state carries over
 * between runs.
 */
#include "ZtMath/ZtMinimizePSO.h"

#include "ZtCore/ZtError.h"

namespace {

constexpr int kSwarmSeed = 20061;

}  // namespace

ZtRandom ZtPSOParticle::mgRandom(kSwarmSeed);

void ZtPSOParticle::Init(const ZtVector& position, const ZtVector& velocity) {
  mPosition = position;
  mVelocity = velocity;
  mErrorVector = ZtVector();
  mError = DBL_MAX;
  mBestPosition = position;
  mBestErrorVector = mErrorVector;
  mBestError = DBL_MAX;
}

void ZtPSOParticle::SetParam(double inertia, double cognitive, double social) {
  mInertia = inertia != 0.0 ? inertia : 0.8;
  mCognitive = cognitive != 0.0 ? cognitive : 2.0;
  mSocial = social != 0.0 ? social : 2.0;
}

double ZtPSOParticle::GetFitness(ZtVector& errorVector) const {
  errorVector = mErrorVector;
  return mError;
}

void ZtPSOParticle::Evaluate(ZtErrorFunc* f) {
  if (!f) ZT_THROW(ZtErr::PtrInvalid);
  mError = f->CalcError(mErrorVector, mPosition);
  // After Init the best error vector is empty, so the first non-empty result becomes the best
  // whatever its error.
  if (mBestErrorVector.GetDim() != mErrorVector.GetDim() || mBestError > mError) {
    mBestPosition = mPosition;
    mBestErrorVector = mErrorVector;
    mBestError = mError;
  }
}

void ZtPSOParticle::Update(const ZtVector& globalBest) {
  for (int i = 0; i < mPosition.GetDim(); ++i) {
    // Each coordinate draws its own pair of random factors, so the two pulls are weighted
    // differently per axis.
    double r1 = mgRandom.Random();
    double r2 = mgRandom.Random();
    mVelocity[i] = mInertia * mVelocity[i] + mCognitive * r1 * (mBestPosition[i] - mPosition[i]) +
                   mSocial * r2 * (globalBest[i] - mPosition[i]);
  }
  mPosition += mVelocity;
}

double ZtMinimizePSO::Minimize(ZtVector& x) {
  const int n = x.GetDim();
  const int size = 2 * n + 10;
  ZtRandom random(kSwarmSeed);

  ZtVector currentErrors;
  mError = CalcError(currentErrors, x);
  mSwarm.ReSize(size);
  for (int p = 0; p < size; ++p) {
    ZtVector position(x);
    ZtVector velocity(n, x.GetType());
    for (int j = 0; j < n; ++j) {
      // Particle 0 stays on the start point; the others are scattered by up to mDelta per
      // coordinate.
      if (p > 0) position[j] += random.Uniform(-1.0, 1.0) * mDelta;
      velocity[j] = random.Uniform(-1.0, 1.0) * 0.5 * mDelta;
    }
    mSwarm[p].Init(position, velocity);
  }

  mIterations = 0;
  while (mIterations < mMaxIterations) {
    const double k = mIterations;
    // Inertia starts at rho and loses a third of it over the full run plus another third per 100
    // iterations: with rho 0.7 and 1000 iterations it is about 0.443 at k = 100.
    const double inertia = mRho - (mRho / 3.0) * (k / mMaxIterations) - (mRho / 3.0) * (k / 100.0);
    for (int p = 0; p < size; ++p) {
      // The zeros select the default of 2.0 for both pulls.
      mSwarm[p].SetParam(inertia, 0.0, 0.0);
      mSwarm[p].Evaluate(mErrorFunc);
    }

    // The best particle; the lowest index wins on equal errors.
    int best = 0;
    ZtVector bestErrors;
    double bestError = mSwarm[0].GetFitness(bestErrors);
    for (int p = 1; p < size; ++p) {
      ZtVector errors;
      double e = mSwarm[p].GetFitness(errors);
      if (e < bestError) {
        best = p;
        bestError = e;
        bestErrors = errors;
      }
    }
    ZtVector bestPosition = mSwarm[best].GetValue();

    // Extrapolate along the error vectors as the extended pattern search does.
    ZtVector d = bestErrors - currentErrors;
    double s = d * d;
    // Equal error vectors, as when the best particle still sits on x, give no direction to
    // extrapolate along.
    if (s != 0.0) {
      double t = -(currentErrors * d) / s;
      if (t != 0.0 && t != 1.0) {
        ZtVector candidate = x + (bestPosition - x) * t;
        ZtVector candidateErrors;
        double e = CalcError(candidateErrors, candidate);
        if (e < mError) {
          x = candidate;
          mError = e;
          currentErrors = candidateErrors;
        }
      }
    }
    // Compared after the candidate, so the lower of the two wins. x, mError and currentErrors
    // change together because the next extrapolation starts from them.
    if (mError > bestError) {
      mError = bestError;
      x = bestPosition;
      currentErrors = bestErrors;
    }
    // Tested before the moves, so an iteration that meets the limit is not counted.
    if (Stop()) break;
    for (int p = 0; p < size; ++p) mSwarm[p].Update(x);
    ++mIterations;
  }
  return mError;
}
