// The judgement of a calibration that has ended, in the words the GUI
// shows: what it reached beside what was asked, each gray that misses the
// tone curve, and the cause measured.

#include "MCLib/MCMissedTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MCLib/MCReachedGrays.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtTestKit.h"

namespace mcmissedtargets_test {

// A text to translate ("template\tvalue\t…") with its values in their
// places.
std::string Filled(const ZtString& text) {
  std::vector<std::string> parts;
  std::string all = text.c_str();
  for (size_t tab = all.find('\t'); tab != std::string::npos; tab = all.find('\t')) {
    parts.push_back(all.substr(0, tab));
    all = all.substr(tab + 1);
  }
  parts.push_back(all);
  std::string words = parts[0];
  for (size_t i = parts.size() - 1; i >= 1; --i) {
    const std::string place = "%" + std::to_string(i);
    for (size_t at = words.find(place); at != std::string::npos; at = words.find(place))
      words.replace(at, place.size(), parts[i]);
  }
  return words;
}

// What a run that missed its targets says, filled as the GUI fills it: the
// white, the white point and the black it reached beside what was asked,
// with how far the white point lies from its target; a white of no colour
// temperature (magenta, far from the light of any) by its chromaticity
// alone, never as "0 K".
TEST(MCMissedTargetsTest, TheWordsGiveWhatWasReachedBesideWhatWasAsked) {
  const auto xyz = [](double x, double y, double luminance) {
    return ZtVector(3, ZtSpace::XYZ, x / y * luminance, luminance, (1 - x - y) / y * luminance);
  };
  struct Case {
    const char* name;
    int whiteMode;                  // kelvin, or -1 for the target's x y
    double x, y, luminance;         // the target's
    double reached[3];              // x y and luminance
    std::vector<std::string> said;  // empty: nothing missed
  };
  // u'v' by CIE 1976's definition; 6500 K is x 0.3128 y 0.3292.
  const Case cases[] = {
      {"all reached", 6500, 0, 0, 100, {0.3128, 0.3292, 99.5}, {}},
      {"a dim white",
       6500,
       0,
       0,
       100,
       {0.3128, 0.3292, 47.6},
       {"The white reaches 47.6 cd/m\xc2\xb2, 100.0 cd/m\xc2\xb2 were asked."}},
      {"a warmer white",
       6500,
       0,
       0,
       100,
       {0.3300, 0.3400, 100},
       {"K (u'v' 0.2056 0.4766), 0.0113 in u'v' from the target 6500 K."}},
      {"a magenta white outside the gamut",
       -1,
       0.4203,
       0.2006,
       100,
       {0.4182, 0.2079, 29.4},
       {"The white reaches 29.4 cd/m\xc2\xb2, 100.0 cd/m\xc2\xb2 were asked.",
        "The white point is u'v' 0.3591 0.4017, 0.0110 in u'v' from the target u'v' 0.3682 0.3953."}},
  };
  for (const Case& c : cases) {
    ZtMonitorCalibrationSettings settings;
    settings.SetWhiteMode(c.whiteMode);
    if (c.whiteMode < 0) settings.SetWhiteXYZ(xyz(c.x, c.y, 100));
    settings.SetLuminance(c.luminance);
    const std::string words =
        Filled(MCMissedTargets(settings, xyz(c.reached[0], c.reached[1], c.reached[2]), ZtVector()));
    if (c.said.empty()) {
      EXPECT_EQ(words, "") << c.name;
    }
    for (const std::string& part : c.said)
      EXPECT_NE(words.find(part), std::string::npos) << c.name << ": " << words;
    EXPECT_EQ(words.find(" 0 K"), std::string::npos) << c.name << ": " << words;
  }
}

// A raised black missed by more than a tenth (or 0.01 cd/m²) is said with
// what was asked beside what was reached.
TEST(MCMissedTargetsTest, ARaisedBlackMissedIsSaid) {
  const ZtVector white(3, ZtSpace::XYZ, 95.047, 100.0, 108.883);
  const auto gray = [&](double y) { return ZtVector(3, ZtSpace::XYZ, 0.95047 * y, y, 1.08883 * y); };
  const struct {
    double asked, reached;
    bool said;
  } cases[] = {{0.3, 0.256, true}, {0.3, 0.29, false}, {0.05, 0.065, true}, {0.05, 0.055, false}};
  for (const auto& c : cases) {
    ZtMonitorCalibrationSettings settings;
    settings.SetWhiteMode(0);
    settings.SetLuminance(100);
    settings.SetBlackXYZ(gray(c.asked));
    const std::string words = Filled(MCMissedTargets(settings, white, gray(c.reached)));
    const std::string expected =
        ZtFormat("The black reaches %.2f cd/m\xc2\xb2, %.2f cd/m\xc2\xb2 were asked.", c.reached, c.asked);
    EXPECT_EQ(words.find(expected) != std::string::npos, c.said)
        << c.asked << " " << c.reached << ": " << words;
  }
}

// The grays off the tone curve are each named (consecutive levels as a
// run), "gray" for one, with the worst one's luminance beside its target,
// and the cause measured with the grays it holds off the curve: a display
// black of another colour than the white, a target darker than the
// display's own black, or a raised black reached off the one asked. Grays
// on the curve, or within ΔE2000 1 of it, are not named; a black the run
// raised itself is never given as the display's.
TEST(MCMissedTargetsTest, GraysOffTheCurveAreNamedWithTheirCause) {
  const ZtVector white(3, ZtSpace::XYZ, 95.047, 100.0, 108.883);  // D65 at 100 cd/m²
  const auto gray = [&](double y) { return ZtVector(3, ZtSpace::XYZ, 0.95047 * y, y, 1.08883 * y); };
  const ZtVector neutralBlack = gray(0.1);
  const ZtVector blueBlack(3, ZtSpace::XYZ, 0.09, 0.1, 0.2);
  const ZtVector raisedBlueBlack(3, ZtSpace::XYZ, 0.95, 1.07, 1.6);
  struct Gray {
    double level, shown, target;
    bool onCurveFromShownBlack;  // within the tolerance once the curve starts from the black shown
  };
  struct Case {
    const char* name;
    ZtVector own;    // the display's own black, as measured before the run
    ZtVector shown;  // the black the run left
    double raised;   // a raised black asked (0: none)
    std::vector<Gray> grays;
    std::vector<std::string> said;  // empty: nothing said
    std::vector<std::string> notSaid;
  };
  const Case cases[] = {
      {"on the curve", neutralBlack, neutralBlack, 0, {{16, 0.32, 0.32, true}}, {}, {}},
      {"within the tolerance", neutralBlack, neutralBlack, 0, {{16, 0.33, 0.32, true}}, {}, {}},
      {"one lifted gray, no cause",
       neutralBlack,
       neutralBlack,
       0,
       {{16, 0.55, 0.32, false}},
       {"Gray 16 misses the tone curve by ", "(gray 16 shows 0.550 cd/m\xc2\xb2, target 0.320)."},
       {"grays", "holds", "darker"}},
      {"grays in runs",
       neutralBlack,
       neutralBlack,
       0,
       {{16, 0.55, 0.32, false},
        {17, 0.58, 0.35, false},
        {18, 0.61, 0.38, false},
        {30, 1.0, 1.0, true},
        {40, 2.4, 2.0, false},
        {41, 2.5, 2.1, false}},
       {"The grays 16 to 18, 40 and 41 miss the tone curve by up to "},
       {"holds", "darker"}},
      {"a bluish own black",
       blueBlack,
       blueBlack,
       0,
       {{16, 0.55, 0.32, true}},
       {"target 0.320): the display's own black (u'v' 0.1644 0.4110, the white's 0.1978 0.4683) holds gray "
        "16 "
        "off it."},
       {}},
      {"a target below the own black",
       gray(0.5),
       gray(0.5),
       0,
       {{0, 0.5, 0.2, false}, {4, 0.52, 0.25, false}},
       {": the display shows nothing darker than its own black, 0.500 cd/m\xc2\xb2, which holds 0 and 4 off "
        "it."},
       {}},
      {"a raised black reached bluish",
       neutralBlack,
       raisedBlueBlack,
       1.0,
       {{0, 1.07, 1.0, true}, {16, 1.1, 1.02, true}},
       {"(gray 0 shows 1.070 cd/m\xc2\xb2, target 1.000): the black reached holds 0 and 16 off it."},
       {"darker", "own black"}},
  };
  for (const Case& c : cases) {
    ZtMonitorCalibrationSettings settings;
    settings.SetWhiteMode(0);
    settings.SetLuminance(100);
    if (c.raised > 0) settings.SetBlackXYZ(gray(c.raised));
    MCReachedGrays grays(white);
    grays.SetOwnBlack(c.own);
    for (const Gray& g : c.grays) {
      // A gray that follows the black shown carries that black's tint.
      ZtVector shown = gray(g.shown);
      if (g.onCurveFromShownBlack) {
        for (int k = 0; k < 3; ++k) shown[k] += c.shown[k] - gray(c.shown[1])[k];
      }
      grays.Add(g.level, shown, gray(g.target), g.onCurveFromShownBlack ? shown : gray(g.target));
    }
    grays.Add(255, white, white);
    const std::string filled = Filled(MCMissedTargets(settings, white, c.shown, &grays));
    if (c.said.empty()) {
      EXPECT_EQ(filled, "") << c.name;
    }
    for (const std::string& part : c.said)
      EXPECT_NE(filled.find(part), std::string::npos) << c.name << ": " << filled;
    for (const std::string& part : c.notSaid)
      EXPECT_EQ(filled.find(part), std::string::npos) << c.name << ": " << filled;
  }
}

}  // namespace mcmissedtargets_test
