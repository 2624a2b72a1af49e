// ZtPDFWriter: tables. The cells of a row are collected (text, recording,
// background colour) and the complete row is painted at once; it grows
// downwards to fit its tallest cell, and its backgrounds and lines are put
// under the cells' text.
#include <cctype>
#include <cstdlib>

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
  EndTable();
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
}

void ZtPDFWriter::BeginTableCell() {
  DoPageChange(2);
  mCellTexts.AddBack(ZtString());
  mCellRecorders.AddBack(ZtSmartPtr<ZtDocWriterRecorder>());
  const ZtString rowDefault = GetOption(mRowCount % 2 != 0 ? "TableCellColorOdd" : "TableCellColorEven", "");
  mCellColors.AddBack(GetOption("TableCellColor", rowDefault));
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

void ZtPDFWriter::PaintTableRow() {
  using ztpdfwritertable::ReadRGB;
  if (mColumnCount < 1) ZT_THROW_DETAIL(ZtErr::ArgErr, "a table needs at least one column");
  const int h = OptionInt("TableCellHeight", "13");
  const int f = OptionInt("TableCellHeightFactor", "1");
  const int border = OptionInt("TableBorder", "1");
  const ZtString borderText = ZtString().ltoa(border);
  const int borderV = OptionInt("TableCellBorderV", borderText);
  const int borderH = OptionInt("TableCellBorderH", borderText);
  const int textSize = OptionInt("TextSize", "10");
  const ZtString alignDefault = border == 1 ? "Center" : "Left";
  const bool noLineBreak = OptionInt("TableNoLineBreak", "0") > 0;

  if (mRowCount == 0 && !mContinuingTable && OptionInt("TableHeaderRow", "0") > 0) {
    mHeaderTexts = mCellTexts;
    mHeaderRecorders = mCellRecorders;
    mHeaderColors = mCellColors;
    mHeaderAlign = GetOption("CellAlign", "");
  }

  EndTextObject();
  const long insertAt = GetText().length();
  const double top = mRowBottom;
  mRowTop = top;
  mRowBottom = top - h * f;

  double cx = mTableLeft;
  for (int i = 0; i < mColumnCount; ++i) {
    const int w = mColumnWidths[i];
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
    mY = mBoxes.Back().top;
    mPathPending = false;

    mInTable = false;
    const double firstBaseline = top - h + static_cast<int>((h - textSize) / 2.0 + 0.5);
    mY = firstBaseline;
    if (mCellRecorders[i]) {
      mCellRecorders[i]->Playback(this);
    } else {
      ZtString text = mCellTexts[i];
      if (noLineBreak) text = ShortenText(text, w - 2 * padding);
      Text(text);
    }
    const double used = firstBaseline - mY;
    mInTable = true;
    RestoreState();
    EndBox(0);
    if (mRowTop - h - used < mRowBottom) mRowBottom = mRowTop - h - used;
    cx += w;
  }

  ZtString frame;
  cx = mTableLeft;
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
  // An incomplete last row is painted with empty cells after its last one.
  if (mInTable && mCellTexts.GetCount() > 0 && mColumnCount > 0) {
    const ZtString rowDefault =
        GetOption(mRowCount % 2 != 0 ? "TableCellColorOdd" : "TableCellColorEven", "");
    while (mCellTexts.GetCount() < mColumnCount) {
      mCellTexts.AddBack(ZtString());
      mCellRecorders.AddBack(ZtSmartPtr<ZtDocWriterRecorder>());
      mCellColors.AddBack(rowDefault);
    }
    PaintTableRow();
    ClearRow();
  }
  EndTextObject();
  mInTable = false;
  mY = mRowBottom;
  if (OptionInt("TableBorder", "1") == 1) {
    double width = 0;
    for (int i = 0; i < mColumnWidths.GetCount(); ++i) width += mColumnWidths[i];
    Append(ZtString().printf("q 0 0 0 RG 0.5 w %.1f %.1f m %.1f %.1f l s Q\n", mTableLeft, mY,
                             mTableLeft + width, mY));
  }
  NextLine();
}
