#ifndef ZTTOOLS_ZTTEXTWRITER_H
#define ZTTOOLS_ZTTEXTWRITER_H

#include <vector>

#include "ZtDocWriters/ZtDocWriter.h"

// Plain text: text as it comes, tables in columns padded with blanks, every
// style, drawing, image, link and page break dropped. GetText gives LF line
// ends and a text file is written in UTF-8, as the platform's tools read
// text: every text is taken as ReportCharacters gives it (a byte that is
// not UTF-8 as its Latin-1 character, a control character as U+FFFD, so
// that none reaches a terminal that shows the report), a tab as a blank.
class ZtTextWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtTextWriter, ZtDocWriter)

 public:
  ZtTextWriter() = default;
  ~ZtTextWriter() override;

  // The buffer with every line end (CR, LF or CR LF) made one LF and at
  // most one blank line in a row.
  ZtString GetText() override;
  void Begin() override;
  void End() override;
  // Inside a table the text goes to the cell begun last; between cells there
  // is none, and the text raises "ZtIndexError".
  void Text(const ZtString& text) override;
  void BeginTable(int columns) override;
  void BeginTableCell() override;
  void EndTableCell() override;
  // Writes the rows: each column as wide as its widest cell line plus 2,
  // counted in the columns a terminal gives the characters
  // (ZtCharacterWidth: a "²" one, a CJK ideograph or Hangul syllable two, a
  // combining mark none), so that a column stays straight below any name;
  // LF after each line, no blank at a line's end (a row of empty cells is an
  // empty line). In a table whose first row is a header row (its cells
  // begun with "TableHeaderRow" above 0), a column whose cells below the
  // header hold figures only (numbers, "n/a") is right-aligned, its header
  // with it: the blanks a figure ends with are left out, so that the header
  // ends where the figures' last digits stand. Other columns are
  // left-aligned. A cell of several lines spreads over as many lines of its
  // row, in its column; an incomplete last row gets empty cells.
  void EndTable() override;
  void NewPage(int needed) override;

  // count copies of c; empty for a count of 0 or less.
  virtual ZtString FillString(char c, int count);

 private:
  int mColumns = 0;
  int mCellCount = 0;  // cells ended
  bool mInTable = false;
  ZtList<ZtString> mCells;         // one per cell begun
  std::vector<bool> mHeaderCells;  // whether each was begun as a header cell
};

#endif
