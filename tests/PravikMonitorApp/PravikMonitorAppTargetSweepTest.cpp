// The saved profile against the display it describes over the whole space
// of targets the pages take: random target sets (a white by kelvin, x y,
// X Y Z, L*a*b* or the display's own; every tone curve; a luminance from the
// lowest the pages take to beyond the display's, or Maximum; a black of the
// display's own, its lowest or raised; each profile type and chromatic
// adaptation) on two simulated displays, the road's sRGB display and the
// wide display whose channels differ (support/ZtMonitorAppRoad.h). Each set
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
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "MCLib/MCTargets.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtFigures.h"
#include "support/ZtMonitorAppRoad.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapptargetsweep_test {

namespace fs = std::filesystem;
using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplay;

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
  Road::Targets targets;
  // Whether a raised black must be reached (not merely said to be missed).
  bool mustReachBlack = false;
};

// The road driver's options that run the set.
std::string CommandLine(const Set& set) {
  return Road::CommandLine(set.display, set.targets);
}

// The set as a line of SetsFoundBefore.
std::string SourceLine(const Set& set) {
  const Road::Targets& t = set.targets;
  return ZtFormat("{%s, %ld, %ld, \"%s\", %ld, %s, \"%s\", %d, %d},",
                  set.display == RoadDisplay::kWide ? "RoadDisplay::kWide" : "RoadDisplay::kSRGBProfile",
                  t.kelvin, t.whiteField, t.whiteText.c_str(), t.tone, ZtFormat("%g", t.luminance).c_str(),
                  t.black.c_str(), t.profileType, t.adaptation);
}

Set Kept(RoadDisplay display, long kelvin, long whiteField, const char* whiteText, long tone,
         double luminance, const char* black, int profileType, int adaptation, bool mustReachBlack = false) {
  Set set;
  set.display = display;
  set.mustReachBlack = mustReachBlack;
  Road::Targets& t = set.targets;
  t.kelvin = kelvin;
  t.whiteField = whiteField;
  t.whiteText = whiteText;
  t.tone = tone;
  t.luminance = luminance;
  t.black = black;
  t.profileType = profileType;
  t.adaptation = adaptation;
  // The product's guide reads a native white back for the record.
  if (kelvin == 0 && whiteField == 0) t.guide = MCGuideOrvane;
  return set;
}

// The black the display shows: its luminance, and its distance in u'v'
// from the white's colour.
struct BlackFigures {
  double luminance = 0;
  double distance = 0;
};

BlackFigures BlackOf(const Road::ProfileFigures& p) {
  const std::array<double, 2> white = Road::UV(p.displayWhite), black = Road::UV(p.displayBlack);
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
  const std::string home = homes + "/set-" + std::to_string(++runs);
  fs::create_directories(home);
  zttest::ScopedEnv env;
  env.Set("HOME", home);
  env.Set("XDG_CONFIG_HOME", home + "/config");
  env.Set("XDG_DATA_HOME", home + "/data");
  Road::Simulate(home + "/data", set.display, "");
  const Road::Run run = road.Calibrate(2, "Sweep", 4, set.targets);
  for (const std::string& alert : run.alerts) problem("alert: " + alert);
  if (!run.finished || run.profilePath.empty()) {
    problem(ZtFormat("no saved profile (%d heartbeats)", run.beats));
    return outcome;
  }
  const Road::Figures f = road.Measure(set.display, run.profilePath, set.targets);
  const Road::ProfileFigures& p = f.profile;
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
  const double ownBlack = Road::NativeColour(set.display, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0))[1];
  if (black > ownBlack) {
    const BlackFigures b = BlackOf(p);
    const bool missed = b.distance > kBlackUV || std::fabs(b.luminance - black) > std::max(0.05, 0.1 * black);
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
  Road::Targets& t = set.targets;
  const long kelvin = 100 * std::lround(uniform(2000, 9500) / 100);
  const std::array<double, 2> locus = Road::KelvinXY(static_cast<double>(kelvin));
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
  static const long kCurves[] = {-1, -2, -4, -14};
  t.tone = pick(3) == 0 ? kCurves[pick(4)] : 10 * std::lround(uniform(1800, 2600) / 10);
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
  if (t.kelvin == 0 && t.whiteField == 0) t.guide = MCGuideOrvane;
  return set;
}

// The simpler forms of a set, one dimension at a time: what shrinking tries.
std::vector<Set> Simpler(const Set& set) {
  std::vector<Set> simpler;
  const auto with = [&](auto change) {
    Set s = set;
    change(s.targets);
    if (s.targets.kelvin == 0 && s.targets.whiteField == 0) {
      s.targets.guide = MCGuideOrvane;
    } else {
      s.targets.guide = Road::Targets().guide;
    }
    simpler.push_back(s);
  };
  const Road::Targets& t = set.targets;
  if (t.adaptation >= 0) with([](Road::Targets& s) { s.adaptation = -1; });
  if (t.profileType >= 0) with([](Road::Targets& s) { s.profileType = -1; });
  if (t.black != "0") with([](Road::Targets& s) { s.black = "0"; });
  if (t.luminance != 100) with([](Road::Targets& s) { s.luminance = 100; });
  if (t.luminance != 0 && t.luminance != 100) with([](Road::Targets& s) { s.luminance = 0; });
  if (t.tone != 2200) with([](Road::Targets& s) { s.tone = 2200; });
  if (t.whiteField != 0 || t.kelvin != 6500) {
    // A typed white as the nearest whole 500 K, then as 6500 K.
    const ZtVector typed = t.whiteField != 0 ? Road::TypedWhite(t) : ZtVector();
    if (t.whiteField != 0) {
      double best = 6500, bestDistance = 1e9;
      for (double k = 2000; k <= 9500; k += 500) {
        const std::array<double, 2> xy = Road::KelvinXY(k);
        const double distance = std::hypot(xy[0] - typed[0] / typed.Sum(), xy[1] - typed[1] / typed.Sum());
        if (distance < bestDistance) {
          bestDistance = distance;
          best = k;
        }
      }
      with([best](Road::Targets& s) {
        s.whiteField = 0;
        s.whiteText.clear();
        s.kelvin = static_cast<long>(best);
      });
    } else if (t.kelvin % 500 != 0) {
      with([](Road::Targets& s) { s.kelvin = 500 * std::lround(s.kelvin / 500.0); });
    }
    with([](Road::Targets& s) {
      s.whiteField = 0;
      s.whiteText.clear();
      s.kelvin = 6500;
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

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

class PravikMonitorAppTargetSweepTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Road::kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
    env.Unset("DISPLAY");
    env.Unset("ZT_RESOURCES_DIR");
  }

  zttest::ScopedEnv env;
  zttest::TempHome home;
};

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

// Runs body in worker processes of this program, one per core (at least
// two; ZT_SWEEP_WORKERS), each with a private home of its own; body runs
// the sets of one worker (its index and the number of workers). In a
// worker, or with one worker, body runs here.
void Shared(const std::function<void(long worker, long workers)>& body,
            const std::vector<std::string>& settings = {}) {
  const long cores = std::max(2L, static_cast<long>(std::thread::hardware_concurrency()));
  const long workers = std::clamp(EnvNumber("ZT_SWEEP_WORKERS", cores), 1L, 64L);
  const long worker = EnvNumber("ZT_SWEEP_WORKER", -1);
  if (worker >= 0 || workers == 1) {
    body(std::max(worker, 0L), workers);
    return;
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = std::string("--gtest_filter=") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                             "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<std::future<zttest::ToolResult>> runs;
  for (long w = 0; w < workers; ++w) {
    std::vector<std::string> argv = {"env", "ZT_SWEEP_WORKER=" + std::to_string(w),
                                     "ZT_SWEEP_WORKERS=" + std::to_string(workers)};
    argv.insert(argv.end(), settings.begin(), settings.end());
    argv.push_back(self);
    argv.push_back(filter);
    runs.push_back(std::async(std::launch::async, [argv] { return zttest::RunTool(argv, "", 3000, true); }));
  }
  for (long w = 0; w < workers; ++w) {
    const zttest::ToolResult run = runs[static_cast<size_t>(w)].get();
    // Each worker's sets and figures, for the log.
    std::printf("worker %ld:\n%s", w, run.out.c_str());
    EXPECT_TRUE(run.started && !run.timedOut && run.exitCode == 0)
        << "worker " << w << " of " << workers << " (exit " << run.exitCode
        << (run.timedOut ? ", timed out" : "") << "):\n"
        << WorkersFailure(run.out) << run.err;
  }
}

// Random target sets: each set's profile true to the display; the first
// failing set of a worker is shrunk and reported.
TEST_F(PravikMonitorAppTargetSweepTest, RandomTargetSetsGiveAProfileTrueToTheDisplay) {
  const unsigned long seed = static_cast<unsigned long>(EnvNumber("ZT_SWEEP_SEED", 150));
  const long cores = std::max(2L, static_cast<long>(std::thread::hardware_concurrency()));
  const long sets = EnvNumber("ZT_SWEEP_SETS", 6 * std::clamp(EnvNumber("ZT_SWEEP_WORKERS", cores), 1L, 64L));
  if (EnvNumber("ZT_SWEEP_WORKER", -1) < 0) std::printf("seed %lu: %ld sets\n", seed, sets);
  Shared(
      [&](long worker, long workers) {
        const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
        RunSets(road, home.Path("sets"), seed, worker, workers, sets);
      },
      {"ZT_SWEEP_SETS=" + std::to_string(sets), "ZT_SWEEP_SEED=" + std::to_string(seed)});
}

// Sets found failing, shrunk, kept; each must pass. The comment says what
// each one found; "reach" marks a raised black the display must show at
// the white's chromaticity.
TEST_F(PravikMonitorAppTargetSweepTest, SetsFoundBefore) {
  using D = RoadDisplay;
  constexpr bool reach = true;
  const std::vector<Set> kept = {
      // Warm whites: the grays drive blue and green low, in the display's
      // toe, where the profile's curves lay far below the display's (only
      // grays driven alike gave the curves their samples).
      Kept(D::kSRGBProfile, 3000, 0, "", 2200, 0, "0", -1, -1),
      Kept(D::kSRGBProfile, 3500, 0, "", 2200, 0, "0", -1, -1),
      Kept(D::kSRGBProfile, 0, MCTargets::kWhiteXY, "0.4369 0.4041", 2200, 0, "0", 1, -1),
      // The curves of the calibration made a second time through the gray
      // levels the upload had set to the first curves' values: the profile
      // described a table other than the card's.
      Kept(D::kWide, 2300, 0, "", -2, 140, "0", -1, -1),
      // One level's drive differing in its last digits between readings
      // made a flat step in the curve between two grays.
      Kept(D::kSRGBProfile, 0, 0, "", -4, 0, "0", -1, -1),
      // A raised black at D50's chromaticity whatever the white.
      Kept(D::kSRGBProfile, 6500, 0, "", 2200, 100, "0.5", -1, -1, reach),
      Kept(D::kSRGBProfile, 0, 0, "", 2200, 100, "0.5", -1, -1, reach),
      Kept(D::kSRGBProfile, 0, MCTargets::kWhiteLab, "100 2 10", 2200, 100, "0.5", -1, -1, reach),
      // Chromatic adaptation none: 'chad' the identity beside colorants
      // scaled to D50, so the display's white read back as D50.
      Kept(D::kSRGBProfile, 6500, 0, "", 2200, 100, "0", 0, 0),
      // Targets the display cannot reach: a profile of what was reached,
      // and the words of what was missed.
      Kept(D::kSRGBProfile, 6500, 0, "", 2200, 160, "0", -1, -1),
      Kept(D::kWide, 2000, 0, "", 2200, 100, "1", -1, -1),
  };
  Shared([&](long worker, long workers) {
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
