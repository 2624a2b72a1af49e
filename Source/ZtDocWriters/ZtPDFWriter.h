#ifndef ZTTOOLS_ZTPDFWRITER_H
#define ZTTOOLS_ZTPDFWRITER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDictionary.h"
#include "ZtData/ZtList.h"
#include "ZtDocWriters/ZtDocWriter.h"

class SimplePDF;
class ZtPDFEmbeddedFont;
namespace ztpdfwritertext {
struct Line;
}  // namespace ztpdfwritertext
class ZtICCProfile;
class ZtPixMap;
class ZtRGBXYZCurveTrafo;

// The PDF back end of the report writer. It lays a report out on pages of a
// fixed size: a current position (the baseline of the current text line)
// moves down line by line, and a page break comes when it passes the bottom
// margin. The page being written is PDF content text in the document buffer;
// a page break moves it to the list of finished pages. End builds a PDF 1.4
// file from the pages and the writer's tables and leaves its bytes in the
// buffer.
//
// Text is set in the 14 standard fonts, in WinAnsiEncoding (Latin-1 and
// the characters Windows-1252 adds); every other character of a text is set
// in the first font of a chain that has it: the TrueType font of Debian's
// fonts-dejavu-core that matches the standard font (DejaVu Serif for Times,
// DejaVu Sans for Helvetica and the others, DejaVu Sans Mono for Courier,
// each bold where asked), DejaVu Sans, then the fallback fonts for what
// DejaVu lacks (Droid Sans Fallback for Chinese and Japanese, Nanum Gothic
// for Korean). Each font a page uses is embedded as a subset of its own
// with a map by which readers get the characters back (see
// ZtPDFEmbeddedFont; UnicodeFontFolder). A character no font of the chain
// has is shown as the DejaVu font's replacement character; without DejaVu,
// as "?" marked with the character itself, which readers take in its place.
//
// Each line is drawn in the order it is read (the Unicode bidirectional
// algorithm, FriBiDi: Arabic and Hebrew from right to left), and each run
// of an embedded font is shaped with that font (HarfBuzz: joined Arabic
// letters, marks on their letters), measured and drawn alike.
//
// Lines break at blanks and between the characters of scripts set without
// them (Chinese, Japanese; Korean syllables too), never before a closing
// mark or after an opening one, and at a soft hyphen, shown only there. A
// word wider than the line is broken between its characters; a table row
// is carried on to the next page when the space left cannot hold it, and a
// row taller than a page is split between pages, each line of its cells
// whole on one page, and the line after a table that ends near the bottom
// begins the next page: no text stands below the bottom margin or past the
// right edge of its area.
//
// A heading stands inside the top margin and clear of the line before it,
// and keeps with what follows it: where the next line or graphic goes on to
// a new page and nothing came after the heading, the heading goes with it.
//
// Geometry is in points with the origin in the page's lower left corner. The
// page size, the margins and the text size are options read each time they
// are needed, so they may be set at any time. Layout areas nest: the page
// area inside the margins, and boxes opened inside it.
//
// Sources by concern: ZtPDFWriter.cpp (layout, positions, pages, commands),
// ZtPDFWriterGraphics.cpp (graphic boxes, paths, graphic state),
// ZtPDFWriterText.cpp (text output, fonts and measuring), ZtPDFWriterTable.cpp
// (tables), ZtPDFWriterImage.cpp (calibrated RGB and images),
// ZtPDFWriterLayers.cpp (layers, forms, links and labels) and
// ZtPDFWriterEnd.cpp (the assembly of the file).
class ZtPDFWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtPDFWriter, ZtDocWriter)

 public:
  // A layout area opened by BeginBox, in page coordinates.
  struct Box {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
  };

  // One image of the document; its position in the list is its number.
  struct ZtImage {
    ZtString file;  // full path; empty for an image given as an object
    ZtSmartPtr<ZtPixMap> pixMap;
    ZtString colorSpace;
    int encoding = 0;
  };

  // A named position: the target of links and, with a text, a bookmark.
  struct LabelInfo {
    ZtString name;
    ZtString text;
    int page = 0;
    int x = 0;
    int y = 0;  // the top of the label's text line
  };

  // The area of a piece of link text on a page.
  struct LinkInfo {
    ZtString target;
    int page = 0;
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
  };

  // Content recorded between BeginForm and EndForm, with its labels and
  // links at their recorded positions.
  struct FormInfo {
    bool open = false;
    ZtString name;
    double width = 0;
    double height = 0;
    ZtString content;
    ZtList<LabelInfo> labels;
    ZtList<LinkInfo> links;
    bool pageEmptyBefore = true;  // of the page the recording interrupted
  };

  // A layer: its resource name and the title first given for it.
  struct LayerInfo {
    ZtString resourceName;
    ZtString title;
  };

  ZtPDFWriter();
  ~ZtPDFWriter() override;

  // --- Options and state ----------------------------------------------------------------
  // Both stroke a pending path first, so it is painted as it was drawn.
  void SetOption(const ZtString& name, const ZtString& value) override;
  void RestoreState() override;
  // "PageAreaWidth" and "PageAreaHeight": the current layout area's size.
  ZtString GetOption(const ZtString& name, const ZtString& defaultValue) override;
  // "Comment", "PDFWrite" and "Separator".
  void Cmd(const ZtString& command, const ZtString& argument) override;

  // --- The document ---------------------------------------------------------------------
  void Begin() override;
  void End() override;
  void Text(const ZtString& text) override;
  // "ZtArgErr" below one column.
  void BeginTable(int columns) override;
  void BeginTableCell() override;
  void EndTableCell() override;
  // An incomplete last row is painted, with empty cells after its last one.
  void EndTable() override;
  // Between the rows of a table (no cell of a row begun, not in a box) the
  // space left is counted from the last row's bottom, and a break carries
  // the table on to the new page, under its header row when it has one.
  void NewPage(int needed) override;
  void ComplexTableCell(ZtDocWriterRecorder* recording, bool release) override;
  void Headline(const ZtString& text) override;
  void Section(const ZtString& text, bool label) override;
  // Each line of the text on a baseline of its own, one line step apart; it
  // never wraps and never breaks the page.
  void DrawText(const ZtString& text, double posX, double posY) override;
  // "ZtUndefProc" for a file type without image module; nothing is recorded
  // then.
  void ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                 const ZtString& options) override;
  // "ZtArgErr" for a null image.
  void Image(ZtPixMap* image, double width, double height, double x, double y,
             const ZtString& options) override;
  // The path whole, wrapped where it is wider than the line (a path cut in
  // the middle names no file); "ZtIndexError" inside a table before its
  // first cell.
  void ShortenPath(const ZtString& path) override;
  void Label(const ZtString& name, const ZtString& text) override;
  void Link(const ZtString& target, const ZtString& text) override;
  void BeginLayer(const ZtString& name) override;
  // An empty name closes the newest layer ("ZtIndexError" when none is open).
  void EndLayer(const ZtString& name) override;
  // "ZtArgErr" inside a box, where no page can be set aside.
  void BeginForm(const ZtString& name) override;
  // "ZtIndexError" without an open form, nothing changed.
  void EndForm() override;
  void PlaceForm(const ZtString& name) override;

  // --- Graphics ---------------------------------------------------------------------------
  void BeginGraphic(double width, double height, double x, double y) override;
  void DrawRect(double x, double y, double width, double height) override;
  void FillRect(double x, double y, double width, double height) override;
  void DrawCircle(double x, double y, double radius) override;
  void FillCircle(double x, double y, double radius) override;
  void Move(double x, double y) override;
  void Line(double x, double y) override;
  void Clip(double x, double y, double width, double height) override;
  void Unclip() override;
  void EndGraphic(int kind) override;

  // --- Positions and boxes ----------------------------------------------------------------
  double GetX() override { return mX; }
  double GetY() override { return mY; }
  void SetX(double value) override;
  void SetY(double value) override;
  void SaveXY() override;
  // "ZtIndexError" with fewer than two saved values.
  void RestoreXY() override;
  void BeginBox(double width, double height, double posX, double posY) override;
  // Kind 0: back to the box's upper left corner; 1: to its upper right; 2:
  // below it, one line down. "ZtIndexError" for those kinds with no box.
  void EndBox(int kind) override;

  // --- Layout area, lines and pages ---------------------------------------------------------
  double Left();
  double Right();
  double Top();
  double Bottom();
  void ResetPosition();
  void NextLine();
  // -1: a break in any case; otherwise only when less than needed points
  // are left above the area's bottom. Never inside a box.
  void NextPage(int needed);
  // The automatic page break of the text flow (1) and of tables (2).
  void DoPageChange(int kind);

  // --- Headings -------------------------------------------------------------------------------
  // A heading of size points begins at a line's start: its baseline goes
  // down so far that the heading stands below the line before it or the
  // top of the area, the page broken first where the heading does not fit.
  // A bold line (bold set at a line's start, up to where bold ends) is kept
  // with what follows it too, where it stands.
  void BeginHeading(int size);
  void BeginBoldLine();
  // Whether nothing but headings came since the last heading began on this
  // page.
  bool ContinuesHeadings();
  // A heading of size points begins here with its baseline: it joins the
  // headings just before it, or begins a run of its own, which may move on
  // unless it opens its page.
  void StartHeading(bool continues, bool atTop, double baseline, int size);
  // Bold set or ended (it was before, or not): a bold line begins or ends.
  void FollowBold(bool before);
  // The heading is drawn: it may still go on to the next page with what
  // follows it, as long as nothing else is drawn after it.
  void EndHeading();
  // At a page break: the content of a heading that nothing follows on the
  // ending page, taken off it; empty when there is none.
  ZtString TakeHeadingAtFoot();
  // Where a heading stands on its page, while it may go on to the next one.
  struct HeadingMark {
    bool active = false;   // headings on the page so far, one after another
    bool movable = false;  // they may go on to the next page
    int page = 0;          // the page's index in mPages
    long start = 0;        // its content's offset on the page
    long end = -1;         // the offset after it; -1 while it is drawn
    double baseline = 0;
    int size = 0;
    int labels = 0;  // the labels and links made before it
    int links = 0;
    bool boldLine = false;  // a bold line rather than a headline or section
    // The graphic state in force where it begins, which its content takes
    // for granted.
    ZtString fill;
    ZtString stroke;
    ZtString alpha;
  };
  // The heading's content placed at the new page's top, with its labels and
  // links, and the flow moved below it.
  void PlaceHeadingOnNewPage(const ZtString& content, const HeadingMark& heading, double flowY);

  // --- Graphic state ------------------------------------------------------------------------
  void Stroke();
  void Circle(double x, double y, double radius, bool outline);
  void EndClip();
  // "ZtArgErr" for a colour whose space is neither RGB, CMYK, Gray nor a
  // registered colour space.
  void EnsureGraphicState1(bool force, bool stroke);
  void EnsureTransparency(bool force);
  // The operator that sets the opacity of an "Alpha" option's text, its
  // resource entered.
  ZtString TransparencyState(const ZtString& alpha);
  void EnsureGraphicState(bool force, bool stroke, bool fill);

  // --- Text objects and fonts -----------------------------------------------------------------
  void BeginTextObject();
  void EndTextObject();
  // The current font's name from "Font" and "Bold", entered into the fonts
  // on first use; its resource name is "F" + its 1-based position.
  ZtString GetCurrentFontName();
  ZtString GetCurrentFontID();
  void EnsureTextState();
  // Text object, text state, colours and opacity brought up to date.
  void StartText();
  // Shows one line of flowing text, underlined with "Underline" "1".
  void Tj(const ztpdfwritertext::Line& line);
  // The show operators of one line of UTF-8 text, its runs in the order
  // drawn: the WinAnsi characters in the current font, the others shaped in
  // its embedded font.
  void AppendShownText(const ZtString& text);
  // The same for a line of a paragraph, ordered by the paragraph's
  // embedding levels.
  void AppendShownLine(const ztpdfwritertext::Line& line);
  // The width in points of a line of a paragraph as AppendShownLine draws it.
  double LineWidth(const ztpdfwritertext::Line& line);
  // The line filling of the text flow; text in UTF-8.
  void WriteText(const ZtString& text);
  // The width in points of UTF-8 text as it is shown in the current font
  // (the characters beyond WinAnsi in its embedded font), measured as it is
  // drawn: the standard fonts' advance widths without kerning, which Tj does
  // not apply; "ZtNotFound" for a font without metrics.
  double CalcTextWidth(const ZtString& text);
  double CalcTextHeight(const ZtString& text);
  ZtString ShortenTextOneLine(const ZtString& text, double maxWidth);
  ZtString ShortenText(const ZtString& text, double maxWidth);
  // A PDF literal string of the bytes of text.
  static ZtString String2PDF(const ZtString& text);
  // The bytes by which WinAnsiEncoding, the encoding of the standard fonts,
  // shows a report's text (taken as ReportCharacters gives it) when no
  // embedded font can: ASCII and U+00A0 to U+00FF as their own byte, the
  // characters Windows-1252 places at 0x80 to 0x9F (the euro sign, dashes,
  // quotation marks, the ellipsis, the trade mark sign, ...) there, a tab
  // as a blank, the capital delta as "d" (so "ΔE" reads "dE"), and every
  // other character (such as "≥" or U+FFFD, a control character's
  // stand-in) as "?".
  static ZtString WinAnsiText(const ZtString& text);

  // --- Characters beyond WinAnsi -----------------------------------------------------------
  // The folder of the fonts embedded for them, each package's fonts in a
  // folder of its own below it: Debian's fixed place of TrueType fonts,
  // "/usr/share/fonts/truetype" (fonts-dejavu-core's "dejavu",
  // fonts-droid-fallback's "droid", fonts-nanum's "nanum").
  static ZtString UnicodeFontFolder();
  // Another folder for every writer of the process (tests); empty gives
  // Debian's back.
  static void SetUnicodeFontFolder(const ZtString& folder);
  // The font files for a standard font, below UnicodeFontFolder, the best
  // first: its DejaVu counterpart, then DejaVu Sans (in bold for a bold
  // font).
  static ZtArray<ZtString> UnicodeFontFiles(const ZtString& standardFont);
  // The fallback fonts for the characters DejaVu lacks, in the order they
  // are asked, each as its files, the best first: Droid Sans Fallback
  // (Chinese, Japanese), then Nanum Gothic (Korean; its bold for a bold
  // font).
  static std::vector<ZtArray<ZtString>> FallbackFontFiles(bool bold);

  // --- Tables -----------------------------------------------------------------------------------
  // The first row of a table painted while "TableHeaderRow" is above 0 is the
  // table's header: a table carried on to a new page starts with it again.
  // A cell's text keeps CellPadding off the cell's left and right border.
  void PaintTableRow();
  // The room between a cell's text and its left or right border: 3 points,
  // a quarter of a narrower column's width.
  static double CellPadding(double columnWidth);
  // Ends the table on this page and begins it again on the next one.
  void ContinueTableOnNewPage();
  // Paints an incomplete last row, draws the table's bottom line (with
  // lineBelow) and moves one line below it: EndTable without its page break.
  void CloseTable(bool lineBelow);

  // --- Colour spaces and resources -------------------------------------------------------------
  void AddColorSpace(const ZtString& name, const ZtString& definition, const ZtString& base);
  // The profile file is read at End.
  void AddICCColorSpace(const ZtString& name, const ZtFileSpec& file, const ZtString& base);
  // A profile given as an object, held by the writer (adopt: the caller's
  // reference is taken over) and written at End.
  void AddICCColorSpace(const ZtString& name, ZtICCProfile* profile, bool adopt, const ZtString& base);
  bool HasColorSpace(const ZtString& name) const;
  void AddResource(const ZtString& category, const ZtString& name, const ZtString& value);
  void AddPageObject(const ZtString& name, const ZtString& value);
  // A calibrated RGB space from a display model. "ZtArgErr" for a primary
  // without luminance at full or half drive.
  void AddCalRGB(const ZtString& name, ZtRGBXYZCurveTrafo& model);
  void PlaceImage(int index, double width, double height, double x, double y);

  // --- Layers, links and forms ---------------------------------------------------------------
  // The layer title with blanks, brackets and slashes as "_".
  static ZtString MakeLayerResourceName(const ZtString& name);
  void WriteBDC(const ZtString& resourceName);
  void ActivateLayer(const ZtString& name);
  void DeactivateLayer(const ZtString& name);
  void DeactivateLastLayer();
  void DeactivateAllLayers();
  void AddCurrentLink(double width);
  // The optional-content properties of the catalog; groups are object numbers.
  void MakeLayers(SimplePDF& pdf, const ZtList<int>& groups);

  // Option values read as numbers: a whole number stops at the first
  // character that is not a digit ("595.22" is 595), a decimal reads a
  // fraction too; both in the C locale, 0 when nothing is read.
  int OptionInt(const ZtString& name, const ZtString& defaultValue);
  double OptionDouble(const ZtString& name, const ZtString& defaultValue);

 protected:
  // The steps of End.
  void EndLastPage();
  void AddFonts(SimplePDF& pdf);
  void AddColorSpaces(SimplePDF& pdf);
  void AddResources(SimplePDF& pdf);
  void AddPages(SimplePDF& pdf, int& firstPageNumber);
  void AddTransparencyGroups(SimplePDF& pdf);
  void AddOutputIntent(SimplePDF& pdf);
  void AddImages(SimplePDF& pdf);
  void AddBookmarks(SimplePDF& pdf);
  void AddLinks(SimplePDF& pdf);
  void AddLayers(SimplePDF& pdf);
  void SetPageMode(SimplePDF& pdf);

  // Page content is kept balanced: the open layers are closed at the end
  // of each content stream and opened again at the start of the next.
  void CloseLayersForBreak();
  void ReopenLayersAfterBreak();
  int FindLabel(const ZtList<LabelInfo>& list, const ZtString& name) const;
  void StoreLabel(ZtList<LabelInfo>& list, const LabelInfo& label);
  bool FormOpen() const;
  void ClearRow();
  // A new entry of the images (one reference to pixMap); its number.
  int AddImageEntry(const ZtString& file, ZtPixMap* pixMap, const ZtString& colorSpace, int encoding);

  // The break that a box or graphic box that does not fit asks for: a new
  // page and the graphic state written again.
  void BreakForFlow();
  int LineStep();
  // Whether a line of the flow at the current position is shown: always,
  // except while a table row is painted, whose lines are shown only
  // between a floor and a ceiling (a row split between pages); a line
  // below the floor is remembered as the first one left for the next page.
  bool LineShown();

  // An embedded font: the file asked for, its resource name ("U1" ...) and
  // the font, one of mEmbeddedFonts (null when no file of it could be read,
  // so it is tried once).
  struct UnicodeFont {
    ZtString file;
    ZtString resourceName;
    ZtPDFEmbeddedFont* font = nullptr;
  };
  // The font of the first of the files that can be read, kept under the
  // first. A file that is not there is passed over without a word.
  UnicodeFont FindUnicodeFont(const ZtArray<ZtString>& files);
  // The current font's DejaVu counterpart; the log says once when no
  // DejaVu font can be read.
  UnicodeFont PrimaryUnicodeFont();
  // The fonts a character beyond WinAnsi is looked up in, in order: first
  // the primary font (its font null when it cannot be read), then DejaVu
  // Sans, which has the most characters, and with fallbacks the fonts for
  // what DejaVu lacks; each font read once, and in the chain once.
  std::vector<UnicodeFont> UnicodeFontChain(bool fallbacks);

  // What painting a row changes beyond the page's content, so that a row
  // painted where it does not fit can be taken back.
  struct RowState {
    long length = 0;
    ZtString stroke;
    ZtString fill;
    ZtString alpha;
    bool pageEmpty = true;
    int links = 0;
    int labels = 0;
    double x = 0;
    double y = 0;
    double rowTop = 0;
    double rowBottom = 0;
  };
  RowState SaveRow();
  void RestoreRow(const RowState& state);
  // The cells of the collected row, each from its content's offset (points
  // below its first line already shown); in cut, each cell's offset of the
  // first line left below the floor, or -1. Sets the row's top and bottom.
  void PaintRowCells(const std::vector<double>& offsets, double floor, bool continuation,
                     std::vector<double>& cut);
  // The row's backgrounds and lines, under its cells' text from insertAt on.
  void PaintRowFrame(long insertAt);
  // The table carried on to a new page in the middle of painting a row.
  void CarryRowOnToNewPage();
  // The height a row has on a new page at the most: the page area less the
  // header row.
  double RoomOnNewPage();

  double mX = 0;
  double mY = 0;
  bool mTextObjectOpen = false;
  double mTableLeft = 0;
  double mTableTop = 0;
  int mColumnCount = 0;
  int mRowCount = 0;
  double mRowTop = 0;
  double mRowBottom = 0;
  bool mInTable = false;
  ZtArray<int> mColumnWidths;
  ZtList<ZtString> mCellTexts;
  ZtList<ZtSmartPtr<ZtDocWriterRecorder>> mCellRecorders;
  ZtList<ZtString> mCellColors;
  std::vector<bool> mCellStriped;  // a cell's colour is its row's stripe
  // The header row of the current table (its cells as the row lists hold
  // them); empty without one.
  ZtList<ZtString> mHeaderTexts;
  ZtList<ZtSmartPtr<ZtDocWriterRecorder>> mHeaderRecorders;
  ZtList<ZtString> mHeaderColors;
  ZtString mHeaderAlign;  // its "CellAlign"
  bool mContinuingTable = false;
  ZtList<ZtString> mPages;
  ZtList<ZtImage> mImages;
  ZtList<ZtString> mFonts;
  ZtDataBase mColorSpaces;
  ZtDataBase mColorSpaceBases;
  ZtDataBase mResources;
  ZtDataBase mPageObjects;
  double mGraphicX = 0;
  double mGraphicY = 0;
  double mGraphicWidth = 0;
  double mGraphicHeight = 0;
  bool mPathPending = false;
  bool mInGraphic = false;
  ZtString mLastStrokeState;
  ZtString mLastFillState;
  ZtString mLastAlpha;
  ZtList<double> mPositionStack;
  ZtString mCurrentLink;
  ZtList<ZtString> mActiveLayers;
  ZtList<LayerInfo> mLayers;
  ZtList<LabelInfo> mLabels;
  ZtList<LinkInfo> mLinks;
  ZtDictionary<ZtString, ZtSmartPtr<ZtICCProfile>> mICCProfiles;
  ZtList<Box> mBoxes;
  ZtList<FormInfo> mForms;
  bool mInPageCallback = false;
  bool mPageEmpty = true;

  // The fonts embedded for characters beyond WinAnsi, and the files asked
  // for with the font each gave.
  std::vector<std::unique_ptr<ZtPDFEmbeddedFont>> mEmbeddedFonts;
  std::vector<UnicodeFont> mUnicodeFonts;
  bool mUnicodeFontMissingSaid = false;
  // The lines a row's painting shows (LineShown).
  double mShowFloor = -1e300;
  double mShowCeiling = 1e300;
  double mFirstHidden = -1e300;
  int mLinesShown = 0;
  double mHeaderHeight = 0;  // of the current table's header row
  // Where a page's content begins: the page area's top, or below what the
  // page callback wrote at the page's start.
  double mPageContentTop = 0;

  // The last headings of the page, while they may go on to the next page.
  HeadingMark mHeading;
};

#endif
