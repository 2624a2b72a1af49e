// The words of a calibration that misses its tone curve, held against the
// display itself at the corners of the targets the pages offer: the lowest
// luminance, the warmest and magenta whites, the steepest curve and raised
// blacks on the three displays the road plays. The grays the run names are
// those that lie beyond ΔE2000 1 of the curve at all 256 levels, judged
// by the test's own model of the display through the card the run left
// and the curve's definition (support/ZtRoadOracle.h), never through the
// library; the figure and the target the words give are the ones that
// model gives; a cause names the display's own black at its own
// luminance, never a black the run made; one gray is "Gray". Where the
// display shows the curve the run reaches it, and the saved profile
// describes the display wherever the calibration left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "MCLib/MCTargets.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtFigures.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtRoadTargets.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorappmisswords_test {

using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplay;
using zttest::RoadDisplays;
using zttest::RoadOracle;
using zttest::RoadTargets;

constexpr double kTolerance = 1.0;
// The run judges the grays through its own model of the display made from
// the patches it measured; near the tolerance that model and the display
// may fall on either side of it.
constexpr double kEdgeSlack = 0.1;
// The targets page's field of a white typed as x y.
constexpr long kXY = MCTargets::kWhiteXY;

// What the words say of the grays: the levels named, the worst figure,
// the worst gray's luminance and target; none named: named is empty.
struct SaidGrays {
  std::set<int> named;
  bool one = false;  // said as "Gray N misses"
  double worst = 0;
  int worstLevel = -1;
  double shown = 0, target = 0;
};

// "0 to 172, 180 and 190" as levels.
std::set<int> Levels(std::string list) {
  std::set<int> levels;
  for (size_t at = list.find(" and "); at != std::string::npos; at = list.find(" and "))
    list.replace(at, 5, ", ");
  size_t from = 0;
  while (from <= list.size()) {
    const size_t comma = list.find(", ", from);
    const std::string run = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const size_t to = run.find(" to ");
    const int first = std::atoi(run.c_str());
    const int last = to == std::string::npos ? first : std::atoi(run.c_str() + to + 4);
    for (int level = first; level <= last; ++level) levels.insert(level);
    if (comma == std::string::npos) break;
    from = comma + 2;
  }
  return levels;
}

SaidGrays GraysSaid(const std::string& words) {
  SaidGrays said;
  size_t start = words.find("The grays ");
  size_t end = words.find(" miss the tone curve", start);
  size_t list = start + 10;
  if (start == std::string::npos || end == std::string::npos) {
    start = words.find("Gray ");
    end = words.find(" misses the tone curve", start);
    list = start + 5;
    said.one = true;
  }
  if (start == std::string::npos || end == std::string::npos) return SaidGrays{};
  said.named = Levels(words.substr(list, end - list));
  const size_t by = words.find(" by ", end);
  const size_t up = words.find("up to ", end);
  said.worst = std::strtod(words.c_str() + (said.one ? by + 4 : up + 6), nullptr);
  const size_t gray = words.find("(gray ", end);
  char* next = nullptr;
  said.worstLevel = static_cast<int>(std::strtol(words.c_str() + gray + 6, &next, 10));
  said.shown = std::strtod(std::strstr(next, "shows ") + 6, &next);
  said.target = std::strtod(std::strstr(next, "target ") + 7, nullptr);
  return said;
}

struct Corner {
  const char* what;
  RoadDisplay display;
  RoadTargets targets;
  // What the run reaches where it misses the curve though the display
  // shows it (0: the tolerance), and what the profile reaches (0: the
  // tolerance).
  double graysReached = 0;
  double profileReached = 0;
  bool displayShowsTheCurve = false;
};

// The run's last words.
std::string Words(const Road::Run& run) {
  return run.infos.empty() ? std::string() : run.infos.back();
}

// What is untrue in the words of a run against the test's own model; empty
// when nothing is.
std::string Untrue(const Road::Run& run, const RoadOracle::Figures& f, RoadDisplay display) {
  std::string problems;
  const auto problem = [&](const std::string& what) { problems += "    " + what + "\n"; };
  const std::string words = Words(run);
  const SaidGrays said = GraysSaid(words);
  const std::vector<int> beyond = zttest::RoadPrinting::GraysBeyond(f, kTolerance);
  for (size_t level = 0; level < f.grayDEAtWhite.size(); ++level) {
    const double e = f.grayDEAtWhite[level];
    const bool named = said.named.count(static_cast<int>(level)) > 0;
    if (e > kTolerance + kEdgeSlack && !named)
      problem(ZtFormat("gray %d misses the curve by %.2f and is not named", int(level), e));
    if (named && e < kTolerance - kEdgeSlack)
      problem(ZtFormat("gray %d is named, and lies %.2f from the curve", int(level), e));
  }
  if (!beyond.empty() && words.find("The calibration was successful.") != std::string::npos)
    problem("the run says it was successful with grays off the curve");
  if (said.named.empty()) return problems;
  if (said.one != (said.named.size() == 1)) problem("one gray and \"Gray\" go together: " + words);
  if (std::fabs(said.worst - f.grayMaxAtWhite) > 0.05 + kEdgeSlack)
    problem(ZtFormat("the words give %.1f as the largest, the display %.3f", said.worst, f.grayMaxAtWhite));
  const size_t w = static_cast<size_t>(said.worstLevel);
  if (w < f.targetYAtWhite.size()) {
    const double target = f.targetYAtWhite[w], shown = f.grayYAtWhite[w];
    if (std::fabs(said.target - target) > 0.0005 + 0.01 * target)
      problem(ZtFormat("gray %d's target is %.4f cd/m2 by the curve's definition, the words say %.3f",
                       said.worstLevel, target, said.target));
    if (std::fabs(said.shown - shown) > 0.0005 + 0.01 * shown)
      problem(ZtFormat("gray %d shows %.4f cd/m2, the words say %.3f", said.worstLevel, shown, said.shown));
  } else {
    problem("the words name no gray as the worst: " + words);
  }
  // A black named as the display's is its own, at its own luminance.
  const std::string darker = "nothing darker than its own black, ";
  const size_t at = words.find(darker);
  if (at != std::string::npos) {
    const double own = RoadDisplays::NativeColour(display, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0))[1];
    const double named = std::strtod(words.c_str() + at + darker.size(), nullptr);
    if (std::fabs(named - own) > 0.0005 + 0.02 * own)
      problem(ZtFormat("the words name %.3f cd/m2 as the display's own black, which is %.3f", named, own));
  }
  if (words.find("nothing darker than its black") != std::string::npos)
    problem("a black of the run given as the display's: " + words);
  return problems;
}

// A figure held to the tolerance, or to what the method reaches where it
// cannot reach the tolerance (reached above 0).
void Held(const std::string& name, double value, double reached) {
  if (reached > 0) {
    zttest::FigureBeyondReach(name, value, kTolerance, reached);
  } else {
    zttest::Figure(name, value, kTolerance);
  }
}

class PravikMonitorAppMissWordsTest : public zttest::RoadTest {
 protected:
  void RunCorners(const std::vector<Corner>& corners) {
    const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
    int n = 0;
    for (const Corner& c : corners) {
      const zttest::ScopedRoadHome own(home.Path("corner-" + std::to_string(++n)), c.display);
      const Road::Run run = road.Calibrate(2, "Corner", 2, c.targets);
      const std::string command = Road::CommandLine(c.display, c.targets);
      std::printf("  %s: %s\n    %s\n", c.what, command.c_str(), Words(run).c_str());
      std::string alerts;
      for (const std::string& alert : run.alerts) alerts += " " + alert;
      ASSERT_TRUE(run.finished && run.success == 1 && !run.profilePath.empty())
          << command << ", " << run.beats << " heartbeats:" << alerts;
      const RoadOracle::Figures f =
          RoadOracle::Measure(c.display, road.Patches(), run.profilePath, c.targets);
      ASSERT_TRUE(f.profile.read) << command;
      EXPECT_EQ(Untrue(run, f, c.display), "") << c.what << ": " << command << "\n  " << Words(run);
      if (c.displayShowsTheCurve)
        Held("    grays to the curve at the white reached, dE2000 largest", f.grayMaxAtWhite, c.graysReached);
      const double profile = std::max({f.profileMax, f.profile.grayMax, f.profile.colourMax});
      Held("    profile against the display (patch set, 256 grays, cube), dE2000 largest", profile,
           c.profileReached);
    }
  }
};

// Misses the display cannot help: a raised black or a display black of
// another colour than the white, a white on the gamut's edge.
TEST_F(PravikMonitorAppMissWordsTest, TheWordsOfAMissHoldToTheDisplay) {
  RunCorners({
      {"a magenta white on the realistic display's edge over a raised black",
       RoadDisplay::kRealistic,
       {.whiteField = kXY,
        .whiteText = "0.4000 0.1978",
        .tone = 3200,
        .luminance = 20,
        .black = "1.0",
        .profileType = 1,
        .adaptation = 2}},
      {"a warm white over a raised black on the wide display, L*",
       RoadDisplay::kWide,
       {.kelvin = 3000, .tone = -2, .luminance = 20, .black = "0.5", .profileType = 2, .adaptation = 1}},
      {"a cyan white beyond the wide display's own",
       RoadDisplay::kWide,
       {.whiteField = kXY, .whiteText = "0.17 0.39"}},
      {"a magenta white on the realistic display's edge at the lowest black",
       RoadDisplay::kRealistic,
       {.whiteField = kXY,
        .whiteText = "0.4000 0.1978",
        .tone = 3200,
        .luminance = 40,
        .black = "-1",
        .profileType = 1,
        .adaptation = 4},
       0,
       2.42},
      {"the warmest white over a raised black on the wide display",
       RoadDisplay::kWide,
       {.kelvin = 2000, .tone = 3200, .luminance = 20, .black = "0.5", .profileType = 0, .adaptation = 2}},
  });
}

// The sRGB display (no black of its own) at warm whites, the lowest
// luminance and the steepest and flattest curves: it shows every gray of
// the curve, and the run reaches them.
TEST_F(PravikMonitorAppMissWordsTest, WhereTheDisplayShowsTheCurveTheRunReachesIt) {
  RunCorners({
      {"2000 K at 20 cd/m2, gamma 3.2",
       RoadDisplay::kSRGBProfile,
       {.kelvin = 2000, .tone = 3200, .luminance = 20, .black = "-1", .profileType = 2, .adaptation = 3},
       0,
       0,
       true},
      {"2200 K at 21 cd/m2, gamma 3.2",
       RoadDisplay::kSRGBProfile,
       {.kelvin = 2200, .tone = 3200, .luminance = 21, .black = "0", .profileType = 2, .adaptation = 2},
       0,
       0,
       true},
      {"2500 K at 21 cd/m2, gamma 1.6",
       RoadDisplay::kSRGBProfile,
       {.kelvin = 2500, .tone = 1600, .luminance = 21, .black = "0", .profileType = 0, .adaptation = 3},
       0,
       0,
       true},
  });
}

}  // namespace pravikmonitorappmisswords_test
