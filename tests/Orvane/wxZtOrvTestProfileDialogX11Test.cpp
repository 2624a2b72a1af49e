#include "wxZtOrvTestProfileDialog.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/tglbtn.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxColorPane.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvtestprofiledialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

// The report chooser has no title of its own (the request's message is
// empty): the key goes to the window that takes the focus from the one that
// had it (the modal chooser, once it is up; up to a generous deadline).
struct FocusedAnswer {
  static std::string Active() {
    return zttest::RunTool({"xdotool", "getactivewindow"}, "", 10).out;
  }
  explicit FocusedAnswer(const std::string& key)
      : thread([key, before = Active()] {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          std::string now = Active();
          while ((now.empty() || now == before) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            now = Active();
          }
          zttest::RunTool({"xdotool", "key", "--clearmodifiers", key}, "", 10);
        }) {}
  ~FocusedAnswer() { thread.join(); }
  std::thread thread;
};

struct Fixture {
  Fixture() { page = zttest::GuidePage<wxZtOrvTestProfileDialog>(guide, ZtwxOrvGuideDlg::kTestProfilePage); }
  Sent Calls() const { return zttest::SentBut7006(guide); }
  int Gauge() const { return dynamic_cast<wxGauge*>(page->FindWindow(10039))->GetValue(); }

  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvTestProfileDialog* page = nullptr;
};

TEST(wxZtOrvTestProfileDialogTest, ARunCountsItsColoursAndASecondRunStartsAtOne) {
  ZT_REQUIRE_GUI();
  Fixture f;
  EXPECT_EQ(dynamic_cast<wxGauge*>(f.page->FindWindow(10039))->GetRange(), 13);
  zttest::TestGuide::Fire(f.page, 10040);
  EXPECT_EQ(f.Calls(), (Sent{M(MCTestStartStop, 42, 0)}));
  f.guide.Deliver(MCTestStartStopName, 5, "Stop");
  EXPECT_TRUE(f.guide.window->mMeasuring);
  EXPECT_EQ(zttest::Label(f.page, 10040), "Stop");
  for (const char* colour : {"255 0 0", "0 255 0", "0 0 255"}) f.guide.Deliver(MCTestColor, 0, colour);
  EXPECT_EQ(f.Gauge(), 3);
  EXPECT_EQ(f.page->ProgressCount(), 3);
  f.guide.Deliver(MCTestStartStopName, 5, "Still");  // not "Start": the count stays
  EXPECT_EQ(f.Gauge(), 3);
  f.guide.Deliver(MCTestStartStopName, 6, "Start");
  EXPECT_FALSE(f.guide.window->mMeasuring);
  EXPECT_EQ(f.Gauge(), 0);
  f.guide.Deliver(MCTestStartStopName, 5, "Stop");
  f.guide.Deliver(MCTestColor, 0, "10 20 30");
  EXPECT_EQ(f.Gauge(), 1);
  for (int i = 0; i < 15; ++i) f.guide.Deliver(MCTestColor, 0, "10 20 30");  // beyond the range: full
  EXPECT_EQ(f.Gauge(), 13);
}

// A second run starts without the first one's results: its fields are
// empty and its report cannot be saved until the new results arrive.
TEST(wxZtOrvTestProfileDialogTest, ASecondRunClearsTheFirstRunsResultsWhileItRuns) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCTestStartStopName, 5, "Stop");
  f.guide.Deliver(MCTestSetMoreText, 0, "Calibration dE 0.4");
  f.guide.Deliver(MCTestSetMoreText, 1, "Profile dE 0.3");
  f.guide.Deliver(MCTestData, 0);
  f.guide.Deliver(MCTestStartStopName, 6, "Start");
  EXPECT_EQ(zttest::Label(f.page, 10036), "Calibration dE 0.4");
  EXPECT_TRUE(f.page->FindWindow(10038)->IsEnabled());
  f.guide.Deliver(MCTestStartStopName, 5, "Stop");
  EXPECT_EQ(zttest::Label(f.page, 10036), "");
  EXPECT_EQ(zttest::Label(f.page, 10037), "");
  EXPECT_FALSE(f.page->FindWindow(10038)->IsEnabled());
  // A relabelled button during the run keeps what the run has written.
  f.guide.Deliver(MCTestSetMoreText, 0, "Calibration dE 0.5");
  f.guide.Deliver(MCTestStartStopName, 5, "Stop");
  EXPECT_EQ(zttest::Label(f.page, 10036), "Calibration dE 0.5");
}

TEST(wxZtOrvTestProfileDialogTest, ResultTextsGoToTheirFieldsAndOthersAreSwallowed) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCTestSetMoreText, 0, "dE 0.4");
  f.guide.Deliver(MCTestSetMoreText, 1, "dE 1.1");
  f.guide.Deliver(MCTestSetMoreText, 2, "ignored");
  f.guide.Deliver(MCTestSetText, 0, "ignored");
  EXPECT_EQ(zttest::Label(f.page, 10036), "dE 0.4");
  EXPECT_EQ(zttest::Label(f.page, 10037), "dE 1.1");
  EXPECT_FALSE(f.page->FindWindow(10038)->IsEnabled());
  f.guide.Deliver(MCTestData, 0);
  EXPECT_TRUE(f.page->FindWindow(10038)->IsEnabled());
}

TEST(wxZtOrvTestProfileDialogTest, ShowingPressesOnlyProfiletest) {
  ZT_REQUIRE_GUI();
  Fixture f;
  dynamic_cast<wxToggleButton*>(f.page->FindWindow(10043))->SetValue(true);
  f.page->Show(true);
  EXPECT_TRUE(dynamic_cast<wxToggleButton*>(f.page->FindWindow(10042))->GetValue());
  EXPECT_FALSE(f.page->FindWindow(10042)->IsEnabled());
  EXPECT_FALSE(dynamic_cast<wxToggleButton*>(f.page->FindWindow(10043))->GetValue());
  EXPECT_FALSE(dynamic_cast<wxToggleButton*>(f.page->FindWindow(10044))->GetValue());
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "Profile Test Info");
}

// The chooser has a title, and proposes a dated PDF (no blank in its name)
// with three filters.
TEST(wxZtOrvTestProfileDialogTest, TheReportRequestProposesADatedPDFWithThreeFilters) {
  ZT_REQUIRE_GUI();
  const std::string request = wxZtOrvTestProfileDialog::ReportFileRequest().c_str();
  EXPECT_TRUE(std::regex_match(
      request,
      std::regex("Save Report\tCalibrationLog-[0-9]{8}-[0-9]{2}-[0-9]{2}\\.pdf\t"
                 "PDF Files \\(\\*\\.pdf\\)\\|\\*\\.pdf\\|HTML Files \\(\\*\\.html\\)\\|\\*\\.html\\|"
                 "Text Files \\(\\*\\.txt\\)\\|\\*\\.txt")))
      << request;
}

TEST(wxZtOrvTestProfileDialogTest, TheSaveChooserSendsThePathOnlyWhenConfirmed) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCTestData, 0);
  {
    const FocusedAnswer answer("Escape");
    zttest::TestGuide::Fire(f.page, 10038);
  }
  EXPECT_TRUE(f.Calls().empty());
  {
    const FocusedAnswer answer("Return");
    zttest::TestGuide::Fire(f.page, 10038);
  }
  const auto saved = f.guide.library.CallsOf(MCTestSaveReport);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(
      std::regex_search(saved[0].text, std::regex("/CalibrationLog-[0-9]{8}-[0-9]{2}-[0-9]{2}\\.pdf$")))
      << saved[0].text;
}

// The report's type is chosen in the chooser's filter list: HTML chosen and
// a name typed without an extension sends an HTML file's path, which the
// library writes as HTML (by its extension); choosing the type alone
// renames the proposed PDF.
TEST(wxZtOrvTestProfileDialogTest, TheTypeChosenIsTheReportsType) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCTestData, 0);
  struct Case {
    std::vector<std::string> keys;
    const char* sent;  // a pattern of the path sent
  };
  const Case cases[] = {
      {{"corner:93,75", "Down", "Return", "sleep:300", "alt+n", "ctrl+a", "type:rep-html", "Return"},
       "/rep-html\\.html$"},
      {{"corner:93,75", "Down", "Down", "Return", "sleep:300", "alt+n", "Return"},
       "/CalibrationLog-[0-9]{8}-[0-9]{2}-[0-9]{2}\\.txt$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    f.guide.library.Clear();
    {
      zttest::DialogAnswer answer("^Save Report$", c.keys, 600);
      zttest::TestGuide::Fire(f.page, 10038);
      EXPECT_TRUE(answer.Wait());
    }
    const auto saved = f.guide.library.CallsOf(MCTestSaveReport);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(std::regex_search(saved[0].text, std::regex(c.sent))) << saved[0].text;
  }
}

}  // namespace wxztorvtestprofiledialog_test
