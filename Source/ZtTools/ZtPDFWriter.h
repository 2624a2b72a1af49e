#ifndef ZTTOOLS_ZTPDFWRITER_H
#define ZTTOOLS_ZTPDFWRITER_H

#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDictionary.h"
#include "ZtData/ZtList.h"
#include "ZtTools/ZtDocWriter.h"

class SimplePDF;
class ZtICCProfile;

// The PDF back end of the report writer. It lays a report out on pages of a
// fixed size: a current position (the baseline of the current text line)
// moves down line by line, and a page break comes when it passes the bottom
// margin. The page being written is PDF content text in the document buffer;
// a page break moves it to the list of finished pages. End builds a PDF 1.4
// file from the pages and the writer's tables and leaves its bytes in the
// buffer.
//
// Geometry is in points with the origin in the page's lower left corner. The
// page size, the margins and the text size are options read each time they
// are needed, so they may be set at any time. Layout areas nest: the page
// area inside the margins, and boxes opened inside it.
//
// Sources by concern: ZtPDFWriter.cpp (layout, positions, pages, commands),
// ZtPDFWriterGraphics.cpp (graphic boxes, paths, graphic state),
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
  void BeginTable(int columns) override;
  void BeginTableCell() override;
  void EndTableCell() override;
  void EndTable() override;
  void NewPage(int needed) override;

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

  // --- Graphic state ------------------------------------------------------------------------
  void Stroke();
  void Circle(double x, double y, double radius, bool outline);
  void EndClip();
  // "ZtArgErr" for a colour whose space is neither RGB, CMYK, Gray nor a
  // registered colour space.
  void EnsureGraphicState1(bool force, bool stroke);
  void EnsureTransparency(bool force);
  void EnsureGraphicState(bool force, bool stroke, bool fill);

  // --- Text objects and fonts -----------------------------------------------------------------
  void BeginTextObject();
  void EndTextObject();
  // The current font's name from "Font" and "Bold", entered into the fonts
  // on first use; its resource name is "F" + its 1-based position.
  ZtString GetCurrentFontName();
  ZtString GetCurrentFontID();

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

  // The break that a box or graphic box that does not fit asks for: a new
  // page and the graphic state written again.
  void BreakForFlow();
  int LineStep();

  double mX = 0;
  double mY = 0;
  bool mTextObjectOpen = false;
  int mColumnCount = 0;
  bool mInTable = false;
  ZtList<ZtString> mCellTexts;
  ZtList<ZtString> mPages;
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
  ZtDictionary<ZtString, ZtSmartPtr<ZtICCProfile>> mICCProfiles;
  ZtList<Box> mBoxes;
  bool mInPageCallback = false;
  bool mPageEmpty = true;
};

#endif
