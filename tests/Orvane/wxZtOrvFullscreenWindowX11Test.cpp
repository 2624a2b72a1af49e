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
  wxZtOrvFullscreenControl::Ids ids;
};

Floater LightboxFloater(zttest::TestGuide& guide) {
  auto* page = zttest::GuidePage<wxZtOrvLightboxDlg>(guide, ZtwxOrvGuideDlg::kLightboxPage);
  zttest::SetCheck(page, 10270, true);
  return {page->Floater(), page->Floater()->FullscreenWindow(), wxZtOrvLightboxFloaterDialog::kFullscreenIds};
}

Floater WhitePointFloater(zttest::TestGuide& guide) {
  auto* page = zttest::GuidePage<wxZtOrvWPEditDialog>(guide, ZtwxOrvGuideDlg::kEditWhitepointPage);
  zttest::SetCheck(page, 10188, true);
  return {page->Floater(), page->Floater()->FullscreenWindow(), wxZtOrvWPEditFloaterDialog::kFullscreenIds};
}

// The X window of the full-screen window once the window manager shows it
// full screen ("" when it does not).
std::string FullscreenOnScreen() {
  std::string window;
  zttest::RunEventsUntil(
      [&] {
        window = zttest::VisibleWindow(kTitle);
        return !window.empty() &&
               zttest::WindowState(window).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
      },
      10000);
  return window;
}

// The colour the screen shows at the full-screen window's centre, once it
// is the expected one (or the last one read).
std::string ColourAtCentre(const std::string& window, const std::string& expected) {
  const wxRect r = zttest::XWindowRect(window);
  std::string seen;
  zttest::RunEventsUntil(
      [&] {
        seen = zttest::ScreenPixels(wxRect(r.x + r.width / 2, r.y + r.height / 2, 1, 1)).At(0, 0);
        return seen == expected;
      },
      5000);
  return seen;
}

void Select(wxWindow* floater, int radio) {
  dynamic_cast<wxRadioButton*>(floater->FindWindow(radio))->SetValue(true);
  zttest::TestGuide::Fire(floater, radio, wxEVT_RADIOBUTTON);
}

bool Hidden(wxWindow* window) {
  return zttest::RunEventsUntil([&] { return !window->IsShown(); }, 5000);
}

TEST(wxZtOrvFullscreenWindowTest, EachFloaterFillsTheScreenWithWhiteOrGrey) {
  ZT_REQUIRE_GUI();
  ZT_REQUIRE_GUI_TOOL("import");
  for (const auto& make : std::vector<std::function<Floater(zttest::TestGuide&)>>{LightboxFloater, WhitePointFloater}) {
    zttest::TestGuide guide;
    const Floater f = make(guide);
    ASSERT_NE(f.fullscreen, nullptr);
    EXPECT_FALSE(f.fullscreen->IsShown());  // made hidden
    EXPECT_FALSE(zttest::Checked(f.window, f.ids.check));
    zttest::SetCheck(f.window, f.ids.check, true);
    const std::string window = FullscreenOnScreen();
    ASSERT_FALSE(window.empty());
    EXPECT_FALSE(zttest::MenuBarShown());
    EXPECT_EQ(ColourAtCentre(window, "255 255 255"), "255 255 255");
    Select(f.window, f.ids.gray);
    EXPECT_EQ(ColourAtCentre(window, "127 127 127"), "127 127 127");
    Select(f.window, f.ids.white);
    EXPECT_EQ(ColourAtCentre(window, "255 255 255"), "255 255 255");
    zttest::SetCheck(f.window, f.ids.check, false);
    EXPECT_TRUE(Hidden(f.fullscreen));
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
    ASSERT_EQ(zttest::RunTool({"xdotool", "mousemove", "--window", window, "400", "300"}, "", 10).exitCode, 0);
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), c.action.begin(), c.action.end());
    ASSERT_EQ(zttest::RunTool(argv, "", 10).exitCode, 0);
    if (c.ends) {
      EXPECT_TRUE(Hidden(f.fullscreen));
      EXPECT_FALSE(zttest::Checked(f.window, f.ids.check));
      EXPECT_TRUE(zttest::MenuBarShown());
    } else {
      zttest::RunEventsUntil([] { return false; }, 300);
      EXPECT_TRUE(f.fullscreen->IsShown());
      EXPECT_TRUE(zttest::Checked(f.window, f.ids.check));
      zttest::SetCheck(f.window, f.ids.check, false);
      EXPECT_TRUE(Hidden(f.fullscreen));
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
  zttest::SetCheck(f.window, f.ids.check, false);
  EXPECT_TRUE(Hidden(f.fullscreen));
}

}  // namespace wxztorvfullscreenwindow_test
