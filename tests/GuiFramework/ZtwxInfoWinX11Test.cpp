#include "framework/ZtwxInfoWin.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <memory>
#include <string>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxinfowin_test {

struct Geometry {
  int x = -1;
  int y = -1;
  int width = -1;
};

int Field(const std::string& out, const std::string& label) {
  const size_t at = out.find(label);
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + label.size()));
}

Geometry ServerGeometry() {
  const zttest::ToolResult info = zttest::RunTool({"xwininfo", "-name", "Info"}, std::string(), 10);
  return Geometry{Field(info.out, "Absolute upper-left X:"), Field(info.out, "Absolute upper-left Y:"),
                  Field(info.out, "Width:")};
}

std::string Text(ZtwxInfoWin* window) {
  return static_cast<wxStaticText*>(window->FindWindow(ZtwxInfoWin::kTextId))->GetLabel().ToStdString();
}

TEST(ZtwxInfoWinTest, NoticesStayAtTheTopRightOfTheMainDisplay) {
  ZT_REQUIRE_GUI();
  ZtwxInfoWin* window = ZtwxInfoWin::Instance();
  EXPECT_FALSE(window->IsShown());  // made hidden
  window->ShowInfo("Short", 0);
  ASSERT_TRUE(window->IsShown());
  EXPECT_EQ(Text(window), "Short");
  EXPECT_TRUE(window->Timer().IsRunning());
  EXPECT_TRUE(window->Timer().IsOneShot());
  EXPECT_EQ(window->Timer().GetInterval(), 5000);
  Geometry g;
  // The right edge 6 pixels from the right edge of display 0 (1920 wide),
  // not of the whole screen.
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    g = ServerGeometry();
    return g.width > 0 && g.x + g.width == 1914;
  })) << g.x << " + " << g.width;
  EXPECT_EQ(g.y, 5);
  const int shortWidth = g.width;
  // Above other windows.
  const zttest::ToolResult state = zttest::RunTool({"xprop", "-name", "Info", "_NET_WM_STATE"}, std::string(), 10);
  EXPECT_NE(state.out.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state.out;
  // A longer notice grows to the left; the time starts anew.
  window->ShowInfo((std::string(60, 'W') + "\nand a second line").c_str(), 0);
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    g = ServerGeometry();
    return g.width > shortWidth + 100 && g.x + g.width == 1914;
  })) << g.x << " + " << g.width;
  EXPECT_EQ(window->Timer().GetInterval(), 5000);
  window->ShowInfo("Stays", 1500);
  EXPECT_EQ(window->Timer().GetInterval(), 1500);
  window->ShowInfo("Until closed", -1);
  EXPECT_FALSE(window->Timer().IsRunning());
  EXPECT_EQ(Text(window), "Until closed");
  ZtwxInfoWin::Instance()->ShowInfo("", 0);
  EXPECT_EQ(Text(window), " ");
  // The time-out and the Close button hide it.
  wxTimerEvent tick(window->Timer());
  window->OnTimer(tick);
  EXPECT_FALSE(window->IsShown());
  window->ShowInfo("Again", 0);
  wxCommandEvent press(wxEVT_BUTTON, ZtwxInfoWin::kCloseId);
  press.SetEventObject(window->FindWindow(ZtwxInfoWin::kCloseId));
  window->FindWindow(ZtwxInfoWin::kCloseId)->GetEventHandler()->ProcessEvent(press);
  EXPECT_FALSE(window->IsShown());
  EXPECT_FALSE(window->Timer().IsRunning());
  EXPECT_EQ(ZtwxInfoWin::Instance(), window);  // kept for the next notice
}

// Notices shown on a loaded machine: the test's thread shares its core with
// busy loops, and the window manager's answers (the mapping, the moves) are
// held back while a short notice and then a longer one are shown, or only
// the longer one. Each comes up with its right edge 6 pixels from that of
// display 0, and stays there.
TEST(ZtwxInfoWinTest, SlowNoticesStillStandAtTheTopRight) {
  ZT_REQUIRE_GUI();
  const struct {
    int heldMs;  // how long the window manager is held back
    bool shortFirst;
  } cases[] = {{1500, true}, {1500, false}, {0, true}};
  const std::string longer = std::string(60, 'W') + "\nand a second line";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.heldMs) + (c.shortFirst ? " ms, short notice first" : " ms, long notice only"));
    ZtwxInfoWin* window = ZtwxInfoWin::Instance();
    window->Hide();
    {
      const zttest::BusyCore busy;
      std::unique_ptr<zttest::HeldWindowManager> held;
      if (c.heldMs > 0) held = std::make_unique<zttest::HeldWindowManager>(c.heldMs);
      if (c.shortFirst) {
        window->ShowInfo("Short", -1);
        zttest::RunEventsUntil([] { return false; }, 200);
      }
      window->ShowInfo(longer.c_str(), -1);
      zttest::RunEventsUntil([] { return false; }, 200);
    }
    Geometry g;
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      g = ServerGeometry();
      return g.width > 400 && g.x + g.width == 1914;
    })) << g.x << " + " << g.width;
    EXPECT_EQ(g.y, 5);
    // Nothing moves it afterwards.
    zttest::RunEventsUntil([] { return false; }, 500);
    g = ServerGeometry();
    EXPECT_EQ(g.x + g.width, 1914) << g.x << " + " << g.width;
  }
  ZtwxInfoWin::Instance()->Hide();
}

// Placed while hidden, a notice follows no size event once shown: a size
// change of the shown window (not by a notice of another size) leaves it
// where it stands.
TEST(ZtwxInfoWinTest, AShownNoticeFollowsNoSizeChange) {
  ZT_REQUIRE_GUI();
  ZtwxInfoWin* window = ZtwxInfoWin::Instance();
  window->Hide();
  window->ShowInfo("Placed", -1);
  Geometry g;
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    g = ServerGeometry();
    return g.width > 0 && g.x + g.width == 1914;
  })) << g.x << " + " << g.width;
  const int x = g.x;
  window->SetSize(window->GetSize() + wxSize(100, 0));
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    g = ServerGeometry();
    return g.width > 1914 - x + 50;
  })) << g.x << " + " << g.width;
  // Nothing moves it afterwards.
  zttest::RunEventsUntil([] { return false; }, 500);
  EXPECT_EQ(ServerGeometry().x, x);
  window->Hide();
}

TEST(ZtwxInfoWinTest, AClosedWindowIsForgottenAndTheNextNoticeMakesOne) {
  ZT_REQUIRE_GUI();
  ZtwxInfoWin::Instance()->ShowInfo("First", 0);
  ASSERT_TRUE(ZtwxInfoWin::Instance()->Close(true));
  EXPECT_EQ(ZtwxInfoWin::Existing(), nullptr);
  zttest::RunEventsUntil([] { return true; });
  // The library's notice 1017, its text under the key of its data.
  ZtwxApp::Instance()->DoMessage(ZtMessage(ZtInfoNotice, 0, 0, "Second"));
  ASSERT_NE(ZtwxInfoWin::Existing(), nullptr);
  EXPECT_TRUE(ZtwxInfoWin::Existing()->IsShown());
  EXPECT_EQ(Text(ZtwxInfoWin::Existing()), "Second");
  ZtwxApp::Instance()->DoMessage(ZtMessage(ZtInfoNotice, 4, 0, "For a window"));  // not for the application
  EXPECT_EQ(Text(ZtwxInfoWin::Existing()), "Second");
  ZtwxInfoWin::Existing()->Hide();
}

}  // namespace ztwxinfowin_test
