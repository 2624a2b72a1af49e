// The drawing panes, checked on the screen: the X server's root window
// read back (zttest::ScreenPixels) shows what they painted.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/toplevel.h>

#include <cmath>
#include <functional>
#include <string>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxCurvesPane.h"
#include "framework/ZtwxGamutPane.h"
#include "framework/ZtwxGraphPane.h"
#include "framework/ZtwxQualityIndicator.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxpanes_test {

const std::string kBackground = "240 240 240";

std::string Rgb(int r, int g, int b) {
  return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}

// A shown frame of a known background colour holding one pane at (0, 0).
class PaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    mFrame = new wxFrame(nullptr, wxID_ANY, "Panes", wxPoint(100, 100), wxSize(400, 400));
    mFrame->SetBackgroundColour(wxColour(240, 240, 240));
    // The panes' parent: a frame sizes its only child to its whole client
    // area at each size event, also at one the window manager sends late,
    // which would give a pane another size than the test set.
    mHost = new wxPanel(mFrame);
    mHost->SetBackgroundColour(wxColour(240, 240, 240));
    ASSERT_TRUE(zttest::ShowSettled(mFrame));
  }
  void TearDown() override {
    if (mFrame) mFrame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }
  // The pane's pixels once the pixel at (x, y) reads as expected (or the
  // time is up).
  zttest::ScreenPixels Settled(wxWindow* pane, int x, int y, const std::string& expected) {
    zttest::ScreenPixels shot(wxRect(pane->GetScreenPosition(), pane->GetSize()));
    zttest::RunEventsUntil(
        [&] {
          shot = zttest::ScreenPixels(wxRect(pane->GetScreenPosition(), pane->GetSize()));
          return shot.At(x, y) == expected;
        });
    return shot;
  }

  wxFrame* mFrame = nullptr;
  wxPanel* mHost = nullptr;
};

TEST_F(PaneFixture, TheMeasurePaneShowsItsColourBeforeSetColorReturns) {
  auto* pane = new ZtwxMeasurePane(mHost, wxID_ANY, wxSize(60, 40), wxColour(0, 0, 0), 1, 1);
  Settled(pane, 30, 20, "255 255 255");  // white after construction
  // What the pane shows is what assistive technologies read of it.
  EXPECT_EQ(ZtwxToolkit::AccessibleDescription(pane), "255 255 255");
  struct Case {
    std::string text;
    std::string top;     // pixel (30, 10)
    std::string bottom;  // pixel (30, 30)
    int split;
    std::string described;
  };
  const Case cases[] = {
      {"10 20 30", Rgb(10, 20, 30), Rgb(10, 20, 30), 0, "10 20 30"},
      {"-1 0 0", Rgb(0, 0, 0), Rgb(255, 255, 255), -1, "black over white"},  // the black-and-white split
      {"0 0 0", Rgb(0, 0, 0), Rgb(0, 0, 0), 0, "0 0 0"},
      {"-2 5 6", Rgb(254, 5, 6), Rgb(254, 5, 6), -2, "254 5 6"},  // no split: a colour
      {"300 20 30", Rgb(44, 20, 30), Rgb(44, 20, 30), 0, "44 20 30"},
      {"10 20", Rgb(44, 20, 30), Rgb(44, 20, 30), 0, "44 20 30"},  // two numbers: unchanged
      {"", Rgb(44, 20, 30), Rgb(44, 20, 30), 0, "44 20 30"},
  };
  const wxRect rect(pane->GetScreenPosition(), pane->GetSize());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pane->SetColor(ZtString(c.text.c_str()));
    // Read at once: no event processing between.
    const zttest::ScreenPixels shot(rect);
    ASSERT_TRUE(shot.Ok());
    EXPECT_EQ(shot.At(30, 10), c.top);
    EXPECT_EQ(shot.At(30, 30), c.bottom);
    EXPECT_EQ(pane->SplitCode(), c.split);
    EXPECT_EQ(ZtwxToolkit::AccessibleDescription(pane), c.described);
  }
}

TEST_F(PaneFixture, TheMeasurePaneOvalLeavesItsCorners) {
  auto* pane = new ZtwxMeasurePane(mHost, wxID_ANY, wxSize(60, 40), wxColour(0, 0, 0), 2, 0);
  pane->SetColor(wxColour(10, 200, 10));
  const zttest::ScreenPixels shot = Settled(pane, 30, 20, "10 200 10");
  EXPECT_NE(shot.At(1, 1), "10 200 10");
  // SetShape shows only with the next repaint.
  pane->SetShape(1);
  EXPECT_NE(zttest::ScreenPixels(wxRect(pane->GetScreenPosition(), pane->GetSize())).At(4, 4), "10 200 10");
  pane->Refresh();
  EXPECT_EQ(Settled(pane, 4, 4, "10 200 10").At(4, 4), "10 200 10");
}

TEST_F(PaneFixture, AColourPaneOnePixelHighIsALineOfTheFrameColour) {
  auto* line =
      new ZtwxColorPane(mHost, wxID_ANY, wxSize(40, 1), wxColour(200, 0, 0), wxColour(0, 0, 200), 1, 0);
  const zttest::ScreenPixels shot = Settled(line, 20, 0, "200 0 0");
  EXPECT_EQ(shot.At(0, 0), "200 0 0");
  EXPECT_EQ(shot.At(39, 0), "200 0 0");
}

TEST_F(PaneFixture, AColourPaneTakesColourTextsOfThreeIntegersOnly) {
  auto* pane =
      new ZtwxColorPane(mHost, wxID_ANY, wxSize(40, 30), wxColour(0, 0, 0), wxColour(0, 0, 200), 1, 0);
  Settled(pane, 20, 15, "0 0 200");
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {{"10 20 30", Rgb(10, 20, 30)},
                        {"256 -1 7", Rgb(0, 255, 7)},
                        {"1 2", Rgb(0, 255, 7)},
                        {"red", Rgb(0, 255, 7)}};
  const wxRect rect(pane->GetScreenPosition(), pane->GetSize());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pane->SetCenterColor(ZtString(c.text.c_str()));
    EXPECT_EQ(zttest::ScreenPixels(rect).At(20, 15), c.expected);
  }
  // Style 1: the upper-left half in the centre colour, the lower-right in the frame colour.
  auto* halves =
      new ZtwxColorPane(mHost, wxID_ANY, wxSize(40, 40), wxColour(0, 150, 0), wxColour(150, 0, 0), 3, 1);
  halves->Move(100, 0);
  const zttest::ScreenPixels shot = Settled(halves, 5, 5, "150 0 0");
  EXPECT_EQ(shot.At(34, 34), "0 150 0");
}

// The row of a curve value v at column i (the drawing's definition).
int CurveRow(double v, int h) {
  return (h - 2) - static_cast<int>(std::floor(v * (h - 1) + 0.5));
}

TEST_F(PaneFixture, CurvesAreDrawnOnARasterOfMultiplesOfEight) {
  auto* pane =
      new ZtwxFinetuneCurvesPane(mHost, 10014, wxSize(203, 203), wxColour(1, 2, 3), 5, wxColour(4, 5, 6));
  pane->SetCurve(0, "0 1");
  pane->SetCurve(1, "0.5");  // one value: not drawn
  pane->SetCurve(3, "1 1");  // no curve 3
  pane->SetCurve(-1, "1 1");
  pane->Refresh();
  const zttest::ScreenPixels shot = Settled(pane, 60, 62, "242 242 242");
  ASSERT_TRUE(shot.Ok());
  // The frame of the 200 x 200 drawing ends at 199; the rest is background.
  EXPECT_EQ(shot.At(199, 60), "0 0 0");
  EXPECT_EQ(shot.At(60, 199), "0 0 0");
  for (int k = 200; k < 203; ++k) {
    EXPECT_EQ(shot.At(k, 100), kBackground) << k;
    EXPECT_EQ(shot.At(100, k), kBackground) << k;
  }
  // The raster: row step 25; the middle line 3 pixels wide.
  EXPECT_EQ(shot.At(10, 25), "192 192 192");
  EXPECT_EQ(shot.At(10, 101), "192 192 192");
  EXPECT_EQ(shot.At(24, 10), "192 192 192");  // column 1 at x = 25 - 1
  // "0 1": the diagonal, in red, and no green nor blue anywhere.
  int red = 0;
  for (int i = 10; i <= 190; i += 20) {
    const int y = CurveRow(static_cast<double>(i) / 199, 200);
    if (shot.At(i + 1, y) == "255 0 0") ++red;
    EXPECT_EQ(shot.At(i + 1, y), "255 0 0") << i;
  }
  EXPECT_EQ(shot.At(1, 198), "255 0 0");  // starts at the bottom left
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::string p = shot.At(x, y);
      ASSERT_NE(p, "0 255 0") << x << "," << y;
      ASSERT_NE(p, "0 0 255") << x << "," << y;
    }
}

TEST_F(PaneFixture, TheGreyLadderHasTwentyTwoSquaresWithBlackAtTheBottom) {
  auto* pane = new ZtwxGradientPane(mHost, 10013, wxSize(25, 200), wxColour(0, 0, 0), 1, wxColour(0, 0, 0));
  // Side 200 / 21 = 9, x = 25 - 9 = 16; square n at y = (21 - n) * 9.
  const zttest::ScreenPixels shot = Settled(pane, 20, 193, "0 0 0");
  EXPECT_EQ(shot.At(16, 189), "0 0 0");
  EXPECT_EQ(shot.At(24, 197), "0 0 0");
  EXPECT_EQ(shot.At(20, 4), "252 252 252");
  EXPECT_EQ(shot.At(20, 184), "12 12 12");
  EXPECT_EQ(shot.At(5, 100), kBackground);
  EXPECT_EQ(shot.At(15, 100), kBackground);
}

TEST_F(PaneFixture, AnImagePaneWithoutAValidImageLeavesPaintingToTheToolkit) {
  auto* pane = new ZtwxImagePane(mHost, wxID_ANY);
  pane->SetSize(50, 50);
  pane->SetImage(wxImage(), 0, 0, 50, 50);
  zttest::RunEventsUntil([] { return true; });
  EXPECT_EQ(pane->GetSize(), wxSize(50, 50));
  wxImage image(2, 2);
  image.SetRGB(wxRect(0, 0, 2, 2), 30, 60, 90);
  pane->SetImage(image, 10, 5, 40, 20);
  const zttest::ScreenPixels shot = Settled(pane, 30, 15, "30 60 90");
  EXPECT_EQ(pane->GetSize(), wxSize(50, 25));
  EXPECT_EQ(shot.At(10, 5), "30 60 90");
  EXPECT_NE(shot.At(9, 5), "30 60 90");
}

// Gamut pane, 256 x 128: X = (a + 128) W / 256, Y = H - (b + 128) H / 256.
int GamutX(double a, int w) {
  return (static_cast<int>(a) + 128) * w / 256;
}
int GamutY(double b, int h) {
  return h - (static_cast<int>(b) + 128) * h / 256;
}

TEST_F(PaneFixture, TheGamutPaneMapsABOntoItsWholeArea) {
  auto* pane = new ZtwxGamutPane(mHost, wxID_ANY);
  pane->SetSize(256, 128);
  const int w = 256;
  const int h = 128;
  // A new pane is placed and sized by the toolkit's next layout: each shot
  // waits for the outline's telling pixel.
  // A vertical line at a = 10.9, drawn at a = 10; the odd last number is
  // ignored.
  pane->SetGamutAB("10.9 -100 10.9 100 55");
  zttest::ScreenPixels shot = Settled(pane, GamutX(10.9, w), 64, "0 0 0");
  EXPECT_EQ(shot.At(GamutX(10.9, w), 64), "0 0 0");
  EXPECT_NE(shot.At(GamutX(10.9, w) + 1, 64), "0 0 0");
  // (-128, -128) is the bottom-left corner, (0, 0) the centre: a diagonal
  // through both.
  pane->SetGamutAB("-128 -128 0 0");
  shot = Settled(pane, 64, GamutY(-64, h), "0 0 0");
  EXPECT_EQ(GamutY(-128, h), h);
  EXPECT_EQ(shot.At(64, GamutY(-64, h)), "0 0 0") << GamutY(-64, h);
  EXPECT_EQ(shot.At(GamutX(0, w), GamutY(0, h)), "0 0 0");
  EXPECT_NE(shot.At(GamutX(10.9, w), 32), "0 0 0");  // the first line is gone
  // 300 is clamped to 128 (X = W): the line from the centre leaves at the
  // right edge's middle height of the clamped end.
  pane->SetGamutAB("0 0 300 128");
  const int x = 192;  // halfway to the clamped end (256, 0)
  shot = Settled(pane, x, 32, "0 0 0");
  EXPECT_EQ(GamutX(128, w), w);
  EXPECT_EQ(shot.At(x, 32), "0 0 0");
  // An empty text removes the outline.
  pane->SetGamutAB("");
  shot = zttest::ScreenPixelsWhen([&] { return wxRect(pane->GetScreenPosition(), pane->GetSize()); },
                                  [&](const zttest::ScreenPixels& p) { return p.At(x, 32) != "0 0 0"; });
  EXPECT_NE(shot.At(x, 32), "0 0 0");
  EXPECT_NE(shot.At(128, 64), "0 0 0");
}

TEST_F(PaneFixture, TheGamutPaneScalesItsBackgroundPicture) {
  zttest::TempFolder folder;
  const std::string file = folder.Path("disc.png");
  ASSERT_EQ(zttest::RunTool({"convert", "-size", "16x16", "xc:rgb(10,200,10)", file}, "", 20).exitCode, 0);
  auto* pane = new ZtwxGamutPane(mHost, wxID_ANY);
  pane->SetSize(100, 100);
  pane->LoadBackgroundImage(folder.Path("missing.png"));
  pane->Refresh();
  zttest::RunEventsUntil([] { return true; });
  pane->LoadBackgroundImage(file);
  pane->SetGamutAB("");  // repaints
  const zttest::ScreenPixels shot = Settled(pane, 50, 50, "10 200 10");
  EXPECT_EQ(shot.At(0, 0), "10 200 10");
  EXPECT_EQ(shot.At(99, 99), "10 200 10");
}

// A picture is never given the keyboard: the focus moved into a page whose
// first part is a pane (the measured patch before Edit Whitepoint's
// controls) lands on the control after it, not on a nameless picture. A
// gauge made reachable takes it.
TEST_F(PaneFixture, AFocusMovedIntoAPagePassesItsPicturesBy) {
  const std::function<wxWindow*(wxWindow*)> panes[] = {
      [](wxWindow* p) { return new ZtwxColorPane(p, wxID_ANY, wxSize(40, 40), *wxBLACK, *wxWHITE, 2, 0); },
      [](wxWindow* p) { return new ZtwxMeasurePane(p, wxID_ANY, wxSize(40, 40), *wxBLACK, 2, 0); },
      [](wxWindow* p) { return new ZtwxFinetuneCurvesPane(p, wxID_ANY, wxSize(40, 40), *wxBLACK, 1, *wxWHITE); },
      [](wxWindow* p) { return new ZtwxGradientPane(p, wxID_ANY, wxSize(40, 40), *wxBLACK, 1, *wxWHITE); },
      [](wxWindow* p) { return new ZtwxImagePane(p, wxID_ANY); },
      [](wxWindow* p) { return new ZtwxGamutPane(p, wxID_ANY); },
      [](wxWindow* p) { return new ZtwxGraphPane(p, wxID_ANY, wxSize(40, 40), 0); },
      [](wxWindow* p) { return new ZtwxQualityIndicator(p, wxID_ANY, wxString(), wxString()); },
  };
  for (size_t i = 0; i < std::size(panes); ++i) {
    SCOPED_TRACE(i);
    auto* page = new wxPanel(mHost, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    wxWindow* pane = panes[i](page);
    pane->SetSize(0, 0, 40, 40);
    auto* button = new wxButton(page, wxID_ANY, "Measure", wxPoint(50, 0));
    zttest::RunEventsUntil([] { return true; });
    ASSERT_TRUE(ZtwxToolkit::FocusControl(page));
    EXPECT_EQ(ZtwxToolkit::FocusedControl(mFrame), button);
    if (auto* gauge = dynamic_cast<ZtwxQualityIndicator*>(pane)) {
      gauge->SetReachable(true);
      ASSERT_TRUE(ZtwxToolkit::FocusControl(page));
      EXPECT_EQ(ZtwxToolkit::FocusedControl(mFrame), gauge);
    }
    page->Destroy();
  }
}

}  // namespace ztwxpanes_test
