#include "MCLib/MCReachedGrays.h"

#include <algorithm>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"

void MCReachedGrays::Add(double level, const ZtVector& reached, const ZtVector& target) {
  mLevels.push_back(level);
  mReached.push_back(reached);
  mTargets.push_back(target);
}

double MCReachedGrays::Difference(int i) const {
  const ZtVector a = ZtCIEBaseConversion::XYZ2Lab(Reached(i), mWhite);
  const ZtVector b = ZtCIEBaseConversion::XYZ2Lab(Target(i), mWhite);
  return ZtColorDifference(kZtDeltaE2000).Delta(a, b);
}

std::vector<int> MCReachedGrays::Missed(double tolerance) const {
  std::vector<int> missed;
  for (int i = 0; i < Count(); ++i)
    if (Difference(i) > tolerance) missed.push_back(i);
  std::sort(missed.begin(), missed.end(), [this](int a, int b) { return Level(a) < Level(b); });
  return missed;
}

ZtVector MCReachedGrays::BlackAtWhite(const ZtVector& black, const ZtVector& white, double raisedY) {
  const double whiteSquared = white[0] * white[0] + white[1] * white[1] + white[2] * white[2];
  double part = 0;
  if (raisedY > 0 && white[1] > 0) {
    part = raisedY / white[1];
  } else if (whiteSquared > 0) {
    part = (black[0] * white[0] + black[1] * white[1] + black[2] * white[2]) / whiteSquared;
  }
  ZtVector neutral(3, ZtSpace::XYZ, part * white[0], part * white[1], part * white[2]);
  return neutral;
}
