// What the measuring pages share, page by page: the start and stop label
// with the guide window kept on top, the patch colours in the measurement
// panes and the markers on the indicators, as the screen shows them.

#include "ZtwxOrvMeasuring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "framework/ZtwxColorPane.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxorvmeasuring_test {

struct MeasuringPage {
  const char* name;
  unsigned page;
  int pane;
  long colour;  // the pane's colour message
  int button;   // the start and stop button
  long label;   // its label message (0: the page has none of its own kind)
  int indicator;
  long quality;
};
const MeasuringPage kPages[] = {
    {"gamma", ZtwxOrvGuideDlg::kGammaPage, 10008, MCMeasGammaColor, 2, MCMeasGammaStartStopName, 10006,
     MCGammaQuality},
    {"white point", ZtwxOrvGuideDlg::kWhitepointPage, 10001, MCWPColor, 2, MCWPStartStopName, 10003,
     MCWPRedQuality},
    {"brightness", ZtwxOrvGuideDlg::kBrightnessPage, 10181, MCBrightnessColor, 10183,
     MCBrightnessStartStopName, 10182, MCBrightnessQuality},
    {"contrast", ZtwxOrvGuideDlg::kContrastPage, 10181, MCContrastColor, 10183, MCContrastStartStopName,
     10186, MCContrastQuality},
    {"calibration", ZtwxOrvGuideDlg::kCalibrationPage, 10024, MCAutoColor, 10034, 0, 0, 0},
};

// The guide window shown on one page under a title of its own.
struct ShownGuide {
  explicit ShownGuide(const MeasuringPage& p) : page(zttest::Page(guide, p.page)) {
    guide.window->SetTitle(wxString("Measuring Probe ") + p.name);
    guide.window->DoChangeSelection(p.page, 0, 0, 0);
    shown = zttest::ShowSettled(guide.window);
    guide.library.Clear();
  }
  // The guide window's X id (empty when xdotool finds none).
  std::string XId() const {
    const std::string out = zttest::RunTool({"xdotool", "search", "--onlyvisible", "--name",
                                             guide.window->GetTitle().ToStdString()},
                                            std::string(), 10)
                                .out;
    return out.substr(0, out.find('\n'));
  }
  bool Above(const std::string& xid) const {
    return zttest::RunTool({"xprop", "-id", xid, "_NET_WM_STATE"}, std::string(), 10)
               .out.find("_NET_WM_STATE_ABOVE") != std::string::npos;
  }
  // The pane's middle pixel on the screen once it shows the colour expected
  // (the last read otherwise).
  std::string Middle(int paneId, const std::string& expected) const {
    wxWindow* pane = page->FindWindow(paneId);
    return zttest::ScreenPixelOnce(pane, wxPoint(pane->GetSize().x / 2, pane->GetSize().y / 2), expected);
  }

  zttest::TestGuide guide;
  wxWindow* page = nullptr;
  bool shown = false;
};

TEST(ZtwxOrvMeasuringTest, WhileTheButtonReadsStopTheGuideStaysOnTop) {
  ZT_REQUIRE_GUI();
  for (const MeasuringPage& p : kPages) {
    if (p.label == 0) continue;
    SCOPED_TRACE(p.name);
    ShownGuide g(p);
    ASSERT_TRUE(g.shown);
    const std::string xid = g.XId();
    ASSERT_FALSE(xid.empty());
    g.guide.Deliver(p.label, 5, "Stop");
    EXPECT_EQ(g.page->FindWindow(p.button)->GetLabel(), "Stop");
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return g.Above(xid); }));
    g.guide.Deliver(p.label, 6, "Start");
    EXPECT_EQ(g.page->FindWindow(p.button)->GetLabel(), "Start");
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return !g.Above(xid); }));
    EXPECT_TRUE(g.guide.Sent().empty());
  }
}

TEST(ZtwxOrvMeasuringTest, ThePatchColourFillsThePaneAndATextThatIsNoColourChangesNothing) {
  ZT_REQUIRE_GUI();
  for (const MeasuringPage& p : kPages) {
    SCOPED_TRACE(p.name);
    ShownGuide g(p);
    ASSERT_TRUE(g.shown);
    g.guide.Deliver(p.colour, 0, "200 40 90");
    EXPECT_EQ(g.Middle(p.pane, "200 40 90"), "200 40 90");
    for (const char* bad : {"12 34", "red green blue", "12 34 x", ""}) {
      g.guide.Deliver(p.colour, 0, bad);
      // A repaint the text caused would have its turn meanwhile.
      zttest::RunEventsUntil([] { return false; }, 100);
      EXPECT_EQ(g.Middle(p.pane, "200 40 90"), "200 40 90") << bad;
    }
    EXPECT_TRUE(g.guide.Sent().empty());
  }
}

TEST(ZtwxOrvMeasuringTest, TheScreenShowsTheMarkerWhereTheQualityPutsItOnTheScale) {
  ZT_REQUIRE_GUI();
  ShownGuide g(kPages[0]);
  ASSERT_TRUE(g.shown);
  wxWindow* indicator = g.page->FindWindow(10006);
  // The marker's columns: the pixels of rows 5 to 14 that are not the
  // window's grey; its middle stands at (q + 100) / 200 of the 150 pixels of
  // the scale, kept inside it (the marker is 11 wide, its round edge
  // leaving the outer columns to the background).
  for (long q : {-100L, -35L, 0L, 40L, 100L}) {
    SCOPED_TRACE(q);
    g.guide.Deliver(MCGammaQuality, q);
    const double middle = std::min(std::max((q + 100) / 200.0 * 150.0, 5.5), 150 - 5.5);
    int first = -1;
    int last = -1;
    const auto marker = [&](const zttest::ScreenPixels& shot) {
      first = last = -1;
      for (int x = 0; x < 150; ++x) {
        for (int y = 5; y < 15; ++y) {
          if (shot.At(x, y) == "240 240 240") continue;
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
      return std::abs((first + last + 1) / 2.0 - middle) <= 1.0;
    };
    // Once the marker is repainted at its place (the last read otherwise).
    const zttest::ScreenPixels shot = zttest::ScreenPixelsWhen(
        [&] { return wxRect(indicator->GetScreenPosition(), wxSize(150, 20)); }, marker);
    ASSERT_TRUE(shot.Ok());
    marker(shot);
    EXPECT_EQ(last - first + 1, 9);
    EXPECT_NEAR((first + last + 1) / 2.0, middle, 1.0) << first << ".." << last;
  }
}

TEST(ZtwxOrvMeasuringTest, WithoutItsPaneOrIndicatorAPagesMessagesDoNothing) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  for (const MeasuringPage& p : kPages) {
    SCOPED_TRACE(p.name);
    wxWindow* page = zttest::Page(guide, p.page);
    delete page->FindWindow(p.pane);
    guide.Deliver(p.colour, 0, "10 20 30");
    if (p.indicator == 0) continue;
    delete page->FindWindow(p.indicator);
    guide.Deliver(p.quality, 40);
    guide.Deliver(p.quality, -40);
  }
  EXPECT_TRUE(guide.Sent().empty());
}

}  // namespace ztwxorvmeasuring_test
