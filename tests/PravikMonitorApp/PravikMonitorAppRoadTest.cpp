// The application road end to end, headless, through the library's six
// entry functions (support/ZtRoadDriver.h): guide 10009 on display 0
// (the Virtual Device playing the realistic display, then sRGB.icc), the
// Virtual Device, 6500 K, gamma 2.2, 100 cd/m² and a speed, the calibration
// on heartbeats, the profile saved into the user's folder and installed,
// then shut-down.
//
// The figures are printed beside a peer calibrator's on the same display
// and held against them; where the calibration's method does not reach a
// peer's figure, what it reaches is held with a small margin and the peer's
// figure still printed. Every gray level is shown through the card with
// its search's fractional drive, and the dark levels too faint to read
// (below a quarter of a percent of the white) are predicted from the
// display's channel curves below the darkest one corrected: the grays reach
// the peer's figures at every speed.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtFigures.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapproad_test {

namespace fs = std::filesystem;
using Road = zttest::MonitorAppRoad;
using zttest::RoadDisplays;
using zttest::RoadOracle;
using zttest::RoadPrinting;

using zttest::Figure;
using zttest::FigureBeyondReach;

std::string TextTag(cmsHPROFILE profile, uint32_t signature) {
  const cmsTagSignature sig = static_cast<cmsTagSignature>(signature);
  const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
  if (size <= 8) return std::string();
  std::string raw(size, '\0');
  cmsReadRawTag(profile, sig, raw.data(), size);
  raw = raw.substr(8);
  return raw.substr(0, raw.find('\0'));
}

// lcms2 opens the profile in its version and reads the white, colorants,
// curves, the video-card table and our information with our values.
void CheckWithLcms(const std::string& path, double version) {
  cmsHPROFILE p = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(p, nullptr) << path;
  EXPECT_NEAR(cmsGetProfileVersion(p), version, 1e-9);
  const auto* white = static_cast<cmsCIEXYZ*>(cmsReadTag(p, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(white->Y, 1.0, 1e-3);
  for (cmsTagSignature colorant : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
    EXPECT_NE(cmsReadTag(p, colorant), nullptr);
  }
  for (cmsTagSignature trc : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
    const auto* curve = static_cast<cmsToneCurve*>(cmsReadTag(p, trc));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(cmsIsToneCurveMonotonic(curve));
  }
  const auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(p, cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  // The card's table: not the identity after a calibration to 6500 K.
  EXPECT_GT(std::fabs(cmsEvalToneCurveFloat(vcgt[2], 1.0f) - cmsEvalToneCurveFloat(vcgt[0], 1.0f)) +
                std::fabs(cmsEvalToneCurveFloat(vcgt[1], 0.5f) - 0.5f),
            1e-3);
  const std::string info = TextTag(p, 0x496E666F);  // 'Info'
  EXPECT_NE(info.find("6500 K"), std::string::npos) << info;
  EXPECT_NE(info.find("Virtual Device"), std::string::npos) << info;
  EXPECT_NE(info.find("BuildNr"), std::string::npos) << info;
  cmsCloseProfile(p);
}

struct RoadCase {
  zttest::RoadDisplay display;
  int speed;
  const char* noise;  // extra keys of the simulated display
  int format;
  double version;
  bool figures;                    // the noise-free runs are held against the targets
  zttest::RoadPeerFigures target;  // the peer's figures this run is held against
  // What the calibration reaches where it misses the peer (0: it does not
  // miss), and the bounds of the profile check.
  double grayMaxReached, grayMeanReached, whiteReached;
  double profileMeanBound, profileMaxBound;
};

class PravikMonitorAppRoadTest : public zttest::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    // Plug-ins planted where the host starts are not loaded.
    home.WriteFile("road/work/PlugIns/Planted.so", "not a library");
  }
};

void PrintPeer(zttest::RoadDisplay display) {
  std::printf("  peer on this display (quoted):\n");
  for (const zttest::RoadPeerFigures& p : RoadDisplays::PeerFigures(display)) {
    std::printf("    %4d readings: 17 grays dE2000 largest %.2f, mean %.2f", p.readings, p.grayMax,
                p.grayMean);
    if (p.white >= 0) std::printf(", white %.2f", p.white);
    std::printf("\n");
  }
}

// A figure held against the peer's where it is reached, else against what
// the calibration reaches (bound 0: the target is reached).
void Held(const std::string& name, double value, double target, double reached) {
  if (reached > 0) {
    FigureBeyondReach(name, value, target, reached);
  } else {
    Figure(name, value, target);
  }
}

TEST_F(PravikMonitorAppRoadTest, CalibratesProfilesAndInstallsThroughTheSixFunctions) {
  using zttest::RoadDisplay;
  // The peer on the realistic display: 133 readings for our speed 2, 234
  // for speeds 1 and 0 (it quotes no white there: its 133-reading white).
  const zttest::RoadPeerFigures peerFast = {133, 0.48, 0.24, 0.23};
  const zttest::RoadPeerFigures peerFine = {234, 0.34, 0.17, 0.23};
  const std::vector<RoadCase> cases = {
      // The white and the grays reach the peer's figures.
      {RoadDisplay::kRealistic, 2, "", 2, 2.4, true, peerFast, 0, 0, 0, 0.05, 0.15},
      {RoadDisplay::kRealistic, 1, "", 2, 2.4, true, peerFine, 0, 0, 0, 0.05, 0.15},
      {RoadDisplay::kRealistic, 0, "", 4, 4.2, true, peerFine, 0, 0, 0, 0.05, 0.15},
      {RoadDisplay::kRealistic, 2, "  Noise = 0.002\n  NoiseSeed = 7\n", 2, 2.4, false, {}, 0, 0, 0, 0, 0},
      // sRGB.icc without a black, against the peer's figures there; the
      // white is held to 0.3 (no peer figure).
      {RoadDisplay::kSRGBProfile, 2, "", 2, 2.4, true, {130, 0.75, 0.25, 0.3}, 0, 0, 0, 0.05, 0.15},
      {RoadDisplay::kSRGBProfile, 0, "", 4, 4.2, true, {533, 0.45, 0.19, 0.3}, 0, 0, 0, 0.05, 0.15},
  };
  const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  int runNumber = 0;
  for (const RoadCase& c : cases) {
    const std::string name = "Road " + std::to_string(++runNumber) + " speed " + std::to_string(c.speed) +
                             (c.figures ? "" : " noisy");
    SCOPED_TRACE(name + " on the " + RoadDisplays::Name(c.display));
    RoadDisplays::Simulate(home.Path("home/data"), c.display, c.noise);
    const Road::Run run = road.Calibrate(c.speed, name, c.format);
    for (const std::string& alert : run.alerts) ADD_FAILURE() << alert;
    ASSERT_TRUE(run.finished) << run.beats << " heartbeats";
    EXPECT_EQ(run.success, 1);
    const std::string expected = home.Path("home/data/icc/" + name + ".icc");
    EXPECT_EQ(run.profilePath, expected);
    ASSERT_TRUE(fs::exists(expected));
    // The display's record names the profile.
    const std::string record = zttest::ReadFile(home.Path("home/config/ZtDisplayProfiles.txt"));
    EXPECT_NE(record.find(expected), std::string::npos) << record;
    CheckWithLcms(expected, c.version);
    if (!c.figures) continue;

    const RoadOracle::Figures f = RoadOracle::Measure(c.display, road.Patches(), expected);
    std::printf("%s on the %s (%d heartbeats), targets: %s:\n", name.c_str(), RoadDisplays::Name(c.display),
                run.beats, RoadPrinting::TargetText().c_str());
    for (size_t i = 0; i < f.grayDE.size(); ++i) {
      std::printf("    gray %5.1f  dE2000 %.3f  Y %8.4f, target %8.4f cd/m2\n", RoadOracle::GrayLevels()[i],
                  f.grayDE[i], f.grayY[i], f.targetY[i]);
    }
    PrintPeer(c.display);
    Figure("readings", run.readings, c.target.readings);
    EXPECT_GT(run.readings, 0);
    Held("17 grays, dE2000 largest, to the target curve", f.grayMax, c.target.grayMax, c.grayMaxReached);
    Held("17 grays, dE2000 mean, to the target curve", f.grayMean, c.target.grayMean, c.grayMeanReached);
    Held("white dE2000 to the target white", f.whiteDE, c.target.white, c.whiteReached);
    Figure("white luminance off 100 cd/m2, %", f.luminanceOff, 1.0);
    // The profile's curves are the display's response through the card the
    // run loaded: it follows the display on the patch set (near-black and
    // low grays among them) and at every gray.
    Figure("profile against the display, dE2000 mean", f.profileMean, c.profileMeanBound);
    Figure("profile against the display, dE2000 largest", f.profileMax, c.profileMaxBound);
    Figure("profile against the display at 256 grays, dE2000 largest", f.profile.grayMax, c.profileMaxBound);
  }
  // A successful run logs no error (optional files that are missing are
  // looked for, not opened).
  const std::string log = zttest::ReadFile(home.Path("home/data/Orvane3Log.txt"));
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}

}  // namespace pravikmonitorapproad_test
