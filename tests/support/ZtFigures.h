#ifndef TESTS_SUPPORT_ZTFIGURES_H
#define TESTS_SUPPORT_ZTFIGURES_H

// Figures of a road test (a whole calibration or profile run), printed
// beside their targets so that a run's output can be compared with a peer's,
// and checked.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zttest {

// Prints the figure beside its target and checks that it stays within it.
inline void Figure(const std::string& name, double value, double target) {
  std::printf("  %-58s %10.5g   target <= %g\n", name.c_str(), value, target);
  EXPECT_LE(value, target) << name;
}

// A target the method cannot reach: the figure is printed beside the target
// and checked against what the method reaches, with a small margin.
inline void FigureBeyondReach(const std::string& name, double value, double target, double reached) {
  std::printf("  %-58s %10.5g   target <= %g (not reached), bound %g\n", name.c_str(), value, target,
              reached);
  EXPECT_LE(value, reached) << name;
}

// Prints the figure beside its target and checks that it is near it.
inline void FigureNear(const std::string& name, double value, double target, double tolerance) {
  std::printf("  %-58s %10.5g   target %g +- %g\n", name.c_str(), value, target, tolerance);
  EXPECT_NEAR(value, target, tolerance) << name;
}

}  // namespace zttest

#endif
