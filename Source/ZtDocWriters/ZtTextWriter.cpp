#include "ZtDocWriters/ZtTextWriter.h"

#include <algorithm>
#include <vector>

ZtTextWriter::~ZtTextWriter() = default;

ZtString ZtTextWriter::GetText() {
  return ZtDocWriter::GetText().adjustLineFeed("\r");
}

void ZtTextWriter::Begin() {
  Clear();
  mInTable = false;
  mColumns = 0;
  mCellCount = 0;
}

void ZtTextWriter::End() {}
void ZtTextWriter::NewPage(int /*needed*/) {}

void ZtTextWriter::Text(const ZtString& text) {
  if (mInTable) {
    mCells[mCellCount] += text;
  } else {
    Append(text);
  }
}

void ZtTextWriter::BeginTable(int columns) {
  CheckColumns(columns);
  mInTable = true;
  mColumns = columns;
  mCellCount = 0;
  mCells.Clear();
}

void ZtTextWriter::BeginTableCell() {
  mCells.AddBack(ZtString());
}
void ZtTextWriter::EndTableCell() {
  ++mCellCount;
}

void ZtTextWriter::EndTable() {
  // Cells ended without being begun have no text: only cells that exist count.
  const int cells = std::min(mCellCount, mCells.GetCount());
  const int rows = mColumns > 0 ? cells / mColumns : 0;
  std::vector<long> widths(static_cast<size_t>(std::max(mColumns, 0)), 2);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < mColumns; ++column) {
      const long width = mCells[row * mColumns + column].length() + 2;
      widths[column] = std::max(widths[column], width);
    }
  }
  ZtString table;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < mColumns; ++column) {
      const ZtString& cell = mCells[row * mColumns + column];
      table += cell;
      if (column + 1 < mColumns) table += FillString(' ', static_cast<int>(widths[column] - cell.length()));
    }
    table += '\n';
  }
  Append(table);
  mInTable = false;
}

ZtString ZtTextWriter::FillString(char c, int count) {
  if (count <= 0) return ZtString();
  ZtString text(static_cast<long>(count));
  for (int i = 0; i < count; ++i) text += c;
  return text;
}
