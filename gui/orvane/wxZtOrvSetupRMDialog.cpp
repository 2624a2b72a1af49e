/*
 * Brings a reference ICC profile to the library and shows its path. A profile comes in through the
 * Open button, which runs SelectRefProfile, or by a drop, which the framework turns into the same
 * message without passing through this class's methods. A reference the library sends with data 1
 * reaches the label through DoMessage, and events of the other controls go on to the base.
 */
#include "wxZtOrvSetupRMDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtStringTools.h"
#include "framework/ZtwxCommObject.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxItem.h"
#include "wxOrvSetupRMDialog.h"
#include "wxZtOrvSetupEMDialog.h"

namespace {

constexpr int kReferenceLabel = 10089;
constexpr int kOpenButton = 10090;
// The library's reference: data 1 a reference to use, -1 one only to keep.
constexpr long kUseReference = 1;
constexpr long kKeepReference = -1;

}  // namespace

wxBEGIN_EVENT_TABLE(wxZtOrvSetupRMDialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvSetupRMDialog::OnButton)
    EVT_TEXT(wxID_ANY, wxZtOrvSetupRMDialog::OnButton) EVT_CHECKBOX(wxID_ANY, wxZtOrvSetupRMDialog::OnButton)
        EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvSetupRMDialog::OnButton) wxEND_EVENT_TABLE()

            wxZtOrvSetupRMDialog::wxZtOrvSetupRMDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSetupRMDialog(this, false, true);
  ZtwxOrvSetModeToggleTexts(this);
  // Every dropped file goes to the library as a reference to use.
  ZtwxSetFileDropMssg(this, MCSettingsSetRefProfile, refId, kUseReference, 0);
}

bool wxZtOrvSetupRMDialog::Show(bool show) {
  if (show) ZtwxOrvShowModeToggle(Scope(), this, 10069, "Reference Mode Setup", "RMInfo");
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvSetupRMDialog::DoMessage(const ZtMessage& message) {
  // A reference with data -1 is one to keep and does not change the label.
  if (message.GetCmd() == MCSettingsSetRefProfile && message.GetData() == kUseReference) {
    ShowReference(message.GetStr());
  }
}

void wxZtOrvSetupRMDialog::OnButton(wxCommandEvent& event) {
  // The button is not in this class's event table; it arrives through the base's table and this
  // override.
  if (event.GetId() == kOpenButton) {
    SelectRefProfile();
    return;
  }
  wxZtOrvPanel::OnButton(event);
}

void wxZtOrvSetupRMDialog::ShowReference(const ZtString& path) {
  // The shortened path is for the label alone; the library gets the full one.
  ZtwxItem(this, kReferenceLabel).SetText(ZtStringTools::ShortenPathStr(path, kShownPathLength), 0);
}

void wxZtOrvSetupRMDialog::SelectRefProfile() {
  // It opens where the user's profiles are.
  const ZtString request = ZtString("Select an ICC-Profile\t\tICC profile (*.icc;*.icm)|*.icc;*.icm\t") +
                           wxStringToZtString(ZtwxUserProfileFolder());
  // The chooser hands out a reference, so the dialog is not destroyed here.
  wxFileDialog& dialog = ZtwxFileChooser(false, request, this);
  if (dialog.ShowModal() != wxID_OK) return;
  const ZtString path = ZtwxFilePath2ZtString(dialog.GetPath());
  // A file the library refuses (it has said why) is neither shown nor kept.
  if (Send(MCSettingsSetRefProfile, kUseReference, path) != 0) return;
  ShowReference(path);
  // Sent last, once the first message has returned 0, so a refused file cannot replace the
  // reference kept before.
  Send(MCSettingsSetRefProfile, kKeepReference, path);
}
