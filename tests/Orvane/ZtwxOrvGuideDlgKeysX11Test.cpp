// The guide window from the keyboard, as a user of any GTK program uses it:
// Tab walks from the Profiling column into the page shown, through every
// control a user operates there in reading order, and on into the Tools
// column; Shift+Tab walks back; Ctrl+Tab enters the page too; the
// navigation buttons are reached by Tab and Space or Return on one goes to
// its page; Space presses a page's focused button. The keys go through the
// X server (xdotool) and the focus is read back from the toolkit's GTK.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxQualityIndicator.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxorvguidedlgkeys_test {

using zttest::M;

// The navigation: the last button of the Profiling column ("Save Profile"),
// before the page in the order of Tab, and the first of the Tools column
// ("Test Profile"), after it.
constexpr int kLastProfilingButton = 10154;
constexpr int kFirstToolsButton = 10158;
constexpr int kProfilingButtons[] = {10140, 10142, 10144, 10146, 10148, 10150, 10152, 10154};
constexpr int kToolsButtons[] = {10158, 10160, 10162, 10164, 10166, 10168, 10170};

std::string Describe(wxWindow* window) {
  if (!window) return "(nothing)";
  const wxRect r = window->GetScreenRect();
  return wxString(window->GetClassInfo()->GetClassName()).ToStdString() + " " +
         std::to_string(window->GetId()) + " '" + window->GetLabel().ToStdString() + "' at " +
         std::to_string(r.x) + ", " + std::to_string(r.y);
}

std::string Describe(const std::vector<wxWindow*>& windows) {
  std::string text;
  for (wxWindow* window : windows) text += "\n  " + Describe(window);
  return text;
}

// Whether a window is a control a user operates (or reads from the
// keyboard, a target a page shows): labels, group boxes, lines, pictures,
// gauges, panes and the book itself are not; a quality indicator a reader
// reads (a marker the user adjusts the display by) is.
bool Operated(wxWindow* window) {
  if (auto* indicator = dynamic_cast<ZtwxQualityIndicator*>(window)) return indicator->AcceptsFocus();
  return dynamic_cast<wxControl*>(window) && !dynamic_cast<wxStaticText*>(window) &&
         !dynamic_cast<wxStaticBox*>(window) && !dynamic_cast<wxStaticLine*>(window) &&
         !dynamic_cast<wxStaticBitmap*>(window) && !dynamic_cast<wxGauge*>(window) &&
         !dynamic_cast<ZtwxBook*>(window);
}

// Whether Tab stops at an operated control as in any GTK program: it is on
// the screen and enabled; of a group of radio buttons only the selected one
// (the arrow keys move inside the group); a list without items is not (GTK
// keeps its button insensitive).
bool TabStop(wxWindow* control) {
  if (!control->IsShownOnScreen() || !control->IsEnabled()) return false;
  if (auto* radio = dynamic_cast<wxRadioButton*>(control)) return radio->GetValue();
  if (auto* list = dynamic_cast<wxChoice*>(control)) return list->GetCount() > 0;
  return true;
}

// The controls below parent where Tab must stop, in no particular order.
void TabStops(wxWindow* parent, std::vector<wxWindow*>& found) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
    if (Operated(child)) {
      if (TabStop(child)) found.push_back(child);
    } else {
      TabStops(child, found);
    }
  }
}

// Whether a reader comes to a before b: a lies wholly above b and not
// wholly to its right (a column further right is read after the one
// beside it), or both share a line and a lies wholly left of b.
bool ReadBefore(const wxRect& a, const wxRect& b) {
  const bool above = a.GetBottom() < b.GetTop();
  const bool right = a.GetLeft() > b.GetRight();
  const bool shareLine = a.GetTop() <= b.GetBottom() && b.GetTop() <= a.GetBottom();
  return (above && !right) || (shareLine && a.GetRight() < b.GetLeft());
}

// The pairs of the sequence a reader reads the other way round.
std::vector<std::string> OutOfReadingOrder(const std::vector<wxWindow*>& sequence) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < sequence.size(); ++i) {
    for (size_t j = i + 1; j < sequence.size(); ++j) {
      if (ReadBefore(sequence[j]->GetScreenRect(), sequence[i]->GetScreenRect()))
        faults.push_back(Describe(sequence[j]) + " is read before " + Describe(sequence[i]));
    }
  }
  return faults;
}

class ZtwxOrvGuideDlgKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    guide = std::make_unique<zttest::TestGuide>();
    window = guide->window;
    ASSERT_TRUE(zttest::ShowSettled(window));
    ASSERT_TRUE(zttest::ActivateForKeys(window));
  }
  void TearDown() override { guide.reset(); }

  // Shows book page index and puts the focus on a control of the window.
  void ShowPageWithFocusOn(unsigned page, int id) {
    window->DoChangeSelection(page, 0, 0, 0);
    wxWindow* start = window->FindWindow(id);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      if (!window->Book()->GetPage(page)->IsShownOnScreen()) return false;
      if (zttest::FocusedWindow(window) != start) start->SetFocus();
      return zttest::FocusedWindow(window) == start;
    })) << Describe(zttest::FocusedWindow(window));
  }

  // Tab from the focused control until the focus leaves the book: the
  // controls of the page it stopped at, and where it went then.
  std::vector<wxWindow*> TabThroughPage(wxWindow** after) {
    std::vector<wxWindow*> inside;
    wxWindow* focus = zttest::FocusedWindow(window);
    for (;;) {
      focus = zttest::FocusAfterKey(window, "Tab", focus);
      if (!focus || !window->Book()->IsDescendant(focus)) break;
      inside.push_back(focus);
      // A page holds far fewer controls: Tab goes round in it.
      if (inside.size() > 60) break;
    }
    *after = focus;
    return inside;
  }

  std::unique_ptr<zttest::TestGuide> guide;
  ZtwxOrvGuideDlg* window = nullptr;
};

// On every page, Tab from the Profiling column stops at each control a user
// operates on the page once, in reading order, then goes on to the Tools
// column; Shift+Tab from there comes back to the page's last control, and
// Ctrl+Tab from the Profiling column enters the page at its first.
TEST_F(ZtwxOrvGuideDlgKeysTest, TabReachesEveryControlOfThePageShownInReadingOrder) {
  ZtwxBook* book = window->Book();
  for (unsigned page = 0; page < book->GetPageCount(); ++page) {
    SCOPED_TRACE(book->GetPageText(page).ToStdString());
    ShowPageWithFocusOn(page, kLastProfilingButton);
    std::vector<wxWindow*> expected;
    TabStops(book->GetPage(page), expected);
    ASSERT_FALSE(expected.empty());
    wxWindow* after = nullptr;
    const std::vector<wxWindow*> reached = TabThroughPage(&after);
    std::vector<wxWindow*> reachedSorted = reached;
    std::vector<wxWindow*> expectedSorted = expected;
    std::sort(reachedSorted.begin(), reachedSorted.end());
    std::sort(expectedSorted.begin(), expectedSorted.end());
    EXPECT_EQ(reachedSorted, expectedSorted)
        << "Tab reached:" << Describe(reached) << "\nthe page's controls:" << Describe(expected);
    for (const std::string& fault : OutOfReadingOrder(reached)) ADD_FAILURE() << fault;
    EXPECT_EQ(after, window->FindWindow(kFirstToolsButton)) << Describe(after);
    if (reached.empty()) continue;
    EXPECT_EQ(zttest::FocusAfterKey(window, "shift+Tab", after), reached.back());

    ShowPageWithFocusOn(page, kLastProfilingButton);
    EXPECT_EQ(zttest::FocusAfterKey(window, "ctrl+Tab", window->FindWindow(kLastProfilingButton)),
              reached.front());
  }
}

// Tab goes round the whole window: from the page through the Tools column,
// the information text and the colour calculator to the Profiling column
// and into the page again, and stops at every navigation button on the
// way. Return on a navigation button goes to its page as a click does, and
// so does Space.
TEST_F(ZtwxOrvGuideDlgKeysTest, TheNavigationIsReachedByTabAndUsedWithReturnOrSpace) {
  ShowPageWithFocusOn(ZtwxOrvGuideDlg::kCalibrationPage, kLastProfilingButton);
  std::vector<wxWindow*> round;
  wxWindow* focus = zttest::FocusedWindow(window);
  do {
    focus = zttest::FocusAfterKey(window, "Tab", focus);
    round.push_back(focus);
  } while (focus && focus != window->FindWindow(kLastProfilingButton) && round.size() < 80);
  ASSERT_EQ(round.back(), window->FindWindow(kLastProfilingButton)) << Describe(round);
  const auto at = [&](int id) {
    return std::find(round.begin(), round.end(), window->FindWindow(id)) - round.begin();
  };
  std::vector<long> places;
  for (int id : kToolsButtons) {
    wxWindow* button = window->FindWindow(id);
    if (button->IsShownOnScreen() && button->IsEnabled()) places.push_back(at(id));
  }
  for (int id : {10172, 10174, 10176, 10178, 10180}) places.push_back(at(id));
  for (int id : kProfilingButtons) places.push_back(at(id));
  EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << Describe(round);
  EXPECT_EQ(places.back(), static_cast<long>(round.size()) - 1) << Describe(round);
  EXPECT_LT(places.front(), static_cast<long>(round.size())) << Describe(round);

  struct Case {
    const char* key;
    int button;
    long command;
  };
  for (const Case& c : {Case{"Return", 10146, MCMeasGammaPanel}, Case{"space", 10148, MCWhitePointPanel}}) {
    SCOPED_TRACE(c.key);
    ShowPageWithFocusOn(ZtwxOrvGuideDlg::kCalibrationPage, c.button);
    guide->library.Clear();
    zttest::PressKey(c.key);
    const std::string asked = M(MCGoToPanel, zttest::TestGuide::kId, c.command);
    EXPECT_TRUE(zttest::RunEventsUntil([&] {
      const std::vector<std::string> sent = guide->Sent();
      return std::find(sent.begin(), sent.end(), asked) != sent.end();
    })) << asked;
  }
}

// Space on a page's focused button presses it: the Easy Mode page's
// "Advanced Mode", reached by Tab, shows the Advanced Mode page, where the
// keyboard goes on: the focus is on a control of the page shown.
TEST_F(ZtwxOrvGuideDlgKeysTest, SpaceOnAPagesFocusedButtonPressesIt) {
  ShowPageWithFocusOn(ZtwxOrvGuideDlg::kEasyModePage, kLastProfilingButton);
  wxWindow* advanced = window->FindWindow(10068);
  wxWindow* focus = zttest::FocusedWindow(window);
  for (int i = 0; i < 20 && focus != advanced; ++i) focus = zttest::FocusAfterKey(window, "Tab", focus);
  ASSERT_EQ(focus, advanced) << Describe(focus);
  zttest::PressKey("space");
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    return window->Book()->GetSelection() == static_cast<int>(ZtwxOrvGuideDlg::kAdvancedModePage);
  }));
  wxWindow* advancedPage = window->Book()->GetPage(ZtwxOrvGuideDlg::kAdvancedModePage);
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    focus = zttest::FocusedWindow(window);
    return focus && focus->IsShownOnScreen() && advancedPage->IsDescendant(focus);
  })) << Describe(focus);
}

// A mouse click on a mode button ("Easy Mode" on the Advanced Mode page)
// shows that mode's page and hides the button clicked: the keyboard goes
// on from a control of the page shown, the button of the same mode where
// the user can use it there, else the page's first control that takes the
// focus (an empty preset list does not). Before, the page just shown took
// the toolkit's focus move nowhere and no control had the focus.
TEST_F(ZtwxOrvGuideDlgKeysTest, AClickOnAModeButtonLeavesTheFocusOnAControlOfThePageShown) {
  const struct {
    unsigned from;
    int button;
    unsigned to;
  } cases[] = {{ZtwxOrvGuideDlg::kAdvancedModePage, 10066, ZtwxOrvGuideDlg::kEasyModePage},
               {ZtwxOrvGuideDlg::kEasyModePage, 10068, ZtwxOrvGuideDlg::kAdvancedModePage},
               {ZtwxOrvGuideDlg::kAdvancedModePage, 10069, ZtwxOrvGuideDlg::kRemoteModePage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    ShowPageWithFocusOn(c.from, kLastProfilingButton);
    wxWindow* button = window->Book()->GetPage(c.from)->FindWindow(c.button);
    ASSERT_NE(button, nullptr);
    // Clicked until the page changes: on a loaded machine the server may
    // drop a synthetic click.
    const auto shown = [&] { return window->Book()->GetSelection() == static_cast<int>(c.to); };
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      const wxPoint middle = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
      zttest::RunTool(
          {"xdotool", "mousemove", std::to_string(middle.x), std::to_string(middle.y), "click", "1"}, "", 10);
      return zttest::RunEventsUntil(shown, 3000);
    })) << Describe(button);
    wxWindow* page = window->Book()->GetPage(c.to);
    wxWindow* focus = nullptr;
    EXPECT_TRUE(zttest::RunEventsUntil([&] {
      focus = zttest::FocusedWindow(window);
      return focus && focus->IsShownOnScreen() && focus->IsEnabled() && page->IsDescendant(focus);
    })) << Describe(focus);
  }
}

}  // namespace ztwxorvguidedlgkeys_test
