// T-AVEC's uniformity measurement walked through the program Orvane as a
// user meets it (the walk script's --uniformity, on this program's Xvfb
// with openbox, the session and accessibility buses): the Factory method,
// Test Profile, T-AVEC, Uniformity, Escape, Uniformity again and Measure at
// every place of the measuring window, with a recorder of what a screen
// reader is told (told.py). Before any test the page shows no verdict;
// Escape closes the measuring window as its Close does; a reader is told
// the window's line, which says where to measure next, as it appears, and
// once the window closed what was measured, which the information line
// shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
  EXPECT_EQ(f.Get("uniformity_escape_closed"), "1");
  // As the window opens its line is told, after what was said with it.
  const std::string opened = f.Get("told_uniformity_opened");
  const std::string first = "Place the instrument on the circle and press Measure: place 1 of 9.";
  ASSERT_GE(opened.size(), first.size()) << opened;
  EXPECT_EQ(opened.substr(opened.size() - first.size()), first) << opened;
  // Each place asked for, each once, in turn, then the result.
  const std::vector<std::string> told = f.All("told_uniformity");
  std::string all;
  for (const std::string& said : told) all += said + "\n";
  size_t from = 0;
  for (int place = 1; place <= 9; ++place) {
    const std::string asked = "press Measure: place " + std::to_string(place) + " of 9.";
    const size_t at = all.find(asked, from);
    ASSERT_NE(at, std::string::npos) << asked << " in turn, in:\n" << all;
    EXPECT_EQ(all.find(asked, at + 1), std::string::npos) << asked << " once, in:\n" << all;
    from = at + asked.size();
  }
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), info);
  EXPECT_EQ(std::count(told.begin(), told.end(), info), 1);
}

}  // namespace orvanewalkuniformity_test
