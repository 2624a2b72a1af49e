#include "ZtDocWriters/ZtPDFWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwriter_test {

using zttest::Bytes;

// The writer with its finished pages and boxes in view.
class Probe : public ZtPDFWriter {
 public:
  int PageCount() const { return mPages.GetCount(); }
  std::string Page(int i) const { return Bytes(mPages[i]); }
  std::string Content() { return Bytes(GetText()); }
  Box InnerBox() const { return mBoxes.Back(); }
  int BoxCount() const { return mBoxes.GetCount(); }
  // The page (0-based) and top of the label of that name; page -1 without.
  std::pair<int, int> LabelPlace(const char* name) const {
    for (long i = 0; i < mLabels.GetCount(); ++i)
      if (mLabels[i].name.cmp(name) == 0) return {mLabels[i].page, mLabels[i].y};
    return {-1, 0};
  }
};

// Page decorations that record each call and may act on the writer.
class RecordingCallback : public ZtDocWriterCallback {
 public:
  void OnPageBegin(ZtDocWriter* writer, int page) override {
    calls.push_back("begin " + std::to_string(page));
    if (breakOnBegin) {
      breakOnBegin = false;
      writer->NewPage(-1);
    }
    if (failOnBegin) ZT_THROW(ZtErr::ArgErr);
    writer->Cmd("PDFWrite", "% header");
  }
  void OnPageEnd(ZtDocWriter* writer, int page) override {
    calls.push_back("end " + std::to_string(page));
    writer->Cmd("PDFWrite", "% footer");
  }

  std::vector<std::string> calls;
  bool breakOnBegin = false;
  bool failOnBegin = false;
};

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// --- Layout area, lines and pages ------------------------------------------------------

TEST(ZtPDFWriterTest, DefaultPageAreaAndLineStep) {
  Probe w;
  w.Begin();
  EXPECT_EQ(w.GetX(), 50);
  EXPECT_EQ(w.GetY(), 792);
  EXPECT_STREQ(w.GetOption("PageAreaWidth", "x").c_str(), "495");
  EXPECT_STREQ(w.GetOption("PageAreaHeight", "x").c_str(), "742");
  w.SetX(300);
  w.NextLine();
  EXPECT_EQ(w.GetX(), 50);
  EXPECT_EQ(w.GetY(), 780);
  EXPECT_EQ(w.Content(), "");  // no text object open: nothing written
}

TEST(ZtPDFWriterTest, GeometryOptionsReadAsWholeNumbers) {
  Probe w;
  w.SetOption("PageWidth", "612.9");
  w.Begin();
  EXPECT_EQ(w.Right(), 562);
  EXPECT_STREQ(w.GetOption("PageAreaWidth", "").c_str(), "512");

  struct Case {
    const char* textSize;
    const char* lineHeight;
    double step;
  };
  const Case cases[] = {{"11", "1.5", 17}, {"10.8", nullptr, 12}, {"letters", nullptr, 0}, {"12", "1,5", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textSize);
    Probe v;
    v.SetOption("TextSize", c.textSize);
    if (c.lineHeight) v.SetOption("LineHeight", c.lineHeight);
    v.Begin();
    v.NextLine();
    EXPECT_EQ(792 - v.GetY(), c.step);
  }
}

TEST(ZtPDFWriterTest, NewPageBreaksOnlyWhenTooLittleIsLeft) {
  struct Case {
    double y;
    int pages;
  };
  for (const Case c : {Case{160, 0}, Case{150, 0}, Case{140, 1}}) {
    SCOPED_TRACE(c.y);
    Probe w;
    w.Begin();
    w.SetY(c.y);
    w.NewPage(100);
    EXPECT_EQ(w.PageCount(), c.pages);
    EXPECT_EQ(w.GetY(), c.pages ? 792 : c.y);
  }
}

TEST(ZtPDFWriterTest, NewPageEndsTheTextObjectOnTheEndingPage) {
  Probe w;
  w.Begin();
  w.BeginTextObject();
  w.NewPage(-1);
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.Page(0), "BT 50.0 792.0 Td\nET\n");
  EXPECT_EQ(w.Content(), "");

  // No page break inside a box.
  w.BeginBox(100, 100, 0, 0);
  w.NewPage(-1);
  EXPECT_EQ(w.PageCount(), 1);
}

TEST(ZtPDFWriterTest, PageCallbackDecoratesEachPageOnce) {
  Probe w;
  RecordingCallback callback;
  callback.breakOnBegin = true;
  w.SetCallback(&callback);
  w.Begin();
  w.NewPage(-1);
  // The break from OnPageBegin happens once more, without the callback.
  EXPECT_EQ(callback.calls, (std::vector<std::string>{"end 1", "begin 2"}));
  ASSERT_EQ(w.PageCount(), 2);
  EXPECT_EQ(w.Page(0), "% footer\n");
  EXPECT_EQ(w.Page(1), "");
  EXPECT_EQ(w.Content(), "% header\n");
}

TEST(ZtPDFWriterTest, AFailingCallbackPassesItsErrorAndStaysCalled) {
  Probe w;
  RecordingCallback callback;
  callback.failOnBegin = true;
  w.SetCallback(&callback);
  w.Begin();
  EXPECT_ZT_ERROR(w.NewPage(-1), ZtErr::ArgErr);
  callback.failOnBegin = false;
  w.NewPage(-1);
  EXPECT_EQ(callback.calls, (std::vector<std::string>{"end 1", "begin 2", "end 2", "begin 3"}));
}

TEST(ZtPDFWriterTest, DoPageChangeRestartsTheTextAndState) {
  Probe w;
  w.Begin();
  w.BeginTextObject();
  w.DoPageChange(1);  // y above the bottom: nothing
  EXPECT_EQ(w.PageCount(), 0);
  w.SetY(40);
  w.BeginTextObject();
  w.DoPageChange(1);
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.Page(0), "BT 50.0 792.0 Td\nET\nBT 50.0 40.0 Td\nET\n");
  EXPECT_EQ(w.Content(), "BT 50.0 792.0 Td\n /F1 10 Tf  0 0 0 RG\n1 w\n 0 0 0 rg\n/gs1 gs\n");
}

// --- Positions ----------------------------------------------------------------------------

TEST(ZtPDFWriterTest, SavedPositionsRestoreInPairs) {
  Probe w;
  w.Begin();
  w.SetX(10);
  w.SetY(20);
  w.SaveXY();
  w.SetX(30);
  w.SetY(40);
  w.BeginTextObject();
  w.RestoreXY();  // no ET, unlike SetX
  EXPECT_EQ(w.GetX(), 10);
  EXPECT_EQ(w.GetY(), 20);
  EXPECT_EQ(w.Content(), "BT 30.0 40.0 Td\n");
  w.SetX(200);
  EXPECT_EQ(w.Content(), "BT 30.0 40.0 Td\nET\n");

  EXPECT_ZT_ERROR(w.RestoreXY(), ZtErr::IndexError);
}

// --- Boxes ------------------------------------------------------------------------------------

TEST(ZtPDFWriterTest, AFlowingBoxThatDoesNotFitBreaksThePage) {
  Probe w;
  w.Begin();
  w.SetY(70);
  w.BeginBox(-1, 40, -1, -4);
  EXPECT_EQ(w.PageCount(), 1);
  const auto box = w.InnerBox();
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.right, 545);
  EXPECT_EQ(box.bottom, 752);
  EXPECT_EQ(box.top, 792);
  EXPECT_EQ(w.GetX(), 50);
  EXPECT_EQ(w.GetY(), 792);
  // The states are written again on the new page.
  EXPECT_EQ(w.Content(), " 0 0 0 RG\n1 w\n 0 0 0 rg\n/gs1 gs\n");

  // The same inside a box: no break, placed below the current line.
  w.SetY(760);
  w.BeginBox(-1, 40, -1, -4);
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.InnerBox().bottom, 720);
}

TEST(ZtPDFWriterTest, BoxesNestAndCloseByKind) {
  Probe w;
  w.Begin();
  w.BeginBox(200, 300, 150, 250);  // left 200, bottom 300
  EXPECT_EQ(w.InnerBox().left, 200);
  EXPECT_EQ(w.InnerBox().bottom, 300);
  w.BeginBox(100, 50, 0, 0);
  const auto inner = w.InnerBox();
  EXPECT_EQ(inner.left, 200);
  EXPECT_EQ(inner.right, 300);
  EXPECT_EQ(inner.top, 350);
  EXPECT_EQ(inner.bottom, 300);
  EXPECT_STREQ(w.GetOption("PageAreaWidth", "").c_str(), "100");
  w.EndBox(1);
  EXPECT_EQ(w.GetX(), 300);
  EXPECT_EQ(w.GetY(), 350);

  w.BeginBox(100, 50, -3, -6);  // right edge of the enclosing box, hanging from its top
  EXPECT_EQ(w.InnerBox().left, 300);
  EXPECT_EQ(w.InnerBox().bottom, 550);
  w.EndBox(0);
  EXPECT_EQ(w.GetX(), 300);
  EXPECT_EQ(w.GetY(), 600);

  w.EndBox(7);  // another kind: the box stays
  EXPECT_EQ(w.BoxCount(), 1);
  w.EndBox(0);
  EXPECT_EQ(w.BoxCount(), 0);
  EXPECT_ZT_ERROR(w.EndBox(0), ZtErr::IndexError);
}

TEST(ZtPDFWriterTest, EndBoxBelowContinuesOneLineUnder) {
  Probe w;
  w.Begin();
  w.BeginBox(200, 100, 100, 350);  // bottom 400
  w.EndBox(2);
  EXPECT_EQ(w.GetY(), 388);
  EXPECT_EQ(w.GetX(), 50);
}

// --- Commands -------------------------------------------------------------------------------------

TEST(ZtPDFWriterTest, CommentsStayCommentsLineByLine) {
  struct Case {
    const char* argument;
    const char* content;
  };
  const Case cases[] = {
      {"made by x", "% made by x\n"},
      {"made by x\n", "% made by x\n"},
      {"", "% \n"},
      {"a\n0 0 m 500 500 l S", "% a\n% 0 0 m 500 500 l S\n"},
      {"a\r\nb\rc", "% a\n% b\n% c\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Probe w;
    w.Begin();
    w.Cmd("Comment", c.argument);
    EXPECT_EQ(w.Content(), c.content);
  }
}

TEST(ZtPDFWriterTest, PDFWriteEndsTheTextObjectAndWritesRaw) {
  Probe w;
  w.Begin();
  w.BeginTextObject();
  w.Cmd("PDFWrite", "1 0 0 RG");
  w.Cmd("Unknown", "x");
  EXPECT_EQ(w.Content(), "BT 50.0 792.0 Td\nET\n1 0 0 RG\n");
}

// --- Graphics --------------------------------------------------------------------------------------

TEST(ZtPDFWriterTest, FillStateIsWrittenOnceForTwoRectangles) {
  Probe w;
  w.Begin();
  w.BeginGraphic(100, 50, 0, 0);
  w.FillRect(0, 0, 100, 50);
  w.FillRect(10, 10, 20, 20);
  EXPECT_EQ(w.Content(), " 0 0 0 rg\n 50.00 50.00 100.00 50.00 re f\n 60.00 60.00 20.00 20.00 re f\n");
  w.DrawRect(0, 0, 5, 5);
  EXPECT_TRUE(EndsWith(w.Content(), "f\n 0 0 0 RG\n1 w\n 50.00 50.00 5.00 5.00 re s\n")) << w.Content();
}

TEST(ZtPDFWriterTest, APendingPathIsStrokedAsItWasDrawn) {
  Probe w;
  w.Begin();
  w.BeginGraphic(100, 100, 0, 0);
  w.Move(0, 0);
  w.Line(100, 0);
  w.SetOption("StrokeColor", "RGB 255 0 0");
  w.Move(100, 0);
  w.Line(100, 100);
  w.EndGraphic(0);
  EXPECT_EQ(w.Content(),
            "50.00 50.00 m\n150.00 50.00 l\n 0 0 0 RG\n1 w\nS\n"
            "150.00 50.00 m\n150.00 150.00 l\n 1 0 0 RG\n1 w\nS\n");
}

TEST(ZtPDFWriterTest, ColoursBecomeTheirOperators) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> options;
    const char* state;
  };
  const Case cases[] = {
      {"CMYK by option", {{"FillColor", "50 50 50 0"}, {"ColorSpace", "CMYK"}}, " 0.5 0.5 0.5 0 k\n"},
      {"RGB by default", {{"FillColor", "50 50 50"}}, " 0.196 0.196 0.196 rg\n"},
      {"RGB named", {{"FillColor", "RGB 255 128 0"}}, " 1 0.502 0 rg\n"},
      {"Gray", {{"Color", "Gray 25"}}, " 0.25 g\n"},
      {"negative number", {{"FillColor", "-5 0 0"}}, " -0.02 0 0 rg\n"},
      {"registered space", {{"FillColor", "CS1 100 0"}}, "/CS1 cs  1 0 sc\n"},
      {"Lab", {{"FillColor", "Lab 50 10 -10"}}, "/Lab cs  50 10 -10 sc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe w;
    w.Begin();
    w.AddColorSpace("CS1", "[/DeviceN [/Cyan /Spot] /DeviceCMYK {}]", "CMYK");
    for (const auto& [name, value] : c.options) w.SetOption(name, value);
    w.EnsureGraphicState1(false, false);
    EXPECT_EQ(w.Content(), c.state);
  }
}

TEST(ZtPDFWriterTest, StrokeStateCarriesTheLineWidthAsANumber) {
  struct Case {
    const char* lineWidth;
    const char* state;
  };
  for (const Case c : {Case{"0.5", " 0 0 0 RG\n0.5 w\n"}, Case{"0,5", " 0 0 0 RG\n0.5 w\n"},
                       Case{"thick", " 0 0 0 RG\n0 w\n"}, Case{"2", " 0 0 0 RG\n2 w\n"}}) {
    SCOPED_TRACE(c.lineWidth);
    Probe w;
    w.Begin();
    w.SetOption("LineWidth", c.lineWidth);
    w.EnsureGraphicState1(false, true);
    EXPECT_EQ(w.Content(), c.state);
  }
}

TEST(ZtPDFWriterTest, UnknownColourSpacesAreRefused) {
  for (const char* color : {"Foo 1 2 3", ".5 1 1"}) {
    SCOPED_TRACE(color);
    Probe w;
    w.Begin();
    w.BeginGraphic(10, 10, 0, 0);
    w.SetOption("FillColor", color);
    EXPECT_ZT_ERROR(w.FillRect(0, 0, 1, 1), ZtErr::ArgErr);
  }
}

TEST(ZtPDFWriterTest, OpacityIsWrittenAsAClampedNumber) {
  struct Case {
    const char* alpha;
    const char* content;
  };
  for (const Case c : {Case{"0.5", "/gs0.5 gs\n"}, Case{"0,25", "/gs0.25 gs\n"}, Case{"2", "/gs1 gs\n"},
                       Case{"-1", "/gs0 gs\n"}, Case{"half", "/gs0 gs\n"}}) {
    SCOPED_TRACE(c.alpha);
    Probe w;
    w.Begin();
    w.SetOption("Alpha", c.alpha);
    w.EnsureTransparency(false);
    w.EnsureTransparency(false);  // unchanged: written once
    EXPECT_EQ(w.Content(), c.content);
  }
  Probe w;
  w.Begin();
  w.EnsureTransparency(false);  // "Alpha" and the last opacity both empty
  EXPECT_EQ(w.Content(), "");
  w.EnsureTransparency(true);
  EXPECT_EQ(w.Content(), "/gs1 gs\n");
}

TEST(ZtPDFWriterTest, GraphicBoxesArePlacedInTheArea) {
  struct Case {
    double x, y;
    double cornerX, cornerY;
  };
  const Case cases[] = {
      {-3, 10, 345, 60}, {-1, -6, 197.5, 692}, {-2, -5, 50, 50}, {-4, -8, 80, 400}, {5, 0, 55, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    Probe w;
    w.Begin();
    w.SetX(80);
    w.SetY(400);
    w.BeginGraphic(200, 100, c.x, c.y);
    w.Move(0, 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f %.2f m\n", c.cornerX, c.cornerY);
    EXPECT_EQ(w.Content(), expected);
  }
}

TEST(ZtPDFWriterTest, AFlowingGraphicThatDoesNotFitBreaksThePage) {
  Probe w;
  w.Begin();
  w.SetY(120);
  w.BeginGraphic(200, 100, -1, -4);
  EXPECT_EQ(w.PageCount(), 1);
  w.Move(0, 0);
  EXPECT_EQ(w.Content(), " 0 0 0 RG\n1 w\n 0 0 0 rg\n/gs1 gs\n197.50 692.00 m\n");
}

TEST(ZtPDFWriterTest, EndGraphicMovesThePosition) {
  Probe w;
  w.Begin();
  w.BeginGraphic(100, 10, 0, 150.4);  // y 200.4
  w.EndGraphic(2);
  EXPECT_EQ(w.GetY(), 188);
  w.BeginGraphic(100.4, 10, 10, 0);
  w.EndGraphic(1);
  EXPECT_EQ(w.GetX(), 160);
  w.EndGraphic(0);
  EXPECT_EQ(w.GetX(), 160);
}

TEST(ZtPDFWriterTest, CirclesAreFourBezierSegments) {
  Probe w;
  w.Begin();
  w.BeginGraphic(10, 10, 50, 150);  // corner (100, 200)
  w.DrawCircle(0, 0, 10);
  EXPECT_EQ(w.Content(),
            " 0 0 0 RG\n1 w\n"
            "q 1 0 0 1 100.00 200.00 cm\n0.00 -10.00 m\n"
            "5.52 -10.00 10.00 -5.52 10.00 0.00 c\n10.00 5.52 5.52 10.00 0.00 10.00 c\n"
            "-5.52 10.00 -10.00 5.52 -10.00 0.00 c\n-10.00 -5.52 -5.52 -10.00 0.00 -10.00 c\ns Q\n");
  Probe f;
  f.Begin();
  f.FillCircle(0, 0, 1);
  EXPECT_EQ(f.Content().substr(0, 10), " 0 0 0 rg\n");
  EXPECT_TRUE(EndsWith(f.Content(), "c\nf Q\n"));
}

TEST(ZtPDFWriterTest, ClippingSavesAndRestoresTheState) {
  Probe w;
  w.Begin();
  w.BeginGraphic(100, 100, 0, 0);
  w.Move(0, 0);
  w.Line(10, 0);
  w.Clip(0, 0, 50, 50);
  w.Unclip();
  EXPECT_EQ(w.Content(),
            "50.00 50.00 m\n60.00 50.00 l\n 0 0 0 RG\n1 w\nS\n"
            "q 50.00 50.00 50.00 50.00 re W n\n"
            "Q\n 0 0 0 RG\n1 w\n 0 0 0 rg\n/gs1 gs\n");
  w.EndClip();  // no "ClipRect": nothing
  w.SetOption("ClipRect", "1");
  const size_t before = w.Content().size();
  w.EndClip();
  EXPECT_EQ(w.Content().substr(before), "Q\n");
}

TEST(ZtPDFWriterTest, FontsAreNumberedInTheOrderOfFirstUse) {
  Probe w;
  w.Begin();
  w.SetOption("Font", "sans-serif");
  EXPECT_STREQ(w.GetCurrentFontName().c_str(), "Helvetica");
  EXPECT_STREQ(w.GetCurrentFontID().c_str(), "F1");
  w.SetOption("Font", "serif");
  w.SetOption("Bold", "1");
  EXPECT_STREQ(w.GetCurrentFontName().c_str(), "Times-Bold");
  EXPECT_STREQ(w.GetCurrentFontID().c_str(), "F2");
  w.SetOption("Font", "mono");
  EXPECT_STREQ(w.GetCurrentFontName().c_str(), "Courier-Bold");
  w.SetOption("Font", "sans-serif");
  w.SetOption("Bold", "0");
  EXPECT_STREQ(w.GetCurrentFontID().c_str(), "F1");
}

// --- Headings ----------------------------------------------------------------------------

// The first word box pdftotext finds with that text.
zttest::PdfBox WordBox(const std::vector<zttest::PdfBox>& words, const std::string& text) {
  for (const zttest::PdfBox& word : words)
    if (word.text == text) return word;
  ADD_FAILURE() << "no word " << text;
  return {};
}

// Fills the page with lines of body text until less than room points are
// left above the bottom margin (50).
void FillUntilRoomBelow(ZtPDFWriter& w, double room) {
  for (int i = 0; w.GetY() - 50 >= room; ++i) w.Text(ZtString().printf("filler %d\n", i));
}

// A heading, whether it opens the page or follows a line of text, stands
// inside the top margin, clear of the line before it and of the line after
// it, as pdftotext's word boxes show (top margin 50, pdftotext's y counted
// from the page's top).
TEST(ZtPDFWriterTest, HeadingsStandInsideTheMarginsClearOfTheLinesAround) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  struct Case {
    const char* name;
    bool lineBefore;
    std::function<void(ZtDocWriter&)> heading;
  };
  const Case cases[] = {
      {"headline first", false, [](ZtDocWriter& w) { w.Headline("Heading"); }},
      {"section first", false, [](ZtDocWriter& w) { w.Section("Heading", true); }},
      {"headline after a line", true, [](ZtDocWriter& w) { w.Headline("Heading"); }},
      {"section after a line", true, [](ZtDocWriter& w) { w.Section("Heading", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtPDFWriter w;
    w.Begin();
    if (c.lineBefore) w.Text("Before gyp\n");
    c.heading(w);
    w.Text("After gyp\n");
    w.End();
    const std::vector<zttest::PdfBox> words = zttest::PdfWords(Bytes(w.GetText()));
    const zttest::PdfBox heading = WordBox(words, "Heading");
    EXPECT_GE(heading.top, 50 - 0.01);
    EXPECT_GE(WordBox(words, "After").top, heading.bottom - 0.01);
    if (c.lineBefore) {
      EXPECT_GE(heading.top, WordBox(words, "Before").bottom - 0.01);
    }
  }
}

// A heading never stands alone at the foot of a page: where what follows it
// (a line of text, a graphic) goes on to the next page, the heading goes
// with it, its label too, above it and inside the margins.
TEST(ZtPDFWriterTest, AHeadingGoesOnToTheNextPageWithWhatFollowsIt) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  struct Case {
    const char* name;
    double room;  // left on page 1 before the heading
    std::function<void(ZtDocWriter&)> follow;
  };
  const Case cases[] = {
      {"a line after a heading at the foot", 20, [](ZtDocWriter& w) { w.Text("Following text\n"); }},
      {"a graphic that does not fit", 48,
       [](ZtDocWriter& w) {
         w.BeginGraphic(300, 300, -2, -4);
         w.DrawRect(0, 0, 300, 300);
         w.DrawText("Following", 10, 280);
         w.EndGraphic(2);
       }},
      {"a table whose first row does not fit", 40,
       [](ZtDocWriter& w) {
         w.BeginTable(1);
         w.TableCell("Following\nsecond line\nthird line\nfourth line");
         w.EndTable();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe w;
    w.Begin();
    FillUntilRoomBelow(w, c.room);
    w.Section("Diagram", true);
    c.follow(w);
    w.Text("Closing\n");
    w.End();
    const std::vector<zttest::PdfBox> words = zttest::PdfWords(Bytes(w.GetText()));
    const zttest::PdfBox heading = WordBox(words, "Diagram");
    const zttest::PdfBox following = WordBox(words, "Following");
    EXPECT_EQ(heading.page, 2);
    EXPECT_EQ(following.page, 2);
    EXPECT_GE(heading.top, 50 - 0.01);
    EXPECT_LE(heading.bottom, following.top + 0.01);
    EXPECT_EQ(w.LabelPlace("Diagram").first, 1);
    EXPECT_NEAR(842 - w.LabelPlace("Diagram").second, heading.top, 6);
    for (const zttest::PdfBox& word : words) EXPECT_LE(word.bottom, 842 - 50 + 0.01) << word.text;
  }
}

// Page decorations that open each new page with a heading of their own.
class HeadingCallback : public ZtDocWriterCallback {
 public:
  void OnPageBegin(ZtDocWriter* writer, int /*page*/) override { writer->Section("Running", false); }
};

// A heading that goes on to the next page stands below what the page
// callback wrote there, the callback's own heading included, with its label.
TEST(ZtPDFWriterTest, AHeadingThatGoesOnStandsBelowThePageHeader) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  HeadingCallback header;
  Probe w;
  w.SetCallback(&header);
  w.Begin();
  FillUntilRoomBelow(w, 48);
  w.Section("Diagram", true);
  w.BeginGraphic(300, 300, -2, -4);
  w.DrawText("Following", 10, 280);
  w.EndGraphic(2);
  w.End();
  const std::vector<zttest::PdfBox> words = zttest::PdfWords(Bytes(w.GetText()));
  const zttest::PdfBox running = WordBox(words, "Running");
  const zttest::PdfBox heading = WordBox(words, "Diagram");
  EXPECT_EQ(running.page, 2);
  EXPECT_EQ(heading.page, 2);
  EXPECT_GE(heading.top, running.bottom - 0.01);
  EXPECT_LE(heading.bottom, WordBox(words, "Following").top + 0.01);
  EXPECT_EQ(w.LabelPlace("Diagram").first, 1);
  EXPECT_NEAR(842 - w.LabelPlace("Diagram").second, heading.top, 6);
}

// A bold line of its own (bold set at a line's start, as reports set their
// smaller headings) goes on to the next page with what follows it too; bold
// text that goes on behind it on the same line, or a long bold paragraph,
// breaks as any text.
TEST(ZtPDFWriterTest, ABoldLineGoesOnToTheNextPageWithWhatFollowsIt) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  struct Case {
    const char* name;
    double room;
    std::function<void(ZtDocWriter&)> write;
    int headingPage;
  };
  const Case cases[] = {
      {"a bold line and a table", 40,
       [](ZtDocWriter& w) {
         w.SetOption("Bold", "1");
         w.Text("Calibration\n\n");
         w.SetOption("Bold", "0");
         w.BeginTable(1);
         w.TableCell("Following\nsecond line\nthird line\nfourth line");
         w.EndTable();
       },
       2},
      {"a bold word and a graphic", 48,
       [](ZtDocWriter& w) {
         w.TextEx("Calibration", "Bold", "1");
         w.BeginGraphic(300, 300, -2, -4);
         w.DrawText("Following", 10, 280);
         w.EndGraphic(2);
       },
       2},
      {"bold text that goes on in plain text", 20,
       [](ZtDocWriter& w) {
         w.TextEx("Calibration", "Bold", "1");
         w.Text(" is done\n");
         w.Text("Following\n");
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe w;
    w.Begin();
    FillUntilRoomBelow(w, c.room);
    c.write(w);
    w.Text("Closing\n");
    w.End();
    const std::vector<zttest::PdfBox> words = zttest::PdfWords(Bytes(w.GetText()));
    const zttest::PdfBox heading = WordBox(words, "Calibration");
    const zttest::PdfBox following = WordBox(words, "Following");
    EXPECT_EQ(heading.page, c.headingPage);
    if (heading.page == following.page) {
      EXPECT_LE(heading.bottom, following.top + 0.01);
    }
    for (const zttest::PdfBox& word : words) EXPECT_LE(word.bottom, 842 - 50 + 0.01) << word.text;
  }
  // A bold paragraph longer than a third of a page breaks where the page ends.
  Probe w;
  w.Begin();
  FillUntilRoomBelow(w, 300);
  w.SetOption("Bold", "1");
  for (int i = 0; i < 40; ++i) w.Text(ZtString().printf("bold%d\n", i));
  w.SetOption("Bold", "0");
  w.End();
  EXPECT_EQ(WordBox(zttest::PdfWords(Bytes(w.GetText())), "bold0").page, 1);
}

// A heading that opens a page stays there, whatever follows it: no page is
// left empty, a bold headline's own bold among them.
TEST(ZtPDFWriterTest, AHeadingThatOpensAPageStaysThere) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  for (const bool bold : {false, true}) {
    SCOPED_TRACE(bold);
    Probe w;
    w.Begin();
    if (bold) {
      w.TextEx("Opening\n", "Bold", "1");
    } else {
      w.Headline("Opening");
    }
    w.BeginGraphic(300, 760, -2, -4);
    w.DrawText("Following", 10, 700);
    w.EndGraphic(2);
    w.End();
    EXPECT_EQ(WordBox(zttest::PdfWords(Bytes(w.GetText())), "Opening").page, 1);
  }
}

// Reports of random pieces (text lines, sections, headlines, bold lines,
// graphics and tables of random sizes, a fixed seed) lose nothing and keep
// their order when headings go on to the next page: every word written is
// on the pages in the order written (by page, then from the top), no line
// below the bottom margin, a heading's words clear of every other word and never the
// last words of their page unless nothing follows them; qpdf checks the file.
TEST(ZtPDFWriterTest, RandomReportsKeepHeadingsWithWhatFollowsAndLoseNothing) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  std::mt19937 random(177);
  const auto below = [&](unsigned n) { return static_cast<int>(random() % n); };
  for (int report = 0; report < 24; ++report) {
    SCOPED_TRACE(report);
    ZtPDFWriter w;
    w.Begin();
    std::vector<std::string> written;
    for (int piece = 0; piece < 50; ++piece) {
      const std::string id = "p" + std::to_string(piece);
      switch (below(6)) {
        case 0:
          for (int line = below(4); line >= 0; --line) {
            const std::string token = "t" + id + "l" + std::to_string(line);
            w.Text((token + " plain words\n").c_str());
            written.push_back(token);
          }
          break;
        case 1:
          w.Section(("S" + id).c_str(), below(2) == 0);
          written.push_back("S" + id);
          break;
        case 2:
          w.Headline(("H" + id).c_str());
          written.push_back("H" + id);
          break;
        case 3:
          w.TextEx(("B" + id + "\n").c_str(), "Bold", "1");
          written.push_back("B" + id);
          break;
        case 4: {
          const int height = 30 + below(400);
          w.BeginGraphic(200, height, -2, -4);
          w.DrawRect(0, 0, 200, height);
          w.DrawText(("g" + id).c_str(), 5, height - 15);
          w.EndGraphic(2);
          written.push_back("g" + id);
          break;
        }
        default:
          w.BeginTable(2);
          for (int row = below(3); row >= 0; --row) {
            w.TableCell(("c" + id + "r" + std::to_string(row)).c_str());
            w.TableCell("value\nsecond line");
            written.push_back("c" + id + "r" + std::to_string(row));
          }
          w.EndTable();
      }
    }
    w.End();
    const std::string pdf = Bytes(w.GetText());
    EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
    std::vector<zttest::PdfBox> words = zttest::PdfWords(pdf);
    std::stable_sort(words.begin(), words.end(), [](const zttest::PdfBox& a, const zttest::PdfBox& b) {
      return a.page != b.page ? a.page < b.page : a.top < b.top - 0.5;
    });
    std::vector<std::string> shown;
    for (const zttest::PdfBox& word : words) {
      // A line stands on the margin at the lowest, its descent below it.
      EXPECT_LE(word.bottom, 842 - 50 + 2.5) << word.text;
      if (std::find(written.begin(), written.end(), word.text) != written.end()) shown.push_back(word.text);
    }
    EXPECT_EQ(shown, written);
    for (size_t i = 0; i < words.size(); ++i) {
      const zttest::PdfBox& heading = words[i];
      const char kind = heading.text.empty() ? ' ' : heading.text[0];
      if (kind != 'S' && kind != 'H' && kind != 'B') continue;
      if (heading.text != written.back()) {
        EXPECT_TRUE(i + 1 < words.size() && words[i + 1].page == heading.page)
            << heading.text << " is the last on page " << heading.page << " at " << heading.top << ", "
            << (i + 1 < words.size() ? words[i + 1].text : std::string()) << " follows";
      }
      for (const zttest::PdfBox& other : words) {
        if (&other == &heading || other.page != heading.page) continue;
        const bool apart = other.right <= heading.left + 0.5 || other.left >= heading.right - 0.5 ||
                           other.bottom <= heading.top + 0.5 || other.top >= heading.bottom - 0.5;
        EXPECT_TRUE(apart) << heading.text << " overlaps " << other.text;
      }
    }
  }
}

// The line after a graphic that ends near the bottom begins the next page,
// as after a table: no text below the bottom margin.
TEST(ZtPDFWriterTest, TheLineAfterAGraphicAtTheFootBeginsTheNextPage) {
  Probe w;
  w.Begin();
  w.BeginGraphic(100, 735, -2, -4);
  w.DrawRect(0, 0, 100, 735);
  w.EndGraphic(2);
  w.Text("After\n");
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_GE(w.GetY(), 50 - 12);
  EXPECT_NE(w.Content().find("(After)Tj"), std::string::npos);
  EXPECT_EQ(w.Page(0).find("(After)Tj"), std::string::npos);
}

}  // namespace ztpdfwriter_test
