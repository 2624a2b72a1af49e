#include "ZtDocWriters/ZtXMLWriter.h"

#include <cstring>

#include "ZtCore/ZtError.h"

namespace {

// The bytes that end a $name in a row template.
bool EndsName(unsigned char c) {
  return c == 0 || std::strchr(" \t\n\r.,#+-*/()[]{}\\!\"$%&=?<>_", c) != nullptr || c == 0xa7;
}

// The column number a name spells in plain decimal ("0", "12"; not "012"),
// or -1.
long ColumnOfName(const char* name, long length) {
  if (length == 0 || length > 9 || (length > 1 && name[0] == '0')) return -1;
  long column = 0;
  for (long i = 0; i < length; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    column = column * 10 + (name[i] - '0');
  }
  return column;
}

ZtString DefaultRowFormat(int columns) {
  ZtString format = "<$RowElementName";
  for (int j = 0; j < columns; ++j) format += ZtString().printf(" $ColElementName%d=\"$%d\"", j, j);
  format += "/>\n";
  return format;
}

}  // namespace

ZtXMLWriter::~ZtXMLWriter() = default;

ZtString ZtXMLWriter::XMLCharacters(const ZtString& text) {
  // Every character the report writers keep is one XML 1.0 allows.
  return ReportCharacters(text);
}

ZtString ZtXMLWriter::CellValue(const ZtString& cell) {
  ZtString out;
  ZtString pendingBreaks;
  long start = 0;
  for (;;) {
    long end = cell.find('\n', start);
    const bool last = end < 0;
    if (last) end = cell.length();
    const ZtString line = cell.substr(start, end - start).CollapsedBlanks();
    if (!line.isEmpty()) {
      out += pendingBreaks + line;
      pendingBreaks = ZtString();
    }
    if (last) break;
    // Empty lines count only between lines that hold something.
    if (!out.isEmpty()) pendingBreaks += '\n';
    start = end + 1;
  }
  return out;
}

ZtString ZtXMLWriter::KeyValue(const ZtString& cell) {
  ZtString key = CellValue(cell);
  if (!key.isEmpty() && key[key.length() - 1] == ':') key = key.substr(0, key.length() - 1).CollapsedBlanks();
  return key;
}

// A parser turns a raw line break or tab inside an attribute value into a
// blank, so a cell of several lines would reach it as one: they are written
// as character references, which a parser keeps.
ZtString ZtXMLWriter::Process(const ZtString& text) {
  const ZtString escaped = EscapeMarkup(XMLCharacters(text));
  const char* bytes = escaped.c_str();
  const long length = escaped.length();
  ZtString out(length + 16);
  for (long i = 0; i < length; ++i) {
    switch (bytes[i]) {
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default:
        out += bytes[i];
        break;
    }
  }
  return out;
}

void ZtXMLWriter::Begin() {
  Clear();
  mColumn = 0;
  mText = ZtString();
  // No style sheet is named: the document is the report's data, which every
  // browser shows as a tree and every XML tool reads as it is; a reference
  // to a sheet that is not beside the file makes browsers show an error.
  Append("<?xml version=\"1.0\" ?>\n<doc>\n");
}

void ZtXMLWriter::End() {
  FlushText(true);
  Append("</doc>\n");
}

void ZtXMLWriter::FlushText(bool all) {
  const ZtString text = ReportLines(mText);
  long start = 0;
  for (;;) {
    long end = text.find('\n', start);
    if (end < 0) {
      if (!all) break;
      end = text.length();
    }
    const ZtString line = text.substr(start, end - start).strip(" \t");
    if (!line.isEmpty()) Append("<Text val=\"" + Process(line) + "\"/>\n");
    start = end + 1;
    if (start > text.length()) break;
  }
  mText = start < text.length() ? text.substr(start) : ZtString();
}

void ZtXMLWriter::WriteTitle(const ZtString& text) {
  ZtString title;
  const ZtString lines = ReportLines(text);
  long start = 0;
  for (;;) {
    long end = lines.find('\n', start);
    const bool last = end < 0;
    if (last) end = lines.length();
    const ZtString line = lines.substr(start, end - start).strip(" \t").CollapsedBlanks();
    if (!line.isEmpty()) title += (title.isEmpty() ? "" : " ") + line;
    if (last) break;
    start = end + 1;
  }
  if (title.isEmpty()) return;
  Append(ZtString().printf("<Title level=\"%ld\" val=\"", HeadingLevel()) + Process(title) + "\"/>\n");
}

void ZtXMLWriter::NewPage(int /*needed*/) {}
void ZtXMLWriter::Link(const ZtString& /*target*/, const ZtString& text) {
  Text(text);
}

void ZtXMLWriter::Text(const ZtString& text) {
  if (mCells.GetCount() == 0) {
    if (GetOption("Bold", "0").atol() != 0) {
      FlushText(true);
      WriteTitle(XMLCharacters(text));
      return;
    }
    // Converted as it comes: the line handling below keeps no NUL.
    mText += XMLCharacters(text);
    FlushText(false);
  } else if (mColumn >= 0 && mColumn < mCells.GetCount()) {
    mCells[mColumn] += text;
  }
}

void ZtXMLWriter::BeginTable(int columns) {
  CheckColumns(columns);
  FlushText(true);
  mTableName = GetOption("TableName", "Table");
  if (!mTableName.isEmpty()) {
    const ZtString attributes = GetOption("TableAttributes", ZtString());
    ZtString tag = "<" + mTableName;
    if (!attributes.isEmpty()) tag += " " + attributes;
    tag += ZtString().printf(" columns=\"%d\">\n", columns);
    Append(tag);
  }
  mColumn = 0;
  mHeaderRow = false;
  mCells.Clear();
  mCells.ReSize(columns);
}

void ZtXMLWriter::BeginTableCell() {
  if (mColumn < 0 || mColumn >= mCells.GetCount())
    ZT_THROW_DETAIL(ZtErr::IndexError, "a table cell outside a table");
  if (mColumn == 0) mHeaderRow = false;
  // A header cell is begun while "TableHeaderRow" is set, as the PDF
  // writer takes a table's header row.
  if (GetOption("TableHeaderRow", "0").atol() > 0) mHeaderRow = true;
  mCells[mColumn] = ZtString();
}

void ZtXMLWriter::EndTableCell() {
  if (mColumn + 1 < mCells.GetCount()) {
    ++mColumn;
    return;
  }
  bool anyText = false;
  for (int j = 0; j < mCells.GetCount(); ++j) anyText = anyText || !mCells[j].isEmpty();
  if (anyText && !mTableName.isEmpty()) {
    ZtString row = RowText();
    if (!row.isEmpty() && row[row.length() - 1] != '\n') row += '\n';
    Append(row);
  }
  mColumn = 0;
  mHeaderRow = false;
}

void ZtXMLWriter::EndTable() {
  // An incomplete last row is written with empty cells after its last one.
  if (mColumn > 0) {
    while (mColumn < mCells.GetCount()) mCells[mColumn++] = ZtString();
    mColumn = mCells.GetCount() - 1;
    EndTableCell();
  }
  mCells.Clear();
  if (!mTableName.isEmpty()) Append("</" + mTableName + ">\n");
  mTableName = ZtString();
}

// One pass over the template: a value is inserted as it is and never scanned
// again, so a cell holding "$0" or "$RowElementName" stays that text. A name
// without a value stays as it stands, "$" included.
ZtString ZtXMLWriter::RowText() {
  const int columns = mCells.GetCount();
  const ZtString format = GetOption("RowFormat", DefaultRowFormat(columns));
  const ZtString rowElement = mHeaderRow ? ZtString("Header") : GetOption("RowElementName", "Entry");
  const auto ColumnName = [this](long column) {
    const ZtString fallback = column == 0   ? ZtString("key")
                              : column == 1 ? ZtString("val")
                                            : ZtString().printf("val%ld", column);
    return GetOption(ZtString().printf("ColElementName%ld", column), fallback);
  };
  static constexpr char kColumnPrefix[] = "ColElementName";
  constexpr long kColumnPrefixLength = sizeof kColumnPrefix - 1;

  const char* text = format.c_str();
  const long length = format.length();
  ZtString out(length + 64);
  long i = 0;
  while (i < length) {
    if (text[i] != '$') {
      out += text[i++];
      continue;
    }
    long end = i + 1;
    while (end < length && !EndsName(static_cast<unsigned char>(text[end]))) ++end;
    const char* name = text + i + 1;
    const long nameLength = end - i - 1;
    const ZtString nameText(name, nameLength, false);
    long column = -1;
    if (nameText == "RowElementName") {
      out += rowElement;
    } else if (nameLength > kColumnPrefixLength &&
               std::strncmp(name, kColumnPrefix, kColumnPrefixLength) == 0 &&
               (column = ColumnOfName(name + kColumnPrefixLength, nameLength - kColumnPrefixLength)) >= 0 &&
               (column < 2 || column < columns)) {
      out += ColumnName(column);
    } else if ((column = ColumnOfName(name, nameLength)) >= 0 && column < columns) {
      const ZtString& cell = mCells[static_cast<int>(column)];
      // Converted first: a NUL does not survive the trimming.
      const ZtString characters = XMLCharacters(cell);
      out += Process(column == 0 ? KeyValue(characters) : CellValue(characters));
    } else {
      out += '$';
      out += nameText;
    }
    i = end;
  }
  return out;
}
