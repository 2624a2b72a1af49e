// The saved profile at the edges of the targets a user can set, each run on
// the application road (support/ZtRoadDriver.h) at the fastest speed in
// a private home of its own, the profile read back by lcms2 and held
// against the display's own model seen through the card the run left
// (computed by the kit, never through the library): the black point tag
// against the profile's own black; colours beyond the connection space's
// 16-bit encoding; the darkest grays at every tone curve; a raised black at
// the white's colour.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCTargets.h"
#include "ZtCore/ZtFormat.h"
#include "ZtICC/ZtICCNegativeXYZ.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtRoadTargets.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorappprofileedge_test {

using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplay;
using zttest::RoadOracle;
using zttest::RoadPrinting;

// The white fields of the targets page.
constexpr long kXY = MCTargets::kWhiteXY;
constexpr long kXYZ = MCTargets::kWhiteXYZ;

// Profile formats of the save page: version 2 and version 4.
constexpr int kVersion2 = 2;
constexpr int kVersion4 = 4;

struct Edge {
  const char* name;
  RoadDisplay display;
  zttest::RoadTargets targets;
  int format = kVersion4;
  // A version 2 matrix profile that keeps the display's own colorants, a
  // negative number among them.
  bool keepsItsColorants = false;
};

class PravikMonitorAppProfileEdgeTest : public zttest::RoadTest {
 protected:
  // Runs an edge in a private home of its own and hands the run to check
  // while the home is still the run's, where the display manager finds its
  // card.
  void RunEdge(const Edge& edge, const std::function<void(const Road::Run&)>& check) {
    const zttest::ScopedRoadHome own(home.Path("edge-" + std::to_string(++mRuns)), edge.display);
    const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
    const Road::Run run = road.Calibrate(2, edge.name, edge.format, edge.targets);
    std::printf("%s: %s (version %d)\n", edge.name, RoadPrinting::TargetText(edge.targets).c_str(),
                edge.format);
    for (const std::string& alert : run.alerts) ADD_FAILURE() << edge.name << ": alert: " << alert;
    EXPECT_TRUE(run.finished && !run.profilePath.empty()) << edge.name << ": no saved profile";
    if (run.profilePath.empty()) return;
    // The reference validator refuses a profile with a negative XYZ number;
    // only a version 2 matrix profile keeps one, in a colorant, where the
    // nearest non-negative colorants would not hold the display within
    // ΔE2000 1 (version 2 holds no float twin): true to the display first.
    const std::string negative = zticc_test::NegativeXYZProblems(zttest::ReadFile(run.profilePath));
    if (edge.format == kVersion2 && edge.targets.profileType == 0 && edge.keepsItsColorants) {
      EXPECT_NE(negative, "") << edge.name << ": its non-negative colorants would show it far";
      EXPECT_EQ(negative.find("'bkpt'"), std::string::npos) << edge.name;
    } else {
      EXPECT_EQ(negative, "") << edge.name;
    }
    check(run);
  }

  int mRuns = 0;
};

// lcms2's relative colorimetry of an RGB colour (0..1) through a profile,
// as XYZ on Y = 1 (what the tables, or the matrix and curves, give).
cmsCIEXYZ LcmsRelativeXYZ(cmsHPROFILE profile, const double (&rgb)[3]) {
  cmsCIEXYZ xyz{0, 0, 0};
  cmsHPROFILE pcs = cmsCreateXYZProfile();
  cmsHTRANSFORM t =
      cmsCreateTransform(profile, TYPE_RGB_DBL, pcs, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  if (t) {
    cmsDoTransform(t, rgb, &xyz, 1);
    cmsDeleteTransform(t);
  }
  cmsCloseProfile(pcs);
  return xyz;
}

double DeltaE2000OfXYZ(const cmsCIEXYZ& a, const cmsCIEXYZ& b) {
  cmsCIELab la, lb;
  cmsXYZ2Lab(cmsD50_XYZ(), &la, &a);
  cmsXYZ2Lab(cmsD50_XYZ(), &lb, &b);
  return cmsCIE2000DeltaE(&la, &lb, 1, 1, 1);
}

// 'bkpt' is the profile's own black: what lcms2 reads from the profile for
// RGB 0 0 0 (its relative tables, or its matrix and curves), adapted as the
// rest of the profile is, whatever the adaptation; the display's black
// adapted by the profile's own 'chad' (computed here from the kit's model)
// lies there too. A warm white and a tinted black part the adaptations
// most: XYZ scaling put the black ΔE2000 11 away from the tables' black
// beside Bradford's 'chad'.
TEST_F(PravikMonitorAppProfileEdgeTest, TheBlackPointIsTheProfilesOwnBlack) {
  using D = RoadDisplay;
  const Edge edges[] = {
      {"LUT, Bradford, 2000 K", D::kWide, {.kelvin = 2000, .profileType = 1, .adaptation = 2}},
      {"LUT, Bradford, 2000 K, version 2",
       D::kWide,
       {.kelvin = 2000, .profileType = 1, .adaptation = 2},
       kVersion2},
      {"matrix, CAT02, 2500 K", D::kWide, {.kelvin = 2500, .profileType = 0, .adaptation = 4}},
      {"LUT, von Kries, 9500 K, raised black",
       D::kWide,
       {.kelvin = 9500, .black = "0.6", .profileType = 1, .adaptation = 1}},
      {"LUT, none, 3000 K", D::kWide, {.kelvin = 3000, .profileType = 1, .adaptation = 0}},
      {"primaries, LMS, 4000 K", D::kRealistic, {.kelvin = 4000, .profileType = 2, .adaptation = 3}},
  };

  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      zttest::LcmsProfileFile profile(run.profilePath.c_str());
      ASSERT_TRUE(profile.Get()) << edge.name;
      const auto* bkpt = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.Get(), cmsSigMediaBlackPointTag));
      ASSERT_NE(bkpt, nullptr) << edge.name;
      const double zero[3] = {0, 0, 0};
      const cmsCIEXYZ own = LcmsRelativeXYZ(profile.Get(), zero);
      // The display's black and white through the card the run left, the
      // black relative to the white through the profile's 'chad'.
      const RoadOracle::ProfileFigures display = RoadOracle::ProfileAgainst(edge.display, run.profilePath);
      const cmsCIELab shown =
          RoadOracle::AdaptedByProfile(profile.Get(), display.displayBlack, display.displayWhite);
      cmsCIEXYZ shownXYZ;
      cmsLab2XYZ(cmsD50_XYZ(), &shownXYZ, &shown);
      std::printf("  bkpt %.5f %.5f %.5f, the profile's black %.5f %.5f %.5f, the display's %.5f %.5f %.5f\n",
                  bkpt->X, bkpt->Y, bkpt->Z, own.X, own.Y, own.Z, shownXYZ.X, shownXYZ.Y, shownXYZ.Z);
      zttest::Figure(ZtFormat("%s: bkpt to the profile's black, dE2000", edge.name),
                     DeltaE2000OfXYZ(*bkpt, own), 0.2);
      zttest::Figure(ZtFormat("%s: bkpt to the display's black, dE2000", edge.name),
                     DeltaE2000OfXYZ(*bkpt, shownXYZ), 0.2);
    });
}

// Colours whose connection-space values fall outside the 16-bit XYZ
// encoding: green below an X of 0 once adapted to D50 from a magenta or red
// white (with CAT02 most, with Bradford less). Every profile type holds
// them within ΔE2000 1 at the colour cube and every gray, as lcms2 reads
// the profile, in version 4 (a LUT profile's float tables, version 4.3); a
// LUT profile's 16-bit tables stored an X of 0 there (ΔE2000 up to 16 at
// green, where the matrix profile of the same target held within 0.05). A
// version 2 LUT profile has only those tables, as its version defines no
// float ones: it holds within ΔE2000 1 every colour the encoding holds.
TEST_F(PravikMonitorAppProfileEdgeTest, ColoursBeyondTheEncodingHoldInEveryProfileType) {
  using D = RoadDisplay;
  const char* const magenta = "0.4303 0.2680";
  const Edge edges[] = {
      {"sRGB, magenta white, LUT, CAT02",
       D::kSRGBProfile,
       {.whiteField = kXY,
        .whiteText = magenta,
        .tone = 2900,
        .luminance = 83.2,
        .profileType = 1,
        .adaptation = 4}},
      {"sRGB, magenta white, LUT, CAT02, version 2",
       D::kSRGBProfile,
       {.whiteField = kXY,
        .whiteText = magenta,
        .tone = 2900,
        .luminance = 83.2,
        .profileType = 1,
        .adaptation = 4},
       kVersion2},
      {"wide, magenta white, LUT, CAT02",
       D::kWide,
       {.whiteField = kXY, .whiteText = magenta, .profileType = 1, .adaptation = 4}},
      {"wide, magenta white, LUT, Bradford, version 2",
       D::kWide,
       {.whiteField = kXY, .whiteText = magenta, .profileType = 1, .adaptation = 2},
       kVersion2},
      {"wide, purple white, LUT, von Kries",
       D::kWide,
       {.whiteField = kXY, .whiteText = "0.35 0.22", .profileType = 1, .adaptation = 1}},
      {"wide, red white, LUT, LMS",
       D::kWide,
       {.whiteField = kXY, .whiteText = "0.50 0.33", .profileType = 1, .adaptation = 3}},
      {"realistic, red white, LUT, CAT02",
       D::kRealistic,
       {.whiteField = kXY, .whiteText = "0.50 0.33", .profileType = 1, .adaptation = 4}},
      {"wide, magenta white, matrix, CAT02",
       D::kWide,
       {.whiteField = kXY, .whiteText = magenta, .profileType = 0, .adaptation = 4}},
      {"wide, magenta white, primaries, CAT02",
       D::kWide,
       {.whiteField = kXY, .whiteText = magenta, .profileType = 2, .adaptation = 4}},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const RoadOracle::ProfileFigures f = RoadOracle::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      if (edge.format == kVersion2 && edge.targets.profileType == 1) {
        std::printf("  %d colours beyond the encoding, dE2000 largest %.3f\n", f.beyondEncoding, f.colourMax);
        zttest::Figure(ZtFormat("%s: colours the encoding holds, dE2000 largest (at %s)", edge.name,
                                f.encodedColourMaxAt.GetString("%.0f ").c_str()),
                       f.encodedColourMax, 1.0);
      } else {
        zttest::Figure(ZtFormat("%s: colours, dE2000 largest (at %s)", edge.name,
                                f.colourMaxAt.GetString("%.0f ").c_str()),
                       f.colourMax, 1.0);
      }
      zttest::Figure(ZtFormat("%s: 256 grays, dE2000 largest (at %d)", edge.name, f.grayMaxAt), f.grayMax,
                     1.0);
    });
}

// The targets at which a colorant or the black point fell below 0 once
// adapted to D50 (the reference validator's "NonCompliant! -
// redColorantTag::XYZ - XYZNumber: Negative Z value!" at 9500 K on the wide
// display, "greenColorantTag ... Negative X value!" at the magenta white
// with CAT02), in both versions: the saved profile holds the display
// within dE2000 1, and no negative XYZ number (RunEdge checks every
// profile of this file so) but where that would not hold the display: a
// LUT profile's tables carry the colours (version 2 tables only those the
// encoding holds), a version 4 matrix profile the display's own colorants
// in a float twin; a version 2 matrix profile holds the nearest
// non-negative colorants where they show the cube's corners within 1 of
// the display's own (9500 K), else the display's own (the magenta white:
// green at X -0.089; non-negative ones would put greens 36.9 away).
TEST_F(PravikMonitorAppProfileEdgeTest, NoTagHoldsANegativeXYZNumberWhereTheAdaptationPushedOneBelowZero) {
  using D = RoadDisplay;
  const Edge edges[] = {
      {"wide, 9500 K, max, matrix, Bradford",
       D::kWide,
       {.kelvin = 9500, .luminance = 0, .profileType = 0, .adaptation = 2}},
      {"wide, 9500 K, max, matrix, Bradford, version 2",
       D::kWide,
       {.kelvin = 9500, .luminance = 0, .profileType = 0, .adaptation = 2},
       kVersion2},
      {"wide, 0.42 0.30, LUT, CAT02",
       D::kWide,
       {.whiteField = kXY, .whiteText = "0.4200 0.3000", .profileType = 1, .adaptation = 4}},
      {"wide, 0.42 0.30, LUT, CAT02, version 2",
       D::kWide,
       {.whiteField = kXY, .whiteText = "0.4200 0.3000", .profileType = 1, .adaptation = 4},
       kVersion2},
      {"sRGB, 2000 K, matrix, Bradford, version 2",
       D::kSRGBProfile,
       {.kelvin = 2000, .profileType = 0, .adaptation = 2},
       kVersion2},
      {"realistic, 0.42 0.30, LUT, CAT02",
       D::kRealistic,
       {.whiteField = kXY, .whiteText = "0.4200 0.3000", .profileType = 1, .adaptation = 4}},
      {"wide, 0.4303 0.2680, matrix, CAT02",
       D::kWide,
       {.whiteField = kXY, .whiteText = "0.4303 0.2680", .profileType = 0, .adaptation = 4}},
      {"wide, 0.4303 0.2680, matrix, CAT02, version 2",
       D::kWide,
       {.whiteField = kXY, .whiteText = "0.4303 0.2680", .profileType = 0, .adaptation = 4},
       kVersion2,
       true},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const RoadOracle::ProfileFigures f = RoadOracle::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      const bool encodedOnly = edge.format == kVersion2 && edge.targets.profileType == 1;
      zttest::Figure(ZtFormat("%s: 256 grays, dE2000 largest (at %d)", edge.name, f.grayMaxAt), f.grayMax,
                     1.0);
      zttest::Figure(
          ZtFormat("%s: colours%s, dE2000 largest (at %s)", edge.name,
                   encodedOnly ? " the encoding holds" : "",
                   (encodedOnly ? f.encodedColourMaxAt : f.colourMaxAt).GetString("%.0f ").c_str()),
          encodedOnly ? f.encodedColourMax : f.colourMax, 1.0);
    });
}

// The profile's tone curves at every gray, the darkest included, for the
// tone curves the pages offer (gamma 1.6 to 3.2, HDTV, sRGB, L*) where the
// darkest grays lie furthest from black: a low gamma drives them into the
// display's toe (the wide display's red is linear below a drive of 20).
// The patch set's darkest grays were 0 and 8, so the profile's curve ran
// between them on a guess: at gamma 1.03 (below the pages' range, where the
// darkest grays spread widest) gray 2 was ΔE2000 4.6 off, at 1.6 and HDTV
// 0.5 to 0.65. The kit passes any gamma the library takes.
TEST_F(PravikMonitorAppProfileEdgeTest, TheDarkestGraysHoldAtEveryToneCurve) {
  using D = RoadDisplay;
  const Edge edges[] = {
      {"wide, gamma 1.03",
       D::kWide,
       {.whiteField = kXYZ, .whiteText = "97.48 100 76.84", .tone = 1030, .luminance = 111.8}},
      {"wide, gamma 1.6", D::kWide, {.kelvin = 9500, .tone = 1600, .luminance = 0}},
      {"wide, HDTV", D::kWide, {.kelvin = 9500, .tone = -14, .luminance = 0}},
      {"wide, L*", D::kWide, {.tone = -2, .luminance = 0}},
      {"wide, sRGB", D::kWide, {.tone = -4, .luminance = 0}},
      {"wide, gamma 3.2", D::kWide, {.tone = 3200}},
      {"sRGB, gamma 1.6", D::kSRGBProfile, {.kelvin = 3000, .tone = 1600, .luminance = 0}},
      {"realistic, HDTV", D::kRealistic, {.tone = -14, .luminance = 0}},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const RoadOracle::ProfileFigures f = RoadOracle::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      zttest::Figure(ZtFormat("%s: 256 grays, dE2000 largest (at %d)", edge.name, f.grayMaxAt), f.grayMax,
                     1.0);
      double darkest = 0;
      for (int g = 0; g <= 8; ++g) darkest = std::max(darkest, f.grayDE[static_cast<size_t>(g)]);
      // Held to the aim of every gray (0.5) where a guess lay before.
      zttest::Figure(ZtFormat("%s: grays 0 to 8, dE2000 largest", edge.name), darkest, 0.5);
    });
}

// Whether the display can show a black of the luminance at the chromaticity
// of white: its own black plus light of its primaries (each above black, by
// the kit's model of the display) that no primary gives less than none of.
bool CanShowBlack(RoadDisplay display, const ZtVector& white, double luminance) {
  const ZtVector own = zttest::RoadDisplays::NativeColour(display, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0));
  const double primaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  zttest::Matrix3 m{};
  for (int c = 0; c < 3; ++c) {
    const ZtVector p = zttest::RoadDisplays::NativeColour(
        display, ZtVector(3, ZtSpace::RGB, primaries[c][0], primaries[c][1], primaries[c][2]));
    for (int k = 0; k < 3; ++k) m[k][c] = p[k] - own[k];
  }
  const zttest::Matrix3 lights = zttest::Inverse(m);
  double needed[3];
  for (int k = 0; k < 3; ++k) needed[k] = white[k] / white[1] * luminance - own[k];
  for (int c = 0; c < 3; ++c) {
    if (lights[c][0] * needed[0] + lights[c][1] * needed[1] + lights[c][2] * needed[2] < 0) return false;
  }
  return true;
}

// A raised black at the white's chromaticity: where the display can show it
// (computed here from the kit's model), within 0.004 in u'v' of the white's
// colour and 10 % (or 0.05 cd/m²) of the luminance asked; where it cannot
// (its own black holds more blue than the white's colour allows, as the wide
// display's and the realistic display's do at warm whites), the run says
// what it reached. The search measured whole-RGB patches while it moved in
// fractions, so near black it ended up to 0.017 away where the display could
// show the black.
TEST_F(PravikMonitorAppProfileEdgeTest, ARaisedBlackHasTheWhitesColourWhereTheDisplayCanShowIt) {
  using D = RoadDisplay;
  const Edge edges[] = {
      {"sRGB, 4100 K, black 0.09",
       D::kSRGBProfile,
       {.kelvin = 4100, .tone = 2110, .luminance = 103, .black = "0.09"}},
      {"sRGB, 3900 K, black 0.21",
       D::kSRGBProfile,
       {.kelvin = 3900, .tone = 1940, .luminance = 116.5, .black = "0.21"}},
      {"sRGB, 9200 K, black 0.27",
       D::kSRGBProfile,
       {.kelvin = 9200, .tone = 2280, .luminance = 79, .black = "0.27"}},
      {"wide, 8000 K, black 0.49",
       D::kWide,
       {.kelvin = 8000, .tone = 2450, .luminance = 138.5, .black = "0.49"}},
      {"wide, 8300 K, black 1.7", D::kWide, {.kelvin = 8300, .tone = 2110, .black = "1.70"}},
      {"realistic, 9400 K, black 0.48",
       D::kRealistic,
       {.kelvin = 9400, .tone = 2560, .luminance = 65, .black = "0.48"}},
      {"wide, 3023 K, black 0.45",
       D::kWide,
       {.kelvin = 3023, .tone = 2880, .luminance = 62.8, .black = "0.45"}},
      {"wide, 7200 K, black 0.38",
       D::kWide,
       {.kelvin = 7200, .tone = 2010, .luminance = 78.5, .black = "0.38"}},
      {"realistic, 2200 K, black 0.34",
       D::kRealistic,
       {.kelvin = 2200, .tone = 2500, .luminance = 96, .black = "0.34"}},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const RoadOracle::ProfileFigures f = RoadOracle::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      const double asked = std::atof(edge.targets.black.c_str());
      const std::array<double, 2> white = RoadOracle::UV(f.displayWhite),
                                  black = RoadOracle::UV(f.displayBlack);
      const double distance = std::hypot(white[0] - black[0], white[1] - black[1]);
      const double luminance = f.displayBlack[1];
      bool said = false;
      for (const std::string& info : run.infos) said = said || info.find("The black") != std::string::npos;
      if (CanShowBlack(edge.display, f.displayWhite, asked)) {
        zttest::Figure(ZtFormat("%s: the black from the white's colour, u'v'", edge.name), distance, 0.004);
        zttest::FigureNear(ZtFormat("%s: the black, cd/m2", edge.name), luminance, asked,
                           std::max(0.05, 0.1 * asked));
      } else {
        std::printf(
            "  %s: the display cannot show it; reached %.3f cd/m2, %.4f in u'v' from the white's colour\n",
            edge.name, luminance, distance);
        EXPECT_TRUE(said) << edge.name << ": nothing says what the black reached";
      }
    });
}

}  // namespace pravikmonitorappprofileedge_test
