// The saved profile against the display it was made for, for every kind of
// target a user sets: the application road (support/ZtRoadDriver.h)
// calibrates the Virtual Device's display to each target set at the fastest
// speed, saves the profile, and lcms2 reads it back. Its relative
// colorimetry is held against the display's own model seen through the card
// the run left (computed by the kit, never through the library) at every
// gray level 0 to 255 and on a cube of colours, and its black, through its
// 'lumi', against the display's black.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideTestBase.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorProfileTest.h"
#include "support/ZtFigures.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadTargets.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorappprofileroad_test {

using Road = zttest::MonitorAppRoad;
using zttest::Figure;
using zttest::RoadDisplay;
using zttest::RoadDisplays;
using zttest::RoadOracle;

// The goal: the profile predicts the calibrated display within ΔE2000 1 at
// every gray and colour, and its black is the display's within 0.05 cd/m².
constexpr double kMaxDeltaE = 1.0;
constexpr double kBlackTolerance = 0.05;
// The calibration mode that measures the display for its profile only.
constexpr int kProfilingOnly = 0;

struct ProfileCase {
  const char* name;
  RoadDisplay display;
  zttest::RoadTargets targets;
  bool linearCard;  // whether the card stays linear (profiling only on a display never calibrated)
};

class PravikMonitorAppProfileRoadTest : public zttest::RoadTest {};

ZtVector XYZText(const std::string& text) {
  ZtVector xyz;
  xyz.SetString(zttest::Text(text));
  return xyz;
}

// The distance of two colours' chromaticities x, y.
double ChromaticityDistance(const ZtVector& a, const ZtVector& b) {
  return std::hypot(a[0] / a.Sum() - b[0] / b.Sum(), a[1] / a.Sum() - b[1] / b.Sum());
}

class Guide : public MCGuide {
 public:
  Guide() { mGuideType = MCGuideOrvane; }
};

// A calibration to the display's native white records, shows and tests
// against the white the calibrated display reached, as measured (the
// display's white through the card the run left), not the D50 that stands
// in for it among the targets; its name says it is the native white.
void ExpectNativeWhite(const Road::Run& run, const RoadOracle::ProfileFigures& f) {
  const ZtVector& w = f.displayWhite;
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(run.profilePath)), ZtICCProfileBasic::kReadAll);
  const ZtVector recorded = XYZText(ZtGetProfileInfoDB(profile, nullptr).GetString("Whitepoint", "").c_str());
  ASSERT_EQ(recorded.GetDim(), 3) << "the record's white";
  std::printf("  record's white x %.4f y %.4f, %.2f cd/m2; the display's x %.4f y %.4f, %.2f cd/m2\n",
              recorded[0] / recorded.Sum(), recorded[1] / recorded.Sum(), recorded[1], w[0] / w.Sum(),
              w[1] / w.Sum(), w[1]);
  EXPECT_LT(ChromaticityDistance(recorded, w), 0.0005);
  EXPECT_NEAR(recorded[1], w[1], 0.5);

  // Select Profile shows that white as the profile's ("-2", its XYZ).
  std::string shown = "(none)";
  for (const auto& [command, text] : run.selected)
    if (command == MCSettingsKelvin) shown = text;
  std::printf("  Select Profile shows the white \"%s\"\n", shown.c_str());
  ASSERT_EQ(shown.rfind("-2 ", 0), 0u) << shown;
  const ZtVector selected = XYZText(shown.substr(3));
  ASSERT_EQ(selected.GetDim(), 3) << shown;
  EXPECT_LT(ChromaticityDistance(selected, w), 0.0005) << shown;

  // The profile test takes it as the target white: its colour temperature
  // is the display's (lcms2's temperature of the measured white).
  cmsCIExyY xyY = {w[0] / w.Sum(), w[1] / w.Sum(), w[1]};
  double kelvin = 0;
  ASSERT_TRUE(cmsTempFromWhitePoint(&kelvin, &xyY));
  Guide* guide = new Guide();
  MCGuideTest* page = new MCGuideTest(*guide, guide->GetRefID());
  page->DoMessage(ZtMessage(MCTestProfile, page->GetRefID(), 0, zttest::Text(run.profilePath)));
  double gamma = 0, targetKelvin = 0, luminance = 0, brightness = 0;
  ZtVector target;
  ZtDataBase info;
  page->GetReferenceValues(gamma, target, targetKelvin, luminance, brightness, info);
  std::printf("  the profile test's target white %.0f K, the display's %.0f K\n", targetKelvin, kelvin);
  EXPECT_NEAR(targetKelvin, kelvin, 30);
  EXPECT_LT(ChromaticityDistance(target, w), 0.0005);
  page->Delete();
  guide->Delete();

  EXPECT_NE(run.proposedName.find("-native-"), std::string::npos) << run.proposedName;
}

// A profiling-only run names and records what it measured, not the targets
// it did not use: the white's colour temperature and luminance and the
// 50 % gray's gamma, as the display gives them (lcms2's temperature of its
// white; the gamma as the profile test takes it).
void ExpectMeasuredTargets(const Road::Run& run, const RoadOracle::ProfileFigures& f) {
  const ZtVector& w = f.displayWhite;
  cmsCIExyY xyY = {w[0] / w.Sum(), w[1] / w.Sum(), w[1]};
  double kelvin = 0;
  ASSERT_TRUE(cmsTempFromWhitePoint(&kelvin, &xyY));
  const double gamma =
      std::log((f.displayGray.Sum() - f.displayBlack.Sum()) / (w.Sum() - f.displayBlack.Sum())) /
      std::log(128.0 / 255.0);
  std::printf("  measured: %.0f K, gamma %.3f, %.2f cd/m2; proposed name %s\n", kelvin, gamma, w[1],
              run.proposedName.c_str());

  // The record, as the pages read it back.
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(run.profilePath)), ZtICCProfileBasic::kReadAll);
  ZtVector white, black;
  double recordedGamma = 0;
  int adaptation = 0;
  ZtGetMntrTargetValues(profile, white, black, recordedGamma, adaptation);
  cmsCIExyY recorded = {white[0] / white.Sum(), white[1] / white.Sum(), white[1]};
  double recordedKelvin = 0;
  ASSERT_TRUE(cmsTempFromWhitePoint(&recordedKelvin, &recorded));
  EXPECT_NEAR(recordedKelvin, kelvin, 30);
  EXPECT_NEAR(recordedGamma, gamma, 0.01);
  EXPECT_NEAR(white[1], w[1], 0.5);
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  EXPECT_EQ(info.GetDouble("BlackLuminance", -1), 0.0) << "the display's own black";

  // The proposed name: "...-<K>K-<gamma's digits>-<cd>cd-trc.icc", the
  // digits those of the gamma as recorded (2.23 gives 223).
  const std::string& name = run.proposedName;
  const size_t end = name.rfind("cd-trc");
  ASSERT_NE(end, std::string::npos) << name;
  const size_t kAt = name.rfind("K-", end);
  const size_t kStart = name.rfind('-', kAt - 1) + 1;
  const size_t gammaEnd = name.find('-', kAt + 2);
  ASSERT_TRUE(kAt != std::string::npos && gammaEnd != std::string::npos && gammaEnd < end) << name;
  EXPECT_NEAR(std::stod(name.substr(kStart, kAt - kStart)), kelvin, 100) << name;
  const std::string digits = name.substr(kAt + 2, gammaEnd - kAt - 2);
  ASSERT_GE(digits.size(), 2u) << name;
  EXPECT_NEAR(std::stod(digits.substr(0, 1) + "." + digits.substr(1)), gamma, 0.01) << name;
  EXPECT_NEAR(std::stod(name.substr(gammaEnd + 1, end - gammaEnd - 1)), w[1], 1) << name;

  // The page said what the run did.
  const std::vector<std::string>& infos = run.infos;
  EXPECT_EQ(std::count(infos.begin(), infos.end(), "The calibration was successful."), 0);
  EXPECT_EQ(
      std::count(infos.begin(), infos.end(),
                 "The display was measured for its profile; the video card's tables were left as they were."),
      1);
}

// Whether the profile's 'vcgt' leaves every channel as it is.
bool LinearVcgt(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return false;
  bool linear = false;
  if (auto** vcgt = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag))) {
    linear = true;
    for (int c = 0; c < 3; ++c) {
      for (float x = 0; x <= 1.0f; x += 0.125f)
        linear = linear && std::fabs(cmsEvalToneCurveFloat(vcgt[c], x) - x) < 1e-3;
    }
  }
  cmsCloseProfile(profile);
  return linear;
}

TEST_F(PravikMonitorAppProfileRoadTest, SavedProfileDescribesTheCalibratedDisplayFromBlackToWhite) {
  // Profiling only runs first, on the display as it comes (its card
  // linear), and last, on the display the run before calibrated: the
  // calibration's curves stay in the card and the profile describes the
  // display through them.
  using D = RoadDisplay;
  const std::vector<ProfileCase> cases = {
      {"profiling only, sRGB display",
       D::kSRGBProfile,
       {.kelvin = 5000, .tone = 1800, .luminance = 120, .mode = kProfilingOnly, .profileType = 0},
       true},
      {"gamma 2.4, 5000 K, 80 cd-m2", D::kRealistic, {.kelvin = 5000, .tone = 2400, .luminance = 80}, false},
      {"gamma 2.2, 6500 K, 100 cd-m2", D::kRealistic, {}, false},
      {"L-star, 6500 K, 160 cd-m2, black 0.5",
       D::kRealistic,
       {.tone = -2, .luminance = 160, .black = "0.5"},
       false},
      {"sRGB curve, 6500 K, 120 cd-m2", D::kRealistic, {.tone = -4, .luminance = 120}, false},
      {"HDTV, 6500 K, 100 cd-m2, LUT", D::kRealistic, {.tone = -14, .profileType = 1}, false},
      {"gamma 1.8, 5000 K, 120 cd-m2",
       D::kRealistic,
       {.kelvin = 5000, .tone = 1800, .luminance = 120},
       false},
      {"gamma auto, 6500 K, 100 cd-m2", D::kSRGBProfile, {.tone = -1}, false},
      {"gamma 2.2, native white, 120 cd-m2, LUT",
       D::kSRGBProfile,
       {.kelvin = 0, .luminance = 120, .profileType = 1},
       false},
      {"gamma 2.4, native white, 100 cd-m2",
       D::kRealistic,
       {.kelvin = 0, .tone = 2400, .profileType = 0},
       false},
      {"profiling only after a calibration",
       D::kSRGBProfile,
       {.luminance = 120, .mode = kProfilingOnly, .profileType = 0},
       false},
  };
  const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  int number = 0;
  for (const ProfileCase& c : cases) {
    const std::string name = "Profile " + std::to_string(++number) + " " + c.name;
    SCOPED_TRACE(name + " on the " + RoadDisplays::Name(c.display));
    RoadDisplays::Simulate(home.Path("home/data"), c.display, "");
    const Road::Run run = road.Calibrate(2, name, 4, c.targets);
    for (const std::string& alert : run.alerts) ADD_FAILURE() << alert;
    ASSERT_TRUE(run.finished) << run.beats << " heartbeats";
    ASSERT_FALSE(run.profilePath.empty());
    // Profiling only keeps the card as it was; a calibration loads its curves.
    EXPECT_EQ(LinearVcgt(run.profilePath), c.linearCard);

    const RoadOracle::ProfileFigures f = RoadOracle::ProfileAgainst(c.display, run.profilePath);
    ASSERT_TRUE(f.read) << run.profilePath;
    std::printf("%s on the %s (%d readings):\n", name.c_str(), RoadDisplays::Name(c.display), run.readings);
    std::printf("    grays dE2000:");
    for (int g = 0; g < 256; g += 8) std::printf(" %d:%.2f", g, f.grayDE[g]);
    std::printf("\n    largest at gray %d; largest colour at %s\n", f.grayMaxAt,
                f.colourMaxAt.GetString("%.0f ").c_str());
    Figure("256 grays, dE2000 largest", f.grayMax, kMaxDeltaE);
    Figure("256 grays, dE2000 mean", f.grayMean, kMaxDeltaE);
    Figure("223 colours, dE2000 largest", f.colourMax, kMaxDeltaE);
    std::printf("  black: profile %.4f cd/m2, display %.4f cd/m2\n", f.blackY, f.displayBlackY);
    Figure("black, |profile - display| cd/m2", std::fabs(f.blackY - f.displayBlackY), kBlackTolerance);
    if (c.targets.mode == kProfilingOnly) ExpectMeasuredTargets(run, f);
    if (c.targets.kelvin == 0) ExpectNativeWhite(run, f);
  }
}

}  // namespace pravikmonitorappprofileroad_test
