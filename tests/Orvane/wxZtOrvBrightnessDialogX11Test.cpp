/*
 * Runs the same checks on the brightness and contrast pages, whose differences are held in one
 * table. Showing a page must press its own toggle and tell the library, its start button must send
 * its own message, and a quality message must move its own marker only. Expected traffic is
 * written as a list of message strings and compared whole, so an extra or misplaced message fails
 * too.
 */
#include "wxZtOrvBrightnessDialog.h"

#include <gtest/gtest.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvbrightnessdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

// Expected in this order after the settings request; in each text a line break parts the command's
// name from its value.
const Sent kLaserOff = {M(ZtMDDeviceCommand, 0, 0, "SetLaser\n0"),
                        M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n0")};

// What tells the twins apart.
struct Twin {
  const char* name;
  unsigned page;
  int indicator;
  int own;    // the toggle pressed when shown
  int other;  // the toggle released then
  long startStop;
  long quality;
};
// The toggles are crossed: each page's own one is the other page's released one. The quality test
// picks the twin by comparing with the first row, so it relies on there being exactly two.
const Twin kTwins[] = {
    {"brightness", ZtwxOrvGuideDlg::kBrightnessPage, 10182, 10184, 10185, MCBrightnessStartStop,
     MCBrightnessQuality},
    {"contrast", ZtwxOrvGuideDlg::kContrastPage, 10186, 10185, 10184, MCContrastStartStop, MCContrastQuality},
};

// The first list is taken by value, so the copy is extended and the caller's list stays as it was.
Sent Then(Sent first, const Sent& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(wxZtOrvBrightnessDialogTest, ShowingPressesTheOwnToggleAndShowingOrHidingTellsTheLibrary) {
  ZT_REQUIRE_GUI();
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    zttest::TestGuide guide;
    wxWindow* page = zttest::Page(guide, t.page);
    auto* other = dynamic_cast<wxToggleButton*>(page->FindWindow(t.other));
    // Pressed beforehand, or the check that showing the page releases it would pass without
    // anything happening.
    other->SetValue(true);
    guide.window->DoChangeSelection(t.page, 0, 0, 0);
    EXPECT_EQ(guide.Sent(), Then({M(MCSettingsSend, 42, 0)}, kLaserOff));
    auto* own = dynamic_cast<wxToggleButton*>(page->FindWindow(t.own));
    EXPECT_TRUE(own->GetValue());
    EXPECT_FALSE(own->IsEnabled());
    EXPECT_FALSE(other->GetValue());
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_EQ(page->FindWindow(10184)->GetLabel(), "Brightness");
    EXPECT_EQ(page->FindWindow(10185)->GetLabel(), "Contrast");
    guide.library.Clear();
    guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kGammaPage, 0, 0, 0);
    EXPECT_EQ(guide.Sent(), Then({M(MCSettingsSend, 42, 0)}, kLaserOff));
  }
}

TEST(wxZtOrvBrightnessDialogTest, StartSendsTheTwinsOwnMessage) {
  ZT_REQUIRE_GUI();
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    zttest::TestGuide guide;
    zttest::TestGuide::Fire(zttest::Page(guide, t.page), 10183);
    EXPECT_EQ(guide.Sent(), (Sent{M(t.startStop, 42, 0)}));
  }
}

TEST(wxZtOrvBrightnessDialogTest, QualitiesMoveOnlyTheTwinsOwnMarkerAndRepeatsAreNotRepainted) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    const Twin& twin = &t == &kTwins[0] ? kTwins[1] : kTwins[0];
    ZtwxQualityIndicator* own = zttest::IndicatorOf(guide, t.page, t.indicator);
    ZtwxQualityIndicator* other = zttest::IndicatorOf(guide, twin.page, twin.indicator);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    wxWindow* page = zttest::Page(guide, t.page);
    const auto marker = [&](int value) { return zttest::MarkerAt(page, value); };
    // 0 right after construction is what the indicator shows already.
    own->setValue(30);
    guide.Deliver(t.quality, 0);
    EXPECT_EQ(own->MarkerX(), marker(30));
    other->setValue(30);
    // A new value is painted: 25 + 100 = 125, while the twin's marker stays at its 30.
    guide.Deliver(t.quality, 25);
    EXPECT_EQ(own->MarkerX(), marker(125));
    EXPECT_EQ(other->MarkerX(), marker(30));
    // The same trick again: the repeated 25 is compared with the last quality received, not with
    // what the indicator shows, so the marker stays at 30.
    own->setValue(30);
    guide.Deliver(t.quality, 25);
    EXPECT_EQ(own->MarkerX(), marker(30));
    guide.Deliver(t.quality, -100);
    EXPECT_EQ(own->MarkerX(), marker(0));
  }
  EXPECT_TRUE(guide.Sent().empty());
}

}  // namespace wxztorvbrightnessdialog_test
