#include "framework/ZtwxCustomButton.h"

#include <wx/brush.h>
#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(ZtwxCustomButton, wxControl);

wxBEGIN_EVENT_TABLE(ZtwxCustomButton, wxControl)
  EVT_PAINT(ZtwxCustomButton::onPaintEvent)
  EVT_LEFT_DOWN(ZtwxCustomButton::onMouseDown)
  EVT_LEFT_UP(ZtwxCustomButton::onMouseReleased)
  EVT_LEAVE_WINDOW(ZtwxCustomButton::onMouseLeftWindow)
  EVT_ENTER_WINDOW(ZtwxCustomButton::onMouseEnterWindow)
wxEND_EVENT_TABLE()

void ZtwxCustomButton::SetValue(int value) {
  mValue = value;
  Refresh(false);
  Update();
}

bool ZtwxCustomButton::Enable(bool enable) {
  if (mState == kDisabled) {
    if (enable) mState = kIdle;
  } else if (!enable) {
    mState = kDisabled;
  }
  const bool result = wxControl::Enable(enable);
  Refresh(false);
  return result;
}

void ZtwxCustomButton::paintDC(wxDC& dc) {
  const wxSize size = dc.GetSize();
  if (!IsEnabled()) mState = kDisabled;
  dc.SetBrush(mState == kPressed ? *wxRED_BRUSH : *wxGREY_BRUSH);
  dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
  dc.DrawText(GetLabel(), 20, 15);
}

void ZtwxCustomButton::paintNow() {
  wxClientDC dc(this);
  paintDC(dc);
}

void ZtwxCustomButton::onPaintEvent(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  paintDC(dc);
}

void ZtwxCustomButton::onMouseDown(wxMouseEvent&) {
  if (mState == kDisabled) return;
  mState = kPressed;
  paintNow();
}

void ZtwxCustomButton::onMouseReleased(wxMouseEvent&) {
  if (mState != kPressed) return;
  auto* click = new wxCommandEvent(wxEVT_BUTTON, GetId());
  click->SetEventObject(this);
  mState = kIdle;
  paintNow();
  QueueEvent(click);
}

void ZtwxCustomButton::onMouseLeftWindow(wxMouseEvent&) {
  if (mState != kPressed && mState != kMouseOver) return;
  mState = kIdle;
  paintNow();
}

void ZtwxCustomButton::onMouseEnterWindow(wxMouseEvent&) {
  if (mState != kIdle && mState != kMouseOver) return;
  mState = kMouseOver;
  paintNow();
}
