#include "wxZtOrvWPEditDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "support/ZtGuiTestEnv.h"
#include "wxOrvWPEditDialog.h"

namespace wxztorvwpeditdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  Fixture() { page = zttest::GuidePage<wxZtOrvWPEditDialog>(guide, ZtwxOrvGuideDlg::kEditWhitepointPage); }
  Sent Calls() const { return zttest::SentBut7006(guide); }

  zttest::TestGuide guide;
  wxZtOrvWPEditDialog* page = nullptr;
};

TEST(wxZtOrvWPEditDialogTest, ReportedValuesSetSlidersAndLabels) {
  ZT_REQUIRE_GUI();
  Fixture f;
  EXPECT_EQ(zttest::Label(f.page, 10189), "Kelvin");
  EXPECT_EQ(zttest::Label(f.page, 10199), "Color Tone");
  const struct {
    long command;
    long value;
    int slider;
    int steps;
    int label;
    const char* shown;
  } cases[] = {
      {MCFinetuneKelvinEdit, 250, 10191, 25, 10193, "250"},
      {MCFinetuneKelvinEdit, -255, 10191, -25, 10193, "-255"},
      {MCFinetuneBrightnessEdit, 50, 10196, 5, 10198, "+5%"},
      {MCFinetuneBrightnessEdit, 0, 10196, 0, 10198, "0%"},
      {MCFinetuneBrightnessEdit, -30, 10196, -3, 10198, "-3%"},
      {MCFinetuneGreenEdit, 19, 10201, 1, 10203, "+1%"},
      {MCFinetuneGreenEdit, -100, 10201, -10, 10203, "-10%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.value));
    f.guide.Deliver(c.command, c.value);
    EXPECT_EQ(zttest::SliderValue(f.page, c.slider), c.steps);
    EXPECT_EQ(zttest::Label(f.page, c.label), c.shown);
  }
  EXPECT_TRUE(f.Calls().empty());
}

TEST(wxZtOrvWPEditDialogTest, SlidersSendStepsTimesTen) {
  ZT_REQUIRE_GUI();
  const struct {
    int slider;
    int steps;
    std::string sent;
    int label;
    const char* shown;
  } cases[] = {
      {10191, -7, M(MCFinetuneKelvinEdit, 42, -70), 10193, "-70"},
      {10196, 3, M(MCFinetuneBrightnessEdit, 42, 30), 10198, "+3%"},
      {10201, -10, M(MCFinetuneGreenEdit, 42, -100), 10203, "-10%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slider);
    Fixture f;
    zttest::MoveSlider(f.page, c.slider, c.steps);
    EXPECT_EQ(f.Calls(), (Sent{c.sent}));
    EXPECT_EQ(zttest::Label(f.page, c.label), c.shown);
  }
}

TEST(wxZtOrvWPEditDialogTest, ButtonsMeasurementsAndTheirEnabling) {
  ZT_REQUIRE_GUI();
  Fixture f;
  zttest::TestGuide::Fire(f.page, 10212);
  zttest::TestGuide::Fire(f.page, 10204);
  EXPECT_EQ(f.Calls(), (Sent{M(MCFinetuneMeasure, 42, 0), M(MCFinetuneRevert, 42, 0)}));
  f.guide.library.Clear();
  zttest::TestGuide::Fire(f.page, 10211);
  // The calibration page, once shown, asks for the settings itself.
  EXPECT_EQ(f.Calls(), (Sent{M(MCFinetuneApply, 42, 0), M(MCSettingsSend, 42, 0),
                             M(MCGoToPanel, 42, MCCalibrationPanel), M(MCSettingsSend, 42, 0)}));
  EXPECT_EQ(f.guide.window->CurrentPage(), static_cast<int>(ZtwxOrvGuideDlg::kCalibrationPage));

  const struct {
    long control;
    const char* text;
    int button;
    bool enabled;
  } enables[] = {{MCFinetuneApply, "0", 10211, false},
                 {MCFinetuneApply, "1", 10211, true},
                 {MCFinetuneRevert, "0", 10204, false},
                 {MCFinetuneRevert, "2", 10204, true}};
  for (const auto& e : enables) {
    SCOPED_TRACE(e.control);
    f.guide.Deliver(ZtEnableControl, e.control, e.text);
    EXPECT_EQ(f.page->FindWindow(e.button)->IsEnabled(), e.enabled);
  }

  const struct {
    long slot;
    int field;  // 0: none changes
  } measured[] = {{0, 10206}, {1, 10210}, {2, 10208}, {3, 0}, {-1, 0}};
  for (const auto& m : measured) {
    SCOPED_TRACE(m.slot);
    for (int id : {10206, 10208, 10210}) f.page->FindWindow(id)->SetLabel("-");
    f.guide.Deliver(MCFinetuneMeasureData, m.slot, "42.0");
    for (int id : {10206, 10208, 10210})
      EXPECT_EQ(zttest::Label(f.page, id), id == m.field ? "42.0" : "-") << id;
  }
}

// The library takes Calibrate back when it reverts the corrections (Reset,
// the page shown again): the last measurement is of a white the display no
// longer shows, and the group empties. Other enablings leave it.
TEST(wxZtOrvWPEditDialogTest, RevertingEmptiesTheLastMeasurement) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const struct {
    long control;
    const char* text;
    bool kept;
  } cases[] = {{MCFinetuneApply, "1", true}, {MCFinetuneRevert, "0", true}, {MCFinetuneApply, "0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " " + c.text);
    f.guide.Deliver(MCFinetuneMeasureData, 0, "114.0 120.0 130.6 ");
    f.guide.Deliver(MCFinetuneMeasureData, 1, " 6502 K");
    f.guide.Deliver(MCFinetuneMeasureData, 2, "  120 Cd/m2");
    f.guide.Deliver(ZtEnableControl, c.control, c.text);
    // An empty label keeps a blank, so that its line keeps its height.
    const auto shown = [&](int id) {
      const std::string label = zttest::Label(f.page, id);
      return label.find_first_not_of(' ') == std::string::npos ? std::string() : label;
    };
    EXPECT_EQ(shown(10206), c.kept ? "114.0 120.0 130.6 " : "");
    EXPECT_EQ(shown(10210), c.kept ? " 6502 K" : "");
    EXPECT_EQ(shown(10208), c.kept ? "  120 Cd/m2" : "");
  }
}

TEST(wxZtOrvWPEditDialogTest, TheFloaterCopiesToneAndLuminanceButNotKelvin) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kEditWhitepointPage, 0, 0, 0);
  f.guide.Deliver(MCFinetuneKelvinEdit, 250);
  f.guide.Deliver(MCFinetuneBrightnessEdit, 40);
  f.guide.Deliver(MCFinetuneGreenEdit, -20);
  f.guide.library.Clear();
  zttest::SetCheck(f.page, 10188, true);
  wxZtOrvWPEditFloaterDialog* floater = f.page->Floater();
  ASSERT_NE(floater, nullptr);
  EXPECT_TRUE(floater->IsShown());
  EXPECT_EQ(floater->GetTitle(), "White Point Floating Window");
  EXPECT_EQ(zttest::SliderValue(floater, 10191), 0);
  EXPECT_EQ(zttest::SliderValue(floater, 10196), 4);
  EXPECT_EQ(zttest::Label(floater, 10198), "+4%");
  EXPECT_EQ(zttest::SliderValue(floater, 10201), -2);
  EXPECT_EQ(zttest::Label(floater, 10203), "-2%");
  ASSERT_NE(dWPEditFloaterPanel, nullptr);
  // The page's slider group sets the width (a narrower group leaves the floater at its least).
  EXPECT_EQ(floater->GetSize().GetWidth(),
            std::max(dWPEditFloaterPanel->GetSize().GetWidth(), floater->GetMinSize().GetWidth()));
  // The next value reaches both.
  f.guide.Deliver(MCFinetuneKelvinEdit, -90);
  EXPECT_EQ(zttest::SliderValue(floater, 10191), -9);
  EXPECT_EQ(zttest::Label(floater, 10193), "-90");
  EXPECT_EQ(zttest::SliderValue(f.page, 10191), -9);
  f.guide.Deliver(ZtEnableControl, MCFinetuneRevert, "0");
  EXPECT_FALSE(floater->FindWindow(10204)->IsEnabled());
  f.guide.Deliver(ZtEnableControl, MCFinetuneApply, "0");  // the floater has no Calibrate button
  // Its sliders and Reset send as the page's do.
  zttest::MoveSlider(floater, 10191, 3);
  zttest::MoveSlider(floater, 10201, 1);
  zttest::TestGuide::Fire(floater, 10204);
  EXPECT_EQ(f.Calls(), (Sent{M(MCFinetuneKelvinEdit, 42, 30), M(MCFinetuneGreenEdit, 42, 10),
                             M(MCFinetuneRevert, 42, 0)}));
  EXPECT_EQ(zttest::Label(floater, 10193), "30");
  // It ignores closing and retitling under the shared id.
  floater->DoMessage(ZtMessage(ZtClose, 42, 0, ZtString(), 0));
  floater->DoMessage(ZtMessage(ZtWindowTitle, 42, 0, "Other", 0));
  zttest::RunEventsUntil([] { return false; }, 50);
  EXPECT_EQ(f.page->Floater(), floater);
  EXPECT_TRUE(floater->IsShown());
  EXPECT_EQ(floater->GetTitle(), "White Point Floating Window");
  // The close box hides it and clears the check box.
  EXPECT_FALSE(floater->Close(false));
  EXPECT_FALSE(floater->IsShown());
  EXPECT_FALSE(zttest::Checked(f.page, 10188));
}

// A white moved through the video card is darker: the card reaches it by
// lowering channels. The page says so beside the measured luminance, where
// the user sees it fall: in the same band of the page as the "Luminance:"
// readout, next to it (it stood under the white's pane, 480 pixels away).
TEST(wxZtOrvWPEditDialogTest, ThePageSaysWhyTheLuminanceFallsBesideTheReadout) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kEditWhitepointPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.Deliver(MCFinetuneMeasureData, 2, "  100 Cd/m2");
  f.page->Layout();
  wxWindow* label = f.page->FindWindow(10207);
  wxWindow* value = f.page->FindWindow(10208);
  wxWindow* note = f.page->FindWindow(10286);
  ASSERT_NE(note, nullptr);
  std::string text = zttest::Label(f.page, 10286);
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("video card"), std::string::npos) << text;
  EXPECT_NE(text.find("luminance falls"), std::string::npos) << text;
  EXPECT_TRUE(note->IsShownOnScreen());
  const wxRect shown = note->GetScreenRect();
  const wxRect readout = label->GetScreenRect().Union(value->GetScreenRect());
  const std::string where = "note " + std::to_string(shown.x) + "," + std::to_string(shown.y) + " " +
                            std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", readout " +
                            std::to_string(readout.x) + "," + std::to_string(readout.y) + " " +
                            std::to_string(readout.width) + "x" + std::to_string(readout.height);
  // Level with it: the readout's middle lies within the note's lines.
  const int middle = readout.y + readout.height / 2;
  EXPECT_GE(middle, shown.y) << where;
  EXPECT_LE(middle, shown.GetBottom()) << where;
  // Next to it: on its left, no farther than the group's frame and borders.
  EXPECT_LE(shown.GetRight(), readout.x) << where;
  EXPECT_LT(readout.x - shown.GetRight(), 40) << where;
  EXPECT_TRUE(f.page->GetScreenRect().Contains(shown)) << where;
}

// A measurement's readings: each is reached with Tab and read with its
// caption, and what the measurement showed is told to screen readers once,
// whole, when the last reading (the luminance) arrives.
TEST(wxZtOrvWPEditDialogTest, AMeasurementsReadingsAreToldOnceAndReachedWithTab) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const int readings[] = {10206, 10208, 10210};
  for (int id : readings) EXPECT_TRUE(f.page->FindWindow(id)->CanAcceptFocusFromKeyboard()) << id;
  const auto told = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.page);
    return announcer ? announcer->TellCount() : 0;
  };
  zttest::RunEventsUntil([] { return false; }, 200);
  const int before = told();
  f.guide.Deliver(MCFinetuneMeasureData, 0, "114.0 120.0 130.6 ");
  f.guide.Deliver(MCFinetuneMeasureData, 1, " 6502 K");
  zttest::RunEventsUntil([] { return false; }, 200);
  EXPECT_EQ(told(), before) << "told before the measurement was whole";
  f.guide.Deliver(MCFinetuneMeasureData, 2, "  120 Cd/m2");
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return told() > before; }));
  EXPECT_EQ(ZtwxAnnouncer::Of(f.page)->Told().ToStdString(),
            "XYZ: 114.0 120.0 130.6. Luminance: 120 Cd/m2. Temperature: 6502 K");
  zttest::RunEventsUntil([] { return false; }, 200);
  EXPECT_EQ(told(), before + 1);
  EXPECT_EQ(zttest::AccessibleName(f.page->FindWindow(10206)), "XYZ: 114.0 120.0 130.6");
  EXPECT_EQ(zttest::AccessibleName(f.page->FindWindow(10208)), "Luminance: 120 Cd/m2");
  EXPECT_EQ(zttest::AccessibleName(f.page->FindWindow(10210)), "Temperature: 6502 K");
  // Taken back with the corrections: the captions alone.
  f.guide.Deliver(ZtEnableControl, MCFinetuneApply, "0");
  EXPECT_EQ(zttest::AccessibleName(f.page->FindWindow(10206)), "XYZ:");

  std::vector<int> reached;
  for (wxWindow* window : zttest::TabStopsOfPage(f.guide, ZtwxOrvGuideDlg::kEditWhitepointPage)) {
    if (std::find(std::begin(readings), std::end(readings), window->GetId()) != std::end(readings))
      reached.push_back(window->GetId());
  }
  EXPECT_EQ(reached, (std::vector<int>{10206, 10208, 10210}));
}

}  // namespace wxztorvwpeditdialog_test
