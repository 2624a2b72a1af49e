/*
 * Exercises the white point page inside a test guide, in both directions. A fired control must
 * turn into a message in the guide's sent list, while a delivered quality or result must show up
 * as a marker position, a text or an accessible name. Every test builds its own WhitePoint after
 * the GUI check, so no marker or sent message carries over from another test. Inside a test the
 * table's cases share one page and run in order.
 */
#include "wxZtOrvWhitepointDialog.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvwhitepointdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct WhitePoint {
  // The page is fetched in the constructor's body, when guide is already built. The struct keeps
  // only a plain pointer to it and does not delete it.
  WhitePoint() { page = zttest::Page(guide, ZtwxOrvGuideDlg::kWhitepointPage); }
  ZtwxQualityIndicator* Indicator(int id) const {
    return zttest::IndicatorOf(guide, ZtwxOrvGuideDlg::kWhitepointPage, id);
  }

  zttest::TestGuide guide;
  wxWindow* page = nullptr;
};

TEST(wxZtOrvWhitepointDialogTest, StartSendsTheLoopsMessage) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  zttest::TestGuide::Fire(wp.page, 2);
  // The whole list is compared, so a second message, or one sent while the page was being opened,
  // fails the test as well.
  EXPECT_EQ(wp.guide.Sent(), (Sent{M(MCWPStartStop, 42, 0)}));
}

TEST(wxZtOrvWhitepointDialogTest, EveryQualityIsPaintedOnItsOwnIndicator) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  const int indicators[] = {10003, 10004, 10005, 10006};
  for (int id : indicators) ASSERT_NE(wp.Indicator(id), nullptr) << id;
  // The shown value is the quality plus 100: -100 gives 0, 0 gives 100, 40 gives 140 and 100 gives
  // 200.
  const struct {
    long command;
    int indicator;
    long quality;
    int shown;
  } cases[] = {
      {MCWPRedQuality, 10003, -100, 0},       {MCWPBlueQuality, 10005, 0, 100},
      {MCWPGreenQuality, 10004, 40, 140},     {MCWPGreenQuality, 10004, 40, 140},  // a repeat is painted too
      {MCWPLuminanceQuality, 10006, 25, 125}, {MCWPRedQuality, 10003, 100, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // No case expects 30, so a marker left where it was cannot pass for a painted one. This also
    // makes the repeated 140 count: it must be painted again to leave 30.
    for (int id : indicators) wp.Indicator(id)->setValue(30);
    wp.guide.Deliver(c.command, c.quality);
    for (int id : indicators) {
      EXPECT_EQ(wp.Indicator(id)->MarkerX(), zttest::MarkerAt(wp.page, id == c.indicator ? c.shown : 30))
          << id;
    }
  }
  EXPECT_TRUE(wp.guide.Sent().empty());
}

TEST(wxZtOrvWhitepointDialogTest, TheLastResultShowsBothLinesAsSent) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  const char* result = "Temperature  6504K\nLuminance     120cd/m2\n";
  wp.guide.Deliver(MCWPSetInfo, 0, result);
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(wp.page->FindWindow(10007))->GetValue(), result);
  EXPECT_TRUE(wp.guide.Sent().empty());
}

// A screen reader's user adjusts the display by ear: each marker is read by
// its name, where it stands on its scale and what that means (a channel's
// quality is twice its distance from the target's in RGB steps, the
// luminance's ten times its distance in cd/m2, either at most 100), and
// follows every quality shown.
TEST(wxZtOrvWhitepointDialogTest, EachMarkerIsNamedByWhereItStandsAndWhatThatMeans) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  const struct {
    int indicator;
    const char* name;
  } markers[] = {{10003, "Red"}, {10004, "Green"}, {10005, "Blue"}, {10006, "Luminance"}};
  // This must come before the first delivery, since a quality replaces the "not measured yet"
  // name.
  for (const auto& m : markers)
    EXPECT_EQ(zttest::AccessibleName(wp.Indicator(m.indicator)), std::string(m.name) + ": not measured yet");
  // Worked through: red 12 is 12 / 2 = 6 steps, green -7 is 3.5 steps, luminance 25 is 25 / 10 =
  // 2.5. At -100 the distance may be larger than the scale holds, hence "or more".
  const struct {
    long command;
    int indicator;
    long quality;
    const char* said;
  } cases[] = {
      {MCWPRedQuality, 10003, 12, "Red: 12 % right of the middle, 6 steps too high"},
      {MCWPRedQuality, 10003, 0, "Red: in the middle, on target"},
      {MCWPGreenQuality, 10004, -7, "Green: 7 % left of the middle, 3.5 steps too low"},
      {MCWPBlueQuality, 10005, -100, "Blue: at the left end, 50 steps or more too low"},
      {MCWPBlueQuality, 10005, 99, "Blue: 99 % right of the middle, 49.5 steps too high"},
      {MCWPLuminanceQuality, 10006, 25,
       "Luminance: 25 % right of the middle, 2.5 cd/m\xc2\xb2 above the target"},
      {MCWPLuminanceQuality, 10006, -100,
       "Luminance: at the left end, 10 cd/m\xc2\xb2 or more below the target"},
      {MCWPLuminanceQuality, 10006, 0, "Luminance: in the middle, on the target luminance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    wp.guide.Deliver(c.command, c.quality);
    EXPECT_EQ(zttest::AccessibleName(wp.Indicator(c.indicator)), c.said);
  }
}

// Tab through the page reaches the four markers in reading order.
TEST(wxZtOrvWhitepointDialogTest, TabReachesTheFourMarkersInTurn) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  const std::vector<wxWindow*> reached = zttest::TabStopsOfPage(wp.guide, ZtwxOrvGuideDlg::kWhitepointPage);
  std::vector<int> ids;
  for (wxWindow* window : reached) ids.push_back(window->GetId());
  std::vector<int> markers;
  // The filter keeps the order and any repeats, so other controls may stand between the markers,
  // but a swapped, missing or twice reached marker fails.
  std::copy_if(ids.begin(), ids.end(), std::back_inserter(markers),
               [](int id) { return id >= 10003 && id <= 10006; });
  EXPECT_EQ(markers, (std::vector<int>{10003, 10004, 10005, 10006})) << ids.size() << " stops";
  for (int id : {10003, 10004, 10005, 10006})
    EXPECT_TRUE(wp.Indicator(id)->CanAcceptFocusFromKeyboard()) << id;
}

}  // namespace wxztorvwhitepointdialog_test
