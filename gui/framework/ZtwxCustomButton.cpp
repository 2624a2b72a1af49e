/*
 * Draws a push button and moves it between its states on mouse, keyboard and focus events. A mouse
 * release, a Space release and Return all end in Click, which queues one button event. Input and
 * painting share mState; mSpaceDown records that Space made the press, so a key release during a
 * mouse press does not click.
 */
#include "framework/ZtwxCustomButton.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>

wxIMPLEMENT_DYNAMIC_CLASS(ZtwxCustomButton, wxControl);

wxBEGIN_EVENT_TABLE(ZtwxCustomButton, wxControl)
  EVT_PAINT(ZtwxCustomButton::onPaintEvent)
  EVT_LEFT_DOWN(ZtwxCustomButton::onMouseDown)
  EVT_LEFT_UP(ZtwxCustomButton::onMouseReleased)
  EVT_LEAVE_WINDOW(ZtwxCustomButton::onMouseLeftWindow)
  EVT_ENTER_WINDOW(ZtwxCustomButton::onMouseEnterWindow)
  EVT_KEY_DOWN(ZtwxCustomButton::onKeyDown)
  EVT_KEY_UP(ZtwxCustomButton::onKeyUp)
  EVT_SET_FOCUS(ZtwxCustomButton::onFocusChanged)
  EVT_KILL_FOCUS(ZtwxCustomButton::onFocusChanged)
wxEND_EVENT_TABLE()

void ZtwxCustomButton::SetValue(int value) {
  mValue = value;
  // Refresh only marks the button for painting, Update paints it before returning. The paintDC
  // here does not draw the value, but an override may.
  Refresh(false);
  Update();
}

bool ZtwxCustomButton::Enable(bool enable) {
  if (mState == kDisabled) {
    // Only a disabled button goes back to idle, so enabling an enabled one keeps a press in
    // progress.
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
  if (HasFocus()) wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(size).Deflate(3));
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
  // Leaving the button resets kPressed, so a mouse press released outside it clicks nothing.
  if (mState != kPressed) return;
  Click();
}

void ZtwxCustomButton::Click() {
  auto* click = new wxCommandEvent(wxEVT_BUTTON, GetId());
  click->SetEventObject(this);
  mState = kIdle;
  paintNow();
  // QueueEvent takes ownership of the heap event. Its handler runs later from the event loop,
  // after the mouse or key handler has returned, and finds the button idle.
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

namespace {

bool IsSpace(const wxKeyEvent& event) {
  // Shift counts as a modifier too, so Shift+Space is passed on.
  return event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers();
}

bool IsReturn(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  return (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers();
}

}  // namespace

// Other keys (Tab among them) go on to the toolkit.
void ZtwxCustomButton::onKeyDown(wxKeyEvent& event) {
  if (mState == kDisabled || !(IsSpace(event) || IsReturn(event))) {
    event.Skip();
    return;
  }
  if (IsReturn(event)) {
    Click();
  } else if (mState != kPressed) {
    // Repeats of a held Space and a Space during a mouse press find kPressed already set and
    // change nothing.
    mState = kPressed;
    mSpaceDown = true;
    paintNow();
  }
}

void ZtwxCustomButton::onKeyUp(wxKeyEvent& event) {
  if (!IsSpace(event) || !mSpaceDown) {
    event.Skip();
    return;
  }
  mSpaceDown = false;
  if (mState == kPressed) Click();
}

// The focus frame comes and goes with the focus; a press by Space that
// loses the focus before the key is released clicks nothing.
void ZtwxCustomButton::onFocusChanged(wxFocusEvent& event) {
  if (event.GetEventType() == wxEVT_KILL_FOCUS && mSpaceDown) {
    mSpaceDown = false;
    if (mState == kPressed) mState = kIdle;
  }
  Refresh(false);
  // Skip lets the toolkit do its own focus handling as well.
  event.Skip();
}
