#ifndef ZTTOOLS_ZTXMLWRITER_H
#define ZTTOOLS_ZTXMLWRITER_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtDocWriters/ZtDocWriter.h"

// The tables of a report as XML data, naming no style sheet (the data is
// shown as it is): each table an element ("TableName", default "Table", with
// "TableAttributes"), each row one empty element whose attributes hold the
// cells. Text outside tables (results, verdicts) is kept line by line: each
// line that is not blank becomes an element <Text val="..."/> in its place
// among the tables. Bold text outside tables (headlines, section titles and
// the headings of a section) is a title: <Title level="n" val="..."/>, the
// lines of one text joined by blanks, its level HeadingLevel's (1 for a
// text size from 24 on, headlines; 2 from 16 on, sections; 3 below).
//
// A row is written from the template "RowFormat" (by default
// <$RowElementName $ColElementName0="$0" $ColElementName1="$1" ... />) in one
// pass: $RowElementName ("RowElementName", default "Entry"),
// $ColElementNameN ("ColElementNameN"; defaults "key", "val", then "valN"),
// and $N, the value of cell N. Cell texts are inserted as they are, never
// scanned for names. A header row (one whose cells are begun while
// "TableHeaderRow" is above 0) is written as the element "Header" in place
// of $RowElementName, so a program tells it from the data rows.
//
// A cell's value is its data without the blanks that lay it out for a
// reader (CellValue): the first column, the row's key, also without the
// colon that ends a label.
//
// Every text is written as XML can carry it (XMLCharacters), so that any
// report parses whatever the profile names and descriptions hold.
class ZtXMLWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtXMLWriter, ZtDocWriter)

 public:
  ZtXMLWriter() = default;
  ~ZtXMLWriter() override;

  void Begin() override;
  void End() override;
  // Into the current cell inside a table; outside, into the current line,
  // or as a title when the text is bold.
  void Text(const ZtString& text) override;
  void BeginTable(int columns) override;
  // A cell outside a table raises "ZtIndexError".
  void BeginTableCell() override;
  // At the last column the row is written, unless all its cells are empty.
  void EndTableCell() override;
  // An incomplete last row is written, with empty cells after its last one.
  void EndTable() override;
  void NewPage(int needed) override;
  // The link's text; the target is not written.
  void Link(const ZtString& target, const ZtString& text) override;

  // Text made safe for an attribute value: XMLCharacters, then the
  // quotation mark, ampersand, less-than and greater-than become entities,
  // line breaks and tabs character references.
  virtual ZtString Process(const ZtString& text);

  // The characters of text that XML 1.0 can carry, as UTF-8: those every
  // writer writes (ReportCharacters: a byte that is not UTF-8 taken as
  // Latin-1, control characters and the non-characters U+FFFE and U+FFFF
  // replaced by U+FFFD).
  static ZtString XMLCharacters(const ZtString& text);
  // A cell's value: each of its lines without blanks at either end, every
  // run of blanks inside made one blank, and the empty lines at its ends
  // left out. Only blanks (U+0020) count; tabs and carriage returns stay.
  static ZtString CellValue(const ZtString& cell);
  // The value of a key cell: CellValue without a final colon.
  static ZtString KeyValue(const ZtString& cell);

 private:
  ZtString RowText();
  // Writes the text outside tables gathered so far, one element a line.
  void FlushText(bool all);
  void WriteTitle(const ZtString& text);

  ZtString mText;  // outside tables: text not yet written
  ZtString mTableName;
  int mColumn = 0;
  bool mHeaderRow = false;  // a cell of the current row is a header cell
  ZtArray<ZtString> mCells;
};

#endif
