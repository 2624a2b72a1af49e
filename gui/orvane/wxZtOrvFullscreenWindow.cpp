#include "wxZtOrvFullscreenWindow.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>

#include "ZtSystem/ZtSystem.h"
#include "framework/ZtwxPlacement.h"

wxBEGIN_EVENT_TABLE(wxZtOrvFullscreenWindow, wxTopLevelWindow) EVT_KEY_UP(wxZtOrvFullscreenWindow::OnKeyUp)
    EVT_LEFT_DCLICK(wxZtOrvFullscreenWindow::OnMouseDoubleClick) EVT_PAINT(wxZtOrvFullscreenWindow::OnPaint)
        wxEND_EVENT_TABLE()

            wxZtOrvFullscreenWindow::wxZtOrvFullscreenWindow(wxWindow* parent) {
  // Made hidden: the toolkit shows a top-level window only when asked.
  Create(parent, wxID_ANY, "Fullscreen window", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
         "frame");
  // Without a control inside, the window itself must take the keys.
  SetCanFocus(true);
}

void wxZtOrvFullscreenWindow::OnKeyUp(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_ESCAPE) {
    event.Skip();
    return;
  }
  Leave();
}

void wxZtOrvFullscreenWindow::OnMouseDoubleClick(wxMouseEvent&) {
  Leave();
}

void wxZtOrvFullscreenWindow::Leave() {
  Hide();
  if (mCallback) mCallback();
}

void wxZtOrvFullscreenWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!mColor.IsOk()) return;
  const wxSize size = GetClientSize();
  dc.SetBrush(wxBrush(mColor, wxBRUSHSTYLE_SOLID));
  dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
}

// --- The floaters ------------------------------------------------------------------------------

wxZtOrvFloaterDialog::wxZtOrvFloaterDialog(wxWindow* parent, long commId, const wxString& title,
                                           wxCheckBox* showBox, FullscreenIds ids,
                                           wxZtOrvFullscreenWindow::Callback callback)
    : ZtwxDialog(commId, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSTAY_ON_TOP | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      mShowBox(showBox),
      mIds(ids),
      mWindow(new wxZtOrvFullscreenWindow(this)) {
  mWindow->mCallback = callback;
}

void wxZtOrvFloaterDialog::OnClose(wxCloseEvent& event) {
  Hide();
  if (mShowBox) mShowBox->SetValue(false);
  if (event.CanVeto()) event.Veto();
}

bool wxZtOrvFloaterDialog::FullscreenEvent(int id, bool checked) {
  if (id == mIds.check) {
    SetFullscreen(checked, wxWindowToMonitorID(this));
  } else if (id == mIds.white || id == mIds.gray) {
    SetBackground();
  } else {
    return false;
  }
  return true;
}

void wxZtOrvFloaterDialog::SetBackground() {
  if (!mWindow) return;
  auto* white = dynamic_cast<wxRadioButton*>(FindWindow(mIds.white));
  const unsigned char grey = white && white->GetValue() ? 255 : 127;
  mWindow->mColor = wxColour(grey, grey, grey);
  mWindow->Refresh(true);
  mWindow->Update();
}

void wxZtOrvFloaterDialog::SetFullscreen(bool on, int display) {
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(mIds.check))) box->SetValue(on);
  SetBackground();
  if (!mWindow) return;
  if (on) {
    // The window was hidden in full-screen mode; the toolkit here does not
    // take it full screen again unless that mode ended first. A late notice
    // of the window manager can also leave a hidden window counted as shown,
    // which Show would then not map: it is hidden once more first.
    if (mWindow->IsFullScreen()) mWindow->ShowFullScreen(false);
    if (mWindow->IsShown()) mWindow->Hide();
    ZtwxMoveToMonitor(mWindow, display);
    mWindow->Show();
    mWindow->ShowFullScreen(true, wxFULLSCREEN_ALL);
    mWindow->SetFocus();
    // There is no system menu bar here; its state is kept for those who read it.
    ZtSystem::ShowMenuBar(false);
    mWindow->Refresh(true);
    Raise();
  } else {
    mWindow->Hide();
    ZtSystem::ShowMenuBar(true);
  }
}

void wxZtOrvFloaterDialog::EndFullscreen(wxZtOrvFloaterDialog* latest, int checkId) {
  for (wxWindow* top : wxTopLevelWindows) {
    if (auto* box = dynamic_cast<wxCheckBox*>(top->FindWindow(checkId))) {
      box->SetValue(false);
      break;
    }
  }
  if (latest) latest->SetFullscreen(false, 0);
}
