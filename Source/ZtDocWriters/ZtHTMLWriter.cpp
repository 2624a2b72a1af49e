#include "ZtDocWriters/ZtHTMLWriter.h"

#include <algorithm>
#include <cstring>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"

namespace {

ZtString Attribute(const char* name, const ZtString& value) {
  return ZtString(" ") + name + "=\"" + ZtHTMLWriter::MarkupText(value) + "\"";
}

int Rounded(double value) {
  return static_cast<int>(value + 0.5);
}

// "#rrggbb"; components outside 0 to 255 (a converted colour out of gamut)
// are limited, so that each stays two hexadecimal digits.
ZtString HexColor(double r, double g, double b) {
  const auto component = [](double v) { return std::clamp(Rounded(v), 0, 255); };
  ZtString text;
  text.printf("#%02x%02x%02x", component(r), component(g), component(b));
  return text;
}

ZtString HexColor(const ZtVector& rgb) {
  return HexColor(rgb[0], rgb[1], rgb[2]);
}

// A cell's vertical alignment as HTML names it: "center" is "middle" there.
ZtString VerticalAlign(const ZtString& option) {
  const ZtString align = option.loCase();
  return align == "center" ? ZtString("middle") : align;
}

// Blanks and line feeds stripped from both ends, the inner ones made "_".
ZtString AnchorName(const ZtString& name) {
  return name.strip(" \n").replace(' ', '_').replace('\n', '_');
}

ZtString FontFamily(const ZtString& font) {
  if (font == "sans-serif" || font == "Helvetica") return "Helvetica,sans-serif";
  if (font == "serif" || font == "Times-Roman") return "'Times New Roman',Times,serif";
  if (font == "mono" || font == "Courier") return "mono,Courier";
  return font;
}

// Whether markup begins a block of its own (a line break, a table, a
// picture's division, a rule, a heading) or ends the page: what a bold text
// before it needs to be a heading.
bool BeginsBlock(const ZtString& markup) {
  for (const char* block : {"<br", "<table", "<div", "<h", "</body>"}) {
    if (markup.substr(0, static_cast<long>(std::strlen(block))) == block) return true;
  }
  return false;
}

// Three numbers as "%lf %lf %lf" reads them, in the C locale.
bool ReadThreeNumbers(const ZtString& text, double (&values)[3]) {
  const char* p = text.c_str();
  for (double& value : values) {
    char* end = nullptr;
    value = ZtParseDouble(p, &end);
    if (end == p) return false;
    p = end;
  }
  return true;
}

}  // namespace

ZtHTMLWriter::~ZtHTMLWriter() = default;

ZtString ZtHTMLWriter::Process(const ZtString& text) {
  return MarkupText(text).replace("\n", "<br>\n");
}

ZtString ZtHTMLWriter::MarkupText(const ZtString& text) {
  return EscapeMarkup(ReportCharacters(text));
}

bool ZtHTMLWriter::ImagePixelSize(const ZtFileSpec& /*file*/, double& /*width*/, double& /*height*/) {
  // No image reader is linked into the writers: the size stays unknown.
  return false;
}

void ZtHTMLWriter::AppendClass(const ZtString& className) {
  if (!className.isEmpty()) Append(Attribute("class", className));
}

// --- The page -----------------------------------------------------------------------------------

void ZtHTMLWriter::Begin() {
  Clear();
  mColumns = 0;
  mCellCount = 0;
  mInTable = false;
  mHeaderCell = false;
  mInGraphic = false;
  mPicture = ZtString();
  mClipCount = 0;
  mLineStart = true;
  mAfterHeading = false;
  mPendingHeading = false;
  const ZtString sheet = GetOption("StyleSheet", ZtString());
  mStyleSheet = !sheet.isEmpty();
  // The document type puts browsers in standards mode and names the markup
  // the page is written in (font elements, align and border attributes):
  // HTML 4.01 Transitional, which tidy and xmllint check it against.
  ZtString head =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
      "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
      "<html" +
      Attribute("lang", Language()) +
      ">\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\">\n<title>";
  head += MarkupText(GetOption("Title", ZtString()));
  head += "</title>\n";
  // The sheet belongs into the head: a style element in front of it makes
  // HTML parsers report the head as misplaced.
  if (mStyleSheet) head += "<style type=\"text/css\">\n" + sheet + "</style>\n";
  // The flow wraps as the plain cells do: a long word such as a file's path
  // anywhere, so that the page never grows wider than the window.
  head += mStyleSheet ? "</head>\n<body>\n" : "</head>\n<body style=\"overflow-wrap: anywhere;\">\n";
  Append(head);
}

void ZtHTMLWriter::End() {
  Append("</body>\n</html>\n");
}

ZtString ZtHTMLWriter::Language() {
  const ZtString language = GetOption("Language", ZtString());
  return language.isEmpty() ? ZtString("en") : language;
}

void ZtHTMLWriter::Append(const ZtString& text) {
  if (mPendingHeading) EndPendingHeading(BeginsBlock(text));
  ZtDocWriter::Append(text);
  if (text.isEmpty()) return;
  mLineStart = text[text.length() - 1] == '\n';
  mAfterHeading = false;
}

ZtString ZtHTMLWriter::GetText() {
  return mPendingHeading ? ZtDocWriter::GetText() + mHeading : ZtDocWriter::GetText();
}

bool ZtHTMLWriter::IsHeading(const ZtString& lines) {
  if (mInTable || !mLineStart || GetOption("Bold", "0").atol() == 0) return false;
  return !lines.strip(" \n").isEmpty();
}

void ZtHTMLWriter::BeginHeading(const ZtString& lines) {
  long start = 0;
  long end = lines.length();
  while (start < end && lines[start] == '\n') ++start;
  while (end > start && lines[end - 1] == '\n') --end;
  const long level = HeadingLevel();
  mHeading = ZtString().printf("<h%ld", level) + HeadingAttributes() + ">" +
             Process(lines.substr(start, end - start)) + ZtString().printf("</h%ld>\n", level);
  mHeadingInline = StyledText(Process(lines));
  mPendingHeading = true;
  // A line end after the text ends the heading's line now; without one, what
  // follows tells (a line end or a block: a heading; more text on the line:
  // bold text in it).
  if (end < lines.length()) EndPendingHeading(true);
}

void ZtHTMLWriter::EndPendingHeading(bool heading) {
  mPendingHeading = false;
  ZtDocWriter::Append(heading ? mHeading : mHeadingInline);
  mLineStart = heading;
  // The heading is a block: the line ends that follow it would only add
  // blank lines below its own margin.
  mAfterHeading = heading;
}

ZtString ZtHTMLWriter::HeadingAttributes() {
  if (!IsPlain()) {
    const ZtString className = GetOption("class", ZtString());
    return className.isEmpty() ? ZtString() : Attribute("class", className);
  }
  // The look a bold text of the same options has, bold being the heading's own.
  ZtString style;
  const auto add = [&style](const ZtString& property) { style += (style.isEmpty() ? "" : "; ") + property; };
  const long size = GetOption("TextSize", "10").atol();
  if (size != 10) add(ZtString().printf("font-size:%ldpx", size));
  const ZtString font = FontFamily(GetOption("Font", ZtString()));
  if (!font.isEmpty()) add("font-family:" + font);
  const ZtVector colour = TextColor();
  if (colour.GetType() != 0) add("color:" + HexColor(colour));
  return style.isEmpty() ? ZtString() : Attribute("style", style);
}

ZtVector ZtHTMLWriter::TextColor() {
  ZtVector colour = GetColor("Color", ZtVector());
  if (colour.GetType() != 0 && colour.GetType() != ZtSpace::RGB)
    colour = ZtColorConversion(ZtSpace::RGB, colour);
  return colour;
}

void ZtHTMLWriter::Text(const ZtString& text) {
  ZtString lines = ReportLines(text);
  if (mPendingHeading) EndPendingHeading(!lines.isEmpty() && lines[0L] == '\n');
  if (mAfterHeading) {
    long start = 0;
    while (start < lines.length() && lines[start] == '\n') ++start;
    lines = lines.substr(start);
  }
  // An empty text would leave empty style elements behind.
  if (lines.isEmpty()) return;
  if (IsHeading(lines)) {
    BeginHeading(lines);
    return;
  }
  Append(StyledText(Process(lines)));
  // The line ends with the text's own line end, not with the markup that
  // closes its styles.
  mLineStart = lines[lines.length() - 1] == '\n';
}

ZtString ZtHTMLWriter::StyledText(const ZtString& body) {
  if (!IsPlain()) {
    const ZtString className = GetOption("class", ZtString());
    return className.isEmpty() ? body : "<span" + Attribute("class", className) + ">\n" + body + "</span>";
  }
  const long size = GetOption("TextSize", "10").atol();
  const bool bold = GetOption("Bold", "0").atol() != 0;
  const ZtString font = FontFamily(GetOption("Font", ZtString()));
  const ZtVector colour = TextColor();

  ZtString open;
  ZtString close;
  if (bold) {
    open += "<b>";
    close = "</b>" + close;
  }
  if (size != 10) {
    ZtString span;
    // In pixels: a size without a unit counts only in quirks mode.
    span.printf("<span style=\"font-size:%ldpx\">", size);
    open += span;
    close = "</span>" + close;
  }
  if (!font.isEmpty()) {
    open += "<span style=\"font-family:" + MarkupText(font) + "\">";
    close = "</span>" + close;
  }
  if (colour.GetType() != 0) {
    const ZtString hex = HexColor(colour);
    open += "<span style=\"color:" + hex + "\"><font color=\"" + hex + "\">";
    close = "</font></span>" + close;
  }
  return open + body + close;
}

// --- Tables -------------------------------------------------------------------------------------

void ZtHTMLWriter::BeginTable(int columns) {
  CheckColumns(columns);
  ZtString out = "<table";
  if (IsPlain()) {
    const long width = GetOption("TableWidth", "0").atol();
    const long border = GetOption("TableBorder", "1").atol();
    out += " style=\"BORDER-COLLAPSE: collapse; TEXT-ALIGN: center\" borderColor=\"#000000\" ";
    if (width > 0) out += ZtString().printf(" width=\"%ld\" ", width);
    out += ZtString().printf("border=\"%d\"", border > 0 ? 1 : 0);
  } else {
    const ZtString className = GetOption("table_class", ZtString());
    if (!className.isEmpty()) out += Attribute("class", className);
  }
  out += ">\n";
  const ZtString widths = GetOption("CellWidths", ZtString());
  if (!widths.isEmpty()) {
    out += "<colgroup>\n";
    long pos = 0;
    for (int column = 0; column < columns; ++column) {
      out += "<col";
      const ZtString word = widths.ReadString(pos);
      if (!word.isEmpty()) out += ZtString().printf(" width=\"%ld\"", word.atol());
      out += ">";
    }
    out += "</colgroup>\n";
  }
  Append(out);
  mInTable = true;
  mColumns = columns;
  mCellCount = 0;
}

void ZtHTMLWriter::BeginTableCell() {
  // Rows and columns come from the table's column count: without a table
  // there is none to divide by.
  if (mColumns < 1) ZT_THROW_DETAIL(ZtErr::IndexError, "a table cell outside a table");
  const int column = mCellCount % mColumns;
  const int row = mCellCount / mColumns;
  ZtString out;
  if (column == 0) {
    out += "<tr";
    if (!IsPlain()) {
      ZtString rowClass = GetOption("tr_class", ZtString());
      rowClass += row % 2 == 1 ? " evenrow" : " oddrow";
      if (row == 0) rowClass += " firstrow";
      out += Attribute("class", rowClass);
    }
    out += ">";
  }
  // A header row's cells are header cells, so a reader (and a screen
  // reader) tells the column names from the data.
  mHeaderCell = GetOption("TableHeaderRow", "0").atol() > 0;
  out += mHeaderCell ? "<th " : "<td ";
  if (!IsPlain()) {
    ZtString cellClass = GetOption("td_class", ZtString());
    cellClass += ZtString().printf(" column%d", column + 1);
    if (row == 0) cellClass += " firstrow";
    out += Attribute("class", cellClass);
  } else {
    const bool border = GetOption("TableBorder", "1").atol() > 0;
    out +=
        "align=\"" + MarkupText(GetIndexedOption("CellAlign", column, border ? "Center" : "Left").loCase());
    out +=
        "\" valign=\"" + MarkupText(VerticalAlign(GetIndexedOption("CellAlignV", column, "Center"))) + "\" ";
    // A cell wraps its text where the window or the printed page is too
    // narrow for the table, a long word such as a file's path anywhere in it,
    // so that the page never grows wider than they are; no text touches the
    // cell's border.
    out += border ? "style=\"border: #000000 1px solid; overflow-wrap: anywhere; padding: 1px 4px;\""
                  : "style=\"border: none; overflow-wrap: anywhere; padding: 1px 4px;\"";
    const ZtString width = GetOption("CellWidths", ZtString()).ReadWord(column);
    if (!width.isEmpty()) out += Attribute("width", width);
    const ZtString cellColor = GetOption("TableCellColor", ZtString());
    if (!cellColor.isEmpty()) {
      double rgb[3];
      if (!ReadThreeNumbers(cellColor, rgb))
        ZT_THROW_DETAIL(ZtErr::ArgErr, ("TableCellColor is not three numbers: " + cellColor).c_str());
      out += " bgcolor=\"" + HexColor(rgb[0], rgb[1], rgb[2]) + "\"";
    }
  }
  out += ">\n";
  Append(out);
}

void ZtHTMLWriter::EndTableCell() {
  ZtString out = mHeaderCell ? "</th>\n" : "</td>\n";
  mHeaderCell = false;
  if (mColumns > 0 && mCellCount % mColumns == mColumns - 1) out += "</tr>\n";
  Append(out);
  ++mCellCount;
}

void ZtHTMLWriter::EndTable() {
  // An incomplete last row gets empty cells, so that it is closed.
  while (mColumns > 0 && mCellCount % mColumns != 0) {
    BeginTableCell();
    EndTableCell();
  }
  mInTable = false;
  Append("</table>\n");
  NewLine();
}

void ZtHTMLWriter::NewPage(int needed) {
  if (needed == -1) NewLine();
}

// --- Anchors, links, images, commands -------------------------------------------------------------

void ZtHTMLWriter::Label(const ZtString& name, const ZtString& /*text*/) {
  // An anchor shows nothing: a heading may still begin after it.
  if (mPendingHeading) EndPendingHeading(false);
  const bool lineStart = mLineStart;
  const bool afterHeading = mAfterHeading;
  Append("<a" + Attribute("name", AnchorName(name)) + "></a>");
  mLineStart = lineStart;
  mAfterHeading = afterHeading;
}

void ZtHTMLWriter::Link(const ZtString& target, const ZtString& text) {
  ZtString out = "<a ";
  if (!IsPlain()) {
    const ZtString className = GetOption("link_class", ZtString());
    if (!className.isEmpty()) out += Attribute("class", className) + " ";
  }
  out += "href=\"#" + MarkupText(AnchorName(target)) + "\">" + Process(text) + "</a>";
  Append(out);
}

void ZtHTMLWriter::ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                             const ZtString& /*options*/) {
  if (mInGraphic) {
    ImageInGraphic(file, width, height, x, y);
    return;
  }
  // The picture goes into the page itself; one that cannot be is left out.
  const ZtString data = DataURI(file);
  if (data.isEmpty()) return;
  bool haveWidth = width != -1;
  bool haveHeight = height != -1;
  if (haveWidth != haveHeight) {
    double pixelWidth = 0;
    double pixelHeight = 0;
    if (ImagePixelSize(file, pixelWidth, pixelHeight) && pixelWidth > 0 && pixelHeight > 0) {
      if (haveWidth) {
        height = width * pixelHeight / pixelWidth;
      } else {
        width = height * pixelWidth / pixelHeight;
      }
      haveWidth = haveHeight = true;
    }
  }
  ZtString out = "<img src=\"" + data + "\"";
  if (haveWidth) out += ZtString().printf(" width=\"%d\"", Rounded(width));
  if (haveHeight) out += ZtString().printf(" height=\"%d\"", Rounded(height));
  // "middle": HTML has no "center" for an image; browsers take both alike.
  out += " align=\"middle\"" + Attribute("alt", AltText(file.GetBaseName()));
  if (!IsPlain()) {
    const ZtString className = GetOption("img_class", ZtString());
    if (!className.isEmpty()) out += Attribute("class", className);
  }
  out += ">";
  Append(out);
}

void ZtHTMLWriter::Cmd(const ZtString& command, const ZtString& argument) {
  if (command == "HTMLCode") {
    Append(argument);
    return;
  }
  if (command != "Separator") return;
  ZtString out = "<hr";
  if (IsPlain()) {
    const ZtVector colour = TextColor();
    if (colour.GetType() != 0) out += " style=\"color:" + HexColor(colour) + "\"";
  } else {
    const ZtString className = GetOption("hr_class", ZtString());
    if (!className.isEmpty()) out += Attribute("class", className);
  }
  out += ">";
  Append(out);
}
