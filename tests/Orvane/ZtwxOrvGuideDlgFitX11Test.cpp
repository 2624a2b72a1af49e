// The guide window on small screens: a laptop's screen of 1280 x 756 whose
// panel leaves a work area of 1280 x 720, and a screen of 1024 x 768
// (support/ZtWorkArea.h). The window with its frame fits the area at its
// minimum size and maximized, and on every page every control lies whole
// inside what the window shows, keeps at least the toolkit's minimum size
// and overlaps no other control. The controls are
// found by walking the window's children, so that whatever a page holds is
// checked.

#include <gtest/gtest.h>
#include <wx/statbox.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtWorkArea.h"

namespace ztwxorvguidedlgfit_test {

// In the middle of the test screen (openbox takes no strut wider than half
// the screen): a laptop's work area below a 36-pixel panel, and a whole
// screen of 1024 x 768.
constexpr zttest::ScreenArea kLaptop{960, 36, 1280, 720};
constexpr zttest::ScreenArea kSmallScreen{1088, 0, 1024, 768};

std::string Describe(wxWindow* window, const wxRect& rect) {
  return wxString(window->GetClassInfo()->GetClassName()).ToStdString() + " " +
         std::to_string(window->GetId()) + " '" + window->GetLabel().ToStdString() + "' " +
         std::to_string(rect.width) + " x " + std::to_string(rect.height) + " at " + std::to_string(rect.x) +
         ", " + std::to_string(rect.y);
}

// A shown window and its rectangle in the guide window's client area.
struct Placed {
  wxWindow* window;
  wxRect rect;
};

// The shown windows below parent (not the top-level ones it owns), with
// their rectangles from the toolkit's own geometry: the place of each in
// its parent's client area, whose origin lies at origin.
void Collect(wxWindow* parent, const wxPoint& origin, const wxRect& visible, std::vector<Placed>& shown,
             std::vector<std::string>& faults) {
  std::vector<Placed> siblings;
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    const wxRect rect(origin + child->GetPosition(), child->GetSize());
    shown.push_back({child, rect});
    if (child->GetChildren().empty()) {
      // A control: whole inside what its ancestors show, and not squeezed
      // below the toolkit's minimum.
      if (!visible.Contains(rect)) {
        faults.push_back(Describe(child, rect) + " lies outside the shown " + std::to_string(visible.width) +
                         " x " + std::to_string(visible.height) + " at " + std::to_string(visible.x) + ", " +
                         std::to_string(visible.y));
      }
      const wxSize least = child->GetEffectiveMinSize();
      if (rect.width < least.x || rect.height < least.y) {
        faults.push_back(Describe(child, rect) + " is below its minimum " + std::to_string(least.x) + " x " +
                         std::to_string(least.y));
      }
    }
    // A group box frames its sibling controls: only the controls count.
    if (!dynamic_cast<wxStaticBox*>(child)) siblings.push_back({child, rect});
    const wxPoint inner = rect.GetPosition() + child->GetClientAreaOrigin();
    Collect(child, inner, visible.Intersect(wxRect(inner, child->GetClientSize())), shown, faults);
  }
  for (size_t i = 0; i < siblings.size(); ++i) {
    for (size_t j = i + 1; j < siblings.size(); ++j) {
      if (siblings[i].rect.Intersects(siblings[j].rect))
        faults.push_back(Describe(siblings[i].window, siblings[i].rect) + " overlaps " +
                         Describe(siblings[j].window, siblings[j].rect));
    }
  }
}

struct Survey {
  std::vector<Placed> shown;
  std::vector<std::string> faults;
  bool SamePlaces(const Survey& other) const {
    if (shown.size() != other.shown.size()) return false;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].window != other.shown[i].window || shown[i].rect != other.shown[i].rect) return false;
    }
    return true;
  }
};

Survey SurveyOf(wxWindow* guide) {
  Survey survey;
  Collect(guide, wxPoint(0, 0), wxRect(wxPoint(0, 0), guide->GetClientSize()), survey.shown, survey.faults);
  return survey;
}

// Every page of the book in turn, once its layout has settled (the same
// places over two rounds of events): the faults found, each with its page.
std::vector<std::string> FaultsOnEveryPage(ZtwxOrvGuideDlg* guide) {
  std::vector<std::string> faults;
  ZtwxBook* book = guide->Book();
  for (unsigned page = 0; page < book->GetPageCount(); ++page) {
    guide->DoChangeSelection(page, 0, 0, 0);
    Survey last;
    Survey now;
    zttest::RunEventsUntil([&] {
      last = now;
      now = SurveyOf(guide);
      return book->GetPage(page)->IsShown() && !now.shown.empty() && now.SamePlaces(last);
    });
    for (const std::string& fault : now.faults)
      faults.push_back(book->GetPageText(page).ToStdString() + ": " + fault);
  }
  return faults;
}

// The window manager's frame around the window, as left, right, top, bottom.
std::vector<int> FrameExtents(const std::string& xid) {
  int left = 0, right = 0, top = 0, bottom = 0;
  const std::string text = zttest::RunTool({"xprop", "-id", xid, "_NET_FRAME_EXTENTS"}, "", 10).out;
  if (std::sscanf(text.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                  &bottom) != 4)
    return {};
  return {left, right, top, bottom};
}

// The smallest size the window asks the window manager for (its X window's
// minimum, menu bar included).
wxSize MinimumHint(const std::string& xid) {
  const std::string text = zttest::RunTool({"xprop", "-id", xid, "WM_NORMAL_HINTS"}, "", 10).out;
  int width = -1, height = -1;
  const size_t at = text.find("minimum size: ");
  if (at != std::string::npos) std::sscanf(text.c_str() + at, "minimum size: %d by %d", &width, &height);
  return wxSize(width, height);
}

// The window with its frame on the screen.
zttest::ScreenArea FrameOnScreen(const std::string& xid) {
  const wxRect client = zttest::XWindowRect(xid);
  const std::vector<int> e = FrameExtents(xid);
  if (e.size() != 4) return zttest::ScreenArea{};
  return zttest::ScreenArea{client.x - e[0], client.y - e[2], client.width + e[0] + e[1],
                            client.height + e[2] + e[3]};
}

// The window on a small screen's work area, as the test's head says.
void FitsOn(const zttest::ScreenArea& area) {
  // The program's own texts, whose lengths set the controls' sizes.
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  const zttest::ScopedWorkArea screen(area);
  ASSERT_TRUE(screen.Ok()) << "the window manager's work area is "
                           << zttest::ScopedWorkArea::Current().Text();
  zttest::TestGuide guide;
  ZtwxOrvGuideDlg* window = guide.window;
  window->SetTitle("Small Screen Probe");
  window->MoveToMonitor(0);
  ASSERT_TRUE(zttest::ShowSettled(window));
  const std::string xid = std::to_string(zttest::XWindowOf(window));
  ASSERT_EQ(window->Book()->GetPageCount(), 22u);
  // Placed on display 0, it stands whole inside the work area.
  EXPECT_TRUE(area.Contains(FrameOnScreen(xid))) << "shown: " << FrameOnScreen(xid).Text();

  // At its minimum size the window with its frame fits the work area.
  const std::vector<int> extents = FrameExtents(xid);
  ASSERT_EQ(extents.size(), 4u);
  const wxSize least = MinimumHint(xid);
  const wxSize framed(least.x + extents[0] + extents[1], least.y + extents[2] + extents[3]);
  std::printf("minimum %d x %d, with the frame %d x %d, in a work area of %s\n", least.x, least.y, framed.x,
              framed.y, area.Text().c_str());
  EXPECT_GT(least.x, 0);
  EXPECT_LE(framed.x, area.width);
  EXPECT_LE(framed.y, area.height);

  // Maximized, the window fills the work area (openbox drops the frame's
  // borders then) and every page shows whole.
  window->Maximize(true);
  zttest::ScreenArea maximized;
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    maximized = FrameOnScreen(xid);
    return zttest::WindowState(xid).find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           maximized == area;
  })) << "maximized: "
      << maximized.Text();
  for (const std::string& fault : FaultsOnEveryPage(window)) ADD_FAILURE() << "maximized, " << fault;

  // At its minimum size every page shows whole too.
  window->Maximize(false);
  window->SetSize(window->GetMinSize());
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    return zttest::WindowState(xid).find("_NET_WM_STATE_MAXIMIZED") == std::string::npos &&
           zttest::ManagedByTheWindowManager(window) && window->GetSize() == window->GetMinSize();
  })) << window->GetSize().x
      << " x " << window->GetSize().y;
  for (const std::string& fault : FaultsOnEveryPage(window))
    ADD_FAILURE() << "at the minimum size, " << fault;
}

TEST(ZtwxOrvGuideDlgFitTest, OnSmallScreensTheWindowFitsAndEveryPageShowsEveryControlWhole) {
  ZT_REQUIRE_GUI();
  for (const zttest::ScreenArea& area : {kLaptop, kSmallScreen}) {
    SCOPED_TRACE(area.Text());
    FitsOn(area);
  }
}
// A text the library writes into a page after the window took its minimum
// (here a colour difference far longer than any) needs more room: the
// window grows to it rather than cutting the page's controls off.
TEST(ZtwxOrvGuideDlgFitTest, APageThatOutgrowsTheWindowGrowsItInsteadOfBeingCutOff) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  ZtwxOrvGuideDlg* window = guide.window;
  ASSERT_TRUE(zttest::ShowSettled(window));
  const wxSize before = window->GetMinSize();
  window->FindWindow(10255)->SetLabel(std::string(40, '9') + " dE (76)");
  window->FindWindow(10256)->SetLabel(std::string(40, '9') + " dE (2000)");
  window->DoChangeSelection(ZtwxOrvGuideDlg::kSpotColorPage, 0, 0, 0);
  Survey last;
  Survey now;
  zttest::RunEventsUntil([&] {
    last = now;
    now = SurveyOf(window);
    return now.faults.empty() && now.SamePlaces(last);
  });
  for (const std::string& fault : now.faults) ADD_FAILURE() << fault;
  EXPECT_GT(window->GetMinSize().x, before.x);
  EXPECT_GE(window->GetSize().x, window->GetMinSize().x);
}

}  // namespace ztwxorvguidedlgfit_test
