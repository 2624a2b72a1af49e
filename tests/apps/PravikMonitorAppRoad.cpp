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

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MCLib/MCGuideSaveProfile.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "support/ZtMonitorAppRoad.h"

namespace {

using Road = zttest::MonitorAppRoad;

constexpr const char* kUsage =
    "usage: PravikMonitorAppRoad FOLDER [speed]\n"
    "         [--white 3000K | --white 0.4369,0.4041 | --white 95.05,100,108.88 | --white lab:100,2.5,-20 |\n"
    "          --white native]\n"
    "         [--gamma 2.2 | --gamma lstar | --gamma srgb | --gamma hdtv | --gamma auto]\n"
    "         [--luminance 120 | --luminance max] [--black 0.5]\n"
    "         [--type matrix | --type lut | --type primaries]\n"
    "         [--adaptation bradford | --adaptation cat02 | --adaptation vonkries | --adaptation lms |\n"
    "          --adaptation none]\n"
    "         [--display realistic | --display srgb | --display wide]\n"
    "         [--name \"Café – Bildschirm ≥ 2 €\"]   (the profile's name; default \"Simulated display\")\n";

// What the command line asked for.
struct Request {
  std::string folder;
  int speed = 2;
  Road::Targets targets;
  zttest::RoadDisplay display = zttest::RoadDisplay::kRealistic;
  std::string name = "Simulated display";
};

// A refused option: its words, printed with the usage; the program exits 2.
struct Refusal {
  std::string words;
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

// The numbers of a text "a,b,c"; none when one is no number.
std::optional<std::vector<double>> Numbers(const std::string& text) {
  std::vector<double> numbers;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::optional<double> n = Number(text.substr(start, comma - start));
    if (!n) return std::nullopt;
    numbers.push_back(*n);
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

std::string Joined(const std::vector<double>& numbers) {
  std::string text;
  for (double n : numbers) {
    char part[40];
    std::snprintf(part, sizeof part, "%.17g", n);
    text += (text.empty() ? "" : " ") + std::string(part);
  }
  return text;
}

void ParseWhite(const std::string& value, Road::Targets& t) {
  if (value == "native") {
    t.kelvin = 0;
    return;
  }
  if (value.size() > 1 && (value.back() == 'K' || value.back() == 'k')) {
    const std::optional<double> kelvin = Number(value.substr(0, value.size() - 1));
    if (kelvin && *kelvin == std::floor(*kelvin) && *kelvin >= 2000 && *kelvin <= 9500) {
      t.kelvin = static_cast<long>(*kelvin);
      return;
    }
    throw Refusal{"--white " + value +
                  ": a colour temperature is a whole number of kelvin from 2000 to 9500"};
  }
  const bool lab = value.rfind("lab:", 0) == 0;
  const std::optional<std::vector<double>> n = Numbers(lab ? value.substr(4) : value);
  if (lab && n && n->size() == 3 && (*n)[0] > 0 && (*n)[0] <= 100) {
    t.whiteField = MCTargets::kWhiteLab;
  } else if (!lab && n && n->size() == 2 && (*n)[0] > 0 && (*n)[1] > 0 && (*n)[0] + (*n)[1] < 1) {
    t.whiteField = MCTargets::kWhiteXY;
  } else if (!lab && n && n->size() == 3 && (*n)[0] > 0 && (*n)[1] > 0 && (*n)[2] > 0) {
    t.whiteField = MCTargets::kWhiteXYZ;
  } else {
    throw Refusal{
        "--white " + value +
        ": a white is a temperature such as 3000K, a chromaticity x,y such as 0.4369,0.4041 (each above 0, "
        "together below 1), X,Y,Z such as 95.05,100,108.88 (each above 0), L*a*b* relative to D50 such "
        "as lab:100,2.5,-20 (L* above 0 up to 100), or native"};
  }
  t.whiteText = Joined(*n);
}

void ParseGamma(const std::string& value, Road::Targets& t) {
  static const std::pair<const char*, long> kCurves[] = {
      {"lstar", -2}, {"srgb", -4}, {"hdtv", -14}, {"auto", -1}};
  for (const auto& [name, code] : kCurves) {
    if (value == name) {
      t.tone = code;
      return;
    }
  }
  const std::optional<double> gamma = Number(value);
  if (!gamma || *gamma < 1.0 || *gamma > 3.0)
    throw Refusal{"--gamma " + value + ": a gamma is a number from 1.0 to 3.0, or lstar, srgb, hdtv or auto"};
  t.tone = std::lround(*gamma * 1000);
}

void ParseLuminance(const std::string& value, Road::Targets& t) {
  if (value == "max") {
    t.luminance = 0;
    return;
  }
  const std::optional<double> luminance = Number(value);
  if (!luminance || *luminance < 20 || *luminance > 1000)
    throw Refusal{"--luminance " + value +
                  ": a luminance is a number of cd/m\xc2\xb2 from 20 to 1000, or max"};
  t.luminance = *luminance;
}

void ParseBlack(const std::string& value, Road::Targets& t) {
  const std::optional<double> black = Number(value);
  if (!black || *black < 0 || *black > 10)
    throw Refusal{"--black " + value +
                  ": a black is a number of cd/m\xc2\xb2 from 0 (the display's own black) to 10"};
  t.black = value;
}

// The profile's name, refused before the run in the words Save Profile
// would refuse it with.
std::string ParseName(const std::string& value) {
  try {
    MCProfileFileName(ZtString(value.c_str()));
  } catch (const ZtError& refusal) {
    throw Refusal{std::string("--name: ") + refusal.what()};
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
  Road::Targets& t = request.targets;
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

void PrintFigures(const Road::Run& run, const Road::Figures& f, const Road::Targets& targets) {
  std::printf("Figures (targets: %s;\n         dE2000 by lcms2, Lab relative to the target white):\n",
              Road::TargetText(targets).c_str());
  std::printf("  %-68s %d\n", "readings", run.readings);
  if (f.targetCurve) {
    std::printf("  %-68s %.3f / %.3f\n", "17 grays to the target curve, dE2000 largest / mean", f.grayMax,
                f.grayMean);
    std::printf("  %-68s %.3f\n", "17 grays to the target curve, dE76 mean", f.grayDE76Mean);
  } else {
    std::printf("  %-68s %s\n", "17 grays to the target curve",
                "(the automatic gamma: no curve to hold them to)");
  }
  char white[160];
  std::snprintf(white, sizeof white, "white x %.4f y %.4f to the target white x %.4f y %.4f, dE2000",
                f.whiteXY[0], f.whiteXY[1], f.targetXY[0], f.targetXY[1]);
  std::printf("  %-68s %.3f\n", white, f.whiteDE);
  std::printf("  %-68s %.2f cd/m\xc2\xb2 (target %.2f)\n", "white luminance", f.whiteY, f.targetWhiteY);
  std::printf("  %-68s x %.4f y %.4f, %.3f cd/m\xc2\xb2\n", "black", f.blackXY[0], f.blackXY[1], f.blackY);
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
    std::fprintf(stderr, "PravikMonitorAppRoad: %s\n%s", refusal.words.c_str(), kUsage);
    return 2;
  }
  if (!std::filesystem::exists(Road::kSRGB)) {
    std::fprintf(stderr, "%s is missing (Debian package colord-data)\n", Road::kSRGB);
    return 1;
  }
  const std::string root = std::filesystem::absolute(request.folder).string();
  const std::string home = root + "/home";
  zttest::UsePrivateHome(home);

  const Road road(root, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const zttest::RoadDisplay display = request.display;
  const Road::Targets& targets = request.targets;
  Road::Simulate(home + "/data", display, "");
  std::printf("Calibrating simulated display 0 (%s) to %s, speed %d ...\n", Road::Name(display),
              Road::TargetText(targets).c_str(), request.speed);
  const Road::Run run = road.Calibrate(request.speed, request.name, 2, targets);
  for (const std::string& alert : run.alerts) std::printf("  alert: %s\n", alert.c_str());
  // What the page said last: how the run ended.
  if (!run.infos.empty()) std::printf("  %s\n", run.infos.back().c_str());
  if (!run.finished || run.success != 1 || run.profilePath.empty()) {
    std::printf("The calibration did not end with a saved profile.\n");
    return 1;
  }
  const Road::Figures f = road.Measure(display, run.profilePath, targets);
  std::printf("Profile written and assigned to display 0:\n  %s\n", run.profilePath.c_str());
  PrintFigures(run, f, targets);
  const std::vector<zttest::RoadPeerFigures> peers = Road::PeerFigures(display);
  if (!peers.empty()) std::printf("A peer calibrator on the same display (quoted, not run):\n");
  for (const zttest::RoadPeerFigures& p : peers) {
    std::printf("  %4d readings: 17 grays dE2000 largest / mean %.2f / %.2f", p.readings, p.grayMax,
                p.grayMean);
    if (p.white >= 0) std::printf(", white %.2f", p.white);
    std::printf("\n");
  }
  return 0;
}
