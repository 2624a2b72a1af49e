// Select Profile's Activate walked through the program Orvane as a user
// meets it (the walk script's --activate-checks, on this program's Xvfb
// with openbox, the session and accessibility buses): after a calibration
// to 80 cd/m² that no profile holds yet, with 50 cd/m² typed since, the
// name Save Profile proposes, the question Activate asks before it would
// lose the calibration, what its line says after activating a profile
// without a calibration and one that holds other targets, and Save
// Profile's line once nothing is left to save.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtDesktopSession.h"
#include "support/ZtOrvaneWalk.h"
#include "support/ZtTestKit.h"

namespace orvanewalkactivate_test {

namespace fs = std::filesystem;

// The simulated display is display 0 of the X screen.
const bool kScreen = (zttest::XServer::SetScreen("1920x1080x24"), true);

// A name that begins with a capital letter the X keyboard map lacks and
// holds characters of several scripts: it reaches the field as given.
constexpr const char* kProfileName =
    "\xc3\x89"
    "cran \xe2\x80\x93 \xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 "
    "\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8 \xe2\x89\xa5 2 \xe2\x82\xac";
constexpr int kWalkSeconds = 900;

// The walk, in a private home, its facts read back.
struct ActivateWalk {
  zttest::TempFolder root;
  zttest::ScopedEnv env;
  zttest::OrvaneWalk walk{root.Root(), ZT_ORVANE_PROGRAM, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN};
  std::string out = std::string(ZT_WALK_OUTPUT_DIR) + "/activate";
  zttest::ToolResult result;
  zttest::WalkFacts facts;

  ActivateWalk() {
    walk.Enter(env);
    fs::remove_all(out);
    fs::create_directories(out);
    walk.Simulate();
    result = walk.Walk(ZT_WALK_SCRIPT, out,
                       {"--profile-name", kProfileName, "--target-luminance", "80", "--activate-checks",
                        "--card-file", walk.DataHome() + "/Zeltra/MonitorSimulationControls.txt"},
                       kWalkSeconds);
    facts = zttest::WalkFacts(out + "/walk.txt");
  }
};

bool HaveWalkTools() {
  return fs::exists("/usr/bin/python3") && zttest::HaveTool("import") && zttest::HaveTool("wmctrl") &&
         zttest::RunTool({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode == 0 &&
         fs::exists(zttest::RoadDisplays::kSRGB);
}

TEST(OrvaneWalkActivateTest, ActivateAsksWhatItWouldLoseAndSaysWhatItDid) {
  ZT_REQUIRE_DESKTOP();
  if (!HaveWalkTools()) ZT_SKIP_WITHOUT_TOOL() << "python3-pyatspi, ImageMagick, wmctrl or colord-data is missing";
  const ActivateWalk w;
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  const zttest::WalkFacts& f = w.facts;

  // Named after the calibration the profile holds, not the 50 cd/m² typed.
  EXPECT_NE(f.Get("activate_proposed_name").find("-6500K-22-80cd-trc.icc"), std::string::npos)
      << f.Get("activate_proposed_name");

  // The calibration is no profile's yet: asked first; No keeps it in the card.
  const std::string question = f.Get("activate_unsaved_question");
  EXPECT_NE(question.find("The calibration is not saved in a profile"), std::string::npos) << question;
  EXPECT_NE(question.find("Do you really want to activate sRGB.icc?"), std::string::npos) << question;
  EXPECT_EQ(f.Get("activate_unsaved_activated"), "0");
  EXPECT_EQ(f.Get("activate_unsaved_card_kept"), "1");
  EXPECT_EQ(f.Get("activate_unsaved_info"), "Nothing was activated: the display keeps what is in force.");

  // Saved, then sRGB.icc (no 'vcgt'): nothing asked, and the line says the
  // card was made linear, not that a calibration is in it.
  EXPECT_EQ(f.Get("activate_plain_alerts"), "0");
  EXPECT_EQ(f.Get("activate_plain_activated"), "1");
  const std::string plain = f.Get("activate_plain_info");
  EXPECT_EQ(plain.rfind("The display's profile is now sRGB.icc; it holds no calibration, so the video card was "
                        "made linear.",
                        0),
            0u)
      << plain;
  EXPECT_EQ(plain.find("with its calibration in the video card"), std::string::npos) << plain;

  // Calibrated, saved and another profile activated: nothing to save, in
  // words that do not deny the calibration.
  EXPECT_EQ(f.Get("activate_save_info"),
            "Nothing to save: the display has not changed since its profile was saved or activated. A new "
            "profile is made by calibrating the display.");

  // The saved profile over 50 cd/m² typed: its 80 cd/m² are the targets
  // again, and the line says so.
  EXPECT_EQ(f.Get("activate_own_alerts"), "0");
  const std::string own = f.Get("activate_own_info");
  EXPECT_EQ(own.rfind(std::string("The display's profile is now ") + kProfileName +
                          ".icc, with its calibration in the video card.",
                      0),
            0u)
      << own;
  EXPECT_NE(own.find("The targets are now the profile's: luminance 80 cd/m\xc2\xb2 (was 50 cd/m\xc2\xb2)."),
            std::string::npos)
      << own;
  EXPECT_EQ(f.Get("activate_own_luminance"), "80");
}

}  // namespace orvanewalkactivate_test
