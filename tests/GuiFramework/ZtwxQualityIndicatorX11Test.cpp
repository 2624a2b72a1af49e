/*
 * Checks the quality indicator's marker arithmetic and painting, then the built-in bitmaps it and
 * the navigation icons use. The indicator tests compare the widget with MarkerX, a second
 * computation of the same position, and with pixels read back from the screen. The picture tests
 * need no window: they draw a bitmap into a memory canvas, with its mask ignored (Unmasked) or
 * applied (DrawnAt), and inspect the resulting image. Sizes and mask colours also pass through
 * ImageMagick, so they don't rest on the toolkit's own reading alone.
 */
#include "framework/ZtwxQualityIndicator.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <set>
#include <string>

#include "OrvPictures.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxqualityindicator_test {

// Holds a shown frame in a known grey, so that a pixel reading 240 240 240 means nothing was
// painted there. Indicators are created as children of the frame, which destroys them with itself.
class IndicatorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    mFrame = new wxFrame(nullptr, wxID_ANY, "Indicator", wxPoint(100, 100), wxSize(300, 200));
    mFrame->SetBackgroundColour(wxColour(240, 240, 240));
    ASSERT_TRUE(zttest::ShowSettled(mFrame));
  }
  void TearDown() override {
    // The frame is still null when SetUp ended before creating it. Destroy only schedules the
    // deletion of a top-level window, so events have to run afterwards for it to happen.
    if (mFrame) mFrame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }
  wxFrame* mFrame = nullptr;
};

// The marker's left edge by its definition: value / maximum * S + 0.5 - m,
// truncated, kept within 0 and S - 2m; m = marker width / 2 + 0.5.
int MarkerX(int value, int maximum, int scale, int markerWidth) {
  // With an 11 pixel marker m is 6. Value 100 of 200 on a scale of 150 gives 75 + 0.5 - 6 = 69.5,
  // truncated to 69. Value 200 gives 144, which is beyond 150 - 12 and so becomes 138.
  const double m = markerWidth * 0.5 + 0.5;
  int x = static_cast<int>(static_cast<double>(value) / maximum * scale + 0.5 - m);
  if (x < 0) x = 0;
  if (x > static_cast<int>(scale - 2 * m)) x = static_cast<int>(scale - 2 * m);
  return x;
}

TEST_F(IndicatorFixture, TheMarkerStaysOnTheScale) {
  auto* indicator = new ZtwxQualityIndicator(mFrame, 10182, "", "", wxPoint(0, 5), wxSize(150, 25));
  indicator->setBackgroundBmp(QualityIndicatorBitmapsFunc(0));
  indicator->setForegroundBmp(QualityIndicatorBitmapsFunc(2));
  indicator->setMaxValue(200);
  struct Case {
    int value;
    int x;
  };
  // The literal positions guard against the widget and the helper sharing a mistake. Values past
  // either end, 400 and -50, stop at the same places as 200 and 0.
  const Case cases[] = {
      {0, 0}, {100, 69}, {200, 138}, {400, 138}, {-50, 0}, {199, MarkerX(199, 200, 150, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    indicator->setValue(c.value);
    EXPECT_EQ(indicator->MarkerX(), c.x);
    EXPECT_EQ(indicator->MarkerX(), MarkerX(c.value, 200, 150, 11));
  }
  // A maximum of 0 or below is ignored: the old one stays.
  indicator->setValue(100);
  indicator->setMaxValue(0);
  EXPECT_EQ(indicator->MarkerX(), 69);
  indicator->setMaxValue(-5);
  EXPECT_EQ(indicator->MarkerX(), 69);
  // Without a background the window's width is the scale.
  indicator->setBackgroundBmp(wxNullBitmap);
  // The new width differs from the bitmap's 150, so the result shows which one is used: the upper
  // limit is now 100 - 12 = 88 instead of 138.
  indicator->SetSize(100, 25);
  indicator->setValue(200);
  EXPECT_EQ(indicator->MarkerX(), MarkerX(200, 200, 100, 11));
}

TEST_F(IndicatorFixture, TheMarkerIsDrawnWhereItBelongs) {
  auto* indicator = new ZtwxQualityIndicator(mFrame, 10186, "", "", wxPoint(0, 5), wxSize(150, 25));
  indicator->setBackgroundBmp(QualityIndicatorBitmapsFunc(0));
  indicator->setForegroundBmp(QualityIndicatorBitmapsFunc(4));  // red ball
  indicator->setMaxValue(200);
  const wxRect rect(indicator->GetScreenPosition(), indicator->GetSize());
  for (int value : {0, 100, 200, 260}) {
    SCOPED_TRACE(value);
    indicator->setValue(value);
    // Half of the 11 pixel marker, rounded down, leads from its left edge to its middle column: 5,
    // 74, 143 and again 143 for the four values. The background probe further down lies 30 columns
    // to the right, or to the left where that would leave the 150 pixel scale (143 gives 113).
    const int centre = MarkerX(value, 200, 150, 11) + 5;
    zttest::ScreenPixels shot(rect);
    zttest::RunEventsUntil(
        [&] {
          shot = zttest::ScreenPixels(rect);
          // A prefix test on the red component: the bare background starts with 2 and keeps the
          // loop waiting. If the time runs out, the last shot is kept and the expectations below
          // report its colour.
          return shot.At(centre, 10).rfind("1", 0) == 0;  // a red core of about 185
        });
    const std::string core = shot.At(centre, 10);
    EXPECT_GT(std::stoi(core), 120) << core;
    EXPECT_EQ(core.substr(core.find(' ')), " 0 0") << core;
    // The scale's band shows at the top, its transparent rest does not.
    EXPECT_EQ(shot.At(centre + 30 < 150 ? centre + 30 : centre - 30, 20), "240 240 240");
  }
}

TEST_F(IndicatorFixture, BitmapFilesThatCannotBeReadLeaveNone) {
  zttest::TempFolder folder;
  const std::string file = folder.Path("marker.png");
  ASSERT_EQ(zttest::RunTool({"convert", "-size", "7x9", "xc:rgb(1,2,3)", file}, "", 20).exitCode, 0);
  auto* indicator = new ZtwxQualityIndicator(mFrame, wxID_ANY, file, folder.Path("missing.png"),
                                             wxPoint(0, 5), wxSize(150, 25));
  indicator->setMaxValue(150);
  // The value equals the maximum, so the position is the upper limit and depends on the marker's
  // width: 150 - 8 = 142 for 7 pixels, 150 - 1 = 149 once the marker is gone.
  indicator->setValue(150);
  // Marker 7 wide from the file; no background: the window's width.
  EXPECT_EQ(indicator->MarkerX(), MarkerX(150, 150, 150, 7));
  indicator->setForegroundBmpStr("");  // empty name: kept
  EXPECT_EQ(indicator->MarkerX(), MarkerX(150, 150, 150, 7));
  indicator->setForegroundBmpStr(folder.Path("missing.png"));  // gone
  EXPECT_EQ(indicator->MarkerX(), MarkerX(150, 150, 150, 0));
  // A repaint with neither bitmap present has to get through without a crash.
  indicator->Refresh();
  zttest::RunEventsUntil([] { return true; });
}

// --- The built-in pictures -------------------------------------------------------------------

struct PictureCase {
  bool quality;
  unsigned long index;
  int width;
  int height;
  // The word "xpm" stands for a picture that must have a mask but whose colour is not compared.
  std::string transparent;  // the mask colour, "" for none
  int x = 0;                // a pixel of the mask colour
  int y = 0;
};

// The bitmap's own pixels (its mask not applied).
wxImage Unmasked(const wxBitmap& bitmap) {
  wxBitmap canvas(bitmap.GetWidth(), bitmap.GetHeight());
  {
    // The inner block ends the DC's hold on the canvas before the canvas is converted. Blue would
    // show through if the mask were applied after all.
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxBLUE_BRUSH);
    dc.Clear();
    dc.DrawBitmap(bitmap, 0, 0, false);
  }
  return canvas.ConvertToImage();
}

// The picture's RGB data as an image of its own size, read back by
// ImageMagick: "width height r,g,b" with the colour of the pixel at x, y.
std::string Identify(const wxImage& image, int x, int y) {
  zttest::TempFolder folder;
  const std::string raw = folder.Path("picture.rgb");
  FILE* f = std::fopen(raw.c_str(), "wb");
  // Three bytes per pixel and no header, which is why the convert call has to be told the size and
  // depth.
  std::fwrite(image.GetData(), 1, static_cast<size_t>(image.GetWidth() * image.GetHeight() * 3), f);
  std::fclose(f);
  const std::string size = std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight());
  const std::string png = folder.Path("picture.png");
  zttest::RunTool({"convert", "-size", size, "-depth", "8", "rgb:" + raw, png}, "", 20);
  const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
  // ImageMagick's fx gives channels from 0 to 1; scaling by 255 and adding 0.5 before int rounds
  // them back to whole values such as 221.
  const std::string pixel =
      "(%[fx:int(255*" + at + ".r+0.5)],%[fx:int(255*" + at + ".g+0.5)],%[fx:int(255*" + at + ".b+0.5)])";
  return zttest::RunTool({"identify", "-format", "%w %h " + pixel, png}, "", 20).out;
}

TEST(OrvPicturesTest, SizesKindsAndTransparentColours) {
  ZT_REQUIRE_GUI();
  ZT_REQUIRE_GUI_TOOL("identify");
  std::vector<PictureCase> cases = {
      {true, 0, 150, 36, "240,240,240", 10, 20},
      {true, 1, 11, 10, "240,240,240"},
      {true, 4, 11, 10, "240,240,240"},
      {true, 5, 21, 20, "240,240,240"},
      {false, 0, 43, 43, ""},
      {false, 16, 43, 43, ""},
      {false, 13, 16, 15, ""},
      {false, 14, 128, 128, "221,221,221"},
      {false, 15, 106, 47, "xpm"},
      {false, 17, 20, 20, "240,240,240"},
      {false, 20, 16, 16, "xpm"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE((c.quality ? "quality " : "icon ") + std::to_string(c.index));
    const wxBitmap bitmap = c.quality ? QualityIndicatorBitmapsFunc(c.index) : Orv3IconBitmaps(c.index);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), c.width);
    EXPECT_EQ(bitmap.GetHeight(), c.height);
    EXPECT_EQ(bitmap.GetMask() != nullptr, !c.transparent.empty());
    const std::string identified = Identify(Unmasked(bitmap), c.x, c.y);
    // Cuts the text at its second space, leaving "43 43" of "43 43 (r,g,b)".
    EXPECT_EQ(identified.substr(0, identified.find(' ', identified.find(' ') + 1)),
              std::to_string(c.width) + " " + std::to_string(c.height));
    if (!c.transparent.empty() && c.transparent != "xpm") {
      EXPECT_NE(identified.find("(" + c.transparent + ")"), std::string::npos) << identified;
    }
  }
}

TEST(OrvPicturesTest, IndexesBeyondTheTablesGiveTheNullBitmap) {
  ZT_REQUIRE_GUI();
  // 6 and, below, 21 directly follow the highest indexes loaded above, 5 and 20. The cast of -1
  // gives the largest unsigned long, which a signed comparison would let through.
  for (unsigned long index : {6ul, static_cast<unsigned long>(-1)})
    EXPECT_FALSE(QualityIndicatorBitmapsFunc(index).IsOk());
  for (unsigned long index : {21ul, 22ul, static_cast<unsigned long>(-1)})
    EXPECT_FALSE(Orv3IconBitmaps(index).IsOk());
}

// Drawn on white and on black: transparent pixels show the background.
std::string DrawnAt(const wxBitmap& bitmap, const wxColour& background, int x, int y) {
  // Unlike Unmasked, this draws with the mask, so a transparent pixel takes the given background
  // colour.
  wxBitmap canvas(bitmap.GetWidth(), bitmap.GetHeight());
  {
    wxMemoryDC dc(canvas);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.DrawBitmap(bitmap, 0, 0, true);
  }
  const wxImage image = canvas.ConvertToImage();
  return std::to_string(image.GetRed(x, y)) + " " + std::to_string(image.GetGreen(x, y)) + " " +
         std::to_string(image.GetBlue(x, y));
}

TEST(OrvPicturesTest, MaskColoursAreTransparentWhenDrawn) {
  ZT_REQUIRE_GUI();
  // Index 14: its corners are 221 grey, drawn transparent.
  const wxBitmap picture = Orv3IconBitmaps(14);
  // Makes sure the stored corner really is grey; otherwise the white and black read below would
  // not prove that the mask hid it.
  ASSERT_EQ(Unmasked(picture).GetRed(0, 0), 221);
  EXPECT_EQ(DrawnAt(picture, *wxWHITE, 0, 0), "255 255 255");
  EXPECT_EQ(DrawnAt(picture, *wxBLACK, 0, 0), "0 0 0");
  // The quality bar: grey 240 below its band.
  const wxBitmap bar = QualityIndicatorBitmapsFunc(0);
  EXPECT_EQ(DrawnAt(bar, *wxBLACK, 10, 20), "0 0 0");
  EXPECT_NE(DrawnAt(bar, *wxBLACK, 10, 1), "0 0 0");
  // The bar's centre mark lies at its middle (columns 73 to 76), its
  // brightest pixel white.
  const wxImage barImage = bar.ConvertToImage();
  EXPECT_GT(barImage.GetRed(74, 2), barImage.GetRed(60, 2));
  EXPECT_EQ(DrawnAt(bar, *wxBLACK, 74, 1), "255 255 255");
  // Index 0 has no transparent pixels.
  const wxBitmap icon = Orv3IconBitmaps(0);
  // An opaque pixel looks the same on both backgrounds. Steps of 6 from 0 to 42 sample 64 points,
  // edges included.
  for (int y = 0; y < 43; y += 6)
    for (int x = 0; x < 43; x += 6) EXPECT_EQ(DrawnAt(icon, *wxWHITE, x, y), DrawnAt(icon, *wxBLACK, x, y));
}

TEST(OrvPicturesTest, EveryCallBuildsAnIndependentBitmap) {
  ZT_REQUIRE_GUI();
  wxBitmap first = Orv3IconBitmaps(3);
  const wxBitmap second = Orv3IconBitmaps(3);
  // Copies of a wxBitmap share their data by reference count, so a cached bitmap handed out twice
  // would compare as the same here.
  EXPECT_FALSE(first.IsSameAs(second));
  const wxImage a = first.ConvertToImage();
  const wxImage b = second.ConvertToImage();
  // Equal pixel counts keep memcmp within both buffers.
  ASSERT_EQ(a.GetWidth() * a.GetHeight(), b.GetWidth() * b.GetHeight());
  EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth() * a.GetHeight() * 3)), 0);
  // Painting over one leaves the other as it was.
  {
    wxMemoryDC dc(first);
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
  }
  EXPECT_EQ(DrawnAt(first, *wxWHITE, 21, 21), "255 0 0");
  EXPECT_NE(DrawnAt(second, *wxWHITE, 21, 21), "255 0 0");
  // A third call shows that the red did not reach anything later bitmaps are built from.
  EXPECT_NE(DrawnAt(Orv3IconBitmaps(3), *wxWHITE, 21, 21), "255 0 0");
}

TEST(OrvPicturesTest, EveryNavigationIconHasADistinctMarkerAtItsCentre) {
  ZT_REQUIRE_GUI();
  std::set<std::string> markers;
  for (unsigned long index : {0ul, 1ul, 2ul, 3ul, 4ul, 5ul, 6ul, 7ul, 8ul, 9ul, 10ul, 11ul, 12ul, 16ul}) {
    const wxImage image = Orv3IconBitmaps(index).ConvertToImage();
    markers.insert(std::to_string(image.GetRed(21, 21)) + " " + std::to_string(image.GetGreen(21, 21)) + " " +
                   std::to_string(image.GetBlue(21, 21)));
  }
  // The set drops duplicates, so 14 entries from 14 indexes mean that no two icons share a centre
  // colour. Pixel (21, 21) is the middle of a 43 x 43 icon.
  EXPECT_EQ(markers.size(), 14u);
}

}  // namespace ztwxqualityindicator_test
