// The main job's demonstration: calibrates and profiles simulated display 0
// headless through the calibration application library's six functions, as
// the road test does, and prints where the profile went and its figures
// beside a peer calibrator's on the same display. By default the Virtual
// Device plays the realistic display (sRGB primaries and tone curve, white
// 120.0 cd/m², black 0.1 cd/m²) and the targets are 6500 K, gamma 2.2 and
// 100 cd/m²; options choose another target set or display.
// Usage: PravikMonitorAppRoad FOLDER [speed] [options]   (speed 0 to 2, default 2)
// --name gives the profile's name (the file's name without ".icc"), in any
// script; a name Save Profile would refuse is refused before the run.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCTargets.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtModels/ZtToneCurves.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtRoadTargets.h"

namespace {

using Road = zttest::MonitorAppRoad;

// The curves the targets page offers, by the driver's words of the table
// of tone curves: "auto, lstar, srgb, hdtv".
std::string CurveWords() {
  std::string words;
  for (const ZtToneCurves::Curve& curve : ZtToneCurves::All())
    if (curve.word) words += (words.empty() ? "" : ", ") + std::string(curve.word);
  return words;
}

// The gammas the targets page offers: "1.6 to 3.2".
std::string GammaRange() {
  return ZtToneCurves::SettingName(ZtToneCurves::kLowestOfferedGamma) + " to " +
         ZtToneCurves::SettingName(ZtToneCurves::kHighestOfferedGamma);
}

std::string Usage() {
  return "usage: PravikMonitorAppRoad FOLDER [speed]\n"
         "         [--white 3000K | --white 0.4369,0.4041 | --white 95.05,100,108.88 | --white "
         "lab:100,2.5,-20 |\n"
         "          --white native]\n"
         "         [--gamma 2.2 (" +
         GammaRange() + ") | --gamma CURVE (" + CurveWords() +
         ")]\n"
         "         [--luminance 120 | --luminance max] [--black 0.5 | --black lowest]\n"
         "         [--type matrix | --type lut | --type primaries]\n"
         "         [--adaptation bradford | --adaptation cat02 | --adaptation vonkries | --adaptation lms |\n"
         "          --adaptation none]\n"
         "         [--display realistic | --display srgb | --display wide]\n"
         "         [--name \"Café – Bildschirm ≥ 2 €\"]   (the profile's name; default \"Simulated "
         "display\")\n";
}

// What the command line asked for.
struct Request {
  std::string folder;
  int speed = 2;
  zttest::RoadTargets targets;
  zttest::RoadDisplay display = zttest::RoadDisplay::kRealistic;
  std::string name = "Simulated display";
};

// A refused option: its words, printed with the usage where the command
// line itself is wrong (not for a name Save Profile refuses); the program
// exits 2.
struct Refusal {
  std::string words;
  bool withUsage = true;
};

// A number that is the whole text, finite; none otherwise.
std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A target typed as the targets page takes it, by the library's own rules:
// refused with the page's words, which name the range, the value in them.
// An option's own further choices follow the page's words.
void Typed(const std::string& option, long field, const std::string& text, const std::string& more = "") {
  MCTargets page;
  const MCTargets::Refusal refusal = page.Type(field, ZtString(text.c_str()));
  if (!refusal.isEmpty()) throw Refusal{option + ": " + Road::Filled(refusal.c_str()) + more};
}

void ParseWhite(const std::string& value, zttest::RoadTargets& t) {
  const std::string option = "--white " + value;
  if (value == "native") {
    t.kelvin = 0;
    return;
  }
  if (value.size() > 1 && (value.back() == 'K' || value.back() == 'k')) {
    const std::string kelvin = value.substr(0, value.size() - 1);
    Typed(option, MCTargets::kKelvin, kelvin);
    t.kelvin = std::atol(kelvin.c_str());
    return;
  }
  const bool lab = value.rfind("lab:", 0) == 0;
  std::string numbers = lab ? value.substr(4) : value;
  const long commas = std::count(numbers.begin(), numbers.end(), ',');
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  if (lab) {
    t.whiteField = MCTargets::kWhiteLab;
  } else if (commas == 1) {
    t.whiteField = MCTargets::kWhiteXY;
  } else if (commas == 2) {
    t.whiteField = MCTargets::kWhiteXYZ;
  } else {
    throw Refusal{option +
                  ": a white is a temperature such as 3000K (2000 to 9500), a chromaticity x,y such as "
                  "0.4369,0.4041 (inside the spectral locus), X,Y,Z such as 95.05,100,108.88, L*a*b* "
                  "relative to D50 such as lab:100,2.5,-20, or native"};
  }
  Typed(option, t.whiteField, numbers);
  t.whiteText = numbers;
}

// The gammas and the curves the targets page offers, by the words of the
// table of tone curves.
void ParseGamma(const std::string& value, zttest::RoadTargets& t) {
  if (const ZtToneCurves::Curve* curve = ZtToneCurves::FindWord(value)) {
    t.tone = curve->code;
    return;
  }
  const std::optional<double> gamma = Number(value);
  const long setting = gamma ? ZtToneCurves::SettingOfGamma(*gamma) : 0;
  if (!gamma || setting < ZtToneCurves::kLowestOfferedGamma || setting > ZtToneCurves::kHighestOfferedGamma)
    throw Refusal{"--gamma " + value + ": a gamma is a number from " + GammaRange() +
                  ", as the targets page offers, or one of its curves: " + CurveWords()};
  t.tone = setting;
}

void ParseLuminance(const std::string& value, zttest::RoadTargets& t) {
  if (value == "max") {
    t.luminance = 0;
    return;
  }
  Typed("--luminance " + value, MCTargets::kLuminance, value, " Or max: the display's brightest white.");
  t.luminance = std::strtod(value.c_str(), nullptr);
}

void ParseBlack(const std::string& value, zttest::RoadTargets& t) {
  if (value == "lowest") {
    t.black = "-1";
    return;
  }
  Typed("--black " + value, MCTargets::kBlackLuminance, value, " Or lowest: the display's lowest black.");
  t.black = value;
}

// The profile's name, refused before the run in the words Save Profile
// would refuse it with.
std::string ParseName(const std::string& value) {
  try {
    MCProfileFileName(ZtString(value.c_str()));
  } catch (const ZtError& refusal) {
    throw Refusal{std::string("--name: ") + refusal.what(), false};
  }
  return value;
}

int Choice(const std::string& option, const std::string& value,
           const std::vector<std::pair<const char*, int>>& choices) {
  std::string names;
  for (const auto& [name, code] : choices) {
    if (value == name) return code;
    names += names.empty() ? name : std::string(", ") + name;
  }
  throw Refusal{option + " " + value + ": one of " + names};
}

Request Parse(int argc, char** argv) {
  Request request;
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  if (args.empty() || args[0].rfind("--", 0) == 0) throw Refusal{"the folder is missing"};
  request.folder = args[i++];
  if (i < args.size() && args[i].rfind("--", 0) != 0) {
    const std::string& speed = args[i++];
    if (speed != "0" && speed != "1" && speed != "2")
      throw Refusal{"speed " + speed + ": the speed is 0, 1 or 2"};
    request.speed = speed[0] - '0';
  }
  zttest::RoadTargets& t = request.targets;
  for (; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) throw Refusal{option + ": the option needs a value"};
    const std::string& value = args[i + 1];
    if (option == "--white") {
      ParseWhite(value, t);
    } else if (option == "--gamma") {
      ParseGamma(value, t);
    } else if (option == "--luminance") {
      ParseLuminance(value, t);
    } else if (option == "--black") {
      ParseBlack(value, t);
    } else if (option == "--type") {
      t.profileType = Choice(option, value, {{"matrix", 0}, {"lut", 1}, {"primaries", 2}});
    } else if (option == "--adaptation") {
      t.adaptation =
          Choice(option, value, {{"none", 0}, {"vonkries", 1}, {"bradford", 2}, {"lms", 3}, {"cat02", 4}});
    } else if (option == "--name") {
      request.name = ParseName(value);
    } else if (option == "--display") {
      request.display = static_cast<zttest::RoadDisplay>(
          Choice(option, value,
                 {{"realistic", static_cast<int>(zttest::RoadDisplay::kRealistic)},
                  {"srgb", static_cast<int>(zttest::RoadDisplay::kSRGBProfile)},
                  {"wide", static_cast<int>(zttest::RoadDisplay::kWide)}}));
    } else {
      throw Refusal{option + ": no such option"};
    }
  }
  // The product's guide reads a native white back for the record.
  if (t.kelvin == 0 && t.whiteField == 0) t.guide = MCGuideOrvane;
  return request;
}

void PrintFigures(const Road::Run& run, const zttest::RoadOracle::Figures& f,
                  const zttest::RoadTargets& targets) {
  std::printf("Figures (targets: %s;\n         dE2000 by lcms2, Lab relative to the target white):\n",
              zttest::RoadPrinting::TargetText(targets).c_str());
  std::printf("  %-68s %d\n", "readings", run.readings);
  if (f.targetCurve) {
    std::printf("  %-68s %.3f / %.3f\n", "17 grays to the target curve, dE2000 largest / mean", f.grayMax,
                f.grayMean);
    std::printf("  %-68s %.3f\n", "17 grays to the target curve, dE76 mean", f.grayDE76Mean);
    std::printf("  %-68s %.3f / %.3f (at gray %d)\n",
                "17 grays to the curve at the white's luminance reached, dE2000 largest / mean",
                f.grayMaxAtWhite, f.grayMeanAtWhite, f.grayMaxAtWhiteLevel);
    // Each gray: its difference, and its luminance beside the target's.
    const std::vector<double> levels = zttest::RoadOracle::GrayLevels();
    std::printf("  %s\n", "each gray: dE2000, luminance / target (cd/m\xc2\xb2)");
    for (size_t i = 0; i < f.grayDE.size() && i < levels.size(); ++i)
      std::printf("    gray %3.0f: %6.3f  %9.4f / %9.4f\n", levels[i], f.grayDE[i], f.grayY[i], f.targetY[i]);
    // Every gray beyond ΔE2000 1 of the curve at the white reached, as the
    // run's words judge them.
    const std::vector<int> beyond = zttest::RoadPrinting::GraysBeyond(f, 1.0);
    if (beyond.empty()) {
      std::printf("  %-68s %s\n", "grays beyond dE2000 1.0 at the white reached", "none");
    } else {
      const int w = f.grayMaxAtWhiteLevel;
      std::printf("  %-68s %s\n", "grays beyond dE2000 1.0 at the white reached",
                  zttest::RoadPrinting::LevelRuns(beyond).c_str());
      std::printf("  %-68s gray %d: %.3f  %9.4f / %9.4f\n",
                  "  the largest, dE2000, luminance / target (cd/m\xc2\xb2)", w, f.grayMaxAtWhite,
                  f.grayYAtWhite[static_cast<size_t>(w)], f.targetYAtWhite[static_cast<size_t>(w)]);
    }
  } else {
    std::printf("  %-68s %s\n", "17 grays to the target curve",
                "(the automatic gamma: no curve to hold them to)");
  }
  std::printf("  %-68s %.3f\n", zttest::RoadPrinting::WhiteLabel(f).c_str(), f.whiteDE);
  std::printf("  %-68s %.2f cd/m\xc2\xb2 (target %.2f)\n", "white luminance", f.whiteY, f.targetWhiteY);
  if (f.blackY > 0) {
    std::printf("  %-68s x %.4f y %.4f, %.3f cd/m\xc2\xb2\n", "black", f.blackXY[0], f.blackXY[1], f.blackY);
  } else {
    std::printf("  %-68s %.3f cd/m\xc2\xb2 (no light: no chromaticity)\n", "black", f.blackY);
  }
  std::printf("  %-68s %.3f / %.3f\n", "profile against the display on MonitorRGB.txt, dE2000 mean / largest",
              f.profileMean, f.profileMax);
  std::printf("  %-68s %.3f / %.3f (at gray %d)\n",
              "profile against the display at 256 grays, dE2000 mean / largest", f.profile.grayMean,
              f.profile.grayMax, f.profile.grayMaxAt);
  std::printf("  %-68s %.3f / %.3f\n",
              "profile against the display on the colour cube, dE2000 mean / largest", f.profile.colourMean,
              f.profile.colourMax);
  std::printf("  %-68s %.4f\n", "the profile's white (D50 back through its chad) from the display's, x y",
              f.profile.whiteDistance);
  std::printf("  %-68s %.3f / %.3f cd/m\xc2\xb2\n", "black of the profile / of the display", f.profile.blackY,
              f.profile.displayBlackY);
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  try {
    request = Parse(argc, argv);
  } catch (const Refusal& refusal) {
    std::fprintf(stderr, "PravikMonitorAppRoad: %s\n%s", refusal.words.c_str(),
                 refusal.withUsage ? Usage().c_str() : "");
    return 2;
  }
  if (!std::filesystem::exists(zttest::RoadDisplays::kSRGB)) {
    std::fprintf(stderr, "%s is missing (Debian package colord-data)\n", zttest::RoadDisplays::kSRGB);
    return 1;
  }
  const std::string root = std::filesystem::absolute(request.folder).string();
  const std::string home = root + "/home";
  zttest::UsePrivateHome(home);

  const Road road(root, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const zttest::RoadDisplay display = request.display;
  const zttest::RoadTargets& targets = request.targets;
  zttest::RoadDisplays::Simulate(home + "/data", display, "");
  std::printf("Calibrating simulated display 0 (%s) to %s, speed %d ...\n",
              zttest::RoadDisplays::Name(display), zttest::RoadPrinting::TargetText(targets).c_str(),
              request.speed);
  const Road::Run run = road.Calibrate(request.speed, request.name, 2, targets);
  for (const std::string& alert : run.alerts) std::printf("  alert: %s\n", alert.c_str());
  if (run.refused) {
    std::printf("The library refused a target: nothing was calibrated.\n");
    return 2;
  }
  // What the page said last: how the run ended.
  if (!run.infos.empty()) std::printf("  %s\n", run.infos.back().c_str());
  if (!run.finished || run.success != 1 || run.profilePath.empty()) {
    std::printf("The calibration did not end with a saved profile.\n");
    return 1;
  }
  const zttest::RoadOracle::Figures f =
      zttest::RoadOracle::Measure(display, road.Patches(), run.profilePath, targets);
  std::printf("Profile written and assigned to display 0:\n  %s\n", run.profilePath.c_str());
  // Figures of a profile lcms2 cannot read as a display's would be none.
  if (!f.profile.read) {
    std::printf(
        "lcms2 reads no display profile with a luminance ('lumi') from it: it describes no display "
        "as it stands, and there are no figures to give.\n");
    return 1;
  }
  PrintFigures(run, f, targets);
  const std::vector<zttest::RoadPeerFigures> peers = zttest::RoadDisplays::PeerFigures(display);
  if (!peers.empty()) std::printf("A peer calibrator on the same display (quoted, not run):\n");
  for (const zttest::RoadPeerFigures& p : peers) {
    std::printf("  %4d readings: 17 grays dE2000 largest / mean %.2f / %.2f", p.readings, p.grayMax,
                p.grayMean);
    if (p.white >= 0) std::printf(", white %.2f", p.white);
    std::printf("\n");
  }
  return 0;
}
