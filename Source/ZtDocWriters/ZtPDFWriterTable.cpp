// ZtPDFWriter: tables. The cells of a row are collected (text, recording,
// background colour) and the complete row is painted at once; it grows
// downwards to fit its tallest cell, and its backgrounds and lines are put
// under the cells' text.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtPDFWriter.h"

namespace ztpdfwritertable {

// The three decimals at the start of a colour text, or false when the text
// does not begin with three numbers.
bool ReadRGB(const ZtString& text, double rgb[3]) {
  const char* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    rgb[i] = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  return true;
}

}  // namespace ztpdfwritertable

void ZtPDFWriter::BeginTable(int columns) {
  CheckColumns(columns);
  EndTextObject();
  const double l = Left();
  const double r = Right();
  const int total = OptionInt("TableWidth", ZtString().ltoa(static_cast<long>(r - l)));

  ZtArray<ZtString> words;
  GetOption("CellWidths", "").ReadStrings(words);
  mColumnWidths.ReSize(columns);
  int given = 0;
  int sum = 0;
  for (; given < words.GetCount() && given < columns; ++given) {
    mColumnWidths[given] = static_cast<int>(words[given].atol());
    sum += mColumnWidths[given];
  }
  for (int i = given; i < columns; ++i) mColumnWidths[i] = (total - sum) / (columns - given);

  mTableLeft = static_cast<int>(l + 0.5);
  mTableTop = mY + OptionInt("TextSize", "10");
  mInTable = true;
  mColumnCount = columns;
  ClearRow();
  mRowTop = mTableTop;
  mRowBottom = mTableTop;
  mRowCount = 0;
  if (!mContinuingTable) {
    mHeaderTexts.Clear();
    mHeaderRecorders.Clear();
    mHeaderColors.Clear();
  }
}

void ZtPDFWriter::ContinueTableOnNewPage() {
  // The table goes on in the columns it began with, whatever "CellWidths"
  // says by now: a report may have restored the options it set for the
  // table's first rows.
  const ZtArray<int> widths = mColumnWidths;
  // Carried on before its first row here, it leaves no line behind at the
  // page's foot (and a heading above it goes with it).
  CloseTable(mRowCount > 0 || mCellTexts.GetCount() > 0);
  NextPage(-1);
  mContinuingTable = true;
  try {
    BeginTable(mColumnCount);
    mColumnWidths = widths;
    if (mHeaderTexts.GetCount() == mColumnCount) {
      for (int i = 0; i < mColumnCount; ++i) {
        mCellTexts.AddBack(mHeaderTexts[i]);
        mCellRecorders.AddBack(mHeaderRecorders[i]);
        mCellColors.AddBack(mHeaderColors[i]);
        mCellStriped.push_back(false);
      }
      // Aligned as it was on the first page.
      SaveState();
      SetOption("CellAlign", mHeaderAlign);
      PaintTableRow();
      RestoreState();
      ClearRow();
    }
  } catch (...) {
    mContinuingTable = false;
    throw;
  }
  mContinuingTable = false;
}

void ZtPDFWriter::ClearRow() {
  mCellTexts.Clear();
  mCellRecorders.Clear();
  mCellColors.Clear();
  mCellStriped.clear();
}

void ZtPDFWriter::BeginTableCell() {
  DoPageChange(2);
  mCellTexts.AddBack(ZtString());
  mCellRecorders.AddBack(ZtSmartPtr<ZtDocWriterRecorder>());
  const ZtString rowDefault = GetOption(mRowCount % 2 != 0 ? "TableCellColorOdd" : "TableCellColorEven", "");
  // A cell without a colour of its own takes its row's stripe, which a row
  // carried on to a new page takes again there.
  static const ZtString kUnset = "\x01";
  const ZtString own = GetOption("TableCellColor", kUnset);
  mCellStriped.push_back(own == kUnset);
  mCellColors.AddBack(own == kUnset ? rowDefault : own);
}

void ZtPDFWriter::EndTableCell() {
  if (mCellTexts.GetCount() != mColumnCount) return;
  PaintTableRow();
  ClearRow();
}

void ZtPDFWriter::ComplexTableCell(ZtDocWriterRecorder* recording, bool release) {
  if (!recording) ZT_THROW(ZtErr::ArgErr);
  ZtSmartPtr<ZtDocWriterRecorder> held;
  held.Set(recording, release);
  BeginTableCell();
  mCellRecorders.Back() = held;
  EndTableCell();
}

double ZtPDFWriter::CellPadding(double columnWidth) {
  constexpr double kPadding = 3;
  return columnWidth >= 4 * kPadding ? kPadding : columnWidth / 4;
}

namespace ztpdfwritertable {

constexpr double kNoFloor = -1e300;
constexpr double kNoCeiling = 1e300;

// The lines a cell shows, for the painting of one cell: back to every line
// on every way out.
class ShownLines {
 public:
  ShownLines(double& floor, double& ceiling, double& firstHidden, double newFloor, double newCeiling)
      : mFloor(floor), mCeiling(ceiling), mFirstHidden(firstHidden) {
    mFloor = newFloor;
    mCeiling = newCeiling;
    mFirstHidden = kNoFloor;
  }
  ~ShownLines() {
    mFloor = kNoFloor;
    mCeiling = kNoCeiling;
  }
  ShownLines(const ShownLines&) = delete;
  ShownLines& operator=(const ShownLines&) = delete;

 private:
  double& mFloor;
  double& mCeiling;
  double& mFirstHidden;
};

}  // namespace ztpdfwritertable

ZtPDFWriter::RowState ZtPDFWriter::SaveRow() {
  RowState state;
  state.length = GetText().length();
  state.stroke = mLastStrokeState;
  state.fill = mLastFillState;
  state.alpha = mLastAlpha;
  state.pageEmpty = mPageEmpty;
  state.links = mLinks.GetCount();
  state.labels = mLabels.GetCount();
  state.x = mX;
  state.y = mY;
  state.rowTop = mRowTop;
  state.rowBottom = mRowBottom;
  return state;
}

void ZtPDFWriter::RestoreRow(const RowState& state) {
  mTextObjectOpen = false;
  const ZtString kept = GetText().substr(0, state.length);
  Clear();
  Append(kept);
  mLastStrokeState = state.stroke;
  mLastFillState = state.fill;
  mLastAlpha = state.alpha;
  mPageEmpty = state.pageEmpty;
  while (mLinks.GetCount() > state.links) mLinks.RmvBack();
  while (mLabels.GetCount() > state.labels) mLabels.RmvBack();
  mX = state.x;
  mY = state.y;
  mRowTop = state.rowTop;
  mRowBottom = state.rowBottom;
}

double ZtPDFWriter::RoomOnNewPage() {
  const double header = mHeaderTexts.GetCount() == mColumnCount ? mHeaderHeight : 0;
  return mPageContentTop + OptionInt("TextSize", "10") - header - Bottom();
}

void ZtPDFWriter::CarryRowOnToNewPage() {
  const ZtList<ZtString> texts = mCellTexts;
  const ZtList<ZtSmartPtr<ZtDocWriterRecorder>> recorders = mCellRecorders;
  const ZtList<ZtString> colors = mCellColors;
  const std::vector<bool> striped = mCellStriped;
  ClearRow();
  ContinueTableOnNewPage();
  mCellTexts = texts;
  mCellRecorders = recorders;
  mCellColors = colors;
  mCellStriped = striped;
  const ZtString stripe = GetOption(mRowCount % 2 != 0 ? "TableCellColorOdd" : "TableCellColorEven", "");
  for (int i = 0; i < mCellColors.GetCount() && i < static_cast<int>(mCellStriped.size()); ++i)
    if (mCellStriped[static_cast<size_t>(i)]) mCellColors[i] = stripe;
}

void ZtPDFWriter::PaintRowCells(const std::vector<double>& offsets, double floor, bool continuation,
                                std::vector<double>& cut) {
  const int h = OptionInt("TableCellHeight", "13");
  const int f = OptionInt("TableCellHeightFactor", "1");
  const int border = OptionInt("TableBorder", "1");
  const int textSize = OptionInt("TextSize", "10");
  const ZtString alignDefault = border == 1 ? "Center" : "Left";
  const bool noLineBreak = OptionInt("TableNoLineBreak", "0") > 0;

  const double top = mRowBottom;
  mRowTop = top;
  mRowBottom = top - h * f;
  const double firstBaseline = top - h + static_cast<int>((h - textSize) / 2.0 + 0.5);
  cut.assign(static_cast<size_t>(mColumnCount), -1);

  double cx = mTableLeft;
  for (int i = 0; i < mColumnCount; ++i) {
    const int w = mColumnWidths[i];
    const double offset = offsets[static_cast<size_t>(i)];
    if (offset < 0) {  // shown whole on an earlier page
      cx += w;
      continue;
    }
    EnsureGraphicState1(false, true);
    EnsureTransparency(false);
    const ZtString align = GetIndexedOption("CellAlign", i, alignDefault);
    SaveState();
    const ZtString bold = GetOption(ZtString().printf("Col%d.Bold", i + 1), "");
    if (!bold.isEmpty()) SetOption("Bold", bold);
    SetOption("Align", align);

    // The cell's box: its left and right edges lie the padding inside the
    // cell's, so no text touches a border and text wraps before the right
    // one; its bottom lies at the row's top, so each line step inside it
    // restarts the text object without a page break.
    const double enclosingBottom = Bottom();
    const double padding = CellPadding(w);
    mBoxes.AddBack(Box{cx + padding, cx + w - padding, top + (top - enclosingBottom), top});
    mX = cx + padding;
    mPathPending = false;

    mInTable = false;
    // A cell carried on begins its first line left over where the row's
    // first line stands; the lines shown before lie above the row.
    mY = firstBaseline + offset;
    {
      ztpdfwritertable::ShownLines shown(mShowFloor, mShowCeiling, mFirstHidden, floor,
                                         continuation ? firstBaseline + 0.5 : ztpdfwritertable::kNoCeiling);
      if (mCellRecorders[i]) {
        mCellRecorders[i]->Playback(this);
      } else {
        ZtString text = mCellTexts[i];
        if (noLineBreak) text = ShortenText(text, w - 2 * padding);
        Text(text);
      }
      if (mFirstHidden > ztpdfwritertable::kNoFloor)
        cut[static_cast<size_t>(i)] = firstBaseline + offset - mFirstHidden;
    }
    const double used = firstBaseline - mY;
    mInTable = true;
    RestoreState();
    EndBox(0);
    if (mRowTop - h - used < mRowBottom) mRowBottom = mRowTop - h - used;
    cx += w;
  }
}

void ZtPDFWriter::PaintTableRow() {
  if (mColumnCount < 1) ZT_THROW_DETAIL(ZtErr::ArgErr, "a table needs at least one column");
  const bool headerRow = mRowCount == 0 && !mContinuingTable && OptionInt("TableHeaderRow", "0") > 0;
  EndTextObject();

  // A row's lines are shown down to the floor, above which the row's last
  // line leaves the row's room below it. No page is broken inside a box or
  // while a table's header row is painted again.
  const int h = OptionInt("TableCellHeight", "13");
  const int textSize = OptionInt("TextSize", "10");
  const bool mayBreak = mBoxes.GetCount() == 0 && !mContinuingTable && !FormOpen();
  double floor =
      mayBreak ? Bottom() + static_cast<int>((h - textSize) / 2.0 + 0.5) : ztpdfwritertable::kNoFloor;
  std::vector<double> offsets(static_cast<size_t>(mColumnCount), 0.0);
  bool carried = false;
  bool continuation = false;
  for (;;) {
    const RowState before = SaveRow();
    const long insertAt = GetText().length();
    std::vector<double> cut;
    mLinesShown = 0;
    PaintRowCells(offsets, floor, continuation, cut);
    const bool split = std::any_of(cut.begin(), cut.end(), [](double c) { return c >= 0; });
    if (split && !carried) {
      // The row goes on to the next page whole where that page holds it and
      // this one does not, or where nothing of it fits here.
      const double room = RoomOnNewPage();
      const double here = mRowTop - Bottom();
      if (here < room - 0.5 && (mRowTop - mRowBottom <= room || mLinesShown == 0)) {
        RestoreRow(before);
        CarryRowOnToNewPage();
        carried = true;
        continue;
      }
    }
    if (split && mLinesShown == 0) {
      // Not one line fits a whole page: the rest is painted as it comes.
      RestoreRow(before);
      floor = ztpdfwritertable::kNoFloor;
      continue;
    }
    if (split) mRowBottom = Bottom();
    PaintRowFrame(insertAt);
    if (!split) break;
    for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = cut[i];
    CarryRowOnToNewPage();
    carried = true;
    continuation = true;
  }
  // Kept once painted: a header row carried on to a new page is painted
  // there as itself, not again as the table's repeated header.
  if (headerRow) {
    mHeaderTexts = mCellTexts;
    mHeaderRecorders = mCellRecorders;
    mHeaderColors = mCellColors;
    mHeaderAlign = GetOption("CellAlign", "");
    mHeaderHeight = mRowTop - mRowBottom;
  }
}

void ZtPDFWriter::PaintRowFrame(long insertAt) {
  using ztpdfwritertable::ReadRGB;
  const int border = OptionInt("TableBorder", "1");
  const ZtString borderText = ZtString().ltoa(border);
  const int borderV = OptionInt("TableCellBorderV", borderText);
  const int borderH = OptionInt("TableCellBorderH", borderText);
  ZtString frame;
  double cx = mTableLeft;
  const double height = mRowBottom - mRowTop;
  for (int i = 0; i < mColumnCount; ++i) {
    const int w = mColumnWidths[i];
    if (!mCellColors[i].isEmpty()) {
      double rgb[3];
      if (!ReadRGB(mCellColors[i], rgb))
        ZT_THROW_DETAIL(ZtErr::ArgErr, ("cell colour is not three numbers: " + mCellColors[i]).c_str());
      frame += ZtString().printf("q %.3f %.3f %.3f rg\n", rgb[0] / 255, rgb[1] / 255, rgb[2] / 255);
      frame += ZtString().printf("%.1f %.1f %.1f %.1f re f Q\n", cx, mRowTop, static_cast<double>(w), height);
    }
    if (border != 0) {
      const bool topSide = (border == 1 && mRowCount == 0) || borderH != 0;
      const bool bottomSide = borderH != 0;
      const bool leftSide = (border == 1 && i == 0) || borderV != 0;
      const bool rightSide = (border == 1 && i == mColumnCount - 1) || borderV != 0;
      frame += "q 0 0 0 RG 0.5 w ";
      if (topSide && bottomSide && leftSide && rightSide) {
        frame += ZtString().printf("%.1f %.1f %.1f %.1f re s\n", cx, mRowTop, static_cast<double>(w), height);
      } else {
        auto side = [&](double x1, double y1, double x2, double y2) {
          frame += ZtString().printf("%.1f %.1f m %.1f %.1f l s\n", x1, y1, x2, y2);
        };
        if (topSide) side(cx, mRowTop, cx + w, mRowTop);
        if (bottomSide) side(cx, mRowBottom, cx + w, mRowBottom);
        if (leftSide) side(cx, mRowTop, cx, mRowBottom);
        if (rightSide) side(cx + w, mRowTop, cx + w, mRowBottom);
      }
      frame += " Q\n";
    }
    cx += w;
  }
  Insert(insertAt, frame);
  ++mRowCount;
}

void ZtPDFWriter::EndTable() {
  CloseTable(true);
  // The line after a table that ends near the bottom begins the next page,
  // as the text flow's own line breaks do.
  if (mY < Bottom()) NextPage(-1);
}

void ZtPDFWriter::CloseTable(bool lineBelow) {
  // An incomplete last row is painted with empty cells after its last one.
  if (mInTable && mCellTexts.GetCount() > 0 && mColumnCount > 0) {
    const ZtString rowDefault =
        GetOption(mRowCount % 2 != 0 ? "TableCellColorOdd" : "TableCellColorEven", "");
    while (mCellTexts.GetCount() < mColumnCount) {
      mCellTexts.AddBack(ZtString());
      mCellRecorders.AddBack(ZtSmartPtr<ZtDocWriterRecorder>());
      mCellColors.AddBack(rowDefault);
      mCellStriped.push_back(true);
    }
    PaintTableRow();
    ClearRow();
  }
  EndTextObject();
  mInTable = false;
  mY = mRowBottom;
  if (OptionInt("TableBorder", "1") == 1 && lineBelow) {
    double width = 0;
    for (int i = 0; i < mColumnWidths.GetCount(); ++i) width += mColumnWidths[i];
    Append(ZtString().printf("q 0 0 0 RG 0.5 w %.1f %.1f m %.1f %.1f l s Q\n", mTableLeft, mY,
                             mTableLeft + width, mY));
  }
  NextLine();
}
