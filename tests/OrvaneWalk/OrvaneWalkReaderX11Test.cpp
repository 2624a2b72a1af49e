// The program Orvane as a screen reader meets it (the walk script's
// --reader-names and --reader-about, on this program's Xvfb with openbox,
// the session and accessibility buses): every control on every page, in
// every settings and test mode of every method, is named by its own words
// and labelled by no other control's; a screen reader reading along past
// the About window and a file chooser leaves the program's standard error
// empty of toolkit criticals; and Activate leaves the keyboard where it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ZtDesktopSession.h"
#include "support/ZtOrvaneWalk.h"
#include "support/ZtTestKit.h"

namespace orvanewalkreader_test {

namespace fs = std::filesystem;

// The simulated display is display 0 of the X screen.
const bool kScreen = (zttest::XServer::SetScreen("1920x1080x24"), true);

constexpr const char* kColordProfiles = "/usr/share/color/icc/colord";

#define ZT_REQUIRE_READER_WALK()                                                                         \
  do {                                                                                                   \
    ZT_REQUIRE_DESKTOP();                                                                                \
    if (!fs::exists("/usr/bin/python3") || !zttest::HaveTool("import") || !zttest::HaveTool("wmctrl") || \
        zttest::RunTool({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0 ||                   \
        !fs::exists(zttest::RoadDisplays::kSRGB))                                                        \
      ZT_SKIP_WITHOUT_TOOL() << "python3-pyatspi, ImageMagick, wmctrl or colord-data is missing";        \
  } while (0)

// The program laid out in a temporary home and walked with the options; the
// walk's facts.
struct ReaderWalk {
  ReaderWalk(const std::string& name, const std::vector<std::string>& options) {
    walk.Enter(env);
    out = std::string(ZT_WALK_OUTPUT_DIR) + "/" + name;
    fs::remove_all(out);
    fs::create_directories(out);
    walk.Simulate();
    result = walk.Walk(ZT_WALK_SCRIPT, out, options, 900);
    facts = zttest::WalkFacts(out + "/walk.txt");
  }
  zttest::TempFolder root;
  zttest::ScopedEnv env;
  zttest::OrvaneWalk walk{root.Root(), ZT_ORVANE_PROGRAM, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN};
  std::string out;
  zttest::ToolResult result;
  zttest::WalkFacts facts;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

// The program's output lines that carry a toolkit critical.
std::vector<std::string> Criticals(const std::string& output) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < output.size()) {
    size_t end = output.find('\n', from);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(from, end - from);
    if (line.find("CRITICAL") != std::string::npos) lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// Each button, box and radio a reader meets on each page and mode says its
// own name and is labelled by no other words (a reader says a label before
// the name: "Start Settings push button"); every field, list and slider is
// said by a name or its caption.
TEST(OrvaneWalkReaderTest, EveryControlIsNamedByItsOwnWords) {
  ZT_REQUIRE_READER_WALK();
  const ReaderWalk walk("reader-names", {"--reader-names"});
  ASSERT_EQ(walk.facts.Get("walk"), "passed") << walk.result.out;
  const std::vector<std::string> controls = walk.facts.All("reader_control");
  EXPECT_GT(controls.size(), 200u);
  std::vector<std::string> pages;
  for (const std::string& control : controls) {
    std::vector<std::string> f = Fields(control);
    ASSERT_GE(f.size(), 4u) << control;
    ASSERT_LE(f.size(), 5u) << control;
    f.resize(5);
    if (pages.empty() || pages.back() != f[0]) pages.push_back(f[0]);
    // A button, box or radio bears its own words and no other label, but
    // that a radio may bear its group's words; a field or list may bear the
    // caption before it as its label.
    if (f[1] == "push button" || f[1] == "toggle button" || f[1] == "check box" || f[1] == "radio button") {
      EXPECT_NE(f[2], "") << control;
      EXPECT_TRUE(f[3].empty() || f[3] == f[2] || (f[1] == "radio button" && f[3] == f[4])) << control;
    }
    // A radio button is said with the words of its group, which are not its
    // own ("Profile Type", then "Matrix-Profile"); no other control has a
    // group.
    if (f[1] == "radio button") {
      EXPECT_NE(f[4], "") << control;
      EXPECT_NE(f[4], f[2]) << control;
    } else {
      EXPECT_EQ(f[4], "") << control;
    }
    // Every control is said by some words: its name or its caption.
    EXPECT_FALSE(f[2].empty() && f[3].empty()) << control;
  }
  // Within a page, push buttons that do different things bear different
  // names: a navigation entry's button is named as the page it shows
  // ("Calibration page"), apart from the page's own "Start"; the Profiling
  // method's entry is named as its label reads. Each name that push buttons
  // of a page share is listed with their number.
  // The push buttons of each visit of a page, by the page; the last
  // visit's is kept.
  std::map<std::string, std::vector<std::string>> buttons;
  std::string visiting;
  for (const std::string& control : controls) {
    const std::vector<std::string> f = Fields(control);
    if (f.size() < 4) continue;
    if (f[0] != visiting) buttons[f[0]].clear();
    visiting = f[0];
    if (f[1] == "push button") buttons[f[0]].push_back(f[2]);
  }
  for (const auto& [page, names] : buttons) {
    std::map<std::string, int> count;
    for (const std::string& name : names) ++count[name];
    std::vector<std::string> shared;
    for (const auto& [name, n] : count) {
      if (n > 1) shared.push_back(std::to_string(n) + " push buttons named '" + name + "'");
    }
    EXPECT_EQ(shared, std::vector<std::string>()) << page;
    EXPECT_EQ(count.count("Start page"), 1u) << page;
    if (page.rfind("Profiling: ", 0) == 0) {
      EXPECT_EQ(count.count("Calibration page"), 0u) << page;
      EXPECT_EQ(count.count("Profiling page"), 1u) << page;
    }
  }
  const std::vector<std::string>& spot = buttons["Spot Color / Color Differences"];
  for (const char* name : {"Measure White XYZ", "Measure Reference", "Measure Sample"})
    EXPECT_NE(std::find(spot.begin(), spot.end(), name), spot.end()) << name;
  for (const char* page : {"Settings", "Settings / Advanced Mode", "Settings / Reference Mode",
                           "Test Profile", "a*b*-Gamut", "Select Profile", "Edit Whitepoint", "Lightbox",
                           "Software calibration on CRT displays: Settings / Easy Mode",
                           "Software calibration on CRT displays: Brightness / Contrast / Contrast",
                           "Profiling: Start", "Profiling: Save Profile"}) {
    EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page;
  }
}

// The --reader-about walk, once for the tests that read it.
const ReaderWalk& AboutWalked() {
  static const std::unique_ptr<ReaderWalk> walk = std::make_unique<ReaderWalk>(
      "reader-about", std::vector<std::string>{"--reader-about", kColordProfiles});
  return *walk;
}

// Every page shown and read, Help, About, Escape with a screen reader
// reading along, Tab and every page read again, then a profile opened
// through the file chooser: the program writes no toolkit critical, neither
// after About nor as the chooser opens.
TEST(OrvaneWalkReaderTest, AboutAndAFileChooserUnderAReaderLeaveNoCritical) {
  ZT_REQUIRE_READER_WALK();
  const ReaderWalk& walk = AboutWalked();
  ASSERT_NE(walk.facts.Get("stderr_lines_after_chooser"), "") << walk.result.out;
  EXPECT_GT(walk.facts.Number("screen_reader_events"), 20);
  const std::string output = zttest::ReadFile(walk.out + "/orvane-output.txt");
  const std::vector<std::string> criticals = Criticals(output);
  EXPECT_TRUE(criticals.empty()) << criticals.size() << " lines of criticals, "
                                 << walk.facts.Get("stderr_lines_before_about") << " lines before About, "
                                 << walk.facts.Get("stderr_lines_after_about") << " after it, "
                                 << walk.facts.Get("stderr_lines_after_chooser") << " after the chooser:\n"
                                 << output;
}

// Select Profile's Activate: the keyboard is afterwards back on Activate,
// which went off while it worked, so that the user goes on from where he
// was; the line that says what the activation did is told to a screen
// reader as a notification (OrvaneWalkHeardTest.ActivatesLineIsToldWholeOnce).
TEST(OrvaneWalkReaderTest, ActivateLeavesTheKeyboardOnActivate) {
  ZT_REQUIRE_READER_WALK();
  const ReaderWalk& walk = AboutWalked();
  ASSERT_EQ(walk.facts.Get("walk"), "passed") << walk.result.out;
  const std::string said = walk.facts.Get("activate_info");
  EXPECT_EQ(said.rfind("The display's profile is now", 0), 0u) << said;
  const std::vector<std::string> focus = Fields(walk.facts.Get("activate_focus"));
  ASSERT_EQ(focus.size(), 3u) << walk.facts.Get("activate_focus");
  EXPECT_EQ(focus[0], "push button");
  EXPECT_EQ(focus[1], "Activate");
  EXPECT_EQ(walk.facts.Get("exit_status"), "0");
}

}  // namespace orvanewalkreader_test
