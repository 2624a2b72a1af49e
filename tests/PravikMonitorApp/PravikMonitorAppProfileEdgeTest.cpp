// The saved profile at the edges of the targets a user can set, each run on
// the application road (support/ZtMonitorAppRoad.h) at the fastest speed in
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
#include "ZtMath/ZtVector.h"
#include "support/ZtFigures.h"
#include "support/ZtMonitorAppRoad.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorappprofileedge_test {

namespace fs = std::filesystem;
using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplay;

// Profile formats of the save page: version 2 and version 4.
constexpr int kVersion2 = 2;
constexpr int kVersion4 = 4;

struct Edge {
  const char* name;
  RoadDisplay display;
  Road::Targets targets;
  int format = kVersion4;
};

// A target set: a white by kelvin, or typed (whiteField, whiteText) with
// kelvin 0; the tone (gamma x 1000 or a curve code), the luminance, the
// black, the profile type and the chromatic adaptation (< 0: not sent).
Road::Targets TargetSet(long kelvin, long tone, double luminance, const char* black = "0",
                        int profileType = -1, int adaptation = -1, long whiteField = 0,
                        const char* whiteText = "") {
  Road::Targets t;
  t.kelvin = kelvin;
  t.whiteField = whiteField;
  t.whiteText = whiteText;
  t.tone = tone;
  t.luminance = luminance;
  t.black = black;
  t.profileType = profileType;
  t.adaptation = adaptation;
  return t;
}

class PravikMonitorAppProfileEdgeTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Road::kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
    env.Unset("DISPLAY");
    env.Unset("ZT_RESOURCES_DIR");
  }

  // Runs an edge in a private home of its own (nothing an earlier run chose
  // stays in its settings) and hands the run to check while the home is
  // still the run's, where the display manager finds its card.
  void RunEdge(const Edge& edge, const std::function<void(const Road::Run&)>& check) {
    const std::string own = home.Path("edge-" + std::to_string(++mRuns));
    fs::create_directories(own);
    zttest::ScopedEnv scoped;
    scoped.Set("HOME", own);
    scoped.Set("XDG_CONFIG_HOME", own + "/config");
    scoped.Set("XDG_DATA_HOME", own + "/data");
    Road::Simulate(own + "/data", edge.display, "");
    const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
    const Road::Run run = road.Calibrate(2, edge.name, edge.format, edge.targets);
    std::printf("%s: %s (version %d)\n", edge.name, Road::TargetText(edge.targets).c_str(), edge.format);
    for (const std::string& alert : run.alerts) ADD_FAILURE() << edge.name << ": alert: " << alert;
    EXPECT_TRUE(run.finished && !run.profilePath.empty()) << edge.name << ": no saved profile";
    if (!run.profilePath.empty()) check(run);
  }

  zttest::ScopedEnv env;
  zttest::TempHome home;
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
  const auto set = [](long kelvin, int profileType, int adaptation, const char* black = "0") {
    return TargetSet(kelvin, 2200, 100, black, profileType, adaptation);
  };
  const Edge edges[] = {
      {"LUT, Bradford, 2000 K", D::kWide, set(2000, 1, 2)},
      {"LUT, Bradford, 2000 K, version 2", D::kWide, set(2000, 1, 2), kVersion2},
      {"matrix, CAT02, 2500 K", D::kWide, set(2500, 0, 4)},
      {"LUT, von Kries, 9500 K, raised black", D::kWide, set(9500, 1, 1, "0.6")},
      {"LUT, none, 3000 K", D::kWide, set(3000, 1, 0)},
      {"primaries, LMS, 4000 K", D::kRealistic, set(4000, 2, 3)},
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
      const Road::ProfileFigures display = Road::ProfileAgainst(edge.display, run.profilePath);
      const cmsCIELab shown =
          Road::AdaptedByProfile(profile.Get(), display.displayBlack, display.displayWhite);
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
// the profile, in either version; a LUT profile's tables stored an X of 0
// there (ΔE2000 up to 16 at green, where the matrix profile of the same
// target held within 0.05).
TEST_F(PravikMonitorAppProfileEdgeTest, ColoursBeyondTheEncodingHoldInEveryProfileType) {
  using D = RoadDisplay;
  const auto set = [](const char* xy, long tone, double luminance, int profileType, int adaptation) {
    return TargetSet(0, tone, luminance, "0", profileType, adaptation, MCTargets::kWhiteXY, xy);
  };
  const Edge edges[] = {
      {"sRGB, magenta white, LUT, CAT02", D::kSRGBProfile, set("0.4303 0.2680", 2900, 83.2, 1, 4)},
      {"sRGB, magenta white, LUT, CAT02, version 2", D::kSRGBProfile, set("0.4303 0.2680", 2900, 83.2, 1, 4),
       kVersion2},
      {"wide, magenta white, LUT, CAT02", D::kWide, set("0.4303 0.2680", 2200, 100, 1, 4)},
      {"wide, magenta white, LUT, Bradford, version 2", D::kWide, set("0.4303 0.2680", 2200, 100, 1, 2),
       kVersion2},
      {"wide, purple white, LUT, von Kries", D::kWide, set("0.35 0.22", 2200, 100, 1, 1)},
      {"wide, red white, LUT, LMS", D::kWide, set("0.50 0.33", 2200, 100, 1, 3)},
      {"realistic, red white, LUT, CAT02", D::kRealistic, set("0.50 0.33", 2200, 100, 1, 4)},
      {"wide, magenta white, matrix, CAT02", D::kWide, set("0.4303 0.2680", 2200, 100, 0, 4)},
      {"wide, magenta white, primaries, CAT02", D::kWide, set("0.4303 0.2680", 2200, 100, 2, 4)},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const Road::ProfileFigures f = Road::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      zttest::Figure(ZtFormat("%s: colours, dE2000 largest (at %s)", edge.name,
                              f.colourMaxAt.GetString("%.0f ").c_str()),
                     f.colourMax, 1.0);
      zttest::Figure(ZtFormat("%s: 256 grays, dE2000 largest (at %d)", edge.name, f.grayMaxAt), f.grayMax,
                     1.0);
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
  const auto set = [](long kelvin, const char* xyz, long tone, double luminance) {
    return xyz ? TargetSet(0, tone, luminance, "0", -1, -1, MCTargets::kWhiteXYZ, xyz)
               : TargetSet(kelvin, tone, luminance);
  };
  const Edge edges[] = {
      {"wide, gamma 1.03", D::kWide, set(0, "97.48 100 76.84", 1030, 111.8)},
      {"wide, gamma 1.6", D::kWide, set(9500, nullptr, 1600, 0)},
      {"wide, HDTV", D::kWide, set(9500, nullptr, -14, 0)},
      {"wide, L*", D::kWide, set(6500, nullptr, -2, 0)},
      {"wide, sRGB", D::kWide, set(6500, nullptr, -4, 0)},
      {"wide, gamma 3.2", D::kWide, set(6500, nullptr, 3200, 100)},
      {"sRGB, gamma 1.6", D::kSRGBProfile, set(3000, nullptr, 1600, 0)},
      {"realistic, HDTV", D::kRealistic, set(6500, nullptr, -14, 0)},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const Road::ProfileFigures f = Road::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      zttest::Figure(ZtFormat("%s: 256 grays, dE2000 largest (at %d)", edge.name, f.grayMaxAt), f.grayMax,
                     1.0);
      double darkest = 0;
      for (int g = 0; g <= 8; ++g) darkest = std::max(darkest, f.grayDE[static_cast<size_t>(g)]);
      // Held to the aim of every gray (0.5) where a guess lay before.
      zttest::Figure(ZtFormat("%s: grays 0 to 8, dE2000 largest", edge.name), darkest, 0.5);
    });
}

// u' v' of an XYZ.
std::array<double, 2> UV(const ZtVector& xyz) {
  const double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
  return {4 * xyz[0] / d, 9 * xyz[1] / d};
}

// Whether the display can show a black of the luminance at the chromaticity
// of white: its own black plus light of its primaries (each above black, by
// the kit's model of the display) that no primary gives less than none of.
bool CanShowBlack(RoadDisplay display, const ZtVector& white, double luminance) {
  const ZtVector own = Road::NativeColour(display, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0));
  const double primaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  zttest::Matrix3 m{};
  for (int c = 0; c < 3; ++c) {
    const ZtVector p = Road::NativeColour(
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
  const auto set = [](long kelvin, long tone, double luminance, const char* black) {
    return TargetSet(kelvin, tone, luminance, black);
  };
  const Edge edges[] = {
      {"sRGB, 4100 K, black 0.09", D::kSRGBProfile, set(4100, 2110, 103, "0.09")},
      {"sRGB, 3900 K, black 0.21", D::kSRGBProfile, set(3900, 1940, 116.5, "0.21")},
      {"sRGB, 9200 K, black 0.27", D::kSRGBProfile, set(9200, 2280, 79, "0.27")},
      {"wide, 8000 K, black 0.49", D::kWide, set(8000, 2450, 138.5, "0.49")},
      {"wide, 8300 K, black 1.7", D::kWide, set(8300, 2110, 100, "1.70")},
      {"realistic, 9400 K, black 0.48", D::kRealistic, set(9400, 2560, 65, "0.48")},
      {"wide, 3023 K, black 0.45", D::kWide, set(3023, 2880, 62.8, "0.45")},
      {"wide, 7200 K, black 0.38", D::kWide, set(7200, 2010, 78.5, "0.38")},
      {"realistic, 2200 K, black 0.34", D::kRealistic, set(2200, 2500, 96, "0.34")},
  };
  for (const Edge& edge : edges)
    RunEdge(edge, [&](const Road::Run& run) {
      const Road::ProfileFigures f = Road::ProfileAgainst(edge.display, run.profilePath);
      ASSERT_TRUE(f.read) << edge.name;
      const double asked = std::atof(edge.targets.black.c_str());
      const std::array<double, 2> white = UV(f.displayWhite), black = UV(f.displayBlack);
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
