// The saved profile against the display it describes over the whole space
// of targets the pages take: random target sets (a white by kelvin, x y,
// X Y Z, L*a*b* or the display's own; every tone curve; a luminance from the
// lowest the pages take to beyond the display's, or Maximum; a black of the
// display's own, its lowest or raised; each profile type and chromatic
// adaptation) on two simulated displays, the road's sRGB display and the
// wide display whose channels differ (support/ZtRoadDriver.h). Each set
// runs the application road at the fastest speed; lcms2 reads the saved
// profile, and the display's own model through the card the run left is
// held against it (computed by the kit, never through the library). A
// failing set is shrunk to its simplest failing form and printed as a line
// for SetsFoundBefore, and as the road driver's command line that shows it.
//
// ZT_SWEEP_SEED (default 150) picks the sets, ZT_SWEEP_SETS how many (6 per
// worker), ZT_SWEEP_WORKERS how many processes share them (one per core, at
// least two).

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "MCLib/MCTargets.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtToneCurves.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadTargets.h"
#include "support/ZtWorkerProcesses.h"

namespace pravikmonitorapptargetsweep_test {

using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplay;
using zttest::RoadDisplays;
using zttest::RoadOracle;
using zttest::RoadTargets;

// The goal: the profile within ΔE2000 1 of the display at every gray and
// colour (the aim is 0.5); the white it names the display's within 0.001 in
// x y; a raised black shown within 0.004 in u'v' of the white's colour (a
// just noticeable difference of neighbouring whites) and within 10 % or
// 0.05 cd/m² of its luminance, or said to be missed, as the run says a
// missed target; a luminance the display misses said to be missed.
constexpr double kMaxDeltaE = 1.0;
constexpr double kAimDeltaE = 0.5;
constexpr double kWhiteDistance = 0.001;
constexpr double kBlackUV = 0.004;

struct Set {
  RoadDisplay display = RoadDisplay::kSRGBProfile;
  RoadTargets targets;
  // Whether a raised black must be reached (not merely said to be missed).
  bool mustReachBlack = false;
};

// The road driver's options that run the set.
std::string CommandLine(const Set& set) {
  return Road::CommandLine(set.display, set.targets);
}

// The name of a white's field, as SetsFoundBefore writes it.
const char* FieldName(long field) {
  return field == MCTargets::kWhiteXY    ? "MCTargets::kWhiteXY"
         : field == MCTargets::kWhiteXYZ ? "MCTargets::kWhiteXYZ"
                                         : "MCTargets::kWhiteLab";
}

// The set as a line of SetsFoundBefore: what differs from the defaults.
std::string SourceLine(const Set& set) {
  const RoadTargets& t = set.targets;
  const RoadTargets d;
  std::string fields;
  const auto field = [&](const std::string& text) { fields += (fields.empty() ? "" : ", ") + text; };
  if (t.kelvin != d.kelvin) field(ZtFormat(".kelvin = %ld", t.kelvin));
  if (t.whiteField != d.whiteField) field(ZtFormat(".whiteField = %s", FieldName(t.whiteField)));
  if (t.whiteText != d.whiteText) field(".whiteText = \"" + t.whiteText + "\"");
  if (t.tone != d.tone) field(ZtFormat(".tone = %ld", t.tone));
  if (t.luminance != d.luminance) field(ZtFormat(".luminance = %g", t.luminance));
  if (t.black != d.black) field(".black = \"" + t.black + "\"");
  if (t.profileType != d.profileType) field(ZtFormat(".profileType = %d", t.profileType));
  if (t.adaptation != d.adaptation) field(ZtFormat(".adaptation = %d", t.adaptation));
  return ZtFormat("{%s.targets = {%s}},", set.display == RoadDisplay::kWide ? ".display = D::kWide, " : "",
                  fields.c_str());
}

// The black the display shows: its luminance, and its distance in u'v'
// from the white's colour.
struct BlackFigures {
  double luminance = 0;
  double distance = 0;
};

BlackFigures BlackOf(const RoadOracle::ProfileFigures& p) {
  const std::array<double, 2> white = RoadOracle::UV(p.displayWhite), black = RoadOracle::UV(p.displayBlack);
  return {p.displayBlack[1], std::hypot(white[0] - black[0], white[1] - black[1])};
}

// What went wrong with a set, one line each; empty when nothing did.
struct Outcome {
  std::string problems;
  double grayMax = 0;
  double colourMax = 0;
};

// Runs a set in a private home of its own under homes: nothing a set
// before it chose (a profile type, an adaptation) stays in its settings.
Outcome RunSet(const Road& road, const std::string& homes, const Set& set) {
  Outcome outcome;
  const auto problem = [&](const std::string& what) { outcome.problems += "    " + what + "\n"; };
  static int runs = 0;
  const zttest::ScopedRoadHome home(homes + "/set-" + std::to_string(++runs), set.display);
  const Road::Run run = road.Calibrate(2, "Sweep", 4, set.targets);
  for (const std::string& alert : run.alerts) problem("alert: " + alert);
  if (!run.finished || run.profilePath.empty()) {
    problem(ZtFormat("no saved profile (%d heartbeats)", run.beats));
    return outcome;
  }
  const RoadOracle::Figures f =
      RoadOracle::Measure(set.display, road.Patches(), run.profilePath, set.targets);
  const RoadOracle::ProfileFigures& p = f.profile;
  if (!p.read) {
    problem("lcms2 cannot read " + run.profilePath);
    return outcome;
  }
  outcome.grayMax = p.grayMax;
  outcome.colourMax = p.colourMax;
  if (p.grayMax > kMaxDeltaE)
    problem(ZtFormat("the profile misses gray %d by dE2000 %.2f", p.grayMaxAt, p.grayMax));
  if (p.colourMax > kMaxDeltaE)
    problem(ZtFormat("the profile misses %s by dE2000 %.2f", p.colourMaxAt.GetString("%.0f ").c_str(),
                     p.colourMax));
  if (p.whiteDistance > kWhiteDistance)
    problem(ZtFormat("the profile's white lies %.4f in x y from the display's", p.whiteDistance));

  // A raised black at the white's chromaticity and luminance asked, or
  // said to be missed (where the display cannot show it, or the search for
  // it ends short of it).
  const double black = std::atof(set.targets.black.c_str());
  const double ownBlack =
      RoadDisplays::NativeColour(set.display, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0))[1];
  if (black > ownBlack) {
    const BlackFigures b = BlackOf(p);
    const bool missed = b.distance > kBlackUV || std::fabs(b.luminance - black) > std::max(0.01, 0.1 * black);
    if (missed && (set.mustReachBlack || !Road::Said(run, "The black")))
      problem(ZtFormat("the black reaches %.3f cd/m2 of %.3f, %.4f in u'v' from the white's colour%s",
                       b.luminance, black, b.distance, set.mustReachBlack ? "" : ", and nothing says so"));
  }
  // A luminance the display does not reach is said to be missed.
  if (set.targets.luminance > 0 &&
      std::fabs(f.whiteY - set.targets.luminance) > 1.5 * std::max(1.0, 0.03 * set.targets.luminance) &&
      !Road::Said(run, "The white reaches"))
    problem(
        ZtFormat("the white reaches %.1f cd/m2 of %g, and nothing says so", f.whiteY, set.targets.luminance));
  return outcome;
}

// Set n of a seed: its own random stream, so that it is the same whichever
// process runs it and however many share the run.
std::mt19937 StreamOf(unsigned long seed, long n) {
  std::seed_seq seeds{static_cast<unsigned>(seed), static_cast<unsigned>(seed >> 32),
                      static_cast<unsigned>(n)};
  return std::mt19937(seeds);
}

Set RandomSet(std::mt19937& random, long n) {
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  Set set;
  // The two displays in turn.
  set.display = n % 2 == 0 ? RoadDisplay::kSRGBProfile : RoadDisplay::kWide;
  RoadTargets& t = set.targets;
  const long kelvin = 100 * std::lround(uniform(2000, 9500) / 100);
  const std::array<double, 2> locus = zttest::KelvinXY(static_cast<double>(kelvin));
  // Near the locus, on either side of it.
  const double x = locus[0] + uniform(-0.006, 0.006), y = locus[1] + uniform(-0.006, 0.006);
  switch (pick(10)) {
    case 0:
    case 1:
      t.whiteField = MCTargets::kWhiteXY;
      t.whiteText = ZtFormat("%.4f %.4f", x, y);
      break;
    case 2:
      t.whiteField = MCTargets::kWhiteXYZ;
      t.whiteText = ZtFormat("%.2f %.2f %.2f", 100 * x / y, 100.0, 100 * (1 - x - y) / y);
      break;
    case 3: {
      t.whiteField = MCTargets::kWhiteLab;
      const ZtVector xyz(3, ZtSpace::XYZ, x / y, 1.0, (1 - x - y) / y);
      const double fx = std::cbrt(xyz[0] / 0.9642), fy = 1.0, fz = std::cbrt(xyz[2] / 0.8249);
      t.whiteText = ZtFormat("100 %.2f %.2f", 500 * (fx - fy), 200 * (fy - fz));
      break;
    }
    case 4:
      t.kelvin = 0;
      break;
    default:
      t.kelvin = kelvin;
  }
  // The curves the targets page offers, or a gamma.
  std::vector<long> curves;
  for (const ZtToneCurves::Curve& curve : ZtToneCurves::All())
    if (curve.word) curves.push_back(curve.code);
  t.tone = pick(3) == 0 ? curves[static_cast<size_t>(pick(static_cast<int>(curves.size())))]
                        : 10 * std::lround(uniform(1800, 2600) / 10);
  // From the lowest the pages take to beyond the display's white.
  const double brightest = set.display == RoadDisplay::kWide ? zttest::WideDisplay::kLuminance : 120.0;
  t.luminance = pick(4) == 0 ? 0.0 : std::round(uniform(20, 1.2 * brightest) * 2) / 2;
  switch (pick(5)) {
    case 0:
      t.black = "-1";
      break;
    case 1:
    case 2:
      t.black = ZtFormat("%.2f", uniform(0.05, 2.0));
      break;
    default:
      t.black = "0";
  }
  t.profileType = pick(3);
  t.adaptation = pick(5);
  return set;
}

// The simpler forms of a set, one dimension at a time, towards the road's
// default targets: what shrinking tries.
std::vector<Set> Simpler(const Set& set) {
  std::vector<Set> simpler;
  const auto with = [&](auto change) {
    Set s = set;
    change(s.targets);
    simpler.push_back(s);
  };
  const RoadTargets& t = set.targets;
  const RoadTargets d;
  if (t.adaptation != d.adaptation) with([&](RoadTargets& s) { s.adaptation = d.adaptation; });
  if (t.profileType != d.profileType) with([&](RoadTargets& s) { s.profileType = d.profileType; });
  if (t.black != d.black) with([&](RoadTargets& s) { s.black = d.black; });
  if (t.luminance != d.luminance) with([&](RoadTargets& s) { s.luminance = d.luminance; });
  if (t.luminance != 0 && t.luminance != d.luminance) with([](RoadTargets& s) { s.luminance = 0; });
  if (t.tone != d.tone) with([&](RoadTargets& s) { s.tone = d.tone; });
  if (t.whiteField != 0 || t.kelvin != d.kelvin) {
    // A typed white as the nearest whole 500 K, then as the default.
    const ZtVector typed = t.whiteField != 0 ? RoadOracle::TypedWhite(t) : ZtVector();
    if (t.whiteField != 0) {
      double best = 6500, bestDistance = 1e9;
      for (double k = 2000; k <= 9500; k += 500) {
        const std::array<double, 2> xy = zttest::KelvinXY(k);
        const double distance = std::hypot(xy[0] - typed[0] / typed.Sum(), xy[1] - typed[1] / typed.Sum());
        if (distance < bestDistance) {
          bestDistance = distance;
          best = k;
        }
      }
      with([best](RoadTargets& s) {
        s.whiteField = 0;
        s.whiteText.clear();
        s.kelvin = static_cast<long>(best);
      });
    } else if (t.kelvin % 500 != 0) {
      with([](RoadTargets& s) { s.kelvin = 500 * std::lround(s.kelvin / 500.0); });
    }
    with([&](RoadTargets& s) {
      s.whiteField = d.whiteField;
      s.whiteText = d.whiteText;
      s.kelvin = d.kelvin;
    });
  }
  return simpler;
}

// The simplest form of a failing set that still fails: each simpler form
// is run, and taken while it fails.
Set Shrunk(const Road& road, const std::string& homes, Set set) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const Set& candidate : Simpler(set)) {
      if (RunSet(road, homes, candidate).problems.empty()) continue;
      set = candidate;
      changed = true;
      break;
    }
  }
  return set;
}

class PravikMonitorAppTargetSweepTest : public zttest::RoadTest {};

// Runs sets first, first + step, ... below count; the first failing one is
// shrunk and reported. Prints each set's figures and the worst seen.
void RunSets(const Road& road, const std::string& homes, unsigned long seed, long first, long step,
             long count) {
  double worst = -1;
  std::string worstSet;
  for (long n = first; n < count; n += step) {
    std::mt19937 random = StreamOf(seed, n);
    const Set set = RandomSet(random, n);
    const Outcome outcome = RunSet(road, homes, set);
    std::printf("  set %ld: %s\n    256 grays / colours dE2000 largest %.3f / %.3f\n", n,
                CommandLine(set).c_str(), outcome.grayMax, outcome.colourMax);
    const double largest = std::max(outcome.grayMax, outcome.colourMax);
    if (largest > worst) {
      worst = largest;
      worstSet = CommandLine(set);
    }
    if (outcome.problems.empty()) continue;
    const Set shortest = Shrunk(road, homes, set);
    ADD_FAILURE() << "set " << n << " of seed " << seed << " (ZT_SWEEP_SEED=" << seed << ") fails:\n"
                  << "  " << CommandLine(set) << "\n"
                  << outcome.problems << "its simplest failing form:\n  " << CommandLine(shortest)
                  << "\n  which finds:\n"
                  << RunSet(road, homes, shortest).problems << "  kept in SetsFoundBefore as:\n  "
                  << SourceLine(shortest) << "\n";
    return;
  }
  std::printf("worst of seed %lu: dE2000 %.3f (aim %.1f, limit %.1f) for %s\n", seed, worst, kAimDeltaE,
              kMaxDeltaE, worstSet.c_str());
}

// What a worker said of its failing set, else all it wrote.
std::string WorkersFailure(const std::string& out) {
  const size_t from = out.find("set ");
  if (from == std::string::npos) return out;
  const size_t failing = out.find(" fails:", from);
  if (failing == std::string::npos)
    return out.substr(out.rfind("worst of seed") == std::string::npos ? 0 : out.rfind("worst of seed"));
  const size_t start = out.rfind("set ", failing);
  const size_t to = out.find("[  FAILED", start);
  return out.substr(start, to == std::string::npos ? std::string::npos : to - start);
}

// The sets shared out between worker processes of this program, each with
// a private home of its own: every worker runs every workers-th set from its
// index; each worker's sets and figures go into the log.
zttest::WorkerProcesses Workers(const std::vector<std::string>& settings = {}) {
  return {.prefix = "ZT_SWEEP",
          .settings = settings,
          .timeoutSeconds = 3000,
          .showOutput = true,
          .failureOf = WorkersFailure};
}

// Random target sets: each set's profile true to the display; the first
// failing set of a worker is shrunk and reported.
TEST_F(PravikMonitorAppTargetSweepTest, RandomTargetSetsGiveAProfileTrueToTheDisplay) {
  const unsigned long seed = static_cast<unsigned long>(zttest::EnvNumber("ZT_SWEEP_SEED", 150));
  const long sets = zttest::EnvNumber("ZT_SWEEP_SETS", 6 * Workers().Count());
  if (zttest::EnvNumber("ZT_SWEEP_WORKER", -1) < 0) std::printf("seed %lu: %ld sets\n", seed, sets);
  Workers({"ZT_SWEEP_SETS=" + std::to_string(sets), "ZT_SWEEP_SEED=" + std::to_string(seed)})
      .Run([&](long worker, long workers) {
        const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
        RunSets(road, home.Path("sets"), seed, worker, workers, sets);
      });
}

// Sets found failing, shrunk, kept; each must pass. The comment says what
// each one found; "reach" marks a raised black the display must show at
// the white's chromaticity.
TEST_F(PravikMonitorAppTargetSweepTest, SetsFoundBefore) {
  using D = RoadDisplay;
  const std::vector<Set> kept = {
      // Warm whites: the grays drive blue and green low, in the display's
      // toe, where the profile's curves lay far below the display's (only
      // grays driven alike gave the curves their samples).
      {.targets = {.kelvin = 3000, .luminance = 0}},
      {.targets = {.kelvin = 3500, .luminance = 0}},
      {.targets = {.whiteField = MCTargets::kWhiteXY,
                   .whiteText = "0.4369 0.4041",
                   .luminance = 0,
                   .profileType = 1}},
      // The curves of the calibration made a second time through the gray
      // levels the upload had set to the first curves' values: the profile
      // described a table other than the card's.
      {.display = D::kWide, .targets = {.kelvin = 2300, .tone = -2, .luminance = 140}},
      // One level's drive differing in its last digits between readings
      // made a flat step in the curve between two grays.
      {.targets = {.kelvin = 0, .tone = -4, .luminance = 0}},
      // A raised black at D50's chromaticity whatever the white.
      {.targets = {.black = "0.5"}, .mustReachBlack = true},
      {.targets = {.kelvin = 0, .black = "0.5"}, .mustReachBlack = true},
      {.targets = {.whiteField = MCTargets::kWhiteLab, .whiteText = "100 2 10", .black = "0.5"},
       .mustReachBlack = true},
      // Chromatic adaptation none: 'chad' the identity beside colorants
      // scaled to D50, so the display's white read back as D50.
      {.targets = {.profileType = 0, .adaptation = 0}},
      // Targets the display cannot reach: a profile of what was reached,
      // and the words of what was missed.
      {.targets = {.luminance = 160}},
      {.display = D::kWide, .targets = {.kelvin = 2000, .black = "1"}},
  };
  Workers().Run([&](long worker, long workers) {
    const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
    for (size_t i = static_cast<size_t>(worker); i < kept.size(); i += static_cast<size_t>(workers)) {
      const Set& set = kept[i];
      const Outcome outcome = RunSet(road, home.Path("sets"), set);
      std::printf("  %s\n    256 grays / colours dE2000 largest %.3f / %.3f\n", CommandLine(set).c_str(),
                  outcome.grayMax, outcome.colourMax);
      EXPECT_EQ(outcome.problems, "") << CommandLine(set);
    }
  });
}

}  // namespace pravikmonitorapptargetsweep_test
