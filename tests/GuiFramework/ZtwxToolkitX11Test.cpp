#include "framework/ZtwxToolkit.h"

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/ZtGuiTestEnv.h"

namespace ztwxtoolkit_test {

// The X window of a window is the one the X server knows by the window's
// title (xdotool asks the server); a window the toolkit has not realized yet
// has none, and no window has none.
TEST(ZtwxToolkitTest, TheXWindowOfAWindowIsTheOneTheServerKnowsByItsTitle) {
  ZT_REQUIRE_GUI();
  EXPECT_EQ(ZtwxToolkit::XWindowOf(nullptr).id, 0UL);
  EXPECT_EQ(ZtwxToolkit::XWindowOf(nullptr).display, nullptr);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Toolkit Door Probe", wxPoint(100, 100), wxSize(300, 200));
  EXPECT_EQ(ZtwxToolkit::XWindowOf(frame).id, 0UL);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const ZtwxToolkit::XWindow window = ZtwxToolkit::XWindowOf(frame);
  EXPECT_EQ(window.display, ZtwxToolkit::ToolkitDisplay());
  EXPECT_NE(window.display, nullptr);
  const std::vector<std::string> found = zttest::SearchWindows({"--name", "^Toolkit Door Probe$"});
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0], std::to_string(window.id));
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// A hidden window realized with its styles gives its controls the sizes
// they are shown with: an entry with a large font set asks for the height
// it asks for once shown, where before the styles were applied it asked for
// the theme's usual height.
TEST(ZtwxToolkitTest, AHiddenWindowRealizedWithItsStylesMeasuresAsShown) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Styles Probe");
  auto* entry = new wxTextCtrl(new wxPanel(frame), wxID_ANY, "Entry");
  entry->SetFont(wxFont(wxFontInfo(40)));
  const wxSize unstyled = ZtwxToolkit::NaturalSize(entry);
  ZtwxToolkit::RealizeWithStyles(frame);
  const wxSize hidden = ZtwxToolkit::NaturalSize(entry);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const wxSize shown = ZtwxToolkit::NaturalSize(entry);
  std::printf("unstyled %d x %d, realized hidden %d x %d, shown %d x %d\n", unstyled.x, unstyled.y, hidden.x,
              hidden.y, shown.x, shown.y);
  EXPECT_EQ(hidden, shown);
  EXPECT_GT(shown.y, unstyled.y);
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// A theme rule holds for the screen's widgets for its scope only: a shown
// entry asks for the height the rule sets while the rule holds and for its
// theme's height again after (the toolkit takes a change of the rules up
// through its events).
TEST(ZtwxToolkitTest, AThemeRuleHoldsForItsScopeOnly) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Theme Probe");
  auto* entry = new wxTextCtrl(new wxPanel(frame), wxID_ANY, "Entry");
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const auto height = [&] { return ZtwxToolkit::NaturalSize(entry).y; };
  const int themed = height();
  ASSERT_GT(themed, 0);
  ASSERT_LT(themed, 90) << "the theme's own entries are already as tall as the rule's";
  {
    const ZtwxToolkit::ThemeRule rule("entry { min-height: 90px; }");
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return height() >= 90; })) << height();
  }
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return height() == themed; })) << height();
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

}  // namespace ztwxtoolkit_test
