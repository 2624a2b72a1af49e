/*
 * Paints a grid of colour patches whose geometry and colours come from virtual methods of a
 * concrete pane, and reports mouse actions on it as messages. A paint asks for one patch size,
 * then for each patch's position and colours, all in virtual (unscrolled) coordinates; the device
 * context is shifted by the scroll offset first. Mouse positions take the opposite way, from
 * window to virtual coordinates, before the patch index is looked up. The comparison pane replaces
 * the painting with its own loop and keeps the inherited tracking of moves and single clicks.
 */
#include "framework/ZtwxColorPatchesPane.h"

#include <wx/dcclient.h>
#include <wx/region.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxColorPane.h"

// The handlers are not virtual: a derived class replaces one by naming the same event in its own
// table, which is searched before its base's. ZtwxCmpColorPatchesPane does so for painting and
// double clicks.
wxBEGIN_EVENT_TABLE(ZtwxColorPatchesPane, wxScrolledWindow) EVT_PAINT(ZtwxColorPatchesPane::OnPaint)
    EVT_SIZE(ZtwxColorPatchesPane::OnSize) wxEND_EVENT_TABLE()

        wxBEGIN_EVENT_TABLE(ZtwxColorPatchesExPane, ZtwxColorPatchesPane)
            EVT_MOTION(ZtwxColorPatchesExPane::OnMouseMove)
                EVT_LEFT_DCLICK(ZtwxColorPatchesExPane::OnMouseDoubleClick)
                    EVT_LEFT_DOWN(ZtwxColorPatchesExPane::OnMouseClick) wxEND_EVENT_TABLE()

                        wxBEGIN_EVENT_TABLE(ZtwxCmpColorPatchesPane, ZtwxColorPatchesExPane)
                            EVT_LEFT_DCLICK(ZtwxCmpColorPatchesPane::OnMouseDoubleClick)
                                EVT_PAINT(ZtwxCmpColorPatchesPane::OnPaint) wxEND_EVENT_TABLE()

                                    namespace {
  // Letter n of the alphabet from A = 0, preceded for n >= 26 by letter n / 26
  // counted from A = 1.
  wxString Letters(int n) {
    wxString text;
    // 25 gives Z, 26 AA, 27 AB and 52 BA; the scheme has at most two letters and ends with ZZ at
    // 701.
    if (n >= 26) text << wxUniChar('A' + n / 26 - 1);
    text << wxUniChar('A' + n % 26);
    return text;
  }

  void Triangle(wxDC & dc, const wxPoint& a, const wxPoint& b, const wxPoint& c, int x, int y) {
    const wxPoint points[3] = {a, b, c};
    dc.DrawPolygon(3, points, x, y);
  }

  void UpperLeft(wxDC & dc, int x, int y, int w, int h) {
    // The corners at w - 1 and h - 1 keep the outline inside the patch's own w by h pixels.
    // LowerRight shares the diagonal, so whichever half is drawn second covers it.
    Triangle(dc, wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), x, y);
  }

  void LowerRight(wxDC & dc, int x, int y, int w, int h) {
    Triangle(dc, wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1), x, y);
  }

}  // namespace

ZtwxColorPatchesPane::ZtwxColorPatchesPane(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxScrolledWindow(parent, id, wxDefaultPosition, size) {}

void ZtwxColorPatchesPane::AdjustPatchPosition(int&, int&) {}

void ZtwxColorPatchesPane::GetPatchSecondColor(int index, wxColour& fill, wxColour& border) {
  // Unless a pane overrides this, both halves of a split patch look the same.
  GetPatchColors(index, fill, border);
}

void ZtwxColorPatchesPane::SetHoverPatch(int) {}

void ZtwxColorPatchesPane::GetCompareColor(int index, wxColour& colour) {
  wxColour border;
  GetPatchColors(index, colour, border);
}

wxString ZtwxColorPatchesPane::RowLabel(int row, bool numbers) {
  if (!numbers) return Letters(row);
  // The zero pads single digits: row 8 gives "09" and row 9 gives "10".
  return wxString::Format(row <= 8 ? "0%d" : "%d", row + 1);
}

wxString ZtwxColorPatchesPane::ColumnLabel(int column, bool letters) {
  return letters ? Letters(column) : wxString::Format("%d", column + 1);
}

void ZtwxColorPatchesPane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DoPrepareDC(dc);
  DoPaint(dc);
}

void ZtwxColorPatchesPane::OnSize(wxSizeEvent&) {
  SetScrollVertical();
}

void ZtwxColorPatchesPane::SetScrollVertical() {
  if (!(mOptions & kScrollVertical)) return;
  EnableScrolling(false, true);
  const wxSize virtualSize = GetVirtualSize();
  int w = 0, h = 0;
  GetPatchSize(w, h, virtualSize);
  // The toolkit derives a virtual size from the scroll units; the grid's
  // own size is set after them so that it holds.
  SetScrollbars(0, h, 0, mRows + 1, 0, 0, true);
  // With 20 rows of 15 pixels the units above amount to 315 pixels, and this sets the height to
  // 300.
  SetVirtualSize(GetPatchArea(virtualSize).width, mRows * h);
  Refresh();
}

void ZtwxColorPatchesPane::DoPaint(wxDC& dc) {
  ZtwxCrispDC(dc);
  // The count is the field mPatchCount here, while DoPaintCompare asks GetPatchCount; a concrete
  // pane has to keep the two in agreement.
  if (mPatchCount < 1) {
    DoPaintEmpty(dc);
    return;
  }
  const wxSize virtualSize = GetVirtualSize();
  int w = 0, h = 0;
  GetPatchSize(w, h, virtualSize);
  for (int i = 0; i < mPatchCount; ++i) {
    int x = 0, y = 0;
    GetPatchPosition(i, w, h, x, y, virtualSize);
    if (mOptions & kAdjustPositions) AdjustPatchPosition(x, y);
    DrawPatch(dc, i, x, y, w, h);
  }
  // Labels come last, so they lie on top of any patch they touch.
  DrawLabels(dc, w, h);
}

void ZtwxColorPatchesPane::DrawPatch(wxDC& dc, int index, int x, int y, int w, int h) {
  wxColour fill, border;
  GetPatchColors(index, fill, border);
  if (mSplitPatches) {
    dc.SetPen(wxPen(border, 1));
    dc.SetBrush(wxBrush(fill));
    UpperLeft(dc, x, y, w, h);
    GetPatchSecondColor(index, fill, border);
    dc.SetPen(wxPen(border, 1));
    dc.SetBrush(wxBrush(fill));
    LowerRight(dc, x, y, w, h);
  } else {
    dc.SetPen(wxPen(border, 1));
    dc.SetBrush(wxBrush(fill));
    if (w == 1 || h == 1) {
      dc.DrawLine(x, y, x + w, y + h);
    } else {
      dc.DrawRectangle(x, y, w, h);
    }
  }
  if (mPatchOutline) {
    dc.SetPen(wxPen(wxColour(0, 0, 0), 1));
    // The path returns to its start to close the frame, and it runs over the patch's outermost
    // pixels, hiding the border colour there.
    const wxPoint outline[5] = {{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}, {0, 0}};
    dc.DrawLines(5, outline, x, y);
  }
}

void ZtwxColorPatchesPane::DrawLabels(wxDC& dc, int w, int h) {
  if (!(mOptions & (kRowLabels | kColumnLabels))) return;
  int x0 = 0, y0 = 0;
  GetPatchPosition(0, w, h, x0, y0, GetVirtualSize());
  if (mOptions & kRowLabels) {
    // Small patches label every k-th row only, so the labels do not overlap.
    const int step = 12 / (h + 1) + 1;
    // A height of 3 gives step 4, one label every 12 pixels; from height 12 on, each row has its
    // label. The h + 1 in the divisor keeps a height of 0 from dividing by zero. The vertical
    // offset centres a label 16 pixels high on its row: -3 for a height of 10, 7 for 30.
    for (int r = 0; r < mRows; r += step)
      DrawLabel(dc, RowLabel(r, mOptions & kRowNumbers), 0, y0 + (h - 16) / 2 + r * h);
  }
  if (mOptions & kColumnLabels) {
    // Every tenth column is labelled: "1", "11", "21", or A, K, U with letters.
    for (int c = 0; c < mColumns; c += 10)
      DrawLabel(dc, ColumnLabel(c, mOptions & kColumnLetters), x0 + c * w, 0);
  }
}

void ZtwxColorPatchesPane::DrawLabel(wxDC& dc, const wxString& text, int x, int y) {
  dc.DrawText(text, x, y);
}

void ZtwxColorPatchesPane::DoPaintEmpty(wxDC& dc) {
  const wxSize size = GetVirtualSize();
  const int W = size.x, H = size.y;
  // Set here as well because DoPaintCompare comes here before it turns smoothing off itself.
  ZtwxCrispDC(dc);
  dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
  dc.DrawLine(0, 0, W - 1, 0);
  dc.DrawLine(0, 0, 0, H - 1);
  dc.DrawLine(W - 1, H - 1, W - 1, 0);
  dc.DrawLine(W - 1, H - 1, 0, H - 1);
  dc.DrawLine(0, 0, W - 1, H - 1);
  dc.DrawLine(0, H - 1, W, 0);
}

ZtwxColorPatchesExPane::ZtwxColorPatchesExPane(wxWindow* parent, wxWindowID id, const wxSize& size,
                                               long commId)
    : ZtwxColorPatchesPane(parent, id, size), ZtwxCommObject(commId) {}

void ZtwxColorPatchesExPane::SetHoverPatch(int index) {
  mHover = index;
  Refresh(false);
}

int ZtwxColorPatchesExPane::PatchAt(const wxMouseEvent& event) {
  // With the chart scrolled down by 30 pixels, a mouse at window row 10 is at chart row 40.
  const wxPoint p = CalcUnscrolledPosition(event.GetPosition());
  return GetPatchIndexAt(p.x, p.y, GetVirtualSize());
}

void ZtwxColorPatchesExPane::SendPatch(long command, long data) {
  CallApp(ZtMessage(command, GetRefID(), data, ZtString(), 0));
}

void ZtwxColorPatchesExPane::OnMouseMove(wxMouseEvent& event) {
  // While Alt is held the hover patch stays as it is, so the mouse can cross the chart without a
  // message.
  if (!mMouseOn || event.AltDown()) {
    event.Skip();
    return;
  }
  const int index = PatchAt(event);
  // Only a change of index is reported, which includes moving off the patches when the pane
  // answers with another index there.
  if (index == mHover) return;
  SetHoverPatch(index);
  // Dragging with a button down reports each newly entered patch as clicked.
  SendPatch(event.ButtonIsDown(wxMOUSE_BTN_ANY) ? ZtColorClicked : ZtColorSelection, index);
}

void ZtwxColorPatchesExPane::OnMouseClick(wxMouseEvent& event) {
  if (!mMouseOn) {
    event.Skip();
    return;
  }
  const int index = PatchAt(event);
  // Both messages carry the same patch index, the click before the strip selection.
  SendPatch(ZtColorClicked, index);
  SendPatch(ZtMeasureWinSelectedStrip, index);
}

void ZtwxColorPatchesExPane::OnMouseDoubleClick(wxMouseEvent& event) {
  if (!mMouseOn) {
    event.Skip();
    return;
  }
  // The toolkit delivers the first press of a double click as an ordinary click, so OnMouseClick's
  // messages have gone out before these two.
  SendPatch(ZtColorEdit, PatchAt(event));
  SendPatch(ZtColorPatchesDoubleClick, 0);
}

// Without Skip the event ends here; the first press still reaches the inherited OnMouseClick.
void ZtwxCmpColorPatchesPane::OnMouseDoubleClick(wxMouseEvent&) {}

void ZtwxCmpColorPatchesPane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DoPrepareDC(dc);
  DoPaintCompare(dc, GetUpdateRegion());
}

void ZtwxCmpColorPatchesPane::DoPaintCompare(wxDC& dc, const wxRegion& update) {
  if (GetPatchCount() < 1) {
    DoPaintEmpty(dc);
    return;
  }
  ZtwxCrispDC(dc);
  const wxSize virtualSize = GetVirtualSize();
  int w = 0, h = 0;
  GetPatchSize(w, h, virtualSize);
  const int count = GetPatchCount();
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0;
    GetPatchPosition(i, w, h, x, y, virtualSize);
    // The update region is in window coordinates.
    const wxPoint shown = CalcScrolledPosition(wxPoint(x, y));
    // Patches wholly outside the region are skipped before their colours are asked for. An empty
    // region turns the test off, so that every patch is painted.
    if (!update.IsEmpty() && update.Contains(wxRect(shown, wxSize(w, h))) == wxOutRegion) continue;
    wxColour fill, border, sample;
    GetPatchColors(i, fill, border);
    dc.SetPen(wxPen(fill, 1));
    dc.SetBrush(wxBrush(fill));
    UpperLeft(dc, x, y, w, h);
    GetCompareColor(i, sample);
    dc.SetPen(wxPen(sample, 1));
    dc.SetBrush(wxBrush(sample));
    LowerRight(dc, x, y, w, h);
    // The border is a separate frame, drawn only where it differs from the fill; the transparent
    // brush keeps the two halves visible inside it.
    if (border != fill) {
      dc.SetPen(wxPen(border, 1));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(x, y, w, h);
    }
  }
}
