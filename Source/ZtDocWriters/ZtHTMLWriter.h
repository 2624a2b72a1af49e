#ifndef ZTTOOLS_ZTHTMLWRITER_H
#define ZTTOOLS_ZTHTMLWRITER_H

#include "ZtData/ZtList.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtMath/ZtVector.h"

class ZtFileSpec;

// One UTF-8 HTML 4.01 Transitional page, declared so that browsers show it
// in standards mode (text sizes in pixels), in the language the option
// "Language" names at Begin (its lang, such as "de"; "en" when unset, as
// the reports' own texts are). The mode is chosen at Begin:
// with the option "StyleSheet" set, the sheet is embedded and text, tables,
// links and images carry only class names ("class", "table_class",
// "tr_class", "td_class", "link_class", "img_class", "hr_class"); otherwise
// (plain mode) their look is written inline from "TextSize", "Bold", "Font",
// "Color", "TableWidth", "TableBorder", "CellWidths", "CellAlign",
// "CellAlignV" and "TableCellColor". An empty text writes nothing. A cell
// begun while "TableHeaderRow" is above 0 is a header cell (th). Plain cells
// wrap their text where the window or the page is too narrow for the table
// (a long path anywhere) and leave a little room inside their borders.
//
// A bold text outside a table that stands on a line of its own (it begins a
// line, and a line end or a block follows it) is a heading, h1 to h3 by
// HeadingLevel as the XML report's titles: the headline, the sections and
// the headings within them, which browsers and screen readers list as the
// page's outline. Its inner line ends are line breaks within it; the line
// ends around it, which a printed page needs for its spacing, are left to
// its margins. Bold text within a line stays bold text (b).
//
// Every text from a report (titles, link texts, anchor names, image paths,
// class names, the texts of pictures) is taken as ReportCharacters gives it
// (a byte that is not UTF-8 as its Latin-1 character, a control character
// as U+FFFD), so the page is UTF-8 throughout, and escaped; the command
// "HTMLCode" inserts its argument raw.
//
// A graphic (BeginGraphic to EndGraphic) becomes an SVG picture of its
// drawing ("Color", "LineWidth", "TextSize", "Font" and "Bold" as the calls
// find them; y grows upwards as in the report's coordinates), its images
// embedded, placed in the page as an image whose source is the picture
// itself (a data URI): the page is one file that shows its charts wherever
// it goes. An image placed outside a graphic is embedded so too (JPEG, PNG
// and GIF, the kinds browsers show; a file of another kind, or one that
// cannot be read, is left out). Each picture carries a text alternative:
// the option "AltText" as BeginGraphic or ImageFile finds it, else the texts
// the graphic draws (its labels and legend), else "Chart" (an image: its
// file's name).
class ZtHTMLWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtHTMLWriter, ZtDocWriter)

 public:
  ZtHTMLWriter() = default;
  ~ZtHTMLWriter() override;

  // A report's text for markup content and attribute values in double
  // quotes: ReportCharacters, then EscapeMarkup.
  static ZtString MarkupText(const ZtString& text);

  // Every piece of the page goes through here: a heading that waits for
  // what follows it is written before it.
  void Append(const ZtString& text) override;
  // The page so far, a heading that waits for what follows it with it: the
  // end of the text ends its line.
  ZtString GetText() override;

  // "Separator" writes a rule, "HTMLCode" its argument unchanged.
  void Cmd(const ZtString& command, const ZtString& argument) override;
  void Begin() override;
  void End() override;
  void Text(const ZtString& text) override;
  void BeginTable(int columns) override;
  // Plain mode: a "TableCellColor" that is not three numbers raises
  // "ZtArgErr". A cell outside a table raises "ZtIndexError".
  void BeginTableCell() override;
  void EndTableCell() override;
  // An incomplete last row gets empty cells, so that every row is closed.
  void EndTable() override;
  // -1 writes a line break, other values nothing.
  void NewPage(int needed) override;
  // A missing size (-1) is taken from the image's proportions when the other
  // is given and the image's pixel size is known; otherwise it is left out.
  void ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                 const ZtString& options) override;
  void Label(const ZtString& name, const ZtString& text) override;
  void Link(const ZtString& target, const ZtString& text) override;

  // --- Graphics: an SVG picture -------------------------------------------------------------
  // x: -1 centred, -3 at the right, otherwise at the left; y is not used.
  // A graphic begun inside another is ignored.
  void BeginGraphic(double width, double height, double x, double y) override;
  void DrawRect(double x, double y, double width, double height) override;
  void FillRect(double x, double y, double width, double height) override;
  // Each line of the text on a baseline of its own, one line step apart;
  // "Align" "Center" or "Right" puts its middle or its end at x.
  void DrawText(const ZtString& text, double posX, double posY) override;
  void DrawCircle(double x, double y, double radius) override;
  void FillCircle(double x, double y, double radius) override;
  void Move(double x, double y) override;
  void Line(double x, double y) override;
  void Clip(double x, double y, double width, double height) override;
  void Unclip() override;
  void EndGraphic(int kind) override;

  // Text made safe for HTML content: the report's characters
  // (ReportCharacters), the quotation mark, ampersand, less-than and
  // greater-than as entities, a line feed "<br>\n".
  virtual ZtString Process(const ZtString& text);

 protected:
  // The pixel size of an image file, false when it cannot be told.
  virtual bool ImagePixelSize(const ZtFileSpec& file, double& width, double& height);

 private:
  bool IsPlain() const { return !mStyleSheet; }
  // The page's lang: "Language", "en" when it is unset or empty.
  ZtString Language();
  // The text's markup in the options in force: plain mode their inline
  // look, style-sheet mode the "class" span.
  ZtString StyledText(const ZtString& body);
  // The "Color" option as RGB; none when unset.
  ZtVector TextColor();
  // Whether a text (as ReportLines gives it) begins a heading.
  bool IsHeading(const ZtString& lines);
  // Keeps the heading (and its bold form, should more text follow on its
  // line); writes it at once when the text ends its line.
  void BeginHeading(const ZtString& lines);
  // Writes the heading kept, as a heading or as bold text in its line.
  void EndPendingHeading(bool heading);
  // The attributes of a heading: plain mode its look but bold, style-sheet
  // mode its class.
  ZtString HeadingAttributes();
  void AppendClass(const ZtString& className);
  // A graphic's y (upwards from its bottom) in the picture's (downwards).
  double PictureY(double y) const { return mGraphicHeight - y; }
  // The stroke or fill attributes of the current "Color" and "LineWidth".
  ZtString StrokeAttributes();
  ZtString FillAttribute();
  // A rectangle or circle with its paint (stroke or fill attributes).
  void AddRect(double x, double y, double width, double height, const ZtString& paint);
  void AddCircle(double x, double y, double radius, const ZtString& paint);
  void ImageInGraphic(const ZtFileSpec& file, double width, double height, double x, double y);
  // The file as a data URI ("data:image/png;base64,..."); empty for a file
  // that cannot be read or of a kind browsers do not show.
  static ZtString DataURI(const ZtFileSpec& file);
  // The text alternative of a picture: "AltText", else fallback.
  ZtString AltText(const ZtString& fallback);
  // Widens the picture to what is drawn outside the graphic's box (a legend
  // beside it); x and y in the picture's coordinates.
  void Include(double left, double top, double right, double bottom);

  int mColumns = 0;
  int mCellCount = 0;  // cells ended
  bool mInTable = false;
  bool mStyleSheet = false;
  bool mHeaderCell = false;  // the cell begun last is a header cell (th)
  bool mLineStart = true;    // the page so far ends a line
  // A heading was written last: the line ends that follow are left out.
  bool mAfterHeading = false;
  // A bold text at a line's start waits for what follows it.
  bool mPendingHeading = false;
  ZtString mHeading;        // as a heading
  ZtString mHeadingInline;  // as bold text

  // The graphic being drawn.
  bool mInGraphic = false;
  double mGraphicWidth = 0;
  double mGraphicHeight = 0;
  ZtString mGraphicAlign;
  ZtString mPicture;
  double mPenX = 0;
  double mPenY = 0;
  double mPictureLeft = 0;  // what is drawn, in the picture's coordinates
  double mPictureTop = 0;
  double mPictureRight = 0;
  double mPictureBottom = 0;
  int mOpenClips = 0;
  int mClipCount = 0;
  ZtString mGraphicAlt;    // "AltText" at BeginGraphic
  ZtString mGraphicTexts;  // what the graphic draws, for want of it
};

#endif
