// The graph pane and its command language: the replay's state and pixels on
// the pane's off-screen bitmap, the screen read back from the X server,
// clicks through the scripted library, and ImageMagick drawing the same
// shapes from MVG as the oracle of the pixels.
#include "framework/ZtwxGraphPane.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"
#include "fuzz/ZtGraphPlaybackFuzzCheck.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxgraphpane_test {

constexpr long kPaneId = 4242;
constexpr int kLimit = 1 << 30;

std::string Rgb(int r, int g, int b) {
  return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}

std::string PixelAt(const wxImage& image, int x, int y) {
  return Rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A command text and the colours of some pixels after it.
struct Probe {
  int x;
  int y;
  std::string rgb;
};
struct PixelCase {
  const char* text;
  std::vector<Probe> probes;
};

void ExpectPixels(const wxImage& image, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(image, p.x, p.y), p.rgb) << p.x << ", " << p.y;
}

// The bounding box of every pixel that is not white.
wxRect InkBounds(const wxImage& image) {
  int x0 = image.GetWidth(), y0 = image.GetHeight(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return wxRect();
  return wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

// A 300 x 300 pane in a frame that is not shown: the pane renders its
// bitmap as a paint would.
class GraphFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    mFrame = new wxFrame(nullptr, wxID_ANY, "Graph", wxPoint(100, 100), wxSize(500, 500));
    // The pane sits on a panel: a frame would stretch its only child.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    auto* panel = new wxPanel(mFrame, wxID_ANY);
    mPane = new ZtwxGraphPane(panel, wxID_ANY, wxSize(300, 300), kPaneId);
  }
  void TearDown() override {
    if (mFrame) mFrame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }
  // The pane's bitmap after replaying text as its whole command list.
  wxImage Render(const char* text) {
    mPane->Clear();
    mPane->GraphCmd(text);
    return mPane->RenderBitmap().ConvertToImage();
  }
  // Replays text on a memory context of the pane's size.
  void Replay(const char* text) {
    wxBitmap bitmap(300, 300);
    wxMemoryDC dc(bitmap);
    mPane->Playback(dc, ZtString(text));
  }

  wxFrame* mFrame = nullptr;
  ZtwxGraphPane* mPane = nullptr;
};

TEST(ZtwxGraphPaneRead, NumbersAreTheWordsLeadingPrefix) {
  struct Case {
    const char* text;
    double real;
    long integer;
  };
  const Case cases[] = {
      {"12.5e1x", 125, 12}, {"-3abc", -3, -3}, {"abc", 0, 0},   {"", 0, 0},        {".5", 0.5, 0},
      {"1e", 1, 1},         {"+7", 7, 7},      {"2e-1", 0.2, 2}, {"-", 0, 0},      {"1.5.5", 1.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long pos = 0;
    EXPECT_DOUBLE_EQ(ZtwxGraphPane::ReadDouble(ZtString(c.text), pos), c.real);
    pos = 0;
    EXPECT_EQ(ZtwxGraphPane::ReadInt(ZtString(c.text), pos), c.integer);
  }
  // Quote handling is off for arguments, and the position moves past the word.
  long pos = 0;
  const ZtString text("\"4 5");
  EXPECT_EQ(ZtwxGraphPane::ReadDouble(text, pos), 0);
  EXPECT_EQ(ZtwxGraphPane::ReadDouble(text, pos), 5);
  // A number too long for a long saturates instead of overflowing.
  pos = 0;
  EXPECT_EQ(ZtwxGraphPane::ReadInt(ZtString("99999999999999999999999"), pos), std::numeric_limits<long>::max());
}

TEST_F(GraphFixture, ScaleMapsTheRangeOntoTheFrameAndLimitsWhatIsOutOfReach) {
  mPane->SetRange(-150, -150, 150, 150);
  struct Case {
    double world;
    int x;
    int y;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {-150, 0, 300}, {150, 300, 0}, {0, 150, 150}, {-140, 10, 290}, {1e300, kLimit, -kLimit},
      {-1e300, -kLimit, kLimit}, {nan, 0, 0}, {std::numeric_limits<double>::infinity(), kLimit, -kLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    EXPECT_EQ(mPane->ScaleX(c.world), c.x);
    EXPECT_EQ(mPane->ScaleY(c.world), c.y);
  }
  EXPECT_DOUBLE_EQ(mPane->PixelToWorldX(150), 0);
  EXPECT_DOUBLE_EQ(mPane->PixelToWorldY(0), 150);
  // A degenerate range maps every coordinate of that axis to pixel 0.
  mPane->SetRange(5, 0, 5, 1);
  EXPECT_EQ(mPane->ScaleX(7), 0);
  EXPECT_EQ(mPane->ScaleY(1), 0);
}

TEST_F(GraphFixture, TheReplayReadsWordsAsTheLanguageSays) {
  struct Case {
    const char* text;
    double cx;
    double cy;
  };
  const Case cases[] = {
      {"m 1 l 2 3", 1, 0},                 // "m" consumes 1 and l; 2 and 3 are skipped
      {"\"m\" 1 2", 0, 0},                  // a quoted name is one unknown word
      {"#note\nl 1 1", 1, 1},              // the comment ends with its line
      {"#note\r\nm 2 2", 2, 2},
      {"m 3 3 #note l 1 1\nm 4 4", 4, 4},  // the rest of the comment's line is skipped
      {"m 3 3 #note l 1 1", 3, 3},
      {"poly 0 m 1 1", 1, 1},              // "poly 0" reads no pairs
      {"poly 2 0 0 1 1 m 5 5", 5, 5},
      {"poly 2 0 0 1 1", 0, 0},            // the current point is unchanged
      {"p 0.5 0.25", 0.5, 0.25},
      {"M 1 1 m 2", 2, 0},                 // case matters; a missing word gives 0
      {"e m m 1 2", 1, 2},                 // "e" consumes the first "m"
      {"show m 1 2", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Replay("m 0 0");
    Replay(c.text);
    EXPECT_DOUBLE_EQ(mPane->CurrentX(), c.cx);
    EXPECT_DOUBLE_EQ(mPane->CurrentY(), c.cy);
  }
}

TEST_F(GraphFixture, ColoursTakeTheLowEightBitsAndOpacityKeepsTheColour) {
  struct Case {
    const char* text;
    wxColour colour;
  };
  const Case cases[] = {
      {"c 0 0 0 o 255 c 300 0 0", wxColour(44, 0, 0, 255)},
      {"c 300 0 0 o 128", wxColour(44, 0, 0, 128)},
      {"o 255 c -1 256 7", wxColour(255, 0, 7, 255)},
      {"c 1 2 3 o -1", wxColour(1, 2, 3, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Replay(c.text);
    EXPECT_EQ(mPane->DrawingColour(), c.colour);
  }
}

TEST_F(GraphFixture, GridSwitchAndFontSize) {
  struct GridCase {
    const char* text;
    bool on;
  };
  for (const GridCase& c : {GridCase{"grid yes", false}, GridCase{"grid on", true}, GridCase{"grid", false},
                            GridCase{"grid ON", false}}) {
    SCOPED_TRACE(c.text);
    Replay("grid on");
    Replay(c.text);
    EXPECT_EQ(mPane->GridOn(), c.on);
  }
  struct FontCase {
    const char* text;
    int points;
  };
  for (const FontCase& c : {FontCase{"fs 20", 20}, FontCase{"fs 20 fs 0", 10}, FontCase{"fs 20 fs -5", 20}, FontCase{"fs 20 fs 11111111", 20},
                            FontCase{"fs 14 ft fw 92", 14}}) {
    SCOPED_TRACE(c.text);
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    wxFont font = dc.GetFont();
    font.SetPointSize(10);
    dc.SetFont(font);
    mPane->Playback(dc, ZtString(c.text));
    EXPECT_EQ(dc.GetFont().GetPointSize(), c.points);
  }
  // Weight codes 90, 91, 92 or numeric weights; anything else (which the
  // toolkit would reject with an assertion) leaves the weight.
  struct WeightCase {
    const char* text;
    int weight;
  };
  for (const WeightCase& c : {WeightCase{"fw 92", 700}, WeightCase{"fw 92 fw 90", 400}, WeightCase{"fw 91", 300},
                              WeightCase{"fw 92 fw 0", 700}, WeightCase{"fw 9", 9}, WeightCase{"fw 92 fw 5000", 700},
                              WeightCase{"fw 600", 600}, WeightCase{"fw 92 fw", 700}}) {
    SCOPED_TRACE(c.text);
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    wxFont font = dc.GetFont();
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    dc.SetFont(font);
    mPane->Playback(dc, ZtString(c.text));
    EXPECT_EQ(dc.GetFont().GetNumericWeight(), c.weight);
  }
}

TEST_F(GraphFixture, TheGridFollowsTheExtentsStepsAndColours) {
  const std::string light = Rgb(192, 192, 192), mid = Rgb(128, 128, 128), dark = Rgb(64, 64, 64);
  const std::string white = Rgb(255, 255, 255), black = Rgb(0, 0, 0);
  const PixelCase cases[] = {
      // ±150: steps 10, ±100 mid grey, zero lines dark, the border black.
      {"r -150 -150 150 150 clear",
       {{10, 5, light}, {150, 5, dark}, {250, 5, mid}, {50, 5, mid}, {5, 5, white}, {0, 5, black},
        {299, 5, black}, {5, 150, dark}, {5, 0, black}, {5, 299, black}, {15, 5, white}}},
      // Extents 300 and 30 differ by one exponent: both steps are 10.
      {"r 0 0 300 30 clear", {{10, 5, light}, {5, 200, light}, {5, 100, light}, {5, 150, white}}},
      // Grid range on one axis: lines inside it horizontally, the range
      // vertically, and the border as frame.
      {"r -150 -150 150 150 gridrange -50 0 50 0 clear",
       {{90, 5, white}, {110, 5, light}, {0, 5, black}, {125, 10, light}, {5, 10, white}, {90, 150, white},
        {100, 150, dark}}},
      // On both axes the frame is the grid range's rectangle.
      {"r -150 -150 150 150 gridrange -50 -50 50 50 clear",
       {{100, 150, black}, {200, 150, black}, {0, 5, white}, {150, 60, white}}},
      // An empty extent draws no grid and no border.
      {"r 0 0 0 1 clear", {{0, 5, white}, {150, 150, white}}},
      {"grid off r -150 -150 150 150 clear", {{0, 5, white}, {150, 5, white}}},
      // The whole range 0..1: 9 light lines every 0.1.
      {"clear", {{30, 5, light}, {270, 5, light}, {5, 30, light}, {0, 5, black}, {35, 5, white}}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.text);
    mPane->GraphCmd("grid on");
    const wxImage image = Render(c.text);
    ExpectPixels(image, c.probes);
    Render("grid on");
  }
}

TEST_F(GraphFixture, ShapesLandOnTheirPixels) {
  const std::string white = Rgb(255, 255, 255), red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
  const PixelCase cases[] = {
      {"f 0.1 0.9 0.5 0.5", {{60, 60, Rgb(0, 0, 0)}, {200, 200, white}}},
      {"c 255 0 0 f 0.5 0.5 0.1 0.9", {{60, 60, red}, {200, 60, white}}},  // negative extents reach back
      {"c 0 0 255 poly 3 0 0 1 0 0 1", {{30, 260, blue}, {260, 30, white}}},
      {"c 0 0 255 poly 0 0 0 1 0 0 1", {{30, 260, white}}},
      {"c 0 0 255 poly 1 0.5 0.5", {{150, 150, white}}},  // one vertex: nothing
      {"c 255 0 0 ps 2 p 0.5 0.5", {{150, 150, red}, {148, 150, red}, {152, 150, red}, {154, 150, white}}},
      // x0 = x1: the line collapses onto column 0.
      {"c 255 0 0 r 0 0 0 1 m 0 0 l 5 1", {{0, 150, red}, {1, 150, white}}},
      {"bc 0 0 255 clear", {{150, 150, blue}}},
      {"clip 0 0 1 1 r 0 0 300 300 clip 0 0 100 100 c 255 0 0 f 0 0 300 300 unclip",
       {{50, 250, red}, {150, 150, white}}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.text);
    const wxImage image = Render((std::string("grid off clear ") + c.text).c_str());
    ExpectPixels(image, c.probes);
    Render("bc 255 255 255 c 0 0 0 o 255");
  }
}

TEST_F(GraphFixture, APolygonOfMoreThanAHundredPairsDrawsTheFirstHundred) {
  // 101 pairs: the hundred on the lower-left triangle, the last far right,
  // which is read and dropped; the command after it still runs.
  std::string text = "grid off clear c 0 0 255 poly 101 0 0 1 0";
  for (int i = 0; i < 97; ++i) text += " 0 1";
  text += " 0 0 1 1 m 0.25 0.75";
  const wxImage image = Render(text.c_str());
  EXPECT_EQ(PixelAt(image, 30, 260), Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 290, 10), Rgb(255, 255, 255));
  EXPECT_DOUBLE_EQ(mPane->CurrentX(), 0.25);
}

TEST_F(GraphFixture, TextAlignsByItsExtentAlsoRotated) {
  wxBitmap probe(10, 10);
  wxMemoryDC measure(probe);
  wxFont font = measure.GetFont();
  font.SetPointSize(10);
  measure.SetFont(font);
  wxCoord w = 0, h = 0;
  measure.GetTextExtent("WWWW", &w, &h);
  measure.SelectObject(wxNullBitmap);
  // Unrotated, "al 1 3" puts the text left of and above the point (150, 150).
  wxRect ink = InkBounds(Render("grid off clear al 1 3 t WWWW 0.5 0.5"));
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.GetLeft(), 150 - w);
  EXPECT_LE(ink.GetRight(), 150);
  EXPECT_GE(ink.GetTop(), 150 - h);
  EXPECT_LE(ink.GetBottom(), 150);
  // Rotated by 90 it is drawn from (X − h, Y + w): upward, left of the point.
  ink = InkBounds(Render("grid off clear rot 90 al 1 3 t WWWW 0.5 0.5"));
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.GetLeft(), 150 - h);
  EXPECT_LE(ink.GetRight(), 150);
  EXPECT_GE(ink.GetTop(), 150);
  EXPECT_LE(ink.GetBottom(), 150 + w);
  EXPECT_GT(ink.GetHeight(), ink.GetWidth());
  // A quoted text may hold blanks; its quotes are not drawn.
  ink = InkBounds(Render("grid off clear al 0 0 t \"W W\" 0 1"));
  measure.SelectObject(probe);
  measure.SetFont(font);
  wxCoord quotedWidth = 0;
  measure.GetTextExtent("W W", &quotedWidth, &h);
  EXPECT_LE(ink.GetWidth(), quotedWidth);
  EXPECT_GT(ink.GetWidth(), quotedWidth / 2);
}

TEST_F(GraphFixture, OutOfReachNumbersDrawWithinThePane) {
  const char* texts[] = {
      "r 0 0 1 1 c 255 0 0 l 1e300 1e300 f -1e300 0 1e300 1 p nan 1 ps 1e300 p 0.5 0.5",
      "r -1e300 -1e300 1e300 1e300 clear c 255 0 0 l 1 1",
      "r 0 0 1e-320 1e-320 clear r 0 0 1e999 1e999 clear m 1e999 1 l -1e999 0",
      "gridrange -1e300 -1e300 1e300 1e300 clear gridrange 0 0 1e-300 1e-300 clear",
      "lw 3 poly 3 nan nan 1e300 0 0 -1e300 t x 1e300 1e300 rot 90 t x 1e300 -1e300",
      "clip -1000000000 0 1000000000 1 f 0 0 1 1",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const wxImage image = Render(text);
    EXPECT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 300);
  }
}

TEST_F(GraphFixture, AppendersWriteCommandsAndClearEmptiesTheList) {
  mPane->Clear();
  EXPECT_STREQ(mPane->GetCommands().c_str(), "");
  mPane->SetRange(-1, -2, 3, 4);
  mPane->SetLineWidth(2);
  mPane->SetColor(1, 2, 3);
  mPane->Move(0.5, 0.25);
  mPane->LineTo(1, 1);
  mPane->Point(2, 2);
  EXPECT_STREQ(mPane->GetCommands().c_str(),
               " r -1.000000 -2.000000 3.000000 4.000000 lw 2 c 1 2 3 m 0.500000 0.250000 l 1.000000 1.000000"
               " p 2.000000 2.000000");
  // Several commands are kept as they stand, "clear" among them.
  mPane->GraphCmd("clear m 1 1");
  EXPECT_TRUE(ZtString(mPane->GetCommands()).find(ZtString(" clear m 1 1")) > 0);
  // "clear" alone clears; the range it sets stays for clicks.
  mPane->GraphCmd("clear");
  EXPECT_STREQ(mPane->GetCommands().c_str(), "");
  EXPECT_DOUBLE_EQ(mPane->PixelToWorldX(300), 1);
  // Message ZtGraphCmd appends through GraphCmd; "show" stays in the list.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtGraphCmd, kPaneId, 0, ZtString("c 9 9 9")));
  ZtCommObject::ProcessObjectList(ZtMessage(ZtGraphCmd, 0, 0, ZtString("show")));
  ZtCommObject::ProcessObjectList(ZtMessage(ZtGraphCmd, kPaneId + 1, 0, ZtString("m 7 7")));
  EXPECT_STREQ(mPane->GetCommands().c_str(), " c 9 9 9 show");
}

// A shown pane: what the screen shows, clicks and resizes.
class ShownGraphFixture : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(zttest::ShowSettled(mFrame));
  }
  zttest::ScreenPixels Settled(int x, int y, const std::string& expected) {
    zttest::ScreenPixels shot(wxRect(mPane->GetScreenPosition(), mPane->GetSize()));
    zttest::RunEventsUntil(
        [&] {
          shot = zttest::ScreenPixels(wxRect(mPane->GetScreenPosition(), mPane->GetSize()));
          return shot.At(x, y) == expected;
        });
    return shot;
  }
  void Click(int x, int y) {
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(mPane);
    mPane->GetEventHandler()->ProcessEvent(event);
  }
};

TEST_F(ShownGraphFixture, ClearAndDrawShowTheUnitGridOnScreen) {
  mPane->Clear();
  mPane->Draw();
  const zttest::ScreenPixels shot = Settled(30, 5, Rgb(192, 192, 192));
  ASSERT_TRUE(shot.Ok());
  EXPECT_EQ(shot.At(30, 5), Rgb(192, 192, 192));
  EXPECT_EQ(shot.At(5, 270), Rgb(192, 192, 192));
  EXPECT_EQ(shot.At(0, 100), Rgb(0, 0, 0));
  EXPECT_EQ(shot.At(299, 100), Rgb(0, 0, 0));
  EXPECT_EQ(shot.At(35, 5), Rgb(255, 255, 255));
  // "show" through the message repaints at once.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtGraphCmd, kPaneId, 0, ZtString("grid off clear c 255 0 0 f 0 0 1 1")));
  ZtCommObject::ProcessObjectList(ZtMessage(ZtGraphCmd, kPaneId, 0, ZtString("show")));
  EXPECT_EQ(Settled(150, 150, Rgb(255, 0, 0)).At(150, 150), Rgb(255, 0, 0));
}

TEST_F(ShownGraphFixture, ALeftClickReportsItsWorldPositionInsideThePaneOnly) {
  zttest::ScriptedLibrary library;
  mPane->SetRange(-150, -150, 150, 150);
  Click(150, 150);
  Click(300, 10);  // x = width
  Click(10, 300);  // y = height
  Click(0, 0);
  const std::vector<zttest::LibraryCall> calls = library.CallsOf(ZtGraphPointSelected);
  ASSERT_EQ(calls.size(), 2u);  // the centre and (0, 0)
  EXPECT_EQ(calls[0].text, "0.000000 0.000000");
  EXPECT_EQ(calls[0].target, kPaneId);
  EXPECT_EQ(calls[0].data, 0);
  EXPECT_EQ(calls[0].data2, 0);
  EXPECT_EQ(calls[1].text, "-150.000000 150.000000");
}

// A picture of size w x h: white, one black column at blackColumn, and the
// right half blue.
std::string WritePicture(const zttest::TempFolder& folder, int w, int h, int blackColumn) {
  wxImage image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x == blackColumn) {
        image.SetRGB(x, y, 0, 0, 0);
      } else if (x >= w / 2) {
        image.SetRGB(x, y, 0, 0, 255);
      } else {
        image.SetRGB(x, y, 255, 255, 255);
      }
    }
  }
  const std::string path = folder.Path("picture.png");
  image.SaveFile(path, wxBITMAP_TYPE_PNG);
  return path;
}

TEST_F(ShownGraphFixture, TheBackgroundImageStretchesWithThePaneAndKeepsItsResolution) {
  zttest::TempFolder folder;
  const std::string path = WritePicture(folder, 300, 300, 60);
  mPane->LoadBgImg(path);
  wxImage image = Render("grid off clear");
  EXPECT_EQ(PixelAt(image, 60, 100), Rgb(0, 0, 0));
  EXPECT_EQ(PixelAt(image, 250, 100), Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 100, 100), Rgb(255, 255, 255));
  // A resize stretches the picture over the new size.
  mPane->SetSize(400, 400);
  zttest::RunEventsUntil([&] { return mPane->GetSize() == wxSize(400, 400); });
  ASSERT_NE(mPane->BackgroundImage(), nullptr);
  EXPECT_EQ(mPane->BackgroundImage()->right, 400);
  EXPECT_EQ(mPane->BackgroundImage()->bottom, 400);
  image = Render("grid off clear");
  EXPECT_EQ(PixelAt(image, 390, 390), Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 150, 390), Rgb(255, 255, 255));
  // After a shrink to 10 x 10 and back, the one-pixel column is sharp again.
  mPane->SetSize(10, 10);
  zttest::RunEventsUntil([&] { return mPane->GetSize() == wxSize(10, 10); });
  Render("grid off clear");
  mPane->SetSize(300, 300);
  zttest::RunEventsUntil([&] { return mPane->GetSize() == wxSize(300, 300); });
  image = Render("grid off clear");
  EXPECT_EQ(PixelAt(image, 60, 100), Rgb(0, 0, 0));
  EXPECT_EQ(PixelAt(image, 62, 100), Rgb(255, 255, 255));
  // An unreadable picture draws nothing; deleting it leaves the background.
  mPane->LoadBgImg(folder.Path("missing.png"));
  EXPECT_EQ(PixelAt(Render("grid off clear"), 250, 100), Rgb(255, 255, 255));
  WritePicture(folder, 300, 300, -1);
  mPane->LoadBgImg(path);
  mPane->DeleteBgImg();
  EXPECT_EQ(PixelAt(Render("grid off clear"), 250, 100), Rgb(255, 255, 255));
}

// A picture loaded while the pane has no size yet (a page not laid out),
// and a pane that loses its size for a while (a hidden page): the picture
// covers the pane once it has a size.
TEST_F(ShownGraphFixture, APictureLoadedBeforeThePaneHasASizeCoversIt) {
  zttest::TempFolder folder;
  const std::string path = WritePicture(folder, 300, 300, 60);
  const auto resize = [&](int side) {
    mPane->SetSize(side, side);
    zttest::RunEventsUntil([&] { return mPane->GetSize() == wxSize(side, side); }, 2000);
  };
  resize(0);
  mPane->LoadBgImg(path);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    resize(300);
    ASSERT_NE(mPane->BackgroundImage(), nullptr);
    EXPECT_EQ(mPane->BackgroundImage()->right, 300);
    EXPECT_EQ(mPane->BackgroundImage()->bottom, 300);
    const wxImage image = Render("grid off clear");
    EXPECT_EQ(PixelAt(image, 60, 100), Rgb(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 250, 100), Rgb(0, 0, 255));
    resize(0);
  }
}

// ImageMagick draws the same shapes from MVG with antialiasing off; the
// pane's pixels must equal its picture.
TEST_F(GraphFixture, ThePixelsEqualImageMagicksDrawingOfTheSameShapes) {
  ZT_REQUIRE_GUI_TOOL("convert");
  ZT_REQUIRE_GUI_TOOL("compare");
  struct Case {
    const char* commands;
    const char* mvg;
  };
  // Range 0..300 with y upward: world (x, y) is pixel (x, 300 − y). A
  // rectangle of width w covers w pixels, MVG's its corners inclusive.
  const Case cases[] = {
      {"c 255 0 0 m 10 10 l 290 150", "stroke red fill none line 10,290 290,150"},
      {"c 0 0 255 m 20 280 l 20 20 l 280 20", "stroke blue fill none line 20,20 20,280 line 20,280 280,280"},
      {"c 0 128 0 f 50 250 150 100", "stroke #008000 fill #008000 rectangle 50,50 149,199"},
      {"c 255 0 0 poly 4 30 30 270 30 270 120 30 120",
       "stroke red fill red polygon 30,270 270,270 270,180 30,180"},
  };
  zttest::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const std::string commands = std::string("grid off clear r 0 0 300 300 ") + c.commands;
    const wxImage image = Render(commands.c_str());
    const std::string ours = folder.Path("ours.png");
    ASSERT_TRUE(image.SaveFile(ours, wxBITMAP_TYPE_PNG));
    const std::string theirs = folder.Path("theirs.png");
    const zttest::ToolResult draw = zttest::RunTool(
        {"convert", "-size", "300x300", "xc:white", "+antialias", "-draw", c.mvg, "-depth", "8", theirs}, "", 30);
    ASSERT_EQ(draw.exitCode, 0);
    // compare exits with 0 when no pixel differs, 1 when some do.
    const zttest::ToolResult diff =
        zttest::RunTool({"compare", "-metric", "AE", ours, theirs, folder.Path("diff.png")}, "", 30);
    const wxImage other(theirs, wxBITMAP_TYPE_PNG);
    int differing = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) differing += PixelAt(image, x, y) != PixelAt(other, x, y);
    EXPECT_EQ(diff.exitCode, 0) << differing << " pixels differ";
  }
}

// The fuzz target's seed corpus and findings, through the same check.
TEST_F(GraphFixture, EveryCorpusTextReplaysWithinLimits) {
  const std::filesystem::path corpus =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "graph-corpus";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_TRUE(ztgraphplaybackfuzz::Check(*mPane, bytes.str())) << entry.path().filename();
  }
  EXPECT_GE(files, 10);
}

}  // namespace ztwxgraphpane_test
