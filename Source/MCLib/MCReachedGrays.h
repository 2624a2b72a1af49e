#ifndef MCLIB_MCREACHEDGRAYS_H
#define MCLIB_MCREACHEDGRAYS_H

#include <cstddef>
#include <vector>

#include "ZtMath/ZtVector.h"

// The grays a calibration left on the display beside their targets: each
// level (0 to 255) with the XYZ measured through the calibration and the
// XYZ of the tone curve asked for, from the black at the white's colour to
// the white reached (absolute XYZ, Y in cd/m²), and how far each lies from
// its target as ΔE2000 relative to that white.
class MCReachedGrays {
 public:
  MCReachedGrays() = default;
  explicit MCReachedGrays(const ZtVector& white) : mWhite(white) {}

  void Add(double level, const ZtVector& reached, const ZtVector& target);

  int Count() const { return static_cast<int>(mLevels.size()); }
  double Level(int i) const { return mLevels[static_cast<size_t>(i)]; }
  const ZtVector& Reached(int i) const { return mReached[static_cast<size_t>(i)]; }
  const ZtVector& Target(int i) const { return mTargets[static_cast<size_t>(i)]; }
  // ΔE2000 of gray i to its target, Lab relative to the white.
  double Difference(int i) const;
  // The grays farther from their target than tolerance, darkest first.
  std::vector<int> Missed(double tolerance) const;

  // The black at the white's colour that the tone curve starts from: a
  // raised black's luminance where one is asked (raisedY above 0), else the
  // display's own black projected onto the white's colour (least squares).
  static ZtVector BlackAtWhite(const ZtVector& black, const ZtVector& white, double raisedY);

 private:
  ZtVector mWhite;
  std::vector<double> mLevels;
  std::vector<ZtVector> mReached;
  std::vector<ZtVector> mTargets;
};

#endif
