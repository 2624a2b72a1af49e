#ifndef TESTS_SUPPORT_ZTROADPRINTING_H
#define TESTS_SUPPORT_ZTROADPRINTING_H

// The application road's figures and targets in words, for what the road
// tests, benchmarks and the main job's demonstration print.

#include <string>
#include <vector>

#include "support/ZtRoadOracle.h"
#include "support/ZtRoadTargets.h"

namespace zttest {

class RoadPrinting {
 public:
  // The default targets: "6500 K CIE daylight x 0.3128 y 0.3292 at
  // 100 cd/m², gamma 2.2".
  static std::string TargetText();
  // A run's targets: the white (its temperature's chromaticity, as typed, or
  // the display's own), the luminance, the tone curve by the name every
  // page gives it, a raised or lowest black, the profile type and the
  // chromatic adaptation sent.
  static std::string TargetText(const RoadTargets& targets);
  // The label of the white's ΔE2000: the measured white and the target
  // white it is measured against, each by its chromaticity x y.
  static std::string WhiteLabel(const RoadOracle::Figures& f);
  // The figures of ProfileAgainstMeasured under a title: every eighth
  // gray's ΔE2000, where the largest are, and the two blacks.
  static void PrintProfileFigures(const std::string& title, const RoadOracle::ProfileFigures& f);
  // The levels (0 to 255, rising) whose figure in grayDEAtWhite lies beyond
  // the tolerance.
  static std::vector<int> GraysBeyond(const RoadOracle::Figures& f, double tolerance);
  // Rising levels as a reader says them, levels that follow each other as
  // a run: "0 to 128, 144 and 160 to 192" (two in a row: "40 and 41").
  static std::string LevelRuns(const std::vector<int>& levels);
};

}  // namespace zttest

#endif
