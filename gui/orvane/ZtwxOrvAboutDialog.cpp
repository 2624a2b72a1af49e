#include "ZtwxOrvAboutDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/statbmp.h>

#include "ZtAppClasses/ZtLanguage.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxToolkit.h"
#include "wxOrvAboutDialog.h"

namespace {

constexpr const char* kPictureFile = "../Resources/OrvAbout.jpg";
const wxColour kBackground(240, 240, 240);

// A window's parent for enabling and showing, unless it is being destroyed
// itself (the guide window closing with the About window open).
wxWindow* LiveParent(const wxWeakRef<wxWindow>& parent) {
  wxWindow* window = parent.get();
  return window && !window->IsBeingDeleted() ? window : nullptr;
}

}  // namespace

wxBitmap ZtwxOrvAboutPicture() {
  if (wxFileExists(kPictureFile)) {
    const wxLogNull quiet;
    wxImage image;
    if (image.LoadFile(kPictureFile, wxBITMAP_TYPE_JPEG) && image.IsOk()) return wxBitmap(image);
  }
  wxBitmap blank(400, 240);
  wxMemoryDC dc(blank);
  dc.SetBackground(wxBrush(kBackground));
  dc.Clear();
  dc.SelectObject(wxNullBitmap);
  return blank;
}

// --- ZtwxOrvAboutDialog ------------------------------------------------------------------------

wxString ZtwxOrvAboutDialog::AboutTitle() {
  ZtLanguage* language = ZtLanguage::Instance();
  ZtString title = language->GetString("55", "About", true);
  const ZtString name = language->GetString("AppName", ZtString(), true);
  if (!name.isEmpty()) title = title + ZtString(" ") + name;
  return ZtStringTowxString(title);
}

wxBEGIN_EVENT_TABLE(ZtwxOrvAboutDialog, ZtwxDialog) EVT_BUTTON(10123, ZtwxOrvAboutDialog::OnCloseBtn)
    EVT_BUTTON(10128, ZtwxOrvAboutDialog::OnCloseBtn) EVT_CLOSE(ZtwxOrvAboutDialog::OnClose)
        wxEND_EVENT_TABLE()

            ZtwxOrvAboutDialog::ZtwxOrvAboutDialog(wxWindow* parent, long refId, bool* aboutOpen)
    // Tied to the guide window (the window manager keeps it above and with
    // it), and titled, so that it is found among the program's windows.
    : ZtwxDialog(refId, parent, wxID_ANY, AboutTitle(), wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (parent ? wxFRAME_FLOAT_ON_PARENT : 0), "dialog"),
      mParent(parent ? parent : GetParent()),
      mAboutOpen(aboutOpen) {
  auto* picture = new wxBitmapButton(this, 10123, ZtwxOrvAboutPicture(), wxDefaultPosition, wxDefaultSize,
                                     wxBU_AUTODRAW, wxDefaultValidator, "button");
  // The picture closes the window for the mouse; the keyboard starts on the
  // Close button, which says what it does (the picture has no words).
  picture->SetCanFocus(false);
  // A reader reviewing the window says what the picture is and does.
  ZtwxSetAccessibleName(picture, ZtStringTowxString(ZtLanguage::TextAddingKey(
                                     "AboutPictureName", "Product picture (a click closes the window)")));
  SetBackgroundColour(kBackground);
  wxOrvAboutDialog(this, true, true);
  ZtLanguage* language = ZtLanguage::Instance();
  const ZtString line = language->GetString("AppName", ZtString(), true) + ZtString(" ") +
                        language->GetString("AppVersion", ZtString(), true) + ZtString(" Build ") +
                        language->GetString("AppBuild", "11804", true);
  ZtwxItem(this, 10124).SetText(line, 0);
  ZtwxItem(this, 10128).SetText("Close", "dAboutCloseBtn");
  // Escape closes the window as Close does.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      Destroy();
      return;
    }
    event.Skip();
  });
  if (wxWindow* close = FindWindow(10128)) close->SetFocus();
  if (wxWindow* owner = LiveParent(mParent)) {
    // Disabling the window takes the keyboard focus from its control: it
    // goes back there when the window closes.
    if (owner->IsTopLevel())
      mParentFocus = ZtwxToolkit::FocusedControl(static_cast<wxTopLevelWindow*>(owner));
    owner->Disable();
    if (mAboutOpen) *mAboutOpen = true;
  }
  Fit();
}

ZtwxOrvAboutDialog::~ZtwxOrvAboutDialog() {
  if (mParent.get()) {
    if (wxWindow* owner = LiveParent(mParent)) {
      owner->Enable();
      owner->Show();
      RestoreParentFocus(owner);
    }
    if (mAboutOpen) *mAboutOpen = false;
  }
}

// The control that had the focus before the window opened takes it again
// where the user can still use it there, else the parent's first control.
void ZtwxOrvAboutDialog::RestoreParentFocus(wxWindow* owner) {
  wxWindow* before = mParentFocus.get();
  if (before && !before->IsBeingDeleted() && before->IsShownOnScreen() && before->IsEnabled() &&
      ZtwxToolkit::FocusControl(before))
    return;
  ZtwxToolkit::FocusControl(owner);
}

void ZtwxOrvAboutDialog::DoMessage(const ZtMessage& message) {
  ZtwxDialog::DoMessage(message);
}

void ZtwxOrvAboutDialog::OnCloseBtn(wxCommandEvent&) {
  Destroy();
}

void ZtwxOrvAboutDialog::OnClose(wxCloseEvent&) {
  Destroy();
}

// --- ZtwxOrvSplash -----------------------------------------------------------------------------

ZtwxOrvSplash::ZtwxOrvSplash(wxWindow* parent, long refId, const wxPoint& position, const wxSize& size)
    : ZtwxDialog(refId, parent, wxID_ANY, wxString(), position, size, wxBORDER_NONE | wxSTAY_ON_TOP,
                 "dialog"),
      mParent(parent) {
  auto* picture = new wxStaticBitmap(this, 10000, ZtwxOrvAboutPicture(), wxDefaultPosition, wxDefaultSize, 0,
                                     "staticBitmap");
  wxOrvSplashDialog(this, true, true);
  SetBackgroundColour(kBackground);
  picture->Bind(wxEVT_LEFT_DOWN, &ZtwxOrvSplash::OnClick, this);
  Bind(wxEVT_LEFT_DOWN, &ZtwxOrvSplash::OnClick, this);
  Bind(wxEVT_IDLE, &ZtwxOrvSplash::OnIdle, this);
}

// Not over the parent shown; the library is asked to end the splash at the
// next idle moment, not from inside its own request to show it.
bool ZtwxOrvSplash::Show(bool show) {
  wxWindow* parent = mParent.get();
  if (show && parent && parent->IsShown()) return false;
  return ZtwxDialog::Show(show);
}

// The parent shown (the toolkit tells its windows of a show only once the
// window manager has mapped them, if at all): the splash ends before it
// can take a click meant for the parent.
void ZtwxOrvSplash::OnIdle(wxIdleEvent& event) {
  event.Skip();
  wxWindow* parent = mParent.get();
  if (parent && parent->IsShown()) End();
}

// Off the screen at once, then, once, a close request like the window
// manager's: the library ends its splash and closes the window as it does
// at the end of the splash time.
void ZtwxOrvSplash::End() {
  if (IsShown()) ZtwxDialog::Show(false);
  if (mEnded) return;
  mEnded = true;
  Close();
}

void ZtwxOrvSplash::OnClick(wxMouseEvent&) {
  End();
}
