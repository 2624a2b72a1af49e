#include "ZtwxOrvGuideDlg.h"

#include <gtest/gtest.h>
#include <wx/control.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuidePanel.h"
#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtGuiTestEnv.h"
#include "wxOrvMainGuide.h"
#include "wxZtOrvPanel.h"

namespace ztwxorvguidedlg_test {

using zttest::M;

using Sent = std::vector<std::string>;
const std::string kLaserOff[] = {M(ZtMDDeviceCommand, 0, 0, "SetLaser\n0"),
                                 M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n0")};

TEST(ZtwxOrvGuideDlgTest, ConstructionTellsTheLibraryAndHoldsTheTwentyTwoPagesHidden) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide(false);
  // The Gamut View page opens the library's gamut view, asks for the profile
  // list and gives each slot's colour; the Spot Color page asks for the
  // library's colour-difference window.
  Sent expected{M(ZtWindowMoved, 42, 0), M(ZtGamutViewer, 0, 0), M(ZtICCProfileMgrList, 42, 0)};
  const char* const colours[] = {"255 0 0", "0 255 0", "0 0 255"};
  const char* const stored[] = {"255,0,0", "0,255,0", "0,0,255"};
  for (int slot = 0; slot < 3; ++slot) {
    const std::string key = "GamutView/Line" + std::to_string(slot + 1) + "Color";
    expected.push_back(M(ZtPreferenceValue, 0, 0, key));
    expected.push_back(M(ZtPreferenceValue, 0, 1, key + " = " + stored[slot]));
    expected.push_back(M(ZtGamutViewProfileLineColor, 42, slot, colours[slot]));
  }
  for (const std::string& call : {M(ZtColorDeltaMeasuring, 0, 0), M(MCUpdateCalibrationModes, 0, 7),
                                  M(MCSettingsSetCalibrationMode, 0, -3), M(ZtColorCalculator, 0, 42)})
    expected.push_back(call);
  EXPECT_EQ(guide.Sent(), expected);
  ZtwxBook* book = guide.window->Book();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->GetPageCount(), 22u);
  EXPECT_EQ(book->GetPageText(0), "Startup");
  EXPECT_EQ(book->GetPageText(15), "Gamut View");
  EXPECT_EQ(book->GetPageText(21), "Colorspace Simulation");
  EXPECT_EQ(book->GetSelection(), 0);
  EXPECT_EQ(guide.window->CurrentPage(), -1);
  EXPECT_FALSE(guide.window->IsShown());
  // Every page is an endpoint under the guide's id, with the guide as its own.
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    auto* panel = dynamic_cast<wxZtOrvPanel*>(book->GetPage(i));
    ASSERT_NE(panel, nullptr) << i;
    EXPECT_EQ(panel->GetRefID(), 42);
    EXPECT_EQ(panel->GetGuide(), guide.window);
  }
}

TEST(ZtwxOrvGuideDlgTest, TheLayoutLeavesOnePlaceholderPage) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "layout");
  wxOrvMainGuide(frame, false, true);
  auto* book = dynamic_cast<ZtwxBook*>(frame->FindWindow(10156));
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->GetPageCount(), 1u);
  EXPECT_EQ(book->GetPageText(0), "Seite");
  zttest::TestGuide::DestroyWindow(frame);
}

// The window's own colours are a white text on (240, 240, 240); the labels,
// group boxes and buttons of the guide and its pages keep a dark text, or
// they would be white on light grey.
TEST(ZtwxOrvGuideDlgTest, ChildrenKeepADarkTextOnTheLightBackground) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide(false);
  EXPECT_EQ(guide.window->GetForegroundColour(), wxColour(255, 255, 255));
  EXPECT_EQ(guide.window->GetBackgroundColour(), wxColour(240, 240, 240));
  std::vector<wxWindow*> pending{guide.window};
  int checked = 0;
  while (!pending.empty()) {
    wxWindow* w = pending.back();
    pending.pop_back();
    for (wxWindow* child : w->GetChildren()) pending.push_back(child);
    if (w == guide.window || !dynamic_cast<wxControl*>(w)) continue;
    const wxColour text = w->GetForegroundColour();
    ++checked;
    EXPECT_LT(text.Red() + text.Green() + text.Blue(), 3 * 200)
        << w->GetName() << " " << w->GetId() << " " << text.GetAsString().ToStdString();
  }
  EXPECT_GT(checked, 50);
}

struct ClickCase {
  int id;
  int startMode;
  Sent sent;
  int page;  // the current page afterwards (-1: none chosen)
};

TEST(ZtwxOrvGuideDlgTest, NavigationClicks) {
  ZT_REQUIRE_GUI();
  const auto page = [](long command) { return M(MCGoToPanel, 42, command); };
  const ClickCase cases[] = {
      // Start: the page asked twice, the laser switched off between.
      {10140, 0, {page(MCSettingsPanel), kLaserOff[0], kLaserOff[1], page(MCSettingsPanel)}, 0},
      // Setup: page 2 after start mode 10100, else page 1.
      {10142, 0, {page(MCSettingsPanel), page(MCSettingsPanel), kLaserOff[0], kLaserOff[1]}, 1},
      {10142, MCSettingsPanel, {page(MCSettingsPanel), page(MCSettingsPanel), kLaserOff[0], kLaserOff[1]}, 2},
      // Entries that only ask the library leave the page to its answer.
      {10144, 0, {page(MCBrightnessPanel)}, -1},
      {10146, 0, {page(MCMeasGammaPanel)}, -1},
      {10148, 0, {page(MCWhitePointPanel)}, -1},
      {10158, 0, {page(MCTestPanel)}, -1},
      {10170, 0, {page(MCLightBoxPanel)}, -1},
      {10164, 0, {kLaserOff[0], kLaserOff[1], page(MC3DLUTPanel)}, 21},
      // The logo asks the program (not the library) for the About window.
      {10171, 0, {}, -1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.id);
    zttest::TestGuide guide;
    guide.window->mStartMode = c.startMode;
    zttest::TestGuide::Fire(guide.window, c.id);
    EXPECT_EQ(guide.Sent(), c.sent);
    EXPECT_EQ(guide.window->CurrentPage(), c.page);
  }
}

// A page the library keeps (a No to leaving Edit Whitepoint with its
// adjustment: the page's command sent again, second data kShownAgain)
// stays shown, and every navigation entry asks the library for the new
// page once only, so the question comes once.
TEST(ZtwxOrvGuideDlgTest, APageTheLibraryKeepsStaysShownAndIsAskedForOnce) {
  ZT_REQUIRE_GUI();
  for (const int id : {10140, 10142, 10152, 10154}) {
    SCOPED_TRACE(id);
    zttest::TestGuide guide;
    guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kEditWhitepointPage, 0, 0, 0);
    guide.library.Clear();
    guide.library.Push(MCFinetunePanel, 0, "", zttest::TestGuide::kId, MCGuidePanel::kShownAgain);
    guide.library.AnswerOn(MCGoToPanel);
    zttest::TestGuide::Fire(guide.window, id);
    long asked = 0;
    for (const auto& call : guide.library.Calls()) asked += call.command == MCGoToPanel ? 1 : 0;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(guide.window->CurrentPage(), static_cast<int>(ZtwxOrvGuideDlg::kEditWhitepointPage));
  }
}

TEST(ZtwxOrvGuideDlgTest, GamutViewAndSpotColorAreAskedForOnceThenReused) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  zttest::TestGuide::Fire(guide.window, 10160);
  EXPECT_EQ(guide.Sent(), (Sent{M(ZtGamutViewer, 0, 0)}));
  guide.Deliver(ZtGamutViewer, 55, "", 0);
  EXPECT_EQ(guide.window->GamutViewId(), 55);
  EXPECT_EQ(guide.window->CurrentPage(), 15);
  guide.library.Clear();
  guide.window->DoChangeSelection(0, 0, 0, 0);
  guide.library.Clear();
  zttest::TestGuide::Fire(guide.window, 10160);
  // The page is selected for the message and again for the window's id.
  EXPECT_EQ(guide.Sent(), (Sent{kLaserOff[0], kLaserOff[1], kLaserOff[0], kLaserOff[1]}));
  EXPECT_EQ(guide.window->CurrentPage(), 15);

  guide.library.Clear();
  zttest::TestGuide::Fire(guide.window, 10168);
  EXPECT_EQ(guide.Sent(),
            (Sent{M(ZtColorDeltaMeasuring, 0, 0), M(ZtNamedDeviceCommand, 0, 0, "InitOpenDevice"),
                  M(ZtNamedDeviceCommand, 0, 2, "SetDeviceMode")}));
  guide.Deliver(ZtColorDeltaMeasuring, 66, "", 0);
  EXPECT_EQ(guide.window->SpotColorId(), 66);
  zttest::TestGuide::Fire(guide.window, 10168);
  EXPECT_EQ(guide.Sent(),
            (Sent{M(ZtMDDeviceCommand, 0, 0, "SetLaser\n1"), M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n1"),
                  M(ZtMDDeviceCommand, 0, 0, "SetLaser\n1"), M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n1"),
                  M(ZtNamedDeviceCommand, 66, 0, "InitOpenDevice"),
                  M(ZtNamedDeviceCommand, 66, 2, "SetDeviceMode")}));
  EXPECT_EQ(guide.window->CurrentPage(), 19);
}

TEST(ZtwxOrvGuideDlgTest, MenuItems) {
  ZT_REQUIRE_GUI();
  const struct {
    int item;
    Sent sent;
  } cases[] = {
      {5006, {M(ZtQuit, 0, 0)}},  // the quit item, in the Help menu here
      {5014, {}},                 // About: the program's own window, not the library's
      {MCGamutPanel, {M(MCGamutPanel, 42, 0)}},
      {12000, {}},  // beyond the items the guide passes on
  };
  zttest::TestGuide guide;
  ASSERT_NE(guide.window->GetMenuBar()->FindItem(5006), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    guide.library.Clear();
    wxCommandEvent event(wxEVT_MENU, c.item);
    event.SetEventObject(guide.window);
    guide.window->ProcessWindowEvent(event);
    EXPECT_EQ(guide.Sent(), c.sent);
  }
}

TEST(ZtwxOrvGuideDlgTest, SetLaserSwitchesOnForTheMeasuringPagesOnly) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  const struct {
    unsigned page;
    const char* value;
  } cases[] = {{0, "0"},  {8, "0"},  {9, "1"},  {12, "1"}, {13, "1"}, {14, "1"},
               {18, "1"}, {19, "1"}, {20, "0"}, {21, "0"}, {40, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    guide.library.Clear();
    EXPECT_EQ(guide.window->SetLaser(c.page), std::string(c.value) == "1");
    EXPECT_EQ(guide.Sent(), (Sent{std::string(M(ZtMDDeviceCommand, 0, 0, "SetLaser\n")) + c.value,
                                  std::string(M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n")) + c.value}));
  }
}

TEST(ZtwxOrvGuideDlgTest, APageBeyondTheBookChangesNothingButTheMessagesGo) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->DoChangeSelection(3, 0, 0, 0);
  guide.library.Clear();
  guide.window->DoChangeSelection(22, 10116, 42, 0);
  EXPECT_EQ(guide.window->CurrentPage(), 3);
  EXPECT_EQ(guide.window->Book()->GetSelection(), 3);
  EXPECT_EQ(guide.Sent(),
            (Sent{M(MCSettingsSend, 42, 0), M(MCGoToPanel, 42, MCSettingsSend), kLaserOff[0], kLaserOff[1]}));
  EXPECT_FALSE(guide.window->IsShown());
}

TEST(ZtwxOrvGuideDlgTest, MoveToMonitorCentresOnAValidDisplayOnly) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  // Without the calibration page's measuring area the whole window is centred.
  delete guide.window->FindWindow(10024);
  guide.window->SetMinSize(wxSize(100, 100));
  guide.window->SetSize(1000, 600);
  guide.window->MoveToMonitor(0);
  EXPECT_EQ(guide.window->GetPosition(), wxPoint(460, 300));
  for (int bad : {-1, 2, 99}) {
    guide.window->MoveToMonitor(bad);
    EXPECT_EQ(guide.window->GetPosition(), wxPoint(460, 300)) << bad;
  }
  guide.window->MoveToMonitor(1);
  EXPECT_EQ(guide.window->GetPosition(), wxPoint(1920 + 140, 212));
}

// The window manager's frame of the visible window of that title, as the X
// server has it (the client window and the frame's extents); empty when
// there is none.
wxRect FrameOnScreen(const char* title) {
  const std::string xid = zttest::VisibleWindow(title);
  if (xid.empty()) return wxRect();
  const wxRect client = zttest::XWindowRect(xid);
  int left = 0, right = 0, top = 0, bottom = 0;
  const std::string extents = zttest::RunTool({"xprop", "-id", xid, "_NET_FRAME_EXTENTS"}, "", 10).out;
  if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                  &bottom) != 4) {
    ADD_FAILURE() << extents;
    return wxRect();
  }
  return wxRect(client.x - left, client.y - top, client.width + left + right, client.height + top + bottom);
}

// Placed while hidden, the window only gets its final size (menu bar and
// the window manager's frame) when first shown; there it stands centred on
// display 0 with that size: the frame vertically, the calibration page's
// measuring area horizontally. A later show leaves the user's place alone.
TEST(ZtwxOrvGuideDlgTest, FirstShownItStandsCentredWithItsFinalSize) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->SetTitle("Centre Probe");
  guide.window->MoveToMonitor(0);
  const wxSize hidden = guide.window->GetSize();
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  const wxRect frame = FrameOnScreen("Centre Probe");
  ASSERT_FALSE(frame.IsEmpty());
  std::printf("%d x %d hidden; shown: frame at %d, %d, %d x %d\n", hidden.x, hidden.y, frame.x, frame.y,
              frame.width, frame.height);
  EXPECT_NEAR(frame.y + frame.height / 2.0, 600, 1.0);
  // The measuring area as the calibration page shows it.
  guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  zttest::RunEventsUntil([] { return false; }, 200);
  const wxRect area = guide.window->FindWindow(10024)->GetScreenRect();
  EXPECT_GT(area.width, 100);
  EXPECT_NEAR(area.x + area.width / 2.0, 960, 1.0);

  guide.window->Move(40, 60);
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return guide.window->GetScreenPosition() == wxPoint(40, 60); }));
  guide.window->Hide();
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  EXPECT_EQ(guide.window->GetScreenPosition(), wxPoint(40, 60));
}

// The slow first show on purpose: the test's thread shares its core with
// busy loops, the window manager's answers (its frame, the mapping) are held
// back past the toolkit's own wait for them, and the theme's sizes change
// after the hidden window was laid out (the toolkit itself would apply them
// only when it shows the window). In every order the window is placed once,
// before it is mapped: the place and size it has as the show returns are
// those it keeps, and there it stands centred on display 0 within 2 pixels:
// the frame vertically, the measuring area horizontally; a size change once
// it is shown (a page's text, the user's) leaves it where it is.
TEST(ZtwxOrvGuideDlgTest, ASlowFirstShowStandsCentredInEveryOrder) {
  ZT_REQUIRE_GUI();
  const struct {
    int heldMs;  // how long the window manager is held back from the show on
    bool theme;  // taller entries once the hidden window was laid out
  } cases[] = {{0, false}, {1500, false}, {0, true}, {1500, true}};
  // The frame's height with the theme's own entries.
  int plainHeight = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.heldMs) + " ms held, theme " + (c.theme ? "changed" : "kept"));
    zttest::TestGuide guide;
    guide.window->SetTitle("Slow Probe");
    guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
    guide.window->MoveToMonitor(0);
    const wxSize hidden = guide.window->GetSize();
    std::unique_ptr<ZtwxToolkit::ThemeRule> theme;
    // Entries taller than the usual theme makes them.
    if (c.theme) theme = std::make_unique<ZtwxToolkit::ThemeRule>("entry { min-height: 60px; }");
    bool settled = false;
    wxPoint placed;
    wxSize placedSize;
    {
      const zttest::BusyCore busy;
      std::unique_ptr<zttest::HeldWindowManager> held;
      if (c.heldMs > 0) held = std::make_unique<zttest::HeldWindowManager>(c.heldMs);
      settled = zttest::ShowSettled(guide.window, [&] {
        placed = guide.window->GetPosition();
        placedSize = ZtwxAreaSize(guide.window);
      });
    }
    ASSERT_TRUE(settled);
    const wxPoint kept = guide.window->GetScreenPosition();
    const wxSize keptSize = ZtwxAreaSize(guide.window);
    EXPECT_TRUE(kept == placed) << "placed at " << placed.x << ", " << placed.y << " as shown, then at " << kept.x
                                << ", " << kept.y;
    EXPECT_TRUE(keptSize == placedSize) << "shown " << placedSize.x << " x " << placedSize.y << ", then "
                                        << keptSize.x << " x " << keptSize.y;
    const wxRect frame = FrameOnScreen("Slow Probe");
    ASSERT_FALSE(frame.IsEmpty());
    const wxRect area = guide.window->FindWindow(10024)->GetScreenRect();
    std::printf("%d x %d hidden; shown: frame at %d, %d, %d x %d, area at %d, %d x %d\n", hidden.x, hidden.y,
                frame.x, frame.y, frame.width, frame.height, area.x, area.y, area.width);
    if (c.theme) {
      EXPECT_GT(frame.height, plainHeight + 40) << "the taller entries count";
    } else {
      plainHeight = frame.height;
    }
    EXPECT_NEAR(frame.y + frame.height / 2.0, 600, 2.0);
    EXPECT_GT(area.width, 100);
    EXPECT_NEAR(area.x + area.width / 2.0, 960, 2.0);

    const wxPoint shown = guide.window->GetScreenPosition();
    guide.window->SetSize(guide.window->GetSize() + wxSize(0, 100));
    ASSERT_TRUE(zttest::ShowSettled(guide.window));
    EXPECT_EQ(guide.window->GetScreenPosition(), shown);
  }
}

// Placed before it is first mapped (and once more when the toolkit's first
// layout of the shown window styled its controls), the window follows no
// size event after that: grown while the window manager still holds its
// mapping back (as the user, or a page's text, could), it stands where its
// placement put it, centred for the size it was shown with.
TEST(ZtwxOrvGuideDlgTest, ASizeChangeRightAfterTheShowIsNotFollowed) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->SetTitle("Follow Probe");
  guide.window->MoveToMonitor(0);
  {
    const zttest::HeldWindowManager held(2500);
    guide.window->Show();
    // The toolkit lays the shown window out (with its styles) while the
    // window manager still holds the mapping back.
    zttest::RunEventsUntil([] { return false; }, 1000);
    guide.window->SetSize(guide.window->GetSize() + wxSize(0, 100));
  }
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  const wxRect frame = FrameOnScreen("Follow Probe");
  ASSERT_FALSE(frame.IsEmpty());
  std::printf("shown: frame at %d, %d, %d x %d\n", frame.x, frame.y, frame.width, frame.height);
  EXPECT_NEAR(frame.y + (frame.height - 100) / 2.0, 600, 2.0);
}

// Until the window is on the screen (hidden, or shown but not yet mapped
// on a loaded machine) the measuring area's place is known only within the
// window: placing it again leaves it where the first placement put it, on
// each display.
TEST(ZtwxOrvGuideDlgTest, PlacingTheWindowAgainBeforeItIsOnTheScreenLeavesItInPlace) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  for (int display : {0, 1}) {
    SCOPED_TRACE(display);
    guide.window->MoveToMonitor(display);
    const wxPoint first = guide.window->GetPosition();
    // On that display (0: 1920 wide at 0, 1: 1280 wide at 1920).
    EXPECT_EQ(first.x >= 1920, display == 1) << first.x;
    EXPECT_GE(first.x, display == 1 ? 1920 : 0);
    guide.window->MoveToMonitor(display);
    EXPECT_EQ(guide.window->GetPosition(), first);
  }
}

// The modes are recomputed once each time the display the window reports
// changes, and never for a move within a display. On a loaded machine the
// window manager's notice of an earlier placement can still arrive after a
// move: the window then reports display 0 once more, and back, each change
// counting once.
TEST(ZtwxOrvGuideDlgTest, AMoveToTheOtherDisplayRecomputesTheModesOnce) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->MoveToMonitor(0);
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  ASSERT_EQ(guide.window->DisplayIndex(), 0);
  // The displays the window reported in turn, and how often that changed.
  const auto changes = [&](int from) {
    std::string reported;
    int changed = 0;
    for (const zttest::LibraryCall& m : guide.library.CallsOf(ZtWindowMoved)) {
      reported += " " + std::to_string(m.data);
      changed += m.data != from;
      from = static_cast<int>(m.data);
    }
    return std::make_pair(changed, reported);
  };
  // Settled once the window stands at x and the latest move it reported is
  // on display 1.
  const auto settleAt = [&](int x) {
    guide.library.Clear();
    guide.window->Move(x, 100);
    const bool settled = zttest::RunEventsUntil([&] {
      const auto moved = guide.library.CallsOf(ZtWindowMoved);
      return guide.window->GetScreenPosition().x == x && !moved.empty() && moved.back().data == 1;
    });
    // Notices still on their way have their turn.
    zttest::RunEventsUntil([] { return false; }, 300);
    if (!settled)
      ADD_FAILURE() << "the window stands at " << guide.window->GetScreenPosition().x << ", "
                    << guide.window->GetScreenPosition().y << "; moves reported on displays" << changes(0).second;
    return settled;
  };
  ASSERT_TRUE(settleAt(2000));
  const auto [changed, reported] = changes(0);
  EXPECT_GE(changed, 1) << reported;
  EXPECT_EQ(static_cast<int>(guide.library.CallsOf(MCUpdateCalibrationModes).size()), changed) << reported;
  EXPECT_EQ(guide.window->DisplayIndex(), 1);
  ASSERT_TRUE(settleAt(2100));
  const auto [changedAgain, reportedAgain] = changes(1);
  EXPECT_EQ(static_cast<int>(guide.library.CallsOf(MCUpdateCalibrationModes).size()), changedAgain)
      << reportedAgain;
}

TEST(ZtwxOrvGuideDlgTest, ClosingWithAnUnsavedProfileAsksAndNoKeepsTheWindow) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.Deliver(MCUnsavedWork, MCCalibrationRecord::kCalibration | MCCalibrationRecord::kProfileToSave);
  {
    zttest::DialogAnswer answer("^Question$", {"Escape"});
    guide.window->Close();
    EXPECT_TRUE(answer.Wait());
  }
  zttest::RunEventsUntil([] { return false; }, 200);
  EXPECT_FALSE(wxPendingDelete.Member(guide.window));
  // Saved: closing quits at once (the window closes on the program's quit).
  guide.Deliver(MCUnsavedWork, MCCalibrationRecord::kProfileToSave);
  zttest::DialogAnswer unexpected("^Question$", {"Escape"}, 100, 2);
  guide.window->Close();
  EXPECT_FALSE(unexpected.Wait());
  EXPECT_TRUE(wxPendingDelete.Member(guide.window));
  zttest::RunEventsUntil([&] { return !wxPendingDelete.Member(guide.window); });
  guide.window = nullptr;
}

// Quitting (the window closed, or Help > Quit) with something that would be
// lost asks first, No the default: Return keeps the program and sends
// nothing. A running calibration or profile test is asked about, then an
// unsaved calibration profile; Yes to each quits.
TEST(ZtwxOrvGuideDlgTest, QuittingAsksFirstWithNoAsTheDefault) {
  ZT_REQUIRE_GUI();
  enum Way { kClose, kMenu };
  enum State { kUnsaved, kCalibrating, kTesting, kTestingUnsaved };
  const struct {
    Way way;
    State state;
    int questions;
  } cases[] = {{kClose, kUnsaved, 1},       {kMenu, kUnsaved, 1},  {kClose, kCalibrating, 1},
               {kMenu, kCalibrating, 1},    {kClose, kTesting, 1}, {kMenu, kTesting, 1},
               {kClose, kTestingUnsaved, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.way) + " " + std::to_string(c.state));
    zttest::TestGuide guide;
    if (c.state == kCalibrating) {
      guide.Deliver(MCCalibrationPanel, 0);
      guide.Deliver(MCAutoStartStopName, 5, "Stop");
    } else if (c.state != kUnsaved) {
      guide.Deliver(MCTestPanel, 0);
      guide.window->mMeasuring = true;
    }
    guide.Deliver(MCUnsavedWork, c.state == kUnsaved || c.state == kTestingUnsaved
                                     ? MCCalibrationRecord::kCalibration | MCCalibrationRecord::kProfileToSave
                                     : 0);
    ASSERT_EQ(guide.window->mMeasuring, c.state != kUnsaved);
    const auto quit = [&] {
      if (c.way == kClose) {
        guide.window->Close();
      } else {
        wxCommandEvent event(wxEVT_MENU, 5006);
        event.SetEventObject(guide.window);
        guide.window->ProcessWindowEvent(event);
      }
    };
    // Each box given time to settle its focus; the second question's box
    // takes the focus from the first one's.
    const auto answers = [&](const char* last) {
      std::vector<std::string> keys = {"sleep:600"};
      for (int i = 1; i < c.questions; ++i) keys.insert(keys.end(), {"alt+y", "sleep:1500"});
      keys.push_back(last);
      return keys;
    };
    guide.library.Clear();
    {
      zttest::DialogAnswer answer("^Question$", answers("Return"));
      quit();
      EXPECT_TRUE(answer.Wait());
    }
    if (wxPendingDelete.Member(guide.window)) {
      ADD_FAILURE() << "Return quit the program";
      zttest::RunEventsUntil([&] { return !wxPendingDelete.Member(guide.window); });
      guide.window = nullptr;
      continue;
    }
    zttest::RunEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(wxPendingDelete.Member(guide.window));
    EXPECT_TRUE(guide.Sent().empty());
    {
      zttest::DialogAnswer answer("^Question$", answers("alt+y"));
      quit();
      EXPECT_TRUE(answer.Wait());
    }
    if (c.way == kMenu) {
      EXPECT_EQ(guide.Sent(), Sent{M(ZtQuit, 0, 0)});
    } else {
      EXPECT_TRUE(wxPendingDelete.Member(guide.window));
      zttest::RunEventsUntil([&] { return !wxPendingDelete.Member(guide.window); });
      guide.window = nullptr;
    }
  }
}

// The question names each thing quitting would lose, as the library last
// said; nothing is asked when nothing would be lost.
TEST(ZtwxOrvGuideDlgTest, TheQuitQuestionNamesWhatWouldBeLost) {
  ZT_REQUIRE_GUI();
  using R = MCCalibrationRecord;
  const struct {
    long work;
    std::vector<const char*> named;
  } cases[] = {
      {R::kProfileToSave, {}},
      {0, {}},
      {R::kCalibration | R::kProfileToSave, {"calibration profile is not saved"}},
      {R::kFinetuning | R::kProfileToSave, {"finetuning is not saved"}},
      {R::kWhiteAdjustment, {"Edit Whitepoint correction"}},
      {R::kLightBoxLevel, {"light-box level"}},
      {R::kCalibration | R::kFinetuning | R::kWhiteAdjustment,
       {"calibration profile", "finetuning", "Edit Whitepoint"}},
  };
  zttest::TestGuide guide;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    guide.Deliver(MCUnsavedWork, c.work);
    const std::string question = guide.window->LostAtQuit().c_str();
    if (c.named.empty()) {
      EXPECT_EQ(question, "");
      continue;
    }
    for (const char* named : c.named) EXPECT_NE(question.find(named), std::string::npos) << question;
    EXPECT_NE(question.find("Do you really want to quit"), std::string::npos) << question;
  }
}

TEST(ZtwxOrvGuideDlgTest, ExtraWidthGoesToTheBookColumnAndExtraHeightToRowOne) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->mDisplayName = "Probe Display";
  guide.window->mDisplaySerial = "SN-98";
  guide.window->UpdateWindowTitle();
  guide.window->MoveToMonitor(0);
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  const std::string id =
      zttest::RunTool({"xdotool", "search", "--name", "Probe Display <SN-98>"}, std::string(), 10).out;
  ASSERT_FALSE(id.empty());
  const std::string xid = id.substr(0, id.find('\n'));
  EXPECT_NE(zttest::RunTool({"xprop", "-id", xid, "_NET_WM_NAME"}, std::string(), 10)
                .out.find("\"  - Probe Display <SN-98>\""),
            std::string::npos);
  const auto rect = [&](int windowId) { return guide.window->FindWindow(windowId)->GetScreenRect(); };
  const wxRect book = rect(10156);
  const wxRect info = rect(10172);
  const wxRect start = rect(10141);
  const wxRect logo = rect(10171);
  const auto xwininfoSize = [&] {
    const std::string out = zttest::RunTool({"xwininfo", "-id", xid}, std::string(), 10).out;
    return wxSize(std::stoi(out.substr(out.find("Width:") + 6)),
                  std::stoi(out.substr(out.find("Height:") + 7)));
  };
  // The X window grows by what the client area grows (the menu bar aside).
  const wxSize before = xwininfoSize();
  const wxSize size = guide.window->GetClientSize();
  guide.window->SetClientSize(size.x + 200, size.y + 100);
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    return xwininfoSize() == wxSize(before.x + 200, before.y + 100);
  })) << xwininfoSize().x
      << " x " << xwininfoSize().y;
  zttest::RunEventsUntil([&] { return rect(10156).width == book.width + 200; });
  EXPECT_EQ(rect(10156).width, book.width + 200);
  EXPECT_EQ(rect(10156).height, book.height + 100);
  EXPECT_EQ(rect(10172).width, info.width + 200);
  EXPECT_EQ(rect(10172).height, info.height);
  EXPECT_EQ(rect(10141).x - guide.window->GetScreenPosition().x,
            start.x - guide.window->GetScreenPosition().x);
  EXPECT_EQ(rect(10141).width, start.width);
  EXPECT_EQ(rect(10171).y - logo.y, 100);
}

TEST(ZtwxOrvGuideDlgTest, WindowOnTopSetsAndClearsTheAboveState) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->mDisplayName = "OnTop Probe";
  guide.window->UpdateWindowTitle();
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  const std::string id =
      zttest::RunTool({"xdotool", "search", "--name", "OnTop Probe"}, std::string(), 10).out;
  ASSERT_FALSE(id.empty());
  const std::string xid = id.substr(0, id.find('\n'));
  const auto above = [&] {
    return zttest::RunTool({"xprop", "-id", xid, "_NET_WM_STATE"}, std::string(), 10)
               .out.find("_NET_WM_STATE_ABOVE") != std::string::npos;
  };
  auto* panel = dynamic_cast<wxZtOrvPanel*>(guide.window->Book()->GetPage(9));
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->WindowOnTop(true) & wxSTAY_ON_TOP, 0);
  EXPECT_TRUE(zttest::RunEventsUntil(above));
  EXPECT_EQ(panel->WindowOnTop(false) & wxSTAY_ON_TOP, 0);
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return !above(); }));
}

// The Setup entry opens the settings mode the user chose last, by a mode
// toggle or, at a new start, as the library gives it back with the
// display's stored settings; the two Easy Mode pages follow the method.
TEST(ZtwxOrvGuideDlgTest, TheSetupEntryOpensTheSettingsModeLastChosen) {
  ZT_REQUIRE_GUI();
  const struct {
    std::vector<int> toggles;  // clicked, in turn
    const char* stored;        // the library's stored mode ("": none sent)
    int startMode;
    int page;
  } cases[] = {
      {{}, "", 0, 1},
      {{}, "Advanced", 0, 3},
      {{}, "Reference", MCSettingsPanel, 4},
      {{}, "Easy", MCSettingsPanel, 2},
      {{}, "Unknown", 0, 1},
      {{10068}, "", 0, 3},
      {{10069}, "", 0, 4},
      {{10068, 10066}, "", 0, 1},
      {{10069, 10067}, "", MCSettingsPanel, 2},
      {{10067}, "", 0, 1},  // Easy Mode 2 serves the DDC/CI method only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.toggles.size()));
    zttest::TestGuide guide;
    for (int id : c.toggles) zttest::TestGuide::Fire(guide.window, id, wxEVT_TOGGLEBUTTON);
    if (*c.stored) guide.Deliver(MCSettingsParam, 0, (std::string("OrvSettingsMode\t") + c.stored).c_str());
    guide.window->mStartMode = c.startMode;
    guide.window->DoChangeSelection(0, 0, 0, 0);
    zttest::TestGuide::Fire(guide.window, 10142);
    EXPECT_EQ(guide.window->CurrentPage(), c.page);
  }
}

// The library answers the Setup entry with the start page's command (its
// settings and start pages share it): the settings page shown keeps the
// information text of its mode, while the start page gets the welcome text.
TEST(ZtwxOrvGuideDlgTest, TheSettingsPageKeepsItsInformationWhenTheLibraryAnswers) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  const auto info = [&] { return std::string(ZtwxItem(guide.window, 10172).GetText().c_str()); };
  zttest::TestGuide::Fire(guide.window, 10142);
  guide.Deliver(MCSettingsPanel, 0);
  EXPECT_EQ(guide.window->CurrentPage(), 1);
  EXPECT_EQ(info(), "Easy Mode Setup");
  zttest::TestGuide::Fire(guide.window, 10068, wxEVT_TOGGLEBUTTON);
  guide.Deliver(MCSettingsPanel, 0);
  EXPECT_EQ(info(), "Advanced Mode Setup");
  // Reference Mode's page names its own mode.
  zttest::TestGuide::Fire(guide.window, 10069, wxEVT_TOGGLEBUTTON);
  guide.Deliver(MCSettingsPanel, 0);
  EXPECT_EQ(info(), "Reference Mode Setup");
  zttest::TestGuide::Fire(guide.window, 10140);
  guide.Deliver(MCSettingsPanel, 0);
  EXPECT_EQ(guide.window->CurrentPage(), 0);
  EXPECT_EQ(info(), "Welcome Info");
}

// A navigation click during a calibration run asks first: "No" stays with
// the run (nothing is sent), "Yes" stops it and goes on. Elsewhere, or
// without a run, nothing is asked.
TEST(ZtwxOrvGuideDlgTest, LeavingARunningCalibrationAsksFirst) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.Deliver(MCCalibrationPanel, 0);
  guide.Deliver(MCAutoStartStopName, 5, "Stop");
  ASSERT_EQ(guide.window->CurrentPage(), 9);
  ASSERT_TRUE(guide.window->mMeasuring);
  // Start, the Calibration entry itself, and the gamut view, which leaves
  // the library's page as it is.
  // The run takes no step (no heartbeat) while the box is up.
  wxTimer& heartbeat = ZtwxApp::Instance()->Heartbeat();
  ASSERT_TRUE(heartbeat.IsRunning());
  for (int entry : {10140, 10150, 10160}) {
    SCOPED_TRACE(entry);
    zttest::DialogAnswer no("^Question$", {"sleep:600", "Escape"});
    zttest::TestGuide::Fire(guide.window, entry);
    EXPECT_TRUE(no.Wait());
    EXPECT_TRUE(guide.library.Calls().empty());
    EXPECT_EQ(guide.window->CurrentPage(), 9);
  }
  EXPECT_TRUE(heartbeat.IsRunning());
  {
    zttest::DialogAnswer yes("^Question$", {"alt+y"});
    zttest::TestGuide::Fire(guide.window, 10148);
    EXPECT_TRUE(yes.Wait());
  }
  EXPECT_EQ(guide.Sent(), (Sent{M(MCAutoStartStop, 42, 0), M(MCGoToPanel, 42, MCWhitePointPanel)}));
  // The run has ended (the library's answer): no question.
  guide.Deliver(MCAutoStartStopName, 6, "Start");
  ASSERT_FALSE(guide.window->mMeasuring);
  // The answered boxes gone from the screen first.
  zttest::RunEventsUntil([] { return false; }, 300);
  zttest::DialogAnswer unexpected("^Question$", {"Escape"}, 100, 2);
  zttest::TestGuide::Fire(guide.window, 10148);
  EXPECT_FALSE(unexpected.Wait());
  // A measurement of another page is not asked about here.
  guide.Deliver(MCTestPanel, 0);
  guide.Deliver(MCAutoStartStopName, 5, "Stop");
  zttest::DialogAnswer elsewhere("^Question$", {"Escape"}, 100, 2);
  zttest::TestGuide::Fire(guide.window, 10148);
  EXPECT_FALSE(elsewhere.Wait());
}

// Help > Save support data: the file the user chose in the chooser goes to
// the library, and once written the line says where it went; a save the
// library refused (and showed why) leaves the line alone.
TEST(ZtwxOrvGuideDlgTest, SavingSupportDataSaysWhereItWent) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  const zttest::TempFolder folder;
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    const std::string path = folder.Path(refused ? "refused.txt" : "support.txt");
    guide.Deliver(ZtInfoBox, 0, "Before");
    if (refused) guide.library.FailOn(ZtSaveSupportData, 17);
    zttest::DialogAnswer chooser("^Select a file$", {"ctrl+a", "type:" + path, "Return"});
    wxCommandEvent menu(wxEVT_MENU, ZtSaveSupportData);
    guide.window->ProcessWindowEvent(menu);
    EXPECT_TRUE(chooser.Wait());
    const std::string sent = M(ZtSaveSupportData, 0, 0, path);
    const std::vector<std::string> calls = guide.Sent();
    EXPECT_NE(std::find(calls.begin(), calls.end(), sent), calls.end()) << sent;
    EXPECT_EQ(zttest::Label(guide.window, 10172),
              refused ? "Before" : "The support data was saved to " + path + ".");
    guide.library.Clear();
  }
}

// Help > Save support data over an earlier file: the chooser takes the name
// without a question of its own, the program asks once, No the default. No
// (Return) keeps the file, sends nothing to the library and says so on the
// line; Yes sends the save and the line names the file.
TEST(ZtwxOrvGuideDlgTest, SupportDataOverAnEarlierFileIsAskedOnceByTheProgram) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  const zttest::TempFolder folder;
  const std::string path = folder.Path("SupportData.txt");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    zttest::WriteFile(path, "earlier");
    zttest::DialogAnswer chooser("^Select a file$", {"ctrl+a", "type:" + path, "Return"});
    zttest::DialogAnswer question("^Question$", {yes ? "alt+y" : "Return"});
    wxCommandEvent menu(wxEVT_MENU, ZtSaveSupportData);
    guide.window->ProcessWindowEvent(menu);
    EXPECT_TRUE(chooser.Wait());
    EXPECT_TRUE(question.Wait());
    const auto sent = guide.library.CallsOf(ZtSaveSupportData);
    EXPECT_EQ(zttest::ReadFile(path), "earlier");
    if (yes) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].text, path);
      EXPECT_EQ(zttest::Label(guide.window, 10172), "The support data was saved to " + path + ".");
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(zttest::Label(guide.window, 10172),
                "The support data was not saved: " + path + " holds an earlier file.");
    }
    guide.library.Clear();
  }
}

// The chooser proposes "SupportData" as a text file: accepted as it is, the
// file sent (and named by the line) is SupportData.txt, the file the
// library writes.
TEST(ZtwxOrvGuideDlgTest, TheProposedSupportDataFileIsTheOneNamed) {
  ZT_REQUIRE_GUI();
  const zttest::TempHome home;
  zttest::TestGuide guide;
  guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  zttest::DialogAnswer chooser("^Select a file$", {"Return"});
  wxCommandEvent menu(wxEVT_MENU, ZtSaveSupportData);
  guide.window->ProcessWindowEvent(menu);
  EXPECT_TRUE(chooser.Wait());
  const auto sent = guide.library.CallsOf(ZtSaveSupportData);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::filesystem::path(sent[0].text).filename(), "SupportData.txt") << sent[0].text;
  EXPECT_EQ(zttest::Label(guide.window, 10172), "The support data was saved to " + sent[0].text + ".");
}

}  // namespace ztwxorvguidedlg_test
