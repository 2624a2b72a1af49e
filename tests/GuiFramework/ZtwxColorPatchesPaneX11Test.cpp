// The colour-patch panes through a test subclass: the grid, labels and the
// empty chart painted on a memory context, vertical scrolling, and the
// mouse messages through the scripted library.
#include "framework/ZtwxColorPatchesPane.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxcolorpatchespane_test {

// Given to the pane as its own id, apart from the window id wxID_ANY; the library calls made by
// mouse motion are expected to carry it as their target.
constexpr long kPaneId = 4711;

// Colours are compared as text such as "10 100 200", so a failed expectation prints the channels
// of both sides.
std::string Rgb(int r, int g, int b) {
  return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}

std::string PixelAt(const wxImage& image, int x, int y) {
  return Rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Patch i of a grid with `columns` columns, w by h, starting at (20, 20):
// fill (10 i, 100, 200), border (0, 0, 255), second fill (250, 250, 0),
// comparison colour (0, 200, 0).
template <class Base>
class TestPatches : public Base {
 public:
  TestPatches(wxWindow* parent, const wxSize& size) : Base(parent, wxID_ANY, size, kPaneId) {}

  // Stores fields and nothing more: no resize, no repaint. Split, outline, border and mCount keep
  // their earlier values, so a test that reuses a pane must set those again itself. The scroll
  // layout picks up new values at the next SetSize.
  void Configure(int count, int rows, int columns, int w, int h, long options) {
    this->mPatchCount = count;
    this->mRows = rows;
    this->mColumns = columns;
    this->mOptions = options;
    mW = w;
    mH = h;
  }
  void SetSplit(bool split) { this->mSplitPatches = split; }
  void SetOutline(bool outline) { this->mPatchOutline = outline; }
  void SetBorder(const wxColour& border) { mBorder = border; }
  // Separate from the count given to Configure. The plain panes here paint from mPatchCount while
  // mCount stays 0; the comparison painting goes by GetPatchCount, and therefore needs this call
  // as well.
  void SetCount(int count) { mCount = count; }

  int GetPatchCount() override { return mCount; }
  void GetPatchSize(int& w, int& h, const wxSize&) override {
    w = mW;
    h = mH;
  }
  // The two offsets differ, so a mix-up of x and y would show in the pixels.
  void AdjustPatchPosition(int& x, int& y) override {
    x += 1;
    y += 2;
  }
  // Includes the margin of 20 on the left and top: 8 columns of 30 and 20 rows of 25 give 260 x
  // 520.
  wxRect GetPatchArea(const wxSize&) override {
    return wxRect(0, 0, 20 + this->mColumns * mW, 20 + this->mRows * mH);
  }
  // Row by row from the left. With 3 columns of 20 x 20, index 4 is column 1, row 1, and so lies
  // at (40, 40).
  void GetPatchPosition(int index, int w, int h, int& x, int& y, const wxSize&) override {
    x = 20 + (index % this->mColumns) * w;
    y = 20 + (index / this->mColumns) * h;
  }
  // The inverse of GetPatchPosition: (45, 45) on 3 columns of 20 x 20 gives column 25 / 20 = 1 and
  // row 1, so 1 * 3 + 1 = 4. It tests against rows and columns, not against the patch count.
  int GetPatchIndexAt(int x, int y, const wxSize&) override {
    // Must come before the division, which truncates toward zero: at x = 5, (5 - 20) / 20 is 0 and
    // would pass for column 0.
    if (x < 20 || y < 20) return -1;
    const int column = (x - 20) / mW, row = (y - 20) / mH;
    if (column >= this->mColumns || row >= this->mRows) return -1;
    return row * this->mColumns + column;
  }
  void GetPatchColors(int index, wxColour& fill, wxColour& border) override {
    // The red channel identifies the patch up to index 25; from 26 on, 260 no longer fits the
    // 8-bit channel and wraps to 4.
    fill = wxColour(10 * index, 100, 200);
    // A default-constructed wxColour is not Ok, so without SetBorder the border takes the fill and
    // an edge pixel shows the patch's own colour.
    border = mBorder.IsOk() ? mBorder : fill;
  }
  void GetPatchSecondColor(int, wxColour& fill, wxColour& border) override {
    fill = wxColour(250, 250, 0);
    border = wxColour(250, 250, 0);
  }
  void GetCompareColor(int, wxColour& colour) override { colour = wxColour(0, 200, 0); }
  // Notes the text and position as "01@0,15", then lets the base draw it, so tests can check
  // labels without reading glyph pixels.
  void DrawLabel(wxDC& dc, const wxString& text, int x, int y) override {
    labels.push_back(text.ToStdString() + "@" + std::to_string(x) + "," + std::to_string(y));
    Base::DrawLabel(dc, text, x, y);
  }

  // The grid painted on a white memory context of the virtual size.
  wxImage Painted() {
    // Each painting starts an empty list, so labels holds what the latest one drew.
    labels.clear();
    wxBitmap bitmap(this->GetVirtualSize());
    {
      // The inner scope ends the DC before the conversion; a bitmap still selected into a
      // wxMemoryDC must not be read.
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      this->DoPaint(dc);
    }
    return bitmap.ConvertToImage();
  }

  std::vector<std::string> labels;

 private:
  // Non-zero from the start, because GetPatchIndexAt divides by both.
  int mW = 10;
  int mH = 10;
  int mCount = 0;
  wxColour mBorder;
};

using PlainPane = TestPatches<ZtwxColorPatchesExPane>;
using CmpPane = TestPatches<ZtwxCmpColorPatchesPane>;

class PatchesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    mFrame = new wxFrame(nullptr, wxID_ANY, "Patches", wxPoint(100, 100), wxSize(400, 400));
    // The frame owns both panes as child windows and deletes them with itself; the fixture's
    // pointers are plain references.
    mPane = new PlainPane(mFrame, wxSize(200, 150));
    mCmp = new CmpPane(mFrame, wxSize(200, 150));
    // Place both by hand: a frame would stretch a single child.
    mPane->SetSize(0, 0, 200, 150);
    mCmp->SetSize(200, 0, 200, 150);
  }
  void TearDown() override {
    // Null when SetUp returned before creating the frame. Destroy only queues a top-level window
    // for deletion, hence the event run after it.
    if (mFrame) mFrame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }

  // Hands the pane a made-up event directly, with no real pointer involved. ProcessEvent is
  // synchronous, so the library calls can be read as soon as this returns.
  static void Mouse(wxWindow* pane, wxEventType type, int x, int y, bool leftDown = false, bool alt = false) {
    wxMouseEvent event(type);
    event.SetEventObject(pane);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = leftDown;
    event.m_altDown = alt;
    pane->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* mFrame = nullptr;
  PlainPane* mPane = nullptr;
  CmpPane* mCmp = nullptr;
};

TEST_F(PatchesFixture, TheGridPaintsEachPatchInItsColoursAndShape) {
  struct Case {
    const char* name;
    bool split;
    bool outline;
    int w;
    int h;
    std::vector<std::pair<wxPoint, std::string>> probes;
  };
  const Case cases[] = {
      // Patch 1 at (40, 20), 20 x 15: fill (10, 100, 200) with a blue border.
      {"plain",
       false,
       false,
       20,
       15,
       {{{50, 27}, Rgb(10, 100, 200)}, {{40, 27}, Rgb(0, 0, 255)}, {{59, 34}, Rgb(0, 0, 255)}}},
      // Split: upper-left half in the fill, lower-right in the second colour.
      {"split", true, false, 20, 15, {{{43, 22}, Rgb(10, 100, 200)}, {{57, 32}, Rgb(250, 250, 0)}}},
      // The outline is black over the border.
      {"outline",
       false,
       true,
       20,
       15,
       {{{40, 27}, Rgb(0, 0, 0)}, {{59, 27}, Rgb(0, 0, 0)}, {{50, 34}, Rgb(0, 0, 0)}}},
      // A patch one pixel wide is a line in the border colour.
      {"width 1", false, false, 1, 15, {{{21, 20}, Rgb(0, 0, 255)}, {{21, 27}, Rgb(0, 0, 255)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPane->Configure(4, 2, 2, c.w, c.h, 0);
    // All cases share one pane, so both switches are set each time; otherwise the split of one
    // case would carry over into the next.
    mPane->SetSplit(c.split);
    mPane->SetOutline(c.outline);
    mPane->SetBorder(wxColour(0, 0, 255));
    const wxImage image = mPane->Painted();
    for (const auto& [point, rgb] : c.probes)
      EXPECT_EQ(PixelAt(image, point.x, point.y), rgb) << point.x << ", " << point.y;
    EXPECT_TRUE(mPane->labels.empty());
  }
}

TEST_F(PatchesFixture, PositionsPassThroughAdjustOnlyWithItsOption) {
  mPane->Configure(1, 1, 1, 20, 20, 0);
  // No border is set in this test, so the corner pixel already has the fill of patch 0.
  EXPECT_EQ(PixelAt(mPane->Painted(), 20, 20), Rgb(0, 100, 200));
  mPane->Configure(1, 1, 1, 20, 20, ZtwxColorPatchesPane::kAdjustPositions);
  const wxImage moved = mPane->Painted();
  EXPECT_EQ(PixelAt(moved, 20, 20), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(moved, 21, 22), Rgb(0, 100, 200));
}

TEST_F(PatchesFixture, AnEmptyChartIsAGreyFrameWithItsDiagonals) {
  // The patch count of 0 makes the chart empty, although rows and columns are 3. Row labels are
  // switched on to show that none are drawn.
  mPane->Configure(0, 3, 3, 10, 10, ZtwxColorPatchesPane::kRowLabels);
  const wxImage image = mPane->Painted();
  const std::string grey = Rgb(128, 128, 128);
  const int W = image.GetWidth(), H = image.GetHeight();
  ASSERT_EQ(W, 200);
  ASSERT_EQ(H, 150);
  EXPECT_EQ(PixelAt(image, 0, 0), grey);
  EXPECT_EQ(PixelAt(image, W - 1, H - 1), grey);
  EXPECT_EQ(PixelAt(image, W / 2, 0), grey);
  EXPECT_EQ(PixelAt(image, 0, H / 2), grey);
  EXPECT_EQ(PixelAt(image, W - 1, H / 2), grey);
  EXPECT_EQ(PixelAt(image, W / 2, H - 1), grey);
  // A quarter down: the two edges and the two diagonals; the rest is white.
  std::vector<int> greyRuns;  // where each run of grey pixels starts
  // Collects where grey begins along the row y = 150 / 4 = 37, so a line several pixels thick
  // still counts once.
  for (int x = 0; x < W; ++x)
    if (PixelAt(image, x, H / 4) == grey && (x == 0 || PixelAt(image, x - 1, H / 4) != grey))
      greyRuns.push_back(x);
  ASSERT_EQ(greyRuns.size(), 4u);
  EXPECT_EQ(greyRuns[0], 0);
  // At y = 37 of 150 the falling diagonal has covered about a quarter of the width, 37 * 200 / 150
  // = 49; the rising one mirrors it near 149. The tolerance of 2 allows for line rasterising.
  EXPECT_NEAR(greyRuns[1], 49, 2);
  EXPECT_NEAR(greyRuns[2], 149, 2);
  EXPECT_EQ(greyRuns[3], W - 1);
  EXPECT_EQ(PixelAt(image, W / 2, H / 4), Rgb(255, 255, 255));
  EXPECT_TRUE(mPane->labels.empty());
}

TEST_F(PatchesFixture, LabelTexts) {
  struct Case {
    // Counts from 0, so 8 is "09" as a row and "9" as a column. Letters have no zero digit: after
    // Z (25) comes AA (26), and 52 is BA.
    int n;
    bool numbers;
    const char* row;
    const char* column;  // numbers: as a column of letters when !numbers
  };
  const Case cases[] = {
      {0, true, "01", "1"},    {8, true, "09", "9"},    {9, true, "10", "10"},   {10, true, "11", "11"},
      {0, false, "A", "A"},    {10, false, "K", "K"},   {25, false, "Z", "Z"},   {26, false, "AA", "AA"},
      {30, false, "AE", "AE"}, {51, false, "AZ", "AZ"}, {52, false, "BA", "BA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZtwxColorPatchesPane::RowLabel(c.n, c.numbers), c.row) << c.n;
    // The flag is the reverse of RowLabel's: true asks for letters here, for numbers there.
    EXPECT_EQ(ZtwxColorPatchesPane::ColumnLabel(c.n, !c.numbers), c.column) << c.n;
  }
}

TEST_F(PatchesFixture, SmallPatchesLabelEveryKthRowAndEveryTenthColumn) {
  struct Case {
    int h;
    std::vector<std::string> rows;
  };
  // Rows at y = 20 + (h - 16) / 2 + r h, from the position of patch 0.
  const Case cases[] = {
      {5, {"01@0,15", "04@0,30"}},                         // every third row
      {11, {"01@0,18", "03@0,40"}},                        // every second row
      {12, {"01@0,18", "02@0,30", "03@0,42", "04@0,54"}},  // every row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    // The step fits the smallest k with k * h of at least 12: 5 needs 3, 11 needs 2, 12 needs 1.
    // Integer division truncates toward zero, so for h = 5 the first label is at 20 + (-11) / 2 =
    // 15, and row 3 at 15 + 3 * 5 = 30.
    mPane->Configure(4, 4, 1, 10, c.h, ZtwxColorPatchesPane::kRowLabels | ZtwxColorPatchesPane::kRowNumbers);
    mPane->Painted();
    EXPECT_EQ(mPane->labels, c.rows);
  }
  // Columns are 4 wide, so labels 10 columns apart stand 40 pixels apart: x = 20, 60 and 100.
  mPane->Configure(25, 1, 25, 4, 10, ZtwxColorPatchesPane::kColumnLabels);
  mPane->Painted();
  EXPECT_EQ(mPane->labels, (std::vector<std::string>{"1@20,0", "11@60,0", "21@100,0"}));
  mPane->Configure(25, 1, 25, 4, 10,
                   ZtwxColorPatchesPane::kColumnLabels | ZtwxColorPatchesPane::kColumnLetters);
  mPane->Painted();
  EXPECT_EQ(mPane->labels, (std::vector<std::string>{"A@20,0", "K@60,0", "U@100,0"}));
}

TEST_F(PatchesFixture, VerticalScrollingFollowsTheRowsOnlyWithItsOption) {
  // The 20 rows of 25 are far taller than the pane, yet without the option the virtual size stays
  // that of the window.
  mPane->Configure(40, 20, 2, 30, 25, 0);
  const wxSize before = mPane->GetVirtualSize();
  mPane->SetSize(0, 0, 180, 140);
  EXPECT_EQ(mPane->GetVirtualSize(), wxSize(180, 140));
  EXPECT_NE(before, wxSize(260, 500));
  int xUnit = -1, yUnit = -1;
  mPane->GetScrollPixelsPerUnit(&xUnit, &yUnit);
  EXPECT_EQ(yUnit, 0);

  mPane->Configure(160, 20, 8, 30, 25, ZtwxColorPatchesPane::kScrollVertical);
  mPane->SetSize(0, 0, 200, 150);
  // The height is rows times patch height without the top margin, so it differs from the 520 that
  // GetPatchArea reports.
  EXPECT_EQ(mPane->GetVirtualSize(), wxSize(260, 500));  // the area's width, 20 rows of 25
  mPane->GetScrollPixelsPerUnit(&xUnit, &yUnit);
  EXPECT_EQ(xUnit, 0);
  // One scroll unit is one patch row; 0 for x means no horizontal scrolling.
  EXPECT_EQ(yUnit, 25);
  int x = -1, y = -1;
  mPane->GetViewStart(&x, &y);
  EXPECT_EQ(y, 0);
}

TEST_F(PatchesFixture, MovingOntoAnotherPatchSendsItsIndex) {
  zttest::ScriptedLibrary library;
  mPane->Configure(6, 2, 3, 20, 20, 0);
  mPane->SetMouseHandling(true);
  // Patch 3 is where the first step lands, so that step is no change and sends nothing.
  mPane->SetHoverPatch(3);
  struct Step {
    const char* name;
    int x;
    int y;
    bool leftDown;
    bool alt;
    std::vector<std::pair<long, long>> sent;  // command, data
    int hover;
  };
  // The steps form a sequence: each starts from the hover patch the one before left. With Alt down
  // the hover index stays at 4 as well, and a held left button turns the selection command into a
  // click.
  const std::vector<Step> steps = {
      {"within patch 3", 25, 45, false, false, {}, 3},
      {"onto patch 4", 45, 45, false, false, {{ZtColorSelection, 4}}, 4},
      {"the Alt key down, onto patch 5", 65, 45, false, true, {}, 4},
      {"dragging onto patch 1", 45, 25, true, false, {{ZtColorClicked, 1}}, 1},
      {"off the patches", 5, 5, false, false, {{ZtColorSelection, -1}}, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    library.Clear();
    Mouse(mPane, wxEVT_MOTION, s.x, s.y, s.leftDown, s.alt);
    std::vector<std::pair<long, long>> sent;
    for (const zttest::LibraryCall& call : library.Calls()) {
      sent.emplace_back(call.command, call.data);
      EXPECT_EQ(call.target, kPaneId);
      EXPECT_EQ(call.text, "");
      EXPECT_EQ(call.data2, 0);
    }
    EXPECT_EQ(sent, s.sent);
    EXPECT_EQ(mPane->HoverPatch(), s.hover);
  }
}

TEST_F(PatchesFixture, ClicksAndDoubleClicksSendTheirPairs) {
  zttest::ScriptedLibrary library;
  mPane->Configure(6, 2, 3, 20, 20, 0);
  mCmp->Configure(6, 2, 3, 20, 20, 0);
  struct Case {
    const char* name;
    wxWindow* pane;
    wxEventType type;
    bool mouseOn;
    // Order counts, since the vectors are compared element by element.
    std::vector<std::pair<long, long>> sent;
  };
  const Case cases[] = {
      {"click", mPane, wxEVT_LEFT_DOWN, true, {{ZtColorClicked, 4}, {ZtMeasureWinSelectedStrip, 4}}},
      {"double click", mPane, wxEVT_LEFT_DCLICK, true, {{ZtColorEdit, 4}, {ZtColorPatchesDoubleClick, 0}}},
      {"click, mouse handling off", mPane, wxEVT_LEFT_DOWN, false, {}},
      {"comparison click",
       mCmp,
       wxEVT_LEFT_DOWN,
       true,
       {{ZtColorClicked, 4}, {ZtMeasureWinSelectedStrip, 4}}},
      {"comparison double click", mCmp, wxEVT_LEFT_DCLICK, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPane->SetMouseHandling(c.mouseOn);
    mCmp->SetMouseHandling(c.mouseOn);
    // Differs from patch 4, which is clicked at (45, 45), so a click that moved the hover index
    // would be noticed.
    mPane->SetHoverPatch(0);
    library.Clear();
    Mouse(c.pane, c.type, 45, 45);
    std::vector<std::pair<long, long>> sent;
    for (const zttest::LibraryCall& call : library.Calls()) sent.emplace_back(call.command, call.data);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(mPane->HoverPatch(), 0);  // clicks leave the hover index
  }
}

TEST_F(PatchesFixture, TheComparisonPaneSplitsEachPatchIntoItsColourAndTheSample) {
  mCmp->Configure(4, 2, 2, 20, 20, 0);
  mCmp->SetCount(4);
  // Painted() goes through DoPaint; this does the same for DoPaintCompare.
  const auto paint = [&] {
    wxBitmap bitmap(mCmp->GetVirtualSize());
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      mCmp->DoPaintCompare(dc, wxRegion());
    }
    return bitmap.ConvertToImage();
  };
  wxImage image = paint();
  EXPECT_EQ(PixelAt(image, 43, 23), Rgb(10, 100, 200));  // patch 1, upper left
  EXPECT_EQ(PixelAt(image, 57, 37), Rgb(0, 200, 0));     // the sample
  // On the left edge within the upper-left half: with no border set, the fallback in
  // GetPatchColors gives the fill.
  EXPECT_EQ(PixelAt(image, 40, 30), Rgb(10, 100, 200));  // no border of its own
  mCmp->SetBorder(wxColour(255, 0, 0));
  image = paint();
  EXPECT_EQ(PixelAt(image, 40, 30), Rgb(255, 0, 0));
  // The right edge here lies in the sample's half, so red shows that the border is drawn over both
  // halves.
  EXPECT_EQ(PixelAt(image, 59, 30), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 43, 23), Rgb(10, 100, 200));
  // A count below 1 is the empty chart.
  mCmp->SetCount(0);
  // Configure's count is still 4; GetPatchCount alone, now 0, decides.
  image = paint();
  EXPECT_EQ(PixelAt(image, 0, 0), Rgb(128, 128, 128));
  EXPECT_EQ(PixelAt(image, 43, 23), Rgb(255, 255, 255));
}

TEST_F(PatchesFixture, OnScreenTheChartPaintsAtItsScrollPosition) {
  // Patch i is (10 i, 100, 200): 2 columns of 30 x 25 from (20, 20).
  mPane->Configure(40, 20, 2, 30, 25, ZtwxColorPatchesPane::kScrollVertical);
  mCmp->Configure(4, 2, 2, 30, 25, 0);
  mCmp->SetCount(4);
  ASSERT_TRUE(zttest::ShowSettled(mFrame));
  mPane->SetSize(0, 0, 200, 150);
  // Two units are 50 pixels: patch 4, at y = 20 + 2 * 25 = 70, moves to 20. Unscrolled, (30, 30)
  // would show patch 0 with red 0.
  mPane->Scroll(0, 2);  // two rows of 25 up
  mPane->Refresh();
  mCmp->Refresh();
  const wxRect chart(mPane->GetScreenPosition(), mPane->GetSize());
  const wxRect compare(mCmp->GetScreenPosition(), mCmp->GetSize());
  zttest::ScreenPixels shot(chart), other(compare);
  // Painting arrives through events, so both areas are captured again until the expected pixels
  // appear. The result is not checked here; the expectations below then report the colours last
  // seen.
  zttest::RunEventsUntil(
      [&] {
        shot = zttest::ScreenPixels(chart);
        other = zttest::ScreenPixels(compare);
        return shot.At(30, 30) == Rgb(40, 100, 200) && other.At(62, 42) == Rgb(0, 200, 0);
      });
  ASSERT_TRUE(shot.Ok());
  EXPECT_EQ(shot.At(30, 30), Rgb(40, 100, 200));  // patch 4, row 2, now at the top
  EXPECT_EQ(shot.At(60, 55), Rgb(70, 100, 200));  // patch 7 below and right of it
  EXPECT_EQ(other.At(23, 23), Rgb(0, 100, 200));  // comparison: patch 0 upper left
  EXPECT_EQ(other.At(62, 42), Rgb(0, 200, 0));    // patch 1's sample, lower right
}

}  // namespace ztwxcolorpatchespane_test
