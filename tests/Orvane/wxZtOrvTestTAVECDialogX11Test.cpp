#include "wxZtOrvTestTAVECDialog.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtwxFullMoniMeasureDlg.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxBook.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvtesttavecdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  Fixture() { page = zttest::GuidePage<wxZtOrvTestTAVECDialog>(guide, ZtwxOrvGuideDlg::kTestTAVECPage); }
  Sent Calls() const { return zttest::SentBut7006(guide); }
  bool SaveEnabled() const { return page->FindWindow(10038)->IsEnabled(); }

  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvTestTAVECDialog* page = nullptr;
};

// Whether the screen shows a pixel of exactly that colour in the window
// (once it is repainted).
bool ShowsColour(wxWindow* window, const std::string& rgb) {
  const auto rect = [&] { return wxRect(window->GetScreenPosition(), window->GetSize()); };
  const auto shows = [&](const zttest::ScreenPixels& shot) {
    const wxSize size = window->GetSize();
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x)
        if (shot.At(x, y) == rgb) return true;
    return false;
  };
  return shows(zttest::ScreenPixelsWhen(rect, shows));
}

TEST(wxZtOrvTestTAVECDialogTest, TheVerdictPassesAboveOneHalfInGreenElseFailsInRed) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->Book()->SetSelection(ZtwxOrvGuideDlg::kTestTAVECPage);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  wxWindow* verdict = f.page->FindWindow(10047);
  // Before a test has run, no verdict is shown as if one had.
  EXPECT_EQ(zttest::Label(f.page, 10047), "Not tested yet");
  const struct {
    const char* value;
    const char* text;
    wxColour colour;
    const char* rgb;
  } cases[] = {{"0.51", "Passed!", wxColour(0, 128, 0), "0 128 0"},
               {"0.50", "Failed!", wxColour(255, 0, 0), "255 0 0"},
               {"0,50", "Failed!", wxColour(255, 0, 0), "255 0 0"},
               {"0,51", "Passed!", wxColour(0, 128, 0), "0 128 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    f.guide.Deliver(ZtMntrTestQuality, 0, c.value);
    EXPECT_EQ(zttest::Label(f.page, 10047), c.text);
    EXPECT_EQ(verdict->GetForegroundColour(), c.colour);
    EXPECT_TRUE(ShowsColour(verdict, c.rgb));
    EXPECT_EQ(zttest::Label(f.guide.window, 10172), "Measuring finished.");
    EXPECT_TRUE(f.SaveEnabled());
  }
  f.guide.window->Hide();
}

// The information line says what the page does when it is shown, and after
// the verdict why the display has not passed: the criteria the library
// names, each with its figure.
TEST(wxZtOrvTestTAVECDialogTest, TheInformationLineSaysWhatThePageDoesAndWhyTheDisplayFailed) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.page->Show(true);
  EXPECT_EQ(
      zttest::Label(f.guide.window, 10172),
      "Measures the display and checks it against the limits of the T-AVEC certification. Save the results "
      "as a report.");
  f.guide.Deliver(ZtMntrTestQuality, 0, "0.00");
  f.guide.Deliver(ZtMntrTestVerdictReasons, 0,
                  "Gray Balance: 705 of the 765 tone values kept (92.2 %), more than 720 (94.1 %) asked.\n"
                  "Profile Quality: maximum 6.5 dE76 (limit 6.0).");
  EXPECT_EQ(zttest::Label(f.page, 10047), "Failed!");
  EXPECT_EQ(
      zttest::Label(f.guide.window, 10172),
      "Not passed: Gray Balance: 705 of the 765 tone values kept (92.2 %), more than 720 (94.1 %) asked. "
      "Profile Quality: maximum 6.5 dE76 (limit 6.0).");
  f.guide.Deliver(ZtMntrTestQuality, 0, "1.00");
  f.guide.Deliver(ZtMntrTestVerdictReasons, 0, "");
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "The display has passed the certification.");
}

// A screen reader is told the verdict once, in the words of the
// information line (which says whether the display passed and why not): a
// second sending of the reasons for the same verdict (the report saved)
// tells nothing again.
TEST(wxZtOrvTestTAVECDialogTest, TheVerdictIsToldOnceAsTheInformationLineSaysIt) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const auto told = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.page);
    return announcer ? announcer->TellCount() : 0;
  };
  const struct {
    const char* quality;
    const char* reasons;
  } cases[] = {{"0.00", "Gray Balance: average chroma 3.10 (limit 3.00)."}, {"1.00", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    zttest::RunEventsUntil([] { return false; }, 200);
    const int before = told();
    f.guide.Deliver(ZtMntrTestQuality, 0, c.quality);
    f.guide.Deliver(ZtMntrTestVerdictReasons, 0, c.reasons);
    ASSERT_TRUE(zttest::RunEventsUntil([&] { return told() > before; }));
    EXPECT_EQ(ZtwxAnnouncer::Of(f.page)->Told().ToStdString(), zttest::Label(f.guide.window, 10172));
    f.guide.Deliver(ZtMntrTestVerdictReasons, 0, c.reasons);
    zttest::RunEventsUntil([] { return false; }, 200);
    EXPECT_EQ(told(), before + 1);
  }
}

TEST(wxZtOrvTestTAVECDialogTest, OtherResultsOnlyEnableSave) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(ZtMntrTestQuality, 3, "0.99");
  EXPECT_TRUE(f.SaveEnabled());
  EXPECT_EQ(zttest::Label(f.page, 10047), "Not tested yet");
  // Showing the page again keeps Save as the library said: the readings
  // stay until a new run or the library says otherwise.
  f.page->Show(true);
  EXPECT_TRUE(f.SaveEnabled());
  EXPECT_TRUE(dynamic_cast<wxToggleButton*>(f.page->FindWindow(10043))->GetValue());
  EXPECT_FALSE(f.page->FindWindow(10043)->IsEnabled());
}

TEST(wxZtOrvTestTAVECDialogTest, MeasuringStateLabelsStartAndAnyNonZeroCounts) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(ZtEnableControl, ZtMntrTestSave, "1");
  EXPECT_TRUE(f.SaveEnabled());
  f.guide.Deliver(ZtEnableControl, 10038, "0");  // not the page's Save function
  EXPECT_TRUE(f.SaveEnabled());
  f.guide.Deliver(ZtMntrTestStatus, 2);
  EXPECT_TRUE(f.guide.window->mMeasuring);
  EXPECT_EQ(zttest::Label(f.page, 10050), "Stop");
  EXPECT_FALSE(f.SaveEnabled());
  f.guide.Deliver(ZtMntrTestStatus, 0);
  EXPECT_FALSE(f.guide.window->mMeasuring);
  EXPECT_EQ(zttest::Label(f.page, 10050), "Start");
  f.guide.Deliver(ZtEnableControl, ZtMntrTestSave, "0");
  EXPECT_FALSE(f.SaveEnabled());
  f.guide.Deliver(ZtMntrTestProgress, 640);
  EXPECT_EQ(dynamic_cast<wxGauge*>(f.page->FindWindow(10049))->GetValue(), 640);
  f.guide.Deliver(ZtMntrTestRGBStr, 0, "255 0 0");
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "Measuring colors ...");
}

TEST(wxZtOrvTestTAVECDialogTest, ButtonsSendTheEvaluationsCommands) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(ZtEnableControl, ZtMntrTestSave, "1");
  for (int button : {10050, 10038, 10048}) zttest::TestGuide::Fire(f.page, button);
  EXPECT_EQ(f.Calls(), (Sent{M(ZtMntrTestAnalyze, 42, 0), M(ZtMntrTestSave, 42, 0),
                             M(ZtMntrTestUniformityCheck, 42, 0)}));
}

// 4920 opens the measuring dialog over the whole display it names (the
// second one, 1280 x 1024 right of the first), as xwininfo sees it.
TEST(wxZtOrvTestTAVECDialogTest, TheUniformityDialogCoversTheNamedDisplay) {
  ZT_REQUIRE_GUI();
  Fixture f;
  constexpr long kDialogId = 4711;
  f.guide.Deliver(ZtOpenFullMoniMeasure, kDialogId, "1", 0);
  std::string window;
  zttest::RunEventsUntil([&] { return !(window = zttest::VisibleWindow("Monitor Measuring")).empty(); });
  ASSERT_FALSE(window.empty());
  wxRect rect;
  zttest::RunEventsUntil([&] { return (rect = zttest::XWindowRect(window)) == wxRect(1920, 0, 1280, 1024); });
  EXPECT_EQ(rect, wxRect(1920, 0, 1280, 1024));
  EXPECT_FALSE(zttest::MenuBarShown());
  f.guide.Deliver(ZtClose, 0, "", kDialogId);
  zttest::RunEventsUntil([] { return zttest::VisibleWindow("Monitor Measuring").empty(); });
  EXPECT_TRUE(zttest::MenuBarShown());
}

// The measuring dialogs the program has, open or not yet deleted.
std::vector<ZtwxFullMoniMeasureDlg*> MeasuringDialogs() {
  std::vector<ZtwxFullMoniMeasureDlg*> dialogs;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<ZtwxFullMoniMeasureDlg*>(window)) dialogs.push_back(dialog);
  return dialogs;
}

// Uniformity clicked while its measuring window is open: the library asks
// for the open window again (4920 with its id), and that one window comes
// to the front, over the guide the user went back to, with the keyboard
// where it was; no second window measures beside it.
TEST(wxZtOrvTestTAVECDialogTest, TheOpenUniformityDialogAskedForAgainComesToTheFront) {
  ZT_REQUIRE_GUI();
  Fixture f;
  constexpr long kDialogId = 4712;
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.Deliver(ZtOpenFullMoniMeasure, kDialogId, "0", 0);
  ASSERT_EQ(MeasuringDialogs().size(), 1u);
  ZtwxFullMoniMeasureDlg* dialog = MeasuringDialogs()[0];
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return zttest::XWindowOf(dialog) != 0 && dialog->IsActive(); }));
  const unsigned long dialogX = zttest::XWindowOf(dialog);
  const unsigned long guideX = zttest::XWindowOf(f.guide.window);
  ASSERT_TRUE(zttest::ActivateForKeys(f.guide.window));
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return zttest::StackedAbove(guideX, dialogX); }));

  f.guide.Deliver(ZtOpenFullMoniMeasure, kDialogId, "0", 0);
  EXPECT_EQ(MeasuringDialogs(), std::vector<ZtwxFullMoniMeasureDlg*>{dialog});
  EXPECT_TRUE(
      zttest::RunEventsUntil([&] { return zttest::StackedAbove(dialogX, guideX) && dialog->IsActive(); }));
  EXPECT_EQ(zttest::FocusedWindow(dialog), dialog->FindWindow(5100));
  EXPECT_EQ(zttest::SearchWindows({"--onlyvisible", "--name", "^Monitor Measuring$"}).size(), 1u);

  f.guide.Deliver(ZtClose, 0, "", kDialogId);
  EXPECT_TRUE(zttest::RunEventsUntil([] { return MeasuringDialogs().empty(); }));
  EXPECT_TRUE(zttest::MenuBarShown());
  f.guide.window->Hide();
}

}  // namespace wxztorvtesttavecdialog_test
