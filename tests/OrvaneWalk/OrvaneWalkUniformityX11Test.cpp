// T-AVEC's uniformity measurement walked through the program Orvane as a
// user meets it (the walk script's --uniformity, on this program's Xvfb
// with openbox, the session and accessibility buses): the Factory method,
// Test Profile, T-AVEC, Uniformity and Measure at every place of the
// measuring window. Before any test the page shows no verdict, and once
// the window closed the information line says what was measured.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ZtDesktopSession.h"
#include "support/ZtOrvaneWalk.h"
#include "support/ZtTestKit.h"

namespace orvanewalkuniformity_test {

namespace fs = std::filesystem;

// The simulated display is display 0 of the X screen.
const bool kScreen = (zttest::XServer::SetScreen("1920x1080x24"), true);

TEST(OrvaneWalkUniformityTest, TheResultIsShownAndNoVerdictBeforeATest) {
  ZT_REQUIRE_DESKTOP();
  if (!fs::exists("/usr/bin/python3") || !zttest::HaveTool("import") || !zttest::HaveTool("wmctrl") ||
      zttest::RunTool({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0 ||
      !fs::exists(zttest::RoadDisplays::kSRGB))
    ZT_SKIP_WITHOUT_TOOL() << "python3-pyatspi, ImageMagick, wmctrl or colord-data is missing";
  zttest::TempFolder root;
  zttest::ScopedEnv env;
  const zttest::OrvaneWalk walk(root.Root(), ZT_ORVANE_PROGRAM, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  walk.Enter(env);
  const std::string out = std::string(ZT_WALK_OUTPUT_DIR) + "/uniformity";
  fs::remove_all(out);
  fs::create_directories(out);
  walk.Simulate();
  const zttest::ToolResult result = walk.Walk(ZT_WALK_SCRIPT, out, {"--uniformity"}, 600);
  const zttest::WalkFacts f(out + "/walk.txt");
  ASSERT_EQ(f.Get("walk"), "passed") << result.out;
  EXPECT_EQ(f.Get("uniformity_verdict_before"), "Not tested yet");
  EXPECT_EQ(f.Get("uniformity_places"), "9");
  const std::string info = f.Get("uniformity_info");
  EXPECT_EQ(info.rfind("Uniformity measured at 9 places. The luminance differs from the centre's by up to", 0), 0u)
      << info;
  EXPECT_EQ(f.Get("uniformity_verdict_after"), "Not tested yet");
}

}  // namespace orvanewalkuniformity_test
