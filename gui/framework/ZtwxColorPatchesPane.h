#ifndef GUI_FRAMEWORK_ZTWXCOLORPATCHESPANE_H
#define GUI_FRAMEWORK_ZTWXCOLORPATCHESPANE_H

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/scrolwin.h>

#include "framework/ZtwxCommObject.h"

class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// A scrolling chart of colour patches in a grid, with optional row and
// column labels. Where the patches lie, how large they are and which
// colours they have is answered by the concrete pane.
class ZtwxColorPatchesPane : public wxScrolledWindow {
 public:
  // The option bits.
  static constexpr long kRowLabels = 0x01;
  static constexpr long kRowNumbers = 0x02;  // else letters
  static constexpr long kColumnLabels = 0x04;
  static constexpr long kColumnLetters = 0x08;  // else numbers
  static constexpr long kScrollVertical = 0x10;
  static constexpr long kAdjustPositions = 0x80;

  ZtwxColorPatchesPane(wxWindow* parent, wxWindowID id, const wxSize& size);

  virtual int GetPatchCount() = 0;
  virtual void GetPatchSize(int& width, int& height, const wxSize& virtualSize) = 0;
  virtual void AdjustPatchPosition(int& x, int& y);
  virtual wxRect GetPatchArea(const wxSize& virtualSize) = 0;
  virtual void GetPatchPosition(int index, int width, int height, int& x, int& y,
                                const wxSize& virtualSize) = 0;
  // Any value (-1 included) where no patch lies.
  virtual int GetPatchIndexAt(int x, int y, const wxSize& virtualSize) = 0;
  virtual void GetPatchColors(int index, wxColour& fill, wxColour& border) = 0;
  virtual void GetPatchSecondColor(int index, wxColour& fill, wxColour& border);
  virtual void SetHoverPatch(int index);
  virtual void GetCompareColor(int index, wxColour& colour);

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  // The grid; the empty chart with a patch count below 1.
  virtual void DoPaint(wxDC& dc);
  // A grey frame with its two diagonals across the virtual area.
  virtual void DoPaintEmpty(wxDC& dc);
  // With kScrollVertical: the virtual height becomes rows by patch height
  // and the vertical scroll bar steps one patch row.
  void SetScrollVertical();

  // Row r's label: numbers from "01", or letters A … Z, AA … (kRowNumbers
  // decides); a column's: the number c + 1, or the same letters.
  static wxString RowLabel(int row, bool numbers);
  static wxString ColumnLabel(int column, bool letters);

 protected:
  void DrawPatch(wxDC& dc, int index, int x, int y, int w, int h);
  void DrawLabels(wxDC& dc, int w, int h);
  // One label with its top-left corner at (x, y), in the context's font.
  virtual void DrawLabel(wxDC& dc, const wxString& text, int x, int y);

  int mPatchCount = 0;
  int mRows = 0;
  int mColumns = 0;
  long mOptions = 0;
  bool mSplitPatches = false;
  bool mPatchOutline = false;

  wxDECLARE_EVENT_TABLE();
};

// The chart with mouse tracking: moving onto another patch, clicks and
// double clicks become messages to the library under the pane's id.
class ZtwxColorPatchesExPane : public ZtwxColorPatchesPane, public ZtwxCommObject {
 public:
  ZtwxColorPatchesExPane(wxWindow* parent, wxWindowID id, const wxSize& size, long commId);

  wxWindow* GetWindow() override { return this; }
  void SetHoverPatch(int index) override;
  int HoverPatch() const { return mHover; }
  void SetMouseHandling(bool on) { mMouseOn = on; }

  void OnMouseMove(wxMouseEvent& event);
  void OnMouseClick(wxMouseEvent& event);
  void OnMouseDoubleClick(wxMouseEvent& event);

 protected:
  // The patch under the mouse, from the unscrolled position.
  int PatchAt(const wxMouseEvent& event);
  void SendPatch(long command, long data);

  int mHover = -1;
  bool mMouseOn = false;

  wxDECLARE_EVENT_TABLE();
};

// The comparison chart: each patch split into its own colour (upper left)
// and the comparison colour (lower right). Double clicks are swallowed.
class ZtwxCmpColorPatchesPane : public ZtwxColorPatchesExPane {
 public:
  using ZtwxColorPatchesExPane::ZtwxColorPatchesExPane;

  void OnPaint(wxPaintEvent& event);
  void OnMouseDoubleClick(wxMouseEvent& event);
  // The comparison painting of the patches that touch the region update
  // (all of them for an empty region).
  void DoPaintCompare(wxDC& dc, const wxRegion& update);

  wxDECLARE_EVENT_TABLE();
};

#endif
