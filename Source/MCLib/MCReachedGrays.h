#ifndef MCLIB_MCREACHEDGRAYS_H
#define MCLIB_MCREACHEDGRAYS_H

#include <cstddef>
#include <string>
#include <vector>

#include "ZtMath/ZtVector.h"

// The grays a calibration left on the display beside their targets: each
// level (0 to 255) with the XYZ reached through the calibration and the XYZ
// of the tone curve asked for, from the curve's black (a raised black asked
// for, else the display's own black at the white's colour) to the white
// reached (absolute XYZ, Y in cd/m²), and how far each lies from its target
// as ΔE2000 relative to that white. Beside each target the same curve
// between the black and the white the display showed, each of its own
// colour: a gray near that one misses because of where those ends lie, not
// because of the curve; and the colour nearest the target that the display
// can show at all: a gray whose target lies farther than that cannot be
// reached.
class MCReachedGrays {
 public:
  MCReachedGrays() = default;
  explicit MCReachedGrays(const ZtVector& white) : mWhite(white) {}

  // A gray; fromShownEnds or nearestShown empty: none, the target stands
  // for it.
  void Add(double level, const ZtVector& reached, const ZtVector& target,
           const ZtVector& fromShownEnds = ZtVector(), const ZtVector& nearestShown = ZtVector());

  int Count() const { return static_cast<int>(mLevels.size()); }
  double Level(int i) const { return mLevels[static_cast<size_t>(i)]; }
  const ZtVector& Reached(int i) const { return mReached[static_cast<size_t>(i)]; }
  const ZtVector& Target(int i) const { return mTargets[static_cast<size_t>(i)]; }
  const ZtVector& White() const { return mWhite; }
  // ΔE2000 of gray i to its target, Lab relative to the white.
  double Difference(int i) const;
  // ΔE2000 of gray i to the curve between the black and white shown.
  double DifferenceFromShownEnds(int i) const;
  // ΔE2000 of gray i's target to the nearest colour the display shows.
  double TargetBeyondDisplay(int i) const;
  // The grays farther from their target than tolerance, darkest first.
  std::vector<int> Missed(double tolerance) const;
  // Of those, the one farthest from its target (-1 for none).
  int Worst(const std::vector<int>& which) const;

  // The display's own black, measured before the calibration raised or
  // moved it (empty when the calibrator did not measure it on its own).
  void SetOwnBlack(const ZtVector& black) { mOwnBlack = black; }
  const ZtVector& OwnBlack() const { return mOwnBlack; }

  // Levels as a reader says them, consecutive levels joined: "0 to 128,
  // 144 and 160 to 192".
  std::string LevelList(const std::vector<int>& which) const;

  // ΔE2000 of two absolute colours, Lab relative to the white.
  static double DeltaE2000(const ZtVector& a, const ZtVector& b, const ZtVector& white);

  // The black at the white's colour that the tone curve starts from: a
  // raised black's luminance where one is asked (raisedY above 0), else the
  // display's own black projected onto the white's colour (least squares).
  static ZtVector BlackAtWhite(const ZtVector& black, const ZtVector& white, double raisedY);

 private:
  ZtVector mWhite;
  ZtVector mOwnBlack;
  std::vector<double> mLevels;
  std::vector<ZtVector> mReached;
  std::vector<ZtVector> mTargets;
  std::vector<ZtVector> mFromShownEnds;
  std::vector<ZtVector> mNearestShown;
};

#endif
