/*
 * Checks the calibration page as the view of a run that the library controls. Messages from the
 * library set the button's label, the gauge, the Information fields and the guide's measuring
 * state, while a click only sends a request. The tests also cover a click that arrives while the
 * library is still inside a step, and a page that has no guide around it. Messages are either
 * delivered directly or queued with Push and played by Run.
 */
#include "wxZtOrvCalibrationDialog.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationRecord.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvcalibrationdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Calibration {
  Calibration() { page = zttest::Page(guide, ZtwxOrvGuideDlg::kCalibrationPage); }
  // Reduces four fields to one answer, which is meaningful only while they agree. With three
  // enabled and one disabled both flags end false: the expectation records a failure, the test
  // goes on, and the result is false.
  bool CalculatorEnabled() const {
    bool all = true;
    bool none = true;
    for (int id : {10174, 10176, 10178, 10180}) {
      // Looked up from the guide's window rather than from the calibration page.
      const bool on = guide.window->FindWindow(id)->IsEnabled();
      all = all && on;
      none = none && !on;
    }
    EXPECT_TRUE(all || none) << "the four calculator fields differ";
    return all;
  }
  bool OnTop() const { return (guide.window->GetWindowStyleFlag() & wxSTAY_ON_TOP) != 0; }
  wxGauge* Gauge() const { return dynamic_cast<wxGauge*>(page->FindWindow(10033)); }

  zttest::TestGuide guide;
  wxWindow* page = nullptr;
};

TEST(wxZtOrvCalibrationDialogTest, ShowingTellsTheLibraryHidingDoesNot) {
  ZT_REQUIRE_GUI();
  Calibration c;
  const Sent laserOn = {M(ZtMDDeviceCommand, 0, 0, "SetLaser\n1"),
                        M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n1")};
  c.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  EXPECT_EQ(c.guide.Sent(), (Sent{M(MCSettingsSend, 42, 0), laserOn[0], laserOn[1]}));
  c.guide.library.Clear();
  c.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kFinetuningPage, 0, 0, 0);
  // Leaving switches the laser and the sensor off but sends no settings request; the list is
  // compared whole, so such a request would fail here.
  EXPECT_EQ(c.guide.Sent(), (Sent{M(ZtMDDeviceCommand, 0, 0, "SetLaser\n0"),
                                  M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n0")}));
}

TEST(wxZtOrvCalibrationDialogTest, TheLabelFollowsTheRunMeasuringCalculatorAndStayOnTop) {
  ZT_REQUIRE_GUI();
  Calibration c;
  // One message changes four things together: the label, the measuring flag, the calculator fields
  // and stay-on-top. The second message, 6 with "Start", must undo them all.
  c.guide.Deliver(MCAutoStartStopName, 5, "Stop");
  EXPECT_EQ(c.page->FindWindow(10034)->GetLabel(), "Stop");
  EXPECT_TRUE(c.guide.window->mMeasuring);
  EXPECT_FALSE(c.CalculatorEnabled());
  EXPECT_TRUE(c.OnTop());
  c.guide.Deliver(MCAutoStartStopName, 6, "Start");
  EXPECT_EQ(c.page->FindWindow(10034)->GetLabel(), "Start");
  EXPECT_FALSE(c.guide.window->mMeasuring);
  EXPECT_TRUE(c.CalculatorEnabled());
  EXPECT_FALSE(c.OnTop());
  EXPECT_TRUE(c.guide.Sent().empty());
}

// Whether a run left a profile to save is the library's word (its record),
// not the end of the run's: the run's messages change nothing of it.
TEST(wxZtOrvCalibrationDialogTest, WhatCanBeSavedIsTheLibrarysWord) {
  ZT_REQUIRE_GUI();
  for (const long success : {1L, 0L}) {
    SCOPED_TRACE(success);
    Calibration c;
    // The record is a set of bits, here two joined with OR. The run that follows ends once with
    // success 1 and once with 0, and neither may change what the record said.
    c.guide.Deliver(MCUnsavedWork, MCCalibrationRecord::kFinetuning | MCCalibrationRecord::kProfileToSave);
    c.guide.Deliver(MCAutoStartStopName, 5, "Stop");
    c.guide.Deliver(MCAutoStartStopName, 6, "Start");
    c.guide.Deliver(MCAutoSuccess, success);
    EXPECT_TRUE(c.guide.window->CanSaveProfile());
    // A record with no bit set takes the saving away again.
    c.guide.Deliver(MCUnsavedWork, 0);
    EXPECT_FALSE(c.guide.window->CanSaveProfile());
  }
}

TEST(wxZtOrvCalibrationDialogTest, ProgressFillsTheGaugeOfAThousand) {
  ZT_REQUIRE_GUI();
  Calibration c;
  ASSERT_NE(c.Gauge(), nullptr);
  EXPECT_EQ(c.Gauge()->GetRange(), 1000);
  c.guide.Deliver(MCAutoProgress, 500);
  EXPECT_EQ(c.Gauge()->GetValue(), 500);
  // Values the gauge cannot show are left out.
  for (long bad : {1001L, -1L}) {
    // 1001 and -1 lie just outside the range 0 to 1000; the gauge must keep the 500 from before
    // instead of clamping to an end.
    c.guide.Deliver(MCAutoProgress, bad);
    EXPECT_EQ(c.Gauge()->GetValue(), 500) << bad;
  }
  c.guide.Deliver(MCAutoProgress, 1000);
  EXPECT_EQ(c.Gauge()->GetValue(), 1000);
}

TEST(wxZtOrvCalibrationDialogTest, EveryClickSendsTheRunsMessage) {
  ZT_REQUIRE_GUI();
  Calibration c;
  // No label arrives between the two clicks, yet both send the same message: the page does not
  // decide by itself whether a click means start or stop.
  zttest::TestGuide::Fire(c.page, 10034);
  zttest::TestGuide::Fire(c.page, 10034);
  EXPECT_EQ(c.guide.Sent(), (Sent{M(MCAutoStartStop, 42, 0), M(MCAutoStartStop, 42, 0)}));
}

TEST(wxZtOrvCalibrationDialogTest, AClickWhileTheLibraryIsInsideAStepReachesItAfterTheStep) {
  ZT_REQUIRE_GUI();
  Calibration c;
  // The click is pending when the library's step reports progress, which
  // lets the toolkit process it.
  wxTheApp->CallAfter([&c] { zttest::TestGuide::Fire(c.page, 10034); });
  c.guide.library.Push(MCAutoProgress, 250, "", 42);
  // Plays the queued progress as a library step. The pending click is handled during it, but its
  // message has to wait, so right after the step the gauge shows 250 and no start or stop has been
  // sent.
  c.guide.library.Run();
  EXPECT_EQ(c.Gauge()->GetValue(), 250);
  EXPECT_TRUE(c.guide.library.CallsOf(MCAutoStartStop).empty());
  // The held message goes out from a later event, so events must run before it can be counted; it
  // has to arrive once, and never while the library is still inside a call.
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return !c.guide.library.CallsOf(MCAutoStartStop).empty(); }));
  EXPECT_EQ(c.guide.library.CallsOf(MCAutoStartStop).size(), 1u);
  EXPECT_EQ(c.guide.library.Reentered(), 0);
}

TEST(wxZtOrvCalibrationDialogTest, WithoutAGuideTheLabelChangesButNoFlags) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "lone page");
  auto* page = new wxZtOrvCalibrationDialog(frame, 43);
  // Addressed to 43, the id given to this page, because no guide is there to receive anything for
  // it.
  library.Push(MCAutoStartStopName, 5, "Stop", 43);
  library.Push(MCAutoSuccess, 1, "", 43);
  library.Run();
  EXPECT_EQ(page->FindWindow(10034)->GetLabel(), "Stop");
  // The page is a child of the frame and is destroyed with it, so its pointer must not be used
  // after this.
  zttest::TestGuide::DestroyWindow(frame);
}

TEST(wxZtOrvCalibrationDialogTest, TheGuideCentresTheMeasuringAreaOnTheDisplay) {
  ZT_REQUIRE_GUI();
  Calibration c;
  c.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(c.guide.window));
  c.guide.window->MoveToMonitor(0);
  wxWindow* pane = c.page->FindWindow(10024);
  // Moving and layout finish through events, so the position is polled. Only the horizontal centre
  // counts, within 2 pixels of 960: a pane 400 wide would have to start at about 760.
  ASSERT_TRUE(zttest::RunEventsUntil(
      [&] {
        const wxRect area = pane->GetScreenRect();
        return std::abs(area.x + area.width / 2 - 960) <= 2;
      }))
      << pane->GetScreenRect().x << " + " << pane->GetScreenRect().width;
}

// While profiling the Information shows what the profile records (the
// library's MCAutoRecordedTarget), and targets sent meanwhile (the Settings
// pages' 1.8 and 5000 K) leave it alone, while the Settings pages take
// them; back in a calibration mode the page asks for the targets again and
// shows them.
TEST(wxZtOrvCalibrationDialogTest, WhileProfilingTheInformationIsWhatTheProfileRecords) {
  ZT_REQUIRE_GUI();
  Calibration c;
  const auto information = [&] {
    std::vector<std::string> values;
    for (int id : {10026, 10028, 10030, 10032}) values.push_back(zttest::Label(c.page, id));
    return values;
  };
  // The data names the target and the text is shown as it comes, so these four fill the
  // Information in the order the lambda reads it.
  c.guide.Deliver(MCAutoRecordedTarget, MCSettingsGamma, "2.22");
  c.guide.Deliver(MCAutoRecordedTarget, MCSettingsKelvin, "6502 K");
  c.guide.Deliver(MCAutoRecordedTarget, MCSettingsLuminance, "120");
  c.guide.Deliver(MCAutoRecordedTarget, MCSettingsBlackLuminance, "0");
  // Gamma comes in thousandths, so 1800 reads as 1.8. The Easy Mode's field must take it while the
  // Information keeps 2.22.
  c.guide.Deliver(MCSettingsGamma, 1800);
  c.guide.Deliver(MCSettingsKelvin, 5000);
  c.guide.Deliver(MCSettingsLuminance, 80, "80");
  c.guide.Deliver(MCSettingsBlackLuminance, 0, "0.5");
  EXPECT_EQ(information(), (std::vector<std::string>{"2.22", "6502 K", "120", "0"}));
  EXPECT_EQ(zttest::Label(c.guide.window, 10061), "1.8");  // the Easy Mode's gamma
  c.guide.library.Clear();
  // Data 0 names none of the four targets and ends the recorded display; the page must answer by
  // asking for the settings.
  c.guide.library.Push(MCAutoRecordedTarget, 0, "", zttest::TestGuide::kId);
  c.guide.library.Run();
  const Sent asked = c.guide.Sent();
  // Searched for rather than compared whole, so other messages may accompany the request.
  EXPECT_NE(std::find(asked.begin(), asked.end(), M(MCSettingsSend, 42, 0)), asked.end());
  c.guide.library.Clear();
  // The same values that were ignored before now reach the Information, which shows that the page
  // has left the recorded targets.
  c.guide.Deliver(MCSettingsGamma, 1800);
  c.guide.Deliver(MCSettingsKelvin, 5000);
  EXPECT_EQ(information()[0], "1.8");
  EXPECT_EQ(information()[1], "5000 K");
}

}  // namespace wxztorvcalibrationdialog_test
