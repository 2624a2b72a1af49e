#include "wxZtOrvFullscreenWindow.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <functional>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtwxOrvGuideDlg.h"
#include "support/ZtGuiTestEnv.h"
#include "wxZtOrvLightboxDlg.h"
#include "wxZtOrvWPEditDialog.h"

namespace wxztorvfullscreenwindow_test {

constexpr const char* kTitle = "Fullscreen window";

// One floater of the guide's pages, shown, with its full-screen ids.
struct Floater {
  wxWindow* window;
  wxZtOrvFullscreenWindow* fullscreen;
  wxZtOrvFloaterDialog::FullscreenIds ids;
};

Floater LightboxFloater(zttest::TestGuide& guide) {
  auto* page = zttest::GuidePage<wxZtOrvLightboxDlg>(guide, ZtwxOrvGuideDlg::kLightboxPage);
  zttest::SetCheck(page, 10270, true);
  zttest::ShowSettled(page->Floater());
  return {page->Floater(), page->Floater()->FullscreenWindow(), wxZtOrvLightboxFloaterDialog::kFullscreenIds};
}

Floater WhitePointFloater(zttest::TestGuide& guide) {
  auto* page = zttest::GuidePage<wxZtOrvWPEditDialog>(guide, ZtwxOrvGuideDlg::kEditWhitepointPage);
  zttest::SetCheck(page, 10188, true);
  zttest::ShowSettled(page->Floater());
  return {page->Floater(), page->Floater()->FullscreenWindow(), wxZtOrvWPEditFloaterDialog::kFullscreenIds};
}

// The X window of the full-screen window once the window manager shows it
// full screen ("" when it does not).
std::string FullscreenOnScreen() {
  std::string window;
  const bool full = zttest::RunEventsUntil(
      [&] {
        window = zttest::VisibleWindow(kTitle);
        return !window.empty() &&
               zttest::WindowState(window).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
      });
  return full ? window : std::string();
}

// A point of the full-screen window (relative to it) that the floater,
// which stays above it, does not cover.
wxPoint Uncovered(const std::string& window, wxWindow* floater) {
  const wxRect r = zttest::XWindowRect(window);
  wxRect above = floater->GetScreenRect();
  above.Inflate(40);
  for (const wxPoint& p : {wxPoint(r.width / 2, r.height / 2), wxPoint(30, 30), wxPoint(r.width - 30, 30),
                           wxPoint(30, r.height - 30), wxPoint(r.width - 30, r.height - 30)}) {
    if (!above.Contains(wxPoint(r.x + p.x, r.y + p.y))) return p;
  }
  return wxPoint(r.width / 2, r.height / 2);
}

// The colour the screen shows in the full-screen window beside the floater,
// once it is the expected one (or the last one read).
std::string ColourShown(const std::string& window, wxWindow* floater, const std::string& expected) {
  std::string seen;
  zttest::RunEventsUntil(
      [&] {
        const wxRect r = zttest::XWindowRect(window);
        const wxPoint p = Uncovered(window, floater);
        seen = zttest::ScreenPixels(wxRect(r.x + p.x, r.y + p.y, 1, 1)).At(0, 0);
        return seen == expected;
      });
  return seen;
}

void Select(wxWindow* floater, int radio) {
  dynamic_cast<wxRadioButton*>(floater->FindWindow(radio))->SetValue(true);
  zttest::TestGuide::Fire(floater, radio, wxEVT_RADIOBUTTON);
}

// Whether the full-screen window has left the screen (as the X server
// tells: the toolkit may still count it as shown after a late notice).
bool Hidden() {
  return zttest::RunEventsUntil([&] { return zttest::VisibleWindow(kTitle).empty(); });
}

TEST(wxZtOrvFullscreenWindowTest, EachFloaterFillsTheScreenWithWhiteOrGrey) {
  ZT_REQUIRE_GUI();
  for (const auto& make :
       std::vector<std::function<Floater(zttest::TestGuide&)>>{LightboxFloater, WhitePointFloater}) {
    zttest::TestGuide guide;
    const Floater f = make(guide);
    ASSERT_NE(f.fullscreen, nullptr);
    EXPECT_FALSE(f.fullscreen->IsShown());  // made hidden
    // The floater stays above other windows.
    const std::string floater = zttest::VisibleWindow(f.window->GetLabel().ToStdString());
    ASSERT_FALSE(floater.empty());
    EXPECT_NE(zttest::WindowState(floater).find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_FALSE(zttest::Checked(f.window, f.ids.check));
    zttest::SetCheck(f.window, f.ids.check, true);
    const std::string window = FullscreenOnScreen();
    ASSERT_FALSE(window.empty());
    EXPECT_FALSE(zttest::MenuBarShown());
    EXPECT_EQ(ColourShown(window, f.window, "255 255 255"), "255 255 255");
    Select(f.window, f.ids.gray);
    EXPECT_EQ(ColourShown(window, f.window, "127 127 127"), "127 127 127");
    Select(f.window, f.ids.white);
    EXPECT_EQ(ColourShown(window, f.window, "255 255 255"), "255 255 255");
    zttest::SetCheck(f.window, f.ids.check, false);
    EXPECT_TRUE(Hidden());
    EXPECT_TRUE(zttest::MenuBarShown());
  }
}

TEST(wxZtOrvFullscreenWindowTest, EscapeOrADoubleClickEndsFullScreenOtherKeysDoNot) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  const Floater f = LightboxFloater(guide);
  const struct {
    const char* label;
    std::vector<std::string> action;  // xdotool's arguments after the window's activation
    bool ends;
  } cases[] = {
      {"a key", {"key", "a"}, false},
      {"Escape", {"key", "Escape"}, true},
      {"double click", {"click", "--repeat", "2", "--delay", "80", "1"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    zttest::SetCheck(f.window, f.ids.check, true);
    const std::string window = FullscreenOnScreen();
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(zttest::RunTool({"xdotool", "windowactivate", "--sync", window}, "", 10).exitCode, 0);
    const wxPoint p = Uncovered(window, f.window);
    ASSERT_EQ(
        zttest::RunTool(
            {"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y)}, "", 10)
            .exitCode,
        0);
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), c.action.begin(), c.action.end());
    ASSERT_EQ(zttest::RunTool(argv, "", 10).exitCode, 0);
    if (c.ends) {
      EXPECT_TRUE(Hidden());
      EXPECT_FALSE(zttest::Checked(f.window, f.ids.check));
      EXPECT_TRUE(zttest::MenuBarShown());
    } else {
      zttest::RunEventsUntil([] { return false; }, 300);
      EXPECT_TRUE(f.fullscreen->IsShown());
      EXPECT_TRUE(zttest::Checked(f.window, f.ids.check));
      zttest::SetCheck(f.window, f.ids.check, false);
      EXPECT_TRUE(Hidden());
    }
  }
}

TEST(wxZtOrvFullscreenWindowTest, FullScreenGoesToTheFloatersDisplay) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  const Floater f = WhitePointFloater(guide);
  f.window->Move(2300, 300);
  ASSERT_TRUE(zttest::ShowSettled(dynamic_cast<wxTopLevelWindow*>(f.window)));
  zttest::SetCheck(f.window, f.ids.check, true);
  const std::string window = FullscreenOnScreen();
  ASSERT_FALSE(window.empty());
  // The second display (1280 x 1024 at 1920, 0) is covered.
  const wxRect covered = zttest::XWindowRect(window);
  EXPECT_TRUE(covered.Contains(wxRect(1920, 0, 1280, 1024)))
      << covered.x << " " << covered.y << " " << covered.width << " " << covered.height;
  // The floater stays usable above it.
  EXPECT_TRUE(f.window->IsShown());
  EXPECT_TRUE(zttest::Checked(f.window, f.ids.check));
  EXPECT_TRUE(f.fullscreen->IsShown());
  zttest::SetCheck(f.window, f.ids.check, false);
  EXPECT_TRUE(Hidden());
  // And again: the same window comes back.
  zttest::SetCheck(f.window, f.ids.check, true);
  EXPECT_FALSE(FullscreenOnScreen().empty());
  zttest::SetCheck(f.window, f.ids.check, false);
  EXPECT_TRUE(Hidden());
}

}  // namespace wxztorvfullscreenwindow_test
