#include "wxZtOrvFinetuningDialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "ZtCore/ZtFormat.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtStderrCapture.h"

namespace wxztorvfinetuningdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

// A flat curve at level (0 to 1), as the library writes one: 52 numbers.
std::string FlatCurve(double level) {
  std::string text;
  for (int i = 0; i < 52; ++i) text += ZtFormat("%.5f ", level).c_str();
  return text;
}

struct Finetuning {
  Finetuning() { page = zttest::Page(guide, ZtwxOrvGuideDlg::kFinetuningPage); }
  wxSpinCtrl* Spin(int point) const { return dynamic_cast<wxSpinCtrl*>(page->FindWindow(10015 + point)); }
  wxCheckBox* Box(int channel) const { return dynamic_cast<wxCheckBox*>(page->FindWindow(10020 + channel)); }
  std::vector<int> Points() const {
    std::vector<int> values;
    for (int i = 0; i < 5; ++i) values.push_back(Spin(i)->GetValue());
    return values;
  }
  // Lets pending toolkit events (a text event a value may have raised) run.
  void Settle() const {
    zttest::RunEventsUntil([] { return false; }, 50);
  }

  zttest::TestGuide guide;
  wxWindow* page = nullptr;
};

TEST(wxZtOrvFinetuningDialogTest, TypingIntoASpinControlSendsItsPointAndValue) {
  ZT_REQUIRE_GUI();
  Finetuning f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kFinetuningPage, 0, 0, 0);
  f.guide.window->SetTitle("Finetuning Probe");
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  const zttest::ToolResult found = zttest::RunTool(
      {"xdotool", "search", "--onlyvisible", "--name", "Finetuning Probe"}, std::string(), 10);
  ASSERT_FALSE(found.out.empty());
  zttest::RunTool({"xdotool", "windowactivate", "--sync", found.out.substr(0, found.out.find('\n'))},
                  std::string(), 10);
  f.Spin(2)->SetFocus();
  f.Spin(2)->SetSelection(-1, -1);
  f.Settle();
  f.guide.library.Clear();
  EXPECT_EQ(zttest::RunTool({"xdotool", "type", "--delay", "30", "25"}, std::string(), 10).exitCode, 0);
  ASSERT_TRUE(zttest::RunEventsUntil(
      [&] { return !f.guide.Sent().empty() && f.guide.Sent().back() == M(MCCurvesEditValue, 42, 2, "25"); }))
      << (f.guide.Sent().empty() ? std::string("nothing sent") : f.guide.Sent().back());
  // Every keystroke's text is the same point's value.
  for (const std::string& s : f.guide.Sent()) EXPECT_EQ(s.rfind(M(MCCurvesEditValue, 42, 2), 0), 0u) << s;
}

TEST(wxZtOrvFinetuningDialogTest, ResetSendsOnceAndZerosThePointsWithoutEcho) {
  ZT_REQUIRE_GUI();
  Finetuning f;
  for (int i = 0; i < 5; ++i)
    f.guide.Deliver(MCCurvesEditValue, i, ZtFormat("%3.0f", 10.0 * (i + 1) - 25).c_str());
  EXPECT_EQ(f.Points(), (std::vector<int>{-15, -5, 5, 15, 25}));
  f.Settle();
  EXPECT_TRUE(f.guide.Sent().empty());
  zttest::TestGuide::Fire(f.page, 10023);
  f.Settle();
  EXPECT_EQ(f.guide.Sent(), (Sent{M(MCCurvesEditReset, 42, 10023)}));
  EXPECT_EQ(f.Points(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(wxZtOrvFinetuningDialogTest, TheLibrarysPointsAndChannelsInsideTheirRangesOnly) {
  ZT_REQUIRE_GUI();
  Finetuning f;
  f.guide.Deliver(MCCurvesEditValue, 4, "-12");
  EXPECT_EQ(f.Points(), (std::vector<int>{0, 0, 0, 0, -12}));
  f.guide.Deliver(MCCurvesEditValue, 5, " 30");
  f.guide.Deliver(MCCurvesEditValue, -1, " 30");
  EXPECT_EQ(f.Points(), (std::vector<int>{0, 0, 0, 0, -12}));
  f.guide.Deliver(MCCurvesEditChannel, 0, "0");
  f.guide.Deliver(MCCurvesEditChannel, 3, "0");
  f.guide.Deliver(MCCurvesEditChannel, -1, "0");
  EXPECT_FALSE(f.Box(0)->GetValue());
  EXPECT_TRUE(f.Box(1)->GetValue());
  EXPECT_TRUE(f.Box(2)->GetValue());
  f.guide.Deliver(MCCurvesEditChannel, 0, "1");
  EXPECT_TRUE(f.Box(0)->GetValue());
  f.Settle();
  EXPECT_TRUE(f.guide.Sent().empty());
}

TEST(wxZtOrvFinetuningDialogTest, AClearedChannelIsSentAndItsCurvesAreNotDrawn) {
  ZT_REQUIRE_GUI();
  Finetuning f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kFinetuningPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.Box(1)->SetValue(false);
  f.guide.library.Clear();
  zttest::TestGuide::Fire(f.page, 10021, wxEVT_CHECKBOX);
  EXPECT_EQ(f.guide.Sent(), (Sent{M(MCCurvesEditChannel, 42, 1, "0")}));
  // Red at a quarter, green at a half, blue at three quarters; then a
  // channel that does not exist, which only repaints.
  f.guide.Deliver(MCSetCurve, 0, FlatCurve(0.25).c_str());
  f.guide.Deliver(MCSetCurve, 1, FlatCurve(0.5).c_str());
  f.guide.Deliver(MCSetCurve, 2, FlatCurve(0.75).c_str());
  f.guide.Deliver(MCSetCurve, 3, FlatCurve(0.9).c_str());
  wxWindow* pane = f.page->FindWindow(10014);
  const auto rect = [&] { return wxRect(pane->GetScreenPosition(), pane->GetSize()); };
  const auto count = [&](const zttest::ScreenPixels& shot, const std::string& colour) {
    const wxSize size = pane->GetSize();
    int n = 0;
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) n += shot.At(x, y) == colour;
    return n;
  };
  // Once the red and blue curves are drawn (the green one would be drawn
  // with them).
  const zttest::ScreenPixels drawn = zttest::ScreenPixelsWhen(
      rect, [&](const zttest::ScreenPixels& shot) { return count(shot, "255 0 0") > 50 && count(shot, "0 0 255") > 50; });
  EXPECT_TRUE(drawn.Ok());
  EXPECT_GT(count(drawn, "255 0 0"), 50);
  EXPECT_GT(count(drawn, "0 0 255"), 50);
  EXPECT_EQ(count(drawn, "0 255 0"), 0);
  // Ticked again, the next green curve is drawn.
  f.Box(1)->SetValue(true);
  f.guide.Deliver(MCSetCurve, 1, FlatCurve(0.5).c_str());
  const zttest::ScreenPixels green =
      zttest::ScreenPixelsWhen(rect, [&](const zttest::ScreenPixels& shot) { return count(shot, "0 255 0") > 50; });
  EXPECT_GT(count(green, "0 255 0"), 50);
}

// Shown in the guide window, each spin control has room for its widest
// value and its arrows: too narrow a control hid the arrows and made the
// toolkit complain on standard error at every layout.
TEST(wxZtOrvFinetuningDialogTest, TheSpinControlsHaveRoomForTheirValuesAndArrows) {
  ZT_REQUIRE_GUI();
  Finetuning f;
  const zttest::StderrCapture errors;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kFinetuningPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.Settle();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    wxSpinCtrl* spin = f.Spin(i);
    EXPECT_GE(spin->GetSize().x, spin->GetSizeFromTextSize(spin->GetTextExtent("-100")).x);
    EXPECT_GE(spin->GetSize().x, spin->GetBestSize().x);
  }
  EXPECT_EQ(errors.Text().find("CRITICAL"), std::string::npos) << errors.Text();
}

// Each spin control stands under a label that says which input level its
// point shifts, left to right from black to white, and bears the label's
// text as its accessible name, in the tables' language too.
TEST(wxZtOrvFinetuningDialogTest, EachSpinControlStandsUnderTheLabelThatNamesIt) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::TableEntry("orvFinetuningPoint3Label", "Helle Töne (60 %)"));
  Finetuning f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kFinetuningPage, 0, 0, 0);
  // On a display with room, as the program opens it: the points in one row.
  f.guide.window->MoveToMonitor(0);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  // Each on two lines, read as one.
  const char* const labels[] = {"Shadows\n(20 %)", "Dark tones\n(40 %)", "Helle Töne (60 %)",
                                "Highlights\n(80 %)", "White\n(100 %)"};
  const char* const names[] = {"Shadows (20 %)", "Dark tones (40 %)", "Helle Töne (60 %)",
                               "Highlights (80 %)", "White (100 %)"};
  int left = -1;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    wxWindow* label = f.page->FindWindow(wxZtOrvFinetuningDialog::kFirstPointLabel + i);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsShownOnScreen());
    EXPECT_EQ(label->GetLabel().utf8_string(), labels[i]);
    EXPECT_EQ(zttest::AccessibleName(f.Spin(i)), names[i]);
    const wxRect text = label->GetScreenRect();
    const wxRect spin = f.Spin(i)->GetScreenRect();
    EXPECT_LE(text.GetBottom(), spin.GetTop());
    EXPECT_NEAR(text.x + text.width / 2.0, spin.x + spin.width / 2.0, 1.0);
    EXPECT_GT(spin.x, left);
    left = spin.GetRight();
  }
}

}  // namespace wxztorvfinetuningdialog_test
