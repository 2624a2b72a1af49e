/*
 * Tests the guide's lightbox page and the floating window it opens, from both directions: controls
 * are operated and the recorded library calls compared in order, or library messages are delivered
 * and the controls read back. Each Fixture owns a fresh guide and the page found in it. Calls
 * accumulate in the guide's library, so tests clear them between steps whose output must be told
 * apart. Page and floater each have a level slider under the same id, so a check must name the
 * window it reads.
 */
#include "wxZtOrvLightboxDlg.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtCore/ZtFormat.h"
#include "ZtwxOrvGuideDlg.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvlightboxdlg_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  Fixture() { page = zttest::GuidePage<wxZtOrvLightboxDlg>(guide, ZtwxOrvGuideDlg::kLightboxPage); }
  // SetValue changes a radio button without raising an event, so the event is fired by hand for
  // the page to react to the choice.
  void Select(int radio) {
    dynamic_cast<wxRadioButton*>(page->FindWindow(radio))->SetValue(true);
    zttest::TestGuide::Fire(page, radio, wxEVT_RADIOBUTTON);
  }
  Sent Calls() const { return zttest::SentBut7006(guide); }

  zttest::TestGuide guide;
  wxZtOrvLightboxDlg* page = nullptr;
};

// The mode travels as the text of the target message, which has to precede the measure command:
// "Cd/m2" for the initial choice, "Cd" once 10268 is selected.
TEST(wxZtOrvLightboxDlgTest, MeasuringNamesTheModeThenMeasures) {
  ZT_REQUIRE_GUI();
  Fixture f;
  zttest::TestGuide::Fire(f.page, 10269);
  EXPECT_EQ(f.Calls(), (Sent{M(MCLightBoxTargetLuminance, 42, 100, "Cd/m2"), M(MCLightBoxMeasure, 42, 0)}));
  f.guide.library.Clear();
  f.Select(10268);
  EXPECT_TRUE(f.Calls().empty());  // the choice alone sends nothing
  zttest::TestGuide::Fire(f.page, 10269);
  EXPECT_EQ(f.Calls(), (Sent{M(MCLightBoxTargetLuminance, 42, 100, "Cd"), M(MCLightBoxMeasure, 42, 0)}));
  f.guide.library.Clear();
  zttest::TestGuide::Fire(f.page, 10272);
  zttest::TestGuide::Fire(f.page, 10273);
  EXPECT_EQ(f.Calls(), (Sent{M(MCLightBoxSave, 42, 1), M(MCLightBoxLoad, 42, 1)}));
}

TEST(wxZtOrvLightboxDlgTest, TheMeasurementShowsAndApplyFollowsTheXYZTextsLength) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCLightBoxKelvin, 0, "5003 K");
  f.guide.Deliver(MCLightBoxLuminance, 0, "  120 Cd/m2");
  EXPECT_EQ(zttest::Label(f.page, 10266), "5003 K");
  EXPECT_EQ(zttest::Label(f.page, 10264), "  120 Cd/m2");
  // The texts put the limit between 9 and 10 characters: "1.2 3.4 5" has 9 and leaves the button
  // disabled, "1.2 3.4 56" has 10 and enables it. The empty text comes last to show that an
  // enabled button is disabled again.
  const struct {
    const char* xyz;
    bool enabled;
  } cases[] = {{"1.2 3.4 5", false}, {"1.2 3.4 56", true}, {"96.42 100.00 82.49 ", true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xyz);
    f.guide.Deliver(MCLightBoxXYZ, 0, c.xyz);
    EXPECT_EQ(f.page->FindWindow(10262)->IsEnabled(), c.enabled);
  }
  EXPECT_TRUE(f.Calls().empty());
}

// The level's label names what is measured: the box's emitted light is a
// luminance in cd/m2, the surround's an illuminance in lux.
TEST(wxZtOrvLightboxDlgTest, TheLevelsLabelSaysLuminanceOrIlluminance) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kLightboxPage, 0, 0, 0);
  EXPECT_EQ(zttest::Label(f.page, 10263), "Luminance:");  // emission is chosen
  f.Select(10268);
  EXPECT_EQ(zttest::Label(f.page, 10263), "Illuminance:");
  f.Select(10267);
  EXPECT_EQ(zttest::Label(f.page, 10263), "Luminance:");
  // The unit in a delivered level also sets the label, here against the emission choice made just
  // before.
  f.guide.Deliver(MCLightBoxLuminance, 0, "  300 Lux");
  EXPECT_EQ(zttest::Label(f.page, 10263), "Illuminance:");
  f.guide.Deliver(MCLightBoxLuminance, 0, "  102 Cd/m2");
  EXPECT_EQ(zttest::Label(f.page, 10263), "Luminance:");
}

TEST(wxZtOrvLightboxDlgTest, ApplySendsTheTargetsShowsTheCalibrationPageAndSends) {
  // With the ambient choice the luminance sent is 100 whatever the lux reading, so 300 and 301
  // give the same result. Otherwise it is the number in the level's text, 120 for "  120 Cd/m2",
  // and 0 when the text is empty or has no number.
  ZT_REQUIRE_GUI();
  const struct {
    bool ambient;
    const char* level;
    long luminance;
  } cases[] = {
      {true, "  300 Lux", 100}, {false, "  120 Cd/m2", 120}, {true, "  301 Lux", 100},
      {false, "", 0},           {false, "bright", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Applying leaves the guide on the calibration page with calls recorded, so each case starts
    // from a new one.
    Fixture f;
    if (c.ambient) f.Select(10268);
    // This text must come back unchanged, trailing space included, in the kelvin message with data
    // -2.
    f.guide.Deliver(MCLightBoxXYZ, 0, "96.42 100.00 82.49 ");
    f.guide.Deliver(MCLightBoxLuminance, 0, c.level);
    zttest::TestGuide::Fire(f.page, 10262);
    // The calibration page, once shown, asks for the settings itself (the
    // first 10116); then the page asks for the page's values and sends.
    EXPECT_EQ(f.Calls(), (Sent{M(MCSettingsKelvin, 42, -2, "96.42 100.00 82.49 "),
                               M(MCSettingsLuminance, 42, c.luminance), M(MCSettingsSend, 42, 0),
                               M(MCGoToPanel, 42, MCCalibrationPanel), M(MCSettingsSend, 42, 0)}));
    EXPECT_EQ(f.guide.window->CurrentPage(), static_cast<int>(ZtwxOrvGuideDlg::kCalibrationPage));
  }
}

// A slider position goes out as its fraction with six decimals, 37 as "0.370000". The page sends 0
// as the message's number and the floater sends the position itself.
TEST(wxZtOrvLightboxDlgTest, TheLevelSlidersOfPageAndFloater) {
  ZT_REQUIRE_GUI();
  Fixture f;
  zttest::MoveSlider(f.page, 10271, 37);
  EXPECT_EQ(f.Calls(), (Sent{M(MCLightBoxSetBrightness, 42, 0, "0.370000")}));
  zttest::SetCheck(f.page, 10270, true);
  wxZtOrvLightboxFloaterDialog* floater = f.page->Floater();
  ASSERT_NE(floater, nullptr);
  EXPECT_TRUE(floater->IsShown());
  // The floater opens at the level already set on the page.
  EXPECT_EQ(zttest::SliderValue(floater, 10271), 37);
  f.guide.library.Clear();
  zttest::MoveSlider(floater, 10271, 37);
  EXPECT_EQ(f.Calls(), (Sent{M(MCLightBoxSetBrightness, 42, 37, "0.370000")}));
  // The library's level reaches both sliders.
  const struct {
    const char* level;
    // A fraction is cut to whole per cents, not rounded, so 0.999 gives 99. Text that is no number
    // gives 0.
    int slider;
  } levels[] = {{"0.999", 99}, {"0.5", 50}, {"1", 100}, {"half", 0}, {"", 0}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.level);
    f.guide.Deliver(MCLightBoxSetBrightness, 0, l.level);
    EXPECT_EQ(zttest::SliderValue(f.page, 10271), l.slider);
    EXPECT_EQ(zttest::SliderValue(floater, 10271), l.slider);
  }
  // The library reports each level as "%f" of the slider's fraction: every
  // per cent comes back where the user put it (0.290000 is 28.999… per
  // cent in binary, and is 29 on the slider).
  std::vector<int> moved;
  // Plain truncation would turn 0.290000 into 28, so all 101 positions are tried on both sliders.
  // Collecting the failures shows every wrong per cent in one run.
  for (int percent = 0; percent <= 100; ++percent) {
    f.guide.Deliver(MCLightBoxSetBrightness, 0, ZtFormat("%f", percent / 100.0).c_str());
    if (zttest::SliderValue(f.page, 10271) != percent || zttest::SliderValue(floater, 10271) != percent)
      moved.push_back(percent);
  }
  EXPECT_EQ(moved, std::vector<int>{});
  EXPECT_TRUE(f.Calls().empty());
  // The floater passes other commands on: the title follows 1103.
  f.guide.Deliver(ZtWindowTitle, 0, "Retitled");
  EXPECT_EQ(floater->GetTitle(), "Retitled");
}

TEST(wxZtOrvLightboxDlgTest, TheCloseBoxHidesTheFloaterAndClearsTheCheckBox) {
  ZT_REQUIRE_GUI();
  Fixture f;
  zttest::SetCheck(f.page, 10270, true);
  wxZtOrvLightboxFloaterDialog* floater = f.page->Floater();
  ASSERT_TRUE(zttest::ShowSettled(floater));
  EXPECT_EQ(floater->GetTitle(), "Lightbox Floating Window");
  // Close returns false because the floater refuses to be closed and only hides. It therefore
  // still exists when the check box is set again, and the pointer kept here stays valid.
  EXPECT_FALSE(floater->Close(false));
  EXPECT_FALSE(floater->IsShown());
  EXPECT_FALSE(zttest::Checked(f.page, 10270));
  EXPECT_TRUE(f.Calls().empty());  // the library is not asked to close it
  // Shown again: the same floater with the page's current level.
  zttest::MoveSlider(f.page, 10271, 64);
  zttest::SetCheck(f.page, 10270, true);
  EXPECT_EQ(f.page->Floater(), floater);
  EXPECT_TRUE(floater->IsShown());
  EXPECT_EQ(zttest::SliderValue(floater, 10271), 64);
  zttest::SetCheck(f.page, 10270, false);
  EXPECT_FALSE(floater->IsShown());
}

}  // namespace wxztorvlightboxdlg_test
