/*
 * Implements two top-level windows, one over wxFrame and one over wxTopLevelWindow, that behave
 * alike without sharing a window class of their own. Toolkit events enter through the static event
 * tables; move, size and close events are handed straight on to the endpoint's hooks, while menu
 * commands, messages and DoClose go through the templates at the top. Those templates are
 * instantiated for both classes, so a change there reaches both windows.
 */
#include "framework/ZtwxFrame.h"

#include <wx/app.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"

namespace {

// A resizable window gets the maximize and minimize boxes too.
long EndpointStyle(long style) {
  // Called in the initializer lists, so that the toolkit window is created with its final style.
  // wxDEFAULT_FRAME_STYLE already holds both boxes and passes unchanged.
  return (style & wxRESIZE_BORDER) != 0 ? style | wxMAXIMIZE_BOX | wxMINIMIZE_BOX : style;
}

// What frames and dialogs handle alike: the title, then the common endpoint.
template <class Window>
void WindowMessage(Window* window, const ZtMessage& message) {
  if (message.GetCmd() == ZtWindowTitle) {
    window->SetTitle(ZtStringTowxString(message.GetStr()));
    return;
  }
  // The qualified call skips virtual dispatch: a plain DoMessage would land in the caller's own
  // override and recurse without end.
  window->ZtwxWinBase::DoMessage(message);
}

template <class Window>
void CloseWindow(Window* window) {
  // A second close request before the toolkit deletes the window: nothing.
  if (wxPendingDelete.Member(window)) return;
  // The position is saved while the window still exists. Destroy only queues a top-level window in
  // wxPendingDelete, so a handler running in it can return before the object goes.
  if (window->ZtwxWinBase::SavesPositionFlag()) window->SavePosition();
  window->Destroy();
}

template <class Window>
void MenuCommand(Window* window, wxCommandEvent& event) {
  // Both help ids ask for help by the current title, so a title set by a ZtWindowTitle message
  // changes what ShowHelp receives.
  if (event.GetId() == kZtwxHelpCommand || event.GetId() == wxID_HELP) {
    window->ShowHelp(ZtString(window->GetTitle().utf8_str().data()));
    return;
  }
  window->DoMenuEvt(event);
}

}  // namespace

// --- ZtwxFrame ----------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxFrame, wxFrame)
  EVT_MENU(wxID_ANY, ZtwxFrame::OnMenu)
  EVT_CLOSE(ZtwxFrame::OnClose)
  EVT_MOVE(ZtwxFrame::OnMove)
  EVT_SIZE(ZtwxFrame::OnSize)
wxEND_EVENT_TABLE()

ZtwxFrame::ZtwxFrame(long commId, wxWindow* parent, int id, const wxString& title, const wxPoint& position,
                     const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, position, size, EndpointStyle(style), name), ZtwxWinBase(commId) {
  ZtwxInitAccelerator(this);
}

void ZtwxFrame::DoMessage(const ZtMessage& message) {
  WindowMessage(this, message);
}

void ZtwxFrame::DoClose() {
  CloseWindow(this);
}

void ZtwxFrame::OnClose(wxCloseEvent& event) {
  DoCloseEvt(event);
}

void ZtwxFrame::OnMenu(wxCommandEvent& event) {
  MenuCommand(this, event);
}

void ZtwxFrame::OnMove(wxMoveEvent& event) {
  DoMoveEvt(event);
}

void ZtwxFrame::OnSize(wxSizeEvent& event) {
  DoSizeEvt(event);
}

// --- ZtwxDialog ---------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxDialog, wxTopLevelWindow)
  EVT_MENU(wxID_ANY, ZtwxDialog::OnMenu)
  EVT_CLOSE(ZtwxDialog::OnClose)
  EVT_MOVE(ZtwxDialog::OnMove)
  EVT_SIZE(ZtwxDialog::OnSize)
wxEND_EVENT_TABLE()

ZtwxDialog::ZtwxDialog(long commId, wxWindow* parent, int id, const wxString& title, const wxPoint& position,
                       const wxSize& size, long style, const wxString& name)
    : wxTopLevelWindow(parent, id, title, position, size, EndpointStyle(style), name), ZtwxWinBase(commId) {
  ZtwxInitAccelerator(this);
}

void ZtwxDialog::DoMessage(const ZtMessage& message) {
  WindowMessage(this, message);
}

void ZtwxDialog::DoClose() {
  CloseWindow(this);
}

void ZtwxDialog::OnClose(wxCloseEvent& event) {
  DoCloseEvt(event);
}

void ZtwxDialog::OnMenu(wxCommandEvent& event) {
  MenuCommand(this, event);
}

void ZtwxDialog::OnMove(wxMoveEvent& event) {
  DoMoveEvt(event);
}

void ZtwxDialog::OnSize(wxSizeEvent& event) {
  DoSizeEvt(event);
}
