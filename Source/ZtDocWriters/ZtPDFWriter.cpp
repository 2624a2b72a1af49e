#include "ZtDocWriters/ZtPDFWriter.h"

#include <algorithm>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtPDFEmbeddedFont.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMap.h"

namespace ztpdfwriter {

// value + 0.5, truncated: the writer's rounding of positions and sizes.
int Round(double value) {
  return static_cast<int>(value + 0.5);
}

// How far a line's letters reach above and below its baseline, in parts of
// the text size: enough for the standard fonts and for the embedded ones
// (DejaVu reaches 0.93 up and 0.24 down).
constexpr double kAscent = 0.95;
constexpr double kDescent = 0.25;

constexpr const char* kLabDefinition = "[/Lab << /WhitePoint [0.9642 1 0.8250] /Range [-128 127 -128 127]>>]";

// Clears the flag on every way out of the page callback, an error included,
// so that a failed callback does not silence the callback for good.
class CallbackScope {
 public:
  explicit CallbackScope(bool& flag) : mFlag(flag) { mFlag = true; }
  ~CallbackScope() { mFlag = false; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  bool& mFlag;
};

}  // namespace ztpdfwriter

ZtPDFWriter::ZtPDFWriter() = default;

ZtPDFWriter::~ZtPDFWriter() = default;

// --- Options ----------------------------------------------------------------------------------

int ZtPDFWriter::OptionInt(const ZtString& name, const ZtString& defaultValue) {
  return static_cast<int>(GetOption(name, defaultValue).atol());
}

double ZtPDFWriter::OptionDouble(const ZtString& name, const ZtString& defaultValue) {
  return GetOption(name, defaultValue).atof();
}

void ZtPDFWriter::SetOption(const ZtString& name, const ZtString& value) {
  Stroke();
  const bool bold = OptionInt("Bold", "0") != 0;
  ZtDocWriter::SetOption(name, value);
  FollowBold(bold);
}

void ZtPDFWriter::RestoreState() {
  Stroke();
  const bool bold = OptionInt("Bold", "0") != 0;
  ZtDocWriter::RestoreState();
  FollowBold(bold);
}

void ZtPDFWriter::FollowBold(bool before) {
  const bool now = OptionInt("Bold", "0") != 0;
  if (now == before) return;
  const bool drawing = mHeading.active && mHeading.end < 0;
  if (now && !drawing) BeginBoldLine();
  if (!now && drawing && mHeading.boldLine) EndHeading();
}

ZtString ZtPDFWriter::GetOption(const ZtString& name, const ZtString& defaultValue) {
  if (name.cmp("PageAreaWidth") == 0) return ZtString().ltoa(ztpdfwriter::Round(Right() - Left()));
  if (name.cmp("PageAreaHeight") == 0) return ZtString().ltoa(ztpdfwriter::Round(Top() - Bottom()));
  return ZtDocWriter::GetOption(name, defaultValue);
}

// --- Commands ---------------------------------------------------------------------------------

void ZtPDFWriter::Cmd(const ZtString& command, const ZtString& argument) {
  if (command.cmp("Comment") == 0) {
    // Every line of the argument becomes a comment line of its own: a line
    // end inside it would otherwise let the rest run as page operators.
    const ZtString text = argument.replace("\r\n", "\n").replace('\r', '\n');
    ZtString out;
    long start = 0;
    do {
      long end = text.find('\n', start);
      if (end < 0) end = text.length();
      out += "% " + text.substr(start, end - start) + "\n";
      start = end + 1;
    } while (start < text.length());
    Append(out);
  } else if (command.cmp("PDFWrite") == 0) {
    EndTextObject();
    Append(argument + "\n");
  } else if (command.cmp("Separator") == 0) {
    NewLine();
    BeginGraphic(ztpdfwriter::Round(Right() - Left()), 1, -1, -4);
    Move(0, 0);
    Line(Right() - Left(), 0);
    EndGraphic(2);
    NewLine();
  } else {
    ZtDocWriter::Cmd(command, argument);
  }
}

// --- The document -------------------------------------------------------------------------------

void ZtPDFWriter::Begin() {
  Clear();
  mPages.Clear();
  mInTable = false;
  mColumnCount = 0;
  mHeaderTexts.Clear();
  mHeaderRecorders.Clear();
  mHeaderColors.Clear();
  mContinuingTable = false;
  mTextObjectOpen = false;
  mInGraphic = false;
  mPathPending = false;
  mInPageCallback = false;
  mPageEmpty = true;
  mHeading = HeadingMark();
  mX = Left();
  mY = Top();
  mPageContentTop = mY;
  AddColorSpace("Lab", ztpdfwriter::kLabDefinition, "");
}

void ZtPDFWriter::NewPage(int needed) {
  if (mInTable) {
    // Inside a row there is no place for a break; between rows the next row
    // begins at the last one's bottom.
    if (mCellTexts.GetCount() > 0 || mBoxes.GetCount() > 0) return;
    if (needed == -1 || needed > mRowBottom - Bottom()) ContinueTableOnNewPage();
    return;
  }
  NextPage(needed);
}

// --- Layout area --------------------------------------------------------------------------------

double ZtPDFWriter::Left() {
  if (mBoxes.GetCount() > 0) return mBoxes.Back().left;
  return OptionInt("LeftMargin", "50");
}

double ZtPDFWriter::Right() {
  if (mBoxes.GetCount() > 0) return mBoxes.Back().right;
  return OptionInt("PageWidth", "595.22") - OptionInt("RightMargin", "50");
}

double ZtPDFWriter::Top() {
  if (mBoxes.GetCount() > 0) return mBoxes.Back().top;
  return OptionInt("PageHeight", "842") - OptionInt("TopMargin", "50");
}

double ZtPDFWriter::Bottom() {
  if (mBoxes.GetCount() > 0) return mBoxes.Back().bottom;
  return OptionInt("BottomMargin", "50");
}

// --- Positions ----------------------------------------------------------------------------------

void ZtPDFWriter::SetX(double value) {
  EndTextObject();
  mX = value;
}

void ZtPDFWriter::SetY(double value) {
  EndTextObject();
  mY = value;
}

void ZtPDFWriter::ResetPosition() {
  mX = Left();
  mY = Top();
}

void ZtPDFWriter::SaveXY() {
  mPositionStack.AddBack(mX);
  mPositionStack.AddBack(mY);
}

void ZtPDFWriter::RestoreXY() {
  if (mPositionStack.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "RestoreXY without saved position");
  mY = mPositionStack.Back();
  mPositionStack.RmvBack();
  if (mPositionStack.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "RestoreXY without saved position");
  mX = mPositionStack.Back();
  mPositionStack.RmvBack();
}

// --- Lines and pages ----------------------------------------------------------------------------

int ZtPDFWriter::LineStep() {
  return ztpdfwriter::Round(OptionDouble("LineHeight", "1.2") * OptionInt("TextSize", "10"));
}

void ZtPDFWriter::NextLine() {
  const int step = LineStep();
  mX = Left();
  mY -= step;
  if (mTextObjectOpen) Append(ZtString().printf("0 %d Td\n", -step));
}

void ZtPDFWriter::NextPage(int needed) {
  if (mBoxes.GetCount() > 0) return;
  if (needed != -1 && !(needed > mY - Bottom())) return;
  EndTextObject();
  const double flowY = mY;
  const ZtString heading = TakeHeadingAtFoot();
  // Kept apart: the page callback may write headings of its own.
  const HeadingMark moved = mHeading;
  CloseLayersForBreak();
  ZtDocWriterCallback* callback = GetCallback();
  if (callback && !mInPageCallback) {
    ztpdfwriter::CallbackScope scope(mInPageCallback);
    callback->OnPageEnd(this, mPages.GetCount() + 1);
    EndTextObject();
  }
  mPages.AddBack(GetText());
  Clear();
  mX = Left();
  mY = Top();
  if (callback && !mInPageCallback) {
    ztpdfwriter::CallbackScope scope(mInPageCallback);
    callback->OnPageBegin(this, mPages.GetCount() + 1);
    EndTextObject();
  }
  ReopenLayersAfterBreak();
  mPageEmpty = true;
  mPageContentTop = mY;
  PlaceHeadingOnNewPage(heading, moved, flowY);
}

void ZtPDFWriter::DoPageChange(int kind) {
  if (kind == 1) {
    if (!(mY < Bottom())) return;
    EndTextObject();
    NextPage(-1);
    BeginTextObject();
    Append(ZtString().printf(" /%s %d Tf ", GetCurrentFontID().c_str(), OptionInt("TextSize", "10")));
    EnsureGraphicState(true, true, true);
  } else if (kind == 2) {
    if (!(mY < Bottom()) || mCellTexts.GetCount() > 0) return;
    ContinueTableOnNewPage();
  }
}

void ZtPDFWriter::BreakForFlow() {
  NextPage(-1);
  EnsureGraphicState(true, true, true);
}

// --- Headings ----------------------------------------------------------------------------------

void ZtPDFWriter::Headline(const ZtString& text) {
  BeginHeading(kHeadlineSize);
  ZtDocWriter::Headline(text);
  EndHeading();
}

void ZtPDFWriter::Section(const ZtString& text, bool label) {
  BeginHeading(kSectionSize);
  ZtDocWriter::Section(text, label);
  EndHeading();
}

void ZtPDFWriter::BeginBoldLine() {
  // Bold in a cell or behind text on the same line is no line of its own.
  if (mInTable || FormOpen() || mBoxes.GetCount() > 0 || mX > Left() + 0.5) return;
  const bool atTop = mPageEmpty || mY >= mPageContentTop - 0.5;
  const bool continues = ContinuesHeadings();
  // Its content begins a text object of its own, placed where it stands.
  EndTextObject();
  StartHeading(continues, atTop, mY, OptionInt("TextSize", "10"));
  mHeading.boldLine = true;
}

bool ZtPDFWriter::ContinuesHeadings() {
  return mHeading.active && mHeading.end >= 0 && mHeading.page == mPages.GetCount() && !mTextObjectOpen &&
         GetText().length() == mHeading.end;
}

void ZtPDFWriter::StartHeading(bool continues, bool atTop, double baseline, int size) {
  mHeading.boldLine = false;
  // Headings one after another go on together, as the first of them would.
  if (continues) {
    mHeading.end = -1;
    return;
  }
  mHeading = HeadingMark();
  mHeading.active = true;
  mHeading.page = mPages.GetCount();
  // One at the top of its page gains nothing by moving on.
  if (atTop) return;
  mHeading.movable = true;
  mHeading.start = GetText().length();
  mHeading.baseline = baseline;
  mHeading.size = size;
  mHeading.labels = mLabels.GetCount();
  mHeading.links = mLinks.GetCount();
  mHeading.fill = mLastFillState;
  mHeading.stroke = mLastStrokeState;
  mHeading.alpha = mLastAlpha;
}

void ZtPDFWriter::BeginHeading(int size) {
  // In a cell or behind text on the same line the heading is text like any.
  if (mInTable || FormOpen() || mX > Left() + 0.5) return;
  bool continues = ContinuesHeadings();
  EndTextObject();
  const bool inFlow = mBoxes.GetCount() == 0;
  const auto areaTop = [&] { return inFlow ? mPageContentTop : Top(); };
  // Below the top of the area, or below the letters of the line before,
  // which reach a descent under its baseline one line step up.
  const auto baselineBelow = [&](bool atTop) {
    const double ceiling =
        atTop ? areaTop() : mY + LineStep() - ztpdfwriter::kDescent * OptionInt("TextSize", "10");
    return std::min(mY, ceiling - ztpdfwriter::kAscent * size);
  };
  bool atTop = mY >= areaTop() - 0.5;
  double baseline = baselineBelow(atTop);
  if (inFlow && !atTop && baseline - ztpdfwriter::kDescent * size < Bottom()) {
    // Headings just before it go on with it.
    BreakForFlow();
    continues = ContinuesHeadings();
    atTop = mY >= areaTop() - 0.5;
    baseline = baselineBelow(atTop);
  }
  mY = baseline;
  if (!inFlow) {
    mHeading = HeadingMark();
    return;
  }
  StartHeading(continues, atTop, baseline, size);
}

void ZtPDFWriter::EndHeading() {
  if (!mHeading.active || mHeading.end >= 0) return;
  EndTextObject();
  mHeading.end = GetText().length();
}

ZtString ZtPDFWriter::TakeHeadingAtFoot() {
  if (!mHeading.active || !mHeading.movable || FormOpen() || mHeading.page != mPages.GetCount())
    return ZtString();
  const ZtString page = GetText();
  if (mHeading.end >= 0 && page.length() != mHeading.end) return ZtString();
  // What a third of the page holds goes on whole; longer bold text is a
  // paragraph, which the page breaks as any.
  if (mHeading.baseline - mY > (Top() - Bottom()) / 3) return ZtString();
  mHeading.movable = false;
  const ZtString heading = page.substr(mHeading.start);
  Clear();
  Append(page.substr(0, mHeading.start));
  return heading;
}

void ZtPDFWriter::PlaceHeadingOnNewPage(const ZtString& content, const HeadingMark& heading, double flowY) {
  if (content.isEmpty()) return;
  const double baseline = std::min(mY, mPageContentTop - ztpdfwriter::kAscent * heading.size);
  const double dy = baseline - heading.baseline;
  const int page = mPages.GetCount();
  for (long i = heading.labels; i < mLabels.GetCount(); ++i) {
    if (mLabels[i].page != heading.page) continue;
    mLabels[i].page = page;
    mLabels[i].y = ztpdfwriter::Round(mLabels[i].y + dy);
  }
  for (long i = heading.links; i < mLinks.GetCount(); ++i) {
    if (mLinks[i].page != heading.page) continue;
    mLinks[i].page = page;
    mLinks[i].top += dy;
    mLinks[i].bottom += dy;
  }
  // In the graphic state its content took for granted where it stood; what
  // it sets ends with it, the state before it back after it.
  ZtString state = heading.fill + heading.stroke;
  if (!heading.alpha.isEmpty()) state += TransparencyState(heading.alpha);
  Append(ZtString().printf("q 1 0 0 1 0 %.2f cm\n", dy) + state + content + "Q\n");
  mY = flowY + dy;
  mPageEmpty = false;
  // They open this page now: headings that follow join them there.
  mHeading = heading;
  mHeading.movable = false;
  mHeading.page = page;
  if (heading.end >= 0) mHeading.end = GetText().length();
}

// --- Boxes --------------------------------------------------------------------------------------

void ZtPDFWriter::BeginBox(double width, double height, double posX, double posY) {
  using ztpdfwriter::Round;
  EndTextObject();
  const double l = Left();
  const double r = Right();
  if (width == -1) width = Round(r - l);
  if (posY == -4 && height == -7) height = mY - Bottom();

  double bx = posX;
  if (bx >= 0) {
    bx = Left() + posX;
  } else {
    if (bx == -1) bx = static_cast<int>(l + 0.5 + (r - l - width) / 2);
    if (bx == -2) bx = static_cast<int>(l + 0.5);
    if (bx == -3) bx = static_cast<int>(r + 0.5 - width);
    if (bx == -4) bx = mX;
  }

  double by = posY;
  if (posY == -4) {
    if (Bottom() > mY - height && mBoxes.GetCount() == 0) BreakForFlow();
    by = mY - height;
  } else if (posY == -5) {
    by = Bottom();
  } else if (posY == -6) {
    by = Top() - height;
  } else if (posY >= 0) {
    by = Bottom() + posY;
  }

  mBoxes.AddBack(Box{bx, bx + width, by + height, by});
  mX = bx;
  mY = by + height;
  mPathPending = false;
}

void ZtPDFWriter::EndBox(int kind) {
  EndTextObject();
  if (kind < 0 || kind > 2) return;
  if (mBoxes.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "EndBox without box");
  const Box box = mBoxes.Back();
  mBoxes.RmvBack();
  if (kind == 0) {
    mX = box.left;
    mY = box.top;
  } else if (kind == 1) {
    mX = box.right;
    mY = box.top;
  } else {
    mY = box.bottom;
    mX = Left();
    NextLine();
  }
}

// --- Text objects and fonts -----------------------------------------------------------------------

void ZtPDFWriter::BeginTextObject() {
  if (mTextObjectOpen) return;
  Append(ZtString().printf("BT %.1f %.1f Td\n", mX, mY));
  mTextObjectOpen = true;
}

void ZtPDFWriter::EndTextObject() {
  if (mTextObjectOpen) Append("ET\n");
  mTextObjectOpen = false;
}

ZtString ZtPDFWriter::GetCurrentFontName() {
  ZtString name = GetOption("Font", "Times-Roman");
  if (name.cmp("serif") == 0)
    name = "Times-Roman";
  else if (name.cmp("sans-serif") == 0)
    name = "Helvetica";
  else if (name.cmp("mono") == 0)
    name = "Courier";
  if (OptionInt("Bold", "0") != 0)
    name = name.cmp("Times-Roman") == 0 ? ZtString("Times-Bold") : name + "-Bold";
  if (mFonts.Find(name) < 0) mFonts.AddBack(name);
  return name;
}

ZtString ZtPDFWriter::GetCurrentFontID() {
  const ZtString name = GetCurrentFontName();
  return ZtString().printf("F%d", mFonts.Find(name) + 1);
}

// --- Colour spaces and resources ----------------------------------------------------------------------

void ZtPDFWriter::AddColorSpace(const ZtString& name, const ZtString& definition, const ZtString& base) {
  mColorSpaces.SetString(name, definition);
  mColorSpaceBases.SetString(name, base);
}

void ZtPDFWriter::AddICCColorSpace(const ZtString& name, const ZtFileSpec& file, const ZtString& base) {
  AddColorSpace(name, "ICC:" + file.GetFullName(), base);
}

void ZtPDFWriter::AddICCColorSpace(const ZtString& name, ZtICCProfile* profile, bool adopt,
                                   const ZtString& base) {
  mICCProfiles[name].Set(profile, adopt);
  AddColorSpace(name, "ICCPROFILE:" + name, base);
}

bool ZtPDFWriter::HasColorSpace(const ZtString& name) const {
  return mColorSpaces.GetIndex(name) >= 0;
}

void ZtPDFWriter::AddResource(const ZtString& category, const ZtString& name, const ZtString& value) {
  mResources.SetString(category + "/" + name, value);
}

void ZtPDFWriter::AddPageObject(const ZtString& name, const ZtString& value) {
  mPageObjects.SetString(name, value);
}
