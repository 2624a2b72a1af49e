#include "ZtModels/ZtDotGain.h"

#include <cmath>

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtModels/ZtMixInkTrafo.h"

namespace {

constexpr int kInkChannels = 4;

bool AllDensities(const ZtVector& a, const ZtVector& b, const ZtVector& c) {
  return ZtColorType::IsDensityColorSpace(a.GetType()) && ZtColorType::IsDensityColorSpace(b.GetType()) &&
         ZtColorType::IsDensityColorSpace(c.GetType());
}

// The channel of largest |paper - solid| density, the first on ties.
int DensestChannel(const ZtVector& paper, const ZtVector& solid) {
  int best = 0;
  for (int k = 1; k < kInkChannels; ++k)
    if (std::fabs(paper[k] - solid[k]) > std::fabs(paper[best] - solid[best])) best = k;
  return best;
}

// X, Y, Z weights that isolate an ink's absorption: red-absorbing cyan in X
// less part of Z, magenta and black in Y, yellow in Z.
ZtVector InkWeights(int channel) {
  switch (channel) {
    case 0:
      return ZtVector(3, 0, 1.0, 0.0, -0.55);
    case 1:
    case 3:
      return ZtVector(3, 0, 0.0, 1.0, 0.0);
    case 2:
      return ZtVector(3, 0, 0.0, 0.0, 1.0);
    default:
      return ZtVector(3, 0, 1.0, 1.0, 1.0);
  }
}

// The ink channel whose normalised weights see paper and solid furthest
// apart; -1 when none sees them apart.
int MostContrastingInk(const ZtVector& paperXYZ, const ZtVector& solidXYZ) {
  int best = -1;
  double bestValue = 0;
  for (int k = 0; k < kInkChannels; ++k) {
    const ZtVector w = InkWeights(k);
    const double value = std::fabs((w / w.Sum()) * (paperXYZ - solidXYZ));
    if (value > bestValue) {
      best = k;
      bestValue = value;
    }
  }
  return best;
}

ZtVector ToXYZ(const ZtVector& c) {
  return ZtColorConversion(ZtSpace::XYZ, c);
}

}  // namespace

double ZtDotGain(const ZtVector& paper, const ZtVector& solid, const ZtVector& tint, double nominal,
                 int channel) {
  if (AllDensities(paper, solid, tint)) return ZtMurrayDavisDotGain(paper, solid, tint, nominal, channel);
  return ZtCIEDotGain(paper, solid, tint, nominal, channel);
}

double ZtMurrayDavisDotGain(const ZtVector& paper, const ZtVector& solid, const ZtVector& tint,
                            double nominal, int channel) {
  const ZtVector dp = ZtColorConversion(ZtSpace::DENS, paper);
  const ZtVector ds = ZtColorConversion(ZtSpace::DENS, solid);
  const ZtVector dt = ZtColorConversion(ZtSpace::DENS, tint);
  const int k = channel >= 0 && channel < kInkChannels ? channel : DensestChannel(dp, ds);
  if (!(dp[k] < dt[k])) return -nominal;
  if (!(dt[k] < ds[k])) return 1 - nominal;
  return (1 - std::pow(10.0, dp[k] - dt[k])) / (1 - std::pow(10.0, dp[k] - ds[k])) - nominal;
}

double ZtCIEDotGain(const ZtVector& paper, const ZtVector& solid, const ZtVector& tint, double nominal,
                    int channel) {
  const ZtVector paperXYZ = ToXYZ(paper), solidXYZ = ToXYZ(solid), tintXYZ = ToXYZ(tint);
  if (channel < 0) channel = MostContrastingInk(paperXYZ, solidXYZ);
  const ZtVector w = InkWeights(channel);
  const double p = w * paperXYZ, s = w * solidXYZ, t = w * tintXYZ;
  if (p == s) return 0;
  return std::fabs(p - t) / (std::fabs(s - t) + std::fabs(p - t)) - nominal;
}

namespace {

// Tries factors from start in steps of step, at most 49 of them: a better
// candidate is kept, one more than twice as far off as the best ends the run.
void SearchStrength(const ZtVector& target, const ZtVector& sample, const ZtVector& paper, double start,
                    double step, const ZtColorDifference& difference, ZtVector& result, double& best,
                    double& factor) {
  double f = start;
  for (int i = 0; i < 49; ++i, f += step) {
    const ZtVector candidate = ZtMixInkTrafo::CalcColorDensity(sample, paper, f);
    const double e = difference.Delta(target, candidate);
    if (e < best) {
      result = candidate;
      best = e;
      factor = f;
    } else if (e > 2 * best) {
      return;
    }
  }
}

}  // namespace

double ZtBestMatch(const ZtVector& target, const ZtVector& sample, const ZtVector& paper, ZtVector& result,
                   const ZtColorDifference& difference) {
  result = sample;
  double best = difference.Delta(target, result);
  double factor = 1.0;
  SearchStrength(target, sample, paper, 0.99, -0.01, difference, result, best, factor);
  SearchStrength(target, sample, paper, 1.01, 0.01, difference, result, best, factor);
  return factor;
}
