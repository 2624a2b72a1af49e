// The application road at the edges of the space of targets the pages
// take, on the three displays the road plays (the realistic one, colord's
// sRGB display and the wide display whose channels differ): the lowest and
// highest luminance with and without a raised black, the lowest black,
// whites on the locus at both ends of its range, on the display's gamut
// edge and just outside it, the lowest and highest gamma the page offers.
// Each set runs the road at the fastest speed (support/ZtRoadDriver.h).
// The run either calibrates and saves a profile of the display as it
// stands, saying in true words which targets it missed and by how much, or
// refuses before it starts; lcms2 reads the saved profile, held against the
// display's own model through the card the run left (the kit's, never the
// library's). The random sets of PravikMonitorAppTargetSweepTest stay
// inside the space; these stand on its edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MCLib/MCTargets.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtToneCurves.h"
#include "support/ZtFigures.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadTargets.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapptargetedges_test {

using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplay;
using zttest::RoadDisplays;
using zttest::RoadOracle;
using zttest::RoadTargets;

// The targets page's field of a white typed as x y.
constexpr long kXY = MCTargets::kWhiteXY;

// The profile within ΔE2000 1 of the display at every gray and colour, the
// white it names the display's within 0.001 in x y; a white's luminance
// counts as reached within 3 % (1 cd/m² at least), its chromaticity within
// 0.004 in u'v', a raised black within 10 % (0.01 cd/m² at least).
constexpr double kMaxDeltaE = 1.0;
constexpr double kWhiteDistance = 0.001;
constexpr double kUV = 0.004;
// The 17 grays are held to kMaxDeltaE of the tone curve where the display
// shows the curve's black at the white's colour (a peer calibrator reaches
// 0.5).

struct Edge {
  const char* what;
  RoadDisplay display;
  RoadTargets targets;
  // Where the grays miss the tone curve though the display shows its black
  // at the white's colour: what the calibration reaches (0: it reaches
  // kMaxDeltaE). The run still says which grays it missed.
  double graysReached = 0;
};

double UVDistance(const ZtVector& a, const ZtVector& b) {
  const std::array<double, 2> p = RoadOracle::UV(a), q = RoadOracle::UV(b);
  return std::hypot(p[0] - q[0], p[1] - q[1]);
}

// The number said after words in the run's texts; NaN when none says them.
double SaidAfter(const Road::Run& run, const std::string& words) {
  for (const std::string& info : run.infos) {
    const size_t at = info.find(words);
    if (at != std::string::npos) return std::strtod(info.c_str() + at + words.size(), nullptr);
  }
  return std::nan("");
}

// The number said just before words; NaN when none says them.
double SaidBefore(const Road::Run& run, const std::string& words) {
  for (const std::string& info : run.infos) {
    const size_t at = info.find(words);
    if (at == std::string::npos) continue;
    const size_t from = info.rfind(' ', at - 1);
    return std::strtod(info.c_str() + (from == std::string::npos ? 0 : from + 1), nullptr);
  }
  return std::nan("");
}

// What went wrong with an edge, one line each; empty when nothing did.
std::string Check(const Road& road, const std::string& home, const Edge& edge, double& largest,
                  double& grays) {
  std::string problems;
  const auto problem = [&](const std::string& what) { problems += "    " + what + "\n"; };
  const zttest::ScopedRoadHome own(home, edge.display);
  const RoadTargets& t = edge.targets;
  const Road::Run run = road.Calibrate(2, "Edge", 4, t);
  for (const std::string& alert : run.alerts) problem("alert: " + alert);
  if (run.refused || !run.finished || run.success != 1 || run.profilePath.empty()) {
    problem(ZtFormat("no calibration with a saved profile (%d heartbeats)", run.beats));
    return problems;
  }
  const RoadOracle::Figures f = RoadOracle::Measure(edge.display, road.Patches(), run.profilePath, t);
  const RoadOracle::ProfileFigures& p = f.profile;
  if (!p.read) {
    problem("lcms2 reads no display profile with a luminance from " + run.profilePath);
    return problems;
  }
  // A profile of the display as it stands.
  largest = std::max(p.grayMax, p.colourMax);
  grays = f.grayMaxAtWhite;
  if (p.grayMax > kMaxDeltaE)
    problem(ZtFormat("the profile misses gray %d by dE2000 %.2f", p.grayMaxAt, p.grayMax));
  if (p.colourMax > kMaxDeltaE)
    problem(ZtFormat("the profile misses %s by dE2000 %.2f", p.colourMaxAt.GetString("%.0f ").c_str(),
                     p.colourMax));
  if (p.whiteDistance > kWhiteDistance)
    problem(ZtFormat("the profile's white lies %.4f in x y from the display's", p.whiteDistance));

  // True words: what was missed is said with what was reached; what was
  // reached is not said to be missed; nothing missed is a success.
  const ZtVector& white = p.displayWhite;
  bool missed = false;
  const double saidWhite = SaidAfter(run, "The white reaches ");
  if (t.luminance > 0 && std::fabs(white[1] - t.luminance) > std::max(1.0, 0.03 * t.luminance)) {
    missed = true;
    if (!(std::fabs(saidWhite - white[1]) <= 0.051))
      problem(ZtFormat("the white reaches %.2f cd/m2 of %g, and the run says %g", white[1], t.luminance,
                       saidWhite));
  } else if (!std::isnan(saidWhite)) {
    problem(ZtFormat("the run says the white reaches %g cd/m2, which is the target %g reached (%.2f)",
                     saidWhite, t.luminance, white[1]));
  }
  const double whiteOff = UVDistance(white, RoadOracle::TargetOf(t, white, p.displayBlack).white);
  if (whiteOff > kUV) {
    missed = true;
    const double said = SaidBefore(run, " in u'v' from the target");
    if (!(std::fabs(said - whiteOff) <= 0.0002))
      problem(
          ZtFormat("the white point lies %.4f in u'v' from the target, and the run says %g", whiteOff, said));
  } else if (Road::Said(run, "The white point is")) {
    problem(ZtFormat("the run says the white point missed, %.4f in u'v' from the target", whiteOff));
  }
  const double black = std::atof(t.black.c_str());
  const ZtVector ownBlack =
      RoadDisplays::NativeColour(edge.display, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0));
  if (black > ownBlack[1]) {
    const ZtVector& shown = p.displayBlack;
    const bool short_ = std::fabs(shown[1] - black) > std::max(0.01, 0.1 * black);
    const bool tinted = UVDistance(shown, white) > kUV;
    if (short_ || tinted) {
      missed = true;
      if (!Road::Said(run, "The black"))
        problem(
            ZtFormat("the black reaches %.3f cd/m2 of %g, %.4f in u'v' from the white's colour, and "
                     "nothing says so",
                     shown[1], black, UVDistance(shown, white)));
    }
  }
  // The tone curve at the white reached: within ΔE2000 1 where the display
  // shows the curve's black at the white's colour, and every miss said.
  if (whiteOff <= kUV) {
    const ZtVector& shownBlack = p.displayBlack;
    const bool blackAtWhite = shownBlack[1] <= 0 || UVDistance(shownBlack, white) <= kUV;
    const bool saidGrays = Road::Said(run, "miss the tone curve");
    if (f.grayMaxAtWhite > kMaxDeltaE) {
      missed = true;
      if (blackAtWhite && f.grayMaxAtWhite > std::max(kMaxDeltaE, edge.graysReached))
        problem(
            ZtFormat("gray %d misses the tone curve by dE2000 %.2f, its black shown at the white's colour",
                     f.grayMaxAtWhiteLevel, f.grayMaxAtWhite));
      if (!saidGrays)
        problem(ZtFormat("gray %d misses the tone curve by dE2000 %.2f, and nothing says so",
                         f.grayMaxAtWhiteLevel, f.grayMaxAtWhite));
    } else if (saidGrays && f.grayMaxAtWhite < 0.5 * kMaxDeltaE) {
      problem(ZtFormat("the run says grays miss the tone curve, which every gray reaches (%.2f)",
                       f.grayMaxAtWhite));
    }
  }
  if (!missed && !Road::Said(run, "The calibration was successful."))
    problem("every target is reached, and the run does not say it was successful: " +
            (run.infos.empty() ? std::string() : run.infos.back()));
  return problems;
}

std::string CommandLine(const Edge& edge) {
  return Road::CommandLine(edge.display, edge.targets);
}

// The edges of one display: luminance, black, gamma and whites on and
// beside the locus and the gamut. onEdge and outside are whites (x y) on
// the display's red-blue edge and just beyond it.
std::vector<Edge> EdgesOf(RoadDisplay d, const char* onEdge, const char* outside) {
  return {
      {"the lowest luminance", d, {.luminance = 20}},
      {"the lowest luminance over a raised black", d, {.luminance = 20, .black = "0.5"}},
      {"the lowest luminance at 5000 K", d, {.kelvin = 5000, .luminance = 20}},
      {"the lowest luminance over the highest black", d, {.luminance = 20, .black = "10"}},
      {"the highest luminance", d, {.luminance = 1000}},
      {"Maximum over a raised black", d, {.luminance = 0, .black = "2"}},
      {"the lowest gamma over the lowest black",
       d,
       {.tone = ZtToneCurves::kLowestOfferedGamma, .black = "-1"}},
      {"the highest gamma", d, {.tone = ZtToneCurves::kHighestOfferedGamma}},
      {"the highest gamma at the lowest luminance",
       d,
       {.tone = ZtToneCurves::kHighestOfferedGamma, .luminance = 20}},
      {"the locus at its warm end", d, {.kelvin = 2000}},
      {"the locus at its cold end", d, {.kelvin = 9500}},
      {"a white on the gamut's red-blue edge", d, {.whiteField = kXY, .whiteText = onEdge}},
      {"a white just outside the gamut", d, {.whiteField = kXY, .whiteText = outside}},
  };
}

class PravikMonitorAppTargetEdgesTest : public zttest::RoadTest {
 protected:
  void RunEdges(const std::vector<Edge>& edges) {
    const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
    int n = 0;
    for (const Edge& edge : edges) {
      double largest = 0, grays = 0;
      const std::string problems =
          Check(road, home.Path("edge-" + std::to_string(++n)), edge, largest, grays);
      std::printf("  %s: %s\n", edge.what, CommandLine(edge).c_str());
      zttest::Figure("    profile against the display, dE2000 largest", largest, kMaxDeltaE);
      if (edge.graysReached > 0) {
        zttest::FigureBeyondReach("    grays to the tone curve at the white reached, dE2000 largest", grays,
                                  kMaxDeltaE, edge.graysReached);
      } else {
        std::printf("      grays to the tone curve at the white reached, dE2000 largest %.3f (a peer: 0.5)\n",
                    grays);
      }
      EXPECT_EQ(problems, "") << edge.what << ": " << CommandLine(edge);
    }
  }
};

// sRGB's red (0.64 0.33) and blue (0.15 0.06): x 0.40 lies on the edge at
// y 0.1978.
TEST_F(PravikMonitorAppTargetEdgesTest, TheRealisticDisplay) {
  RunEdges(EdgesOf(RoadDisplay::kRealistic, "0.4000 0.1978", "0.4203 0.2006"));
}

TEST_F(PravikMonitorAppTargetEdgesTest, TheSRGBDisplay) {
  std::vector<Edge> edges = EdgesOf(RoadDisplay::kSRGBProfile, "0.4000 0.1978", "0.4203 0.2006");
  RunEdges(edges);
}

// The wide display's red (0.690 0.305) and blue (0.150 0.050): x 0.42
// lies on the edge at y 0.1775.
TEST_F(PravikMonitorAppTargetEdgesTest, TheWideDisplay) {
  std::vector<Edge> edges = EdgesOf(RoadDisplay::kWide, "0.4200 0.1775", "0.4200 0.1700");
  edges.push_back({"the lowest gamma beyond the display's white, magenta",
                   RoadDisplay::kWide,
                   {.whiteField = kXY,
                    .whiteText = "0.4203 0.2006",
                    .tone = ZtToneCurves::kLowestOfferedGamma,
                    .luminance = 170.8}});
  RunEdges(edges);
}

// Each profile type at whites far from the display's own, magenta and red,
// where adapting the display's colours to D50 moves green's X below 0.
TEST_F(PravikMonitorAppTargetEdgesTest, ProfileTypesAtMagentaAndRedWhites) {
  using D = RoadDisplay;
  constexpr int kBradford = 2, kCat02 = 4;
  const struct {
    D display;
    const char* white;
    long tone;
    double luminance;
    double graysReached;  // see Edge
  } whites[] = {
      {D::kSRGBProfile, "0.4303 0.2680", 2900, 83.2, 0},
      {D::kRealistic, "0.4203 0.2006", 2200, 100, 0},
      {D::kWide, "0.4203 0.2006", 1600, 170.8, 0},
      {D::kWide, "0.5500 0.3300", 2200, 100, 0},
  };
  std::vector<Edge> edges;
  for (const auto& w : whites) {
    for (int type : {0, 1, 2}) {
      for (int adaptation : {kBradford, kCat02})
        edges.push_back({"a magenta or red white",
                         w.display,
                         {.whiteField = kXY,
                          .whiteText = w.white,
                          .tone = w.tone,
                          .luminance = w.luminance,
                          .profileType = type,
                          .adaptation = adaptation},
                         w.graysReached});
    }
  }
  RunEdges(edges);
}

}  // namespace pravikmonitorapptargetedges_test
