#include "ZtDocWriters/ZtTextWriter.h"

#include <algorithm>
#include <vector>

#include "ZtCore/ZtCharacterWidth.h"

ZtTextWriter::~ZtTextWriter() = default;

// A reader sees one blank line between parts, however many line ends the
// parts that a printed page spaces out (sections, boxes, charts) add.
ZtString ZtTextWriter::GetText() {
  const ZtString text = ZtDocWriter::GetText().adjustLineFeed("\n");
  ZtString out(text.length());
  int lineEnds = 0;
  for (long i = 0; i < text.length(); ++i) {
    const char c = text[i];
    lineEnds = c == '\n' ? lineEnds + 1 : 0;
    if (lineEnds <= 2) out += c;
  }
  return out;
}

void ZtTextWriter::Begin() {
  Clear();
  mInTable = false;
  mColumns = 0;
  mCellCount = 0;
}

void ZtTextWriter::End() {}
void ZtTextWriter::NewPage(int /*needed*/) {}

// The report's characters (ReportCharacters), a tab made a blank: a tab
// would move a column by as much as a terminal's tab stops say.
void ZtTextWriter::Text(const ZtString& input) {
  const ZtString text = ReportCharacters(input).replace('\t', ' ');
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
  mHeaderCells.clear();
}

void ZtTextWriter::BeginTableCell() {
  mCells.AddBack(ZtString());
  mHeaderCells.push_back(GetOption("TableHeaderRow", "0").atol() > 0);
}
void ZtTextWriter::EndTableCell() {
  ++mCellCount;
}

namespace {

// The lines of a cell; a cell without a line end is one line.
std::vector<ZtString> CellLines(const ZtString& cell) {
  std::vector<ZtString> lines;
  const ZtString text = cell.adjustLineFeed("\n");
  long start = 0;
  for (;;) {
    const long end = text.find('\n', start);
    if (end < 0) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The columns a line takes in a terminal: a CJK character two, a combining
// mark none.
long Columns(const ZtString& text) {
  return ZtCharacterWidth::OfText(text.c_str(), text.length());
}

// Whether a cell holds figures only: numbers (a sign, digits, a decimal
// point, a percent sign) or "n/a", separated by blanks ("  0.10",
// "95.03 99.90 108.90", "-1.2").
bool IsFigures(const ZtString& cell) {
  bool any = false;
  long i = 0;
  const long n = cell.length();
  while (i < n) {
    if (cell[i] == ' ') {
      ++i;
      continue;
    }
    if (cell.substr(i, 3) == "n/a") {
      i += 3;
    } else {
      if (cell[i] == '-' || cell[i] == '+') ++i;
      long digits = 0;
      while (i < n && ((cell[i] >= '0' && cell[i] <= '9') || cell[i] == '.')) {
        if (cell[i] != '.') ++digits;
        ++i;
      }
      if (digits == 0) return false;
      if (i < n && cell[i] == '%') ++i;
    }
    if (i < n && cell[i] != ' ') return false;
    any = true;
  }
  return any;
}

// A line without the blanks at its end.
ZtString WithoutTrailingBlanks(const ZtString& line) {
  long end = line.length();
  while (end > 0 && line[end - 1] == ' ') --end;
  return line.substr(0, end);
}

}  // namespace

void ZtTextWriter::EndTable() {
  // Cells ended without being begun have no text: only cells that exist
  // count. An incomplete last row is written with empty cells after its
  // last one, so that no cell is lost.
  const int cells = std::min(mCellCount, mCells.GetCount());
  const int columns = std::max(mColumns, 1);
  const int rows = (cells + columns - 1) / columns;
  const auto cellText = [&](int row, int column) {
    const int index = row * columns + column;
    return index < cells ? mCells[index] : ZtString();
  };
  // A cell of several lines takes as many lines of its row; each line of
  // the row keeps the columns.
  std::vector<std::vector<std::vector<ZtString>>> lines(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) lines[row].push_back(CellLines(cellText(row, column)));
  }
  // Below a header row, a column of figures stands right-aligned, its header
  // with it, so that a header ends where its figures end; any other column
  // is left-aligned, as is every column of a table without header.
  const bool header = !mHeaderCells.empty() && mHeaderCells[0];
  std::vector<bool> right(static_cast<size_t>(columns), false);
  for (int column = 0; column < columns && header; ++column) {
    bool figures = false;
    bool other = false;
    for (int row = 1; row < rows; ++row) {
      for (const ZtString& line : lines[row][column]) {
        if (line.strip(" ").isEmpty()) continue;
        (IsFigures(line) ? figures : other) = true;
      }
    }
    right[static_cast<size_t>(column)] = figures && !other;
  }
  // The blanks that end a figure ("95.03 100.00 108.90 ") separate it from
  // the next cell's: in a right-aligned column the figure's last digit
  // stands where the header ends.
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!right[static_cast<size_t>(column)]) continue;
      for (ZtString& line : lines[row][column]) line = WithoutTrailingBlanks(line);
    }
  }
  // Each column as wide as its widest line, in the columns a terminal gives
  // its characters.
  std::vector<long> widths(static_cast<size_t>(columns), 2);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      for (const ZtString& line : lines[row][column])
        widths[column] = std::max(widths[column], Columns(line) + 2);
    }
  }
  ZtString table;
  for (int row = 0; row < rows; ++row) {
    size_t height = 1;
    for (const auto& cell : lines[row]) height = std::max(height, cell.size());
    for (size_t k = 0; k < height; ++k) {
      ZtString line;
      for (int column = 0; column < columns; ++column) {
        const auto& cell = lines[row][column];
        const ZtString part = k < cell.size() ? cell[k] : ZtString();
        const int fill = static_cast<int>(widths[column] - Columns(part));
        if (right[static_cast<size_t>(column)]) {
          line += FillString(' ', fill - 2) + part + FillString(' ', 2);
        } else {
          line += part;
          if (column + 1 < columns) line += FillString(' ', fill);
        }
      }
      table += WithoutTrailingBlanks(line) + "\n";
    }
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
