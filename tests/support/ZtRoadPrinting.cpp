/*
 * Turns a run's targets and the oracle's figures into words for reports. The TargetText functions
 * describe what was asked, WhiteLabel and PrintProfileFigures what came out, and GraysBeyond picks
 * the levels that LevelRuns then writes as a phrase.
 */
#include "support/ZtRoadPrinting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "MCLib/MCTargets.h"
#include "ZtModels/ZtToneCurves.h"
#include "support/ZtDisplayTestKit.h"

namespace zttest {

std::string RoadPrinting::TargetText() {
  const ZtVector w = RoadOracle::TargetWhite();
  char text[160];
  std::snprintf(text, sizeof text, "%.0f K CIE daylight x %.4f y %.4f at %.0f cd/m\xc2\xb2, gamma ",
                RoadOracle::kTargetKelvin, w[0] / w.Sum(), w[1] / w.Sum(), RoadOracle::kTargetLuminance);
  return text + ZtToneCurves::Name(RoadOracle::kTargetGamma);
}

std::string RoadPrinting::TargetText(const RoadTargets& targets) {
  std::string text;
  char part[120];
  if (targets.whiteField != 0) {
    static const char* const kForms[] = {"x y", "X Y Z", "L*a*b*"};
    // The field's distance from kWhiteXY is the index into kForms; the clamp keeps it within the
    // three names.
    const long form = std::clamp(targets.whiteField - MCTargets::kWhiteXY, 0L, 2L);
    text = std::string("white ") + kForms[form] + " " + targets.whiteText;
  } else if (targets.kelvin > 0) {
    const std::array<double, 2> xy = KelvinXY(static_cast<double>(targets.kelvin));
    std::snprintf(part, sizeof part, "%ld K %s x %.4f y %.4f", targets.kelvin,
                  targets.kelvin < 4000 ? "black body" : "CIE daylight", xy[0], xy[1]);
    text = part;
  } else {
    text = "the display's own white";
  }
  text += targets.luminance > 0 ? " at " + RoadNumber(targets.luminance) + " cd/m\xc2\xb2" : " at Maximum";
  text += ", gamma " + ZtToneCurves::SettingName(targets.tone);
  // An empty text or 0 adds nothing, a positive value is quoted as typed, and a negative one
  // stands for the lowest black.
  const double black = targets.black.empty() ? 0.0 : std::atof(targets.black.c_str());
  if (black > 0) text += ", black " + targets.black + " cd/m\xc2\xb2";
  if (black < 0) text += ", the lowest black";
  static const char* const kTypes[] = {"Matrix", "LUT", "Primaries"};
  // A value outside the table, such as -1, leaves the profile type unsaid; the adaptation below
  // follows the same rule.
  if (targets.profileType >= 0 && targets.profileType < 3)
    text += std::string(", ") + kTypes[targets.profileType] + " profile";
  static const char* const kAdaptations[] = {"none", "von Kries", "Bradford", "LMS", "CAT02"};
  if (targets.adaptation >= 0 && targets.adaptation < 5)
    text += std::string(", adaptation ") + kAdaptations[targets.adaptation];
  return text;
}

std::string RoadPrinting::WhiteLabel(const RoadOracle::Figures& f) {
  char text[160];
  std::snprintf(text, sizeof text, "white x %.4f y %.4f to the target white x %.4f y %.4f, dE2000",
                f.whiteXY[0], f.whiteXY[1], f.targetXY[0], f.targetXY[1]);
  return text;
}

void RoadPrinting::PrintProfileFigures(const std::string& title, const RoadOracle::ProfileFigures& f) {
  std::printf("%s:\n    grays dE2000:", title.c_str());
  // Every eighth gray is printed, 0 to 248, so a peak in between shows only in the line of the
  // largest.
  for (int g = 0; g < static_cast<int>(f.grayDE.size()); g += 8) std::printf(" %d:%.2f", g, f.grayDE[g]);
  std::printf("\n    largest at gray %d; largest colour at %s\n", f.grayMaxAt,
              f.colourMaxAt.GetString("%.0f ").c_str());
  std::printf("  black: profile %.4f cd/m\xc2\xb2, display %.4f cd/m\xc2\xb2\n", f.blackY, f.displayBlackY);
}

// A level exactly at the tolerance passes. Without a tone curve grayDEAtWhite is empty, and so is
// the result.
std::vector<int> RoadPrinting::GraysBeyond(const RoadOracle::Figures& f, double tolerance) {
  std::vector<int> levels;
  for (size_t level = 0; level < f.grayDEAtWhite.size(); ++level)
    if (f.grayDEAtWhite[level] > tolerance) levels.push_back(static_cast<int>(level));
  return levels;
}

// Needs ascending levels without repeats, as GraysBeyond gives them. 3, 4, 7, 8, 9, 12 becomes "3,
// 4, 7 to 9 and 12"; no levels give an empty text.
std::string RoadPrinting::LevelRuns(const std::vector<int>& levels) {
  std::vector<std::string> runs;
  for (size_t k = 0; k < levels.size();) {
    size_t end = k;
    while (end + 1 < levels.size() && levels[end + 1] == levels[end] + 1) ++end;
    // Two neighbours are listed singly, since a range would save nothing; "to" starts at three
    // levels.
    if (end == k + 1) {
      runs.push_back(std::to_string(levels[k]));
      runs.push_back(std::to_string(levels[end]));
    } else {
      runs.push_back(end == k ? std::to_string(levels[k])
                              : std::to_string(levels[k]) + " to " + std::to_string(levels[end]));
    }
    k = end + 1;
  }
  std::string words;
  // The first piece is tested before the last, so a single run gets no "and".
  for (size_t k = 0; k < runs.size(); ++k)
    words += (k == 0 ? "" : k + 1 == runs.size() ? " and " : ", ") + runs[k];
  return words;
}

}  // namespace zttest
