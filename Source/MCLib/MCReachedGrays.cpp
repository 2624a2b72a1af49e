/*
 * Keeps each gray's reached colour beside its target and judges the distance as ΔE2000 relative to
 * one common white. Add fills parallel vectors, so an index means the same gray in all of them.
 * Missed picks indices by tolerance, and Worst and LevelList work on such a list of indices, not
 * on levels.
 */
#include "MCLib/MCReachedGrays.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"

void MCReachedGrays::Add(double level, const ZtVector& reached, const ZtVector& target,
                         const ZtVector& fromShownEnds, const ZtVector& nearestShown) {
  mLevels.push_back(level);
  mReached.push_back(reached);
  mTargets.push_back(target);
  // With the target standing in, DifferenceFromShownEnds equals Difference; in the next line it
  // makes TargetBeyondDisplay 0.
  mFromShownEnds.push_back(fromShownEnds.GetDim() == 3 ? fromShownEnds : target);
  mNearestShown.push_back(nearestShown.GetDim() == 3 ? nearestShown : target);
}

double MCReachedGrays::DeltaE2000(const ZtVector& a, const ZtVector& b, const ZtVector& white) {
  return ZtColorDifference(kZtDeltaE2000)
      .Delta(ZtCIEBaseConversion::XYZ2Lab(a, white), ZtCIEBaseConversion::XYZ2Lab(b, white));
}

double MCReachedGrays::Difference(int i) const {
  return DeltaE2000(Reached(i), Target(i), mWhite);
}

double MCReachedGrays::DifferenceFromShownEnds(int i) const {
  return DeltaE2000(Reached(i), mFromShownEnds[static_cast<size_t>(i)], mWhite);
}

double MCReachedGrays::TargetBeyondDisplay(int i) const {
  return DeltaE2000(Target(i), mNearestShown[static_cast<size_t>(i)], mWhite);
}

std::vector<int> MCReachedGrays::Missed(double tolerance) const {
  std::vector<int> missed;
  for (int i = 0; i < Count(); ++i)
    if (Difference(i) > tolerance) missed.push_back(i);
  // Grays may be added in any order, but LevelList only joins levels that ascend by one from entry
  // to entry.
  std::sort(missed.begin(), missed.end(), [this](int a, int b) { return Level(a) < Level(b); });
  return missed;
}

int MCReachedGrays::Worst(const std::vector<int>& which) const {
  int worst = -1;
  double largest = -std::numeric_limits<double>::infinity();
  for (int i : which) {
    const double d = Difference(i);
    // Strictly greater: of equal differences the first in the list wins.
    if (d > largest) {
      largest = d;
      worst = i;
    }
  }
  return worst;
}

std::string MCReachedGrays::LevelList(const std::vector<int>& which) const {
  // Runs of levels that follow each other (a step of one level), each said
  // as its ends; a run of two as both levels.
  std::vector<std::string> runs;
  // Levels 0, 1, 2, 5, 6, 9 give the runs "0 to 2", "5", "6" and "9", said as "0 to 2, 5, 6 and
  // 9".
  for (size_t k = 0; k < which.size();) {
    size_t end = k;
    while (end + 1 < which.size() && Level(which[end + 1]) - Level(which[end]) == 1) ++end;
    const double first = Level(which[k]), last = Level(which[end]);
    if (end == k) {
      runs.push_back(ZtFormat("%.0f", first));
    } else if (end == k + 1) {
      runs.push_back(ZtFormat("%.0f", first));
      runs.push_back(ZtFormat("%.0f", last));
    } else {
      runs.push_back(ZtFormat("%.0f to %.0f", first, last));
    }
    k = end + 1;
  }
  std::string list;
  for (size_t k = 0; k < runs.size(); ++k) {
    if (k > 0) list += k + 1 == runs.size() ? " and " : ", ";
    list += runs[k];
  }
  return list;
}

ZtVector MCReachedGrays::BlackAtWhite(const ZtVector& black, const ZtVector& white, double raisedY) {
  const double whiteSquared = white[0] * white[0] + white[1] * white[1] + white[2] * white[2];
  double part = 0;
  // A raised black of 0.5 under a white of Y 100 gives the part 0.005, so the result has exactly
  // the Y asked for.
  if (raisedY > 0 && white[1] > 0) {
    part = raisedY / white[1];
  } else if (whiteSquared > 0) {
    // Black (0.2, 0.1, 0.2) on white (90, 100, 80) gives 44 / 24500, about 0.0018, and so a Y of
    // about 0.18 rather than the measured 0.1. An all-zero white skips the division and yields
    // zero.
    part = (black[0] * white[0] + black[1] * white[1] + black[2] * white[2]) / whiteSquared;
  }
  ZtVector neutral(3, ZtSpace::XYZ, part * white[0], part * white[1], part * white[2]);
  return neutral;
}
