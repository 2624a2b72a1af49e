/*
 * Tests the full-screen measuring window, first its placing arithmetic alone, then the live window
 * driven by a scripted library. Dialog pairs that library with one window, gives it time to fill
 * 1920 by 1200, and drops the calls made so far. A test then pushes messages in and looks at the
 * patch, the text line or the button box, or works buttons and keys and reads the calls that went
 * out. The live tests end with Close, so that the next one starts without the last one's window.
 */
#include "ZtwxFullMoniMeasureDlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include <string>
#include <utility>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxPlacement.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxfullmonimeasuredlg_test {

// Corners follow from centres. Method 0 puts nine places on the quarter lines: place 0 centres on
// 1920/4 = 480 and 1200/4 = 300, and taking off half of a 300 patch gives 330, 150. Method 1
// centres them in 3 by 3 cells: 1920/6 - 150 = 170 and 1200/6 - 150 = 50. With 25 places on 1000
// by 1000 a cell is 200 wide, so place 0 would start at 100 - 150 = -50 and is held at 0, and
// place 24 at 750 is held at 700.
TEST(ZtwxFullMoniMeasureDlgTest, PatchPositionsFollowCountAndMethod) {
  const struct {
    int count;
    int method;
    int width;
    int height;
    int index;
    wxPoint corner;
    wxSize patch;
  } cases[] = {
      {9, 0, 1920, 1200, 0, wxPoint(330, 150), wxSize(300, 300)},
      {9, 0, 1920, 1200, 8, wxPoint(1290, 750), wxSize(300, 300)},
      {9, 1, 1920, 1200, 4, wxPoint(810, 450), wxSize(300, 300)},
      {9, 1, 1920, 1200, 0, wxPoint(170, 50), wxSize(300, 300)},
      {25, 1, 1000, 1000, 0, wxPoint(0, 0), wxSize(300, 300)},       // cells narrower than the patch
      {25, 1, 1000, 1000, 24, wxPoint(700, 700), wxSize(300, 300)},  // kept on the area
      {9, 0, 1920, 1200, 4, wxPoint(910, 550), wxSize(100, 100)},
      {0, 0, 1920, 1200, 0, wxPoint(810, 450), wxSize(300, 300)},  // no grid: one position
      {-4, 1, 1920, 1200, 0, wxPoint(810, 450), wxSize(300, 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.method) + " " + std::to_string(c.index));
    // PositionOn may rewrite the size it is handed: method 1 must turn 50 by 60 into 300 by 300,
    // while method 0 must leave the caller's size as it was.
    wxSize patch = c.method == 1 ? wxSize(50, 60) : c.patch;
    EXPECT_EQ(
        ZtwxFullMoniMeasureDlg::PositionOn(wxSize(c.width, c.height), c.count, c.method, patch, c.index),
        c.corner);
    EXPECT_EQ(patch, c.patch);
  }
}

// The window is held by a plain pointer and not deleted here; the library's close message ends it,
// so a test calls Close last and leaves dialog alone afterwards.
struct Dialog {
  explicit Dialog(long id, int display = 0) : library(), dialog(new ZtwxFullMoniMeasureDlg(nullptr, id)) {
    ZtwxMoveToMonitorFullScreen(dialog, display);
    zttest::ShowSettled(dialog);
    zttest::RunEventsUntil([&] { return dialog->GetClientSize() == wxSize(1920, 1200); });
    library.Clear();
  }
  void Deliver(long command, long data, const char* text = "", long data2 = 0) {
    library.Push(command, data, text, dialog->GetRefID(), data2);
    library.Run();
  }
  void Close() {
    Deliver(ZtClose, 0);
    // The condition never holds, so events run for the whole span and the window has time to go.
    zttest::RunEventsUntil([] { return false; }, 200);
  }

  // Declared before dialog, so it is constructed first and the window finds its library when it is
  // made.
  zttest::ScriptedLibrary library;
  ZtwxFullMoniMeasureDlg* dialog;
};

TEST(ZtwxFullMoniMeasureDlgTest, ThePatchMovesSizesAndColoursByTheLibrarysMessages) {
  ZT_REQUIRE_GUI();
  Dialog d(901);
  ASSERT_EQ(d.dialog->GetClientSize(), wxSize(1920, 1200));
  ZtwxMeasurePane* pane = d.dialog->Pane();
  d.Deliver(ZtSetMonitorMeasurePaneDim, 0, "200 100");
  // Place 0 centres on 480, 300 as in method 0 with nine places, so a 200 by 100 patch starts at
  // 380, 250.
  d.Deliver(ZtSetMonitorMeasurePoint, 0);
  EXPECT_EQ(pane->GetSize(), wxSize(200, 100));
  EXPECT_EQ(pane->GetPosition(), wxPoint(380, 250));
  // A size needs two positive numbers; anything else keeps the last good one.
  const char* ignored[] = {"0 100", "-5 10", "x y", ""};
  for (const char* size : ignored) d.Deliver(ZtSetMonitorMeasurePaneDim, 0, size);
  EXPECT_EQ(d.dialog->PatchSize(), wxSize(200, 100));
  // Data carries the number of places and data2 the method. Method 1 replaces the 200 by 100 patch
  // with its own 300 by 300, centred on 960, 600 for place 4.
  d.Deliver(ZtSetMonitorMeasureMethod, 9, "", 1);
  d.Deliver(ZtSetMonitorMeasurePoint, 4);
  EXPECT_EQ(pane->GetSize(), wxSize(300, 300));
  EXPECT_EQ(pane->GetPosition(), wxPoint(810, 450));
  d.Deliver(ZtMeasureMonitorStartStopName, 0, "Stop");
  EXPECT_EQ(zttest::Label(d.dialog, 5100), "Stop");
  d.Close();
}

// What the library says to the window stands in its own line beside the
// buttons, read by a screen reader, and no box covers the patch.
TEST(ZtwxFullMoniMeasureDlgTest, TheLibrarysWordsStandInTheWindowsLine) {
  ZT_REQUIRE_GUI();
  Dialog d(906);
  const std::pair<long, const char*> said[] = {
      {34, "Measuring device connected!"},
      {0, "Place the instrument on the circle and press Measure: place 1 of 9."}};
  for (const auto& [key, text] : said) {
    // Anything that did show up as a box is closed, and the test fails.
    zttest::DialogAnswer box("^(Information|Alert)$", {"Escape"}, 100, 3);
    d.Deliver(ZtInfoBox, key, text);
    EXPECT_FALSE(box.Wait()) << text;
  }
  wxWindow* line = d.dialog->FindWindow(5102);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(zttest::Label(d.dialog, 5102),
            "Place the instrument on the circle and press Measure: place 1 of 9.");
  // A screen reader is told each, where the keyboard is (on Measure): the
  // two said in one step together, in turn.
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(d.dialog);
    return announcer && announcer->TellCount() > 0;
  }));
  EXPECT_EQ(
      ZtwxAnnouncer::Of(d.dialog)->Told(),
      "Measuring device connected! Place the instrument on the circle and press Measure: place 1 of 9.");
  EXPECT_EQ(zttest::AccessibleName(line),
            "Place the instrument on the circle and press Measure: place 1 of 9.");
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return line->IsShownOnScreen() && line->GetSize().x > 100; }));
  d.Close();
}

// Measure and Close ask the library; Escape, wherever the keyboard is in
// the window, asks as Close does.
TEST(ZtwxFullMoniMeasureDlgTest, ButtonsAndEscapeAskTheLibrary) {
  ZT_REQUIRE_GUI();
  Dialog d(902);
  zttest::TestGuide::Fire(d.dialog, 5100);
  zttest::TestGuide::Fire(d.dialog, 5101);
  ASSERT_TRUE(zttest::ActivateForKeys(d.dialog));
  // Heartbeats are left out because they would upset the exact list compared below.
  const auto sent = [&] {
    std::vector<std::string> messages;
    for (const auto& c : d.library.Calls())
      if (c.command != ZtHeartbeat) messages.push_back(zttest::M(c.command, c.target, c.data, c.text));
    return messages;
  };
  // The window is still there after the Close button: it only asks, and goes when the library
  // answers.
  zttest::PressKey("Escape");
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return sent().size() >= 3; }));
  EXPECT_EQ(sent(), (std::vector<std::string>{zttest::M(ZtMeasureMonitorStartStop, 902, 0),
                                              zttest::M(ZtClose, 902, 0), zttest::M(ZtClose, 902, 0)}));
  d.Close();
}

TEST(ZtwxFullMoniMeasureDlgTest, TheMenuBarReturnsWhenTheLastDialogCloses) {
  ZT_REQUIRE_GUI();
  EXPECT_TRUE(zttest::MenuBarShown());
  Dialog first(903);
  Dialog second(904);
  EXPECT_FALSE(zttest::MenuBarShown());
  first.Close();
  EXPECT_FALSE(zttest::MenuBarShown());
  second.Close();
  EXPECT_TRUE(zttest::MenuBarShown());
}

TEST(ZtwxFullMoniMeasureDlgTest, ThePatchOverTheButtonBoxMovesItOnce) {
  ZT_REQUIRE_GUI();
  Dialog d(905);
  const wxPoint before = dButtonBox->GetPosition();
  // Method 1 with one position: the patch in the middle, far from the box.
  d.Deliver(ZtSetMonitorMeasureMethod, 9, "", 0);
  d.Deliver(ZtSetMonitorMeasurePoint, 0);
  EXPECT_EQ(dButtonBox->GetPosition(), before);
  // A patch as large as the window covers the box, which moves away.
  d.Deliver(ZtSetMonitorMeasurePaneDim, 0, "1920 1200");
  // One place under method 0, which keeps the patch size just sent; method 1 would bring it back
  // to 300 by 300.
  d.Deliver(ZtSetMonitorMeasureMethod, 1, "", 0);
  d.Deliver(ZtSetMonitorMeasurePoint, 0);
  const wxPoint moved = dButtonBox->GetPosition();
  EXPECT_NE(moved, before);
  d.Deliver(ZtSetMonitorMeasurePaneDim, 0, "300 300");
  d.Deliver(ZtSetMonitorMeasurePoint, 0);
  EXPECT_EQ(dButtonBox->GetPosition(), moved);  // it stays
  d.Close();
}

}  // namespace ztwxfullmonimeasuredlg_test
