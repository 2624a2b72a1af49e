#ifndef ZTTOOLS_ZTXMLWRITER_H
#define ZTTOOLS_ZTXMLWRITER_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtDocWriters/ZtDocWriter.h"

// The tables of a report as XML data, naming no style sheet (the data is
// shown as it is): each table an element ("TableName", default "Table", with
// "TableAttributes"), each row one empty element whose attributes hold the
// cells. Text outside tables (results, verdicts, headings) is kept line by
// line: each line that is not blank becomes an element <Text val="..."/> in
// its place among the tables.
//
// A row is written from the template "RowFormat" (by default
// <$RowElementName $ColElementName0="$0" $ColElementName1="$1" ... />) in one
// pass: $RowElementName ("RowElementName", default "Entry"),
// $ColElementName0 and 1 ("ColElementName0"/"1", defaults "key" and "val"),
// $ColElementNameN for further columns ("valN"), and $N, the escaped text of
// cell N. Cell texts are inserted as they are, never scanned for names.
// A header row (one whose cells are begun while "TableHeaderRow" is above 0)
// is written as the element "Header" in place of $RowElementName, so a
// program tells it from the data rows.
class ZtXMLWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtXMLWriter, ZtDocWriter)

 public:
  ZtXMLWriter() = default;
  ~ZtXMLWriter() override;

  void Begin() override;
  void End() override;
  // Into the current cell inside a table; outside, into the current line.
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

  // Text made safe for an attribute value: the quotation mark, ampersand,
  // less-than and greater-than become entities, line breaks and tabs
  // character references.
  virtual ZtString Process(const ZtString& text);

 private:
  ZtString RowText();
  // Writes the text outside tables gathered so far, one element a line.
  void FlushText(bool all);

  ZtString mText;  // outside tables: text not yet written
  ZtString mTableName;
  int mColumn = 0;
  bool mHeaderRow = false;  // a cell of the current row is a header cell
  ZtArray<ZtString> mCells;
};

#endif
