/*
 * Draws a gauge in two layers: the background at the window's top left, then the marker over it
 * where MarkerX puts it. A bitmap that is missing or fails to load is left undrawn. The setters
 * for bitmaps, position and maximum only store; setValue also asks for a repaint, so call it after
 * them.
 */
#include "framework/ZtwxQualityIndicator.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/pen.h>

#include "framework/ZtwxColorPane.h"

wxBEGIN_EVENT_TABLE(ZtwxQualityIndicator, wxWindow) EVT_PAINT(ZtwxQualityIndicator::OnPaint)
    EVT_SET_FOCUS(ZtwxQualityIndicator::OnFocus) EVT_KILL_FOCUS(ZtwxQualityIndicator::OnFocus)
        wxEND_EVENT_TABLE()

            ZtwxQualityIndicator::ZtwxQualityIndicator(wxWindow* parent, wxWindowID id,
                                                       const wxString& foregroundFile,
                                                       const wxString& backgroundFile,
                                                       const wxPoint& position, const wxSize& size,
                                                       long style, const wxString& name)
    : wxWindow(parent, id, position, size, style, name), mX(position.x), mY(position.y) {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: unreachable, a focus moved into the page
  // passes it by.
  SetCanFocus(false);
  setBackgroundBmpStr(backgroundFile);
  setForegroundBmpStr(foregroundFile);
  SetSize(size);
  Layout();
}

wxBitmap ZtwxQualityIndicator::LoadBitmap(const wxString& name) {
  // A missing picture is a normal case here: no log window for it.
  if (!wxFileName::FileExists(name)) return wxNullBitmap;
  // Covers a file that exists but does not load as a picture; logging stays off until the function
  // returns.
  const wxLogNull quiet;
  wxBitmap bitmap;
  if (!bitmap.LoadFile(name, wxBITMAP_TYPE_ANY)) return wxNullBitmap;
  return bitmap;
}

void ZtwxQualityIndicator::setBackgroundBmpStr(const wxString& name) {
  if (!name.empty()) mBackground = LoadBitmap(name);
}

void ZtwxQualityIndicator::setForegroundBmpStr(const wxString& name) {
  if (!name.empty()) mForeground = LoadBitmap(name);
}

void ZtwxQualityIndicator::setBackgroundBmp(const wxBitmap& bitmap) {
  mBackground = bitmap.IsOk() ? bitmap : wxNullBitmap;
}

void ZtwxQualityIndicator::setForegroundBmp(const wxBitmap& bitmap) {
  mForeground = bitmap.IsOk() ? bitmap : wxNullBitmap;
}

void ZtwxQualityIndicator::setPosition(int x, int y) {
  mX = x;
  mY = y;
}

void ZtwxQualityIndicator::setMaxValue(int maximum) {
  if (maximum > 0) mMaximum = maximum;
}

void ZtwxQualityIndicator::setValue(int value) {
  // Stored unchecked: MarkerX keeps a marker for a value outside 0 to the maximum on the scale.
  mValue = value;
  Refresh(true);
}

// Centres the marker on the value's place, then limits it to the scale. With a background 200
// wide, a marker 9 wide and a maximum of 100, half is 5: value 50 gives 95.5, cut to 95, while
// value 100 gives 195, held to last, 190. Without a background the window's width is the scale.
int ZtwxQualityIndicator::MarkerX() const {
  const int scale = mBackground.IsOk() ? mBackground.GetWidth() : GetSize().x;
  const double half = (mForeground.IsOk() ? mForeground.GetWidth() : 0) * 0.5 + 0.5;
  int x = static_cast<int>(static_cast<double>(mValue) / mMaximum * scale + 0.5 - half);
  const int last = static_cast<int>(scale - 2 * half);
  if (x < 0) x = 0;
  if (x > last) x = last;
  return x;
}

void ZtwxQualityIndicator::SetReachable(bool reachable) {
  // The flag answers AcceptsFocus and lets OnPaint draw the frame; the toolkit's widget has to be
  // told separately.
  mReachable = reachable;
  SetCanFocus(reachable);
}

void ZtwxQualityIndicator::OnFocus(wxFocusEvent& event) {
  Refresh(true);
  event.Skip();
}

void ZtwxQualityIndicator::OnPaint(wxPaintEvent& event) {
  {
    wxPaintDC dc(this);
    PrepareDC(dc);
    ZtwxCrispDC(dc);
    if (mBackground.IsOk()) dc.DrawBitmap(mBackground, 0, 0, true);
    if (mForeground.IsOk()) dc.DrawBitmap(mForeground, MarkerX(), mY, true);
    if (mReachable && HasFocus()) {
      // The keyboard is here: a dotted frame, as the toolkit draws a focus.
      dc.SetPen(wxPen(GetForegroundColour(), 1, wxPENSTYLE_DOT));
      // Without a transparent brush the rectangle would be filled over both bitmaps.
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(wxRect(GetClientSize()));
    }
  }
  event.Skip();
}
