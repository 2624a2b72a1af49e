/*
 * Shows a text that can take the keyboard and keeps the name given to screen readers in step with
 * it. A change of label or caption ends in Rename, which joins the two through Said and
 * SpokenName. Measuring and painting use the same font and label text, so the best size fits what
 * is drawn.
 */
#include "framework/ZtwxReading.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include "framework/ZtwxItem.h"
#include "framework/ZtwxToolkit.h"

ZtwxReading::ZtwxReading(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                         const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE) {
  // Read as the static text it looks like.
  ZtwxToolkit::MakeLabel(this);
  Bind(wxEVT_PAINT, &ZtwxReading::OnPaint, this);
  Bind(wxEVT_SET_FOCUS, &ZtwxReading::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &ZtwxReading::OnFocus, this);
  // Set before the initial size, which is measured from this text where size leaves a dimension
  // open. The caption is still empty here, so the name is the value alone until SetCaption.
  SetLabel(text);
  SetInitialSize(size);
}

void ZtwxReading::SetCaption(const wxString& caption) {
  mCaption = caption;
  Rename();
}

void ZtwxReading::SetLabel(const wxString& text) {
  wxControl::SetLabel(text.empty() ? wxString(" ") : text);
  // The best size is cached; without this the next layout would use the old text's extent.
  InvalidateBestSize();
  Refresh();
  Rename();
}

wxString ZtwxReading::Value() const {
  wxString value = GetLabelText();
  value.Replace("\n", " ");
  return value;
}

wxString ZtwxReading::Said() const {
  return SpokenName(mCaption, Value());
}

// Both parts are trimmed first, so the blank that SetLabel stores for an empty text counts as no
// value. "XYZ" with " 96.4 " gives "XYZ: 96.4", and so does "XYZ:".
wxString ZtwxReading::SpokenName(const wxString& caption, const wxString& value) {
  wxString said = caption;
  said.Trim(true).Trim(false);
  wxString shown = value;
  shown.Trim(true).Trim(false);
  if (shown.empty()) return said;
  if (said.empty()) return shown;
  // "XYZ:" already ends in its colon.
  return said + (said.EndsWith(":") ? " " : ": ") + shown;
}

wxSize ZtwxReading::DoGetBestClientSize() const {
  wxClientDC dc(const_cast<ZtwxReading*>(this));
  dc.SetFont(GetFont());
  return dc.GetMultiLineTextExtent(GetLabelText());
}

void ZtwxReading::Rename() {
  ZtwxSetAccessibleName(this, Said());
}

void ZtwxReading::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC dc(this);
  dc.SetFont(GetFont());
  dc.SetTextForeground(IsEnabled() ? GetForegroundColour()
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  dc.DrawText(GetLabelText(), 0, 0);
  if (HasFocus()) {
    // The keyboard is here: a dotted frame, as the toolkit draws a focus.
    dc.SetPen(wxPen(GetForegroundColour(), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(GetClientSize()));
  }
}

void ZtwxReading::OnFocus(wxFocusEvent& event) {
  // Gaining and losing the focus both repaint, as OnPaint draws or omits the frame by HasFocus.
  Refresh();
  event.Skip();
}
