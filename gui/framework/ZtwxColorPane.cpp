/*
 * Draws two kinds of colour field: a pane with a centre and a frame colour, and a measuring patch
 * that can also show black over white or a centred image. Both take a colour as an object or as
 * text; the text form is parsed by ZtwxColorFromText and passed on to the object form, which
 * stores the colour and forces a repaint. The paint handlers read only stored state, so that state
 * must be complete before the repaint is asked for.
 */
#include "framework/ZtwxColorPane.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <cstdio>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxToolkit.h"

bool ZtwxColorFromText(const ZtString& text, wxColour& colour, int& first) {
  int red = 0;
  int green = 0;
  int blue = 0;
  // The results are written only after all three numbers are read, so a failed call leaves the
  // caller's values alone. Text after the third number is ignored, while a comma between numbers
  // makes the call fail.
  if (std::sscanf(text.c_str(), "%d%d%d", &red, &green, &blue) != 3) return false;
  // Masking wraps instead of clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
  colour = wxColour(static_cast<unsigned char>(red & 0xFF), static_cast<unsigned char>(green & 0xFF),
                    static_cast<unsigned char>(blue & 0xFF), 255);
  first = red;
  return true;
}

void ZtwxCrispDC(wxDC& dc) {
  if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
}

void ZtwxDrawFramedOval(wxDC& dc, const wxSize& size, const wxColour& frame, int frameWidth, const wxColour& fill) {
  dc.SetPen(wxPen(frame, frameWidth, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(fill));
  // The pen is centred on the ellipse's edge, so the inset keeps its outer half inside the window:
  // 100 by 60 with a frame of 4 gives an ellipse of 92 by 52 at (4, 4).
  dc.DrawEllipse(frameWidth, frameWidth, size.x - 2 * frameWidth, size.y - 2 * frameWidth);
}

// --- ZtwxColorPane ------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxColorPane, wxWindow)
  EVT_PAINT(ZtwxColorPane::OnPaint)
wxEND_EVENT_TABLE()

ZtwxColorPane::ZtwxColorPane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& frameColour,
                             const wxColour& centreColour, int frameWidth, int style)
    : wxWindow(parent, id, wxDefaultPosition, size, 0, "panel"),
      mCentre(centreColour),
      mFrame(frameColour),
      mFrameWidth(frameWidth),
      mStyle(style) {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
}

void ZtwxColorPane::SetCenterColor(const wxColour& colour) {
  mCentre = colour;
  Refresh(false);
  ZtwxToolkit::LayOutPending(this);
  // Refresh only marks the pane as needing paint; Update paints it before the call returns.
  Update();
}

void ZtwxColorPane::SetCenterColor(const ZtString& text) {
  wxColour colour;
  int first = 0;
  // The first number has no special meaning here: "-1 0 0" is plain red 255.
  if (ZtwxColorFromText(text, colour, first)) SetCenterColor(colour);
}

void ZtwxColorPane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  ZtwxCrispDC(dc);
  const wxSize size = GetSize();
  const int w = size.x;
  const int h = size.y;
  if (mStyle == 2) {
    ZtwxDrawFramedOval(dc, size, mFrame, mFrameWidth, mCentre);
    return;
  }
  if (mStyle == 1) {
    const wxPoint upper[] = {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1)};
    dc.SetPen(wxPen(mCentre, 1));
    dc.SetBrush(wxBrush(mCentre));
    dc.DrawPolygon(3, upper);
    // Both halves contain the diagonal, so the half drawn last, in the frame colour, owns it.
    const wxPoint lower[] = {wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)};
    dc.SetPen(wxPen(mFrame, 1));
    dc.SetBrush(wxBrush(mFrame));
    dc.DrawPolygon(3, lower);
    return;
  }
  dc.SetPen(wxPen(mFrame, mFrameWidth, wxPENSTYLE_SOLID));
  if (w == 1 || h == 1) {
    // A rectangle one pixel across would not show: a line does.
    dc.DrawLine(0, 0, w - 1, h - 1);
    // DrawLine leaves out its end point: for a pane 1 by 20 the line covers rows 0 to 18 and this
    // point adds row 19.
    dc.DrawPoint(w - 1, h - 1);
  } else if (w > 0 && h > 0) {
    dc.SetBrush(wxBrush(mCentre));
    dc.DrawRectangle(0, 0, w, h);
  }
}

// --- ZtwxMeasurePane ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxMeasurePane, wxWindow) EVT_PAINT(ZtwxMeasurePane::OnPaint)
    EVT_MOUSE_EVENTS(ZtwxMeasurePane::OnMouse) wxEND_EVENT_TABLE()

        ZtwxMeasurePane::ZtwxMeasurePane(wxWindow* parent, wxWindowID id, const wxSize& size,
                                         const wxColour& frameColour, int frameWidth, int shape)
    : wxWindow(parent, id, wxDefaultPosition, size, 0, "panel"),
      mFrame(frameColour),
      mFrameWidth(frameWidth),
      mShape(shape) {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
  // Gives the pane a description before any colour is set: the initial white, "255 255 255".
  Describe();
}

void ZtwxMeasurePane::SetColor(const wxColour& colour) {
  mPatch = colour;
  // mSplit is read here and again while painting, and this overload does not change it; the text
  // overload therefore sets it before calling.
  Describe();
  Refresh(false);
  Update();
  ZtwxUpdateUI();
}

void ZtwxMeasurePane::Describe() {
  ZtwxToolkit::SetAccessibleDescription(
      this, mSplit == -1 ? wxString("black over white")
                         : wxString::Format("%d %d %d", mPatch.Red(), mPatch.Green(), mPatch.Blue()));
}

void ZtwxMeasurePane::SetColor(const ZtString& text) {
  wxColour colour;
  int first = 0;
  if (!ZtwxColorFromText(text, colour, first)) return;
  // A negative first number is a code: -1 shows black over white.
  mSplit = first < 0 ? first : 0;
  // For "-1 0 0" the colour passed on is 255 0 0, but OnPaint tests mSplit first and does not show
  // it. Other negative codes are kept for SplitCode and paint as an ordinary patch.
  SetColor(colour);
}

void ZtwxMeasurePane::SetPanelImage(const wxImage& image) {
  if (image.IsOk()) mPanelImage = image;
}

void ZtwxMeasurePane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  ZtwxCrispDC(dc);
  const wxSize size = GetSize();
  const int w = size.x;
  const int h = size.y;
  const wxPen framePen(mFrame, mFrameWidth, wxPENSTYLE_SOLID);
  if (mSplit == -1) {
    dc.SetPen(framePen);
    dc.SetBrush(wxBrush(wxColour(0, 0, 0)));
    dc.DrawRectangle(0, 0, w, h / 2);
    dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    // The lower half takes the odd row: a height of 101 splits into 50 and 51, leaving no gap.
    dc.DrawRectangle(0, h / 2, w, h - h / 2);
    return;
  }
  if (mShape == 0) {
    ZtwxDrawFramedOval(dc, size, mFrame, mFrameWidth, mPatch);
    return;
  }
  dc.SetPen(framePen);
  dc.SetBrush(wxBrush(mPatch));
  dc.DrawRectangle(0, 0, w, h);
  // The image lies only on a rectangular patch, since the split and the oval have returned by now.
  // It is drawn unscaled, with its mask, so the patch colour shows around it.
  if (mDrawPanelImage && mPanelImage.IsOk()) {
    const wxSize area = dc.GetSize();
    dc.DrawBitmap(wxBitmap(mPanelImage), (area.x - mPanelImage.GetWidth()) / 2,
                  (area.y - mPanelImage.GetHeight()) / 2, true);
  }
}

void ZtwxMeasurePane::OnMouse(wxMouseEvent& event) {
  // The same event object is passed on, so its position stays relative to this pane, not to the
  // parent.
  if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(event);
}
