/*
 * Checks the page that runs the SWOP test: how it words and counts the patch position, which
 * buttons the library's messages enable, what its own buttons send, and what its colour pane
 * paints. Most tests build a fixture, feed the page with messages through the guide's Deliver,
 * then read back labels, gauge, button states or the calls recorded on the library side. The
 * status format is tested without a window, and the last test reads real screen pixels, so the
 * guide must be visible there.
 */
#include "wxZtOrvTestSWOPDialog.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxColorPane.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvtestswopdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  explicit Fixture(const std::string& table = std::string()) : tables(table) {
    page = zttest::GuidePage<wxZtOrvTestSWOPDialog>(guide, ZtwxOrvGuideDlg::kTestSWOPPage);
  }
  Sent Calls() const { return zttest::SentBut7006(guide); }
  wxGauge* Gauge() const { return dynamic_cast<wxGauge*>(page->FindWindow(10054)); }

  // Members are constructed in this order: a table entry passed in is in place before the guide
  // and its page are created, and it outlives them, since destruction runs in reverse.
  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvTestSWOPDialog* page = nullptr;
};

// An escaped "%%" does not count as a conversion, and flags or a width are accepted ("%03d" turns
// 24 into 024). Any other count or kind of conversion, a star, a length modifier or a lone "%" at
// the end falls back to "3 / 24".
TEST(wxZtOrvTestSWOPDialogTest, TheStatusFormatIsUsedOnlyWithTwoIntegerConversions) {
  const struct {
    const char* format;
    const char* status;
  } cases[] = {
      {"Patch %d of %d", "Patch 3 of 24"},
      {"%i/%03d", "3/024"},
      {"100%% %d %d", "100% 3 24"},
      {"Patch %s of %d", "3 / 24"},
      {"%n%d", "3 / 24"},
      {"%d", "3 / 24"},
      {"%d %d %d", "3 / 24"},
      {"%*d %d", "3 / 24"},
      {"%ld %d", "3 / 24"},
      {"", "3 / 24"},
      {"%d %d %", "3 / 24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(std::string(wxZtOrvTestSWOPDialog::PatchStatus(c.format, 3, 24).c_str()), c.status);
  }
}

TEST(wxZtOrvTestSWOPDialogTest, ThePatchPositionSetsStatusAndGauge) {
  ZT_REQUIRE_GUI();
  Fixture f(zttest::TableEntry("326", "Patch %d of %d"));
  // The position counts from zero and the text carries the total: position 0 of 24 shows as patch
  // 1. The range is 24 + 1, so patches alone reach 24 at most, and the result text below fills the
  // last step.
  f.guide.Deliver(MCCertificationSetColorID, 0, "24");
  EXPECT_EQ(f.Gauge()->GetRange(), 25);
  EXPECT_EQ(f.Gauge()->GetValue(), 1);
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "Patch 1 of 24");
  f.guide.Deliver(MCCertificationSetColorID, 5, "24");
  EXPECT_EQ(f.Gauge()->GetRange(), 25);
  EXPECT_EQ(f.Gauge()->GetValue(), 6);
  f.guide.Deliver(MCCertificationSetText, 0, "Delta E 1.2\nPassed");
  EXPECT_EQ(f.Gauge()->GetValue(), 25);
  EXPECT_EQ(zttest::Label(f.page, 10051), "Delta E 1.2\nPassed");
}

TEST(wxZtOrvTestSWOPDialogTest, AnUnsafeStatusEntryShowsTheTwoNumbers) {
  ZT_REQUIRE_GUI();
  Fixture f(zttest::TableEntry("326", "Patch %s of %n"));
  f.guide.Deliver(MCCertificationSetColorID, 2, "24");
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "3 / 24");
}

// The rows share one page, so their order matters: the last one expects 10055 to stay disabled as
// the row before left it, because 10038 is not a control this page answers to.
TEST(wxZtOrvTestSWOPDialogTest, EnablingMessagesReachTheirButtonsOnly) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const struct {
    long control;
    const char* text;
    int button;
    bool enabled;
  } cases[] = {
      {MCCertificationSetColorID, "1", 10053, true},
      {MCCertificationSetColorID, "0", 10053, false},
      {MCCertificationSetColorID, "7", 10053, true},
      {MCCertificationSetColorID, "none", 10053, false},
      {MCCertificationSave, "1", 10052, true},
      {MCCertificationStartStop, "0", 10055, false},
      {10038, "1", 10055, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    f.guide.Deliver(ZtEnableControl, c.control, c.text);
    EXPECT_EQ(f.page->FindWindow(c.button)->IsEnabled(), c.enabled);
  }
}

TEST(wxZtOrvTestSWOPDialogTest, ButtonsSendAndShowingPressesOnlySWOP) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(ZtEnableControl, MCCertificationSetColorID, "1");
  for (int button : {10055, 10053, 10052}) zttest::TestGuide::Fire(f.page, button);
  EXPECT_EQ(f.Calls(), (Sent{M(MCCertificationStartStop, 42, 0), M(MCCertificationSetColorID, 42, -1),
                             M(MCCertificationSave, 42, 0, "SWOP-CertificationResults.txt")}));
  f.page->Show(true);
  EXPECT_TRUE(dynamic_cast<wxToggleButton*>(f.page->FindWindow(10044))->GetValue());
  EXPECT_FALSE(f.page->FindWindow(10044)->IsEnabled());
  EXPECT_FALSE(dynamic_cast<wxToggleButton*>(f.page->FindWindow(10042))->GetValue());
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "SWOP Test Info");
}

// The pane as the screen shows it: the logo's black block
// (right of its middle) while idle, the patch colour while measuring.
TEST(wxZtOrvTestSWOPDialogTest, TheLogoShowsOnWhiteWhileIdleAndGoesWhileMeasuring) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->Book()->SetSelection(ZtwxOrvGuideDlg::kTestSWOPPage);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  wxWindow* pane = f.page->FindWindow(10035);
  // The pane's pixel at an offset from its middle, once it is the colour
  // expected (the last read otherwise).
  const auto pixel = [&](int dx, int dy, const std::string& expected) {
    return zttest::ScreenPixelOnce(pane, wxPoint(pane->GetSize().x / 2 + dx, pane->GetSize().y / 2 + dy), expected);
  };
  // These sizes keep the offsets used below inside the pane: 50 is less than half of 200, and 35
  // less than half of 100.
  ASSERT_GT(pane->GetSize().x, 200);
  ASSERT_GT(pane->GetSize().y, 100);
  EXPECT_EQ(pixel(50, 0, "0 0 0"), "0 0 0");                // the logo's black block
  EXPECT_EQ(pixel(0, -35, "255 255 255"), "255 255 255");  // on white
  f.guide.Deliver(MCCertificationColor, 0, "0 128 255");
  f.guide.Deliver(MCCertificationStartStopName, wxZtOrvTestSWOPDialog::kMeasuring, "");
  EXPECT_TRUE(f.guide.window->mMeasuring);
  EXPECT_EQ(pixel(50, 0, "0 128 255"), "0 128 255");
  f.guide.Deliver(MCCertificationStartStopName, 6, "");
  EXPECT_FALSE(f.guide.window->mMeasuring);
  EXPECT_EQ(pixel(50, 0, "0 0 0"), "0 0 0");
  EXPECT_EQ(pixel(0, -35, "255 255 255"), "255 255 255");
  f.guide.window->Hide();
}

}  // namespace wxztorvtestswopdialog_test
