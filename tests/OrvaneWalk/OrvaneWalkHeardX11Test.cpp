// What a screen reader is told of the program Orvane while a user works
// (the walk script's --reader-told, --reader-results and --info-line, on
// this program's Xvfb with openbox, the session and accessibility buses):
// scripts/orvane_walk/told.py listens on the accessibility bus as a reader
// does and writes what a reader says, by the rules of Orca 43 as the
// program's toolkit meets them. Fields, spin controls, a slider and the
// targets a page shows reached with Tab are told by their names, then their
// text or value (once), and by their states as they are; a radio button
// with its group's words first; a value refused is told however its field
// is left; every result the information line or a box shows (Test
// Profile's, a report saved) is told once, whole, as it appears, and a
// page's instruction as it opens, the Start page's at start with nothing
// false; a result of many lines reached with Tab is read whole, and the
// keyboard never lands on a nameless control; About is told by its own
// title. And the information line shows its whole text on a screen of 1024
// x 768.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ZtDesktopSession.h"
#include "support/ZtOrvaneWalk.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtWorkArea.h"

namespace orvanewalkheard_test {

namespace fs = std::filesystem;

// The simulated display is display 0 of the X screen.
const bool kScreen = (zttest::XServer::SetScreen("1920x1080x24"), true);

#define ZT_REQUIRE_HEARD_WALK()                                                                          \
  do {                                                                                                   \
    ZT_REQUIRE_DESKTOP();                                                                                \
    if (!fs::exists("/usr/bin/python3") || !zttest::HaveTool("import") || !zttest::HaveTool("wmctrl") || \
        zttest::RunTool({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0 ||                   \
        !fs::exists(zttest::RoadDisplays::kSRGB))                                                        \
      ZT_SKIP_WITHOUT_TOOL() << "python3-pyatspi, ImageMagick, wmctrl or colord-data is missing";        \
  } while (0)

// The program laid out in a temporary home, its simulated display at rect,
// and walked with the options; the walk's facts.
struct HeardWalk {
  HeardWalk(const std::string& name, const std::vector<std::string>& options,
            const std::string& rect = "0 0 1920 1080") {
    walk.Enter(env);
    out = std::string(ZT_WALK_OUTPUT_DIR) + "/" + name;
    fs::remove_all(out);
    fs::create_directories(out);
    walk.Simulate(std::string(), rect);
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

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at; (at = line.find(separator, from)) != std::string::npos; from = at + 1)
    fields.push_back(line.substr(from, at - from));
  fields.push_back(line.substr(from));
  return fields;
}

// One line of what a reader is told ("focus", role, name, states, content).
struct Told {
  std::string kind;
  std::string role;
  std::string name;
  std::string states;
  std::string content;
};

Told ToldOf(const std::string& line) {
  std::vector<std::string> f = Split(line, '\t');
  f.resize(5);
  return {f[0], f[1], f[2], f[3], f[4]};
}

// The --reader-told walk, once for the tests that read it.
const HeardWalk& ToldWalked() {
  static const std::unique_ptr<HeardWalk> walk =
      std::make_unique<HeardWalk>("reader-told", std::vector<std::string>{"--reader-told"});
  return *walk;
}

// Tab through the colour calculator's fields and Finetuning's spin
// controls: a reader says each one's name, then its text or value, and a
// step with Up its new value once. The toolkit tells of a field's focus
// twice; a caret moved between the two makes a reader take the caret's move
// for the focus and say the text alone ("0" for a spin control), never the
// name.
TEST(OrvaneWalkHeardTest, FieldsAndSpinControlsAreToldByTheirNamesAsTabReachesThem) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const struct {
    const char* fact;
    std::vector<std::string> names;
    const char* role;
  } groups[] = {{"told_calculator", {"K", "RGB (\xce\xb3 2.0)", "XYZ", "Yxy"}, "text"},
                {"told_finetuning", {"Dark tones (40 %)", "Light tones (60 %)"}, "spin button"}};
  for (const auto& group : groups) {
    const std::vector<std::string> lines = w.facts.All(group.fact);
    ASSERT_EQ(lines.size(), group.names.size()) << group.fact;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Told told = ToldOf(lines[i]);
      EXPECT_EQ(told.kind, "focus") << lines[i];
      EXPECT_EQ(told.role, group.role) << lines[i];
      EXPECT_EQ(told.name, group.names[i]) << lines[i];
      EXPECT_EQ(told.states.find("grayed"), std::string::npos) << lines[i];
    }
  }
  // A spin control's value is said after its name, and once: no change of
  // its value or text is told as the keyboard comes to it.
  EXPECT_EQ(ToldOf(w.facts.All("told_finetuning")[0]).content, "0");
  EXPECT_EQ(w.facts.Get("told_finetuning_more"), "");
  // The first step after Tab tells the new value once: the step leaves the
  // caret where it was, so no line is read beside it.
  const std::string step = w.facts.Get("told_finetuning_step");
  ASSERT_EQ(Split(step, '|').size(), 1u) << step;
  const Told told = ToldOf(step);
  EXPECT_EQ(told.kind, "value") << step;
  EXPECT_EQ(told.name, "Light tones (60 %)") << step;
  EXPECT_EQ(told.states, "1") << step;
}

// The targets a page shows, reached with Tab from the navigation: Easy
// Mode's four preferences and the Calibration page's four "Information"
// rows are each told by their caption, then their value, as a field is.
TEST(OrvaneWalkHeardTest, TheTargetsAPageShowsAreToldAsTabReachesThem) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const struct {
    const char* fact;
    std::vector<std::string> captions;
  } pages[] = {{"told_easy_mode", {"White-Point", "Gamma", "Luminance", "Black Luminance"}},
               {"told_calibration_targets", {"Gamma", "White-Point", "Luminance", "Blackpoint"}}};
  for (const auto& page : pages) {
    std::vector<Told> values;
    for (const std::string& line : w.facts.All(page.fact)) {
      const Told told = ToldOf(line);
      if (told.role == "text") values.push_back(told);
    }
    ASSERT_EQ(values.size(), page.captions.size()) << page.fact << ": " << w.facts.Get(page.fact);
    for (size_t i = 0; i < values.size(); ++i) {
      const Told& told = values[i];
      EXPECT_EQ(told.kind, "focus") << page.fact << ": " << told.name;
      EXPECT_EQ(told.name.rfind(page.captions[i], 0), 0u) << page.fact << ": " << told.name;
      EXPECT_NE(told.content, "") << page.fact << ": " << told.name;
      EXPECT_NE(told.content, ".") << page.fact << ": " << told.name;
    }
  }
}

// Spot Color's controls reached with Tab: its fields by their names, its
// white's Measure by what it measures (the reference's and the sample's,
// off until the white is measured, are named apart too: the reader-names
// walk's test).
TEST(OrvaneWalkHeardTest, SpotColorsControlsAreToldByTheirNames) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  std::vector<std::string> said;
  for (const std::string& line : w.facts.All("told_spot")) {
    const Told told = ToldOf(line);
    EXPECT_EQ(told.kind, "focus") << line;
    EXPECT_NE(told.name, "") << line;
    said.push_back(told.role + ": " + told.name);
  }
  for (const char* control : {"text: RGB", "text: Lab", "push button: Measure White XYZ"})
    EXPECT_NE(std::find(said.begin(), said.end(), control), said.end()) << control;
}

// The measurements, as a reader hears them: Spot Color's white measured
// (Space on Measure White XYZ) and Edit Whitepoint's Measure are each told
// once, whole, as the page shows them; Tab then reaches the values, each
// read with its caption and value.
TEST(OrvaneWalkHeardTest, MeasurementsAreToldOnceAndTheirValuesReachedWithTab) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string white = w.facts.Get("spot_white_field");
  ASSERT_EQ(zttest::NumbersIn(white).size(), 3u) << white;
  const std::string toldWhite = w.facts.Get("told_spot_white");
  const std::string said = "White XYZ: " + white;
  ASSERT_NE(toldWhite.find(said), std::string::npos) << toldWhite;
  EXPECT_EQ(toldWhite.find(said, toldWhite.find(said) + 1), std::string::npos) << toldWhite;
  const Told difference = ToldOf(w.facts.Get("told_spot_difference"));
  EXPECT_EQ(difference.kind, "focus");
  EXPECT_NE(difference.name.find("dE (76)"), std::string::npos) << w.facts.Get("told_spot_difference");
  EXPECT_EQ(zttest::NumbersIn(difference.name).size(), 1u) << w.facts.Get("told_spot_difference");

  // The readings, told together in one notification, once.
  std::vector<std::string> readings;
  for (const std::string& told : Split(w.facts.Get("told_wpedit"), '|'))
    if (told.find("XYZ: ") != std::string::npos) readings.push_back(told);
  ASSERT_EQ(readings.size(), 1u) << w.facts.Get("told_wpedit");
  const std::string measured = readings[0].substr(readings[0].find("XYZ: "));
  // Each caption followed by its figures.
  const struct {
    const char* caption;
    size_t figures;
  } captions[] = {{"XYZ: ", 3}, {"Luminance: ", 1}, {"Temperature: ", 1}};
  for (const auto& r : captions) {
    const size_t at = measured.find(r.caption);
    ASSERT_NE(at, std::string::npos) << measured;
    EXPECT_EQ(zttest::NumbersIn(measured.substr(at + std::strlen(r.caption))).size(), r.figures) << measured;
  }
  const Told xyz = ToldOf(w.facts.Get("told_wpedit_xyz"));
  EXPECT_EQ(xyz.kind, "focus");
  EXPECT_EQ(xyz.role, "label");
  EXPECT_EQ(measured.rfind(xyz.name, 0), 0u) << xyz.name << " / " << measured;
}

// The White-Point page started: Tab reaches its four markers, each read by
// its name, where it stands and what that means.
TEST(OrvaneWalkHeardTest, TheWhitePointPagesMarkersAreReadByNamePositionAndMeaning) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::vector<std::string> markers = w.facts.All("told_marker");
  ASSERT_EQ(markers.size(), 4u);
  const char* names[] = {"Red: ", "Green: ", "Blue: ", "Luminance: "};
  for (size_t i = 0; i < markers.size(); ++i) {
    const Told told = ToldOf(markers[i]);
    EXPECT_EQ(told.kind, "focus") << markers[i];
    EXPECT_EQ(told.name.rfind(names[i], 0), 0u) << markers[i];
    EXPECT_TRUE(told.name.find("of the middle, ") != std::string::npos ||
                told.name.find("in the middle, ") != std::string::npos ||
                told.name.find(" end, ") != std::string::npos)
        << markers[i];
    EXPECT_EQ(told.name.find("not measured"), std::string::npos) << markers[i];
  }
}

// a*b*-Gamut's L* slider is off until a gamut shows; a reader who read the
// page then hears of its enabling, and Tab to it says it as it is: not
// "grayed", its value once (the value it draws is not its description).
TEST(OrvaneWalkHeardTest, TheSliderEnabledAfterAReaderReadItIsNotToldGrayed) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  EXPECT_EQ(w.facts.Get("lightness_before"), "off");
  const Told told = ToldOf(w.facts.Get("told_lightness"));
  EXPECT_EQ(told.kind, "focus");
  EXPECT_EQ(told.role, "slider");
  EXPECT_EQ(told.name, "Lightness (L*)");
  EXPECT_EQ(told.states, "") << w.facts.Get("told_lightness");
  EXPECT_EQ(told.content, "50");
}

// The L* slider reached with Tab is told with its value once, by the focus
// alone; one step with Right tells the new value once: no value is told
// twice.
TEST(OrvaneWalkHeardTest, TheSlidersValueIsToldOnceWithItsFocusAndOnceAsItChanges) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  EXPECT_EQ(w.facts.Get("told_lightness_values_before_key"), "0");
  const std::vector<std::string> values = Split(w.facts.Get("told_lightness_values"), '|');
  ASSERT_EQ(values.size(), 1u) << w.facts.Get("told_lightness_values");
  const Told told = ToldOf(values[0]);
  EXPECT_EQ(told.kind, "value") << values[0];
  EXPECT_EQ(told.role, "slider") << values[0];
  EXPECT_EQ(told.name, "Lightness (L*)") << values[0];
  EXPECT_EQ(told.states, "51") << values[0];
}

// "99" typed into the calculator's K, which takes 1000 K to 30000 K: the
// information line names the range, and a reader is told it once (not again
// for the second key), whole, as the line shows it.
TEST(OrvaneWalkHeardTest, TheCalculatorsRefusalIsToldOnceWhole) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string info = w.facts.Get("refusal_info");
  EXPECT_EQ(info.rfind("K takes one colour temperature from 1000 to 30000 kelvin", 0), 0u) << info;
  EXPECT_EQ(w.facts.Get("told_refusal"), info);
}

// Advanced Mode: a value its field refuses typed, and the field left with a
// click elsewhere (a radio button, the information line) instead of Tab: the
// refusal is told in words, as Tab has it said, and the field gives way to
// the target in effect, as it does after Tab.
TEST(OrvaneWalkHeardTest, AValueRefusedIsToldWhenItsFieldIsLeftWithAClick) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const struct {
    const char* fact;
    const char* typed;
    const char* said;
  } cases[] = {
      {"told_left_luminance_0", "0",
       "0 cd/m\xc2\xb2 is refused: the luminance must be from 20 to 1000 cd/m\xc2\xb2."},
      {"told_left_black_12", "12",
       "12 cd/m\xc2\xb2 is refused: the black luminance must be from 0 to 10 cd/m\xc2\xb2 (0: the display's "
       "own "
       "black)."},
      {"told_left_black_x", "x",
       "\"x\" is not a number. The black luminance must be a number from 0 to 10 cd/m\xc2\xb2 (0: the "
       "display's own black)."},
      {"told_left_kelvin_99999", "99999",
       "99999 K is refused: the colour temperature must be a whole number of kelvin from 2000 to 9500."},
      {"told_left_kelvin_abc", "abc",
       "\"abc\" is not a number. The colour temperature must be a whole number of kelvin from 2000 to 9500."},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> fact = Split(w.facts.Get(c.fact), '\t');
    ASSERT_EQ(fact.size(), 2u) << c.fact << ": " << w.facts.Get(c.fact);
    const std::vector<std::string> told = Split(fact[0], '|');
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [&](const std::string& line) { return line.find(c.said) != std::string::npos; }),
              1)
        << c.fact << ": " << fact[0];
    EXPECT_NE(fact[1], c.typed) << c.fact;
    EXPECT_NE(fact[1], "") << c.fact;
  }
}

// A refused colour temperature left by a page change (a click on a
// navigation entry) comes in a box, which a reader reads as an alert; its
// words are not told a second time as a notification.
TEST(OrvaneWalkHeardTest, ARefusalLeftByAPageChangeIsToldOnce) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string said = "99999 K is refused: the colour temperature must be";
  const std::vector<std::string> told = Split(w.facts.Get("told_left_by_page"), '|');
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [&](const std::string& line) { return line.find(said) != std::string::npos; }),
            1)
      << w.facts.Get("told_left_by_page");
}

// A radio button that takes the keyboard is told with the words of its group
// before its own ("Black-Luminance" boxes "Custom (cd/m\xc2\xb2)"), as a reader
// says a radio button's group.
TEST(OrvaneWalkHeardTest, ARadioButtonIsToldWithItsGroup) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const Told told = ToldOf(w.facts.Get("told_radio"));
  EXPECT_EQ(told.kind, "focus") << w.facts.Get("told_radio");
  EXPECT_EQ(told.role, "radio button");
  const std::string own = " Custom (cd/m\xc2\xb2)";
  ASSERT_GT(told.name.size(), own.size()) << told.name;
  EXPECT_EQ(told.name.substr(told.name.size() - own.size()), own) << told.name;
  EXPECT_EQ(told.name.rfind("Black", 0), 0u) << told.name;
  EXPECT_EQ(told.states, "checked");
}

// Select Profile's Activate: what the activation did (lines of the
// information line) is told once, whole, last (after the status it showed
// meanwhile); the keyboard is back on Activate.
TEST(OrvaneWalkHeardTest, ActivatesLineIsToldWholeOnce) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string info = w.facts.Get("activate_info");
  EXPECT_EQ(info.rfind("The display's profile is now", 0), 0u) << info;
  const std::vector<std::string> told = Split(w.facts.Get("told_activate"), '|');
  EXPECT_EQ(told.back(), info) << w.facts.Get("told_activate");
  EXPECT_EQ(std::count(told.begin(), told.end(), info), 1) << w.facts.Get("told_activate");
  const Told focus = ToldOf(w.facts.Get("told_activate_focus"));
  EXPECT_EQ(focus.role, "push button") << w.facts.Get("told_activate_focus");
  EXPECT_EQ(focus.name, "Activate");
}

// The program started with a reader listening: as the Start page shows, the
// page's instruction is told, whole, once, and nothing else (no state of a
// control the user has not met, such as a*b*-Gamut's L* slider).
TEST(OrvaneWalkHeardTest, AtStartTheStartPagesInstructionIsToldAndNothingFalse) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string info = w.facts.Get("start_info");
  ASSERT_NE(info, "");
  const std::vector<std::string> told = Split(w.facts.Get("told_at_start"), '|');
  EXPECT_EQ(std::count(told.begin(), told.end(), info), 1) << w.facts.Get("told_at_start");
  for (const std::string& said : told) {
    EXPECT_EQ(said.find("Lightness"), std::string::npos) << said;
    EXPECT_EQ(said, info) << "only the instruction at start";
  }
}

// The keyboard never lands on a nameless control: after T-AVEC's toggle,
// the Test Profile toggle and Edit Whitepoint's Calibrate (each moves to a
// page of its own), every control told as the keyboard moved has a name,
// and none is a picture (the measured patch).
TEST(OrvaneWalkHeardTest, FocusNeverLandsOnANamelessControl) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  EXPECT_EQ(w.facts.All("focus_pressed").size(), 3u);
  for (const std::string& fact : w.facts.All("told_focus_after")) {
    const std::vector<std::string> f = Split(fact, '\t');
    ASSERT_EQ(f.size(), 3u) << fact;
    EXPECT_NE(f[2], "") << fact;
    EXPECT_NE(f[1], "panel") << fact;
  }
}

// A read-only result of many lines reached with Tab is read whole, every
// line (a reader reads such a field's caret line alone): the White-Point
// page's last result.
TEST(OrvaneWalkHeardTest, AResultOfManyLinesIsReadWholeWhenReached) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ToldWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::vector<std::string> f = Split(w.facts.Get("told_wp_result"), '\t');
  ASSERT_EQ(f.size(), 2u) << w.facts.Get("told_wp_result");
  ASSERT_NE(f[1], "");
  EXPECT_NE(f[0].find(f[1]), std::string::npos) << "told: " << f[0] << "\nthe result: " << f[1];
}

// The --reader-results walk, once for the tests that read it: a
// calibration to 200 cd/m², which the display (120 cd/m²) cannot reach.
const HeardWalk& ResultsWalked() {
  static const std::unique_ptr<HeardWalk> walk = std::make_unique<HeardWalk>(
      "reader-results", std::vector<std::string>{"--reader-results", "--target-luminance", "200"});
  return *walk;
}

// The calibration's result and Save Profile's, the file saved and the
// desktop's colour manager's refusal among it (no colord answers the walk),
// are told whole, each once, as the information line shows them.
TEST(OrvaneWalkResultsHeardTest, TheCalibrationsAndTheSavesResultsAreToldWhole) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string calibration = w.facts.Get("calibration_info");
  EXPECT_EQ(calibration.rfind("The calibration has ended without reaching its targets:", 0), 0u)
      << calibration;
  // The words of the headless road's driver for the same run.
  EXPECT_EQ(calibration, zttest::RoadDriversResult(ZT_CALIBRATION_ROAD_DRIVER, w.out + "-driver",
                                                   {"--display", "srgb", "--luminance", "200"}));
  const std::vector<std::string> told = Split(w.facts.Get("told_calibration"), '|');
  EXPECT_EQ(std::count(told.begin(), told.end(), calibration), 1) << w.facts.Get("told_calibration");
  EXPECT_EQ(told.back(), calibration);

  const std::string save = w.facts.Get("save_info");
  EXPECT_EQ(save.rfind("ICC-Profile saved successfully! Saved as /", 0), 0u) << save;
  EXPECT_NE(save.find(".icc. The profile is in use now, but the desktop's colour manager was not told"),
            std::string::npos)
      << save;
  EXPECT_EQ(w.facts.Get("told_save"), save);
}

// Test Profile's report saved again over the file of the earlier save, by
// keyboard: one question, the program's, No focused; Yes replaces the file,
// and the line, told once, names the file written.
TEST(OrvaneWalkResultsHeardTest, AReportSavedOverAFileIsAskedOnceReplacedAndTold) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::vector<std::string> boxes = Split(w.facts.Get("report_over_boxes"), '|');
  ASSERT_EQ(boxes.size(), 1u) << w.facts.Get("report_over_boxes");
  EXPECT_EQ(boxes[0].rfind("Question: ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("This file already exists! Do you want to overwrite it?"), std::string::npos)
      << boxes[0];
  EXPECT_EQ(boxes[0].substr(boxes[0].rfind(" (")), " (focused: No)") << boxes[0];
  EXPECT_EQ(w.facts.Get("report_over_replaced"), "yes");
  const std::string saved = "The profile test's report was saved as " + w.facts.Get("report_over_path") + ".";
  EXPECT_EQ(w.facts.Get("report_over_info"), saved);
  const std::vector<std::string> told = Split(w.facts.Get("told_report_over"), '|');
  EXPECT_EQ(std::count(told.begin(), told.end(), saved), 1) << w.facts.Get("told_report_over");
}

// Save Profile opened: its instruction, as the information line shows it,
// is told as the page opens.
TEST(OrvaneWalkResultsHeardTest, APagesInstructionIsToldAsItOpens) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string info = w.facts.Get("save_page_info");
  EXPECT_NE(info, "");
  const std::vector<std::string> told = Split(w.facts.Get("told_save_page"), '|');
  EXPECT_EQ(std::count(told.begin(), told.end(), info), 1) << w.facts.Get("told_save_page");
}

// Test Profile's result, its figures and its verdict, is told once, whole,
// last, as the information line shows it; the report saved says what was
// written and where, told as the line shows it.
TEST(OrvaneWalkResultsHeardTest, TheProfileTestsResultAndTheSavedReportAreToldWhole) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string result = w.facts.Get("test_info");
  EXPECT_EQ(result.rfind("The profile test of Walk Profile.icc has ended: gamma ", 0), 0u) << result;
  EXPECT_NE(result.find("; the profile differs from the display by dE "), std::string::npos) << result;
  EXPECT_NE(result.find("it describes the display as it was measured."), std::string::npos) << result;
  const std::vector<std::string> told = Split(w.facts.Get("told_test"), '|');
  EXPECT_EQ(std::count(told.begin(), told.end(), result), 1) << w.facts.Get("told_test");
  EXPECT_EQ(told.back(), result) << w.facts.Get("told_test");

  const std::string saved = "The profile test's report was saved as " + w.walk.Home() + "/reports/plain.pdf.";
  EXPECT_EQ(w.facts.Get("report_info"), saved);
  EXPECT_EQ(w.facts.Get("told_report"), saved);
}

// Test Profile's result, a table of many lines, reached with Tab is read
// whole, every line, not its heading alone.
TEST(OrvaneWalkResultsHeardTest, TheProfileTestsResultIsReadWholeWhenReached) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::vector<std::string> f = Split(w.facts.Get("told_test_result"), '\t');
  ASSERT_EQ(f.size(), 2u) << w.facts.Get("told_test_result");
  ASSERT_NE(f[1].find("dE94"), std::string::npos) << f[1];
  EXPECT_NE(f[0].find(f[1]), std::string::npos) << "told: " << f[0] << "\nthe result: " << f[1];
}

// About, opened after results were told, is told by its own title (not by
// the guide's last notification), and its picture is named as its Close is.
TEST(OrvaneWalkResultsHeardTest, AboutIsToldByItsOwnTitleAfterTheResults) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const Told about = ToldOf(w.facts.Get("told_about"));
  EXPECT_EQ(about.kind, "window");
  EXPECT_EQ(about.name, "About Orvane") << w.facts.Get("told_about");
  const std::vector<std::string> buttons = Split(w.facts.Get("about_buttons"), '|');
  EXPECT_EQ(buttons.size(), 2u) << w.facts.Get("about_buttons");
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Close"), buttons.end())
      << w.facts.Get("about_buttons");
  for (const std::string& name : buttons) EXPECT_NE(name, "") << w.facts.Get("about_buttons");
}

// The profile test's report: the chooser proposes the one form of a dated
// name, and "reports/plain" typed into its name field (a folder of the home
// it opens in, no extension) saves reports/plain.pdf on the first Return.
TEST(OrvaneWalkResultsHeardTest, AReportNamedWithAFolderIsSavedOnTheFirstReturn) {
  ZT_REQUIRE_HEARD_WALK();
  const HeardWalk& w = ResultsWalked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  const std::string proposed = w.facts.Get("report_proposed");
  ASSERT_EQ(proposed.size(), std::string("CalibrationLog-20261217-09-40.pdf").size()) << proposed;
  EXPECT_EQ(proposed.rfind("CalibrationLog-", 0), 0u) << proposed;
  EXPECT_EQ(proposed.find(' '), std::string::npos) << proposed;
  const std::string report = w.walk.Home() + "/reports/plain.pdf";
  EXPECT_EQ(w.facts.Get("report_first_return"), report)
      << "the chooser's name field read then: " << w.facts.Get("report_field");
  const zttest::ToolResult info = zttest::RunTool({"pdfinfo", report}, "", 60);
  EXPECT_EQ(info.exitCode, 0) << info.out;
}

// A screen of 1024 x 768: on every page and settings mode, and on the
// Calibration page of every method, the information line shows its whole
// text (the line grows for it, as far as the screen allows), and a screen
// reader is told it as the page opens.
TEST(OrvaneWalkInfoLineTest, OnA1024By768ScreenTheInformationLineIsWholeOnEveryPage) {
  ZT_REQUIRE_HEARD_WALK();
  std::unique_ptr<HeardWalk> w;
  {
    const zttest::ScopedWorkArea small({0, 0, 1024, 768});
    ASSERT_TRUE(small.Ok()) << "the window manager's work area was "
                            << zttest::ScopedWorkArea::Current().Text();
    w = std::make_unique<HeardWalk>("info-line", std::vector<std::string>{"--info-line"}, "0 0 1024 768");
  }
  ASSERT_EQ(w->facts.Get("walk"), "passed") << w->facts.Get("failed_step") << "\n" << w->result.out;
  std::vector<std::string> pages;
  for (const std::string& line : w->facts.All("info_line")) {
    const std::vector<std::string> f = Split(line, '\t');
    ASSERT_EQ(f.size(), 3u) << line;
    pages.push_back(f[0]);
    EXPECT_EQ(f[1], "1") << line;
  }
  for (const char* page : {"Calibration", "Edit Whitepoint", "Settings / Advanced Mode",
                           "Software calibration on CRT displays: Calibration", "Profiling: Calibration"})
    EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page;
  // Each page opened (and mode) is told by its instruction: what the
  // information line shows is among what a reader was told as it opened.
  std::vector<std::string> told;
  for (const std::string& line : w->facts.All("page_told")) {
    const std::vector<std::string> f = Split(line, '\t');
    ASSERT_EQ(f.size(), 3u) << line;
    told.push_back(f[0]);
    EXPECT_NE(f[1], "") << line;
    // Told whole, alone or after what the library said as the page opened
    // ("Measuring device connected!").
    EXPECT_NE(("|" + f[2] + "|").find(f[1] + "|"), std::string::npos) << line;
  }
  for (const char* page :
       {"Settings", "Calibration", "Save Profile", "Test Profile", "Settings / Reference Mode",
        "Select Profile", "Edit Whitepoint", "Settings / Advanced Mode", "Profiling: Calibration"})
    EXPECT_NE(std::find(told.begin(), told.end(), page), told.end()) << page;
}

}  // namespace orvanewalkheard_test
