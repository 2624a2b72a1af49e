#include "framework/ZtwxPlacement.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "ZtSystem/ZtRect.h"
#include "framework/ZtwxCustomButton.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtStderrCapture.h"

namespace ztwxplacement_test {

// The geometry of a window as the X server has it (xwininfo), by title.
struct Geometry {
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
};

int Field(const std::string& out, const std::string& label) {
  const size_t at = out.find(label);
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + label.size()));
}

Geometry ServerGeometry(const std::string& title) {
  const zttest::ToolResult info = zttest::RunTool({"xwininfo", "-name", title}, std::string(), 10);
  return Geometry{Field(info.out, "Absolute upper-left X:"), Field(info.out, "Absolute upper-left Y:"),
                  Field(info.out, "Width:"), Field(info.out, "Height:")};
}

// A borderless frame (its client area is the whole window) at a start place.
class ZtwxPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zttest::GuiEnvironment::Missing().empty()) return;
    MakeFrame();
  }
  void TearDown() override { DestroyFrame(); }

  void MakeFrame() {
    frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(50, 60), wxSize(400, 300), wxBORDER_NONE);
    new wxPanel(frame);
    frame->Show();
    zttest::RunEventsUntil([this] { return ServerGeometry(title).width == 400; });
  }
  void DestroyFrame() {
    if (frame) frame->Destroy();
    frame = nullptr;
    zttest::RunEventsUntil([] { return true; });
  }

  // Lets the server and the window manager follow, then reads the geometry;
  // waits long enough for a machine loaded by other work (a settled geometry
  // returns at once).
  Geometry Settled(int x, int y, int width = -1, int height = -1) {
    Geometry g;
    zttest::RunEventsUntil(
        [&] {
          g = ServerGeometry(title);
          return g.x == x && g.y == y && (width < 0 || g.width == width) &&
                 (height < 0 || g.height == height);
        });
    return g;
  }

  const std::string title = "Placement";
  wxFrame* frame = nullptr;
};

TEST_F(ZtwxPlacementTest, TheSimulatedDisplaysHoldUnderX) {
  ZT_REQUIRE_GUI();
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  ASSERT_EQ(monitors->GetCount(), 2);
  const ZtRect expected[] = {ZtRect(0, 0, 1920, 1200), ZtRect(1920, 0, 3200, 1024)};
  for (int i = 0; i < 2; ++i) {
    ZtRect rect;
    monitors->GetRect(i, rect);
    EXPECT_EQ(rect.Left(), expected[i].Left());
    EXPECT_EQ(rect.Top(), expected[i].Top());
    EXPECT_EQ(rect.Right(), expected[i].Right());
    EXPECT_EQ(rect.Bottom(), expected[i].Bottom());
  }
  // A card table set through the gamma layer lands in the simulation's
  // controls (Xvfb has no gamma), and reads back.
  std::unique_ptr<ZtGamma> gamma(ZtGamma::New());
  gamma->SetMonitorIndex(1);
  gamma->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0), ZtVector(3, ZtSpace::RGB, 255.0, 240.0, 230.0),
              ZtVector(3, ZtSpace::RGB, 2.2, 2.2, 2.2));
  gamma->Set();
  EXPECT_FALSE(ZtMonitorSimulation().GetString("VideoCardGamma", ZtString(), 1).isEmpty());
  EXPECT_TRUE(ZtMonitorSimulation().GetString("VideoCardGamma", ZtString(), 0).isEmpty());
  std::unique_ptr<ZtGamma> read(ZtGamma::New());
  read->SetMonitorIndex(1);
  read->Get();
  for (int c = 0; c < 3; ++c) {
    for (int i : {0, 128, 255}) EXPECT_EQ(read->GetValue(c, i), gamma->GetValue(c, i)) << c << " " << i;
  }
}

// A stored geometry and where the window ends up.
struct StoredCase {
  const char* name;
  int x, y, width, height;
  Geometry expected;
};

TEST_F(ZtwxPlacementTest, StoredGeometriesApplyOnlyWhenPlausible) {
  ZT_REQUIRE_GUI();
  int sw = 0;
  int sh = 0;
  wxDisplaySize(&sw, &sh);
  ASSERT_EQ(sw, 3200);
  ASSERT_EQ(sh, 1200);
  const StoredCase cases[] = {
      {"plain", 100, 200, 500, 400, {100, 200, 500, 400}},
      {"y 0 becomes 20", 100, 0, 500, 400, {100, 20, 500, 400}},
      {"too high", 100, 30, 500, 5000, {100, 30, 500, 1160}},
      {"only the bottom left inside", -300, 100, 500, 400, {-300, 100, 500, 400}},
      // Refused: the window keeps the place it was made at.
      {"on a display that is gone", 4000, 2000, 500, 400, {50, 60, 400, 300}},
      {"no width", 10, 10, 0, 400, {50, 60, 400, 300}},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A stored geometry is applied to a window just made, as a window
    // restoring its place is; a window the previous case had made as tall
    // as the screen sometimes kept that height under load.
    DestroyFrame();
    MakeFrame();
    ZtwxSetSizeAndPosition(frame, c.x, c.y, c.width, c.height);
    const Geometry g = Settled(c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    EXPECT_EQ(g.x, c.expected.x);
    EXPECT_EQ(g.y, c.expected.y);
    EXPECT_EQ(g.width, c.expected.width);
    EXPECT_EQ(g.height, c.expected.height);
  }
  ZtwxSetSizeAndPosition(nullptr, 1, 1, 1, 1);
}

TEST_F(ZtwxPlacementTest, WindowsMoveToADisplayAndKnowTheirDisplay) {
  ZT_REQUIRE_GUI();
  frame->SetSize(400, 300);
  ZtwxMoveToMonitor(frame, 1);
  Geometry g = Settled((1920 + 3200 - 400) / 2, (0 + 1024 - 300) / 2);
  EXPECT_EQ(g.x, 2360);
  EXPECT_EQ(g.y, 362);
  // The toolkit learns the place from the window manager's notice, which
  // on a loaded machine comes after the server has the window there.
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return wxWindowToMonitorID(frame) == 1; }))
      << wxWindowToMonitorID(frame);
  for (int display : {2, -1}) {
    ZtwxMoveToMonitor(frame, display);
    ZtwxMoveToMonitorFullScreen(frame, display);
  }
  g = Settled(2360, 362);
  EXPECT_EQ(g.x, 2360);
  EXPECT_EQ(g.width, 400);
  ZtwxMoveToMonitor(frame, 0);
  g = Settled(760, 450);
  EXPECT_EQ(g.x, 760);
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return wxWindowToMonitorID(frame) == 0; }))
      << wxWindowToMonitorID(frame);
  // The centre below the right display, in no display: 0.
  frame->SetSize(2400, 1050, 400, 100);
  Settled(2400, 1050, 400, 100);
  EXPECT_EQ(wxWindowToMonitorID(frame), 0);
  ZtwxMoveToMonitorFullScreen(frame, 1);
  g = Settled(1920, 0, 1280, 1024);
  EXPECT_EQ(g.x, 1920);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.width, 1280);
  EXPECT_EQ(g.height, 1024);
  EXPECT_EQ(wxWindowToMonitorID(nullptr), 0);
}

// A window not shown yet (the guide window while the library builds it):
// its display and its children's places come from where it was put, and
// the toolkit has nothing to complain about on standard error.
TEST_F(ZtwxPlacementTest, AWindowNotShownYetKnowsItsDisplayQuietly) {
  ZT_REQUIRE_GUI();
  auto* hidden = new wxFrame(nullptr, wxID_ANY, "Not shown", wxPoint(2200, 100), wxSize(400, 300));
  auto* child = new wxPanel(hidden, wxID_ANY, wxPoint(10, 20), wxSize(50, 40));
  const zttest::StderrCapture errors;
  EXPECT_EQ(wxWindowToMonitorID(hidden), 1);
  const wxRect rect = ZtwxScreenRect(child);
  EXPECT_EQ(rect.GetSize(), wxSize(50, 40));
  EXPECT_EQ(rect.GetTopLeft(), wxPoint(2200, 100) + hidden->GetClientAreaOrigin() + wxPoint(10, 20));
  EXPECT_EQ(ZtwxScreenRect(hidden), wxRect(2200, 100, 400, 300));
  EXPECT_EQ(errors.Text(), "");
  hidden->Destroy();
}

// A move asked for counts at once, before the window manager has carried
// it out (the window's move handlers tell the library the new display).
TEST_F(ZtwxPlacementTest, AWindowIsOnTheDisplayItWasJustMovedTo) {
  ZT_REQUIRE_GUI();
  frame->SetSize(400, 300);
  ZtwxMoveToMonitor(frame, 0);
  Settled(760, 450);
  ASSERT_EQ(wxWindowToMonitorID(frame), 0);
  frame->Move(2000, 100);
  EXPECT_EQ(wxWindowToMonitorID(frame), 1);
  frame->Move(100, 100);
  EXPECT_EQ(wxWindowToMonitorID(frame), 0);
}

// A font, an adjustment, and the size that results.
struct FontCase {
  int size;
  int percent;
  int pointSize;
  int expected;
};

TEST_F(ZtwxPlacementTest, FontsScaleAndChange) {
  ZT_REQUIRE_GUI();
  const FontCase cases[] = {
      {13, 150, 0, 20}, {13, 100, 0, 13}, {13, 0, 0, 13}, {13, 100, 10, 10},
      {13, 50, 10, 5},  {13, 0, 9, 9},    {7, 33, 0, 2},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.percent) + " " +
                 std::to_string(c.pointSize));
    const wxFont base(wxFontInfo(c.size));
    EXPECT_EQ(AdjustFont(base, c.percent, c.pointSize, 0, 0, 0, false, wxString()).GetPointSize(),
              c.expected);
  }
  const wxFont changed = AdjustFont(wxNullFont, 150, 0, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC,
                                    wxFONTWEIGHT_BOLD, true, wxString());
  EXPECT_EQ(changed.GetPointSize(), 18);  // an invalid font starts from 12 points
  EXPECT_EQ(changed.GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(changed.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_TRUE(changed.GetUnderlined());
  AdjustWindowFont(frame, 100, 11, 0, 0, 0, false, wxString());
  EXPECT_EQ(frame->GetFont().GetPointSize(), 11);
  AdjustWindowFont(nullptr, 100, 11, 0, 0, 0, false, wxString());
  SetMonospacedFont(frame, 10);
  EXPECT_TRUE(frame->GetFont().IsFixedWidth());
  EXPECT_EQ(frame->GetFont().GetPointSize(), 10);
}

TEST_F(ZtwxPlacementTest, StandardShortcutsReachTheWindow) {
  ZT_REQUIRE_GUI();
  std::vector<int> commands;
  frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& e) { commands.push_back(e.GetId()); });
  ZtwxInitAccelerator(frame);
  ZtwxInitAccelerator(frame, nullptr, 3);  // no entries: nothing changes
  frame->Raise();
  frame->SetFocus();
  for (const char* key : {"F1", "ctrl+w"}) {
    const size_t before = commands.size();
    ASSERT_EQ(zttest::RunTool({"xdotool", "search", "--name", "^" + title + "$", "windowactivate", "--sync",
                               "key", "--clearmodifiers", key},
                              std::string(), 10)
                  .exitCode,
              0);
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return commands.size() > before; })) << key;
  }
  EXPECT_EQ(commands, (std::vector<int>{kZtwxHelpCommand, kZtwxCloseCommand}));
}

TEST_F(ZtwxPlacementTest, TheOwnerDrawnButtonQueuesItsClick) {
  ZT_REQUIRE_GUI();
  auto* button = static_cast<ZtwxCustomButton*>(wxCreateDynamicObject("ZtwxCustomButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kIdle);
  ASSERT_TRUE(button->Create(frame->GetChildren().front(), 4242, wxPoint(10, 10), wxSize(120, 50)));
  button->SetLabel("Go");
  std::vector<int> clicks;
  frame->GetChildren().front()->Bind(wxEVT_BUTTON,
                                     [&clicks](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
  const auto mouse = [button](wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  };
  // Press and release inside: one click, queued rather than sent at once.
  mouse(wxEVT_ENTER_WINDOW);
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kMouseOver);
  mouse(wxEVT_LEFT_DOWN);
  mouse(wxEVT_LEFT_DOWN);  // a second press keeps it pressed
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kPressed);
  mouse(wxEVT_LEFT_UP);
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kIdle);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(zttest::RunEventsUntil([&clicks] { return !clicks.empty(); }));
  EXPECT_EQ(clicks, std::vector<int>{4242});
  // Press, leave, release: no click.
  mouse(wxEVT_LEFT_DOWN);
  mouse(wxEVT_LEAVE_WINDOW);
  mouse(wxEVT_LEFT_UP);
  zttest::RunEventsUntil([] { return false; }, 100);
  EXPECT_EQ(clicks.size(), 1u);
  // Disabled: presses and entering are ignored; enabling makes it idle.
  button->Enable(false);
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kDisabled);
  mouse(wxEVT_ENTER_WINDOW);
  mouse(wxEVT_LEFT_DOWN);
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kDisabled);
  button->Enable(true);
  EXPECT_EQ(button->GetState(), ZtwxCustomButton::kIdle);
  button->SetValue(3);
  EXPECT_EQ(button->GetValue(), 3);
  // A real click through the X server.
  frame->Raise();
  const wxPoint centre = button->GetScreenRect().GetPosition() + wxPoint(60, 25);
  zttest::RunTool(
      {"xdotool", "mousemove", "--sync", std::to_string(centre.x), std::to_string(centre.y), "click", "1"},
      std::string(), 10);
  EXPECT_TRUE(zttest::RunEventsUntil([&clicks] { return clicks.size() == 2; }));
}

// Hidden, a window is not on the screen; shown, it is once the window manager
// has mapped it, and its frame is the one the window manager published
// (xprop reads it); a borderless window the window manager leaves unframed.
TEST(ZtwxMappedOnScreenTest, AWindowIsOnTheScreenOnceMappedWithTheWindowManagersFrame) {
  ZT_REQUIRE_GUI();
  EXPECT_FALSE(ZtwxMappedOnScreen(nullptr));
  auto* framed = new wxFrame(nullptr, wxID_ANY, "Mapped Probe", wxPoint(100, 100), wxSize(300, 200));
  wxSize frame(-1, -1);
  EXPECT_FALSE(ZtwxMappedOnScreen(framed, &frame));
  EXPECT_EQ(frame, wxSize(0, 0));
  ASSERT_TRUE(zttest::ShowSettled(framed));
  EXPECT_TRUE(ZtwxMappedOnScreen(framed, &frame));
  const std::string xid = std::to_string(zttest::XWindowOf(framed));
  const std::string extents = zttest::RunTool({"xprop", "-id", xid, "_NET_FRAME_EXTENTS"}, "", 10).out;
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                        &bottom),
            4)
      << extents;
  EXPECT_GT(top, 0);
  EXPECT_EQ(frame, wxSize(left + right, top + bottom));
  framed->Hide();
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return !ZtwxMappedOnScreen(framed); }));
  framed->Destroy();

  auto* bare =
      new wxFrame(nullptr, wxID_ANY, "Bare Probe", wxPoint(100, 100), wxSize(300, 200), wxBORDER_NONE);
  bare->Show();
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return ZtwxMappedOnScreen(bare, &frame); }));
  EXPECT_EQ(frame, wxSize(0, 0));
  bare->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

}  // namespace ztwxplacement_test
